// The exchange's statements on a real database: the TROCAS row and its key (also with two
// workstations writing at once), the checks before an exchange starts, the payment form of
// the settlement in the caller's list, and the exchange list with its deletions.
#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/schema/testdatabase.h"
#include "qv/sales/exchanges/trocas.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

using namespace qv::sales::exchanges;

namespace {

QVariantMap linha(qv::db::Connection &c, int autcod)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectRow(tr, QStringLiteral("SELECT * FROM TROCAS WHERE AUTCOD = :A"), {{QStringLiteral("A"), autcod}})
        .value_or(QVariantMap{});
}

int contar(qv::db::Connection &c)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM TROCAS")).toInt();
}

} // namespace

TEST(Trocas, RowWithBothTextsTheCustomerAndItsKey)
{
    qv::schema::TestDatabase db;
    auto &c = db.connection();
    // a row of an earlier exchange: the new key is not a guess from the largest one
    c.exec(QStringLiteral("INSERT INTO TROCAS (AUTCOD, PEDIDO) VALUES (500, 1)"));
    NovaTroca t{42, QDate(2026, 3, 2), QDate(2026, 3, 9), 7, QStringLiteral("Cód.: 1 ARROZ Descto: 10% Vlr.: R$ 90,00\r\n"), 3};
    const int id = registrarTroca(c, t);
    EXPECT_NE(id, 500);
    const QVariantMap r = linha(c, id);
    EXPECT_EQ(r.value("PEDIDO").toInt(), 42);
    EXPECT_EQ(r.value("DATA_COMPRA").toDate(), QDate(2026, 3, 2));
    EXPECT_EQ(r.value("DATA_TROCA").toDate(), QDate(2026, 3, 9));
    EXPECT_EQ(r.value("OPERADOR").toInt(), 7);
    EXPECT_EQ(r.value("CLIENTE").toInt(), 3);
    EXPECT_EQ(r.value("PROD_TROCADO").toString(), t.produtosTrocados);
    EXPECT_TRUE(r.value("PROD_INCLUSO").isNull());

    // many products taken back: the text is cut to its column, never refused
    t.produtosTrocados = QString(1500, QChar(u'Ç'));
    const int longo = registrarTroca(c, t);
    EXPECT_EQ(linha(c, longo).value("PROD_TROCADO").toString(), QString(kTamanhoProdutos, QChar(u'Ç')));
}

TEST(Trocas, TwoWorkstationsRecordingAtOnceEachGetTheirOwnKey)
{
    qv::schema::TestDatabase db;
    constexpr int kPorEstacao = 25;
    std::vector<int> chaves[2];
    std::vector<std::thread> estacoes;
    for (int n = 0; n < 2; ++n)
        estacoes.emplace_back([&db, &chaves, n] {
            qv::db::Connection c = db.openConnection();
            for (int i = 0; i < kPorEstacao; ++i)
                chaves[n].push_back(registrarTroca(c, NovaTroca{1000 * (n + 1) + i, QDate(2026, 1, 5),
                                                               QDate(2026, 1, 6), n + 1, QStringLiteral("X"), 0}));
        });
    for (auto &t : estacoes)
        t.join();
    std::set<int> todas;
    for (int n = 0; n < 2; ++n)
        for (int i = 0; i < kPorEstacao; ++i) {
            const int k = chaves[n][size_t(i)];
            todas.insert(k);
            // the key given back is the row this workstation wrote
            EXPECT_EQ(linha(db.connection(), k).value("PEDIDO").toInt(), 1000 * (n + 1) + i);
        }
    EXPECT_EQ(todas.size(), size_t(2 * kPorEstacao));
}

