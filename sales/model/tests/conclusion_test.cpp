// The conclusion of a sale: lines, discounts and commissions, stock of products, grid rows
// and components, the kinds of sale, a failure at each stage, and several workstations
// concluding at once.
#include "salestest.h"

#include "qv/datamodule/testing.h"
#include "qv/db/error.h"
#include "qv/db/tablemodel.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/sales/model/saledraft.h"
#include "qv/schema/testdatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

using namespace salestest;
using qv::sales::SaleConclusion;

namespace {

void ddl(qv::db::Connection &c, const QString &sql)
{
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) { qv::db::execute(tr, sql); });
}

// A trigger that refuses every insert and update of `tabela` (a fixed name of the test).
void recusarTabela(qv::db::Connection &c, const QString &tabela)
{
    ddl(c, QStringLiteral("CREATE EXCEPTION E_TESTE 'recusado pelo teste'"));
    ddl(c, QStringLiteral("CREATE TRIGGER T_TESTE FOR %1 ACTIVE BEFORE INSERT OR UPDATE POSITION 5 AS "
                          "BEGIN EXCEPTION E_TESTE; END").arg(tabela));
}

} // namespace

TEST(SaleConclusion, DiscountSharesAddUpAndCommissionsUseTheSoldValue)
{
    qv::schema::TestDatabase db;
    LojaTeste loja(db.connection());
    // three lines of 3,30 with 30 %: 0,99 + 0,99 + the rest of 3,00
    auto p = pedido(loja, 1, {loja.linha(LojaTeste::kProdBarato, 10), loja.linha(LojaTeste::kProdBarato, 10),
                              loja.linha(LojaTeste::kProdBarato, 10)});
    p.estado.PercDesconto = dec("30");
    p.estado.ValorDesconto = dec("3.00");
    p.estado.TotalVenda = dec("6.90");
    p.estado.ValorCaixa = dec("6.90");
    p.estado.COD_VENDEDOR = QStringLiteral("1");   // 5 % on cash sales (the seller look-up's rates)
    p.estado.ComisVistaVendedor = dec("5");
    p.estado.ComisPrazoVendedor = dec("3");
    qv::ScriptedMessages msgs;
    ASSERT_TRUE(SaleConclusion(db.connection()).concluir(p).concluida);
    EXPECT_EQ(rows(loja, QStringLiteral("SELECT TOTAL_VD, DESC_VD, COMISSAO_VD, CODVENDEDOR_VD, AT_ESTOQ FROM VENDAS_DET "
                                        "ORDER BY AUTOCOD_VD")),
              (QStringList{QStringLiteral("3.30|0.99|0.12|1|S"), QStringLiteral("3.30|0.99|0.12|1|S"),
                           QStringLiteral("3.30|1.02|0.11|1|S")}));
    EXPECT_EQ(rows(loja, QStringLiteral("SELECT VLR_DES_VEN, IND_DESC_VEN, VLR_TOTAL_VEN, TIPO_VEN, STATUS_VEN FROM VENDAS")),
              QStringList{QStringLiteral("3.00|30.00|6.90|Produtos|")});
    // the product's own rate wins over the seller's
    const auto l = loja.linha(LojaTeste::kProdSimples, 1);
    EXPECT_EQ(SaleConclusion::comissaoLinha(l, dec("1"), p.estado, true), dec("0.90"));
    EXPECT_EQ(SaleConclusion::comissaoLinha(l, dec("1"), p.estado, false), Decimal());
}

TEST(SaleConclusion, SurchargeIsANegativeDiscount)
{
    qv::schema::TestDatabase db;
    LojaTeste loja(db.connection());
    auto p = pedido(loja, 1, {loja.linha(LojaTeste::kProdSimples, 10), loja.linha(LojaTeste::kProdSimples, 10)});
    p.estado.PercDesconto = dec("-10");
    p.estado.ValorDesconto = dec("-20");
    p.estado.TotalVenda = dec("220");
    p.estado.ValorCaixa = dec("220");
    qv::ScriptedMessages msgs;
    ASSERT_TRUE(SaleConclusion(db.connection()).concluir(p).concluida);
    EXPECT_EQ(rows(loja, QStringLiteral("SELECT VLR_DES_VEN, IND_DESC_VEN, VLR_TOTAL_VEN FROM VENDAS")),
              QStringList{QStringLiteral("-20.00|-10.00|220.00")});
    EXPECT_EQ(rows(loja, QStringLiteral("SELECT SUM(DESC_VD), SUM(TOTAL_VD - DESC_VD) FROM VENDAS_DET")),
              QStringList{QStringLiteral("-20.00|220.00")});
}

