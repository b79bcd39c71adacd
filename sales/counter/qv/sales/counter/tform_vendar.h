#pragma once
// TForm_vendaR: "QUORVEL - VENDA BALCÃO ( RÁPIDA / COMPLETA )", the quick sale at the
// counter. Products are typed or scanned into a sale that lives only in the data module's
// sale datasets; a discount or surcharge is given, the payment item chosen and the sale
// confirmed: handed to the sale-closing window, or booked as a pre-sale, a transfer or a
// return. The window only shows and reads its fields: item entry is CounterItemEntry, the
// discount, the confirmation and the other decisions are countersale, the quote
// conversion conversaoorcamento.
//
// Other windows reach it through GanchosBalcao and the typed state below (never through its
// controls): the sales query and the pre-sale list load a stored sale (carregarVenda), the
// other-outputs dialog gives the destination (definirDestinoOutrasSaidas), the exchange reads
// and resets the exchange fields.
#include "qv/guardafechamento.h"
#include "qv/sales/counter/conversaoorcamento.h"
#include "qv/sales/counter/counteritementry.h"
#include "qv/sales/counter/countersale.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/sales/closing/tform_fechavenda.h"
#include "qv/sales/model/estadofechamento.h"
#include "qv/sales/model/saledraft.h"

#include <QDialog>
#include <QVariantMap>
#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;
class QToolButton;

namespace qv::datamodule { class TDM; }
namespace qv::db { class DatasetTableModel; }
namespace qv::mainwindow { struct EstadoForm1; }
namespace qv::stock::picker { class SeletorProdutos; }

namespace qv::sales::counter {

class TForm_vendaR;

// What the window reaches outside itself. Empty entries take the program's own; the
// operations of issues still to come show "Módulo ainda não disponível nesta versão."
struct GanchosBalcao
{
    std::function<void(TForm_vendaR &)> consultaVendas;        // F6: the sales query
    std::function<void(TForm_vendaR &)> listaPreVendas;        // F10: the pre-sale list
    std::function<bool(TForm_vendaR &)> reservarPreVenda;      // "8-Pre-Venda"
    // "10-Não Informar": the transfer ("TRANSF") or return ("DEVOL") booked.
    std::function<bool(TForm_vendaR &, const QString &tipo)> reservarOutrasSaidas;
    // The other-outputs dialog at the first activation: true when a destination was confirmed.
    std::function<bool(TForm_vendaR &)> destinoOutrasSaidas;
    std::function<void(TForm_vendaR &)> excluirProduto;        // pop-up "Excluir"
    std::function<void(TForm_vendaR &)> excluirVenda;          // pop-up "Excluir Toda a Venda"
    std::function<void(TForm_vendaR &)> efetuarTroca;          // pop-up "Efetuar Troca de Produto..."
    std::function<void(TForm_vendaR &)> liquidarTroca;         // confirmation during an exchange
    std::function<void(TForm_vendaR &)> concluirTroca;         // "CONCLUIR TROCA" of the exchange panel
    std::function<bool(TForm_vendaR &)> reimprimir;            // "REIMPRIMIR" of a consulted sale
    std::function<void(TForm_vendaR &)> enderecoEntrega;       // F9
    // The general search window for customers with one of the counter sale's destinations.
    std::function<void(const QString &destino)> pesquisarCliente;
    std::function<bool()> abrirAcesso;                          // Ctrl+F5 (mode already in TDM.ModoAcesso)
    std::function<void()> abrirAjuda;                           // F1
    std::function<void()> calculadora;                          // Ctrl+F8
    std::function<void(int codProd)> cadastroDoProduto;         // "Ver Cadastro desse Produto"
    std::function<void()> cadastroGeral;                        // "Ver Cadastro Geral de Produtos"
    // The product picker in mode "VENDARAPIDA" (the window keeps it while the mode stays).
    std::function<void(std::function<void(const QString &codigo)> receber)> pesquisarProduto;
    // The sale-closing window (abrirFechamentoVenda by default) and its context.
    std::function<bool(TForm_vendaR &)> fechamento;
    qv::sales::closing::ContextoFechamento contextoFechamento;
    CounterItemEntry::Grade grade;                              // the size/colour dialog
    FonteOrcamentoPtr orcamento;                                // the quote to convert
};

// The hooks other sales features give every counter sale the registry opens (the sales
// query's F6, the grid menu's deletions); filled when the program registers its windows.
GanchosBalcao &ganchosDoPrograma();

class TForm_vendaR : public qv::ui::DialogoGuardado, public ChamadorFechamento
{
    Q_OBJECT
public:
    TForm_vendaR(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, GanchosBalcao ganchos = {},
                 QWidget *parent = nullptr);
    ~TForm_vendaR() override;

