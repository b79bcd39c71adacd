#pragma once
// Saving and deleting the product being edited in TDM::CDS_PRODUTOS.
//
// The stock is never written from the dataset: ESTOQ_PROD is left out of its update, and
// what the stock panel added or took off (or the grid's total, when the operator chose
// it) is stored by a relative update in the save's own transaction, so a sale made on
// another workstation meanwhile is kept. Code, row and stock go in one transaction; the
// buttons return to browsing and the code reaches the caller only once it committed.
#include "qv/decimal.h"
#include "qv/stock/products/productpricing.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace qv::datamodule { class TDM; }
namespace qv::db { class Connection; class Transaction; }

namespace qv::stock::products {

// The field the cursor goes back to after a refusal.
enum class CampoProduto { Nenhum, Codigo, Nome, Unidade, Fornecedor, Classe, Subclasse, MargemVarejo, Custo, Estoque,
                          CodigoBarras };

// What one opening of the register keeps between its operations.
struct EstadoCadastro
{
    bool novoRegistro = false;      // set by "&NOVO(F4)"
    bool ncmAlterado = false;       // the NCM was changed in this editing
    qv::Decimal ajusteEstoque;      // added (+) or taken off (-) by the stock panel, not yet stored
    bool estoquePelaGrade = false;  // the save sets the stock to the grid's total
};

// The freight choice of the last product saved in this run: "S", "N", or empty before the
// first save.
QString &freteLembrado();

struct OpcoesCadastro
{
    int cfgMon = 0;              // [EXTRAII] MON: activity-log lines
    int cfgEmitirNF = 0;         // fiscal mode: the NCM is asked for
    int codOperador = 0;         // whose log row takes the lines
    int cadProdutoExterno = 0;   // the creation entry waits for the stored code
    QWidget *pai = nullptr;      // parent of the message boxes
};

struct ResultadoGravacao
{
    bool gravado = false;
    CampoProduto foco = CampoProduto::Nenhum; // after a refusal
    qint64 codigo = 0;                        // the stored product's code
};

class ProductSave
{
public:
    ProductSave(qv::datamodule::TDM &dm, EstadoCadastro &estado, ProductPricing &precos, OpcoesCadastro opcoes);

    // Hands the stored code to the creation entry (with cadProdutoExterno 1).
    std::function<void(qint64 codigo)> entregarCodigo;
    // Run after a product created by "&NOVO(F4)" or with a changed NCM was stored (the
    // tax-burden update). An exception is shown and leaves the product stored.
    std::function<void(qint64 codigo)> atualizarNCM;

    // "&SALVAR(F5)". The product must be in editing or inserting.
    ResultadoGravacao gravar();
    // "&EXCLUIR": asks, refuses a product that sales, quotes, purchases, orders or another
    // product's composition name, else deletes it with its grid rows and parts.
    bool excluir();

    // Why the product of `codigo` cannot be deleted (empty: it can).
    static QString motivoSemExclusao(qv::db::Transaction &tr, qint64 codigo);

private:
    void log(const QString &texto, qint64 codigo, const QString &nome);

    qv::datamodule::TDM &m_dm;
    EstadoCadastro &m_estado;
    ProductPricing &m_precos;
    OpcoesCadastro m_op;
};

// A number typed with the comma as decimal separator ("2,5"); nothing when it is not one.
std::optional<qv::Decimal> lerQuantidade(const QString &texto);
// A quantity as the messages and log lines show it: "2,5", "10".
QString textoQuantidade(qv::Decimal q);

} // namespace qv::stock::products