TEST(SaleConclusion, StockOfProductsGridRowsAndComponents)
{
    qv::schema::TestDatabase db;
    LojaTeste loja(db.connection());
    auto p = pedido(loja, 1, {loja.linha(LojaTeste::kProdComposto, 2), loja.linha(LojaTeste::kProdGrade, 3, LojaTeste::kGradeP),
                              loja.linha(LojaTeste::kProdSimples, dec("1.5"))});
    qv::ScriptedMessages msgs;
    ASSERT_TRUE(SaleConclusion(db.connection()).concluir(p).concluida);
    EXPECT_EQ(loja.estoque(LojaTeste::kProdComposto), Decimal(98));
    EXPECT_EQ(loja.estoque(LojaTeste::kParteA), Decimal(96));
    EXPECT_EQ(loja.estoque(LojaTeste::kParteB), Decimal(94));
    EXPECT_EQ(loja.estoque(LojaTeste::kProdGrade), Decimal(97));
    EXPECT_EQ(loja.estoqueGrade(LojaTeste::kGradeP), Decimal(7));
    EXPECT_EQ(loja.estoqueGrade(LojaTeste::kGradeM), Decimal(10));
    EXPECT_EQ(loja.estoque(LojaTeste::kProdSimples), dec("98.5"));
    EXPECT_EQ(rows(loja, QStringLiteral("SELECT GRADE_VD, DESCR_GRADE, USA_COMPOS FROM VENDAS_DET ORDER BY AUTOCOD_VD")),
              (QStringList{QStringLiteral("||S"), QStringLiteral("1|P|"), QStringLiteral("||")}));
}

TEST(SaleConclusion, RevolvingSaleKeepsTheLinesDiscountButNotTheMasters)
{
    qv::schema::TestDatabase db;
    LojaTeste loja(db.connection());
    auto p = pedido(loja, 1, {loja.linha(LojaTeste::kProdSimples, 10)});
    p.estado.FormaPagto = QStringLiteral("Cred-Rotativo");
    p.estado.TipoPagto = QStringLiteral("A PRAZO");
    p.estado.CODCLI_GERAL = QStringLiteral("1");
    p.estado.SemLimite = 0;
    p.estado.diaVencimento = 10;
    p.estado.DATA_VENDA = QDate(2026, 3, 1);
    p.estado.PercDesconto = dec("5");
    p.estado.ValorDesconto = dec("5");
    p.estado.TotalVenda = dec("95");
    p.estado.ValorCaixa = {};
    qv::ScriptedMessages msgs;
    const auto r = SaleConclusion(db.connection()).concluir(p);
    ASSERT_TRUE(r.concluida);
    EXPECT_EQ(rows(loja, QStringLiteral("SELECT DATA_VEN, VLR_DES_VEN, IND_DESC_VEN, VLR_TOTAL_VEN FROM VENDAS")),
              QStringList{QStringLiteral("05/03/2026|0.00|0.00|95.00")});
    EXPECT_EQ(rows(loja, QStringLiteral("SELECT DESC_VD, NUM_CONTROLE_ROT FROM VENDAS_DET")),
              QStringList{QStringLiteral("5.00|%1").arg(r.lancamentoRotativo)});
    EXPECT_EQ(loja.saldoCredito(1), dec("905"));
}

TEST(SaleConclusion, DirectConclusionWritesNoMoneyRows)
{
    qv::schema::TestDatabase db;
    LojaTeste loja(db.connection());
    auto p = pedido(loja, 1, {loja.linha(LojaTeste::kProdSimples, 2)});
    p.conclusaoDireta = true;
    p.estado.ValorPix = dec("5");
    p.estado.cartoes[0] = {QStringLiteral("VISA"), QStringLiteral("1"), dec("5")};
    qv::ScriptedMessages msgs;
    const auto r = SaleConclusion(db.connection()).concluir(p);
    ASSERT_TRUE(r.concluida);
    for (const QString &t : kTabelasDinheiro)
        EXPECT_EQ(loja.contar(t), 0) << t.toStdString();
    EXPECT_EQ(loja.contar(QStringLiteral("VENDAS")), 1);
    EXPECT_EQ(loja.contar(QStringLiteral("VENDAS_DET")), 1);
    EXPECT_EQ(loja.estoque(LojaTeste::kProdSimples), Decimal(98));
    EXPECT_EQ(r.seqCaixa, 0);
}

TEST(SaleConclusion, ExchangeAtTheCounterRecordsTheProductsIncluded)
{
    qv::schema::TestDatabase db;
    LojaTeste loja(db.connection());
    ddl(db.connection(), QStringLiteral("INSERT INTO TROCAS (AUTCOD, PEDIDO) VALUES (7, 40)"));
    auto p = pedido(loja, 1, {loja.linha(LojaTeste::kProdSimples, 2), loja.linha(LojaTeste::kProdGrade, 1, LojaTeste::kGradeM)});
    p.trocaBalcao = true;
    p.trocaId = 7;
    p.estado.ed_pedido = QStringLiteral("40");
    p.estado.PercDesconto = dec("12.5");
    p.estado.ValorDesconto = dec("5");
    qv::ScriptedMessages msgs;
    ASSERT_TRUE(SaleConclusion(db.connection()).concluir(p).concluida);
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT PROD_INCLUSO FROM TROCAS")).value(0).value(QStringLiteral("PROD_INCLUSO")).toString(),
              QStringLiteral("Cód.: 1 CANETA AZUL Descto: 12,5% Vlr.: R$ 8,75\r\n"
                             "Cód.: 2 CAMISETA ALGODÃO M Descto: 12,5% Vlr.: R$ 17,50\r\n"));
    EXPECT_EQ(rows(loja, QStringLiteral("SELECT CLIENTE_AVULSO_VEN FROM VENDAS")), QStringList{QStringLiteral("SALDO DE TROCA DO PED.:40")});

    // a long list of products is cut to its column instead of failing the exchange
    std::vector<qv::sales::LinhaVenda> muitas(30, loja.linha(LojaTeste::kProdSimples, 1));
    auto longa = pedido(loja, 2, muitas);
    longa.trocaBalcao = true;
    longa.trocaId = 7;
    const auto r = SaleConclusion(db.connection()).concluir(longa);
    ASSERT_TRUE(r.concluida);
    EXPECT_GT(r.produtosTrocados.size(), 1024);
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT PROD_INCLUSO FROM TROCAS")).value(0).value(QStringLiteral("PROD_INCLUSO")).toString(),
              r.produtosTrocados.left(1024));
}

