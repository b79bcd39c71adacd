// qv_db against raw Firebird on the same database file in the same run.
//
// Three pieces of work, each measured three ways:
//   Layer  - through qv_db (Connection::exec / runInTransaction + Query / ClientDataset)
//   Raw    - the same statements straight through libfbclient's OO API (no conversions)
//   Isql   - the same statements in an isql-fb script on the same file; the time of an
//            isql-fb run with an empty script (start, attach, detach) is subtracted and the
//            rest divided by the number of repetitions in the script
// Work: (1) insert one row and commit; (2) one transaction of 20 inserted rows plus 3
// relative updates ("Q = Q - :q"); (3) reading 10,000 rows (into a ClientDataset for the
// layer; fetched into the message buffer for Raw; printed to /dev/null by isql-fb).
#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/testing.h"
#include "qv/db/transaction.h"

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <algorithm>
#include <atomic>
#include <functional>
#include <cstring>
#include <memory>

using namespace qv::db;

namespace {

// One database file and one id counter serve the whole run. Rows written by one benchmark stay
// there for the next ones, so an inserting benchmark must draw its keys from ids() or it hits a
// primary key already taken.
struct Fixture
{
    TempDatabase db{QStringLiteral("BENCH.FDB")};
    std::atomic<int> nextId{1};
    Fixture()
    {
        Connection &c = db.connection();
        c.exec("CREATE TABLE B1 (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), V NUMERIC(15,2), D DATE)");
        c.exec("CREATE TABLE ITENS (ID INTEGER NOT NULL PRIMARY KEY, COD_VD INTEGER, NOME VARCHAR(40), "
               "QT DOUBLE PRECISION, VLR NUMERIC(15,2))");
        c.exec("CREATE TABLE EST (ID INTEGER NOT NULL PRIMARY KEY, Q DOUBLE PRECISION)");
        c.exec("CREATE TABLE BIG (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), V NUMERIC(15,2), "
               "P DOUBLE PRECISION, D DATE, FLAG CHAR(1))");
        // The update work takes 1.5 from each of these three rows per transaction. Starting at
        // 1e9, the subtraction always works on a large, plainly positive balance, however many
        // times it is repeated.
        c.exec("INSERT INTO EST VALUES (1, 1e9)");
        c.exec("INSERT INTO EST VALUES (2, 1e9)");
        c.exec("INSERT INTO EST VALUES (3, 1e9)");
        c.exec("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 10000) DO BEGIN "
               "INSERT INTO BIG VALUES (:I, 'PRODUTO ' || :I, :I * 1.25, :I * 0.5, DATE '2024-01-01' + MOD(:I, 365), 'S'); "
               "I = I + 1; END END");
        // Each commit of a new file waits for the disk (forced writes); on a shared machine
        // that wait swamps what is measured here. QV_BENCH_FORCED_WRITES=1 keeps them on.
        if (qEnvironmentVariable("QV_BENCH_FORCED_WRITES") != QLatin1String("1")) {
            // The layer lets go of the file while gfix changes its write mode, and attaches again
            // below, so that all later work starts on an attachment made after the change.
            c.close();
            QProcess gfix;
            gfix.start(QStringLiteral("/usr/bin/gfix"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                                          QStringLiteral("-write"), QStringLiteral("async"), db.path()});
            gfix.waitForFinished(60000);
            // A failure here throws out of the constructor, so the run stops instead of measuring
            // with a write mode nobody asked for.
            if (gfix.exitCode() != 0)
                throw std::runtime_error("gfix: " + gfix.readAllStandardError().toStdString());
            c.open(db.params());
        }
    }
    // Reserves n consecutive ids and returns the first: with nextId at 41, ids(20) returns 41, the
    // caller owns 41 to 60, and the next call starts at 61.
    int ids(int n) { return nextId.fetch_add(n); }
};

// Built on the first call and kept until the program ends. main makes that first call, so creating
// and filling the tables falls outside the benchmarks.
Fixture &fx()
{
    static Fixture f;
    return f;
}

// The layer's connection, attached afresh like the raw benchmarks' own attachment: with
// asynchronous writes a detach writes the attachment's dirty pages, which would otherwise
// be paid by whichever benchmark runs next on the same attachment.
Connection &layer()
{
    // This is the fixture's own connection, not a copy. Raw and runIsql close and reopen the same
    // object, so work through this reference must not overlap with either of them.
    Connection &c = fx().db.connection();
    c.close();
    c.open(fx().db.params());
    return c;
}

// ------------------------------------------------------------------ isql-fb

double runIsql(const QByteArray &script)
{
    // Returns the wall time of one whole isql-fb process, from start to exit. The script goes
    // through a file that lives until this function returns; the flush matters because another
    // process reads it by name.
    QTemporaryFile f;
    f.open();
    f.write(script);
    f.flush();
    Fixture &x = fx();
    x.db.connection().close(); // nothing of ours attached while isql works
    QProcess p;
    // Standard error is kept apart because its text decides below whether the run failed.
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer t;
    t.start();
    // With -b isql stops at the first failing statement instead of running on, so a broken script
    // cannot pass as a fast one. Query output goes to /dev/null, but the rows are still fetched
    // and formatted.
    p.start(QStringLiteral("/usr/bin/isql-fb"),
            {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
             QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-i"), f.fileName(), x.db.path()});
    p.waitForFinished(600000);
    // The clock is read before the error text is handled and the connection reopened, so neither
    // counts as isql's time.
    const double secs = double(t.nsecsElapsed()) / 1e9;
    QByteArray err = p.readAllStandardError();
    err.replace("Rolling back work.", ""); // isql's note at the end of a script, not an error
    err = err.trimmed();
    // Reopened before the result is checked: even when the next lines throw, the fixture's
    // connection is open again, as it was before the run.
    x.db.connection().open(x.db.params());
    // Text on standard error counts as a failure even when the exit code is 0.
    if (p.exitCode() != 0 || !err.isEmpty())
        throw std::runtime_error("isql-fb: " + err.toStdString());
    return secs;
}

// Takes the smallest of five runs, the one least disturbed by other load on the machine. The
// static keeps it, so the five runs happen once, on the first call, and each isql figure has the
// same startup subtracted.
double isqlStartup()
{
    static double s = [] {
        double best = 1e9;
        for (int i = 0; i < 5; ++i)
            best = std::min(best, runIsql("COMMIT;\n"));
        return best;
    }();
    return s;
}

// Same transaction options as the block built in Raw, written as SQL; change both together or the
// comparison is no longer like for like. COMMIT ends the transaction, so each repetition in a
// script has to begin with this line again.
const char *kTpb = "SET TRANSACTION READ WRITE WAIT READ COMMITTED NO RECORD_VERSION LOCK TIMEOUT 10;\n";

// Puts reps copies of the unit into one script so that the process startup becomes a small part of
// the total, then reports the time of one copy. With a startup of 0.05 s, a total of 0.45 s and
// 200 copies, the iteration time is 0.002 s. Needs UseManualTime() at registration, since the time
// is set by hand.
void isqlBench(benchmark::State &state, int reps, const std::function<QByteArray(int)> &unit)
{
    const double startup = isqlStartup();
    for (auto _ : state) {
        // The script is built again for each iteration because the units draw new ids; running the
        // same text twice would repeat primary keys.
        QByteArray script;
        for (int r = 0; r < reps; ++r)
            script += unit(r);
        const double total = runIsql(script);
        // Noise can make a short run quicker than the measured startup; the lower bound keeps the
        // reported time from going negative.
        state.SetIterationTime(std::max(0.0, total - startup) / reps);
    }
    state.counters["isql_startup_ms"] = startup * 1000;
}

// ------------------------------------------------------------------ raw OO API

struct Raw
{
    Firebird::IMaster *master = Firebird::fb_get_master_interface();
    // This wrapper turns an error status into a C++ exception, which is why the calls below never
    // look at the status themselves. It is built from master, so master has to stay declared
    // before it.
    Firebird::ThrowStatusWrapper st{master->getStatus()};
    Firebird::IAttachment *att = nullptr;
    std::vector<unsigned char> tpb;
    Raw()
    {
        fx().db.connection().close(); // the raw attachment works alone, as the layer's does
        auto *util = master->getUtilInterface();
        auto *dpb = util->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
        // The connection character set is UTF-8, so the callers pass toUtf8() bytes and nothing
        // has to be converted on the client.
        dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
        // The parameter buffer belongs to the builder, so dpb may be disposed of only after the
        // attach call has read it.
        att = master->getDispatcher()->attachDatabase(&st, fx().db.path().toUtf8().constData(),
                                                      dpb->getBufferLength(&st), dpb->getBuffer(&st));
        dpb->dispose();
        auto *t = util->getXpbBuilder(&st, Firebird::IXpbBuilder::TPB, nullptr, 0);
        t->insertTag(&st, isc_tpb_write);
        t->insertTag(&st, isc_tpb_read_committed);
        t->insertTag(&st, isc_tpb_no_rec_version);
        t->insertTag(&st, isc_tpb_wait);
        t->insertInt(&st, isc_tpb_lock_timeout, 10);
        // The bytes are copied out before the builder goes away, and begin() then reuses them for
        // each transaction without building them again.
        tpb.assign(t->getBuffer(&st), t->getBuffer(&st) + t->getBufferLength(&st));
        t->dispose();
    }
    // Detaches first and only then gives the fixture its connection back, the reverse of the
    // constructor. Transactions and statements have to be finished before this point.
    ~Raw()
    {
        att->detach(&st);
        st.dispose();
        fx().db.connection().open(fx().db.params());
    }
    // The caller owns the returned transaction and has to end it with commit or rollback.
    Firebird::ITransaction *begin() { return att->startTransaction(&st, unsigned(tpb.size()), tpb.data()); }
};

// Input message laid out by the server's own metadata, filled by hand as a C++ program
// without a wrapper would.
struct RawMsg
{
    Firebird::IMessageMetadata *meta = nullptr;
    std::vector<unsigned char> buf;
    RawMsg(Raw &raw, Firebird::IStatement *stmt)
    {
        meta = stmt->getInputMetadata(&raw.st);
        // The length comes from the server's metadata and covers the values and their null
        // indicators for one row.
        buf.assign(meta->getMessageLength(&raw.st), 0); // null indicators 0: not null
        const unsigned n = meta->getCount(&raw.st);
        off.resize(n);
        // Offsets are looked up once here, so filling a row later costs no metadata calls, only
        // memory copies.
        for (unsigned i = 0; i < n; ++i)
            off[i] = meta->getOffset(&raw.st, i);
    }
    ~RawMsg() { meta->release(); }
    // Copies the bytes as they are, so T has to match the column's wire type exactly: qint32 for
    // INTEGER, double for DOUBLE PRECISION, qint64 for NUMERIC(15,2). A plain int literal for the
    // NUMERIC field would fill only half of it, hence the explicit template arguments at the
    // calls.
    template<class T> void set(unsigned i, T v) { std::memcpy(buf.data() + off[i], &v, sizeof v); }
    // A VARCHAR travels as a two-byte length followed by the text: "ITEM 7" is the number 6 and
    // then six bytes. Bytes left from a longer earlier value stay behind the length and are not
    // read. The text must fit the column's declared size.
    void setText(unsigned i, const QByteArray &t)
    {
        const quint16 len = quint16(t.size());
        std::memcpy(buf.data() + off[i], &len, 2);
        std::memcpy(buf.data() + off[i] + 2, t.constData(), len);
    }
    std::vector<unsigned> off;
};

} // namespace

// ============================================================ (1) insert one row and commit

void layerInsertCommit(Connection &c)
{
    const int id = fx().ids(1);
    // V is 1.25 times the id, made from a scaled integer so that no binary fraction is involved:
    // id 3 gives 375 with two decimals, 3.75.
    c.exec("INSERT INTO B1 (ID, NOME, V) VALUES (:ID, :NOME, :V)",
           {{"ID", id}, {"NOME", QStringLiteral("PRODUTO %1").arg(id)},
            {"V", QVariant::fromValue(qv::Decimal::fromScaled(id * 125LL, 2))}});
}

void rawInsertCommit(Raw &raw)
{
    const int id = fx().ids(1);
    auto *tra = raw.begin();
    // Prepared anew on each call, so the preparation is part of the measured work. Length 0 means
    // the text ends at its null character, and 3 is the SQL dialect. The flag brings the metadata
    // along with the prepare, which RawMsg asks for right after.
    auto *stmt = raw.att->prepare(&raw.st, tra, 0, "INSERT INTO B1 (ID, NOME, V) VALUES (?, ?, ?)", 3,
                                  Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    {
        // The inner block ends the message, and with it the hold on the metadata, before the
        // statement is freed.
        RawMsg msg(raw, stmt);
        msg.set<qint32>(0, id);
        msg.setText(1, QStringLiteral("PRODUTO %1").arg(id).toUtf8());
        // NUMERIC(15,2) is sent as a whole number of hundredths, so id 3 sends 375, the same 3.75
        // as in the layer's version.
        msg.set<qint64>(2, id * 125LL);
        stmt->execute(&raw.st, tra, msg.meta, msg.buf.data(), nullptr, nullptr);
    }
    stmt->free(&raw.st);
    tra->commit(&raw.st);
}

static void Layer_InsertCommit(benchmark::State &state)
{
    // Attaching happens before the loop and is therefore not timed.
    Connection &c = layer();
    for (auto _ : state)
        layerInsertCommit(c);
}

static void Raw_InsertCommit(benchmark::State &state)
{
    // The attachment lives as long as this object: opened before the timed loop, closed after it.
    Raw raw;
    for (auto _ : state)
        rawInsertCommit(raw);
}

static void Isql_InsertCommit(benchmark::State &state)
{
    // Each of the 200 copies is a transaction of its own, to match one insert and one commit. The
    // first arg() fills both places marked %1, so the id serves as key and as part of the name.
    isqlBench(state, 200, [](int) {
        const int id = fx().ids(1);
        return QByteArray(kTpb)
            + QStringLiteral("INSERT INTO B1 (ID, NOME, V) VALUES (%1, 'PRODUTO %1', %2);\nCOMMIT;\n")
                  .arg(id)
                  .arg(qv::Decimal::fromScaled(id * 125LL, 2).toString(2))
                  .toUtf8();
    });
}

// ============================================================ (2) 20 rows + 3 relative updates

void layerTx20Plus3(Connection &c)
{
    // The first id of the block also serves as COD_VD for all 20 rows: base 41 gives rows 41 to
    // 60, each with COD_VD 41.
    const int base = fx().ids(20);
    runInTransaction(c, [&](Transaction &tr) {
        // One Query is prepared once and bound again for each row, as the raw version does with
        // its statement, so 20 rows cost 20 executions but one preparation.
        Query ins(tr, "INSERT INTO ITENS (ID, COD_VD, NOME, QT, VLR) VALUES (:ID, :COD, :NOME, :QT, :VLR)");
        for (int i = 0; i < 20; ++i) {
            ins.bind("ID", base + i).bind("COD", base).bind("NOME", QStringLiteral("ITEM %1").arg(i))
                .bind("QT", 1.5).bind("VLR", QVariant::fromValue(qv::Decimal::fromScaled(1999, 2)));
            ins.execute();
        }
        Query upd(tr, "UPDATE EST SET Q = Q - :Q WHERE ID = :ID");
        // Ids 1 to 3 are the rows the fixture put into EST, so each update finds exactly one row.
        for (int k = 1; k <= 3; ++k) {
            upd.bind("Q", 1.5).bind("ID", k);
            upd.execute();
        }
    });
}

void rawTx20Plus3(Raw &raw)
{
    const int base = fx().ids(20);
    auto *tra = raw.begin();
    auto *ins = raw.att->prepare(&raw.st, tra, 0,
                                 "INSERT INTO ITENS (ID, COD_VD, NOME, QT, VLR) VALUES (?, ?, ?, ?, ?)", 3,
                                 Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    {
        // One buffer serves all 20 rows. Each pass overwrites every field, and the null indicators
        // stay at 0 from the constructor.
        RawMsg m(raw, ins);
        for (int i = 0; i < 20; ++i) {
            m.set<qint32>(0, base + i);
            m.set<qint32>(1, base);
            m.setText(2, QStringLiteral("ITEM %1").arg(i).toUtf8());
            m.set<double>(3, 1.5);
            // 1999 hundredths, the 19.99 that the layer and the isql script also insert.
            m.set<qint64>(4, 1999);
            ins->execute(&raw.st, tra, m.meta, m.buf.data(), nullptr, nullptr);
        }
    }
    ins->free(&raw.st);
    auto *upd = raw.att->prepare(&raw.st, tra, 0, "UPDATE EST SET Q = Q - ? WHERE ID = ?", 3,
                                 Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    {
        RawMsg u(raw, upd);
        for (int k = 1; k <= 3; ++k) {
            // Field numbers follow the order of the question marks in the statement: 0 is the
            // amount, 1 the id.
            u.set<double>(0, 1.5);
            u.set<qint32>(1, k);
            upd->execute(&raw.st, tra, u.meta, u.buf.data(), nullptr, nullptr);
        }
    }
    upd->free(&raw.st);
    tra->commit(&raw.st);
}

static void Layer_Tx20Plus3(benchmark::State &state)
{
    Connection &c = layer();
    for (auto _ : state)
        layerTx20Plus3(c);
}

static void Raw_Tx20Plus3(benchmark::State &state)
{
    Raw raw;
    for (auto _ : state)
        rawTx20Plus3(raw);
}

static void Isql_Tx20Plus3(benchmark::State &state)
{
    // Only 50 copies, since each already holds 23 statements, 1,150 in one script.
    isqlBench(state, 50, [](int) {
        const int base = fx().ids(20);
        QByteArray s(kTpb);
        for (int i = 0; i < 20; ++i)
            s += QStringLiteral("INSERT INTO ITENS (ID, COD_VD, NOME, QT, VLR) VALUES (%1, %2, 'ITEM %3', 1.5, 19.99);\n")
                     .arg(base + i).arg(base).arg(i).toUtf8();
        for (int k = 1; k <= 3; ++k)
            s += QStringLiteral("UPDATE EST SET Q = Q - 1.5 WHERE ID = %1;\n").arg(k).toUtf8();
        s += "COMMIT;\n";
        return s;
    });
}

// ============================================================ (3) read 10,000 rows

int layerRead10k(Connection &c)
{
    // The dataset is local, so releasing its records is part of the measured time as well.
    ClientDataset ds;
    ds.open(c, "SELECT * FROM BIG");
    return ds.recordCount();
}

// Reads the same rows one at a time without a dataset. Each of the six columns is asked for as a
// value, 60,000 in all, so that conversion is paid for; DoNotOptimize keeps the compiler from
// dropping the unused results.
int layerRead10kQuery(Connection &c)
{
    Transaction tr(c, TransactionMode::ReadOnly);
    Query q(tr, "SELECT * FROM BIG");
    int n = 0;
    while (q.next()) {
        for (int i = 0; i < q.columnCount(); ++i)
            benchmark::DoNotOptimize(q.value(i));
        ++n;
    }
    tr.commit();
    return n;
}

int rawRead10k(Raw &raw)
{
    // Reading has its own options instead of raw.begin(): read only, read committed with record
    // versions, no waiting. The isql script for the same work also asks for a read-only,
    // record-version transaction.
    static const unsigned char ro[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                                       isc_tpb_nowait};
    auto *tra = raw.att->startTransaction(&raw.st, sizeof ro, ro);
    auto *stmt = raw.att->prepare(&raw.st, tra, 0, "SELECT * FROM BIG", 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    auto *meta = stmt->getOutputMetadata(&raw.st);
    // Room for a single row; each fetch overwrites the one before, and nothing is converted or
    // kept.
    std::vector<unsigned char> buf(meta->getMessageLength(&raw.st));
    auto *cur = stmt->openCursor(&raw.st, tra, nullptr, nullptr, meta, 0);
    int n = 0;
    // The loop ends when the server reports no more data. A real error does not end it quietly,
    // because the status wrapper throws.
    while (cur->fetchNext(&raw.st, buf.data()) == Firebird::IStatus::RESULT_OK)
        ++n;
    // The cursor goes first, then the metadata and the statement, and the commit comes last, since
    // each depends on what is released after it.
    cur->close(&raw.st);
    meta->release();
    stmt->free(&raw.st);
    tra->commit(&raw.st);
    return n;
}

static void Layer_Read10k(benchmark::State &state)
{
    Connection &c = layer();
    // A read that returns another number of rows marks the benchmark as failed, so a short read
    // cannot show up as a good time.
    for (auto _ : state)
        if (layerRead10k(c) != 10000)
            state.SkipWithError("wrong count");
}

static void Layer_Read10kQuery(benchmark::State &state)
{
    Connection &c = layer();
    for (auto _ : state)
        if (layerRead10kQuery(c) != 10000)
            state.SkipWithError("wrong count");
}

static void Raw_Read10k(benchmark::State &state)
{
    Raw raw;
    for (auto _ : state)
        if (rawRead10k(raw) != 10000)
            state.SkipWithError("wrong count");
}

static void Isql_Read10k(benchmark::State &state)
{
    isqlBench(state, 5, [](int) {
        return QByteArray("SET TRANSACTION READ ONLY READ COMMITTED RECORD_VERSION;\nSELECT * FROM BIG;\nCOMMIT;\n");
    });
}



// ============================================================ ratios to the bare OO API
// The layer and the raw OO API take turns on the same work in the same run (each with its
// own attachment), so a change in the machine's load weighs on both alike; every figure
// is the median of its turns, and layer_per_raw their ratio. isql_per_raw: the isql-fb
// run of the same work (measured after the turns, nothing else attached) to the same raw
// median.

template<class L, class R>
void turns(benchmark::State &state, L layerWork, R rawWork, const std::function<double()> &isqlSeconds)
{
    // The times are kept outside the inner block because the medians are worked out after it. The
    // block's end drops both attachments, so isql later runs with neither of them open.
    std::vector<double> tl, tr;
    {
        Raw raw;
        // A connection of its own, because Raw has just closed the fixture's. Being declared
        // second it is destroyed first, and Raw then reopens the fixture's connection.
        Connection c(fx().db.params());
        for (int w = 0; w < 3; ++w) { // warm both
            layerWork(c);
            rawWork(raw);
        }
        for (auto _ : state) {
            QElapsedTimer t;
            // The order changes with each turn: the layer goes first on turns 0, 2, 4 and the raw
            // API on 1, 3, 5. Neither side is then always the one that follows the other's work.
            const bool layerFirst = tl.size() % 2 == 0;
            double a = 0, b = 0;
            if (layerFirst) {
                t.start();
                layerWork(c);
                a = double(t.nsecsElapsed());
                t.restart();
                rawWork(raw);
                b = double(t.nsecsElapsed());
            } else {
                t.start();
                rawWork(raw);
                b = double(t.nsecsElapsed());
                t.restart();
                layerWork(c);
                a = double(t.nsecsElapsed());
            }
            tl.push_back(a);
            tr.push_back(b);
            // The iteration time in the report is the layer's alone, in seconds; the raw time
            // appears only in the counters.
            state.SetIterationTime(a / 1e9);
        }
    }
    // Takes its vector by value because it sorts it. With an even number of turns it picks the
    // upper of the two middle values: index 200 of 400.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double ml = median(tl), mr = median(tr);
    state.counters["layer_us"] = ml / 1e3;
    state.counters["raw_us"] = mr / 1e3;
    // Example: medians of 600,000 ns and 400,000 ns give layer_us 600, raw_us 400 and a ratio of
    // 1.5.
    state.counters["layer_per_raw"] = mr > 0 ? ml / mr : 0;
    // An empty function means there is no isql counterpart, and both isql counters are then left
    // out.
    if (isqlSeconds) {
        const double isql = isqlSeconds() * 1e9;
        state.counters["isql_us"] = isql / 1e3;
        state.counters["isql_per_raw"] = mr > 0 ? isql / mr : 0;
    }
}

// The same reckoning as isqlBench, but for a single script run and returned in seconds, so that
// turns() can put it beside the raw median.
double isqlPerRun(int reps, const std::function<QByteArray(int)> &unit)
{
    QByteArray script;
    for (int r = 0; r < reps; ++r)
        script += unit(r);
    return std::max(0.0, runIsql(script) - isqlStartup()) / reps;
}

static void Ratio_InsertCommit(benchmark::State &state)
{
    turns(state, layerInsertCommit, rawInsertCommit, [] {
        return isqlPerRun(200, [](int) {
            const int id = fx().ids(1);
            return QByteArray(kTpb)
                + QStringLiteral("INSERT INTO B1 (ID, NOME, V) VALUES (%1, 'PRODUTO %1', %2);\nCOMMIT;\n")
                      .arg(id).arg(qv::Decimal::fromScaled(id * 125LL, 2).toString(2)).toUtf8();
        });
    });
}

static void Ratio_Tx20Plus3(benchmark::State &state)
{
    turns(state, layerTx20Plus3, rawTx20Plus3, [] {
        return isqlPerRun(50, [](int) {
            const int base = fx().ids(20);
            QByteArray s(kTpb);
            for (int i = 0; i < 20; ++i)
                s += QStringLiteral("INSERT INTO ITENS (ID, COD_VD, NOME, QT, VLR) VALUES (%1, %2, 'ITEM %3', 1.5, 19.99);\n")
                         .arg(base + i).arg(base).arg(i).toUtf8();
            for (int k = 1; k <= 3; ++k)
                s += QStringLiteral("UPDATE EST SET Q = Q - 1.5 WHERE ID = %1;\n").arg(k).toUtf8();
            return s + "COMMIT;\n";
        });
    });
}

static void Ratio_Read10k(benchmark::State &state)
{
    turns(state, layerRead10k, rawRead10k, [] {
        return isqlPerRun(5, [](int) {
            return QByteArray("SET TRANSACTION READ ONLY READ COMMITTED RECORD_VERSION;\nSELECT * FROM BIG;\nCOMMIT;\n");
        });
    });
}

static void Ratio_Read10kQuery(benchmark::State &state)
{
    // The empty braces leave out the isql run; Ratio_Read10k already gives that figure for the
    // same SELECT.
    turns(state, layerRead10kQuery, rawRead10k, {});
}

// ============================================================ pieces: prepare, execute

static void Layer_PrepareOnly(benchmark::State &state)
{
    Connection &c = layer();
    // One transaction spans the whole loop, so starting and ending it stays out of the figure.
    Transaction tr(c);
    for (auto _ : state) {
        // The Query is created and destroyed in each pass, so the figure includes releasing it,
        // just as the raw version times free().
        Query ins(tr, "INSERT INTO ITENS (ID, COD_VD, NOME, QT, VLR) VALUES (:ID, :COD, :NOME, :QT, :VLR)");
        benchmark::DoNotOptimize(ins.columnCount());
    }
}
static void Raw_PrepareOnly(benchmark::State &state)
{
    Raw raw;
    auto *tra = raw.begin();
    for (auto _ : state) {
        auto *ins = raw.att->prepare(&raw.st, tra, 0,
                                     "INSERT INTO ITENS (ID, COD_VD, NOME, QT, VLR) VALUES (?, ?, ?, ?, ?)", 3,
                                     Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        ins->free(&raw.st);
    }
    // Nothing was executed, so there is nothing to keep.
    tra->rollback(&raw.st);
}
static void Layer_ExecOnly(benchmark::State &state)
{
    Connection &c = layer();
    Transaction tr(c);
    // Prepared once before the loop; what remains in the timing is drawing an id, building the
    // text, binding and executing.
    Query ins(tr, "INSERT INTO ITENS (ID, COD_VD, NOME, QT, VLR) VALUES (:ID, :COD, :NOME, :QT, :VLR)");
    for (auto _ : state) {
        const int id = fx().ids(1);
        ins.bind("ID", id).bind("COD", id).bind("NOME", QStringLiteral("ITEM %1").arg(id))
            .bind("QT", 1.5).bind("VLR", QVariant::fromValue(qv::Decimal::fromScaled(1999, 2)));
        ins.execute();
    }
}
static void Raw_ExecOnly(benchmark::State &state)
{
    Raw raw;
    auto *tra = raw.begin();
    auto *ins = raw.att->prepare(&raw.st, tra, 0,
                                 "INSERT INTO ITENS (ID, COD_VD, NOME, QT, VLR) VALUES (?, ?, ?, ?, ?)", 3,
                                 Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    // The message is laid out once, outside the loop, so a pass only fills fields and executes.
    RawMsg m(raw, ins);
    for (auto _ : state) {
        const int id = fx().ids(1);
        m.set<qint32>(0, id);
        m.set<qint32>(1, id);
        m.setText(2, QStringLiteral("ITEM %1").arg(id).toUtf8());
        m.set<double>(3, 1.5);
        m.set<qint64>(4, 1999);
        ins->execute(&raw.st, tra, m.meta, m.buf.data(), nullptr, nullptr);
    }
    ins->free(&raw.st);
    // The commit of all the inserted rows comes after the loop and is not timed.
    tra->commit(&raw.st);
}

// in-process work first (the isql runs detach and re-attach the layer's connection)
BENCHMARK(Layer_InsertCommit)->MinWarmUpTime(0.3)->Unit(benchmark::kMicrosecond);
BENCHMARK(Raw_InsertCommit)->MinWarmUpTime(0.3)->Unit(benchmark::kMicrosecond);
BENCHMARK(Layer_Tx20Plus3)->MinWarmUpTime(0.3)->Unit(benchmark::kMicrosecond);
BENCHMARK(Raw_Tx20Plus3)->MinWarmUpTime(0.3)->Unit(benchmark::kMicrosecond);
BENCHMARK(Layer_Read10k)->MinWarmUpTime(0.3)->Unit(benchmark::kMillisecond);
BENCHMARK(Layer_Read10kQuery)->MinWarmUpTime(0.3)->Unit(benchmark::kMillisecond);
BENCHMARK(Raw_Read10k)->MinWarmUpTime(0.3)->Unit(benchmark::kMillisecond);
BENCHMARK(Layer_PrepareOnly)->MinWarmUpTime(0.3)->Unit(benchmark::kMicrosecond);
BENCHMARK(Raw_PrepareOnly)->MinWarmUpTime(0.3)->Unit(benchmark::kMicrosecond);
BENCHMARK(Layer_ExecOnly)->MinWarmUpTime(0.3)->Unit(benchmark::kMicrosecond);
BENCHMARK(Raw_ExecOnly)->MinWarmUpTime(0.3)->Unit(benchmark::kMicrosecond);
// The count is fixed at 3 because one iteration is already a full isql run of 200 transactions.
// UseManualTime makes the report use the per-copy time from isqlBench instead of the loop's own.
BENCHMARK(Isql_InsertCommit)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(Isql_Tx20Plus3)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(Isql_Read10k)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
// An even number of turns, so each side goes first equally often, 200 times here.
BENCHMARK(Ratio_InsertCommit)->UseManualTime()->Iterations(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(Ratio_Tx20Plus3)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(Ratio_Read10k)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(Ratio_Read10kQuery)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Checked before fx(), so a mistyped option ends the program without creating the database.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    fx(); // the database with its 10,000 rows exists before any timing starts
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
