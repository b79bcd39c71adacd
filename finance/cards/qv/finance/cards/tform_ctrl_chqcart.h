#pragma once
// TForm_ctrl_chqcart: the cheques and cards window, one window in two modes.
//
// Cheque mode ("QUORVEL - CONTROLE DE CHEQUES RECEBIDOS", prepararCheques): registers the
// post-dated cheques the shop receives, several at once (ChequeSeries), lists them by due
// date, issue date or status (ChequeSearch), follows each through deposit, compensation,
// return and final failure, deletes them and prints the list.
//
// Card mode ("QUORVEL - CONTROLE DE CARTÕES DE CRÉDITOS", prepararCartoes; PANEL_CARTAO over
// the cheque controls): the card sales of a month with the card entry (CardEntry), and what
// the card companies pay in a month (CardReceivables).
//
// Settlement mode (abrirCartaoNaBaixa): the settlement of receivables opens the card entry
// alone with value, order, owner and type filled and the receivables search off;
// "Confirmar" runs the entry's checks and hands the row back without writing it (the
// settlement writes it in its own transaction with gravarLancamento); "Cancelar" hands
// back nothing.
#include "qv/db/clientdataset.h"
#include "qv/decimal.h"
#include "qv/finance/cards/cardentry.h"
#include "qv/finance/cards/cardreceivables.h"
#include "qv/finance/cards/chequesearch.h"
#include "qv/report/report.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace qv::db { class Connection; class DatasetTableModel; }

namespace qv::finance::cards {

// A card of the main window's list (TForm1.Cartoes): code as text, name.
struct CartaoDaLista
{
    QString codigo;
    QString nome;
};

// What the window takes from the main window.
struct ContextoChqCart
{
    QDate hoje;                            // empty: the current date
    std::vector<CartaoDaLista> cartoes;    // the used entries of TForm1.Cartoes
    QString empresa;                       // TForm1.LBL_EMPRESA's text
    QString razao;                         // TForm1.EmpRazao
    QString impressora;                    // the reports' printer (TForm1.ImpRelatorio)
    std::function<void(std::unique_ptr<qv::report::Report>, const QString &titulo)> abrirImpressao;
    std::function<void(const qv::db::DatasetTableModel &, const QString &legenda)> exportarExcel;
    // The general search in mode "CLIENTES" for `destino` ("C_CHEQUES", "C_CHEQUES_PESQ");
    // the choice is handed to `receber`.
    std::function<void(const QString &destino, std::function<void(const QString &codigo, const QString &nome)> receber)>
        pesquisarCliente;
    std::function<void()> abrirAjuda;      // F1
};

class TForm_ctrl_chqcart : public QDialog
{
    Q_OBJECT
public:
    TForm_ctrl_chqcart(qv::db::Connection &c, ContextoChqCart ctx, QWidget *parent = nullptr);
    ~TForm_ctrl_chqcart() override;

    // ---- the openers ------------------------------------------------------------------------
    // "CHEQUES PRÉ-DATADOS" and the main window's cheque panel: banks, caption, empty dates,
    // the search "Bom para Hoje".
    void prepararCheques();
    // "CARTÕES DE CRÉDITOS": the card panel, the card lists, this month's sales.
    void prepararCartoes();
    // The settlement's card dialog: the entry filled from `inicial`.
    void prepararBaixa(const LancamentoCartao &inicial);
    bool modoCartao() const;
    bool modoBaixa() const { return m_baixa; }
    // The row "Confirmar" handed back in settlement mode.
    const std::optional<LancamentoCartao> &lancamentoBaixa() const { return m_lancamentoBaixa; }

    // ---- cheque mode ------------------------------------------------------------------------
    void ativa_btn(int editando, int navegando);
    void btn_novoClick();
    bool BTN_SALVARClick();          // true when saved
    void btn_cancelarClick();
    bool DBDateEdit2Exit();          // false when the operator refused a date not after today
    void E_CODCLIExit();
    void Image2Click();              // customer search for the code field
    void Pesquisa_chq();             // the search of the current filters
    void btn_pesquisarClick();
    void RDB_BOMHOJEClick();
    void BitBtn1Click();             // shows the customer panel
    void pesquisaClienteCadastrado();
    void pesquisaProprietario();     // "OK" / Enter in Edit1
    void Button5Click();             // print
    // popup, on the selected cheque
    void alterarCheque();
    void obterTelefone();
    void marcarDepositado();
    void marcarCompensado();
    void marcarDevolvido();
    void marcarNaoCompensou();
    void excluirCheque();
    void exportarCheques();
    void excluirSerie();
    void ordenarCheques(int coluna);

    // ---- card mode --------------------------------------------------------------------------
    void listarVendas();             // the month's sales (CMB_MES, Ed_ano, CMB_CARTAO)
    void anoVendas(int passo);       // UpDown3
    void anoRecebimentos(int passo); // UpDown1
    void BTN_IncluirClick();
    bool Button7Click();             // Confirmar
    void Button8Click();             // Cancelar
    void excluirVenda();
    void excluirVendasDoMes();
    void exportarVendas();
    void Button3Click();             // print the sales
    void Btn_PequisaCartClick();
    void Button4Click();             // print the receivables
    void exportarRecebimentos();
    void ordenarVendas(int coluna);
    void ordenarRecebimentos(int coluna);

