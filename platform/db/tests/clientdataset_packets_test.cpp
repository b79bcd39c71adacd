// Client datasets reading on: rows kept compact, packets, following statements, reading from
// the end, and table models over them.
#include "clientdataset_fixture.h"

#include "qv/db/error.h"
#include "qv/db/tablemodel.h"

#include <QSet>
#include <limits>

using namespace dataset_tests;

// Rows are kept compact (the bytes each value uses) and decoded when asked for: every kind
// of column gives the same value as the statement read directly, nulls stay null, an empty
// text stays empty, a text filling its declared width in multi-byte letters comes back whole.
TEST_F(DatasetTest, RowsKeptCompactDecodeAsReadDirectly)
{
    c.exec("CREATE TABLE TIPOS (ID INTEGER NOT NULL PRIMARY KEY, CURTO SMALLINT, GRANDE BIGINT, N2 NUMERIC(9,2), "
           "N4 NUMERIC(18,4), F FLOAT, D DOUBLE PRECISION, DT DATE, HR TIME, TS TIMESTAMP, C CHAR(3), "
           "V VARCHAR(512), V1 VARCHAR(1), B BOOLEAN, OCT CHAR(4) CHARACTER SET OCTETS)");
    const QString cheio = QString(512, QChar(0x00C7)); // "Ç" x 512: two bytes each in UTF-8
    struct Linha { int id; QVariantMap v; };
    const Linha linhas[] = {
        {1, {{"CURTO", -7}, {"GRANDE", 9000000000LL}, {"N2", dec("-12.34")}, {"N4", dec("1.2345")}, {"F", 0.5},
             {"D", 2.25}, {"DT", QDate(2024, 2, 29)}, {"HR", QTime(23, 59, 58)},
             {"TS", QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))}, {"C", "AB"}, {"V", u("AÇÚCAR")}, {"V1", "S"},
             {"B", true}, {"OCT", QByteArray("\x01\x00\x02\x03", 4)}}},
        {2, {}},                              // every column null
        {3, {{"V", ""}, {"C", ""}, {"B", false}}}, // empty texts, not null
        {4, {{"V", cheio}, {"N2", dec("0")}}},
    };
    for (const Linha &l : linhas) {
        QVariantMap p = l.v;
        p.insert("ID", l.id);
        for (const char *k : {"CURTO", "GRANDE", "N2", "N4", "F", "D", "DT", "HR", "TS", "C", "V", "V1", "B", "OCT"})
            if (!p.contains(k))
                p.insert(k, QVariant());
        c.exec("INSERT INTO TIPOS VALUES (:ID, :CURTO, :GRANDE, :N2, :N4, :F, :D, :DT, :HR, :TS, :C, :V, :V1, :B, :OCT)", p);
    }
    const QString sql = QStringLiteral("SELECT * FROM TIPOS ORDER BY ID");
    QList<QVariantMap> direto;
    {
        Transaction tr(c, TransactionMode::ReadOnly);
        direto = selectRows(tr, sql);
    }
    for (int pacote : {-1, 1}) { // read at open, and in packets through the dataset's own cursor
        ClientDataset ds;
        ds.setPacketRecords(pacote);
        ds.open(c, sql);
        ds.fetchAll();
        ASSERT_EQ(ds.recordCount(), 4);
        for (int r = 0; r < 4; ++r)
            for (int f = 0; f < ds.fieldCount(); ++f) {
                const QVariant a = ds.valueAt(r, f), b = direto[r].value(ds.field(f).name);
                EXPECT_EQ(a.isNull(), b.isNull()) << r << " " << ds.field(f).name.toStdString();
                EXPECT_EQ(a, b) << r << " " << ds.field(f).name.toStdString();
            }
        ds.setRecNo(4);
        EXPECT_EQ(ds.value("V").toString(), cheio);
        ds.setRecNo(3);
        EXPECT_FALSE(ds.isNull("V"));
        EXPECT_EQ(ds.value("V").toString(), QString());
        ds.setRecNo(2);
        EXPECT_TRUE(ds.isNull("V"));
        EXPECT_TRUE(ds.isNull("B"));
    }
}

