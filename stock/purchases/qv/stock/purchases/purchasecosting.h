#pragma once
// The final unit cost of a purchase item: unit cost plus IPI, freight and other costs, each
// a percentage of the unit cost (the freight of a product marked "frete sobre custo + IPI"
// is a percentage of the cost with IPI, not rounded). Rounding: two places, halves away
// from zero.
//
//   EntradaCusto e{dec("10"), dec("10"), dec("5"), dec("2")};
//   PurchaseCosting::calcular(e).custoFinal;   // 11,70
#include "qv/decimal.h"

#include <QString>
#include <optional>

namespace qv::stock::purchases {

// The product's row as the purchase reads it (code or barcode look-up).
struct ProdutoCompra
{
    qint64 COD_PROD = 0;
    QString NOME_PROD;
    bool usaGrade = false;          // USA_GRADE "S"
    qv::Decimal ESTOQ_PROD;
    qv::Decimal C_EXTRA_PROD;
    qv::Decimal CUST_PROD;
    qv::Decimal IPI_PROD;
    qv::Decimal FRETE_PROD;
    qv::Decimal CUSTF_PROD;
    qint64 CODFOR_PROD = 0;
    bool freteSobreCustoIpi = false; // FRETE_SOBRE_CI_PROD "S"
};

struct EntradaCusto
{
    qv::Decimal custoUnitario;
    std::optional<qv::Decimal> ipi;     // percentages as typed; nothing when blank
    std::optional<qv::Decimal> frete;
    std::optional<qv::Decimal> outros;
    bool freteSobreCustoIpi = false;
    qv::Decimal custoFinalAtual;        // kept when the unit cost is 0
};

struct ResultadoCusto
{
    qv::Decimal valorIpi;
    qv::Decimal valorFrete;
    qv::Decimal valorOutros;
    qv::Decimal custoFinal;
};

// What the entry fields show after a product was looked up.
struct CamposItem
{
    QString descricao;
    std::optional<qv::Decimal> ipi;
    std::optional<qv::Decimal> frete;
    std::optional<qv::Decimal> outros;
    qv::Decimal custoUnitario;
    qv::Decimal custoFinal;
};

class PurchaseCosting
{
public:
    static ResultadoCusto calcular(const EntradaCusto &e);
    // IPI amount of a stored line: round2(rate x cost / 100).
    static qv::Decimal valorIpi(qv::Decimal taxa, qv::Decimal custo);
    // Fills the entry after a look-up: the header's freight percentage (when given) in place
    // of the product's, and then no preload of the product's final cost; "% Outros" keeps
    // the previous item's value when the product has none.
    static void preencher(const ProdutoCompra &p, const std::optional<qv::Decimal> &freteCabecalho, CamposItem &campos);
};

} // namespace qv::stock::purchases
