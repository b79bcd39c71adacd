#pragma once
// TForm_fechaVenda: "QUORVEL - Sistema Comercial - Vendas", the window in which every sale
// is paid. The point of sale, the counter sale and the service order build the sale in the
// data module's sale datasets and open it through abrirFechamentoVenda(); the exchange
// window concludes without showing it (concluirSemMostrar()).
//
// Three areas: the customer area Panel_completo (F11), the payment area Panel_geral with
// the panel of the payment form, and the button bar Panel_final. The window only shows
// and reads its fields: the panels' rules are regraspagamento, the look-ups consultas, the
// conclusion SaleConclusion of the sale model.
#include "qv/guardafechamento.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/sales/closing/regraspagamento.h"
#include "qv/sales/model/estadofechamento.h"
#include "qv/sales/model/saleconclusion.h"
#include "qv/sales/receipts/comprovante.h"

#include <QDate>
#include <QDialog>
#include <QVariantMap>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace qv::datamodule { class TDM; }
namespace qv::mainwindow { struct EstadoForm1; }
namespace qv::sales { class SaleDraft; }
namespace qv::sales::instalments { class TForm_infochq; struct ContextoInfochq; }

namespace qv::sales::closing {

struct ClienteFechamento;

// A window of the main window's registry opened by name, with the command that opens it and
// what it is handed (true when a factory ran).
using AbrirJanela = std::function<bool(const QString &janela, const QString &comando, const QVariantMap &extras)>;

// What the window needs from the main window and its caller. Empty functions take the
// program's own: the general search window, the window registry, the login window.
struct ContextoFechamento
{
    // F7 or the picture in the customer code: the search window in mode "CLIENTES" for
    // "FECHARVENDA"; the chosen code is handed to `receber`.
    std::function<void(std::function<void(const QString &codigo)> receber)> pesquisarCliente;
    // A window of the main window's registry (the seller picker, the customer register).
    AbrirJanela abrirJanela;
    // TForm1.abrir_formAcesso in the mode already in TDM.ModoAcesso.
    std::function<bool()> abrirAcesso;
    std::function<void()> abrirAjuda;     // TForm1.AbrirAjuda
    bool atacado = false;                 // the caller's wholesale label is shown
    SaleDraft *rascunho = nullptr;        // the caller's sale in edit (one over the data module when null)
    SaleConclusion::MontarComprovante comprovante;   // the receipt of the sale (empty: the receipt of the paper kind)
    // A service order's values its receipt prints (kinds "Serviços" and "Prod/Serv").
    std::optional<qv::sales::receipts::OrdemServico> ordemServico;
    // Tests: called at the end of each attempt of the conclusion's transaction.
    std::function<void(qv::db::Transaction &, int)> fimDaTentativa;
    QDate hoje;                           // empty: the current date
    // The cheque entry window's search for a customer (empty: the general search window).
    std::function<void(std::function<void(const QString &codigo, const QString &nome)>)> pesquisarClienteCheque;
    // A counter-sale exchange: the TROCAS row whose products taken in exchange the
    // conclusion writes (0: none).
    int trocaId = 0;
    // The seller the caller chose (the counter sale's seller picture): the window starts
    // with him. An exchange keeps the seller of the exchanged sale.
    QString codigoVendedor;
};

class TForm_fechaVenda : public qv::ui::DialogoGuardado
{
    Q_OBJECT
public:
    // The caller's values are read here (creation); the panel is chosen when it is shown.
    TForm_fechaVenda(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, ChamadorFechamento &chamador,
                     ContextoFechamento ctx = {}, QWidget *parent = nullptr);
    ~TForm_fechaVenda() override;

    EstadoFechamento &estado() { return m_estado; }
    int tag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }    // 1: the exchange window's direct conclusion
    bool concluida() const { return m_concluida; }
    bool painelCompleto() const;

    // ---- handlers ---------------------------------------------------------------------------
    void prepararExibicao();              // the show steps (run once, by the first show)
    void Btn_concluirClick();             // "Concluir(F8)": the checks, then ConcluirVenda
    bool ConcluirVenda();                 // the conclusion itself
    void CODCLI_GERALExit();
    void COD_VENDEDORExit();
    void buscarVendedor();                // the seller look-up of the code typed
    void alternarPainelCompleto();        // F11
    void alternarNotaFiscal();            // F4
    void abrirTroco();                    // F6
    void enderecoEntrega();               // F9
    void autorizacaoSupervisor();         // Ctrl+F5
    void pesquisarCliente();              // F7 in the code / Image7
    void pesquisarVendedor();             // F7 in the seller code / Image8
    void mostrarDicas();
    void mostrarDicasFinanceira();
    // The change window is shown modally; tests replace it to look at it.
    std::function<void(QDialog &)> mostrarTroco;
    // The delivery-address window is shown modally; tests replace it.
    std::function<void(QDialog &)> mostrarEndereco;

    // The cheque entry window is shown modally; tests replace it to fill it.
    std::function<void(qv::sales::instalments::TForm_infochq &)> mostrarCheques;
    // The cheque entry window of this closing window (made on first use).
    qv::sales::instalments::TForm_infochq &infochq();