// The compact rows over thousands of rows: integers at their limits, doubles that are
// decimals and doubles that are not (their bits come back, -0.0 included), texts that repeat
// down a column (kept once) beside texts that never do, CHAR with and without padding. Every
// value read equals the statement's own, in any order of reading; a row changed, applied and
// cancelled keeps the others as they were read.
TEST_F(DatasetTest, CompactRowsGiveBackEveryKindOverManyRows)
{
    c.exec("CREATE TABLE MUITAS (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), FORN VARCHAR(80), "
           "CIDADE VARCHAR(40), D DOUBLE PRECISION, G BIGINT, S SMALLINT, N NUMERIC(18,4), C CHAR(5), "
           "OCT CHAR(3) CHARACTER SET OCTETS)");
    const double doubles[] = {0.0, -0.0, 12.34, -1234.5678, 0.1 + 0.2, 1.0 / 3, 1e300, -2.5e-12, 99999999.99, 7.0};
    const qint64 grandes[] = {0, 1, -1, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(), 300};
    const QString forns[] = {u("AÇÚCAR UNIÃO LTDA"), u("FORNECEDOR JOÃO"), u("CAFÉ PILÃO"), QString()};
    constexpr int kLinhas = 9000; // past the point where a column of unique texts stops being shared
    {
        Transaction tr(c);
        Query q(tr, "INSERT INTO MUITAS VALUES (:ID, :NOME, :FORN, :CIDADE, :D, :G, :S, :N, :C, :OCT)");
        for (int i = 0; i < kLinhas; ++i) {
            q.bind("ID", i);
            q.bind("NOME", u("PRODUTO Ç %1").arg(i));
            // the suppliers repeat; from row 5,000 on also names never seen before
            q.bind("FORN", i >= 5000 && i % 3 == 0 ? u("NOVO %1").arg(i) : forns[i % 4]);
            q.bind("CIDADE", i % 5 == 0 ? QVariant() : QVariant(u("SÃO PAULO")));
            q.bind("D", doubles[i % 10]);
            q.bind("G", grandes[i % 6]);
            q.bind("S", i % 2 ? -32768 : 32767);
            q.bind("N", dec(i % 2 ? "-99999.9999" : "0.0001"));
            q.bind("C", i % 3 == 0 ? QVariant("AB ") : i % 3 == 1 ? QVariant("ABCDE") : QVariant(""));
            q.bind("OCT", QByteArray("\x00\x20\x00", 3));
            q.execute();
        }
        tr.commit();
    }
    const QString sql = QStringLiteral("SELECT * FROM MUITAS ORDER BY ID");
    QList<QVariantMap> direto;
    {
        Transaction tr(c, TransactionMode::ReadOnly);
        direto = selectRows(tr, sql);
    }
    auto igual = [](const QVariant &a, const QVariant &b) {
        if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double) {
            const double x = a.toDouble(), y = b.toDouble();
            return std::memcmp(&x, &y, sizeof x) == 0; // the same bits: -0.0 is not 0.0
        }
        return a.isNull() == b.isNull() && a == b;
    };
    for (int pacote : {-1, 700}) {
        ClientDataset ds;
        ds.setPacketRecords(pacote);
        ds.open(c, sql);
        ds.fetchAll();
        ASSERT_EQ(ds.recordCount(), kLinhas);
        for (int r = 0; r < kLinhas; ++r)
            for (int f = 0; f < ds.fieldCount(); ++f)
                ASSERT_TRUE(igual(ds.valueAt(r, f), direto[r].value(ds.field(f).name)))
                    << r << " " << ds.field(f).name.toStdString() << " " << ds.valueAt(r, f).toString().toStdString();
        // rows read in turns, column by column across rows
        for (int f = 0; f < ds.fieldCount(); ++f)
            for (int r : {8999, 0, 5001, 5001, 1, 8999})
                ASSERT_TRUE(igual(ds.valueAt(r, f), direto[r].value(ds.field(f).name))) << r << " " << f;
        // one row changed and applied, another changed and cancelled: the rest as read
        ASSERT_TRUE(ds.locate("ID", 6003));
        ds.edit();
        ds.setValue("FORN", u("FORNECEDOR JOÃO"));
        ds.post();
        runInTransaction(c, [&](Transaction &tr) { ds.applyUpdates(tr); });
        ASSERT_TRUE(ds.locate("ID", 4));
        ds.edit();
        ds.setValue("CIDADE", u("RIBEIRÃO"));
        ds.cancel();
        EXPECT_EQ(ds.changeCount(), 0);
        for (int r : {4, 6002, 6003, 6004})
            for (int f = 0; f < ds.fieldCount(); ++f) {
                const QVariant esperado = r == 6003 && ds.field(f).name == "FORN" ? QVariant(u("FORNECEDOR JOÃO"))
                                                                                  : direto[r].value(ds.field(f).name);
                EXPECT_TRUE(igual(ds.valueAt(r, f), esperado)) << r << " " << ds.field(f).name.toStdString();
            }
        EXPECT_EQ(val("SELECT FORN FROM MUITAS WHERE ID = 6003").toString(), u("FORNECEDOR JOÃO"));
        c.exec("UPDATE MUITAS SET FORN = :F WHERE ID = 6003", {{"F", direto[6003].value("FORN")}});
        EXPECT_EQ(ds.aggregate(AggregateKind::Count, "CIDADE").toLongLong(), kLinhas - kLinhas / 5);
    }
}

