// The analysis of a period and the conversion of an order into a purchase.
#include "fixture.h"

#include "qv/stock/orders/orderanalysis.h"
#include "qv/stock/orders/orderconversion.h"
#include "qv/stock/purchases/purchaseconclusion.h"
#include "qv/stock/purchases/purchasedraft.h"

using namespace pedtest;
using qv::stock::purchases::PurchaseDraft;

namespace {

// Builds an order header without storing it. N_PEDM comes from the key, padded to four digits, so
// key 12 gives 0012. Leaving out chegou gives a null date, which means the order has not arrived.
// The total and the freight go in as given, with no lines behind them.
CabecalhoPedido cabecalho(qint64 k, qint64 fornecedor, const char *nome, const QDate &data, int parcelas,
                          const char *total, const char *frete, const QDate &chegou = {})
{
    CabecalhoPedido c;
    c.AUTOCOD_PEDM = k;
    c.CODFOR_PEDM = fornecedor;
    c.NOMEFOR_PEDM = QString::fromUtf8(nome);
    c.N_PEDM = QStringLiteral("%1").arg(k, 4, 10, QLatin1Char('0'));
    c.DATA_PEDM = data;
    c.N_PARC_PEDM = parcelas;
    c.TOTAL_PEDM = dec(total);
    c.VLRFRETE_PEDM = dec(frete);
    c.DATA_CHEG_PEDM = chegou;
    return c;
}

// Keeps the sequence of the analysis lines, so comparing lists checks their order as well as which
// orders were found.
QList<qint64> chaves(const Analise &a)
{
    QList<qint64> out;
    for (const LinhaAnalise &l : a.linhas)
        out << l.AUTOCOD_PEDM;
    return out;
}

} // namespace

TEST(OrderAnalysis, PeriodArrivalSupplierAndTotals)
{
    Loja loja;
    {
        // gravar writes on the caller's transaction, so the orders are stored by the commit below.
        // The block closes the transaction before the analysis reads.
        qv::db::Transaction tr(loja.con());
        PurchaseOrder::gravar(tr, cabecalho(1, 1, "DISTRIBUIDORA CENTRAL", QDate(2025, 3, 1), 3, "300", "30", QDate(2025, 3, 5)), {});
        PurchaseOrder::gravar(tr, cabecalho(2, 1234567, "COMERCIAL SÃO-JOÃO-2", QDate(2025, 3, 10), 0, "100", "10"), {});
        PurchaseOrder::gravar(tr, cabecalho(3, 2, "ATACADO DO SUL", QDate(2025, 3, 31), 4, "200", "0"), {});
        PurchaseOrder::gravar(tr, cabecalho(4, 2, "ATACADO DO SUL", QDate(2025, 4, 1), 1, "999", "9"), {}); // outside
        tr.commit();
    }
    // Both ends of the period count: order 1 falls on its first day and order 3 on its last, while
    // order 4 comes one day later. Its 999 and 9 must be missing from the totals as well.
    FiltroAnalise f{QDate(2025, 3, 1), QDate(2025, 3, 31), Relacao::Todos, std::nullopt};
    Analise a = OrderAnalysis::consultar(loja.con(), f);
    ASSERT_EQ(chaves(a), (QList<qint64>{1, 2, 3}));
    // The stored total already includes the freight, so order 1 gives 300 / 3 = 100 with it and
    // (300 - 30) / 3 = 90 without it.
    EXPECT_EQ(a.linhas[0].Parc_comfrete, dec("100"));
    EXPECT_EQ(a.linhas[0].Parc_semfrete, dec("90"));
    // no instalments: empty values, nothing added to their totals
    EXPECT_FALSE(a.linhas[1].Parc_comfrete.has_value());
    EXPECT_FALSE(a.linhas[1].Parc_semfrete.has_value());
    // An order without instalments still counts in these two: 30 + 10 + 0 = 40 of freight and 300
    // + 100 + 200 = 600 overall.
    EXPECT_EQ(a.totalFrete, dec("40"));
    EXPECT_EQ(a.totalGeral, dec("600"));
    EXPECT_EQ(a.totalParcComFrete, dec("150"));  // 100 + 50
    EXPECT_EQ(a.totalParcSemFrete, dec("140"));  // 90 + 50

    f.relacao = Relacao::Chegaram;
    EXPECT_EQ(chaves(OrderAnalysis::consultar(loja.con(), f)), QList<qint64>{1});
    f.relacao = Relacao::NaoChegaram;
    EXPECT_EQ(chaves(OrderAnalysis::consultar(loja.con(), f)), (QList<qint64>{2, 3}));

    // an arrival date saved moves the order from one list to the other
    PurchaseOrder o(loja.con());
    ASSERT_TRUE(o.carregar(3));
    o.marcarEdicao();
    // This arrival lies after the end of the period, yet order 3 stays in the analysis, because
    // the period is matched on the order date and not on the arrival.
    o.cabecalho().DATA_CHEG_PEDM = QDate(2025, 4, 2);
    qv::ScriptedMessages m;
    ASSERT_EQ(o.salvar(), CampoPedido::Nenhum);
    // The filter still asks for orders that have not arrived, so order 3 drops out and 2 remains.
    EXPECT_EQ(chaves(OrderAnalysis::consultar(loja.con(), f)), QList<qint64>{2});
    f.relacao = Relacao::Chegaram;
    EXPECT_EQ(chaves(OrderAnalysis::consultar(loja.con(), f)), (QList<qint64>{1, 3}));

    // a supplier whose name has hyphens filters on its code
    const auto fornecedores = OrderAnalysis::fornecedores(loja.con());
    auto it = std::find_if(fornecedores.begin(), fornecedores.end(),
                           [](const FornecedorEscolha &e) { return e.nome.contains(QStringLiteral("SÃO-JOÃO")); });
    ASSERT_NE(it, fornecedores.end());
    // The text joins name and code with a hyphen, but this name has hyphens of its own, one of
    // them followed by a digit. Cutting at the first hyphen would not give the code, so the filter
    // takes codigo from the entry.
    EXPECT_EQ(it->texto(), QStringLiteral("COMERCIAL SÃO-JOÃO-2-1234567"));
    f.relacao = Relacao::Todos;
    f.fornecedor = it->codigo;
    EXPECT_EQ(chaves(OrderAnalysis::consultar(loja.con(), f)), QList<qint64>{2});
}