TEST(SaleConclusion, ServiceOrders)
{
    qv::schema::TestDatabase db;
    LojaTeste loja(db.connection());
    // the order's sale row and one product line exist already
    ddl(db.connection(), QStringLiteral("INSERT INTO VENDAS (AUTOCOD_VEN, TIPO_VEN, STATUS_VEN) VALUES (500, 'Serviços', '')"));
    for (const char *tipo : {"Serviços", "Prod/Serv"}) {
        SCOPED_TRACE(tipo);
        if (QString::fromUtf8(tipo) == QLatin1String("Prod/Serv"))
            ddl(db.connection(), QStringLiteral("INSERT INTO VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD, VLR_VD, TOTAL_VD) "
                                                "VALUES (900, 500, 1, 2, 10, 20)"));
        const int linhasAntes = loja.contar(QStringLiteral("VENDAS_DET"));
        auto p = pedido(loja, 500, {});
        p.tipoVenda = QString::fromUtf8(tipo);
        if (p.tipoVenda == QLatin1String("Prod/Serv")) {
            auto l = loja.linha(LojaTeste::kProdSimples, 2);
            l.AUTOCOD_VD = 900;
            p.linhas = {l};
        }
        p.estado.TotalVenda = dec("150");
        p.estado.ValorCaixa = dec("150");
        p.estado.SubtotalServ = dec("130");
        p.estado.PercDesconto = dec("10");
        p.estado.COD_VENDEDOR = QStringLiteral("2");
        p.totalServOrdem = dec("130");
        qv::ScriptedMessages msgs;
        ASSERT_TRUE(SaleConclusion(db.connection()).concluir(p).concluida);
        EXPECT_EQ(loja.contar(QStringLiteral("VENDAS_DET")), linhasAntes);
        EXPECT_EQ(loja.estoque(LojaTeste::kProdSimples), Decimal(100));   // the order moved its stock already
        EXPECT_EQ(rows(loja, QStringLiteral("SELECT TIPO_VEN, TOTAL_SERV, VLR_TOTAL_VEN, MODO_VEN, CODVENDOR_VEN FROM VENDAS")),
                  QStringList{QString::fromUtf8(tipo) + QStringLiteral("|130.00|150.00|VAR|2")});
        EXPECT_EQ(rows(loja, QStringLiteral("SELECT DESCRICAO FROM CAIXA ORDER BY SEQ DESC")).value(0).left(8),
                  QString::fromUtf8(tipo) == QStringLiteral("Serviços") ? QStringLiteral("Serviço ") : QStringLiteral("Venda c/"));
    }
    // the product line of the order: date, discount share and commission (the product's 10 % of 18,00)
    EXPECT_EQ(rows(loja, QStringLiteral("SELECT DATA_VD, DESC_VD, CODVENDEDOR_VD, COMISSAO_VD FROM VENDAS_DET")),
              QStringList{QStringLiteral("05/03/2026|2.00|2|1.80")});
}

TEST(SaleConclusion, SellerRequiredStopsBeforeWriting)
{
    qv::schema::TestDatabase db;
    LojaTeste loja(db.connection());
    auto p = pedido(loja, 1, {loja.linha(LojaTeste::kProdSimples, 1)});
    p.vendedorObrigatorio = true;
    qv::ScriptedMessages msgs;
    const auto r = SaleConclusion(db.connection()).concluir(p);
    EXPECT_TRUE(r.recusada);
    EXPECT_EQ(msgs.texts(), QStringList{qv::sales::kMsgVendedorObrigatorio});
    EXPECT_EQ(loja.contar(QStringLiteral("VENDAS")), 0);
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT GEN_ID(GEN_CAIXA_ID, 0) AS G FROM RDB$DATABASE")).value(0).value(QStringLiteral("G")).toInt(), 0);
}