// Packets: the first packet only at open; moving past it, locate, last() and a table
// model read on; refresh and apply keep working on a partly read dataset.
TEST_F(DatasetTest, ReadsInPackets)
{
    c.exec("CREATE TABLE BIG (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), OBS BLOB SUB_TYPE TEXT)");
    c.exec("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1000) DO BEGIN "
           "INSERT INTO BIG VALUES (:I, 'ITEM ' || :I, 'NOTA ' || :I); I = I + 1; END END");
    const QString sql = QStringLiteral("SELECT * FROM BIG ORDER BY ID");

    ClientDataset ds;
    EXPECT_EQ(ds.packetRecords(), -1);
    ds.setPacketRecords(100);
    ds.open(c, sql);
    EXPECT_EQ(ds.recordCount(), 100);
    EXPECT_FALSE(ds.allFetched());

    // next() past the last row read reads the next packet (blobs too, in the kept transaction)
    ds.setRecNo(100);
    ds.next();
    EXPECT_EQ(ds.recordCount(), 200);
    EXPECT_EQ(ds.value("ID").toInt(), 101);
    EXPECT_EQ(ds.value("OBS").toString(), QStringLiteral("NOTA 101"));
    EXPECT_FALSE(ds.eof());

    // locate reads on until it finds the row; a row that does not exist reads everything
    EXPECT_TRUE(ds.locate("ID", 450));
    EXPECT_EQ(ds.recNo(), 450);
    EXPECT_EQ(ds.recordCount(), 500);
    EXPECT_EQ(ds.fetchMore(), 100);
    EXPECT_EQ(ds.recordCount(), 600);

    // apply after a partial read: edit a read row, the rest stays unread
    ds.locate("ID", 3);
    ds.edit();
    ds.setValue("NOME", QStringLiteral("MUDADO"));
    ds.post();
    runInTransaction(c, [&](Transaction &tr) { ds.applyUpdates(tr); });
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(val("SELECT NOME FROM BIG WHERE ID = 3").toString(), QStringLiteral("MUDADO"));
    EXPECT_FALSE(ds.allFetched());

    // refresh reads as many rows as before and finds its record again, also past them
    c.exec("UPDATE BIG SET NOME = 'DE FORA' WHERE ID = 3");
    ds.refresh(c);
    EXPECT_EQ(ds.recordCount(), 600);
    EXPECT_EQ(ds.value("ID").toInt(), 3);
    EXPECT_EQ(ds.value("NOME").toString(), QStringLiteral("DE FORA"));
    ds.locate("ID", 650);
    ds.refresh(c);
    EXPECT_EQ(ds.value("ID").toInt(), 650);
    EXPECT_EQ(ds.recordCount(), 700);

    // last() reads all; the transaction ends with the cursor
    ds.last();
    EXPECT_EQ(ds.recordCount(), 1000);
    EXPECT_TRUE(ds.allFetched());
    EXPECT_EQ(ds.value("ID").toInt(), 1000);
    EXPECT_EQ(ds.fetchMore(), 0);

    // "all": the default reads every row at open
    ClientDataset all;
    all.open(c, sql);
    EXPECT_EQ(all.recordCount(), 1000);
    EXPECT_TRUE(all.allFetched());
    ClientDataset some;
    some.setPacketRecords(300);
    some.open(c, sql);
    some.fetchAll();
    EXPECT_EQ(some.recordCount(), 1000);
    EXPECT_TRUE(some.allFetched());
    some.close();
    EXPECT_TRUE(some.allFetched());

    // a dataset closed or destroyed with its cursor open leaves the connection usable,
    // and one still open when the connection closes does not crash when it goes
    {
        ClientDataset open;
        open.setPacketRecords(10);
        open.open(c, sql);
        EXPECT_FALSE(open.allFetched());
    }
    EXPECT_EQ(c.exec("UPDATE BIG SET NOME = 'X' WHERE ID = 1"), 1);
    {
        ClientDataset late;
        late.setPacketRecords(10);
        late.open(c, sql);
        c.close();
        EXPECT_THROW(late.fetchMore(), DbError);
        c.open(db.params());
    }
}

