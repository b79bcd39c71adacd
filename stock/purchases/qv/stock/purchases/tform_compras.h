#pragma once
// TForm_compras: "QUORVEL - CONTROLE COMPRAS ( Entrada de Mercadorias Via Nota Fiscal ou
// Pedidos )", the purchase window. It only shows and reads its fields: the purchase lives in
// a PurchaseDraft, the costs come from PurchaseCosting, the conclusion and the deletions
// from PurchaseConclusion and PurchaseDeletion; the payables go through TForm_concluirC.
#include "qv/db/clientdataset.h"
#include "qv/stock/purchases/purchaseconclusion.h"
#include "qv/stock/purchases/purchasedeletion.h"
#include "qv/stock/purchases/purchasedraft.h"

#include "qv/guardafechamento.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace qv::datamodule { class TDM; }
namespace qv::db { class DatasetTableModel; }

namespace qv::stock::purchases {

class TForm_concluirC;
class TForm_compras;

struct ContextoCompras
{
    bool usarVencimento = false;   // TForm1.CfgUsarVenc = 1
    bool monitorar = false;        // TForm1.CfgMon = 1
    int codOperador = 0;
    QDate hoje;                    // empty: the current date
    // F7 or the picture in the supplier code: the search window in mode "COMPRAS_FOR"; the
    // chosen code goes into DBEdit6 and DBEdit6Exit runs.
    std::function<void(std::function<void(qint64)>)> pesquisarFornecedor;
    // F7 or the picture in the product code: the product picker in mode "PRODUTOS_COMPRAS"
    // (kept while the mode stays); the picked code goes into ED_CODIGO and ED_CODIGOExit runs.
    std::function<void(std::function<void(qint64)>)> abrirSeletor;
    // The picker kept for this window is freed and the mode cleared (on close).
    std::function<void()> liberarSeletor;
    // The grid dialog with its stock column hidden: the quantities per grid row (an empty
    // list for a product without grid rows: one plain line), nothing when none was given.
    std::function<std::optional<std::vector<QuantidadeGrade>>(const ProdutoCompra &, const QString &quantidade)>
        distribuirGrade;
    std::function<void(const QString &comando)> executarComando; // TForm1::executar
    std::function<void()> abrirAjuda;
    std::function<void(const QString &)> gravarMonit;              // TDM::GravarMonit with the operator
    std::function<QString(const qv::db::DatasetTableModel &, const QString &)> exportar; // TForm1::ExportarExcel
    // The payables window is shown modally; tests replace it to drive the window themselves.
    std::function<void(TForm_concluirC &)> mostrarPagar;
    // "Entrada Via XML" while a new purchase is entered: the supplier-invoice entry, which
    // fills draft() and calls atualizarTela(); empty: the module is not available.
    std::function<void(TForm_compras &)> entradaXml;
    // "&LOCALIZAR (F6)": the purchase query, which brings a stored purchase back through
    // mostrarCompra(); empty: the module is not available.
    std::function<void(TForm_compras &)> localizarCompra;
};

class TForm_compras : public qv::ui::DialogoGuardado
{
    Q_OBJECT
public:
    TForm_compras(qv::db::Connection &conexao, ContextoCompras ctx, QWidget *parent = nullptr);
    ~TForm_compras() override;

    PurchaseDraft &draft() { return m_draft; }
    bool alteracao() const { return m_alteracao; }
    bool conversao() const { return m_conversao; } // btn_novo's Tag
    void setConversao(bool v) { m_conversao = v; }

    // handlers
    void btn_novoClick();
    void btn_cancelarClick();
    void BTN_EXCLUIRClick();
    void BTN_INCLUIRClick();
    void Button2Click();           // "Cancelar" of an alteration
    void BTN_SALVARClick();
    void ED_CODIGOExit();
    void DBEdit6Exit();
    void DATA_COMPRAExit();        // empty: today; a date that does not exist is refused
    void Image1Click();            // product picker
    void Image2Click();            // supplier search
    void Label29Click();           // "CLICK AQUI..."
    void AlterarProduto1Click();
    void ExcluirProduto1Click();
    void ExportarparaoExcel1Click();
    void Calcula_custofinal();
    void Calcula_totais();
    void Limpar_campos();
    // The purchase query hands a stored purchase in.
    bool mostrarCompra(qint64 autocod);
    // After another window filled draft() (btn_novoClick first, then header values and
    // lines through PurchaseDraft): the fields, the list and the totals show it.
    void atualizarTela();

    // fields (the names the rest of the program knows)
    QLineEdit *DBEdit1 = nullptr;        // "Lançamento"
    QLineEdit *DATA_COMPRA = nullptr;
    QLineEdit *DBEdit3 = nullptr;        // PEDIDO
    QLineEdit *DBEdit4 = nullptr;        // Nº DOC.
    QComboBox *DBComboBox2 = nullptr;    // condition
    QComboBox *DBComboBox1 = nullptr;    // freight type
    QLineEdit *DB_VLRFRETE = nullptr;
    QLineEdit *DB_FRETEPORC = nullptr;
    QLineEdit *DBEdit6 = nullptr;        // supplier code
    QLineEdit *DBEdit7 = nullptr;        // supplier name
    QLineEdit *ED_CODIGO = nullptr;
    QLineEdit *Edit2 = nullptr;          // description
    QLineEdit *E_QUANT = nullptr;
    QLineEdit *CurrencyEdit2 = nullptr;  // unit cost
    QLineEdit *E_IPI = nullptr;
    QLineEdit *E_FRETE = nullptr;
    QLineEdit *E_CUSTROEXTRA = nullptr;
    QLineEdit *CurrencyEdit1 = nullptr;  // final cost
    QLineEdit *DT_VENC = nullptr;
    QLineEdit *ed_lote = nullptr;
    QPushButton *btn_novo = nullptr;
    QPushButton *btn_cancelar = nullptr;
    QPushButton *BTN_LOC = nullptr;
    QPushButton *BTN_EXCLUIR = nullptr;
    QPushButton *Button1 = nullptr;      // "Entrada Via XML"
    QPushButton *BTN_INCLUIR = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *BTN_SALVAR = nullptr;
    QLabel *Label29 = nullptr;           // "CLICK AQUI..."
    QTableView *DBGrid1 = nullptr;
    QLineEdit *c_subtotal = nullptr;
    QLineEdit *c_totalnota = nullptr;
    QLineEdit *c_totalgeral = nullptr;
    QComboBox *CMB_MEIOPAGTO = nullptr;
    QComboBox *CMB_CONTASPAG = nullptr;
    QMenu *PopupMenu1 = nullptr;

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    // refused while a purchase is being edited
    bool podeFechar() override;

private:
    void montar();
    void ativarNova(bool nova);
    void lerCabecalho();               // fields -> draft header
    void mostrarCabecalho();
    void recarregarLista();
    ItemCompra itemDosCampos() const;
    void focar(QWidget *w);

    qv::db::Connection &m_con;
    ContextoCompras m_ctx;
    PurchaseDraft m_draft;
    std::optional<ProdutoCompra> m_produto; // the looked-up product (TDM::SQL_PESQG's row)
    bool m_alteracao = false;
    int m_linhaAlterada = -1;
    bool m_conversao = false;
    qv::db::ClientDataset m_det;        // CDS_DET as shown
    qv::db::DatasetTableModel *m_modelo = nullptr;
};

inline const QString kMsgDataChegadaInvalida = QStringLiteral(
    "A data de chegada \"%1\" não existe. Informe uma data válida (dd/mm/aa).");

} // namespace qv::stock::purchases