    qv::db::ClientDataset &CDS_CONSCHEQ() { return m_cheques; }
    qv::db::ClientDataset &CDS_CARTAO() { return m_vendas; }
    qv::db::ClientDataset &CDS_CONSCARTAO() { return m_recebimentos; }
    const RecebimentosMes &recebimentos() const { return m_rec; }
    int mesPesquisa() const { return m_mesPesquisa; }
    QTableView *gradeCheques() const { return DBGrid1; }

    // cheque controls
    QStackedWidget *paineis = nullptr;
    QFrame *PANEL_CHEQUE = nullptr;
    QLineEdit *DBEdit2 = nullptr, *DBEdit3 = nullptr, *RxDBCalcEdit1 = nullptr, *DBDateEdit1 = nullptr,
              *DBDateEdit2 = nullptr, *DBEdit5 = nullptr;
    QComboBox *DBComboBox1 = nullptr, *ComboBox1 = nullptr;
    QLineEdit *E_CODCLI = nullptr, *ED_CLIENTE = nullptr, *E_FONE = nullptr;
    QToolButton *Image2 = nullptr;
    QPushButton *btn_novo = nullptr, *BTN_SALVAR = nullptr, *btn_cancelar = nullptr, *btn_excluir = nullptr,
                *BitBtn1 = nullptr, *Button5 = nullptr;
    QTableView *DBGrid1 = nullptr;
    QLabel *LBL_TOTAL = nullptr;
    QRadioButton *RDB_BOMHOJE = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QLineEdit *DateEdit1 = nullptr, *DateEdit2 = nullptr;
    QPushButton *btn_pesquisar = nullptr;
    QGroupBox *Panel_cheque = nullptr;
    QRadioButton *RB_CLIENTE = nullptr, *RB_PROPRIETARIO = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *BTN_OK = nullptr;
    QToolButton *Image4 = nullptr;
    QMenu *PopupCheques = nullptr;

    // card controls
    QFrame *PANEL_CARTAO = nullptr;
    QComboBox *CMB_MES = nullptr, *CMB_CARTAO = nullptr;
    QLineEdit *Ed_ano = nullptr;
    QToolButton *UpDown3Acima = nullptr, *UpDown3Abaixo = nullptr;
    QTableView *DBGrid3 = nullptr;
    QLabel *LBL_TOTALVENDAS = nullptr;
    QPushButton *Button3 = nullptr, *BTN_Incluir = nullptr;
    QGroupBox *Panel_incluircartao = nullptr;
    QLineEdit *DB_PEDIDO = nullptr, *DB_PROPRIETARIO = nullptr, *DB_VALOR = nullptr, *DBData = nullptr;
    QComboBox *CMB_LISTACARTAO = nullptr, *DBC_NPARC = nullptr, *DBC_TIPO = nullptr;
    QPushButton *Button7 = nullptr, *Button8 = nullptr;
    QGroupBox *PanelRecebimentos = nullptr;
    QComboBox *CMB_MESREC = nullptr, *CMB_CARTAO2 = nullptr, *cmb_tipocartao = nullptr;
    QLineEdit *ed_ano2 = nullptr;
    QToolButton *UpDown1Acima = nullptr, *UpDown1Abaixo = nullptr;
    QPushButton *Btn_PequisaCart = nullptr, *Button4 = nullptr;
    QTableView *DBGrid2 = nullptr;
    QLabel *LBL_TOTALARECEBER = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void montarCheques();
    void montarCartoes();
    void mostrarPainel(QWidget *painel);
    void coresCampos(bool editando);
    void corCliente(const QColor &c);
    void abrirConsulta(const ConsultaCheques &q, qint64 posicionarEm = 0);
    void repetirConsulta(qint64 posicionarEm);
    qint64 chequeSelecionado() const;
    bool comChequeSelecionado() const;
    std::optional<TipoPesquisaCheque> tipoEscolhido() const;
    void avancarCampo(QWidget *atual);
    void falhaBanco(const QString &detalhe);
    // The amount typed in a money box; zero when it is not a valid amount.
    static qv::Decimal lerValor(const QLineEdit *e);
    QDate hoje() const;
    int anoDe(const QLineEdit *e) const;
    void mostrarRecebimentos();

    qv::db::Connection &m_con;
    ContextoChqCart m_ctx;
    qv::db::ClientDataset m_cheques, m_vendas, m_recebimentos;
    std::unique_ptr<qv::db::DatasetTableModel> m_mCheques, m_mVendas, m_mRecebimentos;
    ConsultaCheques m_consulta;
    bool m_temConsulta = false;
    enum class Edicao { Nenhuma, Nova, Alteracao } m_edicao = Edicao::Nenhuma;
    qint64 m_chequeAlterado = 0;
    bool m_baixa = false;
    std::optional<LancamentoCartao> m_lancamentoBaixa;
    RecebimentosMes m_rec;
    int m_mesPesquisa = 0;
    int m_anoPesquisa = 0;
    TipoRecebimento m_tipoPesquisa = TipoRecebimento::Credito;
    QString m_ordemVendas;
    int m_colunaCheques = -1;
    int m_colunaRec = -1;
    bool m_emMensagem = false;
};

// The settlement's card dialog: shows the window modally in settlement mode and returns the
// row confirmed, or nothing when the operator cancelled.
std::optional<LancamentoCartao> abrirCartaoNaBaixa(qv::db::Connection &c, ContextoChqCart ctx,
                                                   const LancamentoCartao &inicial, QWidget *parent = nullptr);

} // namespace qv::finance::cards