namespace {

// A saved order of supplier 1 (number 0012): a registered product, a grid product over two
// rows, a free description; CIF with a stored freight percentage and value.
void pedidoGravado(Loja &loja, qint64 fornecedor = 1, const char *tipoFrete = "CIF")
{
    qv::db::Transaction tr(loja.con());
    CabecalhoPedido c = cabecalho(12, fornecedor, "DISTRIBUIDORA CENTRAL", kHoje, 2, "0", "7,5");
    c.TIPOFRETE_PEDM = QString::fromUtf8(tipoFrete);
    // The header's 3 % and 7,5 do not follow from the 5 % on the lines. A conversion that worked
    // the freight out again would therefore give other values than one that copies the header.
    c.PORCFRETE_PEDM = dec("3");
    // The three percentages are the same on each line and add up to 17 %, which fits the final
    // costs given for the registered products: 10 becomes 11,7 and 12 becomes 14,04.
    auto linha = [](qint64 cod, const char *desc, const char *qt, const char *cust, const char *custf, qint64 grade = 0) {
        LinhaPedido l;
        l.CODPROD_PED = cod;
        l.DESCPROD_PED = QString::fromUtf8(desc);
        l.QT_PED = dec(qt);
        l.CUST_PED = dec(cust);
        l.CUSTF_PED = dec(custf);
        l.IPI_PED = dec("10");
        l.FRETE_PED = dec("5");
        l.OUTROS_PED = dec("2");
        l.GRADE_PED = grade;
        return l;
    };
    // Code 0 makes the second line a free description. The two grid lines share product 20 and are
    // told apart by GRADE_PED.
    PurchaseOrder::gravar(tr, c,
                          {linha(10, "ARROZ 5KG", "4", "10", "11,7"), linha(0, "PRODUTO SEM CADASTRO", "9", "1", "1"),
                           linha(20, "CAMISETAAZUL M", "3", "12", "14,04", 202),
                           linha(20, "CAMISETAVERDE P", "2", "12", "14,04", 204)});
    tr.commit();
}

} // namespace

