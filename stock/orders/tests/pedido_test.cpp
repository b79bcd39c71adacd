// The order and its lines: final unit cost, refusals, save (number, freight, notes block,
// grid lines, instalments), deletion in one transaction, line deletion and the find panel.
#include "fixture.h"

using namespace pedtest;

// Each percentage is taken on the unit cost and the parts are added. Compounding them would give
// 10 x 1,10 x 1,05 x 1,02 = 11,781 in the first case instead of 11,7.
TEST(PurchaseOrder, FinalUnitCostKeepsFourPlaces)
{
    struct Caso
    {
        const char *custo, *ipi, *frete, *outros, *esperado;
    };
    // The sums beside the cases list the parts as IPI, other costs and freight, while the columns
    // have freight before other costs. In the third case 1,5 % of 3,33 is the 0,04995 that becomes
    // 0,0500, and 3 % is the 0,0999.
    const Caso casos[] = {
        {"10", "10", "5", "2", "11.7"},        // 10 + 1 + 0,20 + 0,50
        {"10", nullptr, nullptr, nullptr, "10"},
        {"3,33", "7", "3", "1,5", "3.713"},    // 0,2331 + 0,0500 (0,04995) + 0,0999
        {"0,0001", "50", nullptr, nullptr, "0.0002"}, // 0,00005 rounds half away from zero
    };
    for (const Caso &c : casos) {
        // A null text becomes an absent percentage. The second case shows that with all three
        // absent the cost stays at 10.
        auto opt = [](const char *s) { return s ? std::optional<Decimal>(dec(s)) : std::nullopt; };
        const CustoPedido r = PurchaseOrder::calcularCusto(dec(c.custo), opt(c.ipi), opt(c.frete), opt(c.outros));
        EXPECT_EQ(r.custoFinal, dec(c.esperado)) << c.custo << " " << (c.ipi ? c.ipi : "-");
    }
}

TEST(PurchaseOrder, RefusedLinesAddNothing)
{
    Loja loja;
    qv::ScriptedMessages m;
    PurchaseOrder o(loja.con());
    o.novo(kHoje);
    struct Caso
    {
        ItemPedido item;
        QString mensagem;
        CampoPedido campo;
    };
    // Each row breaks a single rule, so the field and the message can come from that rule alone. A
    // description of blanks counts as empty, and a cost must be above zero, not merely different
    // from it.
    const Caso casos[] = {
        {Loja::item("PARAFUSO", "0", "1"), kMsgQuantidade, CampoPedido::Quantidade},
        {Loja::item("   ", "1", "1"), kMsgDescricao, CampoPedido::Descricao},
        {Loja::item("PARAFUSO", "1", "0"), kMsgCusto, CampoPedido::Custo},
        {Loja::item("PARAFUSO", "1", "-2"), kMsgCusto, CampoPedido::Custo},
        {Loja::item("PARAFUSO", "1", "2", 0, true, "301"), kMsgPercentual, CampoPedido::Percentual},
    };
    for (const Caso &c : casos) {
        // Makes sure that last() gives the message of this case and not one left by the case
        // before.
        qv::Messages::clearShown();
        EXPECT_EQ(o.incluir(c.item), c.campo);
        EXPECT_EQ(m.last(), c.mensagem);
    }
    EXPECT_TRUE(o.linhas().empty());
    EXPECT_TRUE(o.cabecalho().ANOT_PEDM.isEmpty()); // no notes block for a refused line
}

