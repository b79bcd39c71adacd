#pragma once
// TForm_pagar: "QUORVEL - CONTAS A PAGAR". Its first tab "Lançamentos a Pagar": a new payable
// as 1 to 24 instalments, the change and the deletion of one instalment, a supplier's list
// with its three options and two totals, the call of the settlement window and the undo of a
// settlement. Its second tab "Movimento geral" (tform_pagar_geral.cpp): the payables of every
// supplier for a period by option and category with the totals, the distribution panel, the
// summaries by payment kind, the settlement and its undo. Both lists: totals of the selected
// rows (F3), the purchase behind an instalment, the export and the printout. The window only
// shows and asks: PayablesEntry, PayablesList, PayablesGeneralList and PayableSettlement do
// the work. It can be created without being shown (the daily reports use its general list).
#include "qv/decimal.h"
#include "qv/finance/common/painelgeral.h"
#include "qv/finance/payables/payablesentry.h"
#include "qv/finance/payables/payablesgenerallist.h"
#include "qv/finance/payables/payableslist.h"
#include "qv/finance/payables/tform_baixapag.h"

#include <QDate>
#include <QDialog>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;
class QTableWidget;
class QTabWidget;
class QToolButton;

namespace qv::datamodule { class TDM; }
namespace qv::db { class DatasetTableModel; }
namespace qv::report { class Report; }
namespace qv::mainwindow { struct EstadoForm1; }

namespace qv::finance::payables {

inline const QString kMsgInformeNumeroParcelas = QStringLiteral("Favor,informe o Número de Parcelas!");
inline const QString kMsgSemIntervalo = QStringLiteral(
    "Não é preciso informar o Intervalo quando o Nº de Parcelas for igual a 1 ou Apenas");
inline const QString kMsgInformeCodigoFornecedor = QStringLiteral("Informe um código de Fornecedor!");
inline const QString kMsgSemPermissaoAlterar = QStringLiteral(
    "O Acesso a esta Alteração não está sendo permitido em seu Cadastro de operador!");
inline const QString kMsgSemPermissaoExcluir = QStringLiteral(
    "O Acesso a esta Exclusão não está sendo permitido em seu Cadastro de operador!");
inline const QString kPerguntaExcluir = QStringLiteral("Deseja realmente excluir essa parcela");
inline const QString kPerguntaRetirarLista = QStringLiteral("DESEJA RETIRAR ESSA BAIXA?");
inline const QString kNovoLancamento = QStringLiteral("&NOVO LANÇAMENTO (F4)");
inline const QString kCancelar = QStringLiteral("CANCELAR...");
inline const QString kMsgSemPermissaoGeral = QStringLiteral(
    "O Acesso a Área de Consultas não está sendo permitido em seu Cadastro de operador!");
inline const QString kMsgSemPermissaoRetirarGeral = QStringLiteral(
    "Você não tem permissão para retirar Baixas do Contas a pagar!");
inline const QString kMsgInformeDatas = QStringLiteral("Favor informe as Datas!");
inline const QString kTituloDistribuicao = QStringLiteral("Detalhamento do \"A Pagar\"");
inline const QString kLegendaExportarGeral = QStringLiteral("Contas a Pagar - Quorvel");

class TForm_pagar : public QDialog
{
    Q_OBJECT
public:
    TForm_pagar(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent = nullptr);
    ~TForm_pagar() override;

    // ---- handlers -----------------------------------------------------------------------
    void btn_novoClick();               // F4
    void BitBtn1Click();                // "&CONFIRMAR"
    void C_VALOR1Exit();
    void DBComboBox6Exit();
    void ComboBox5Change();
    bool DBEdit5Exit();                 // false when the code is not a supplier's
    void Pesquisa_fornecedor();         // Edit1 left, or the search window
    void consulta_pag();
    void Alterarlanamento1Click();
    void dbaixa1Click();                // "Chamar para dá BAIXA..." and the double click
    void Excluirlanamento1Click();
    void RetiraraBaixadessaDuplicata1Click();
    void ordenarPor(int coluna);        // a click on a column title
    void ObterTotal1Click();            // F3 on the supplier list
    void Exportar1Click();              // the supplier list to a spreadsheet
    void BitBtn3Click();                // "IMPRIMIR" of the first tab

    // ---- "Movimento geral" ------------------------------------------------------------------
    // Tag 0 "Lançamentos a Pagar", 1 "Movimento geral"; from the due-payables panel (tag 1
    // with both dates) "Todas a Pagar" is chosen and the query runs at show.
    void mostrarPagina(int tag, const QString &data1 = {}, const QString &data2 = {});
    bool BTN_CONSULTAGERALClick();      // false when refused or failed
    void CMB_MESSelect();
    void UpDown3Click(int passo);       // the year's arrows: +1 or -1
    void mostrarGrafico();              // Ctrl+F9
    void zerarDadosGraf();
    void Chamarparadbaixa1Click();      // "Chamar para dá baixa..." and the double click
    void RetiraraBaixadessaDuplicata2Click();
    void Resumo(ResumoPagar r);         // the two summaries by payment kind
    void ObterTotal2Click();            // F3 on the general list
    void ProdutosComprados2Click();
    void Exportar2Click();              // the general list to a spreadsheet
    void Exportar3Click();              // the summary to a spreadsheet
    void BitBtn2Click();                // "IMPRIMIR" of the general tab
    void ordenarGeral(int coluna);
    FiltroGeralPagar filtroGeral() const;
    PayablesGeneralList &geral() { return m_geral; }
    qv::db::DatasetTableModel &modeloGeral() { return *m_mGeral; }

