// The navigator bar: which buttons are on, and where they move the list.
#include "qv/db/navegador.h"
#include "qv/db/testing.h"

#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qv::db;

namespace {

using Ligados = std::array<bool, 4>;

Ligados ligados(const NavegadorDataset &n)
{
    Ligados l{};
    for (int i = 0; i < 4; ++i)
        l[i] = n.botoes()[i]->isEnabled();
    return l;
}

} // namespace

TEST(NavegadorDataset, ButtonsFollowTheListAndItsPackets)
{
    TempDatabase db;
    Connection &c = db.connection();
    c.exec("CREATE TABLE T (COD INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10))");
    for (int i = 1; i <= 3; ++i)
        c.exec("INSERT INTO T VALUES (:C, 'X')", {{"C", i}});

    ClientDataset ds;
    QWidget janela;
    NavegadorDataset nav(&ds, &janela, QStringLiteral("DBNavigator1"));
    EXPECT_EQ(nav.botao(NavegadorDataset::Ultimo)->objectName(), QStringLiteral("DBNavigator1_3"));
    EXPECT_EQ(ligados(nav), (Ligados{false, false, false, false})); // closed

    ds.setPacketRecords(2);
    ds.setKeyFields({"COD"});
    ds.setUpdateTable("T");
    ds.open(c, "SELECT COD, NOME FROM T ORDER BY COD");
    EXPECT_EQ(ligados(nav), (Ligados{false, false, true, true}));

    // the second row is the last read so far, but a packet is still to come
    nav.botao(NavegadorDataset::Proximo)->click();
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ligados(nav), (Ligados{true, true, true, true}));

    int movidos = 0;
    nav.aoMover = [&] { ++movidos; };
    nav.botao(NavegadorDataset::Ultimo)->click();
    EXPECT_EQ(ds.value("COD").toInt(), 3);
    EXPECT_EQ(movidos, 1);
    EXPECT_EQ(ligados(nav), (Ligados{true, true, false, false}));

    // a row being typed holds the list where it is
    ds.edit();
    EXPECT_EQ(ligados(nav), (Ligados{false, false, false, false}));
    nav.mover(NavegadorDataset::Primeiro);
    EXPECT_EQ(ds.recNo(), 3);
    ds.cancel();
    EXPECT_EQ(ligados(nav), (Ligados{true, true, false, false}));

    // and so does the window's own edit state
    bool editando = true;
    nav.podeMover = [&] { return !editando; };
    nav.atualizar();
    EXPECT_EQ(ligados(nav), (Ligados{false, false, false, false}));
    nav.mover(NavegadorDataset::Primeiro);
    EXPECT_EQ(ds.recNo(), 3);
    editando = false;
    nav.atualizar();
    nav.botao(NavegadorDataset::Primeiro)->click();
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ligados(nav), (Ligados{false, false, true, true}));

    ds.close();
    EXPECT_EQ(ligados(nav), (Ligados{false, false, false, false}));
}
