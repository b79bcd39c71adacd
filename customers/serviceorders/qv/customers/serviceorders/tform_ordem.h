#pragma once
// TForm_ordem: "QUORVEL - ORDEM DE SERVIÇO", a job done for a customer: the object brought
// in, problem and solution, the services by technicians and the products used, each group
// with its discount. The window shows a ServiceOrderDraft; the rules and statements are
// serviceorderdraft.h, productentry.h, serviceentry.h and serviceordersave.h.
//
// Other windows reach the open order through the TForm_ordem& the hooks hand them (the
// payment, the order locator, the check list, the printouts): the default hooks of
// ganchosPadraoOrdem() are what a feature of the program fills in when it registers.
#include "qv/customers/serviceorders/productentry.h"
#include "qv/customers/serviceorders/serviceentry.h"
#include "qv/customers/serviceorders/warrantytexts.h"
#include "qv/guardafechamento.h"
#include "qv/mainwindow/registrojanelas.h"

#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace qv::datamodule { class TDM; }
namespace qv::mainwindow { struct EstadoForm1; }
namespace qv::stock::picker { class SeletorProdutos; struct LinhaDistribuida; }
namespace qv::sales { class ChamadorFechamento; }
namespace qv::sales::exchanges { class TForm_troca; }

namespace qv::customers::serviceorders {

class TForm_ordem;
using ReceberCodigo = std::function<void(const QString &codigo)>;

// What the window reaches outside itself; empty entries take ganchosPadraoOrdem()'s, and
// those empty take the program's own (or "Módulo ainda não disponível nesta versão.").
struct GanchosOrdem
{
    // The general search, mode "CLIENTES", destination "ORDEMSERVICO".
    std::function<void(ReceberCodigo)> pesquisarCliente;
    // The product picker under "PRODUTOS_ORDEM" (kept until the window closes).
    std::function<void(ReceberCodigo)> pesquisarProduto;
    // The service picker ("TForm_Servico", tag 0).
    std::function<void(ReceberCodigo)> pesquisarServico;
    // The size/colour dialog (no mode) for a grid product and the quantity typed.
    std::function<std::vector<qv::stock::picker::LinhaDistribuida>(int codprod, const QString &quant)> grade;
    // Ctrl+F5: the login window in the mode already in TDM::ModoAcesso.
    std::function<bool()> abrirAcesso;
    std::function<void()> abrirAjuda;
    // "Adicionar/Editar Garantias": the warranty register, modal.
    std::function<void(TForm_ordem &)> abrirGarantias;
    // "LOCALIZAR (F6)": the order locator; it loads the chosen order with mostrarOrdem().
    std::function<void(TForm_ordem &)> localizar;
    // "CHECK LIST (F3)" once its refusals passed.
    std::function<void(TForm_ordem &)> checklist;
    // "IMPRIMIR ORDEM": 0 the opening printout (Ctrl+A, Ctrl+F), 1 the conclusion printout (Ctrl+P).
    std::function<void(TForm_ordem &, int qual)> imprimir;
    // The sale-closing window for the order's sale (Fechar_venda); true when concluded.
    std::function<bool(TForm_ordem &, qv::sales::ChamadorFechamento &)> fecharVenda;
    // The receipt of a paid order printed once (the reprint); true when printed.
    std::function<bool(TForm_ordem &, qv::sales::ChamadorFechamento &)> reimprimir;
    // The exchange's settlement window once filled (empty: shown modally).
    std::function<void(qv::sales::exchanges::TForm_troca &)> mostrarAcerto;
};
GanchosOrdem &ganchosPadraoOrdem();

class TForm_ordem : public qv::ui::DialogoGuardado
{
    Q_OBJECT
public:
    TForm_ordem(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, GanchosOrdem ganchos = {},
                QWidget *parent = nullptr);
    ~TForm_ordem() override;

    qv::datamodule::TDM &dm() { return m_dm; }
    qv::mainwindow::EstadoForm1 &estado() { return m_form1; }
    // The order on show with what is typed in the fields.
    const ServiceOrderDraft &ordem();
    bool aberta() const { return m_aberta; }       // an order (new or stored) is on show
    bool emEdicao() const;                         // "&SALVAR" enabled
    int IdGarantia = -1;
    int IndiceGarantiaPadrao = 0;
    QString TipoChecklist;
    int ClienteSemLimite = 0;

