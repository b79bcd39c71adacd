// Cost formation, instalments and the product look-up and inclusion rules of a purchase.
#include "fixture.h"
#include "qv/stock/purchases/instalmentplan.h"
#include "qv/stock/purchases/purchasecosting.h"

#include <gtest/gtest.h>

using namespace comptest;

namespace {
std::optional<Decimal> opt(const char *s) { return s ? std::optional<Decimal>(dec(s)) : std::nullopt; }
} // namespace

TEST(PurchaseCosting, FinalCostFromTheRatesAsATable)
{
    struct Caso
    {
        const char *custo, *ipi, *frete, *outros;
        bool sobreCI;
        const char *finalAtual;
        const char *vIpi, *vFrete, *vOutros, *final;
    };
    const Caso casos[] = {
        {"10", "10", "5", "2", false, "0", "1", "0.5", "0.2", "11.7"},
        {"10", "10", "5", "2", true, "0", "1", "0.55", "0.2", "11.75"},
        // unit cost 0 keeps the final cost typed or loaded
        {"0", "10", "5", "2", false, "7.77", "0", "0", "0", "7.77"},
        // blank rates count as nothing
        {"10", nullptr, nullptr, nullptr, false, "0", "0", "0", "0", "10"},
        // two places, halves away from zero: 3,33 x 7,5 % = 0,24975 -> 0,25
        {"3.33", "7.5", "7.5", "7.5", false, "0", "0.25", "0.25", "0.25", "4.08"},
        // freight over cost + IPI is not rounded: 5 % of 3,58 = 0,179
        {"3.33", "7.5", "5", nullptr, true, "0", "0.25", "0.179", "0", "3.759"},
    };
    for (const Caso &c : casos) {
        EntradaCusto e{dec(c.custo), opt(c.ipi), opt(c.frete), opt(c.outros), c.sobreCI, dec(c.finalAtual)};
        const ResultadoCusto r = PurchaseCosting::calcular(e);
        EXPECT_EQ(r.valorIpi, dec(c.vIpi)) << c.custo;
        EXPECT_EQ(r.valorFrete, dec(c.vFrete)) << c.custo;
        EXPECT_EQ(r.valorOutros, dec(c.vOutros)) << c.custo;
        EXPECT_EQ(r.custoFinal, dec(c.final)) << c.custo;
    }
}

TEST(PurchaseCosting, LookUpFillsTheEntryWithTheHeadersFreightAndKeepsOtherCosts)
{
    ProdutoCompra p;
    p.NOME_PROD = QStringLiteral("ARROZ");
    p.IPI_PROD = dec("5");
    p.FRETE_PROD = dec("3");
    p.CUST_PROD = dec("8");
    p.CUSTF_PROD = dec("9.5");
    CamposItem campos;
    campos.outros = dec("2"); // the previous item's "% Outros"
    PurchaseCosting::preencher(p, std::nullopt, campos);
    EXPECT_EQ(campos.frete, dec("3"));
    EXPECT_EQ(campos.outros, dec("2")) << "kept: the product has none";
    EXPECT_EQ(campos.custoUnitario, dec("8"));
    EXPECT_EQ(campos.custoFinal, dec("9.5")) << "preloaded without a header freight";

    CamposItem comFrete;
    PurchaseCosting::preencher(p, dec("7"), comFrete);
    EXPECT_EQ(comFrete.frete, dec("7")) << "the header's percentage replaces the product's";
    EXPECT_EQ(comFrete.custoFinal, Decimal()) << "no preload of the final cost";

    p.C_EXTRA_PROD = dec("4");
    PurchaseCosting::preencher(p, std::nullopt, campos);
    EXPECT_EQ(campos.outros, dec("4"));
}

TEST(InstalmentPlan, ValuesAlwaysAddUpToTheTotal)
{
    struct Caso
    {
        const char *total;
        int n;
        const char *primeira;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"100", 3, nullptr, {"33.33", "33.33", "33.34"}},
        {"100", 3, "50", {"50", "25", "25"}},
        {"100", 1, nullptr, {"100"}},
        {"10", 3, nullptr, {"3.33", "3.33", "3.34"}},
        {"200", 6, nullptr, {"33.33", "33.33", "33.33", "33.33", "33.33", "33.35"}},
        {"99.99", 2, "0.01", {"0.01", "99.98"}},
    };
    for (const Caso &c : casos) {
        const auto p = InstalmentPlan::gerar(dec(c.total), c.n, opt(c.primeira), QDate(2025, 4, 1), QStringLiteral("30 DIAS"));
        ASSERT_EQ(int(p.size()), c.n);
        Decimal soma;
        for (int i = 0; i < c.n; ++i) {
            EXPECT_EQ(p[std::size_t(i)].valor, dec(c.esperado[i].toLatin1().constData())) << c.total << " #" << i + 1;
            EXPECT_EQ(p[std::size_t(i)].numero, i + 1);
            soma += p[std::size_t(i)].valor;
        }
        EXPECT_EQ(soma, dec(c.total));
    }
    EXPECT_EQ(InstalmentPlan::demaisParcelas(dec("100"), dec("50"), 3), dec("25"));
    EXPECT_EQ(InstalmentPlan::demaisParcelas(dec("100"), dec("100"), 1), Decimal());
}

