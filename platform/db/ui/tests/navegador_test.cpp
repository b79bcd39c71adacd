// The navigator bar: which buttons are on, and where they move the list.
#include "qv/db/leituradofim.h"
#include "qv/db/navegador.h"
#include "qv/db/tablemodel.h"
#include "qv/db/testing.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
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

// A list read from its end: "|<" and "<" stay on while rows above are unread; scrolling
// the grid to its top reads them in, a packet at a time, with the rows on screen kept
// where they were; "|<" reads from the start again.
TEST(NavegadorDataset, ListReadFromTheEndReadsAboveAsTheGridScrollsUp)
{
    TempDatabase db;
    Connection &c = db.connection();
    c.exec("CREATE TABLE T (COD INTEGER NOT NULL PRIMARY KEY)");
    c.exec("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 350) DO BEGIN "
           "INSERT INTO T VALUES (:I); I = I + 1; END END");
    ClientDataset ds;
    ds.setPacketRecords(100);
    ds.setCommandText("SELECT COD FROM T ORDER BY COD");
    ds.setReverseCommandText("SELECT COD FROM T ORDER BY COD DESC");
    ds.open(c);
    QWidget janela;
    NavegadorDataset nav(&ds, &janela, QStringLiteral("DBNavigator1"));
    auto *grade = new QTableView(&janela);
    DatasetTableModel modelo(&ds);
    grade->setModel(&modelo);
    lerAcimaAoRolar(grade, &ds);
    janela.resize(400, 300);
    grade->resize(400, 260);
    janela.show();

    nav.botao(NavegadorDataset::Ultimo)->click();
    EXPECT_EQ(ds.value("COD").toInt(), 350);
    EXPECT_EQ(modelo.rowCount(), 100);
    EXPECT_EQ(ligados(nav), (Ligados{true, true, false, false}));
    grade->scrollToBottom();
    QApplication::processEvents();
    EXPECT_EQ(modelo.rowCount(), 100); // the bottom reads nothing

    QScrollBar *barra = grade->verticalScrollBar();
    barra->setValue(barra->minimum());
    QApplication::processEvents();
    EXPECT_EQ(modelo.rowCount(), 200);
    EXPECT_EQ(grade->rowAt(0), 100); // the first row seen is still COD 251
    EXPECT_EQ(modelo.data(modelo.index(grade->rowAt(0), 0)).toString(), QStringLiteral("251"));
    EXPECT_EQ(ds.value("COD").toInt(), 350);
    for (int i = 0; i < 5 && !ds.allFetched(); ++i) {
        barra->setValue(barra->minimum());
        QApplication::processEvents();
    }
    EXPECT_TRUE(ds.allFetched());
    EXPECT_EQ(modelo.rowCount(), 350);
    EXPECT_EQ(modelo.data(modelo.index(0, 0)).toString(), QStringLiteral("1"));

    // read from the end again, then "|<": the list from its start, in packets
    nav.botao(NavegadorDataset::Ultimo)->click();
    ds.open(c);
    nav.botao(NavegadorDataset::Ultimo)->click();
    EXPECT_TRUE(ds.readingFromEnd());
    nav.botao(NavegadorDataset::Primeiro)->click();
    EXPECT_FALSE(ds.readingFromEnd());
    EXPECT_EQ(ds.value("COD").toInt(), 1);
    EXPECT_EQ(modelo.rowCount(), 100);
    EXPECT_EQ(ligados(nav), (Ligados{false, false, true, true}));
}