    // ---- state ----------------------------------------------------------------------------
    int ModoAlteracao = 0;
    qint64 lancAlterado = 0;
    QDate hoje;                         // empty: the current date (tests fix it)
    const ListaPagar &lista() const { return m_lista; }

    // ---- hooks ----------------------------------------------------------------------------
    std::function<void(TForm_baixaPag &)> mostrarBaixa;   // default: exec()
    std::function<void(std::function<void(const QString &codigo)> receber)> pesquisarFornecedor;
    std::function<void()> abrirAjuda;
    std::function<void()> abrirCalculadora;
    // Another window through the program's registry (the purchase behind an instalment).
    std::function<void(const QString &janela, const QString &comando, const QVariantMap &extras)> abrirJanela;
    // TForm1.AbrirImpressao on the report printer (TForm1.ImpRelatorio); empty: nothing printed.
    std::function<void(std::unique_ptr<qv::report::Report>, const QString &titulo)> abrirImpressao;
    // TForm1.ExportarExcel; empty: nothing exported.
    std::function<void(const qv::db::DatasetTableModel &grade, const QString &legenda)> exportarExcel;
    QString empresa;                    // the main window's company label (TForm1.LBL_EMPRESA)

    // ---- controls -------------------------------------------------------------------------
    QTabWidget *PageControl1;
    QLineEdit *Edit1, *DBEdit5, *DBEdit1, *C_VALOR1, *C_VALORDEMAIS, *DBDateEdit1, *DBEdit6;
    QLabel *Label2, *LBL_NOMEFORNEC, *Label14, *Label20, *LBL_TOTALREC1, *LBL_TOTALREC2;
    QComboBox *DBComboBox5, *DBComboBox6, *ComboBox5, *DBComboBox4, *DBComboBox1, *DBComboBox2, *DBComboBox3;
    QPushButton *btn_novo, *BitBtn1;
    QToolButton *Image1;
    QRadioButton *RadioAVencer, *RadioToda, *RadioPagas;
    QTableWidget *DBGrid1;
    QMenu *PopupMenu1;
    QAction *Alterar1, *Baixa1, *Retirar1, *Excluir1;
    QAction *Produtos1;                 // "Produtos Comprados dessa duplicata"
    QAction *ObterTotal1, *Exportar1;
    QPushButton *BitBtn3;               // "IMPRIMIR"
    void ProdutosComprados1Click();

    // general tab
    QLineEdit *DateEdit1 = nullptr, *DateEdit2 = nullptr, *Ed_ano = nullptr;
    QComboBox *CMB_MES = nullptr, *cmb_categoria = nullptr;
    QToolButton *UpDown3Acima = nullptr, *UpDown3Abaixo = nullptr;
    QRadioButton *RDB1 = nullptr, *RDB2 = nullptr, *RDB3 = nullptr;
    QPushButton *BTN_CONSULTAGERAL = nullptr, *BitBtn2 = nullptr;
    QTableView *DBGrid2 = nullptr, *DBGrid3 = nullptr;
    QLabel *LBL_TOTALREC3 = nullptr, *LBL_TOTALREC4 = nullptr, *LBL_PAGOS_DO_PERIODO = nullptr,
           *Lbl_total_no_periodo = nullptr;
    QFrame *Panel_graf = nullptr, *Panel_distribuicao = nullptr;
    QFrame *Shape_PG = nullptr, *Shape_ap = nullptr, *Shape_at = nullptr, *Shape_dp = nullptr;
    QLabel *LBL_PG = nullptr, *LBL_AP = nullptr, *LBL_AT = nullptr, *LBL_DP = nullptr, *LBL_RESUMOPAG = nullptr;
    QToolButton *Image_fechaResumo = nullptr;
    QMenu *PopupMenu2 = nullptr, *PopupMenu3 = nullptr;
    QAction *Baixa2 = nullptr, *Produtos2 = nullptr, *ResumoPagas2 = nullptr, *ResumoAPagar2 = nullptr,
            *ObterTotal2 = nullptr, *Exportar2 = nullptr, *Retirar2 = nullptr, *Exportar3 = nullptr;
    int panelGrafTag() const { return m_grafTag; }

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void montarAbaGeral(QWidget *aba);
    void aoMostrarGeral();              // the end of the show: categories, the panel's query
    void aplicarDistribuicao(const DistribuicaoPagar &d);
    void mostrarTotalPeriodo(bool ativo);
    void imprimir(std::unique_ptr<qv::report::Report> r);
    // What both lists do alike: the settlement window preset with one instalment, the undo
    // of a settlement (true when undone) and the purchase behind an instalment.
    void chamarBaixa(const PresetBaixaPagar &p);
    bool retirarBaixa(qint64 lanc, const QString &semPermissao, const QString &titulo, const QString &linhaLog);
    void abrirCompra(const QString &fornecedor, const QString &documento);
    QDate dataHoje() const;
    void ativa_campos(bool editavel);
    void limparEntrada();
    LancamentoPagar lerEntrada() const;
    const LinhaPagar *linhaAtual() const;
    void mostrarLista();
    void falhaBanco(const QString &texto, const std::exception &e);

    qv::datamodule::TDM &m_dm;
    qv::mainwindow::EstadoForm1 &m_estado;
    ListaPagar m_lista;
    PayablesGeneralList m_geral;
    qv::finance::CamposPeriodo m_periodo;
    qv::finance::PainelDistribuicao *m_painelGraf = nullptr;
    std::unique_ptr<qv::db::DatasetTableModel> m_mGeral, m_mResumo;
    QString m_ordemGeral;
    int m_grafTag = 0;                  // Panel_graf.Tag: 1 once Ctrl+F9 showed it
    bool m_emEntrada = false;           // a new entry is open
    bool m_emSaida = false;
};

} // namespace qv::finance::payables