// A table model over a dataset read in packets: the view's fetchMore adds rows at the end.
TEST_F(DatasetTest, TableModelReadsPacketsOnDemand)
{
    c.exec("CREATE TABLE BIG (ID INTEGER NOT NULL PRIMARY KEY)");
    c.exec("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 250) DO BEGIN "
           "INSERT INTO BIG VALUES (:I); I = I + 1; END END");
    ClientDataset ds;
    ds.setPacketRecords(100);
    ds.open(c, "SELECT ID FROM BIG ORDER BY ID");
    DatasetTableModel model(&ds);
    int inserted = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex &, int first, int last) {
        EXPECT_EQ(first, 100 + inserted);
        EXPECT_EQ(model.rowCount(), last + 1);
        inserted += last - first + 1;
    });
    EXPECT_EQ(model.rowCount(), 100);
    ASSERT_TRUE(model.canFetchMore(QModelIndex()));
    model.fetchMore(QModelIndex());
    EXPECT_EQ(model.rowCount(), 200);
    EXPECT_EQ(model.data(model.index(199, 0)).toString(), QStringLiteral("200"));
    model.fetchMore(QModelIndex());
    EXPECT_EQ(model.rowCount(), 250);
    EXPECT_EQ(inserted, 150);
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
    // the dataset's own reading (next past the last row read) reaches the model too
    ds.open(c, "SELECT ID FROM BIG ORDER BY ID");
    EXPECT_EQ(model.rowCount(), 100);
    inserted = 0;
    ds.setRecNo(100);
    ds.next();
    EXPECT_EQ(model.rowCount(), 200);
    EXPECT_EQ(inserted, 100);
    EXPECT_EQ(model.currentRow(), 100);
}

