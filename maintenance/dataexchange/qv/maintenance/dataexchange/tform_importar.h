#pragma once
// TForm_importar ("QUORVEL - Importação de dados"): the kind of data, its schema panel, the
// file and "Importar"; what it decides and writes is SpreadsheetImport (spreadsheetimport.h).
#include "qv/mainwindow/registrojanelas.h"

#include <QDialog>
#include <QVariantMap>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace qv::datamodule { class TDM; }
namespace qv::mainwindow { struct EstadoForm1; }

namespace qv::maintenance::dataexchange {

struct TipoImportacao;

struct ContextoImportar
{
    // opens another window through the registry (class name, command, extras)
    std::function<void(const QString &janela, const QString &comando, const QVariantMap &extras)> abrirJanela;
    // the file dialog; empty: QFileDialog (tests answer with a path)
    std::function<QString(QWidget *pai, const QString &inicial)> escolherArquivo;
};

class TForm_importar : public QDialog
{
    Q_OBJECT
public:
    TForm_importar(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, ContextoImportar ctx,
                   QWidget *parent = nullptr);
    ~TForm_importar() override;

    QComboBox *ComboBox1 = nullptr;
    QWidget *Panel_importar = nullptr;
    QLineEdit *E_ARQUIVO = nullptr;
    QPushButton *Button2 = nullptr;        // "Procurar..."
    QPushButton *Button1 = nullptr;        // "Importar"
    QProgressBar *Barra = nullptr;
    QLabel *LBL_REGISTRO = nullptr;
    QPushButton *BTN_IMPORTADOS = nullptr; // "Ver dados Importados"
    QPushButton *BTN_EXCLUIR = nullptr;    // "Excluir Dados Importados"

    // The schema panel of a kind (by its object name: Panel_produtos ...).
    QFrame *painel(const QString &nome) const;
    const TipoImportacao *tipoAtual() const;
    bool importando() const { return m_importando; }

    void ComboBox1Select();
    void Button2Click();
    // True when the rows were stored.
    bool Button1Click();
    void BTN_EXCLUIRClick();
    void BTN_IMPORTADOSClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    QFrame *montarPainel(const TipoImportacao &tipo);
    void montarPanelImportar();
    void registrarSaida();

    qv::datamodule::TDM &m_dm;
    qv::mainwindow::EstadoForm1 &m_estado;
    ContextoImportar m_ctx;
    QWidget *m_topo = nullptr;      // "Somente tabelas ..." and the kind strip
    QList<QFrame *> m_paineis;
    bool m_importando = false;
    bool m_saidaRegistrada = false;
};

// Registers "TForm_importar" (the menu's "Importardados1Click").
void registrarJanelasImportar(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::maintenance::dataexchange