// Follows one order from typing to the stored rows. The header fields that depend on the lines,
// such as freight type, freight value and total, are not set here and have to come from the save.
TEST(PurchaseOrder, SaveWritesNumberFreightAndNotesOnce)
{
    Loja loja;
    qv::ScriptedMessages m;
    PurchaseOrder o(loja.con());
    o.novo(kHoje);
    // The key is given by novo, before anything is stored.
    const qint64 chave = o.cabecalho().AUTOCOD_PEDM;
    EXPECT_GT(chave, 0);
    o.cabecalho().CODFOR_PEDM = 1;
    o.cabecalho().NOMEFOR_PEDM = QStringLiteral("DISTRIBUIDORA CENTRAL");
    o.cabecalho().ANOT_PEDM = QStringLiteral("ligar antes de entregar"); // replaced by the first line's block
    // Typed without padding; the save stores it as 0007.
    o.cabecalho().N_PEDM = QStringLiteral("7");
    ASSERT_EQ(o.incluir(Loja::item("ARROZ 5KG", "4", "10", 10, true, "10", "5", "2")), CampoPedido::Nenhum);
    const QString bloco = o.cabecalho().ANOT_PEDM;
    EXPECT_EQ(bloco, QStringLiteral("----------------------------------\nPRODUTOS INCLUSO:\n10%  IPI\n5%  FRETE\n2%  OUTROS CUSTOS"));
    // Its percentages differ from the first line's, yet the notes keep describing the first line,
    // because the block is written once for the order.
    ASSERT_EQ(o.incluir(Loja::item("FEIJAO 1KG", "2", "20", 11, true, "0", "10", "0")), CampoPedido::Nenhum);
    EXPECT_EQ(o.cabecalho().ANOT_PEDM, bloco); // once per order

    // the instalment count is required
    EXPECT_EQ(o.salvar(), CampoPedido::Parcelas);
    EXPECT_EQ(m.last(), kMsgParcelas);
    // The refusal comes before any writing, so not even the header is stored.
    EXPECT_EQ(loja.contar("PEDIDO_M"), 0);

    // The order is still in edit after the refusal, so filling in the count is enough to save it.
    o.cabecalho().N_PARC_PEDM = 3;
    ASSERT_EQ(o.salvar(), CampoPedido::Nenhum);
    EXPECT_EQ(m.last(), kMsgSalvo);
    EXPECT_FALSE(o.editando());
    // freight on the lines: FOB, the first line's 5 %, 0,50 x 4 + 2,00 x 2 = 6,00;
    // total 11,70 x 4 + 22,00 x 2 = 90,80
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT N_PEDM, TIPOFRETE_PEDM, PORCFRETE_PEDM, VLRFRETE_PEDM, TOTAL_PEDM, "
                                         "N_PARC_PEDM, DATA_PEDM, CODFOR_PEDM FROM PEDIDO_M")),
              QStringList{QStringLiteral("0007|FOB|5.00|6.00|90.80|3|10/03/2025|1")});
    // VLR_FRETE_PED is the freight of one unit: 5 % of 10 is 0,50 and 10 % of 20 is 2,00. The last
    // column is empty because neither line belongs to a grid row. Sorting by key gives the lines
    // in the order they were added.
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT CODPROD_PED, DESCPROD_PED, QT_PED, CUST_PED, CUSTF_PED, VLR_FRETE_PED, "
                                         "IPI_PED, FRETE_PED, OUTROS_PED, GRADE_PED FROM PEDIDOS ORDER BY AUTOCOD_PED")),
              (QStringList{QStringLiteral("10|ARROZ 5KG|4.00|10.00|11.70|0.50|10.00|5.00|2.00|"),
                           QStringLiteral("11|FEIJAO 1KG|2.00|20.00|22.00|2.00|0.00|10.00|0.00|")}));
    EXPECT_EQ(loja.valor(QStringLiteral("SELECT ANOT_PEDM FROM PEDIDO_M")).toString(), bloco);
}