TEST(InstalmentPlan, DueDatesByDaysAndByMonths)
{
    struct Caso
    {
        QDate primeiro;
        const char *intervalo;
        QStringList datas;
    };
    const Caso casos[] = {
        {QDate(2025, 1, 31), "01 MÊS", {"31/01/2025", "28/02/2025", "31/03/2025", "30/04/2025", "31/05/2025"}},
        {QDate(2024, 1, 31), "01 MÊS", {"31/01/2024", "29/02/2024", "31/03/2024", "30/04/2024"}},
        {QDate(2024, 11, 30), "01 MÊS", {"30/11/2024", "30/12/2024", "30/01/2025"}},
        {QDate(2025, 3, 10), "15 DIAS", {"10/03/2025", "25/03/2025", "09/04/2025"}},
        {QDate(2025, 12, 20), "07 DIAS", {"20/12/2025", "27/12/2025", "03/01/2026"}},
        {QDate(2025, 1, 29), "01 MÊS", {"29/01/2025", "28/02/2025", "29/03/2025"}},
    };
    for (const Caso &c : casos) {
        const auto p = InstalmentPlan::gerar(dec("100"), int(c.datas.size()), std::nullopt, c.primeiro,
                                             QString::fromUtf8(c.intervalo));
        QStringList datas;
        for (const Parcela &x : p)
            datas << x.vencimento.toString(QStringLiteral("dd/MM/yyyy"));
        EXPECT_EQ(datas, c.datas) << c.intervalo;
    }
}

TEST(InstalmentPlan, ConfirmationChecksInOrder)
{
    const QDate hoje = kHoje;
    {
        qv::ScriptedMessages m(false); // No to the question
        EXPECT_EQ(InstalmentPlan::verificar(false, hoje, 3, QStringLiteral("30 DIAS"), dec("100"), dec("33.33"), hoje),
                  QStringLiteral("data"));
        EXPECT_EQ(m.texts(), QStringList{kMsgVencimentoHoje});
    }
    {
        qv::ScriptedMessages m(true);
        EXPECT_EQ(InstalmentPlan::verificar(false, hoje, 3, QStringLiteral("30 DIAS"), dec("100"), dec("33.33"), hoje),
                  QString());
        EXPECT_EQ(m.texts(), QStringList{kMsgVencimentoHoje});
    }
    {
        qv::ScriptedMessages m(false);
        // "A VISTA" is due today without a question
        EXPECT_EQ(InstalmentPlan::verificar(true, hoje, 1, QString(), dec("100"), dec("100"), hoje), QString());
        EXPECT_TRUE(m.texts().isEmpty());
        EXPECT_EQ(InstalmentPlan::verificar(false, QDate(), 3, QString(), dec("100"), dec("0"), hoje), QStringLiteral("data"));
        EXPECT_EQ(InstalmentPlan::verificar(false, hoje.addDays(1), 0, QString(), dec("100"), dec("0"), hoje),
                  QStringLiteral("parcelas"));
        EXPECT_EQ(InstalmentPlan::verificar(false, hoje.addDays(1), 3, QString(), dec("100"), dec("0"), hoje),
                  QStringLiteral("intervalo"));
        EXPECT_EQ(InstalmentPlan::verificar(false, hoje.addDays(1), 3, QStringLiteral("30 DIAS"), dec("100"), dec("100.01"), hoje),
                  QStringLiteral("primeira"));
        EXPECT_EQ(m.texts(), (QStringList{kMsgInformeVencimento, kMsgInformeParcelas, kMsgSemIntervalo, kMsgPrimeiraMaior}));
    }
}