// One sale that touches every table, refused by a trigger on one table in turn.
TEST(SaleConclusion, AFailureAtAnyStageStoresNothing)
{
    struct Caso { const char *tabela; QString mensagem; };
    const Caso casos[] = {
        {"RECEBER", qv::sales::kMsgFalhaParcelas},
        {"CLIENTES", qv::sales::kMsgFalhaParcelas},
        {"PRODUTOS", qv::sales::kMsgFalhaEstoque},
        {"GRADE", qv::sales::kMsgFalhaGrade},
        {"CHEQUES_PRE", QString()},
        {"CTL_CARTAO", QString()},
        {"CAIXA", qv::sales::kMsgFalhaCaixa},
        {"PIX_TRANSF", qv::datamodule::kMsgFalhaPix},
        {"VENDAS", qv::sales::kMsgFalhaMestre},
        {"VENDAS_DET", qv::sales::kMsgFalhaLinha},
        {"TROCAS", qv::sales::kMsgFalhaTroca},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tabela);
        qv::schema::TestDatabase db;
        LojaTeste loja(db.connection());
        ddl(db.connection(), QStringLiteral("INSERT INTO TROCAS (AUTCOD, PEDIDO) VALUES (7, 40)"));
        recusarTabela(db.connection(), QString::fromLatin1(c.tabela));
        auto p = pedido(loja, 1, {loja.linha(LojaTeste::kProdGrade, 1, LojaTeste::kGradeP), loja.linha(LojaTeste::kProdSimples, 8)});
        p.trocaBalcao = true;   // the balance of an exchange at the counter
        p.trocaId = 7;
        auto &e = p.estado;   // 100,00: 20 down (10 cash, 10 PIX), 20 in a cheque, 20 by card, 40 in instalments
        e.FormaPagto = QStringLiteral("Crediário");
        e.CODCLI_GERAL = QStringLiteral("1");
        e.SemLimite = 0;
        e.Edit_total = dec("40");
        e.plano = {{QStringLiteral("1"), dec("40"), QDate(2026, 4, 5), {}, {}}};
        e.ValorCaixa = dec("10");
        e.EspecieCaixa = QStringLiteral("Din");
        e.ValorParte = dec("10");
        e.EspecieParte = QStringLiteral("PIX");
        e.ValorPix = dec("10");
        e.ChequesInformados = 1;
        e.QtdCheques = 1;
        e.cheques = {{QStringLiteral("MARIA"), QDate(2026, 4, 5), dec("20"), QStringLiteral("001"), QStringLiteral("1")}};
        e.cartoes[1] = {QStringLiteral("VISA"), QStringLiteral("1"), dec("20")};
        e.imprimirComprovante = true;
        int impressos = 0, montados = 0;
        SaleConclusion sc(db.connection());
        sc.definirComprovante([&](qv::db::Transaction &, const SaleConclusion::Resultado &) {
            ++montados;
            return std::function<void()>([&] { ++impressos; });
        });
        qv::ScriptedMessages msgs;
        const auto r = sc.concluir(p);
        EXPECT_FALSE(r.concluida);
        const QStringList t = msgs.texts();
        ASSERT_GE(t.size(), 2);
        EXPECT_TRUE(t.first().startsWith(c.mensagem)) << t.first().toStdString();
        if (c.mensagem.isEmpty() || c.mensagem.endsWith(QLatin1Char(':')) || c.mensagem == qv::datamodule::kMsgFalhaPix)
            EXPECT_TRUE(t.first().contains(QStringLiteral("recusado pelo teste"))) << t.first().toStdString();
        EXPECT_EQ(t.last(), qv::sales::kMsgProcessoCancelado);
        EXPECT_EQ(impressos, 0);
        EXPECT_EQ(montados, 0);
        for (const QString &tab : kTabelasDinheiro)
            EXPECT_EQ(loja.contar(tab), 0) << tab.toStdString();
        EXPECT_EQ(loja.contar(QStringLiteral("VENDAS")), 0);
        EXPECT_EQ(loja.contar(QStringLiteral("VENDAS_DET")), 0);
        EXPECT_EQ(loja.estoque(LojaTeste::kProdSimples), Decimal(100));
        EXPECT_EQ(loja.estoqueGrade(LojaTeste::kGradeP), Decimal(10));
        EXPECT_EQ(loja.saldoCredito(1), Decimal(1000));
        EXPECT_TRUE(rows(loja, QStringLiteral("SELECT PROD_INCLUSO FROM TROCAS")).value(0).isEmpty());
    }
}

TEST(SaleConclusion, AFailingCommitRollsBackAndPrintsNothing)
{
    qv::schema::TestDatabase db;
    LojaTeste loja(db.connection());
    ddl(db.connection(), QStringLiteral("CREATE EXCEPTION E_TESTE 'recusado no commit'"));
    ddl(db.connection(), QStringLiteral(
        "CREATE TRIGGER T_COMMIT ACTIVE ON TRANSACTION COMMIT POSITION 0 AS BEGIN "
        "IF (EXISTS(SELECT 1 FROM VENDAS WHERE OBS_VEN = 'FALHA NO COMMIT')) THEN EXCEPTION E_TESTE; END"));
    auto p = pedido(loja, 1, {loja.linha(LojaTeste::kProdSimples, 1)});
    p.estado.ObsVenda = QStringLiteral("FALHA NO COMMIT");
    p.estado.imprimirComprovante = true;
    int impressos = 0;
    SaleConclusion sc(db.connection());
    sc.definirComprovante([&](qv::db::Transaction &, const SaleConclusion::Resultado &) {
        return std::function<void()>([&] { ++impressos; });
    });
    qv::ScriptedMessages msgs;
    EXPECT_FALSE(sc.concluir(p).concluida);
    EXPECT_EQ(impressos, 0);
    ASSERT_EQ(msgs.texts().size(), 2);
    EXPECT_TRUE(msgs.texts().first().contains(QStringLiteral("recusado no commit")));
    EXPECT_EQ(msgs.last(), qv::sales::kMsgProcessoCancelado);
    EXPECT_EQ(loja.contar(QStringLiteral("VENDAS")), 0);
    EXPECT_EQ(loja.contar(QStringLiteral("CAIXA")), 0);
    EXPECT_EQ(loja.estoque(LojaTeste::kProdSimples), Decimal(100));

    // the receipt of a sale that commits is printed once, after the commit
    auto ok = pedido(loja, 2, {loja.linha(LojaTeste::kProdSimples, 1)});
    ok.estado.imprimirComprovante = true;
    EXPECT_TRUE(sc.concluir(ok).concluida);
    EXPECT_EQ(impressos, 1);
}