// Following statements: their rows come after the command's, as one result, in packets too.
TEST_F(DatasetTest, FollowingCommandsReadAsOneResult)
{
    const QString sql = QStringLiteral("SELECT COD_PROD, NOME_PROD FROM PRODUTOS WHERE COD_PROD IN (:A, :B) ORDER BY COD_PROD");
    for (int packet : {-1, 1}) {
        ClientDataset ds;
        ds.setPacketRecords(packet);
        ds.setCommandText(sql);
        ds.setParams({{"A", 50}, {"B", 10}});
        ds.setFollowingCommands({{sql, {{"A", 30}, {"B", 999}}}, {sql, {{"A", 20}, {"B", 40}}}});
        ds.open(c);
        ds.fetchAll();
        QList<int> codes;
        for (ds.first(); !ds.eof(); ds.next())
            codes << ds.value("COD_PROD").toInt();
        EXPECT_EQ(codes, (QList<int>{10, 50, 30, 20, 40})) << packet;
        // a new statement drops them
        ds.setCommandText("SELECT COD_PROD FROM PRODUTOS WHERE COD_PROD = 10");
        ds.open(c);
        EXPECT_EQ(ds.recordCount(), 1);
    }
    ClientDataset bad;
    bad.setCommandText("SELECT COD_PROD FROM PRODUTOS");
    bad.setFollowingCommands({{"SELECT COD_PROD, NOME_PROD FROM PRODUTOS", {}}});
    EXPECT_THROW(bad.open(c), std::logic_error);
}