// The freight type follows the lines at each save, so FOB turns into CIF once no line has freight.
// The stored percentage and value are left as they were, 4 and 9,5, and are not set to zero.
TEST(PurchaseOrder, WithoutFreightIsCifAndKeepsTheFreightColumns)
{
    Loja loja;
    qv::ScriptedMessages m;
    // a stored order with freight values, its lines now without freight
    {
        qv::db::Transaction tr(loja.con());
        CabecalhoPedido c;
        c.AUTOCOD_PEDM = 50;
        c.CODFOR_PEDM = 2;
        c.N_PEDM = QStringLiteral("0012");
        c.PORCFRETE_PEDM = dec("4");
        c.VLRFRETE_PEDM = dec("9,5");
        c.TIPOFRETE_PEDM = QStringLiteral("FOB");
        c.DATA_PEDM = kHoje;
        c.N_PARC_PEDM = 1;
        // gravar stores the header as given, so the test can start from freight values that no
        // line explains.
        PurchaseOrder::gravar(tr, c, {});
        tr.commit();
    }
    PurchaseOrder o(loja.con());
    ASSERT_TRUE(o.carregar(50));
    // Adding a line puts the loaded order in edit by itself, with no call to marcarEdicao. The new
    // total is 3 x 2,50 = 7,50.
    ASSERT_EQ(o.incluir(Loja::item("LIVRE", "3", "2,5")), CampoPedido::Nenhum);
    o.cabecalho().N_PEDM = QString(); // emptied: stored 0000
    ASSERT_EQ(o.salvar(), CampoPedido::Nenhum);
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT N_PEDM, TIPOFRETE_PEDM, PORCFRETE_PEDM, VLRFRETE_PEDM, TOTAL_PEDM FROM PEDIDO_M")),
              QStringList{QStringLiteral("0000|CIF|4.00|9.50|7.50")});
    // a free description: no product code
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT CODPROD_PED, DESCPROD_PED FROM PEDIDOS")), QStringList{QStringLiteral("|LIVRE")});
}

// With detalhar off, the percentages are stored for reference but stay out of the cost: 10,00
// remains 10,00, where the same figures with detalhar on give 11,70. The freight of the line is
// then 0,00, although its percentage is 5.
TEST(PurchaseOrder, UntickedDetailKeepsUnitCostAndStoresPercentages)
{
    Loja loja;
    qv::ScriptedMessages m;
    PurchaseOrder o(loja.con());
    o.novo(kHoje);
    ASSERT_EQ(o.incluir(Loja::item("ARROZ 5KG", "2", "10", 10, false, "10", "5", "2")), CampoPedido::Nenhum);
    o.cabecalho().N_PARC_PEDM = 1;
    ASSERT_EQ(o.salvar(), CampoPedido::Nenhum);
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT CUSTF_PED, IPI_PED, FRETE_PED, OUTROS_PED, VLR_FRETE_PED FROM PEDIDOS")),
              QStringList{QStringLiteral("10.00|10.00|5.00|2.00|0.00")});
    // no freight entered the cost: CIF
    EXPECT_EQ(loja.valor(QStringLiteral("SELECT TIPOFRETE_PEDM FROM PEDIDO_M")).toString(), QStringLiteral("CIF"));
}

TEST(PurchaseOrder, GridProductGivesOneLinePerRowWithAQuantity)
{
    Loja loja;
    qv::ScriptedMessages m;
    PurchaseOrder o(loja.con());
    o.novo(kHoje);
    // Rows with quantity 0 give no line. The typed quantity of 5 is split as 3 for row 202 and 2
    // for row 204, each stored under its own grid key.
    std::vector<GradePedido> grade = {{201, QStringLiteral("AZUL P"), dec("0")},
                                      {202, QStringLiteral("AZUL M"), dec("3")},
                                      {203, QStringLiteral("AZUL G"), dec("0")},
                                      {204, QStringLiteral("VERDE P"), dec("2")},
                                      {205, QStringLiteral("VERDE M"), dec("0")}};
    ASSERT_EQ(o.incluir(Loja::item("CAMISETA", "5", "12", 20), grade), CampoPedido::Nenhum);
    o.cabecalho().N_PARC_PEDM = 2;
    ASSERT_EQ(o.salvar(), CampoPedido::Nenhum);
    // The row's description is joined to the product's with no space between them, hence
    // CAMISETAAZUL M.
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT CODPROD_PED, DESCPROD_PED, QT_PED, GRADE_PED FROM PEDIDOS ORDER BY AUTOCOD_PED")),
              (QStringList{QStringLiteral("20|CAMISETAAZUL M|3.00|202"), QStringLiteral("20|CAMISETAVERDE P|2.00|204")}));
}