TEST(SaleConclusion, ObsLongerThanItsColumnIsCut)
{
    qv::schema::TestDatabase db;
    LojaTeste loja(db.connection());
    auto p = pedido(loja, 1, {loja.linha(LojaTeste::kProdSimples, 1)});
    p.estado.ObsVenda = QStringLiteral("Incluso entrada em Din+Parte em PIX e mais um texto");
    qv::ScriptedMessages msgs;
    ASSERT_TRUE(SaleConclusion(db.connection()).concluir(p).concluida);
    EXPECT_EQ(rows(loja, QStringLiteral("SELECT OBS_VEN FROM VENDAS")), QStringList{p.estado.ObsVenda.left(35)});
}

// ---- several workstations --------------------------------------------------------------

TEST(SaleConclusion, TwoWorkstationsSellTheSameProduct)
{
    qv::schema::TestDatabase db;
    LojaTeste loja(db.connection());
    std::atomic<int> concluidas{0};
    auto posto = [&](int base) {
        qv::db::Connection c = db.openConnection();
        SaleConclusion sc(c);
        for (int i = 0; i < 8; ++i) {
            auto p = pedido(loja, base + i, {loja.linha(LojaTeste::kProdSimples, 1), loja.linha(LojaTeste::kProdComposto, 1)});
            if (sc.executar(p).concluida)
                ++concluidas;
        }
    };
    std::thread a(posto, 100), b(posto, 200);
    a.join();
    b.join();
    EXPECT_EQ(concluidas.load(), 16);
    EXPECT_EQ(loja.estoque(LojaTeste::kProdSimples), Decimal(84));
    EXPECT_EQ(loja.estoque(LojaTeste::kParteA), Decimal(100 - 32));
    EXPECT_EQ(loja.contar(QStringLiteral("VENDAS")), 16);
    EXPECT_EQ(loja.contar(QStringLiteral("CAIXA")), 16);
}

// Whatever the order of the lines, rows are locked products first (by key, the kits'
// parts among them), then grid rows by key.
TEST(SaleConclusion, RowsAreWrittenInKeyOrder)
{
    qv::schema::TestDatabase db;
    LojaTeste loja(db.connection());
    auto &c = db.connection();
    ddl(c, QStringLiteral("CREATE TABLE ORDEM_TESTE (N INTEGER NOT NULL PRIMARY KEY, QUAL VARCHAR(20))"));
    ddl(c, QStringLiteral("CREATE SEQUENCE SEQ_ORDEM_TESTE"));
    ddl(c, QStringLiteral("CREATE TRIGGER PROD_ORDEM_TESTE FOR PRODUTOS ACTIVE AFTER UPDATE POSITION 20 AS BEGIN "
                          "INSERT INTO ORDEM_TESTE VALUES (NEXT VALUE FOR SEQ_ORDEM_TESTE, 'P' || NEW.COD_PROD); END"));
    ddl(c, QStringLiteral("CREATE TRIGGER GRADE_ORDEM_TESTE FOR GRADE ACTIVE AFTER UPDATE POSITION 20 AS BEGIN "
                          "INSERT INTO ORDEM_TESTE VALUES (NEXT VALUE FOR SEQ_ORDEM_TESTE, 'G' || NEW.AUTOCOD_GD); END"));
    auto p = pedido(loja, 1, {loja.linha(LojaTeste::kParteB, 1), loja.linha(LojaTeste::kProdGrade, 1, LojaTeste::kGradeM),
                              loja.linha(LojaTeste::kProdComposto, 1), loja.linha(LojaTeste::kProdGrade, 2, LojaTeste::kGradeP),
                              loja.linha(LojaTeste::kProdSimples, 1)});
    ASSERT_TRUE(SaleConclusion(c).executar(p).concluida);
    EXPECT_EQ(rows(loja, QStringLiteral("SELECT QUAL FROM ORDEM_TESTE ORDER BY N")),
              (QStringList{"P1", "P2", "P3", "P4", "P5", "G1", "G2"}));
    // the part sold on its own line and inside the kit is one row written once
    EXPECT_EQ(loja.estoque(LojaTeste::kParteB), Decimal(100 - 1 - 3));
    EXPECT_EQ(loja.estoque(LojaTeste::kProdGrade), Decimal(97));
    EXPECT_EQ(loja.estoqueGrade(LojaTeste::kGradeP), Decimal(8));
    EXPECT_EQ(loja.estoqueGrade(LojaTeste::kGradeM), Decimal(9));
}

