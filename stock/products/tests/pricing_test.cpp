// Cost build-up, margins and prices.
#include "fixture.h"

#include <gtest/gtest.h>

using namespace qv::stock::products;
using qv::Decimal;

namespace {

Decimal d(const char *t) { return *Decimal::parse(QString::fromLatin1(t)); }

} // namespace

TEST(Precos, ComposicaoDoCusto)
{
    struct Caso { const char *custo, *ipi, *frete, *outros; bool sobreCustoIpi; const char *vIpi, *vFrete, *final; };
    const Caso casos[] = {
        {"10", "10", "5", "2", true, "1", "0.55", "11.75"},   // the worked example
        {"10", "10", "5", "2", false, "1", "0.50", "11.70"},  // freight over the cost alone
        {"10", "10", "0", "10", true, "1", "0", "12"},        // other costs load the unit cost only
        {"10", "0", "10", "0", true, "0", "1", "11"},
        {"3.33", "7.5", "0", "0", true, "0.25", "0", "3.58"}, // 0,24975 to the cent
    };
    for (const Caso &c : casos) {
        const auto r = comporCusto(d(c.custo), d(c.ipi), d(c.frete), d(c.outros), c.sobreCustoIpi);
        ASSERT_TRUE(r) << c.custo;
        EXPECT_EQ(r->valorIpi, d(c.vIpi)) << c.custo << " " << c.ipi;
        EXPECT_EQ(r->valorFrete, d(c.vFrete)) << c.custo << " " << c.frete;
        EXPECT_EQ(r->custoFinal, d(c.final)) << c.custo;
    }
    EXPECT_FALSE(comporCusto(Decimal(), d("10"), d("5"), d("2"), true)); // unit cost 0: nothing built
}

TEST(Precos, MargensDescontosEPrecos)
{
    EXPECT_EQ(precoDaMargem(d("11.75"), d("50")), d("17.62"));       // 17,625 to the even cent
    EXPECT_EQ(precoVistaDoDesconto(d("17.62"), 5), d("16.74"));
    EXPECT_DOUBLE_EQ(*descontoDoPrecoVista(d("17.62"), d("16.74")), 4.994324631101037);
    EXPECT_EQ(*margemDoPreco(d("11.75"), d("20")), d("70.21"));
    EXPECT_FALSE(margemDoPreco(Decimal(), d("20")));                  // final cost 0: margin stays
    EXPECT_FALSE(descontoDoPrecoVista(Decimal(), d("5")));            // credit price 0: discount stays
    EXPECT_EQ(precoVistaDoDesconto(d("20"), 0), d("20"));             // retail: no discount, same price
    EXPECT_EQ(precoVistaAtacado(d("20"), 0), Decimal());              // wholesale: no discount, no cash price
    EXPECT_EQ(precoVistaAtacado(d("20"), 10), d("18"));
}

TEST(Precos, NoRegistroOsValoresSeguemOQueOOperadorDigita)
{
    prodtest::Cadastro c;
    c.novoCompleto();
    auto &cds = c.cds();
    ProductPricing &p = c.precos;
    p.setHoje(QDate(2025, 5, 6));
    cds.setValue(QStringLiteral("CUST_PROD"), 10.0);
    cds.setValue(QStringLiteral("IPI_PROD"), 10);
    cds.setValue(QStringLiteral("FRETE_PROD"), 5.0);
    cds.setValue(QStringLiteral("C_EXTRA_PROD"), 2);
    cds.setValue(QStringLiteral("FRETE_SOBRE_CI_PROD"), QStringLiteral("S"));
    ASSERT_TRUE(p.custoAlterado(true));
    EXPECT_DOUBLE_EQ(cds.value(QStringLiteral("CUSTF_PROD")).toDouble(), 11.75);
    EXPECT_EQ(p.valorFrete(), d("0.55"));

    cds.setValue(QStringLiteral("ML_PRAZO_PROD"), 50.0);
    p.margemAlterada();
    EXPECT_DOUBLE_EQ(cds.value(QStringLiteral("PV_PRAZO_PROD")).toDouble(), 17.62);
    EXPECT_DOUBLE_EQ(cds.value(QStringLiteral("PV_VISTA_PROD")).toDouble(), 17.62); // discount still 0
    EXPECT_EQ(cds.value(QStringLiteral("DATA_ATUAL_PC_PROD")).toDate(), QDate(2025, 5, 6));
    cds.setValue(QStringLiteral("DESC_MAX_PROD"), 5.0);
    p.descontoAlterado();
    EXPECT_DOUBLE_EQ(cds.value(QStringLiteral("PV_VISTA_PROD")).toDouble(), 16.74);
    cds.setValue(QStringLiteral("PV_PRAZO_PROD"), 20.0);
    p.precoPrazoAlterado();
    EXPECT_DOUBLE_EQ(cds.value(QStringLiteral("ML_PRAZO_PROD")).toDouble(), 70.21);
    EXPECT_DOUBLE_EQ(cds.value(QStringLiteral("PV_VISTA_PROD")).toDouble(), 19.0);

    // wholesale: a discount of 0 gives no cash price; a credit price of 0 gives margin 0
    cds.setValue(QStringLiteral("PV_PRAZOAT_PROD"), 15.0);
    p.precoPrazoAtacadoAlterado();
    EXPECT_DOUBLE_EQ(cds.value(QStringLiteral("PV_VISTAAT_PROD")).toDouble(), 0.0);
    EXPECT_NEAR(cds.value(QStringLiteral("ML_PRAZOAT_PROD")).toDouble(), 27.66, 1e-9);
    cds.setValue(QStringLiteral("PV_PRAZOAT_PROD"), 0.0);
    p.precoPrazoAtacadoAlterado();
    EXPECT_DOUBLE_EQ(cds.value(QStringLiteral("ML_PRAZOAT_PROD")).toDouble(), 0.0);

    // a new product carries no change marks
    for (bool m : p.marcas())
        EXPECT_FALSE(m);
}

TEST(Precos, MarcasSoEmProdutoExistenteEF8SemMarcas)
{
    prodtest::Cadastro c;
    c.abrir();
    auto &cds = c.cds();
    ProductPricing &p = c.precos;
    ASSERT_TRUE(cds.locate(QStringLiteral("COD_PROD"), 10));
    cds.edit();
    // F8: margin 100 % on 5,50, discount 5 %; no mark
    p.recalcularVarejo();
    EXPECT_DOUBLE_EQ(cds.value(QStringLiteral("PV_PRAZO_PROD")).toDouble(), 11.0);
    EXPECT_DOUBLE_EQ(cds.value(QStringLiteral("PV_VISTA_PROD")).toDouble(), 10.45);
    for (bool m : p.marcas())
        EXPECT_FALSE(m);

    // a credit price typed over a final cost of 0 keeps the margin
    cds.setValue(QStringLiteral("CUSTF_PROD"), 0.0);
    cds.setValue(QStringLiteral("PV_PRAZO_PROD"), 30.0);
    p.precoPrazoAlterado();
    EXPECT_DOUBLE_EQ(cds.value(QStringLiteral("ML_PRAZO_PROD")).toDouble(), 100.0);
    EXPECT_TRUE(p.marcado(Marca::PrecoPrazoVarejo));
    p.comissaoAlterada(QStringLiteral("COMISSAOAT_AP_PROD"));
    EXPECT_TRUE(p.marcado(Marca::ComissaoPrazoAtacado));
    int marcadas = 0;
    for (bool m : p.marcas())
        marcadas += m;
    EXPECT_EQ(marcadas, 2);
}