TEST(OrderConversion, RefusalsWithTheirTexts)
{
    Loja loja;
    pedidoGravado(loja);
    qv::ScriptedMessages m;
    PurchaseOrder o(loja.con());

    // nothing loaded
    EXPECT_FALSE(OrderConversion::verificar(o, 1));
    EXPECT_EQ(m.last(), kMsgConversaoSemPedido);
    ASSERT_TRUE(o.carregar(12));
    // level 3 and 4
    for (int nivel : {3, 4}) {
        // Without clearing, messages from earlier steps would spoil the count of one for each
        // level.
        qv::Messages::clearShown();
        EXPECT_FALSE(OrderConversion::verificar(o, nivel));
        ASSERT_EQ(m.shown().size(), 1u);
        EXPECT_EQ(m.shown().back().text, kMsgNivelConversao);
        EXPECT_EQ(m.shown().back().icon, qv::MsgIcon::Warning);
    }
    // in edit
    o.marcarEdicao();
    EXPECT_FALSE(OrderConversion::verificar(o, 2));
    EXPECT_EQ(m.last(), kMsgConversaoEmEdicao);
    EXPECT_EQ(m.shown().back().icon, qv::MsgIcon::Error);
    // a new order not saved yet
    PurchaseOrder novo(loja.con());
    novo.novo(kHoje);
    ASSERT_EQ(novo.incluir(Loja::item("ARROZ", "1", "2", 10)), CampoPedido::Nenhum);
    EXPECT_FALSE(OrderConversion::verificar(novo, 1));
    EXPECT_EQ(m.last(), kMsgConversaoEmEdicao);
    // Cancelling leaves novo with no order at all, so the refusal changes from the edit text to
    // the one for nothing loaded.
    novo.cancelar();
    EXPECT_FALSE(OrderConversion::verificar(novo, 1));
    EXPECT_EQ(m.last(), kMsgConversaoSemPedido);
    // supplier 0
    loja.exec("UPDATE PEDIDO_M SET CODFOR_PEDM = 0");
    // The order in memory does not see the UPDATE, so it has to be loaded again. Loading also ends
    // the edit begun above, which would otherwise keep the conversion refused.
    ASSERT_TRUE(o.carregar(12));
    EXPECT_FALSE(OrderConversion::verificar(o, 1));
    EXPECT_EQ(m.last(), kMsgConversaoSemFornecedor);
    // allowed
    loja.exec("UPDATE PEDIDO_M SET CODFOR_PEDM = 1");
    ASSERT_TRUE(o.carregar(12));
    EXPECT_TRUE(OrderConversion::verificar(o, 1));
}