    qv::datamodule::TDM &dm() { return m_dm; }
    qv::mainwindow::EstadoForm1 &estadoForm1() { return m_form1; }
    SaleDraft &rascunho() { return m_rascunho; }
    CounterItemEntry &entrada() { return *m_entrada; }
    const DescontoAcrescimo &desconto() const { return m_desconto; }

    // ---- handlers ---------------------------------------------------------------------------
    void prepararExibicao();            // the show steps
    void primeiraAtivacao();            // once, after the first show
    void E_CODPRODExit();
    bool E_QUANTExit();
    void BitBtn2Click();                // INCLUIR
    void Btn_confirmarClick();          // F8
    void escolherPagamento(int indice); // the drop-down closing on an item
    void cancelarVenda();               // F4
    void alternarPrecoVista();          // F5
    void alternarAtacado();             // F12
    void consultaVendas();              // F6
    void listaPreVendas();              // F10
    void enderecoEntrega();             // F9
    void mostrarReimpressao();          // F11
    void Button11Click();               // "REIMPRIMIR"
    void autorizacaoSupervisor();       // Ctrl+F5
    void pesquisarProduto();            // F7, "v", Image1
    // The seller picture: the employee picker in mode "FORM_VENDAR"; the seller chosen is
    // shown and handed to the sale-closing window, until the sale ends.
    void pesquisarVendedor();
    QString codigoVendedor() const { return m_codVendedor != 0 ? QString::number(m_codVendedor) : QString(); }
    QString nomeVendedor() const { return m_nomeVendedor; }
    void irParaFechamento();            // Esc
    void verCadastroDoProduto();
    void verCadastroGeral();
    void mudarModoCodigo(int posicao);  // UpDown1
    // After the booking of a transfer or return: totals zeroed, destination hidden, item gone.
    void aposOutrasSaidas();
    // A stored sale or pre-sale loaded by the sales query or the pre-sale list.
    bool carregarVenda(int autocodVen);
    // The other-outputs dialog's answer: the destination customer and its name.
    void definirDestinoOutrasSaidas(int codCliente, const QString &nome);
    // The sale is empty again (after a conclusion, a booking, a deletion or F4), without its
    // seller.
    void limparVenda();
    // The lines changed outside the window (a line deleted): subtotal, discount at its
    // percentage and total shown again.
    void atualizarTotais();

    // ---- state other windows read and write ----------------------------------------------
    QString TituloJanela;
    QString PerguntaExclusao;
    int Troca = 0;
    qv::Decimal ValorTrocado;
    QString ProdutosTrocados;
    int TrocaId = 0;
    QString TrocaNumPedido, TrocaCodCliente, TrocaNomeCliente, TrocaCodVendedor, TrocaMeioPagto, TrocaFormaPagto;
    int CodClienteOutrasSaidas = 0;
    // the operator's rights read when the window is shown
    int PERM_ALT_VEND = 0, PERM_EXC_TROCAR = 0, PERM_EXC_VEDIT = 0;

    // ---- ChamadorFechamento: what the sale-closing window reads ------------------------------
    QString tipoVenda() const override { return QStringLiteral("Produtos"); }
    qv::Decimal subtotal() const override;
    qv::Decimal valorDesconto() const override;
    QString percDesconto() const override;
    QString numVenda() const override;
    qv::Decimal totalVenda() const override;
    QString formaPagtoItem() const override;
    // The customer of the stored sale loaded (pre-sale, consulted sale) or of the quote
    // converted: the closing window starts with him.
    QString codigoCliente() const override;
    QString nomeCliente() const override { return m_nomeCliente; }
    bool emTroca() const override { return Troca == 1; }
    qv::Decimal valorTrocado() const override { return ValorTrocado; }
    QString trocaCodCliente() const override { return TrocaCodCliente; }
    QString trocaNomeCliente() const override { return TrocaNomeCliente; }
    QString trocaNumPedido() const override { return TrocaNumPedido; }
    QString trocaCodVendedor() const override { return TrocaCodVendedor; }
    QString trocaMeioPagto() const override { return TrocaMeioPagto; }
    void definirTotalDaTroca(qv::Decimal total) override;
    void reiniciarAposSucesso() override;

