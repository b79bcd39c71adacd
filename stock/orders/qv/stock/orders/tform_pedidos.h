#pragma once
// TForm_pedidos: "QUORVEL - PEDIDOS DE COMPRAS ( Registro de Solicitações feitas ao
// Fornecedor )", the purchase-order window, with its analysis panel (Panel_consultaped),
// its find panel and its duplication panel. It only shows and reads its fields: the order
// lives in a PurchaseOrder, the analysis in OrderAnalysis, the conversion into a purchase
// in OrderConversion and the printouts in orderreports.h.
#include "qv/company/empresa.h"
#include "qv/db/clientdataset.h"
#include "qv/report/report.h"
#include "qv/stock/orders/orderanalysis.h"
#include "qv/stock/orders/purchaseorder.h"
#include "qv/stock/purchases/registro.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;

namespace qv::db { class DatasetTableModel; }
namespace qv::stock::purchases { class TForm_compras; }

namespace qv::stock::orders {

// What the picker hands to the order window ("PRODUTOS_PEDIDOS"): code, name, cost and the
// grid flag, with no look-up.
struct ProdutoParaPedido
{
    qint64 codigo = 0;
    QString nome;
    qv::Decimal custo;
    QString usaGrade;
};

// A purchase window filled by the conversion: the filler returns false when filling
// failed (the window is then released without showing).
using PreencherCompraPedido = qv::stock::purchases::PreencherCompra;

struct ContextoPedidos
{
    int nivelOperador = 1;
    bool monitorar = false;        // TForm1.CfgMon = 1
    QDate hoje;                    // empty: the current date
    QString empresa;               // TForm1.LBL_EMPRESA
    qv::company::EmpresaPrincipal dadosEmpresa;
    QString impRelatorio;          // printer behind TForm1.ImpRelatorio
    // F7 in DB_CODFOR or its magnifier: the search window in mode "PEDIDOS"; the chosen code
    // goes into DB_CODFOR and DB_CODFORExit runs.
    std::function<void(std::function<void(qint64)>)> pesquisarFornecedor;
    // F7 in E_DESC or ED_NOMEFOR: the product picker in mode "PRODUTOS_PEDIDOS", kept while
    // the mode stays; freed with the mode cleared when the window closes.
    std::function<void(std::function<void(const ProdutoParaPedido &)>)> abrirSeletor;
    std::function<void()> liberarSeletor;
    // The grid dialog in mode "Pedido" (no stock cap): the quantities per grid row; an empty
    // list for a product without rows; nothing when nothing was distributed.
    std::function<std::optional<std::vector<GradePedido>>(qint64 produto, const QString &quantidade)> distribuirGrade;
    std::function<void(const QString &)> gravarMonit;              // TDM::GravarMonit with the operator
    std::function<void(std::unique_ptr<qv::report::Report>, const QString &titulo)> abrirImpressao;
    std::function<void(const qv::db::DatasetTableModel &, const QString &legenda)> exportar;
    std::function<void()> abrirAjuda;
    // "Converter em Compra": creates the purchase window, runs the filler and shows it.
    std::function<void(PreencherCompraPedido)> abrirCompra;
};

class TForm_pedidos : public QDialog
{
    Q_OBJECT
public:
    TForm_pedidos(qv::db::Connection &conexao, ContextoPedidos ctx, QWidget *parent = nullptr);
    ~TForm_pedidos() override;

    PurchaseOrder &pedido() { return m_pedido; }
    int Tag = 0;                   // 1: opened by the register command
    QString UsaGradeProduto;       // set by the picker ("S": grid product)
    bool modoAlteracao() const { return m_linhaAlterada >= 0; }

    // toolbar
    void btn_novoClick();
    void BTN_SALVARClick();
    void btn_cancelarClick();
    void BTN_EXCLUIRClick();
    void BTN_LOCClick();
    void BitBtn2Click();           // print the order
    void btn_listaClick();         // "ANÁLISE"
    void BTN_CONVERTERClick();
    // header and line entry
    void DB_CODFORExit();
    void Calcula_custofinal();
    void CheckBox1Click();
    void BTN_INCLUIRClick();
    void receberProduto(const ProdutoParaPedido &p); // the picker's delivery
    // pop-up menu of the lines
    void ExcluirProduto1Click();
    void DuplicarProduto1Click();
    void AlterarProduto1Click();
    void ExportarparaoExcel1Click();
    void BTN_CONFIRMAR_DUPClick();
    void BTN_CANCELAR_DUPClick();
    // find panel
    void buscar();
    void MostrarTodosClick();
    void escolherBusca(int linha);
    // analysis panel
    void Button3Click();           // CONSULTAR
    void Button2Click();           // Imprimir
    void selecionarAnalise(int linha);
    void abrirDaAnalise(int linha);   // double click
    void ExportarAnalise1Click();
    bool analiseVisivel() const;
    const Analise &analise() const { return m_analise; }