// From the end: last() reads through the reverse statement and stands on the last row at
// once; the rows before come in at the top as the cursor goes back, and the dataset holds
// the same rows in the same order as one whole read, whatever the packet size.
TEST_F(DatasetTest, ReadsFromTheEnd)
{
    c.exec("CREATE TABLE BIG (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), OBS BLOB SUB_TYPE TEXT)");
    c.exec("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1000) DO BEGIN "
           "INSERT INTO BIG VALUES (:I, 'ITEM ' || :I, IIF(MOD(:I, 3) = 0, 'NOTA ' || :I, NULL)); I = I + 1; END END");
    const QString sql = QStringLiteral("SELECT ID, NOME, OBS FROM BIG WHERE ID > :MIN ORDER BY ID");
    const QString desc = QStringLiteral("SELECT ID, NOME, OBS FROM BIG WHERE ID > :MIN ORDER BY ID DESC");
    const auto rowsOf = [](ClientDataset &ds) {
        std::vector<std::string> r;
        for (int i = 0; i < ds.recordCount(); ++i)
            r.push_back(QStringLiteral("%1|%2|%3|%4")
                            .arg(ds.valueAt(i, 0).toString(), ds.valueAt(i, 1).toString(), ds.valueAt(i, 2).toString())
                            .arg(ds.valueAt(i, 2).isNull())
                            .toStdString());
        return r;
    };
    const auto mid = [](const std::vector<std::string> &v, size_t from) {
        return std::vector<std::string>(v.begin() + qsizetype(from), v.end());
    };
    ClientDataset whole;
    whole.open(c, sql, {{"MIN", 0}});
    const std::vector<std::string> all = rowsOf(whole);
    ASSERT_EQ(all.size(), 1000);

    for (int packet : {7, 100, 999, 1000, 5000}) {
        SCOPED_TRACE(packet);
        ClientDataset ds;
        ds.setPacketRecords(packet);
        ds.setCommandText(sql);
        ds.setReverseCommandText(desc);
        ds.setParam("MIN", 0);
        ds.open(c);
        EXPECT_FALSE(ds.readingFromEnd());

        // last: one packet, from the end, on the last row
        ds.last();
        const int held = std::min(packet, 1000);
        EXPECT_EQ(ds.recordCount(), held);
        EXPECT_EQ(ds.readingFromEnd(), packet <= 1000);
        EXPECT_EQ(ds.recNo(), held);
        EXPECT_TRUE(ds.eof());
        EXPECT_EQ(ds.value("ID").toInt(), 1000);
        EXPECT_EQ(rowsOf(ds), mid(all, size_t(1000 - held)));
        ds.next(); // nothing after the last row, and nothing read
        EXPECT_EQ(ds.recordCount(), held);
        EXPECT_EQ(ds.value("ID").toInt(), 1000);

        // back to the first row with prior(): every row once, in order
        QList<int> seen;
        for (ds.last(); !ds.bof(); ds.prior())
            seen.prepend(ds.value("ID").toInt());
        EXPECT_EQ(seen.size(), 1000);
        EXPECT_EQ(seen.first(), 1);
        EXPECT_EQ(seen.last(), 1000);
        EXPECT_EQ(QSet<int>(seen.begin(), seen.end()).size(), 1000);
        EXPECT_TRUE(ds.allFetched());
        EXPECT_EQ(rowsOf(ds), all);

        // last, then first, then next to the end: every row once again
        ds.close();
        ds.open(c);
        ds.last();
        ds.first();
        EXPECT_FALSE(ds.readingFromEnd());
        EXPECT_EQ(ds.value("ID").toInt(), 1);
        seen.clear();
        for (; !ds.eof(); ds.next())
            seen << ds.value("ID").toInt();
        EXPECT_EQ(seen.size(), 1000);
        EXPECT_EQ(rowsOf(ds), all);
    }

    // between: packets read above, then a locate that reads on, a refresh that keeps its
    // record, and a new search that starts from the top again
    ClientDataset ds;
    ds.setPacketRecords(100);
    ds.setCommandText(sql);
    ds.setReverseCommandText(desc);
    ds.setParam("MIN", 0);
    ds.open(c);
    ds.last();
    EXPECT_EQ(ds.fetchMore(), 100);
    EXPECT_EQ(ds.recordCount(), 200);
    EXPECT_EQ(ds.recNo(), 200); // the cursor stayed on its record
    EXPECT_EQ(ds.value("ID").toInt(), 1000);
    EXPECT_TRUE(ds.locate("ID", 990));
    EXPECT_EQ(ds.recNo(), 190);
    EXPECT_TRUE(ds.locate("ID", 450));
    EXPECT_EQ(ds.value("ID").toInt(), 450);
    EXPECT_EQ(ds.recordCount(), 600);
    EXPECT_EQ(ds.recNo(), 50);
    EXPECT_EQ(rowsOf(ds), mid(all, 400));
    c.exec("UPDATE BIG SET NOME = 'DE FORA' WHERE ID = 450");
    ds.refresh(c);
    EXPECT_TRUE(ds.readingFromEnd());
    EXPECT_EQ(ds.recordCount(), 600);
    EXPECT_EQ(ds.value("ID").toInt(), 450);
    EXPECT_EQ(ds.value("NOME").toString(), QStringLiteral("DE FORA"));
    c.exec("UPDATE BIG SET NOME = 'ITEM 450' WHERE ID = 450");
    EXPECT_FALSE(ds.locate("ID", 5000)); // reads every row above
    EXPECT_TRUE(ds.allFetched());
    EXPECT_EQ(ds.recordCount(), 1000);
    ds.refresh(c);
    EXPECT_EQ(ds.value("ID").toInt(), 450);
    EXPECT_EQ(rowsOf(ds), all);
    ds.setParam("MIN", 500);
    ds.open(c);
    EXPECT_FALSE(ds.readingFromEnd());
    EXPECT_EQ(ds.value("ID").toInt(), 501);
    ds.last();
    EXPECT_EQ(ds.value("ID").toInt(), 1000);
    EXPECT_EQ(rowsOf(ds), mid(all, 900));
    ds.first();
    EXPECT_EQ(ds.value("ID").toInt(), 501);
    ds.fetchAll();
    EXPECT_EQ(rowsOf(ds), mid(all, 500));
}

