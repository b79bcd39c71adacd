#pragma once
// TForm_produtos: "QUORVEL - PRODUTOS", the product register. Edits TDM::CDS_PRODUTOS one
// product at a time; what it decides and writes lives beside it (ProductPricing,
// ProductCodes, ProductSave, ProductDuplication, StockAdjustment).
//
// Later features fill the places left for them through extensoes(): the pages "Grade",
// "Composição" and "Tributação na Saída", the photo, the fiscal copy, printing, the
// product picker behind "&LOCALIZAR (F7)" and the tax-burden update after a save.
#include "qv/stock/products/productpricing.h"
#include "qv/stock/products/productsave.h"

#include "qv/guardafechamento.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace qv::datamodule { class TDM; }
namespace qv::mainwindow { struct EstadoForm1; class RegistroJanelas; }
namespace qv::search { class TForm_pesquisa; }
namespace qv::controls { class TVyxDBBarcode; }

namespace qv::stock::products {

class TForm_produtos;

// What later features hang on the register (all optional).
struct ExtensoesProdutos
{
    std::function<void(TForm_produtos &)> montar;               // once the window is built: fill the pages
    std::function<void(TForm_produtos &)> localizar;            // "&LOCALIZAR (F7)": the product picker
    std::function<void(TForm_produtos &)> imprimir;             // "&IMPRIMIR"
    std::function<void(TForm_produtos &, qint64)> atualizarNCM; // after a save of a new product or a changed NCM
    std::function<void(TForm_produtos &)> tributosF11;          // F11 on the page "Tributação na Saída"
};
ExtensoesProdutos &extensoes();

class TForm_produtos : public qv::ui::DialogoGuardado
{
    Q_OBJECT
public:
    // `registro`: where "&HISTÓRICO" and the default search open their windows (the
    // program's registry when null). `pesquisa`: the general search window for the supplier
    // (the main window's when null).
    TForm_produtos(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent = nullptr,
                   qv::mainwindow::RegistroJanelas *registro = nullptr, qv::search::TForm_pesquisa *pesquisa = nullptr);
    ~TForm_produtos() override;

    // Loads the products (every product, by code; or the statement's clause the caller names)
    // and does the opening steps. False when the products cannot be read (message shown).
    bool abrir(const QString &resto = QStringLiteral(" ORDER BY COD_PROD"), const QVariantMap &params = {});

    // The button protocol.
    void ativa_btn(int editando, int navegando);
    void AtivarEdicao();

    // The commands.
    void btn_novoClick();
    bool BTN_SALVARClick();
    void btn_cancelarClick();
    void BTN_EXCLUIRClick();
    void BTN_LOCClick();
    void BTN_DUPLICARClick();
    void BTN_HISTORICOClick();
    void BTN_GERARClick();
    void recalcularPrecosF8();
    // The cost build-up of the record as it stands (unit cost, IPI, freight, other costs).
    void Calcula_custoFinal();
    void abrirAjusteEstoque();
    void pesquisarFornecedor();

    // The creation entry: after a save, the stored code goes here (with CadProdutoExterno 1).
    std::function<void(qint64 codigo)> aoGravarExterno;

    qv::datamodule::TDM &dm() { return m_dm; }
    qv::mainwindow::EstadoForm1 &estado() { return m_estado; }
    EstadoCadastro &cadastro() { return m_cadastro; }
    ProductPricing &precos() { return *m_precos; }
    // Shows the record's values in the fields again.
    void carregarCampos();
    // The field of a column ("NOME_PROD" ...), null for columns without one.
    QWidget *campo(const QString &coluna) const { return m_campos.value(coluna.toUpper()); }

