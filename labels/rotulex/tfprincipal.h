#pragma once
// The label program's one window: printer settings, the code range and the three
// printing runs.
#include "etqsettings.h"
#include "labelrun.h"

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qv::db {
class Connection;
}

namespace rotulex {

class TFPrincipal : public QWidget
{
    Q_OBJECT
public:
    using ProductReader = std::function<std::vector<Product>(int from, int to)>;

    struct Setup
    {
        std::unique_ptr<qv::etq::LabelPrinter> printer;  // default: CommandLabelPrinter
        ProductReader products;                          // default: the database of the settings
        QString settingsFile;                            // default: settingsPath()
        QStringList ports;                               // default: the machine's port list
    };

    static inline const QString kAppTitle = QStringLiteral("Gerador de Etiquetas");

    explicit TFPrincipal(QWidget *parent = nullptr);
    explicit TFPrincipal(Setup setup, QWidget *parent = nullptr);
    ~TFPrincipal() override;

    // The port list offered at start (USB printers, CUPS queues, LPT1, the shared
    // printer, the file in the data home, a network printer).
    static QStringList defaultPorts();

    qv::etq::LabelPrinter &printer() { return *m_printer; }
    bool hasDatabase() const;

    // Controls, named as the shop's technicians know them.
    QGroupBox *gbConfig = nullptr;
    QComboBox *cbModelo = nullptr;
    QComboBox *cbPorta = nullptr;
    QLineEdit *edTemperatura = nullptr;
    QComboBox *cbDPI = nullptr;
    QLineEdit *edMargemEsquerda = nullptr;
    QLineEdit *edVelocidade = nullptr;
    QLineEdit *edAvanco = nullptr;
    QComboBox *cbBackFeed = nullptr;
    QComboBox *cbOrigem = nullptr;
    QComboBox *cbPagCodigo = nullptr;
    QCheckBox *ckMemoria = nullptr;
    QLineEdit *edEspacoEntre = nullptr;
    QPushButton *bConfLer = nullptr;
    QPushButton *bConfSalvar = nullptr;
    QLineEdit *E_COD1 = nullptr;
    QLineEdit *E_COD2 = nullptr;
    QCheckBox *ckPorEstoque = nullptr;       // "1 Etiqueta por produto"
    QRadioButton *RDB_Simples_1 = nullptr;   // "Modelo I"
    QRadioButton *RDB_Simples_2 = nullptr;   // "Modelo II"
    QPushButton *bEtqSimples = nullptr;
    QPushButton *Btn_etiq2Colunas = nullptr;
    QPushButton *Btn_etiq3Colunas = nullptr;
    QLabel *lblStatus = nullptr;

    void CarregarConfiguracao();
    void GuardarConfiguracao();
    void AtivarImpressora();   // throws qv::etq::LabelPrinterError

    EtqSettings settingsFromControls() const;
    void settingsToControls(const EtqSettings &s);

public slots:
    void cbModeloChange();
    void bConfLerClick();
    void bConfSalvarClick();
    void bEtqSimplesClick();
    void Btn_etiq2ColunasClick();
    void Btn_etiq3ColunasClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void FormCreate(const QStringList &ports);
    void buildControls();
    void openDatabase();
    void imprimir(int columns);

    std::unique_ptr<qv::etq::LabelPrinter> m_printer;
    ProductReader m_products;
    QString m_settingsFile;
    std::unique_ptr<qv::db::Connection> m_db;
};

} // namespace rotulex