TEST(PurchaseOrder, AlteredLineIsRewrittenAndFailedSaveStaysInEdit)
{
    Loja loja;
    qv::ScriptedMessages m;
    PurchaseOrder o(loja.con());
    o.novo(kHoje);
    ASSERT_EQ(o.incluir(Loja::item("ARROZ 5KG", "2", "10", 10)), CampoPedido::Nenhum);
    // The last argument is the position of the line to replace, so the order still has one line,
    // and its total is 6 x 9 = 54 without the old 2 x 10.
    ASSERT_EQ(o.incluir(Loja::item("ARROZ 5KG", "6", "9", 10), {}, 0), CampoPedido::Nenhum);
    ASSERT_EQ(o.linhas().size(), 1u);
    EXPECT_EQ(o.total(), dec("54"));

    // the database refuses the lines: nothing stored, the order stays pending
    loja.exec("CREATE EXCEPTION E_TESTE 'recusado pelo teste'");
    // The exception has to exist before the trigger that names it. Failing on the lines and not on
    // the header shows that both are written in one transaction: no header may be left behind.
    loja.exec("CREATE TRIGGER T_TESTE FOR PEDIDOS BEFORE INSERT AS BEGIN EXCEPTION E_TESTE; END");
    o.cabecalho().N_PARC_PEDM = 1;
    EXPECT_NE(o.salvar(), CampoPedido::Nenhum);
    EXPECT_TRUE(o.editando());
    EXPECT_EQ(loja.contar("PEDIDO_M"), 0);
    EXPECT_FALSE(m.texts().contains(kMsgSalvo));
    loja.exec("DROP TRIGGER T_TESTE");
    // The same object saves once the cause is gone, with nothing typed again. The single line
    // stored shows that the failed attempt left no copy.
    EXPECT_EQ(o.salvar(), CampoPedido::Nenhum);
    EXPECT_EQ(loja.contar("PEDIDOS"), 1);
}

TEST(PurchaseOrder, DeletionIsOneTransaction)
{
    Loja loja;
    qv::ScriptedMessages m;
    PurchaseOrder o(loja.con());
    o.novo(kHoje);
    ASSERT_EQ(o.incluir(Loja::item("ARROZ 5KG", "2", "10", 10)), CampoPedido::Nenhum);
    ASSERT_EQ(o.incluir(Loja::item("FEIJAO 1KG", "1", "7", 11)), CampoPedido::Nenhum);
    o.cabecalho().N_PARC_PEDM = 1;
    ASSERT_EQ(o.salvar(), CampoPedido::Nenhum);

    // the header refuses to go after the lines went: both stay
    loja.exec("CREATE EXCEPTION E_TESTE 'recusado pelo teste'");
    // Blocking the header, not the lines, tests the later step: the lines already deleted must
    // come back, so both stay counted below.
    loja.exec("CREATE TRIGGER T_TESTE FOR PEDIDO_M BEFORE DELETE AS BEGIN EXCEPTION E_TESTE; END");
    EXPECT_FALSE(o.excluir());
    EXPECT_EQ(m.last(), kMsgFalhaExcluir);
    EXPECT_EQ(loja.contar("PEDIDO_M"), 1);
    EXPECT_EQ(loja.contar("PEDIDOS"), 2);
    // A failed deletion leaves the order loaded as stored, so excluir can be called again on it. A
    // successful one empties the object.
    EXPECT_EQ(o.estado(), PurchaseOrder::Estado::Gravado);

    loja.exec("DROP TRIGGER T_TESTE");
    EXPECT_TRUE(o.excluir());
    EXPECT_EQ(loja.contar("PEDIDO_M"), 0);
    EXPECT_EQ(loja.contar("PEDIDOS"), 0);
    EXPECT_EQ(o.estado(), PurchaseOrder::Estado::Vazio);
}