TEST(OrderConversion, FillsThePurchaseAndConcludedMovesStockOnce)
{
    Loja loja;
    pedidoGravado(loja);
    qv::ScriptedMessages m(true);
    PurchaseOrder o(loja.con());
    ASSERT_TRUE(o.carregar(12));
    ASSERT_TRUE(OrderConversion::verificar(o, 1));

    PurchaseDraft d(loja.con());
    d.novo();
    const ResultadoConversao r = OrderConversion::preencher(o, d, kHoje);
    // Of the four order lines, three have a product and enter the purchase. The free description
    // is counted apart and is not reported as refused.
    EXPECT_EQ(r.incluidas, 3);
    EXPECT_EQ(r.descricoesLivres, 1);
    EXPECT_TRUE(r.recusadas.isEmpty());
    const auto &c = d.cabecalho();
    EXPECT_EQ(c.DATAC_COM, kHoje);
    EXPECT_EQ(c.N_PED_COM, 12);
    EXPECT_EQ(c.CODFOR_COM, 1);
    EXPECT_EQ(c.NOMFOR_COM, QStringLiteral("DISTRIBUIDORA CENTRAL"));
    EXPECT_EQ(c.FRETE_TIPO, QStringLiteral("CIF"));
    EXPECT_EQ(c.FORMPG_COM, QStringLiteral("A PRAZO"));
    EXPECT_EQ(c.FRETE_IND, std::optional<Decimal>(dec("3")));
    EXPECT_EQ(c.FRETE_VLR, dec("7,5"));
    ASSERT_EQ(d.linhas().size(), 3u);
    EXPECT_EQ(d.linhas()[0].CODPROD_CD, 10);
    EXPECT_EQ(d.linhas()[0].QT_CD, dec("4"));
    // Costs and percentages are those of the order line, not of the product, which the fixture
    // stores with costs 8 and 9, IPI 5 and freight 3.
    EXPECT_EQ(d.linhas()[0].CUST_CD, dec("10"));
    EXPECT_EQ(d.linhas()[0].CUSTF_CD, dec("11,7"));
    EXPECT_EQ(d.linhas()[0].IPI_CD, dec("10"));
    EXPECT_EQ(d.linhas()[0].FRETE_CD, dec("5"));
    EXPECT_EQ(d.linhas()[0].C_EXTRA_CD, dec("2"));
    EXPECT_EQ(d.linhas()[1].GRADE_CD, 202);
    EXPECT_EQ(d.linhas()[1].QT_CD, dec("3"));
    EXPECT_EQ(d.linhas()[2].GRADE_CD, 204);
    EXPECT_EQ(d.linhas()[2].QT_CD, dec("2"));

    // concluded through the purchases logic: the stock moves once, the order is unchanged
    d.cabecalho().N_NF_COM = 555;
    d.cabecalho().MEIO_PAGTO_COM = QStringLiteral("Boleto");
    qv::stock::purchases::OpcoesConclusao op;
    op.hoje = kHoje;
    qv::stock::purchases::PurchaseConclusion conc(d, op);
    ASSERT_EQ(conc.verificar(qv::stock::purchases::ControlePagar::NaoIncluir, false).rota,
              qv::stock::purchases::PurchaseConclusion::Rota::SemPagar);
    ASSERT_TRUE(conc.concluirSemPagar());
    // Stock before plus quantity bought: 100 + 4 = 104 for product 10 and 10 + 3 + 2 = 15 for
    // product 20. Grid rows start at 2, so 202 goes to 5 and 204 to 4, while 201 was not ordered
    // and stays.
    EXPECT_DOUBLE_EQ(loja.estoque(10), 104);
    EXPECT_DOUBLE_EQ(loja.estoque(20), 15);
    EXPECT_DOUBLE_EQ(loja.grade(202), 5);
    EXPECT_DOUBLE_EQ(loja.grade(204), 4);
    EXPECT_DOUBLE_EQ(loja.grade(201), 2);
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT N_PED_COM, CODFOR_COM, FRETE_TIPO FROM COMPRAS")),
              QStringList{QStringLiteral("12|1|CIF")});
    // The order keeps its four lines and gets no arrival date, so concluding the purchase does not
    // mark it as arrived.
    EXPECT_EQ(loja.contar("PEDIDOS"), 4);
    EXPECT_TRUE(loja.valor(QStringLiteral("SELECT DATA_CHEG_PEDM FROM PEDIDO_M")).isNull());

    // a second conversion of the same order asks first; No stops it
    qv::Messages::clearShown();
    qv::Messages::setScript([](const qv::MessageRecord &) { return qv::MsgAnswer::No; });
    // The purchase stored above carries supplier 1 and order 12, which brings up the question. The
    // answer then becomes the result of verificar.
    EXPECT_FALSE(OrderConversion::verificar(o, 1));
    ASSERT_EQ(m.shown().size(), 1u);
    EXPECT_TRUE(m.shown().back().question);
    EXPECT_TRUE(m.last().startsWith(QStringLiteral("Já existe uma compra deste fornecedor com o pedido nº 0012")));
    qv::Messages::setScript([](const qv::MessageRecord &) { return qv::MsgAnswer::Yes; });
    EXPECT_TRUE(OrderConversion::verificar(o, 1)); // Yes goes on
}

TEST(OrderConversion, OnlyFreeDescriptionsGiveAHeaderWithoutLinesAndFobIsCarried)
{
    Loja loja;
    {
        qv::db::Transaction tr(loja.con());
        CabecalhoPedido c = cabecalho(30, 2, "ATACADO DO SUL", kHoje, 1, "5", "1");
        c.TIPOFRETE_PEDM = QStringLiteral("FOB");
        c.PORCFRETE_PEDM = dec("20");
        LinhaPedido l;
        l.DESCPROD_PED = QStringLiteral("SEM CADASTRO");
        l.QT_PED = dec("1");
        l.CUST_PED = l.CUSTF_PED = dec("5");
        PurchaseOrder::gravar(tr, c, {l});
        tr.commit();
    }
    qv::ScriptedMessages m;
    PurchaseOrder o(loja.con());
    ASSERT_TRUE(o.carregar(30));
    ASSERT_TRUE(OrderConversion::verificar(o, 2));
    PurchaseDraft d(loja.con());
    d.novo();
    const ResultadoConversao r = OrderConversion::preencher(o, d, kHoje);
    EXPECT_EQ(r.incluidas, 0);
    EXPECT_EQ(r.descricoesLivres, 1);
    // The header is filled even when no line can be bought. No message is shown, so a caller
    // learns of the empty purchase from incluidas.
    EXPECT_TRUE(d.linhas().empty());
    EXPECT_EQ(d.cabecalho().CODFOR_COM, 2);
    EXPECT_EQ(d.cabecalho().FRETE_TIPO, QStringLiteral("FOB"));
    EXPECT_EQ(d.cabecalho().FRETE_IND, std::optional<Decimal>(dec("20")));
    EXPECT_TRUE(m.shown().empty());
}
