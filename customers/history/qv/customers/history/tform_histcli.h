#pragma once
// TForm_histcli: "QUORVEL - HISTÓRICO DO CLIENTE", one customer's purchases (with their
// items), paid instalments with their delays and open instalments with the interest to
// date; their printouts and exports, the sale behind an instalment, the financial detail
// of a purchase and the comment of an instalment. The reading and reckoning are
// historicocliente.h's; the window only shows, asks and hands over.
#include "qv/customers/history/historicocliente.h"
#include "qv/customers/history/tform_extra_infor.h"
#include "qv/db/clientdataset.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QToolButton;

namespace qv::db { class Connection; class DatasetTableModel; }
namespace qv::report { class Report; }

namespace qv::customers::history {

class ModeloParcelasHistorico;
struct CabecalhoEmpresa;

// What the window needs of the main window and of other windows (tests replace them).
struct ContextoHistorico
{
    // TForm1.AbrirImpressao
    std::function<void(std::unique_ptr<qv::report::Report>, const QString &titulo)> abrirImpressao;
    // TForm1.ExportarExcel (grid, title; the order of the grid's rows)
    std::function<void(const qv::db::DatasetTableModel &, const QString &legenda)> exportarExcel;
    // "TForm_DetFinanc" of the registry, with its extras
    std::function<void(const QString &janela, const QVariantMap &extras)> abrirJanela;
    // TForm_Extra_infor made for one use, prepared by the function given, then shown
    // (tests look at it instead of showing it)
    std::function<void(TForm_Extra_infor &)> mostrarDialogo;
    // company captions (LBL_EMPRESA, EmpRazao, EmpEndereco, ...) and the interest rule
    std::function<CabecalhoEmpresa()> empresa;
    double taxaJuros = 0;  // EmpTaxaJuros
    int tipoJuros = 0;     // EmpTipoJuros
    QDate hoje;            // empty: today
};

class TForm_histcli : public QDialog
{
    Q_OBJECT
public:
    TForm_histcli(qv::db::Connection &con, QWidget *parent = nullptr);
    ~TForm_histcli() override;

    ContextoHistorico contexto;

    // The register's opening: the code and the name in the caption, "Consultar" at once.
    void abrirCliente(qint64 codigo, const QString &nome);

    void Button3Click();                 // "Consultar"
    void F9Juros();                      // interest of the open row
    void verDetalheFinanceiro();         // "Ver detalhe Financeiro desta venda"
    void mostrarCompraDaParcela();       // "Produtos comprados que gerou esta Parcela"
    void comentarParcela();              // the comment entry
    void exportarCompras();
    void exportarParcelas();
    void BTN_IMPRIMIRClick();            // shows the print options
    void fecharOpcoesImpressao();        // the panel's close picture
    void IniciarImpressaoClick();        // "Iniciar Impressão"
    void BTN_IMP_PAGOSClick();
    void BTN_IMP_RECEBEClick();
    QString legendaComentarioAtual() const; // the comment entry's caption for the shown tab's row

    QLineEdit *ED_CODCLI = nullptr;
    QPushButton *Button3 = nullptr;
    QLabel *LBL_NOMECLI = nullptr;
    QTableView *DBGrid1 = nullptr, *DBGrid2 = nullptr, *DBGRID_PAGOS = nullptr, *DBGRID_RECEBER = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QLineEdit *E_TOTALPAGO = nullptr, *E_TOTALRECEBER = nullptr;
    QLabel *LBL_MEDIA_ATRASO = nullptr, *LBL_MEDIA_ATRASO3 = nullptr;
    QPushButton *BTN_IMPRIMIR = nullptr, *BTN_IMP_PAGOS = nullptr, *BTN_IMP_RECEBE = nullptr;
    QWidget *Panel_apoio_imprimir = nullptr;
    QRadioButton *RB_TODOS = nullptr, *RB_PERIODO = nullptr;
    QDateEdit *DT_DE = nullptr, *DT_ATE = nullptr;
    QToolButton *BTN_FECHAR_OPCOES = nullptr;
    QPushButton *BTN_INICIAR_IMPRESSAO = nullptr;

    qv::db::ClientDataset CDS_COMPRAS, CDS_DETCOMPRAS, CDS_PAGTOS, CDS_RECEBER;
    qint64 clienteAtual() const { return m_cliente; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    QDate hoje() const;
    bool abaPagos() const;
    qv::db::ClientDataset &parcelasDaAba();
    void carregarItens();
    void abrirPagos();
    void abrirReceber();
    void recarregarParcelas(qint64 lancamento);
    void ordenar(int lista, int coluna);
    void menuCompras(const QPoint &p);
    void menuParcelas(QTableView *grade, const QPoint &p);
    void ligarGrade(QTableView *g, qv::db::ClientDataset &ds, qv::db::DatasetTableModel *m);
    void falhaBanco(const std::exception &e);
    void abrirDialogo(TForm_Extra_infor &d);
    CabecalhoEmpresa cabecalho() const;

    qv::db::Connection &m_con;
    qint64 m_cliente = -1;
    std::unique_ptr<qv::db::DatasetTableModel> m_modCompras, m_modItens;
    std::unique_ptr<ModeloParcelasHistorico> m_modPagos, m_modReceber;
    Ordem m_ordem[4];
};

} // namespace qv::customers::history