    // fields (the names the rest of the program knows)
    QPushButton *btn_novo = nullptr, *BTN_SALVAR = nullptr, *btn_cancelar = nullptr, *BTN_EXCLUIR = nullptr,
                *BTN_LOC = nullptr, *BitBtn2 = nullptr, *btn_lista = nullptr, *BTN_CONVERTER = nullptr;
    QLineEdit *DB_NPED = nullptr, *DBDateEdit1 = nullptr, *DB_CODFOR = nullptr, *ED_NOMEFOR = nullptr,
              *DBDateEdit2 = nullptr, *CurrencyEdit1 = nullptr;
    QPlainTextEdit *DBMemo1 = nullptr;
    QComboBox *DBComboBox1 = nullptr;
    QLineEdit *E_CODPROD = nullptr, *E_DESC = nullptr, *E_QUANT = nullptr, *C_CUSTO = nullptr, *E_IPI = nullptr,
              *E_FRETE = nullptr, *C_OUTROS = nullptr, *C_CUSTOFINAL = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *BTN_INCLUIR = nullptr;
    QTableView *DBGrid1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    // duplication panel
    QFrame *Panel_duplicar = nullptr;
    QLineEdit *ED_NOVONOME = nullptr, *Ed_quant = nullptr;
    // find panel
    QFrame *Panel_pesquisa = nullptr;
    QRadioButton *RB_FORNECEDOR = nullptr, *RB_NUMERO = nullptr;
    QLineEdit *ED_BUSCA = nullptr;
    QTableView *DBGrid_busca = nullptr;
    // analysis panel
    QWidget *Panel_consultaped = nullptr;
    QLineEdit *DateEdit1 = nullptr, *DateEdit2 = nullptr;
    QComboBox *ComboBox2 = nullptr, *ComboBox3 = nullptr;
    QPushButton *Button3 = nullptr, *Button2 = nullptr;
    QTableView *DBGrid_analise = nullptr, *DBGrid_det = nullptr;
    QLineEdit *C_TOTALFRETE = nullptr, *C_TOTALGERAL = nullptr, *C_PARC_FRETE = nullptr, *C_PARC_SEMFRETE = nullptr;

    const qv::db::DatasetTableModel &modeloLinhas() const { return *m_modelo; }
    const qv::db::DatasetTableModel &modeloAnalise() const { return *m_modeloAnalise; }
    const qv::db::DatasetTableModel &modeloDetalhe() const { return *m_modeloDet; }
    const qv::db::DatasetTableModel &modeloBusca() const { return *m_modeloBusca; }

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void closeEvent(QCloseEvent *ev) override;
    void keyPressEvent(QKeyEvent *ev) override;
    void showEvent(QShowEvent *ev) override;
    void reject() override;

private:
    void montar();
    QWidget *montarAnalise();
    void ativa_btn(bool editando);
    void lerCabecalho();
    void mostrarCabecalho();
    void recarregarLinhas();
    void limparEntrada(bool tudo);
    void editou();
    ItemPedido itemDosCampos() const;
    void focar(QWidget *w);
    QDate hoje() const;
    void localizar(qint64 autocod);
    int linhaAtual() const;

    qv::db::Connection &m_con;
    ContextoPedidos m_ctx;
    PurchaseOrder m_pedido;
    int m_linhaAlterada = -1;      // "ALT": the line "Alterar Produto" copied
    bool m_mostrando = false;      // fields being filled by the window itself
    qv::Decimal m_valorIpi, m_valorFrete; // unit values last computed
    qv::db::ClientDataset m_det, m_busca, m_cdsAnalise, m_cdsAnaliseDet;
    qv::db::DatasetTableModel *m_modelo = nullptr, *m_modeloBusca = nullptr, *m_modeloAnalise = nullptr,
                              *m_modeloDet = nullptr;
    QStackedWidget *m_paginas = nullptr;
    std::vector<PedidoEncontrado> m_encontrados;
    std::vector<FornecedorEscolha> m_fornecedores;
    Analise m_analise;
};

} // namespace qv::stock::orders