// Two tills selling the same two products with their lines in opposite order: neither
// waits for the other's lock time-out, nothing is lost.
TEST(SaleConclusion, TwoTillsInOppositeLineOrderFinishTogether)
{
    qv::schema::TestDatabase db;
    LojaTeste loja(db.connection());
    std::atomic<int> concluidas{0}, tentativas{0};
    QStringList falhas;
    std::mutex mx;
    auto posto = [&](int base, bool invertido) {
        qv::db::Connection c = db.openConnection();
        SaleConclusion sc(c);
        for (int i = 0; i < 10; ++i) {
            std::vector<qv::sales::LinhaVenda> linhas{loja.linha(LojaTeste::kProdSimples, 1),
                                                      loja.linha(LojaTeste::kParteA, 2)};
            if (invertido)
                std::reverse(linhas.begin(), linhas.end());
            const auto r = sc.executar(pedido(loja, base + i, linhas));
            tentativas += r.tentativas;
            if (r.concluida)
                ++concluidas;
            std::lock_guard<std::mutex> g(mx);
            falhas << r.mensagens;
        }
    };
    std::thread a(posto, 100, false), b(posto, 200, true);
    a.join();
    b.join();
    EXPECT_EQ(falhas, QStringList());
    EXPECT_EQ(concluidas.load(), 20);
    EXPECT_EQ(loja.estoque(LojaTeste::kProdSimples), Decimal(80));
    EXPECT_EQ(loja.estoque(LojaTeste::kParteA), Decimal(60));
    std::printf("20 sales in %d attempts\n", tentativas.load());
}

TEST(SaleConclusion, APreSaleIsConcludedOnce)
{
    qv::schema::TestDatabase db;
    LojaTeste loja(db.connection());
    ddl(db.connection(), QStringLiteral("INSERT INTO VENDAS (AUTOCOD_VEN, STATUS_VEN, MEIO_PAGTO_VEN, MODO_VEN) "
                                        "VALUES (50, 'PRE-VENDA', 'PRE-VENDA', 'VAR')"));
    ddl(db.connection(), QStringLiteral("INSERT INTO VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD, VLR_VD, TOTAL_VD) "
                                        "VALUES (70, 50, 1, 1, 10, 10)"));
    ddl(db.connection(), QStringLiteral("INSERT INTO VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD, VLR_VD, TOTAL_VD) "
                                        "VALUES (71, 50, 4, 1, 15, 15)"));
    // the operator removed the second line before concluding
    auto l = loja.linha(LojaTeste::kProdSimples, 1);
    l.AUTOCOD_VD = 70;
    std::atomic<int> ok{0};
    QStringList recusas;
    std::mutex mx;
    auto posto = [&] {
        qv::db::Connection c = db.openConnection();
        auto p = pedido(loja, 50, {l});
        p.statusCarregado = QStringLiteral("PRE-VENDA");
        const auto r = SaleConclusion(c).executar(p);
        if (r.concluida)
            ++ok;
        std::lock_guard<std::mutex> g(mx);
        recusas << r.mensagens;
    };
    std::thread a(posto), b(posto);
    a.join();
    b.join();
    EXPECT_EQ(ok.load(), 1);
    EXPECT_EQ(recusas, QStringList{qv::sales::kMsgPreVendaConcluida});
    EXPECT_EQ(rows(loja, QStringLiteral("SELECT AUTOCOD_VD FROM VENDAS_DET")), QStringList{QStringLiteral("70")});
    EXPECT_EQ(rows(loja, QStringLiteral("SELECT STATUS_VEN FROM VENDAS")), QStringList{QString()});
    EXPECT_EQ(loja.estoque(LojaTeste::kProdSimples), Decimal(99));
    EXPECT_EQ(loja.contar(QStringLiteral("CAIXA")), 1);
}

TEST(SaleConclusion, OneCustomersLastCreditGoesToOneSale)
{
    qv::schema::TestDatabase db;
    LojaTeste loja(db.connection());   // customer 3 has 50,00 of credit left
    std::atomic<int> ok{0};
    QStringList recusas;
    std::mutex mx;
    // the second till never looked the customer up: its closing state still says "no limit"
    auto posto = [&](int num, int semLimite) {
        qv::db::Connection c = db.openConnection();
        auto p = pedido(loja, num, {loja.linha(LojaTeste::kProdSimples, 4)});
        auto &e = p.estado;
        e.FormaPagto = QStringLiteral("Cred-Rotativo");
        e.TipoPagto = QStringLiteral("A PRAZO");
        e.CODCLI_GERAL = QStringLiteral("3");
        e.SemLimite = semLimite;
        e.diaVencimento = 31;
        e.ValorCaixa = {};
        const auto r = SaleConclusion(c).executar(p);
        if (r.concluida)
            ++ok;
        std::lock_guard<std::mutex> g(mx);
        recusas << r.mensagens;
    };
    std::thread a(posto, 1, 0), b(posto, 2, 1);
    a.join();
    b.join();
    EXPECT_EQ(ok.load(), 1);
    EXPECT_EQ(recusas, QStringList{qv::sales::mensagemSemLimite(dec("10"))});
    EXPECT_EQ(loja.saldoCredito(3), dec("10"));
    EXPECT_EQ(rows(loja, QStringLiteral("SELECT VLR_REC FROM RECEBER")), QStringList{QStringLiteral("40.00")});
}

