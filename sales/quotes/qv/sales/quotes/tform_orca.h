#pragma once
// TForm_orca: "QUORVEL - ORÇAMENTO", price quotes with product lines, service lines or
// both. The window shows an Orcamento and reads its fields; the rules and statements are
// orcamento.h, the page and its e-mail paginaorcamento.h, the printout trel_orcamento.h.
//
// Other windows reach it through their callbacks: the customer search (destination
// "ORCAMENTO") hands the code to DBEdit1 and runs DBEdit1Exit, the product picker (key
// "ORCAMENTO") E_CODPROD and E_CODPRODExit, the service catalogue E_CODSERV and
// E_CODSERVExit; the counter sale reads the quote through a FonteOrcamento.
#include "qv/guardafechamento.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/report/document.h"
#include "qv/sales/counter/conversaoorcamento.h"
#include "qv/sales/quotes/orcamento.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace qv::datamodule { class TDM; }
namespace qv::mainwindow { struct EstadoForm1; }
namespace qv::stock::picker { class SeletorProdutos; }

namespace qv::sales::quotes {

// What the window reaches outside itself; empty entries take the program's own.
struct GanchosOrcamento
{
    // The general search for customers in destination "ORCAMENTO"; `receber` takes the code.
    std::function<void(std::function<void(const QString &codigo)> receber)> pesquisarCliente;
    // The product picker in key "ORCAMENTO" (kept until the window closes).
    std::function<void(std::function<void(const QString &codigo)> receber)> pesquisarProduto;
    // The service catalogue as a picker ("TForm_Servico", tag 1).
    std::function<void(std::function<void(const QString &codigo)> receber)> pesquisarServico;
    // The size/colour dialog in mode "Orcamento" for a grid product and the typed quantity.
    std::function<std::vector<LinhaGradeOrcamento>(int codprod, const QString &quant)> grade;
    // The counter sale opened for the conversion (EstadoForm1::ConverterOrcamento is 1).
    std::function<void(const std::vector<LinhaProduto> &linhas, const QString &desconto)> converter;
    // The composite's preview (the standard preview window, modal). False: it failed.
    std::function<bool(const qv::report::Document &doc)> previsualizar;
    std::function<void()> abrirAjuda;
};

class TForm_orca : public qv::ui::DialogoGuardado
{
    Q_OBJECT
public:
    TForm_orca(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, GanchosOrcamento ganchos = {},
               QWidget *parent = nullptr);
    ~TForm_orca() override;

    const Orcamento &orcamento() const { return m_orc; }
    bool emEdicao() const;
    bool aberto() const { return m_aberto; }
    static bool atacado();               // the wholesale mode (whole run)
    static void definirAtacado(bool on); // tests

    // ---- handlers ---------------------------------------------------------------------------
    void FormShow();
    void MostrarCampos();
    void btn_novoClick();                // F4
    void DBEdit1Exit();
    bool E_MAILExit();
    void E_CODPRODExit();
    void Button2Click();                 // product "INCLUIR"
    void E_CODSERVExit();
    void Button1Click();                 // service "INCLUIR"
    void BTN_CONCLUIRClick();            // F8
    void btn_cancelarClick();
    void BTN_EXCLUIRClick();
    void Excluir1Click();                // "Excluir Produto" on the current product row
    void ExcluirServio1Click();          // "Excluir Serviço" on the current service row
    void BTN_LOCClick();                 // F6
    void fecharPesquisa();               // Esc in the search text
    void Button5Click();                 // "&Consultar"
    void mostrarTodos();                 // "Mostrar Todos"
    void DBGrid2DblClick();              // a result chosen
    bool mostrarOrcamento(int numero);
    void Button6Click();                 // "Converter em Venda"
    void Button3Click();                 // F9
    void Btn_emailClick();
    void Button4Click();                 // "ENVIAR"
    void alternarAtacado();              // F11

    // ---- controls -----------------------------------------------------------------------------
    QLineEdit *COD_ORCM = nullptr;
    QDateEdit *DATA_ORCM = nullptr;
    QComboBox *TIPO_ORCM = nullptr;
    QLineEdit *DBEdit1 = nullptr;        // customer code
    QLineEdit *Nome_cliente = nullptr;
    QLineEdit *E_MAIL = nullptr;
    QComboBox *PZ_ENTREGA_ORCM = nullptr;
    QLineEdit *VALIDA_ORCM = nullptr;    // dd/mm/aaaa or empty
    QPlainTextEdit *OBS_ORCM = nullptr;
    QLineEdit *CUR_TOTALGERAL = nullptr;
    QPushButton *btn_novo = nullptr, *BTN_EXCLUIR = nullptr, *BTN_LOC = nullptr, *btn_cancelar = nullptr,
                *Button3 = nullptr, *Btn_email = nullptr, *BTN_CONCLUIR = nullptr, *Button6 = nullptr;
    QFrame *Panel_produtos = nullptr;
    QLineEdit *E_CODPROD = nullptr, *Edit2 = nullptr, *E_QUANT = nullptr, *C_PRECO = nullptr;
    QLabel *LBL_ESTOQUE = nullptr, *LBL_ATACADO = nullptr;
    QPushButton *Button2 = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QLineEdit *C_SUBTOTAL = nullptr, *IDDESC_PROD = nullptr, *c_vlrdesconto = nullptr, *CURR_TOTALPROD = nullptr;
    QFrame *Panel_servicos = nullptr;
    QLineEdit *E_CODSERV = nullptr, *Edit_servico = nullptr, *E_QTSERV = nullptr, *E_PRSERV = nullptr;
    QPushButton *Button1 = nullptr;
    QTableWidget *DBGrid3 = nullptr;
    QLineEdit *C_SUBTOTALSERV = nullptr, *IDDESC_SERV = nullptr, *VLR_DESCSERV = nullptr, *CURR_TOTALSERV = nullptr;
    QFrame *Panel_pesquisa = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button5 = nullptr, *BTN_TODOS = nullptr;
    QTableWidget *DBGrid2 = nullptr;
    QFrame *Panel_email = nullptr;
    QLineEdit *Edit3 = nullptr, *Edit4 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *Button4 = nullptr, *BTN_FECHAEMAIL = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void montar();
    void ligarGanchos();
    void ativa_btn(bool edicao);
    void editar();                    // a typed change: edit state
    void ZerarCampoTotal();
    void lerCabecalho();
    void mostrarCabecalho();
    void mostrarLinhas();
    void mostrarTotais();
    void limparProduto();
    bool numerar();
    bool podeFechar() override;
    void fecharLista();
    bool teclaDoCampo(QObject *o, int tecla);
    void gravarTipo();

    qv::datamodule::TDM &m_dm;
    qv::mainwindow::EstadoForm1 &m_form1;
    GanchosOrcamento m_g;
    Orcamento m_orc;
    std::optional<ProdutoOrcamento> m_produto;   // the product last looked up
    std::unique_ptr<qv::stock::picker::SeletorProdutos> m_seletor;
    int m_tag = 0;
    bool m_aberto = false;      // a quote (new or stored) is on show
    bool m_programa = false;    // the program writes the fields
    bool m_mostrado = false;
};

// The open quote's product lines, discount and customer as the counter sale reads them.
qv::sales::counter::FonteOrcamentoPtr fonteDoOrcamento(const std::vector<LinhaProduto> &linhas,
                                                       const QString &descontoProdutos, int codCliente = 0,
                                                       const QString &nomeCliente = {});

// Registers "TForm_orca" (menu "ORÇAMENTOS" and the toolbar's "Orçamento").
void registrarJanelasOrcamento(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::sales::quotes