    // ---- instalments, cheques and multiple payment ------------------------------------------
    void incluirParcelas();               // "Incluir Parcelas" (img_calc_parc2, Enter in DateEdit2)
    void BTN_AJUSTE_DATAClick();          // "CONCLUIR..." of the adjustment panel
    void BTN_CANCELAR_AJUSTEClick();      // "CANCELAR" of the adjustment panel
    void CMB_INTERVALOExit();             // the first due date proposed
    void CMB_PARC_CREDChange();           // the instalment amounts
    void Edit_vlrparc1Change();           // a typed first instalment
    void sairParteCred(int i);            // leaving Edit_total (0), C_VLR_RESTO1 (1), C_VLR_RESTO2 (2)
    void sairParteMult(int i);            // leaving C_VLR_RESTO1_MULT (1) to C_VLR_RESTO4_MULT (4)
    void BTN_CADCHEQ_CREDClick();
    void BTN_CADCHEQ_CClick();
    void BTN_CADCHEQClick();
    void limparCrediario();               // the panel cleared after a conclusion

    // The panel of the payment form, as the rules read it.
    PainelPagamento painel() const;
    QString campoDoPainel() const;        // object name of the shown panel's entry field

    // ---- customer area ----------------------------------------------------------------------
    QFrame *Panel_completo = nullptr;
    QLineEdit *CODCLI_GERAL = nullptr;
    QLineEdit *ED_CLIENTE = nullptr;
    QLineEdit *CRED_SALDO_CRED = nullptr;
    QLineEdit *ed_pedido = nullptr;
    QLineEdit *DATA_VENDA = nullptr;
    QLineEdit *COD_VENDEDOR = nullptr;
    QLabel *LBL_NOMEVENDEDOR = nullptr;
    QToolButton *Image7 = nullptr;
    QToolButton *Image8 = nullptr;
    QPushButton *LBL_DICAS = nullptr;
    // ---- payment area -----------------------------------------------------------------------
    QFrame *Panel_geral = nullptr;
    QLabel *LBL_MEIOPAGTO = nullptr;
    QFrame *Panel_din_avista = nullptr;
    QLineEdit *C_DINHEIRO = nullptr;
    QLineEdit *Pix_Entrada_VendaDinheiro = nullptr;
    QFrame *Panel_TROCO = nullptr;
    QLineEdit *C_RECEBIDO = nullptr;
    QLineEdit *C_TROCO = nullptr;
    QFrame *Panel_PIX = nullptr;
    QLineEdit *C_ValorPixTotal = nullptr;
    QLineEdit *C_Entrada_DinPix = nullptr;
    QFrame *Panel_Cartao = nullptr;
    QLineEdit *c_entrada_cartao = nullptr;
    QLineEdit *Pix_Entrada_Cart = nullptr;
    QLineEdit *C_VALORCARTAO = nullptr;
    QComboBox *cmb_cartao = nullptr;
    QComboBox *CMB_PAR_CARTAO = nullptr;
    QLineEdit *CurrencyEdit10 = nullptr;
    QLabel *LBL_PARC_CARTAO = nullptr;
    QLabel *LBL_TIPOCARTAO = nullptr;
    QFrame *Panel_Rotativo = nullptr;
    QLineEdit *c_entrada_rotativo = nullptr;
    QLineEdit *C_valor_rotativo = nullptr;
    QLabel *LBL_DIA_VENC = nullptr;
    QFrame *Panel_vale = nullptr;
    QLineEdit *VALOR_VALE = nullptr;
    QFrame *Panel_financeira = nullptr;
    QLineEdit *c_entrada_fin = nullptr;
    QComboBox *CMB_TIPO_ENTR_FIN = nullptr;
    QLineEdit *Vlr_liquido_fin = nullptr;
    QComboBox *cmb_financ = nullptr;
    QPushButton *LBL_DICAS_FIN = nullptr;
    // instalments
    QFrame *Panel_crediario = nullptr;
    QLineEdit *Edit_vlrent = nullptr;
    QLineEdit *Pix_Entrada_Cred = nullptr;
    QLineEdit *Edit_total = nullptr;
    QComboBox *CMB_PARC_CRED = nullptr;
    QLineEdit *Edit_vlrparc1 = nullptr;
    QLineEdit *Edit_vlrparc = nullptr;
    QComboBox *CMB_INTERVALO = nullptr;
    QLineEdit *DateEdit2 = nullptr;
    QToolButton *img_calc_parc2 = nullptr;   // the "Incluir Parcelas" picture, lit under the mouse
    std::array<QLineEdit *, 3> C_VLR_RESTO{};
    std::array<QComboBox *, 3> Cmb_cartao{};
    std::array<QComboBox *, 3> cmb_parc_cartao{};
    QPushButton *BTN_CADCHEQ_CRED = nullptr;
    QLabel *LBL_TIPOCARTAO_CRED = nullptr;
    QLabel *LBL_DISTRIBUICAO_CRED = nullptr;
    QTableView *DBGrid2 = nullptr;
    QFrame *Panel_ajustedata = nullptr;
    QLabel *LBL_DATA_AJUSTE = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QPushButton *BTN_AJUSTE_DATA = nullptr;
    QPushButton *BTN_CANCELAR_AJUSTE = nullptr;
    // cheque
    QFrame *Panel_cheque = nullptr;
    QLineEdit *c_entrada_cheque = nullptr;
    QLineEdit *Pix_Entrada_Cheque = nullptr;
    QLineEdit *VALOR_CHEQ = nullptr;
    QComboBox *CMB_PAR_CHEQUE = nullptr;
    QLabel *LBL_PARC_CHEQUE = nullptr;
    QLineEdit *CurrencyEdit12 = nullptr;
    QPushButton *BTN_CADCHEQ_C = nullptr;
    // multiple payment
    QFrame *Panel_multipag = nullptr;
    QLineEdit *c_entrada_multipag = nullptr;
    QLineEdit *Pix_Entrada_MultiPagto = nullptr;
    std::array<QLineEdit *, 4> C_VLR_RESTO_MULT{};
    std::array<QComboBox *, 4> Cmb_cartao_MULT{};
    std::array<QComboBox *, 4> cmb_parc_cartao_mult{};
    QPushButton *BTN_CADCHEQ = nullptr;
    QLabel *LBL_TIPOCARTAO_MULT = nullptr;
    QLabel *LBL_DISTRIBUICAO_MULT = nullptr;
    // ---- button bar ---------------------------------------------------------------------------
    QFrame *Panel_final = nullptr;
    QPushButton *Btn_concluir = nullptr;
    QPushButton *btn_cancelar = nullptr;
    QCheckBox *Check_comprove = nullptr;
    QLabel *LBL_NF_ATIVA = nullptr;
    QLabel *LBL_F11 = nullptr;