TEST(PurchaseDraft, ProductFieldIsACodeWhenItCanBeOneThenABarcode)
{
    Loja loja;
    PurchaseDraft d(loja.con());
    struct Caso
    {
        const char *texto;
        qint64 codigo; // 0: not found
    };
    const Caso casos[] = {
        {"10", 10}, {"789", 789}, {"1789", 1789}, {"7891234567895", 10},
        {"12345670", 1789},   // an EAN-8 that is no product code is found as a barcode
        {"99999999999", 0},   // beyond the code range and no barcode
        {"55", 0}, {"", 0}, {"abc' or 1=1 --", 0},
    };
    for (const Caso &c : casos) {
        const auto p = d.buscarProduto(QString::fromLatin1(c.texto));
        EXPECT_EQ(p ? p->COD_PROD : 0, c.codigo) << c.texto;
    }
    const auto arroz = d.buscarProduto(QStringLiteral("7891234567895"));
    ASSERT_TRUE(arroz);
    EXPECT_EQ(arroz->NOME_PROD, QStringLiteral("ARROZ 5KG"));
    EXPECT_EQ(arroz->CUST_PROD, dec("8"));
    EXPECT_FALSE(arroz->usaGrade);
    EXPECT_TRUE(d.buscarProduto(QStringLiteral("20"))->usaGrade);
    EXPECT_EQ(d.nomeFornecedor(2), QStringLiteral("ATACADO DO SUL"));
    EXPECT_FALSE(d.nomeFornecedor(9).has_value());
}

TEST(PurchaseDraft, InclusionRulesTotalsAndGridLines)
{
    Loja loja;
    qv::ScriptedMessages m;
    PurchaseDraft d(loja.con());
    loja.cabecalho(d);
    EXPECT_EQ(d.cabecalho().AUTOCOD_COM, 0);
    loja.adicionar(d, "7891234567895", Loja::item("2", "10", "11.7", "10", "5", "2"));
    EXPECT_GT(d.cabecalho().AUTOCOD_COM, 0) << "the first line draws the key";
    ASSERT_EQ(d.linhas().size(), 1u);
    EXPECT_EQ(d.linhas()[0].CODPROD_CD, 10) << "a line found by barcode stores the code";
    EXPECT_EQ(d.linhas()[0].VLRIPI_CD, dec("1"));

    // the same product twice, a zero quantity
    const auto arroz = *d.buscarProduto(QStringLiteral("10"));
    EXPECT_EQ(d.adicionar(arroz, Loja::item("1", "10", "10")), CampoCompra::Codigo);
    const auto feijao = *d.buscarProduto(QStringLiteral("11"));
    EXPECT_EQ(d.adicionar(feijao, Loja::item("0", "5", "5")), CampoCompra::Quantidade);
    EXPECT_EQ(m.texts(), (QStringList{kMsgProdutoNaLista, kMsgSemQuantidade}));

    // a grid product: one line per grid row with a quantity, then refused a second time
    const auto camiseta = *d.buscarProduto(QStringLiteral("20"));
    EXPECT_EQ(d.adicionar(camiseta, Loja::item("5", "20", "20"),
                          {{201, QStringLiteral("P AZUL"), dec("2")}, {202, QStringLiteral("M AZUL"), dec("0")},
                           {203, QStringLiteral("G AZUL"), dec("3")}}),
              CampoCompra::Nenhum);
    ASSERT_EQ(d.linhas().size(), 3u);
    EXPECT_EQ(d.linhas()[1].NOMEPROD_CD, QStringLiteral("CAMISETA P AZUL"));
    EXPECT_EQ(d.linhas()[1].GRADE_CD, 201);
    EXPECT_EQ(d.linhas()[2].QT_CD, dec("3"));
    EXPECT_EQ(d.adicionar(camiseta, Loja::item("1", "20", "20"), {{201, QStringLiteral("P AZUL"), dec("1")}}),
              CampoCompra::Codigo);

    // totals: products 2x10 + 5x20 = 120, IPI 2x1, final 2x11,70 + 5x20 = 123,40, other 2x10x2% = 0,40
    const TotaisCompra t = d.totais();
    EXPECT_EQ(t.totalProdutos, dec("120"));
    EXPECT_EQ(t.totalNota, dec("122"));
    EXPECT_EQ(t.custoFinal, dec("123.4"));
    EXPECT_EQ(t.outros, dec("0.4"));

    // altering one grid line changes that line only
    EXPECT_EQ(d.alterar(2, Loja::item("4", "20", "21")), CampoCompra::Nenhum);
    EXPECT_EQ(d.linhas()[2].QT_CD, dec("4"));
    EXPECT_EQ(d.linhas()[2].GRADE_CD, 203);
    EXPECT_EQ(d.linhas()[1].QT_CD, dec("2"));
    d.removerLinha(0);
    EXPECT_EQ(d.linhas().size(), 2u);
    d.removerLinha(0);
    d.removerLinha(0);
    EXPECT_EQ(d.totais().custoFinal, Decimal()) << "no lines: totals 0";
}
