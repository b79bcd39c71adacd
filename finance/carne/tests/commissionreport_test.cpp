// The commission of a seller, the stock balance and the price tables on a real database,
// with the printed pages read back.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/carne/commissionreport.h"
#include "qv/finance/carne/stockreports.h"
#include "qv/format.h"

#include <gtest/gtest.h>

using namespace qv::finance::carne;

namespace {

QStringList todosTextos(const qv::report::Document &d)
{
    QStringList l;
    for (const auto &p : d.pages)
        l << p.texts();
    return l;
}

struct Vendas
{
    Vendas()
    {
        qv::db::runInTransaction(t.dm.CONEX, [&](qv::db::Transaction &tr) {
            const auto func = [&](int cod, const char *nome, const char *ctrl) {
                qv::db::execute(tr, "INSERT INTO FUNCIONARIO (AUTCOD_VDD, NOME_VDD, CTRL_COMISSAO_VDD) VALUES (:C, :N, :K)",
                                {{"C", cod}, {"N", QString::fromUtf8(nome)}, {"K", QString::fromLatin1(ctrl)}});
            };
            func(901, "ANA-MARIA SOUZA", "SIM");
            func(902, "BRUNO", "SIM");
            func(903, "CARLOS", "NAO");
            const auto venda = [&](int id, int ped, const char *modo, const char *forma) {
                qv::db::execute(tr, "INSERT INTO VENDAS (AUTOCOD_VEN, N_PED_VEN, FORM_PG_VEN, MEIO_PAGTO_VEN, MODO_VEN) "
                                    "VALUES (:I, :P, :F, 'Dinheiro', :M)",
                                {{"I", id}, {"P", ped}, {"F", QString::fromLatin1(forma)}, {"M", QString::fromLatin1(modo)}});
            };
            const auto linha = [&](int venda, int vend, QDate dia, double total, double desc, double com) {
                qv::db::execute(tr, "INSERT INTO VENDAS_DET (COD_VD, CODVENDEDOR_VD, DATA_VD, TOTAL_VD, DESC_VD, COMISSAO_VD) "
                                    "VALUES (:V, :S, :D, :T, :X, :C)",
                                {{"V", venda}, {"S", vend}, {"D", dia}, {"T", total}, {"X", desc}, {"C", com}});
            };
            venda(1, 1001, "ATA", "A VISTA");
            venda(2, 1002, "VAR", "A PRAZO");
            venda(3, 1003, "VAR", "A VISTA");
            linha(1, 901, QDate(2026, 3, 2), 100.10, 0.10, 5);
            linha(1, 901, QDate(2026, 3, 2), 50, 0, 2.5);
            linha(2, 901, QDate(2026, 3, 3), 80, 10, 3.5);
            linha(2, 901, QDate(2026, 3, 4), 20, 0, 1);    // the same sale on another day: its own row
            linha(2, 902, QDate(2026, 3, 3), 999, 0, 99);  // another seller
            linha(3, 901, QDate(2026, 4, 1), 70, 0, 7);    // outside the period
        });
    }
    qv::datamodule::TestDataModule t;
};

} // namespace

TEST(CommissionReport, SellerCodeIsWhatTheItemEndsWith)
{
    struct Caso { const char *item; int codigo; const char *nome; };
    const Caso casos[] = {{"ANA-MARIA SOUZA-901", 901, "ANA-MARIA SOUZA"}, {"BRUNO-2", 2, "BRUNO"},
                          {"SEM CODIGO", 0, "SEM CODIGO"}, {"X-", 0, "X"}};
    for (const Caso &k : casos) {
        EXPECT_EQ(codigoVendedor(QString::fromUtf8(k.item)), k.codigo) << k.item;
        EXPECT_EQ(nomeVendedor(QString::fromUtf8(k.item)), QString::fromUtf8(k.nome)) << k.item;
    }
}