TEST(PurchaseOrder, LineDeletionOfAStoredOrderIsWrittenAndLogged)
{
    Loja loja;
    qv::ScriptedMessages m;
    PurchaseOrder o(loja.con());
    o.novo(kHoje);
    ASSERT_EQ(o.incluir(Loja::item("ARROZ 5KG", "2", "10", 10)), CampoPedido::Nenhum);
    ASSERT_EQ(o.incluir(Loja::item("FEIJAO 1KG", "1", "7", 11)), CampoPedido::Nenhum);
    o.cabecalho().N_PARC_PEDM = 1;
    ASSERT_EQ(o.salvar(), CampoPedido::Nenhum);

    QStringList log;
    // The order is stored and not in edit, so the line is removed from the database at once. The
    // total is stored again too: 2 x 10 + 7 = 27 falls to 7.
    ASSERT_TRUE(o.excluirLinha(0, [&log](const QString &t) { log << t; }));
    EXPECT_EQ(log, QStringList{QStringLiteral("EFETUARAM A EXCLUSÃO DO PRODUTO: 10  ARROZ 5KG NA ÁREA DE PEDIDOS ")});
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT DESCPROD_PED FROM PEDIDOS")), QStringList{QStringLiteral("FEIJAO 1KG")});
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT TOTAL_PEDM FROM PEDIDO_M")), QStringList{QStringLiteral("7.00")});

    // in edit the deletion waits for the save, and is logged all the same
    ASSERT_EQ(o.incluir(Loja::item("LIVRE", "1", "3")), CampoPedido::Nenhum);
    // The position is 1 because FEIJAO moved up to 0 after the first deletion. LIVRE was never
    // stored, so the table has one line before and after.
    ASSERT_TRUE(o.excluirLinha(1, [&log](const QString &t) { log << t; }));
    EXPECT_EQ(log.size(), 2);
    // A free description has no code, so its place in the text is empty and three spaces stand
    // before the name. The space at the end belongs to the text as well.
    EXPECT_EQ(log.last(), QStringLiteral("EFETUARAM A EXCLUSÃO DO PRODUTO:   LIVRE NA ÁREA DE PEDIDOS "));
    EXPECT_EQ(loja.contar("PEDIDOS"), 1);
}

TEST(PurchaseOrder, FindsBySupplierNameAndNumberPrefix)
{
    Loja loja;
    {
        qv::db::Transaction tr(loja.con());
        // These headers have no instalment count, which salvar would refuse; gravar does not ask
        // for one.
        auto cab = [](qint64 k, const char *nome, const char *num) {
            CabecalhoPedido c;
            c.AUTOCOD_PEDM = k;
            c.NOMEFOR_PEDM = QString::fromUtf8(nome);
            c.N_PEDM = QString::fromUtf8(num);
            c.DATA_PEDM = kHoje;
            return c;
        };
        PurchaseOrder::gravar(tr, cab(1, "DISTRIBUIDORA CENTRAL", "0012"), {});
        PurchaseOrder::gravar(tr, cab(2, "ATACADO DO SUL", "0120"), {});
        PurchaseOrder::gravar(tr, cab(3, "DISTRIBUIDORA NORTE", "0500"), {});
        PurchaseOrder::gravar(tr, cab(4, "50% OFF LTDA", "0510"), {});
        tr.commit();
    }
    auto chaves = [&](CampoBusca campo, const char *texto) {
        QList<qint64> out;
        for (const PedidoEncontrado &p : PurchaseOrder::buscar(loja.con(), campo, QString::fromUtf8(texto)))
            out << p.AUTOCOD_PEDM;
        return out;
    };
    // The typed text is trimmed and matched without regard to case. The keys are compared as
    // lists, so the sequence of the results counts too.
    EXPECT_EQ(chaves(CampoBusca::Fornecedor, " distrib "), (QList<qint64>{1, 3}));
    EXPECT_EQ(chaves(CampoBusca::Fornecedor, "ATACADO"), QList<qint64>{2});
    EXPECT_EQ(chaves(CampoBusca::Fornecedor, "50%"), QList<qint64>{4}); // a typed % is text, not a wildcard
    // 0012 also contains 01, but not at its start, so 0120 is the one found.
    EXPECT_EQ(chaves(CampoBusca::Numero, "01"), QList<qint64>{2});
    EXPECT_EQ(chaves(CampoBusca::Numero, "001"), QList<qint64>{1});
    EXPECT_EQ(chaves(CampoBusca::Numero, "05"), (QList<qint64>{3, 4}));
    // With the last argument true, an empty text gives all four orders.
    EXPECT_EQ(PurchaseOrder::buscar(loja.con(), CampoBusca::Numero, QString(), true).size(), 4u);
}
