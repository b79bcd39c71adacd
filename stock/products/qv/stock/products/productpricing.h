#pragma once
// Cost build-up, margins and prices of the product being edited.
//
// The operator types the unit cost and the percentages that load it (IPI, freight, other
// costs); the build-up gives the final cost. For retail and for wholesale he then types a
// margin or a credit price, and a cash discount or a cash price; the others follow.
// Prices are rounded to the cent with halves to the even cent; the money values of the
// build-up keep four decimals. A blank percentage counts as 0.
//
// The free functions are the arithmetic; ProductPricing applies it to the current record
// of the product dataset, as the register window calls it after writing what the operator
// typed. Only those calls recompute: the values written here start nothing further.
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>

namespace qv::db { class ClientDataset; }

namespace qv::stock::products {

// Prices to the cent, halves to the even cent.
inline qv::Decimal r2(qv::Decimal v) { return v.roundedHalfEven(2); }

struct CustoComposto
{
    qv::Decimal valorIpi;
    qv::Decimal valorFrete;
    qv::Decimal custoFinal;
};

// Nothing when the unit cost is 0. The other costs load the unit cost only.
std::optional<CustoComposto> comporCusto(qv::Decimal custo, qv::Decimal ipi, qv::Decimal frete,
                                         qv::Decimal outros, bool freteSobreCustoIpi);
// Credit price from the margin over the final cost.
qv::Decimal precoDaMargem(qv::Decimal custoFinal, qv::Decimal margem);
// Margin of a credit price; nothing when the final cost is 0 (the margin stays).
std::optional<qv::Decimal> margemDoPreco(qv::Decimal custoFinal, qv::Decimal precoPrazo);
// Retail cash price: the credit price less the discount (equal to it for a discount of 0).
qv::Decimal precoVistaDoDesconto(qv::Decimal precoPrazo, double desconto);
// Wholesale cash price: as retail, but 0 when the discount is 0.
qv::Decimal precoVistaAtacado(qv::Decimal precoPrazo, double desconto);
// Discount of a typed cash price, not rounded; nothing when the credit price is 0.
std::optional<double> descontoDoPrecoVista(qv::Decimal precoPrazo, qv::Decimal precoVista);

// The twelve fields whose change by the operator on an existing product is logged at saving.
enum class Marca {
    DescontoVarejo, PrecoVistaVarejo, MargemVarejo, PrecoPrazoVarejo,
    DescontoAtacado, PrecoVistaAtacado, MargemAtacado, PrecoPrazoAtacado,
    ComissaoVistaVarejo, ComissaoPrazoVarejo, ComissaoVistaAtacado, ComissaoPrazoAtacado,
};
inline constexpr int kMarcas = 12;
using Marcas = std::array<bool, kMarcas>;

class ProductPricing
{
public:
    explicit ProductPricing(qv::db::ClientDataset &produtos);

    void setHoje(const QDate &d) { m_hoje = d; }
    QDate hoje() const { return m_hoje.isValid() ? m_hoje : QDate::currentDate(); }

    // The build-up, after the operator left the unit cost (saindoDoCusto: the cost is first
    // copied into the final cost), the cost IPI, the freight, the other costs, or clicked
    // the freight choice. While editing the final cost is stored; while browsing it is only
    // returned for the window to show. Nothing when the unit cost is empty or 0.
    std::optional<CustoComposto> custoAlterado(bool saindoDoCusto);
    qv::Decimal valorIpi() const { return m_valorIpi; }
    qv::Decimal valorFrete() const { return m_valorFrete; }
    void limparValores() { m_valorIpi = m_valorFrete = qv::Decimal(); }

    // The operator changed a retail field (its typed value is already in the record).
    void margemAlterada();
    void precoPrazoAlterado();
    void descontoAlterado();
    void precoVistaAlterado();
    // ... a wholesale field.
    void margemAtacadoAlterada();
    void precoPrazoAtacadoAlterado();
    void descontoAtacadoAlterado();
    void precoVistaAtacadoAlterado();
    // ... a commission field (COMISSAO_AV_PROD, COMISSAO_AP_PROD, COMISSAOAT_AV_PROD,
    // COMISSAOAT_AP_PROD).
    void comissaoAlterada(const QString &campo);

    // F8's arithmetic: the retail credit price from the margin over the final cost (four
    // decimals), the cash price from the discount, the price date today. Sets no mark.
    void recalcularVarejo();

    // IPI plausibility: above 20 % is refused by the window.
    static bool ipiPlausivel(qv::Decimal ipi) { return ipi <= qv::Decimal(20); }

    const Marcas &marcas() const { return m_marcas; }
    bool marcado(Marca m) const { return m_marcas[size_t(m)]; }
    void limparMarcas() { m_marcas.fill(false); }

private:
    void marcar(Marca m);
    void datarPreco();
    void passoVistaVarejo();
    void passoVistaAtacado();
    void passoMargemAtacado();
    qv::Decimal dinheiro(const char *campo, int casas = 2) const;
    double numero(const char *campo) const;
    void gravar(const char *campo, qv::Decimal v);
    void gravar(const char *campo, double v);

    qv::db::ClientDataset &m_cds;
    QDate m_hoje;
    qv::Decimal m_valorIpi, m_valorFrete;
    Marcas m_marcas{};
};

} // namespace qv::stock::products
