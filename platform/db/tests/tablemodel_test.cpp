// Table model over a client dataset: display formats, current row, editing.
#include "qv/db/clientdataset.h"
#include "qv/db/tablemodel.h"
#include "qv/db/testing.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace qv::db;
using qv::Decimal;

TEST(TableModel, FormatsFollowsCursorAndEdits)
{
    TempDatabase db;
    Connection &c = db.connection();
    c.exec("CREATE TABLE P (COD INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30), PRECO DOUBLE PRECISION, "
           "COMISSAO NUMERIC(9,2), DATA_CAD DATE, HORA TIME)");
    c.exec("INSERT INTO P VALUES (42, :N, 1234.5, 1234567.891, '2024-03-05', '08:07:06')", {{"N", QString::fromUtf8("AÇÃO")}});
    c.exec("INSERT INTO P VALUES (43, 'B', -0.005, NULL, NULL, NULL)");
    ClientDataset ds;
    ds.open(c, "SELECT * FROM P ORDER BY COD");
    DatasetTableModel m(&ds);
    EXPECT_EQ(m.columnCount(), 6); // every field without columns
    m.addColumn("COD", QString::fromUtf8("Código"), "#00000");
    m.addColumn("NOME", "Nome");
    m.addColumn("PRECO", QString::fromUtf8("Preço"), "R$ #,##0.00");
    m.addColumn("COMISSAO", QString::fromUtf8("Comissão"));
    m.addColumn("DATA_CAD", "Cadastro");
    m.addColumn("HORA", "Hora", QString(), false);
    EXPECT_EQ(m.columnCount(), 6);
    EXPECT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.headerData(2, Qt::Horizontal).toString(), QString::fromUtf8("Preço"));
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), QStringLiteral("00042"));
    EXPECT_EQ(m.data(m.index(0, 1)).toString(), QString::fromUtf8("AÇÃO"));
    EXPECT_EQ(m.data(m.index(0, 2)).toString(), QStringLiteral("R$ 1.234,50"));
    EXPECT_EQ(m.data(m.index(0, 3)).toString(), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(m.data(m.index(0, 4)).toString(), QStringLiteral("05/03/2024"));
    EXPECT_EQ(m.data(m.index(0, 5)).toString(), QStringLiteral("08:07:06"));
    EXPECT_EQ(m.data(m.index(1, 3)).toString(), QString());
    EXPECT_EQ(m.data(m.index(1, 4)).toString(), QString());
    EXPECT_EQ(m.data(m.index(1, 2)).toString(), QStringLiteral("-R$ 0,01"));
    EXPECT_TRUE(m.data(m.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_EQ(m.data(m.index(0, 3), Qt::EditRole).value<Decimal>(), Decimal::fromScaled(123456789, 2));

    QSignalSpy current(&m, &DatasetTableModel::currentRowChanged);
    ds.next();
    EXPECT_EQ(m.currentRow(), 1);
    ASSERT_EQ(current.count(), 1);
    EXPECT_EQ(current.at(0).at(0).toInt(), 1);
    m.setCurrentRow(0);
    EXPECT_EQ(ds.recNo(), 1);

    EXPECT_TRUE(m.flags(m.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m.flags(m.index(0, 5)) & Qt::ItemIsEditable);
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(m.setData(m.index(1, 1), "NOVO NOME"));
    EXPECT_EQ(ds.state(), DatasetState::Edit);
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_GE(changed.count(), 1);
    EXPECT_FALSE(m.setData(m.index(1, 2), "abc"));
    ds.post();
    EXPECT_EQ(m.data(m.index(1, 1)).toString(), QStringLiteral("NOVO NOME"));

    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    ds.append();
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(m.rowCount(), 3);
    ds.cancel();
    EXPECT_EQ(m.rowCount(), 2);
    ds.cancelUpdates();
    EXPECT_EQ(m.data(m.index(1, 1)).toString(), QStringLiteral("B"));
    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
    ds.refresh(c);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(m.columnCount(), 6);
}
