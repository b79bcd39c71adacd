#pragma once
// TForm_consultavendas: "QUORVEL - CONSULTA PEDIDO DE VENDAS", the stored product sales by
// customer code, order number, date, customer name or walk-in name, or all of them; the
// chosen sale is handed to the caller (the counter sale loads it). The statements are
// salesquery.h.
#include "qv/db/clientdataset.h"
#include "qv/sales/query/salesquery.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QMetaType>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace qv::db { class Connection; class DatasetTableModel; class NavegadorDataset; }
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::sales::query {

inline const QString kCaptionConsultaVendas = QStringLiteral("QUORVEL - CONSULTA PEDIDO DE VENDAS");

// The caller's answer: the chosen sale's AUTOCOD_VEN.
using EscolhaVenda = std::function<void(int autocodVen)>;

class TForm_consultavendas : public QDialog
{
    Q_OBJECT
public:
    // `origem`: TForm1.OrigemConsultaVendas; a sale is handed over only for "VENDA_BALCAO".
    TForm_consultavendas(qv::db::Connection &con, QString origem, EscolhaVenda aoEscolher, QWidget *parent = nullptr);
    ~TForm_consultavendas() override;

    qv::db::ClientDataset &lista() { return m_cds; }
    std::function<void()> abrirAjuda; // F1

    void ComboBox1Change();
    bool Button1Click();      // "&Consultar"
    void PesquisarClick();    // "Mostrar Todos (F10)"
    void DBGrid1DblClick();   // load the current sale
    CampoConsulta campo() const;

    QComboBox *ComboBox1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *DateEdit1 = nullptr;
    QLabel *LBL_DICA = nullptr;
    QPushButton *Button1 = nullptr, *Pesquisar = nullptr;
    QTableView *DBGrid1 = nullptr;
    qv::db::NavegadorDataset *DBNavigator1 = nullptr;

    // "Mostrar Todos" reads the newest sales first, this many at once, and the rest between
    // events; the list shows them oldest first, the last current, as any search does.
    int pacoteTodos = 500;
    bool lendoRestante() const;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void usarLista(bool doFim);
    void seguirGrade();
    int linhaDaVista(int linhaLista) const;
    int linhaDaLista(int linhaVista) const;
    void mostrarAtual();
    void lerRestante();
    void moverNavegador(int passo);
    void ajustarNavegador();

    qv::db::Connection &m_con;
    QString m_origem;
    EscolhaVenda m_aoEscolher;
    qv::db::ClientDataset m_cds;
    std::unique_ptr<qv::db::DatasetTableModel> m_modelo;
    std::unique_ptr<QAbstractTableModel> m_invertida; // the newest-first list upside down
    bool m_doFim = false;
    QTimer *m_restante = nullptr;
};

// Registers "TForm_consultavendas": extras["aoEscolher"] (an EscolhaVenda) gets the chosen
// sale; the origin is the state's OrigemConsultaVendas.
void registrarJanelasConsulta(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::sales::query

Q_DECLARE_METATYPE(qv::sales::query::EscolhaVenda)