TEST(SaleConclusion, AConflictOnTheFirstAttemptStoresEveryRowOnce)
{
    qv::schema::TestDatabase db;
    LojaTeste loja(db.connection());
    auto p = pedido(loja, 1, {loja.linha(LojaTeste::kProdSimples, 3), loja.linha(LojaTeste::kProdGrade, 1, LojaTeste::kGradeP)});
    p.estado.ValorParte = dec("10");
    p.estado.EspecieParte = QStringLiteral("PIX");
    p.estado.ValorPix = dec("10");
    p.estado.ValorCaixa = dec("40");
    SaleConclusion sc(db.connection());
    int linhasNaPrimeira = 0;
    sc.definirFimDaTentativa([&](qv::db::Transaction &tr, int tentativa) {
        if (tentativa != 1)
            return;
        // every row of the first attempt is written when the server reports the conflict
        linhasNaPrimeira = qv::db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM VENDAS_DET")).toInt();
        throw qv::db::DbError(QStringLiteral("update conflicts with concurrent update"), -913, {335544451L});
    });
    qv::ScriptedMessages msgs;
    const auto r = sc.concluir(p);
    ASSERT_TRUE(r.concluida) << r.mensagens.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.tentativas, 2);
    EXPECT_EQ(linhasNaPrimeira, 2);
    EXPECT_EQ(loja.estoque(LojaTeste::kProdSimples), Decimal(97));
    EXPECT_EQ(loja.estoqueGrade(LojaTeste::kGradeP), Decimal(9));
    EXPECT_EQ(loja.contar(QStringLiteral("VENDAS_DET")), 2);
    EXPECT_EQ(loja.contar(QStringLiteral("CAIXA")), 2);
    EXPECT_EQ(loja.contar(QStringLiteral("PIX_TRANSF")), 1);
    EXPECT_EQ(msgs.texts(), QStringList{qv::sales::kMsgVendaConcluida});
}

// Other tills keep the same products for the whole retry time: the operator reads it in
// Portuguese, the engine's text stays under the details, nothing is stored and the sale
// can be concluded again.
TEST(SaleConclusion, AConflictThatOutlastsTheRetriesIsToldInPortuguese)
{
    qv::schema::TestDatabase db;
    LojaTeste loja(db.connection());
    auto p = pedido(loja, 1, {loja.linha(LojaTeste::kProdSimples, 3)});
    SaleConclusion sc(db.connection());
    const QString motor = QStringLiteral("deadlock\nupdate conflicts with concurrent update");
    bool ocupado = true;
    sc.definirFimDaTentativa([&](qv::db::Transaction &, int) {
        if (ocupado)
            throw qv::db::DbError(motor, -913, {335544336L, 335544451L});
    });
    const qv::db::RetryPolicy antes = qv::db::retryPolicy();
    // bounded by attempts, not time, so that a slow machine still makes every attempt
    qv::db::retryPolicy().total = std::chrono::seconds(60);
    qv::db::retryPolicy().maior = std::chrono::milliseconds(20);
    qv::db::retryPolicy().maxAttempts = 4;
    qv::ScriptedMessages msgs;
    const auto r = sc.concluir(p);
    qv::db::retryPolicy() = antes;
    EXPECT_FALSE(r.concluida);
    EXPECT_EQ(r.tentativas, 4);
    ASSERT_GE(msgs.shown().size(), 2u);
    const auto &erro = msgs.shown()[msgs.shown().size() - 2];
    EXPECT_EQ(erro.text, qv::db::WriteConflictError::kMensagemProdutos);
    EXPECT_EQ(erro.details, motor);
    EXPECT_FALSE(erro.text.contains(QLatin1String("deadlock")));
    EXPECT_EQ(msgs.last(), qv::sales::kMsgProcessoCancelado);
    EXPECT_EQ(loja.contar(QStringLiteral("VENDAS")), 0);
    EXPECT_EQ(loja.estoque(LojaTeste::kProdSimples), Decimal(100));
    // the other till lets go: the same sale goes through
    ocupado = false;
    ASSERT_TRUE(sc.concluir(p).concluida);
    EXPECT_EQ(loja.estoque(LojaTeste::kProdSimples), Decimal(97));
}

// ---- the sale in edit ------------------------------------------------------------------------