    // ---- operations other windows call -------------------------------------------------------
    // Loads a stored order (the locator's choice). False when there is none (nothing changes).
    bool mostrarOrdem(int numero);
    // "&SALVAR (F5)"; `doPagamento`: called by the payment (no success message). True when saved.
    bool BTN_SALVARClick(bool doPagamento = false);
    void AtivarGarantia();
    void ativa_btn(int editando);
    void Limpar();
    void HabilitarProdutos(bool on);

    // ---- handlers ---------------------------------------------------------------------------
    void btn_novoClick();             // F4
    void btn_cancelarClick();
    bool DBEdit2Exit();               // false when the customer was refused
    void E_CODPRODExit();
    void Button2Click();              // products' "INCLUIR"
    void ComboBox1Select();
    void E_CODSERVExit();
    void Button1Click();              // services' "INCLUIR"
    void DBComboBox1Change();
    void cmb_garantiaChange();
    void CMB_CONCLUIDOChange();
    void Image6Click();               // "Adicionar/Editar Garantias"
    void checkListClick();            // F3
    void UpDown1Click(int posicao);   // 1 barcode, 2 code
    void btn_pagarClick();            // "P A G A R"
    void BTN_REIMPRIMIRClick();       // "&REIMPRIMIR"
    void autorizacao();               // Ctrl+F5
    // The sale closing's reset after a concluded sale: the panel in its paid state.
    void estadoPago();
    // What the sale-closing window reads from this window.
    qv::sales::ChamadorFechamento &chamador();

    // ---- deletions (tform_ordem_exclusao.cpp) and the exchange (tform_ordem_troca.cpp) ------
    void BTN_EXCLUIRClick();                  // "&EXCLUIR": the whole order
    void ExcluirServio1Click();               // "Excluir Serviço": the current service line
    void ExcluirProduto1Click();              // "E X C L U I R": the current product line
    void EfeturartrocadeProduto1Click();      // "Efetuar Troca de Produto..."
    void Button20Click();                     // "CONCLUIR TROCA"
    void Ativa_panel_concluirtroca(bool mostrar);
    void Pesquisa_vendedor(int codigo);       // the seller's rates of the exchanged sale
    // The exchange state: 1 while products are returned and the new order is paid.
    int ModoTroca = 0;
    qv::Decimal ValorTrocado;                 // the credit of the products returned
    QString ProdutosInclusos;                 // the returned products, then the included ones
    int CodTroca = 0;                         // AUTCOD of the exchange's TROCAS row
    QString TrocaCodCli, TrocaCodVendedor, TrocaCodVenda, TrocaFormaPagto, TrocaPedido, TrocaMeioPagto, TrocaNomeCli;
    qv::Decimal LimiteDescVendedor, ComissaoAVVendedor, ComissaoAPVendedor;
    QString PerguntaExclusao;                 // the product deletion's question

