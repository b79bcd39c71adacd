#include "qv/stock/products/productpricing.h"

#include "qv/db/clientdataset.h"
#include "qv/db/types.h"

namespace qv::stock::products {

using qv::Decimal;
using qv::db::DatasetState;

namespace {
const Decimal cem(100);
} // namespace

std::optional<CustoComposto> comporCusto(Decimal custo, Decimal ipi, Decimal frete, Decimal outros,
                                         bool freteSobreCustoIpi)
{
    if (custo.isZero())
        return std::nullopt;
    CustoComposto c;
    c.valorIpi = r2(ipi * custo / cem);
    const Decimal base = custo + c.valorIpi;
    c.valorFrete = r2(frete * (freteSobreCustoIpi ? base : custo) / cem);
    c.custoFinal = r2(outros * custo / cem + base + c.valorFrete);
    return c;
}

Decimal precoDaMargem(Decimal custoFinal, Decimal margem)
{
    return r2(custoFinal * margem / cem + custoFinal);
}

std::optional<Decimal> margemDoPreco(Decimal custoFinal, Decimal precoPrazo)
{
    if (custoFinal.isZero())
        return std::nullopt;
    return r2((precoPrazo - custoFinal) * cem / custoFinal);
}

Decimal precoVistaDoDesconto(Decimal precoPrazo, double desconto)
{
    return r2(precoPrazo - precoPrazo * Decimal::fromDouble(desconto) / cem);
}

Decimal precoVistaAtacado(Decimal precoPrazo, double desconto)
{
    if (desconto == 0)
        return Decimal();
    return precoVistaDoDesconto(precoPrazo, desconto);
}

std::optional<double> descontoDoPrecoVista(Decimal precoPrazo, Decimal precoVista)
{
    if (precoPrazo.isZero())
        return std::nullopt;
    // the discount is a percentage kept as typed arithmetic gives it, not a money value
    return 100.0 - precoVista.toDouble() * 100.0 / precoPrazo.toDouble();
}

ProductPricing::ProductPricing(qv::db::ClientDataset &produtos) : m_cds(produtos) {}

Decimal ProductPricing::dinheiro(const char *campo, int casas) const
{
    const QVariant v = m_cds.value(QString::fromLatin1(campo));
    if (v.isNull())
        return Decimal();
    if (qv::db::isDecimal(v))
        return qv::db::toDecimal(v);
    return Decimal::fromDouble(v.toDouble(), casas);
}

double ProductPricing::numero(const char *campo) const
{
    const QVariant v = m_cds.value(QString::fromLatin1(campo));
    return v.isNull() ? 0.0 : v.toDouble();
}

void ProductPricing::gravar(const char *campo, Decimal v)
{
    const QString f = QString::fromLatin1(campo);
    if (m_cds.field(f).type == qv::db::FieldType::Decimal)
        m_cds.setValue(f, qv::db::toVariant(v));
    else
        m_cds.setValue(f, v.toDouble());
}

void ProductPricing::gravar(const char *campo, double v)
{
    m_cds.setValue(QString::fromLatin1(campo), v);
}

void ProductPricing::marcar(Marca m)
{
    // a new product has no earlier price to speak of
    if (m_cds.state() == DatasetState::Edit)
        m_marcas[size_t(m)] = true;
}

void ProductPricing::datarPreco()
{
    m_cds.setValue(QStringLiteral("DATA_ATUAL_PC_PROD"), hoje());
}

std::optional<CustoComposto> ProductPricing::custoAlterado(bool saindoDoCusto)
{
    limparValores();
    const bool editando = m_cds.isEditing();
    if (saindoDoCusto && editando)
        m_cds.setValue(QStringLiteral("CUSTF_PROD"), m_cds.value(QStringLiteral("CUST_PROD")));
    const Decimal custo = dinheiro("CUST_PROD", 4);
    const auto c = comporCusto(custo, dinheiro("IPI_PROD", 4), dinheiro("FRETE_PROD", 4), dinheiro("C_EXTRA_PROD", 4),
                               m_cds.value(QStringLiteral("FRETE_SOBRE_CI_PROD")).toString() == QLatin1String("S"));
    if (!c)
        return std::nullopt;
    m_valorIpi = c->valorIpi;
    m_valorFrete = c->valorFrete;
    if (editando)
        gravar("CUSTF_PROD", c->custoFinal);
    return c;
}

void ProductPricing::passoVistaVarejo()
{
    gravar("PV_VISTA_PROD", precoVistaDoDesconto(dinheiro("PV_PRAZO_PROD"), numero("DESC_MAX_PROD")));
}

void ProductPricing::margemAlterada()
{
    gravar("PV_PRAZO_PROD", precoDaMargem(dinheiro("CUSTF_PROD", 4), dinheiro("ML_PRAZO_PROD", 6)));
    datarPreco();
    marcar(Marca::MargemVarejo);
    passoVistaVarejo();
}

void ProductPricing::precoPrazoAlterado()
{
    datarPreco();
    if (const auto m = margemDoPreco(dinheiro("CUSTF_PROD", 4), dinheiro("PV_PRAZO_PROD")))
        gravar("ML_PRAZO_PROD", *m);
    passoVistaVarejo();
    marcar(Marca::PrecoPrazoVarejo);
}

void ProductPricing::descontoAlterado()
{
    marcar(Marca::DescontoVarejo);
    datarPreco();
    passoVistaVarejo();
}

void ProductPricing::precoVistaAlterado()
{
    datarPreco();
    if (!m_cds.isNull(QStringLiteral("PV_VISTA_PROD")))
        if (const auto d = descontoDoPrecoVista(dinheiro("PV_PRAZO_PROD"), dinheiro("PV_VISTA_PROD")))
            gravar("DESC_MAX_PROD", *d);
    marcar(Marca::PrecoVistaVarejo);
}

void ProductPricing::passoVistaAtacado()
{
    gravar("PV_VISTAAT_PROD", precoVistaAtacado(dinheiro("PV_PRAZOAT_PROD"), numero("DESC_MAXAT_PROD")));
}

void ProductPricing::passoMargemAtacado()
{
    datarPreco();
    const Decimal prazo = dinheiro("PV_PRAZOAT_PROD");
    if (prazo.isZero())
        gravar("ML_PRAZOAT_PROD", Decimal());
    else if (const auto m = margemDoPreco(dinheiro("CUSTF_PROD", 4), prazo))
        gravar("ML_PRAZOAT_PROD", *m);
}

void ProductPricing::margemAtacadoAlterada()
{
    gravar("PV_PRAZOAT_PROD", precoDaMargem(dinheiro("CUSTF_PROD", 4), dinheiro("ML_PRAZOAT_PROD", 6)));
    datarPreco();
    marcar(Marca::MargemAtacado);
    passoVistaAtacado();
}

void ProductPricing::precoPrazoAtacadoAlterado()
{
    passoMargemAtacado();
    passoVistaAtacado();
    marcar(Marca::PrecoPrazoAtacado);
}

void ProductPricing::descontoAtacadoAlterado()
{
    marcar(Marca::DescontoAtacado);
    datarPreco();
    passoVistaAtacado();
}

void ProductPricing::precoVistaAtacadoAlterado()
{
    datarPreco();
    if (!m_cds.isNull(QStringLiteral("PV_VISTAAT_PROD")))
        if (const auto d = descontoDoPrecoVista(dinheiro("PV_PRAZOAT_PROD"), dinheiro("PV_VISTAAT_PROD")))
            gravar("DESC_MAXAT_PROD", *d);
    marcar(Marca::PrecoVistaAtacado);
}

void ProductPricing::comissaoAlterada(const QString &campo)
{
    const QString c = campo.toUpper();
    if (c == QLatin1String("COMISSAO_AV_PROD"))
        marcar(Marca::ComissaoVistaVarejo);
    else if (c == QLatin1String("COMISSAO_AP_PROD"))
        marcar(Marca::ComissaoPrazoVarejo);
    else if (c == QLatin1String("COMISSAOAT_AV_PROD"))
        marcar(Marca::ComissaoVistaAtacado);
    else if (c == QLatin1String("COMISSAOAT_AP_PROD"))
        marcar(Marca::ComissaoPrazoAtacado);
}

void ProductPricing::recalcularVarejo()
{
    datarPreco();
    gravar("PV_PRAZO_PROD", precoDaMargem(dinheiro("CUSTF_PROD", 4), dinheiro("ML_PRAZO_PROD", 6)));
    passoVistaVarejo();
}

} // namespace qv::stock::products