    // ---- controls (named as the rest of the program addresses them) ----------------------
    QPushButton *btn_novo = nullptr, *BTN_SALVAR = nullptr, *BTN_EXCLUIR = nullptr, *BTN_LOC = nullptr,
                *btn_cancelar = nullptr, *BTN_DUPLICAR = nullptr, *BTN_IMPRIMIR = nullptr, *BTN_HISTORICO = nullptr;
    QPushButton *NAV_PRIMEIRO = nullptr, *NAV_ANTERIOR = nullptr, *NAV_PROXIMO = nullptr, *NAV_ULTIMO = nullptr;
    QLineEdit *E_CODIGO = nullptr, *E_NOME = nullptr, *E_DATACAD = nullptr, *DBEdit5 = nullptr, *E_REF = nullptr;
    QLabel *LBL_FORNECEDOR = nullptr;
    QPushButton *BTN_PESQFOR = nullptr;
    QLineEdit *E_CLASSE = nullptr, *E_SUBCLASSE = nullptr;
    QComboBox *CMB_CLASSE = nullptr, *CMB_SUBCLASSE = nullptr, *CMB_UNIDADE = nullptr;
    QLineEdit *E_ESTOQUE = nullptr, *E_ESTMIN = nullptr, *E_VENC = nullptr;
    QLabel *LBL_VENC = nullptr;
    QPushButton *BTN_AJUSTE = nullptr;
    QLineEdit *E_CUSTO = nullptr, *E_IPI = nullptr, *E_FRETE = nullptr, *E_OUTROS = nullptr, *E_CUSTOFINAL = nullptr;
    QCheckBox *CHK_FRETE = nullptr, *CHK_ATIVO = nullptr, *DBCheck_SemNF = nullptr;
    QLineEdit *E_BARRAS = nullptr;
    QPushButton *BTN_GERAR = nullptr;
    qv::controls::TVyxDBBarcode *BARRAS = nullptr;
    QLabel *IMG_FOTO = nullptr;
    QLabel *LBL_DATAPRECO = nullptr, *LBL_ULTCOMPRA = nullptr;
    QTabWidget *PageControl1 = nullptr;   // "Grade", "Composição", "Tributação na Saída"
    QWidget *TabGrade = nullptr, *TabComposicao = nullptr, *TabTributacao = nullptr;
    QLabel *LBL_OBS_GRADE = nullptr;
    QTabWidget *PageControl2 = nullptr;   // "Varejo", "Atacado", "Comissão"
    QLineEdit *E_MARGEM = nullptr, *E_PRAZO = nullptr, *E_DESCONTO = nullptr, *E_VISTA = nullptr, *E_PROMO = nullptr,
              *E_VALPROMO = nullptr;
    QLineEdit *E_MARGEMAT = nullptr, *E_PRAZOAT = nullptr, *E_DESCONTOAT = nullptr, *E_VISTAAT = nullptr,
              *E_PROMOAT = nullptr, *E_VALPROMOAT = nullptr;
    QLineEdit *E_COMAV = nullptr, *E_COMAP = nullptr, *E_COMATAV = nullptr, *E_COMATAP = nullptr;
    // stock adjustment panel
    QFrame *PNL_AJUSTE = nullptr;
    QLabel *LBL_SALDOATUAL = nullptr;
    QLineEdit *E_QUANTIDADE = nullptr;
    QPushButton *BTN_ACRESCENTAR = nullptr, *BTN_SUBTRAIR = nullptr, *BTN_FECHAAJUSTE = nullptr;
    // duplication panel
    QFrame *PNL_DUPLICAR = nullptr;
    QLineEdit *E_NOVONOME = nullptr, *E_ESTINICIAL = nullptr, *E_BARRASDUP = nullptr;
    qv::controls::TVyxDBBarcode *BARRASDUP = nullptr;
    QPushButton *BTN_CONFIRMARDUP = nullptr, *BTN_CANCELARDUP = nullptr;
    // places of later features
    QFrame *PNL_FISCAL = nullptr;         // fiscal-database copy
    QFrame *PNL_TRIBPADRAO = nullptr;     // default taxes

protected:
    void keyPressEvent(QKeyEvent *e) override;
    // refused while a product is being edited; an allowed closing lets the shared list go
    bool podeFechar() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct Ligacao;
    void montar();
    QLineEdit *ligar(QLineEdit *e, const QString &coluna, int tipo);
    void escrever(const Ligacao &l);
    void sair(const Ligacao &l);
    bool garantirEdicao();
    void enterNoCampo(QLineEdit *e); // Enter: the next field, or "&SALVAR(F5)" from a page's last
    void focar(CampoProduto c);
    void fechar();
    void fornecedorSaiu();
    void subclasseSaiu();
    void barrasSaiu();
    void confirmarDuplicacao();
    void mostrarCusto(const std::optional<CustoComposto> &c);
    QString nomeFornecedor(const QVariant &codigo);
    void carregarClasses();
    OpcoesCadastro opcoes();

    qv::datamodule::TDM &m_dm;
    qv::mainwindow::EstadoForm1 &m_estado;
    qv::mainwindow::RegistroJanelas *m_registro;
    QPointer<qv::search::TForm_pesquisa> m_pesquisa;
    EstadoCadastro m_cadastro;
    std::unique_ptr<ProductPricing> m_precos;
    std::vector<std::unique_ptr<Ligacao>> m_ligacoes;
    QHash<QString, QWidget *> m_campos;
    QHash<qint64, QString> m_fornecedores;
    QString m_resto;
    QVariantMap m_params;
    int m_comPadraoAv = 0, m_comPadraoAp = 0;
    bool m_carregando = false;
    bool m_barrasAlterado = false;
    bool m_aberto = false;
    QMetaObject::Connection m_focoApp;
};

// The creation entry of the supplier-invoice window: opens the register on a new product
// filled with `valores` (column -> value) with TForm1.CadProdutoExterno 1, and hands the
// stored code to `aoFechar` when the register closes (nothing when no product was stored).
void cadastrarProdutoExterno(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, const QVariantMap &valores,
                             const std::function<void(std::optional<qint64> codigo)> &aoFechar, QWidget *pai = nullptr);

// Registers TForm_produtos with the main window.
void registrarJanelasProdutos(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::stock::products