TEST(SaleDraft, BuildsConcludesAndLoadsASale)
{
    qv::datamodule::TestDataModule t;
    auto &dm = t.dm;
    LojaTeste loja(dm.CONEX);
    qv::sales::SaleDraft d(dm);
    const int id = d.iniciarNova();
    EXPECT_GT(id, 0);
    d.adicionarLinha(loja.linha(LojaTeste::kProdSimples, 2));
    d.adicionarLinha(loja.linha(LojaTeste::kProdGrade, 1, LojaTeste::kGradeM));
    EXPECT_EQ(d.subtotal(), Decimal(40));
    // the grid of the selling windows
    qv::db::DatasetTableModel grade(&dm.CDS_VENDASR);
    grade.addColumn(QStringLiteral("ITEM"));
    grade.addColumn(QStringLiteral("NOMEPROD_VD"));
    EXPECT_EQ(grade.rowCount(), 2);
    EXPECT_EQ(grade.index(1, 1).data().toString(), QStringLiteral("CAMISETA ALGODÃO M"));
    // the master row as the windows edit it
    auto m = d.mestre();
    m.END_ENTREGA_VEN = QStringLiteral("RUA DAS FLORES, 10");
    d.gravarMestre(m);
    EXPECT_EQ(d.mestre().END_ENTREGA_VEN, m.END_ENTREGA_VEN);
    dm.CDS_VENDASR.setRecNo(2);
    EXPECT_EQ(dm.CDS_VENDASR.value(QStringLiteral("ITEM")).toInt(), 2);
    auto ls = d.linhas();
    ASSERT_EQ(ls.size(), 2u);
    EXPECT_EQ(ls[0].AUTOCOD_VD, 0);
    EXPECT_EQ(ls[1].GRADE_VD, LojaTeste::kGradeM);

    auto p = pedido(loja, id, ls);
    p.mestre = d.mestre();
    EXPECT_EQ(p.mestre.AUTOCOD_VEN, id);
    qv::ScriptedMessages msgs;
    const auto r = SaleConclusion(dm.CONEX).concluir(p, nullptr, &d);
    ASSERT_TRUE(r.concluida);
    EXPECT_FALSE(d.aberta());
    EXPECT_FALSE(dm.CDS_VENDASR.isOpen());
    EXPECT_EQ(dm.CDS_VENDASR.commandText(), qv::datamodule::TDM::SQL_VENDASR_TEXTO);

    ASSERT_TRUE(d.carregar(id));
    EXPECT_EQ(d.mestre().VLR_TOTAL_VEN, Decimal(40));
    EXPECT_EQ(d.mestre().TIPO_VEN, QStringLiteral("Produtos"));
    ls = d.linhas();
    ASSERT_EQ(ls.size(), 2u);
    EXPECT_EQ(ls[0].AUTOCOD_VD, r.linhas[0].AUTOCOD_VD);
    EXPECT_EQ(ls[1].NOMEPROD_VD, QStringLiteral("CAMISETA ALGODÃO M"));
    // a new sale after a loaded one starts empty
    ASSERT_TRUE(d.carregar(id));
    const int outra = d.iniciarNova();
    EXPECT_NE(outra, id);
    EXPECT_EQ(dm.CDS_VENDASMESTRE.recordCount(), 1);
    EXPECT_EQ(d.mestre().AUTOCOD_VEN, outra);
    EXPECT_TRUE(d.linhas().empty());
    EXPECT_FALSE(d.carregar(99999));
}

namespace {

struct BalcaoTeste : qv::sales::ChamadorFechamento
{
    QString tipoVenda() const override { return QStringLiteral("Produtos"); }
    Decimal subtotal() const override { return Decimal(200); }
    Decimal valorDesconto() const override { return Decimal(-20); }
    QString percDesconto() const override { return QStringLiteral("-10"); }
    QString numVenda() const override { return QStringLiteral("000123"); }
    Decimal totalVenda() const override { return Decimal(220); }
    QString formaPagtoItem() const override { return troca ? QString() : QStringLiteral("3-PIX"); }
    bool emTroca() const override { return troca; }
    Decimal valorTrocado() const override { return Decimal(50); }
    QString trocaCodCliente() const override { return QStringLiteral("1"); }
    QString trocaNomeCliente() const override { return QStringLiteral("MARIA APARECIDA"); }
    QString trocaNumPedido() const override { return QStringLiteral("40"); }
    QString trocaCodVendedor() const override { return QStringLiteral("2"); }
    QString trocaMeioPagto() const override { return QStringLiteral("Cartão"); }
    void definirTotalDaTroca(Decimal v) override { total = v; }
    void reiniciarAposSucesso() override { ++reinicios; }
    bool troca = false;
    Decimal total;
    int reinicios = 0;
};

} // namespace

TEST(ClosingState, CallersValues)
{
    BalcaoTeste b;
    auto e = qv::sales::lerValoresDoChamador(b);
    EXPECT_EQ(e.FormaPagto, QStringLiteral("PIX"));
    EXPECT_EQ(e.NumVenda, 123);
    EXPECT_EQ(e.TotalVenda, Decimal(220));
    EXPECT_EQ(e.PercDesconto, Decimal(-10));
    EXPECT_EQ(qv::sales::lerPercentual(QStringLiteral("2,3456")), dec("2.346"));
    EXPECT_EQ(qv::sales::lerPercentual(QStringLiteral("abc")), Decimal());

    b.troca = true;
    e = qv::sales::lerValoresDoChamador(b);
    EXPECT_EQ(e.TotalVenda, Decimal(170));
    EXPECT_EQ(b.total, Decimal(170));
    EXPECT_EQ(e.FormaPagto, QStringLiteral("Cartão"));
    EXPECT_EQ(e.CODCLI_GERAL, QStringLiteral("1"));
    EXPECT_EQ(e.ed_pedido, QStringLiteral("40"));
    EXPECT_EQ(e.COD_VENDEDOR, QStringLiteral("2"));

    // the caller's reset runs after a successful conclusion only
    qv::schema::TestDatabase db;
    LojaTeste loja(db.connection());
    qv::ScriptedMessages msgs;
    auto p = pedido(loja, 1, {loja.linha(LojaTeste::kProdSimples, 1)});
    p.vendedorObrigatorio = true;
    SaleConclusion(db.connection()).concluir(p, &b);
    EXPECT_EQ(b.reinicios, 0);
    p.vendedorObrigatorio = false;
    SaleConclusion(db.connection()).concluir(p, &b);
    EXPECT_EQ(b.reinicios, 1);
}