// Changes made on rows read from the end are applied and kept: first() with a change
// pending reads the rows above instead of reading again, a deleted row cancelled comes
// back in its place, and a table model hears the packets come in at the top.
TEST_F(DatasetTest, ChangesAndModelsFromTheEnd)
{
    c.exec("CREATE TABLE BIG (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40))");
    c.exec("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 250) DO BEGIN "
           "INSERT INTO BIG VALUES (:I, 'ITEM ' || :I); I = I + 1; END END");
    ClientDataset ds;
    ds.setPacketRecords(100);
    ds.setCommandText("SELECT ID, NOME FROM BIG ORDER BY ID");
    ds.setReverseCommandText("SELECT ID, NOME FROM BIG ORDER BY ID DESC");
    ds.open(c);
    DatasetTableModel model(&ds);
    QList<std::pair<int, int>> inserted;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex &, int first, int last) { inserted.append({first, last}); });
    ds.last();
    EXPECT_EQ(model.rowCount(), 100);
    EXPECT_EQ(model.currentRow(), 99);
    EXPECT_FALSE(model.canFetchMore(QModelIndex())); // nothing to read below the last row
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("151"));
    ds.fetchMore();
    EXPECT_EQ(inserted, (QList<std::pair<int, int>>{{0, 99}}));
    EXPECT_EQ(model.rowCount(), 200);
    EXPECT_EQ(model.currentRow(), 199);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("51"));

    // an edit, a delete and an append on the rows held
    ds.locate("ID", 240);
    ds.edit();
    ds.setValue("NOME", QStringLiteral("MUDADO"));
    ds.post();
    ds.locate("ID", 100);
    ds.deleteRecord();
    ds.append();
    ds.setValue("ID", 251);
    ds.setValue("NOME", QStringLiteral("NOVO"));
    ds.post();
    // first() keeps them: the rows above are read, not the whole list again
    ds.first();
    EXPECT_EQ(ds.value("ID").toInt(), 1);
    EXPECT_EQ(ds.recordCount(), 250);
    EXPECT_EQ(ds.changeCount(), 3);
    ds.cancelUpdates();
    QList<int> ids;
    for (ds.first(); !ds.eof(); ds.next())
        ids << ds.value("ID").toInt();
    QList<int> expected;
    for (int i = 1; i <= 250; ++i)
        expected << i;
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(ds.value("NOME").toString(), QStringLiteral("ITEM 250"));

    // applied from the end
    ds.open(c);
    ds.last();
    ds.edit();
    ds.setValue("NOME", QStringLiteral("ÚLTIMO"));
    ds.post();
    runInTransaction(c, [&](Transaction &tr) { ds.applyUpdates(tr); });
    EXPECT_EQ(val("SELECT NOME FROM BIG WHERE ID = 250").toString(), u("ÚLTIMO"));
    // a new statement without its reverse, refreshed while read from the end: from the start
    ds.open(c);
    ds.last();
    ASSERT_TRUE(ds.readingFromEnd());
    ds.setCommandText("SELECT ID, NOME FROM BIG WHERE ID > 240 ORDER BY ID");
    ds.refresh(c);
    EXPECT_FALSE(ds.readingFromEnd());
    EXPECT_EQ(ds.value("ID").toInt(), 250);
    EXPECT_EQ(ds.recordCount(), 10);
    ds.setReverseCommandText("SELECT ID, NOME FROM BIG ORDER BY ID DESC");
    ds.setCommandText("SELECT ID, NOME FROM BIG ORDER BY ID");
    ds.setReverseCommandText("SELECT ID, NOME FROM BIG ORDER BY ID DESC");
    // and with a change pending, last() on a fresh read reads every row instead
    ds.open(c);
    ds.edit();
    ds.setValue("NOME", QStringLiteral("PRIMEIRO"));
    ds.post();
    ds.last();
    EXPECT_FALSE(ds.readingFromEnd());
    EXPECT_EQ(ds.recordCount(), 250);
    EXPECT_EQ(ds.changeCount(), 1);
}
