// The shared item-entry core on a real database: the look-up by code then barcode with its
// counter, the price and commission choice, the stock rules, the composition report, the
// weight conversions and the lines written for plain, weighed and grid products.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/sales/itementry/itemcore.h"
#include "qv/sales/testing/salesfixture.h"
#include "qv/stock/picker/griddistribution.h"

#include <gtest/gtest.h>

using namespace qv::sales::itementry;
using qv::Decimal;
using qv::sales::testing::LojaTeste;

namespace {

Decimal dec(const char *s) { return *Decimal::parse(QString::fromLatin1(s)); }

struct Core : ::testing::Test
{
    qv::datamodule::TestDataModule t;
    LojaTeste loja{t.dm.CONEX};

    void SetUp() override
    {
        qv::db::runInTransaction(t.dm.CONEX, [](qv::db::Transaction &tr) {
            // a product whose barcode is also another product's code, and a promotion
            qv::db::Query(tr, QStringLiteral(
                "INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_VISTA_PROD, PV_PRAZO_PROD, PV_VISTAAT_PROD, "
                "PV_PRAZOAT_PROD, PROMOCAO, PROMOCAOAT, ESTOQ_PROD, CODBARRA_PROD, USAR_PROD, COMISSAO_AV_PROD, "
                "COMISSAO_AP_PROD, COMISSAOAT_AV_PROD, COMISSAOAT_AP_PROD) VALUES "
                "(150, 'SABONETE', 'UN', 5, 6, 4, 4.5, 9.9, 0, 50, '1', 'S', 1, 2, 3, 4)")).execute();
        });
    }
};

TEST_F(Core, LookUpByCodeThenBarcodeWithTheCounter)
{
    BuscaProduto b(t.dm.CONEX);
    // a code found by code
    auto p = b.buscar(QStringLiteral("1"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->COD_PROD, 1);
    EXPECT_EQ(b.contador(), 0);
    // four barcodes found only by the second search raise the counter to 4
    for (int i = 1; i <= 4; ++i) {
        p = b.buscar(QStringLiteral("7890000000011"));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->COD_PROD, 1);
        EXPECT_EQ(b.contador(), i);
        EXPECT_EQ(b.ultimaChave(), ChaveBusca::CodigoBarra);
    }
    // now "1" is tried as a barcode first: product 150 (barcode "1"), found at the first try,
    // which puts the counter back to 0
    p = b.buscar(QStringLiteral("1"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->COD_PROD, 150);
    EXPECT_EQ(b.contador(), 0);
    EXPECT_EQ(b.ultimaChave(), ChaveBusca::CodigoBarra);
    // a code typed while barcodes come first is still found, by the second search
    for (int i = 0; i < 4; ++i)
        b.buscar(QStringLiteral("7890000000011"));
    p = b.buscar(QStringLiteral("4"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->COD_PROD, 4);
    // texts no key holds, and one that is no integer code
    EXPECT_FALSE(b.buscar(QStringLiteral("999")));
    EXPECT_FALSE(b.buscar(QStringLiteral("99999999999999999999")));
    EXPECT_FALSE(b.buscar(QStringLiteral("1' OR '1'='1")));
}

TEST_F(Core, PriceAndCommissions)
{
    auto p = BuscaProduto::porCodigo(t.dm.CONEX, QStringLiteral("150"));
    ASSERT_TRUE(p);
    struct Caso { bool atacado; Decimal promoAt; Decimal promo; const char *avap; int vista; Decimal preco; TipoPreco tipo; };
    const Caso casos[] = {
        {false, 0, dec("9.9"), "AP", 0, dec("9.9"), TipoPreco::Promocao},
        {true, 0, dec("9.9"), "AP", 0, dec("4.5"), TipoPreco::Prazo},      // never the retail promotion
        {true, 3, dec("9.9"), "AP", 0, 3, TipoPreco::Promocao},
        {false, 0, 0, "AP", 0, 6, TipoPreco::Prazo},
        {false, 0, 0, "", 0, 6, TipoPreco::Prazo},
        {false, 0, 0, "AV", 0, 5, TipoPreco::Vista},
        {false, 0, 0, "AP", 1, 5, TipoPreco::Vista},
        {true, 0, 0, "AV", 0, 4, TipoPreco::Vista},
    };
    for (const Caso &c : casos) {
        ProdutoVenda q = *p;
        q.PROMOCAOAT = c.promoAt;
        q.PROMOCAO = c.promo;
        const PrecoEscolhido e = escolherPreco(q, c.atacado, QString::fromLatin1(c.avap), c.vista);
        EXPECT_EQ(e.valor, c.preco) << c.atacado << c.avap << c.vista;
        EXPECT_EQ(e.tipo, c.tipo);
    }
    EXPECT_EQ(comissoes(*p, false).avista, 1);
    EXPECT_EQ(comissoes(*p, false).aprazo, 2);
    EXPECT_EQ(comissoes(*p, true).avista, 3);
    EXPECT_EQ(comissoes(*p, true).aprazo, 4);
}

TEST_F(Core, StockRulesAndTexts)
{
    EXPECT_TRUE(excedeEstoque(6, 5, 0));
    EXPECT_FALSE(excedeEstoque(5, 5, 0));
    EXPECT_FALSE(excedeEstoque(6, 5, 1));
    EXPECT_TRUE(atingeMinimo(10, 2, 8));      // 10 - 2 is not above 8
    EXPECT_FALSE(atingeMinimo(10, 1, 8));
    EXPECT_FALSE(atingeMinimo(10, 10, 0));    // no minimum
    std::vector<qv::sales::LinhaVenda> linhas(3);
    linhas[0].CODPROD_VD = 1; linhas[0].QT_VD = 4;
    linhas[1].CODPROD_VD = 2; linhas[1].QT_VD = 7;
    linhas[2].CODPROD_VD = 1; linhas[2].QT_VD = dec("0.5");
    EXPECT_EQ(quantidadeNoPedido(linhas, 1), dec("4.5"));
    EXPECT_EQ(msg::jaIncluidos(4), QStringLiteral("A inclusão da quantidade desse produto ultrapassa o Saldo Disponível, "
                                                  "pois neste mesmo pedido já foram inclusos[ 4 ] desse mesmo produto!"));
    EXPECT_EQ(msg::nivelMinimo(dec("2.5")),
              QStringLiteral("Este produto já atingiu o Nível Mínimo em estoque que é de [ 2,5 ]. Providencie a Reposição!"));
    EXPECT_EQ(msg::semEstoque(QString(), false), QStringLiteral("AVISO:\n\nEsse produto NÃO TEM DISPONÍVEL NO ESTOQUE.."));
    EXPECT_EQ(msg::semEstoque(QStringLiteral("SABÃO"), true),
              QStringLiteral("AVISO:\n\n[SABÃO]\n\nEsse produto NÃO TEM DISPONÍVEL NO ESTOQUE..\n\n") + msg::kAceitaSemEstoque);
}

TEST_F(Core, CompositionReportAndQuestion)
{
    // kit: 2 x CADERNO (100) and 3 x LÁPIS (100); 40 kits need 80 and 120
    EXPECT_TRUE(relatorioComposicao(t.dm.CONEX, LojaTeste::kProdComposto, 33).isEmpty());
    const QString rel = relatorioComposicao(t.dm.CONEX, LojaTeste::kProdComposto, 40);
    EXPECT_EQ(rel, msg::kComposicaoInicio + QStringLiteral("\nPRODUTO:00005 LÁPIS\nDisponível para compor==> 100  "
                                                            "Exigido na composição==> 120\n"));
    {
        qv::ScriptedMessages no(false);
        EXPECT_EQ(conferirComposicao(t.dm.CONEX, LojaTeste::kProdComposto, 40, 1), Composicao::Desistiu);
        ASSERT_EQ(no.shown().size(), 1u);
        EXPECT_EQ(no.shown()[0].title, msg::kTituloEstoque);
        EXPECT_EQ(no.shown()[0].icon, qv::MsgIcon::Error);
        EXPECT_EQ(no.shown()[0].text, rel + QLatin1Char('\n') + msg::kComposicaoPergunta);
    }
    {
        qv::ScriptedMessages yes(true);
        EXPECT_EQ(conferirComposicao(t.dm.CONEX, LojaTeste::kProdComposto, 40, 1), Composicao::Segue);
        EXPECT_EQ(conferirComposicao(t.dm.CONEX, LojaTeste::kProdComposto, 40, 0), Composicao::Recusada);
        EXPECT_EQ(yes.last(), msg::kComposicaoRecusa);
        EXPECT_EQ(conferirComposicao(t.dm.CONEX, LojaTeste::kProdComposto, 2, 0), Composicao::Segue);
    }
}

TEST_F(Core, LinesForPlainWeighedAndGridProducts)
{
    auto p = BuscaProduto::porCodigo(t.dm.CONEX, QStringLiteral("150"));
    ASSERT_TRUE(p);
    auto l = montarLinha(*p, dec("3"), dec("9.9"), 0, comissoes(*p, false));
    EXPECT_EQ(l.CODPROD_VD, 150);
    EXPECT_EQ(l.VLR_VD, dec("9.9"));
    EXPECT_EQ(l.TOTAL_VD, dec("29.7"));
    EXPECT_EQ(l.CODBARRA_VD, QStringLiteral("1"));
    EXPECT_EQ(l.COMISSAO_AP_PROD, 2);
    // halves to even: 0,125 x 1 -> 0,12
    EXPECT_EQ(montarLinha(*p, dec("0.125"), 1, 0, {}).TOTAL_VD, dec("0.12"));
    // weighed: 0,5 kg at 20,00 gives 10,00; 15,00 gives 0,75 kg
    EXPECT_EQ(valorDoPeso(dec("0.5"), 20), 10);
    EXPECT_EQ(pesoDoValor(15, 20), dec("0.75"));
    EXPECT_EQ(pesoDoValor(10, 3), dec("3.33"));
    EXPECT_EQ(pesoDoValor(dec("0.05"), 2), dec("0.03"));   // 0,025 away from zero
    EXPECT_FALSE(pesoDoValor(15, 0));                      // no division by zero
    p->UND_PROD = QStringLiteral("KG");
    l = montarLinha(*p, dec("0.75"), 15, 20, {});
    EXPECT_EQ(l.VLR_VD, 20);
    EXPECT_EQ(l.QT_VD, dec("0.75"));
    EXPECT_EQ(l.TOTAL_VD, 15);
    // grid rows: 2 + 1, rows without a quantity left out
    auto g = BuscaProduto::porCodigo(t.dm.CONEX, QStringLiteral("2"));
    ASSERT_TRUE(g);
    const std::vector<qv::stock::picker::LinhaDistribuida> rows = {
        {LojaTeste::kGradeP, QStringLiteral("P"), 2}, {LojaTeste::kGradeM, QStringLiteral("M"), 1}, {3, QStringLiteral("G"), 0}};
    const auto ls = linhasDaGrade(*g, rows, 20, 0, {});
    ASSERT_EQ(ls.size(), 2u);
    EXPECT_EQ(ls[0].NOMEPROD_VD, QStringLiteral("CAMISETA ALGODÃO P"));
    EXPECT_EQ(ls[0].GRADE_VD, LojaTeste::kGradeP);
    EXPECT_EQ(ls[0].DESCR_GRADE, QStringLiteral("P"));
    EXPECT_EQ(ls[0].TOTAL_VD, 40);
    EXPECT_EQ(ls[1].NOMEPROD_VD, QStringLiteral("CAMISETA ALGODÃO M"));
    EXPECT_EQ(ls[1].QT_VD, 1);
    EXPECT_EQ(ls[1].TOTAL_VD, 20);
    // numbers as messages write them
    EXPECT_EQ(numeroGeral(dec("2.50")), QStringLiteral("2,5"));
    EXPECT_EQ(numeroGeral(4), QStringLiteral("4"));
    EXPECT_EQ(lerNumero(QStringLiteral("2,5")), dec("2.5"));
    EXPECT_EQ(lerNumero(QStringLiteral("abc")), 0);
}

} // namespace