    // ---- controls -----------------------------------------------------------------------------
    QPushButton *btn_novo = nullptr, *BTN_SALVAR = nullptr, *BTN_EXCLUIR = nullptr, *BTN_LOCALIZAR = nullptr,
                *btn_cancelar = nullptr, *BTN_IMPRIMIR = nullptr, *BTN_CHECKLIST = nullptr;
    QSpinBox *UpDown1 = nullptr;
    QLineEdit *DBEdit1 = nullptr;           // order number
    QDateEdit *DATA_ABR = nullptr;
    QLineEdit *Mask_hora = nullptr;
    QComboBox *DBComboBox1 = nullptr;       // type
    QLineEdit *DB_ID_ORDEM = nullptr;
    QLabel *LBL_PEDIDO = nullptr;
    QLineEdit *E_COD_VENDA = nullptr;
    QLabel *LBL_ServMaisProduto = nullptr;
    QLineEdit *DBEdit2 = nullptr;           // customer code
    QPushButton *IMG_CLIENTE = nullptr;
    QLineEdit *ED_NOMECLI = nullptr, *DB_CONTATO = nullptr;
    QLineEdit *DBEdit4 = nullptr, *DBEdit3 = nullptr, *DBEdit5 = nullptr;   // product, year/model, other
    QComboBox *DBC_MARCA = nullptr, *DBC_VISITA = nullptr;
    QPlainTextEdit *DBMemo1 = nullptr, *DBMemo2 = nullptr;                   // problem, solution
    QGroupBox *Panel_produtos = nullptr;
    QLineEdit *E_CODPROD = nullptr, *E_DESC = nullptr, *E_QUANT = nullptr, *CURR_PRECO = nullptr, *ED_SALDO = nullptr;
    QPushButton *IMG_PRODUTO = nullptr, *Button2 = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QLineEdit *CURR_SUBPROD = nullptr, *IDDESC_PROD = nullptr, *VLR_DESCPROD = nullptr, *CURR_TOTALPROD = nullptr;
    QGroupBox *Panel_servicos = nullptr;
    QComboBox *ComboBox1 = nullptr;         // technician
    QLineEdit *E_CODSERV = nullptr, *E_DESCSERV = nullptr, *E_QUTSERV = nullptr, *CURR_PRECOSERV = nullptr;
    QPushButton *IMG_SERVICO = nullptr, *Button1 = nullptr;
    QTableWidget *DBGrid2 = nullptr;
    QLineEdit *CURR_SUBSERV = nullptr, *IDDESC_SERV = nullptr, *VLR_DESCSERV = nullptr, *CURR_TOTALSERV = nullptr;
    QGroupBox *Panel_pagto = nullptr;
    QComboBox *CMB_CONCLUIDO = nullptr;
    QLineEdit *DATA_CONCLUSAO = nullptr;
    QComboBox *CMB_PAGTO = nullptr, *cmb_garantia = nullptr;
    QPushButton *Image6 = nullptr;
    QPlainTextEdit *Memo_garantia = nullptr;
    QLineEdit *ED_APOIOPAGARCOM = nullptr;
    QLabel *Label34 = nullptr, *LBL_STATUS_PAGTO = nullptr;
    QPushButton *btn_pagar = nullptr;
    QFrame *panel_reimprimir = nullptr;
    QPushButton *BTN_REIMPRIMIR = nullptr, *BTN_FECHA_REIMP = nullptr;
    QMenu *PopupMenu1 = nullptr;            // products grid: "        O QUE DESEJA FAZER"
    QMenu *PopupMenu2 = nullptr;            // services grid
    QAction *ExcluirProduto1 = nullptr, *EfeturartrocadeProduto1 = nullptr, *ExcluirServio1 = nullptr;
    QFrame *Panel_concluirTroca = nullptr;  // "Processo de Troca"
    QPushButton *Button20 = nullptr;        // "CONCLUIR TROCA"

protected:
    // Closing is refused while editing and asks when an exchange is under way.
    bool podeFechar() override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void montar();
    void ligarGanchos();
    void editar();                    // a typed change: editing
    void lerCampos();                 // fields -> m_ordem
    void mostrarOrdemNaTela();        // m_ordem -> fields
    void mostrarProdutos();
    void mostrarServicos();
    void mostrarTotais(bool manterDigitado = false);
    void limparProduto();
    void limparServico();
    void habilitarOrdem(bool on);
    void conferirUsarOS();
    bool teclaDoCampo(QObject *o, QKeyEvent *k);
    bool tecla(int key, Qt::KeyboardModifiers mod, QObject *foco);
    void escolherGarantiaPorIndice(int indice);
    bool falhaBanco(const std::function<void()> &f);   // a database failure shown; false when it failed
    void montarExclusoes();           // the grids' menus and the exchange panel
    void usarAutorizacao();           // a supervisor's grant served an action: it ends
    void registrarMonit(const QString &linha);
    enum class Exclusao { Recusada, Feita, Falhou };
    Exclusao excluirProdutoAtual(bool troca);   // the current product line
    void fecharOrdem();               // no order on show any more
    void terminarTroca();             // the exchange state back to off
    void liquidarTroca();             // "P A G A R" of an exchange's new order

    qv::datamodule::TDM &m_dm;
    qv::mainwindow::EstadoForm1 &m_form1;
    GanchosOrdem m_g;
    ServiceOrderDraft m_ordem;
    PermissoesOrdem m_perm;
    ProductEntry m_entrada;
    std::optional<ServicoCatalogo> m_servico;   // the service last looked up
    std::vector<Tecnico> m_tecnicos;
    QString CodTecnico, ComissaoTecnico;
    ListaGarantias m_garantias;
    std::unique_ptr<qv::stock::picker::SeletorProdutos> m_seletor;
    bool m_aberta = false;
    bool m_editando = false;
    bool m_programa = false;           // the program writes the fields: no editing
    bool m_mostrado = false;
    bool m_avisouOS = false;
    std::unique_ptr<qv::sales::ChamadorFechamento> m_chamador;
};

// Registers "TForm_ordem" (menu "ORDEM DE SERVIÇOS", toolbar "Ordem de Serviço").
void registrarJanelasOrdem(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::customers::serviceorders
