// Check-list types and items, and the list of one order, on a real database.
#include "qv/customers/servicereports/checklist.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/schema/testdatabase.h"

#include <gtest/gtest.h>

using namespace qv::customers::servicereports;

namespace {

QVariant valor(qv::db::Connection &c, const QString &sql)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, sql);
}

// the saved list of order 7 of customer 3 as "name=position/remark" by name
QStringList salva(qv::db::Connection &c)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    QStringList l;
    for (const QVariantMap &r : qv::db::selectRows(
             tr, "SELECT D.NOME_ITEM, O.VALOR_ITEM, O.OBS_ITEM FROM ORDEM_CHECKLIST O JOIN CHECK_LIST_DET D ON "
                 "D.AUTOCOD = O.COD_ITEM WHERE O.COD_ORDEM_ITEM = 7 AND O.COD_CLIENTE_ITEM = 3 ORDER BY D.NOME_ITEM"))
        l << r.value("NOME_ITEM").toString() + "=" + r.value("VALOR_ITEM").toString() + "/" +
                 r.value("OBS_ITEM").toString();
    return l;
}

// types TV (ANTENA, CONTROLE, TELA) and RÁDIO (DIAL), order 7 of customer 3
void loja(qv::db::Connection &c)
{
    criarTipo(c, "TV");
    for (const char *n : {"TELA", "CONTROLE", "ANTENA"})
        incluirItem(c, "TV", n);
    criarTipo(c, "RÁDIO");
    incluirItem(c, "RÁDIO", "DIAL");
    c.exec("INSERT INTO ORDEM_SERV (AUTOCOD, CODCLI_ORD, DATA_ABR) VALUES (7, 3, '2024-05-02')");
}

ItemOrdem *item(QList<ItemOrdem> &l, const QString &nome)
{
    for (ItemOrdem &x : l)
        if (x.nome == nome)
            return &x;
    return nullptr;
}

} // namespace

TEST(Checklist, RegisterOfTypesAndItems)
{
    qv::schema::TestDatabase db;
    auto &c = db.connection();
    loja(c);
    EXPECT_EQ(tiposChecklist(c), QStringList({"RÁDIO", "TV"}));
    // the new type's placeholder took the first item: no row without a name is left
    const auto tv = itensDoTipo(c, "TV");
    ASSERT_EQ(tv.size(), 3);
    EXPECT_EQ(tv[0].nome, "ANTENA");
    incluirItem(c, "TV", "   ");   // blank adds nothing
    EXPECT_EQ(itensDoTipo(c, "TV").size(), 3);

    // deleting the last item of a type removes the type
    excluirItem(c, itensDoTipo(c, "RÁDIO").first().cod);
    EXPECT_EQ(tiposChecklist(c), QStringList{"TV"});

    // deleting a type leaves the orders' saved lists
    auto l = carregarLista(c, "TV", 7, 3);
    item(l, "TELA")->alternar();
    item(l, "TELA")->valor = "BOM";
    ASSERT_TRUE(salvarLista(c, 7, 3, "TV", l).isEmpty());
    excluirTipo(c, "TV");
    EXPECT_TRUE(tiposChecklist(c).isEmpty());
    EXPECT_EQ(valor(c, "SELECT COUNT(*) FROM ORDEM_CHECKLIST").toInt(), 1);
}

TEST(Checklist, OrderListRefusedSavedReplacedAndReloadedByType)
{
    qv::schema::TestDatabase db;
    auto &c = db.connection();
    loja(c);
    auto l = carregarLista(c, "TV", 7, 3);
    ASSERT_EQ(l.size(), 3);

    // ticked without a position: refused naming the item, nothing stored
    item(l, "CONTROLE")->alternar();
    item(l, "TELA")->alternar();
    item(l, "TELA")->valor = "RUIM";
    EXPECT_EQ(recusaSalvar(l).toStdString(), "O Item: CONTROLE está ativo mais não foi informado uma POSIÇÃO!\r\rVocê precisa "
                               "informar a Posição deste item antes de gravar.");
    EXPECT_TRUE(salva(c).isEmpty());

    // the operator gives the position, saves; then unticks TELA (its position cleared) and saves again
    item(l, "CONTROLE")->valor = "SIM";
    item(l, "CONTROLE")->obs = "SEM PILHAS";
    ASSERT_TRUE(recusaSalvar(l).isEmpty());
    ASSERT_TRUE(salvarLista(c, 7, 3, "TV", l).isEmpty());
    EXPECT_EQ(salva(c), QStringList({"CONTROLE=SIM/SEM PILHAS", "TELA=RUIM/"}));
    EXPECT_EQ(valor(c, "SELECT CHECKLIST_NOME FROM ORDEM_SERV WHERE AUTOCOD = 7").toString(), "TV");
    item(l, "TELA")->alternar();
    EXPECT_TRUE(item(l, "TELA")->valor.isEmpty());
    ASSERT_TRUE(salvarLista(c, 7, 3, "TV", l).isEmpty());
    EXPECT_EQ(salva(c), QStringList{"CONTROLE=SIM/SEM PILHAS"});

    // reopened: TV shows the answers, RÁDIO its items unticked; another customer's order sees nothing
    auto tv = carregarLista(c, "TV", 7, 3);
    EXPECT_TRUE(item(tv, "CONTROLE")->usar);
    EXPECT_EQ(item(tv, "CONTROLE")->obs, "SEM PILHAS");
    EXPECT_FALSE(item(tv, "TELA")->usar);
    const auto radio = carregarLista(c, "RÁDIO", 7, 3);
    ASSERT_EQ(radio.size(), 1);
    EXPECT_FALSE(radio[0].usar);
    auto outro = carregarLista(c, "TV", 7, 4);
    EXPECT_FALSE(item(outro, "CONTROLE")->usar);
}

TEST(Checklist, FailedInsertLeavesThePreviousListAndType)
{
    qv::schema::TestDatabase db;
    auto &c = db.connection();
    loja(c);
    auto l = carregarLista(c, "TV", 7, 3);
    item(l, "ANTENA")->alternar();
    item(l, "ANTENA")->valor = "ALTO";
    ASSERT_TRUE(salvarLista(c, 7, 3, "TV", l).isEmpty());

    // three ticked; the third's position is longer than the column takes
    for (ItemOrdem &x : l) {
        x.usar = true;
        x.valor = "BAIXO";
    }
    item(l, "TELA")->valor = "MUITO RUIM";
    const QString r = salvarLista(c, 7, 3, "RÁDIO", l);
    EXPECT_TRUE(r.startsWith(kFalhaItem)) << r.toStdString();
    EXPECT_EQ(salva(c), QStringList{"ANTENA=ALTO/"});
    EXPECT_EQ(valor(c, "SELECT CHECKLIST_NOME FROM ORDEM_SERV WHERE AUTOCOD = 7").toString(), "TV");
}