    static constexpr int kLargura = 640;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void montar();
    void montarPainelCliente();
    void montarPaineis();
    void montarCrediario(const QFont &grande);
    void montarCheque(const QFont &grande);
    void montarMultiplo(const QFont &grande);
    void construirPlano(int diaSeguintes);
    void mostrarAjuste();
    void entregarCheques(int quantidade, qv::Decimal valor, bool comFone);
    void aoEscolherCartaoCred();
    void aoEscolherCartaoMult();
    void aoDigitarCheque();
    void aoDigitarMult();
    qv::sales::instalments::PainelCrediario painelCrediario() const;
    void mostrarParcelas(qv::Decimal primeira, qv::Decimal demais);
    void ligarTeclas();
    void aplicarLayout();
    QFrame *painelDaForma() const;
    QWidget *campoPorNome(const QString &nome) const;
    void focar(const QString &nome);
    void mostrarRecusa(const Recusa &r);
    bool podeFechar() override;
    void aoDigitarValores();
    void aoEscolherParcelas();
    void limparAposSucesso();
    bool enterMove(QObject *o, int tecla);
    bool tentarConcluir();                // Btn_concluirClick's checks and conclusion
    void carregarClienteDoChamador();     // the customer code the caller brought
    void preencherCliente(const ClienteFechamento &cli);
    bool saida(QObject *o);

    qv::datamodule::TDM &m_dm;
    qv::mainwindow::EstadoForm1 &m_form1;
    ChamadorFechamento &m_chamador;
    ContextoFechamento m_ctx;
    std::unique_ptr<SaleDraft> m_rascunhoProprio;
    EstadoFechamento m_estado;
    QString m_diaVencimento;
    int m_tag = 0;
    bool m_preparada = false;
    bool m_concluida = false;
    bool m_emMensagem = false;
    bool m_saidaRecusada = false;   // the last look-up on leaving a field refused
    std::unique_ptr<qv::sales::instalments::TForm_infochq> m_infochq;
    bool m_vencimentoAjustado = false;   // the first due date was moved into February
};

// The window registry of the program, opening its windows over `pai`.
AbrirJanela abrirPeloRegistro(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *pai);

// The seller search of a sale window: the employee picker ("TForm_eliminar") opened through
// `abrir` with the caller's key (`chave`: "FORM_VENDAS", "FORM_VENDAR") also written into
// ModoPesquisa and the caption "QUORVEL - Pesquisa Vendedores"; the seller chosen goes to
// `escolha`.
inline const QString kTituloPesquisaVendedores = QStringLiteral("QUORVEL - Pesquisa Vendedores");
bool pesquisarVendedores(const AbrirJanela &abrir, qv::mainwindow::EstadoForm1 &estado, const QString &chave,
                         qv::mainwindow::EscolhaFuncionario escolha);

// The caller's opening: the window made for this sale, shown modally and freed. True when
// the sale was concluded.
bool abrirFechamentoVenda(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, ChamadorFechamento &chamador,
                          QWidget *pai, ContextoFechamento ctx = {});

// The exchange window's direct conclusion (tag 1): the window made without showing it, the
// payment form, the payment kind and the receipt tick of the exchange, the conclusion run.
bool concluirSemMostrar(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, ChamadorFechamento &chamador,
                        const QString &formaPagto, const QString &tipoPagto, bool imprimirComprovante,
                        ContextoFechamento ctx = {});

} // namespace qv::sales::closing