    // ---- controls -----------------------------------------------------------------------------
    QLineEdit *E_CODPROD = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *E_QUANT = nullptr;
    QLineEdit *C_PRECO = nullptr;
    QLabel *LBL_SALDO = nullptr;
    QLabel *LBL_UNIDADE = nullptr;
    QLabel *LBL_PCVENDA_PESQ = nullptr;
    QLabel *LBL_ATACADO = nullptr;
    QToolButton *Image1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QTableView *DBGrid1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QLineEdit *C_SUBTOTAL = nullptr;
    QLineEdit *ED_DESC = nullptr;
    QComboBox *CMB_DC = nullptr;
    QLineEdit *C_DESCONTO = nullptr;
    QLineEdit *C_TOTAL = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QPushButton *Btn_confirmar = nullptr;
    QLineEdit *E_COD_VENDA = nullptr;
    QLineEdit *COD_CLI_DO_ROTATIVO = nullptr;
    QLineEdit *ED_APOIOPAGARCOM = nullptr;
    QFrame *Panel_caixalivre = nullptr;
    QFrame *panel_reimprimir = nullptr;
    QPushButton *Button11 = nullptr;
    QToolButton *Image3 = nullptr;
    QFrame *Panel_ProdServ = nullptr;
    QLineEdit *CURR_TOTALPROD = nullptr;
    QLineEdit *CURR_TOTALSERV = nullptr;
    QFrame *Panel_concluirTroca = nullptr;
    QPushButton *Button20 = nullptr;
    QSpinBox *UpDown1 = nullptr;
    QFrame *Panel_ApoioOutrasSaidas1 = nullptr;
    QLabel *LBL_TituloOutrasSaidas = nullptr;
    QLabel *LBL_ClienteOutrasSaidas = nullptr;
    QFrame *Panel_foto = nullptr;
    QLabel *Img_foto = nullptr;
    QTimer *Timer_foto = nullptr;
    QPushButton *BTN_CLIROTATIVO = nullptr;
    QPushButton *BTN_CLICREDIARIO = nullptr;
    QPushButton *BTN_CLIVENDA = nullptr;
    QToolButton *Image_vendedor = nullptr;   // "Pesquisa Vendedores"
    QLabel *LBL_VENDEDOR = nullptr;          // the seller chosen: code and name

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void montar();
    void montarEntrada(QWidget *pai);
    void montarRodape(QWidget *pai);
    void montarPaineis();
    void ligarGanchos();
    bool teclaDaJanela(QKeyEvent *k);
    bool teclaDoCampo(QObject *o, QKeyEvent *k);
    CamposItem lerCampos() const;
    void mostrarCampos(const CamposItem &c);
    void aposInclusao();
    void mostrarTotais();
    void atualizarSituacao();
    bool podeFechar() override;
    void focar(const QString &nome);
    bool temLinhas() const;
    bool emEdicao() const;
    void indisponivel();

    qv::datamodule::TDM &m_dm;
    qv::mainwindow::EstadoForm1 &m_form1;
    GanchosBalcao m_g;
    SaleDraft m_rascunho;
    std::unique_ptr<CounterItemEntry> m_entrada;
    std::unique_ptr<qv::db::DatasetTableModel> m_modelo;
    std::unique_ptr<qv::stock::picker::SeletorProdutos> m_seletor;
    DescontoAcrescimo m_desconto;
    bool m_preparada = false;
    bool m_ativada = false;
    bool m_ocupado = false;     // inside a handler that shows boxes: leaving fields is not a look-up
    bool m_programa = false;    // the program writes the discount fields
    bool m_gradeMudando = false;   // the grid's rows are being added, taken away or read again
    int m_codCliente = 0;       // the customer the sale came with (loaded or converted)
    QString m_nomeCliente;
    int m_codVendedor = 0;      // the seller chosen with the seller picture
    QString m_nomeVendedor;
    bool m_quantidadeRecusada = false;   // No to the stock question: the INCLUIR that caused it is dropped
};

// Registers "TForm_vendaR": made for one showing with Panel_caixalivre, shown modally and
// freed; a quote to convert comes in ContextoJanela::extras["orcamento"].
void registrarJanelasBalcao(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::sales::counter