TEST(Trocas, ChecksBeforeAnExchangeStarts)
{
    struct Caso
    {
        InicioTroca i;
        RecusaInicio esperada;
    };
    const QString prod = QStringLiteral("Produtos");
    const Caso casos[] = {
        {{false, 3, true, false, prod}, RecusaInicio::VendaNaoConcluida},
        {{true, 1, true, false, prod}, RecusaInicio::UmProduto},
        {{true, 0, true, false, prod}, RecusaInicio::UmProduto},
        {{true, 2, false, false, prod}, RecusaInicio::SemPermissao},
        {{true, 2, false, true, prod}, RecusaInicio::Nenhuma},   // a supervisor's grant
        {{true, 2, true, false, QStringLiteral("Prod/Serv")}, RecusaInicio::OrdemServico},
        {{true, 2, true, false, prod}, RecusaInicio::Nenhuma},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(recusaDoInicio(c.i), c.esperada) << c.i.linhas << " " << c.i.tipoVenda.toStdString();
    EXPECT_EQ(mensagemDaRecusa(RecusaInicio::UmProduto), kMsgUmProduto);
    EXPECT_TRUE(mensagemDaRecusa(RecusaInicio::Nenhuma).isEmpty());
}

TEST(Trocas, BalanceAndThePaymentFormInTheCallersList)
{
    // 2 x 50,00 at 10 % taken back: a credit of 90,00
    EXPECT_FALSE((SaldoTroca{qv::Decimal(90), qv::Decimal(40)}.aPagar()));
    EXPECT_EQ((SaldoTroca{qv::Decimal(90), qv::Decimal(40)}.saldo()), qv::Decimal(-50));
    EXPECT_FALSE((SaldoTroca{qv::Decimal(90), qv::Decimal(90)}.aPagar()));
    EXPECT_EQ((SaldoTroca{qv::Decimal(90), qv::Decimal(120)}.saldo()), qv::Decimal(30));

    const QStringList balcao{"0-Dinheiro", "1-Crediário", "2-Cartão",     "3-PIX",        "4-Cheque",
                             "5-Cred-Rotativo", "6-Multiplos Pagto", "7-Vale Compra", "8-Pre-Venda", "9-Financeira"};
    const QStringList ordem{"0-Dinheiro", "1-Crediário", "2-Cartão", "3-Cheque", "4-Multiplos Pagto"};
    const struct
    {
        const char *item;
        const QStringList &lista;
        int esperado;
    } casos[] = {
        {"0-Dinheiro", balcao, 0},     {"3-Cheque", balcao, 4},   {"4-Cred-Rotativo", balcao, 5},
        {"5-Multiplos Pagto", balcao, 6}, {"3-Cheque", ordem, 3},  {"4-Cred-Rotativo", ordem, -1},
        {"", balcao, -1},
    };
    for (const auto &c : casos)
        EXPECT_EQ(itemNoChamador(QString::fromUtf8(c.item), c.lista), c.esperado) << c.item;
    EXPECT_EQ(itensAcerto().size(), 6);
}

TEST(Trocas, ListOfAPeriodAndItsDeletions)
{
    qv::schema::TestDatabase db;
    auto &c = db.connection();
    c.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI) VALUES (3, 'MARIA DAS DORES')"));
    const QDate d(2026, 5, 10);
    for (int i = 0; i < 5; ++i)   // the 8th to the 12th, one a day
        registrarTroca(c, NovaTroca{10 + i, d.addDays(-20), d.addDays(i - 2), 1, QStringLiteral("P%1").arg(i), i == 2 ? 3 : 0});
    qv::db::ClientDataset ds;
    abrirLista(ds, c, d.addDays(-1), d.addDays(1));   // both ends included
    ASSERT_EQ(ds.recordCount(), 3);
    ds.setRecNo(2);
    EXPECT_EQ(ds.value("PEDIDO").toInt(), 12);
    EXPECT_EQ(ds.value("NOME_CLI").toString(), QStringLiteral("MARIA DAS DORES"));
    EXPECT_EQ(ds.value("PROD_TROCADO").toString(), QStringLiteral("P2"));
    EXPECT_THROW(ds.setValue("PEDIDO", 99), std::exception);   // the list is read-only

    EXPECT_EQ(excluirTroca(c, ds.value("AUTCOD").toInt()), 1);
    EXPECT_EQ(contar(c), 4);
    EXPECT_EQ(excluirTrocasDoPeriodo(c, d, d.addDays(2)), 2);   // the 11th and 12th; the 10th went already
    EXPECT_EQ(contar(c), 2);
    EXPECT_EQ(tituloExportacao(d, d.addDays(2)), QStringLiteral("Lista de Trocas entre: 10/05/2026 e 12/05/2026 - Quorvel"));
}
