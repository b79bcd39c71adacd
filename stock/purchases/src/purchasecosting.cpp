#include "qv/stock/purchases/purchasecosting.h"

#include "qv/services/rotinas.h"

namespace qv::stock::purchases {

namespace {
const qv::Decimal kCem(100);
qv::Decimal r2(qv::Decimal v) { return qv::ArredondaPorDecimal(2, v); }
} // namespace

ResultadoCusto PurchaseCosting::calcular(const EntradaCusto &e)
{
    ResultadoCusto r;
    const qv::Decimal c = e.custoUnitario;
    if (c.isZero()) {
        r.custoFinal = e.custoFinalAtual;
        return r;
    }
    if (e.ipi)
        r.valorIpi = r2(*e.ipi * c / kCem);
    const qv::Decimal base = c + r.valorIpi;
    if (e.frete)
        r.valorFrete = e.freteSobreCustoIpi ? *e.frete * base / kCem : r2(*e.frete * c / kCem);
    if (e.outros)
        r.valorOutros = r2(*e.outros * c / kCem);
    r.custoFinal = base + r.valorFrete + r.valorOutros;
    return r;
}

qv::Decimal PurchaseCosting::valorIpi(qv::Decimal taxa, qv::Decimal custo)
{
    return r2(taxa * custo / kCem);
}

void PurchaseCosting::preencher(const ProdutoCompra &p, const std::optional<qv::Decimal> &freteCabecalho,
                                CamposItem &campos)
{
    campos.descricao = p.NOME_PROD;
    campos.ipi = p.IPI_PROD;
    campos.frete = freteCabecalho ? *freteCabecalho : p.FRETE_PROD;
    if (p.C_EXTRA_PROD > qv::Decimal())
        campos.outros = p.C_EXTRA_PROD;
    if (p.CUST_PROD > qv::Decimal())
        campos.custoUnitario = p.CUST_PROD;
    if (!freteCabecalho && p.CUSTF_PROD > qv::Decimal())
        campos.custoFinal = p.CUSTF_PROD;
}

} // namespace qv::stock::purchases