TEST(CommissionReport, RowsPerSaleAndLineDateTotalsAndPrint)
{
    Vendas v;
    const QStringList vendedores = vendedoresComissao(v.t.dm.CONEX);
    EXPECT_TRUE(vendedores.contains(QStringLiteral("ANA-MARIA SOUZA-901")));
    EXPECT_TRUE(vendedores.contains(QStringLiteral("BRUNO-902")));
    EXPECT_FALSE(vendedores.contains(QStringLiteral("CARLOS-903")));

    const QString item = QStringLiteral("ANA-MARIA SOUZA-901");
    const auto linhas = consultarComissao(v.t.dm.CONEX, codigoVendedor(item), QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[0].N_PED_VEN, 1001);
    EXPECT_EQ(linhas[0].TOTALVENDIDO, qv::Money(150));
    EXPECT_EQ(linhas[0].TOTALCOMISSAO, *qv::Decimal::parse(QStringLiteral("7,50")));
    EXPECT_EQ(linhas[0].MODO, QStringLiteral("Atacado"));
    EXPECT_EQ(linhas[1].N_PED_VEN, 1002);
    EXPECT_EQ(linhas[1].TOTALVENDIDO, qv::Money(70));
    EXPECT_EQ(linhas[1].MODO, QStringLiteral("Varejo"));
    EXPECT_EQ(linhas[2].N_PED_VEN, 1002);
    EXPECT_EQ(linhas[2].DATA_VD, QDate(2026, 3, 4));
    EXPECT_EQ(qv::formatMoney(totalComissao(linhas)), QStringLiteral("R$ 12,00"));

    const auto doc = montarRelatorioComissao(linhas, item, QStringLiteral("01/03/2026"), QStringLiteral("31/03/2026"),
                                             QStringLiteral("LOJA DO BAIRRO"))->render();
    EXPECT_EQ(doc.title, kTituloComissao);
    const QStringList t = todosTextos(doc);
    for (const char *s : {"LOJA DO BAIRRO", "901", "ANA-MARIA SOUZA", "01/03/2026", "31/03/2026", "01001", "02/03/26",
                          "150,00", "7,50", "Atacado", "Varejo", "3", "R$ 240,00", "R$ 12,00", "Venda(s)"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;

    // an empty period
    const auto nada = consultarComissao(v.t.dm.CONEX, 901, QDate(2025, 1, 1), QDate(2025, 1, 31));
    EXPECT_TRUE(nada.empty());
    EXPECT_EQ(qv::formatMoney(totalComissao(nada)), QStringLiteral("R$ 0,00"));
    EXPECT_EQ(montarRelatorioComissao(nada, item, {}, {}, {})->render().pages.size(), 1u);
}

namespace {

struct Estoque
{
    Estoque()
    {
        qv::db::runInTransaction(t.dm.CONEX, [&](qv::db::Transaction &tr) {
            qv::db::execute(tr, "INSERT INTO CLASSE (AUTCOD_CLA, NOME_CLA) VALUES (801, 'BEBIDAS')");
            qv::db::execute(tr, "INSERT INTO CLASSE (AUTCOD_CLA, NOME_CLA) VALUES (802, 'LIMPEZA')");
            qv::db::execute(tr, "INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR) VALUES (701, 'DISTRIBUIDORA SUL')");
            qv::db::execute(tr, "INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR) VALUES (702, 'ATACADÃO NORTE')");
            qv::db::execute(tr, "INSERT INTO SUBCLASSE (AUTCOD_SUB, COD_SUBCLA, NOME_SUB) VALUES (601, 'S01', 'GERAL')");
            struct P { int cod; const char *nome; int cla, forn; double estoque, varejo, atacado, promo, promoAt; };
            const P ps[] = {
                {5001, "AGUA MINERAL", 801, 701, 10, 2.5, 2.0, 2.2, 1.9},
                {5002, "SUCO DE UVA", 801, 702, 0, 8.9, 7.5, 8.0, 7.0},
                {5003, "DETERGENTE", 802, 701, -3, 3.1, 2.6, 2.9, 2.4},
                {5004, "ESPONJA VELHA", 802, 702, -20000, 1.0, 0.8, 0.9, 0.7},
            };
            for (const P &p : ps)
                qv::db::execute(tr,
                                "INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, CODCLASSE_PROD, CODFOR_PROD, CODSUBCLA_PROD, "
                                "UND_PROD, ESTOQ_PROD, PV_PRAZO_PROD, PV_VISTA_PROD, PV_PRAZOAT_PROD, PV_VISTAAT_PROD, "
                                "PROMOCAO, PROMOCAOAT) VALUES (:C, :N, :CL, :F, 'S01', 'UN', :E, :V, :V, :A, :A, :PV, :PA)",
                                {{"C", p.cod}, {"N", QString::fromLatin1(p.nome)}, {"CL", p.cla}, {"F", p.forn},
                                 {"E", p.estoque}, {"V", p.varejo}, {"A", p.atacado}, {"PV", p.promo}, {"PA", p.promoAt}});
        });
    }
    qv::datamodule::TestDataModule t;
};

QStringList produtosImpressos(const qv::report::Document &d)
{
    QStringList l;
    for (const QString &s : todosTextos(d))
        if (s == QLatin1String("AGUA MINERAL") || s == QLatin1String("SUCO DE UVA") || s == QLatin1String("DETERGENTE")
            || s == QLatin1String("ESPONJA VELHA"))
            l << s;
    return l;
}

} // namespace

TEST(StockReports, BalanceFiltersAndSupplierGrouping)
{
    Estoque e;
    EXPECT_EQ(nomesClasses(e.t.dm.CONEX).first(), kTodosItem);
    EXPECT_TRUE(nomesFornecedores(e.t.dm.CONEX).contains(QStringLiteral("ATACADÃO NORTE")));
    struct Caso { FiltroBalanco f; QStringList produtos; };
    const Caso casos[] = {
        {{kTodosItem, kTodosItem, false, false}, {"AGUA MINERAL", "SUCO DE UVA", "DETERGENTE"}},   // from -10000 up
        {{kTodosItem, kTodosItem, true, false}, {"AGUA MINERAL"}},
        {{QStringLiteral("LIMPEZA"), kTodosItem, false, false}, {"DETERGENTE"}},
        {{kTodosItem, QStringLiteral("ATACADÃO NORTE"), false, false}, {"SUCO DE UVA"}},
        {{QStringLiteral("BEBIDAS"), QStringLiteral("DISTRIBUIDORA SUL"), false, false}, {"AGUA MINERAL"}},
        {{QStringLiteral("X' OR '1'='1"), kTodosItem, false, false}, {}},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.f.classe.toStdString() + " / " + k.f.fornecedor.toStdString());
        auto r = montarBalanco(e.t.dm.CONEX, k.f, QStringLiteral("BAIRRO COMÉRCIO LTDA"));
        const auto d = r->render();
        EXPECT_EQ(d.title, kTituloBalanco);
        EXPECT_EQ(produtosImpressos(d), k.produtos);
    }
    // grouped by supplier: the class column shows the supplier, the other column the class
    const auto porClasse = montarBalanco(e.t.dm.CONEX, {QStringLiteral("BEBIDAS"), QStringLiteral("DISTRIBUIDORA SUL"), false, false}, {})->render();
    const auto porForn = montarBalanco(e.t.dm.CONEX, {QStringLiteral("BEBIDAS"), QStringLiteral("DISTRIBUIDORA SUL"), false, true}, {})->render();
    const QStringList a = porClasse.pages[0].texts(), b = porForn.pages[0].texts();
    // by class: the group line "BEBIDAS", the column the supplier; by supplier the other way
    EXPECT_LT(a.indexOf(QStringLiteral("BEBIDAS")), a.indexOf(QStringLiteral("DISTRIBUIDORA SUL")));
    EXPECT_LT(b.indexOf(QStringLiteral("DISTRIBUIDORA SUL")), b.indexOf(QStringLiteral("BEBIDAS")));
    EXPECT_TRUE(a.contains(QStringLiteral("FORNECEDOR")));
    EXPECT_FALSE(a.contains(QStringLiteral("CLASSE DO PRODUTO")));
    EXPECT_TRUE(b.contains(QStringLiteral("CLASSE DO PRODUTO")));
    EXPECT_TRUE(a.contains(QStringLiteral("B A L A N Ç O  D E  G E R A L")));
}

TEST(StockReports, PriceTablesByListAndFilter)
{
    Estoque e;
    struct Caso { FiltroTabela f; QStringList produtos; QStringList precos; };
    const Caso casos[] = {
        {{false, kTodosItem, TabelaPreco::Atacado, false}, {"AGUA MINERAL", "SUCO DE UVA", "DETERGENTE", "ESPONJA VELHA"},
         {"2,00", "7,50", "2,60", "0,80"}},
        {{true, QStringLiteral("DISTRIBUIDORA SUL"), TabelaPreco::Varejo, false}, {"AGUA MINERAL", "DETERGENTE"}, {"2,50", "3,10"}},
        {{false, QStringLiteral("BEBIDAS"), TabelaPreco::PromocaoVarejo, true}, {"AGUA MINERAL"}, {"2,20"}},
        {{true, kTodosItem, TabelaPreco::PromocaoAtacado, true}, {"AGUA MINERAL"}, {"1,90"}},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.f.nome.toStdString());
        auto r = montarTabelaPrecos(e.t.dm.CONEX, k.f, QStringLiteral("LOJA DO BAIRRO"),
                                    QStringLiteral("BAIRRO COMÉRCIO LTDA"));
        const auto d = r->render();
        // the rows read as the first layout walked them serve the next one
        EXPECT_EQ(todosTextos(r->render()), todosTextos(d));
        EXPECT_EQ(d.title, kTituloTabela);
        EXPECT_EQ(produtosImpressos(d), k.produtos);
        const QStringList t = todosTextos(d);
        for (const QString &p : k.precos)
            EXPECT_TRUE(t.contains(p)) << p.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("LOJA DO BAIRRO")));
        EXPECT_TRUE(t.contains(QStringLiteral("BAIRRO COMÉRCIO LTDA")));
    }
}
