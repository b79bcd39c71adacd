// Transactions: commit, rollback, RAII guard, retry on update conflicts.
#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/testing.h"
#include "qv/db/transaction.h"

#include <QElapsedTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace qv::db;

namespace {

class TransactionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        c.exec("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, Q DOUBLE PRECISION, N NUMERIC(15,2))");
        c.exec("INSERT INTO T VALUES (1, 1000000, 0)");
    }
    int count(Connection &conn, const char *sql = "SELECT COUNT(*) FROM T")
    {
        Transaction tr(conn, TransactionMode::ReadOnly);
        return selectValue(tr, sql).toInt();
    }
    TempDatabase db;
    Connection &c = db.connection();
};

} // namespace

TEST_F(TransactionTest, CommitIsSeenByAnotherConnection)
{
    Connection other = db.openConnection();
    Transaction tr(c);
    execute(tr, "INSERT INTO T VALUES (2, 0, 0)");
    EXPECT_TRUE(tr.isActive());
    EXPECT_EQ(count(other), 1); // read-only readers do not wait and do not see it yet
    tr.commit();
    EXPECT_FALSE(tr.isActive());
    EXPECT_EQ(count(other), 2);
    EXPECT_THROW(tr.commit(), DbError);
}

TEST_F(TransactionTest, RollbackExplicitAndByDestructor)
{
    {
        Transaction tr(c);
        execute(tr, "INSERT INTO T VALUES (2, 0, 0)");
        tr.rollback();
        EXPECT_FALSE(tr.isActive());
        tr.rollback(); // harmless
    }
    EXPECT_EQ(count(c), 1);
    {
        Transaction tr(c);
        execute(tr, "INSERT INTO T VALUES (3, 0, 0)");
    } // not committed: rolled back
    EXPECT_EQ(count(c), 1);
    try {
        Transaction tr(c);
        execute(tr, "INSERT INTO T VALUES (4, 0, 0)");
        throw std::runtime_error("falhou");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(count(c), 1);
}

TEST_F(TransactionTest, CommitCallbacksRunOnlyOnCommit)
{
    int calls = 0;
    {
        Transaction tr(c);
        tr.onCommit([&] { ++calls; });
        tr.rollback();
    }
    {
        Transaction tr(c);
        tr.onCommit([&] { ++calls; });
    }
    EXPECT_EQ(calls, 0);
    Transaction tr(c);
    tr.onCommit([&] { ++calls; });
    tr.commit();
    EXPECT_EQ(calls, 1);
}

TEST_F(TransactionTest, ReadOnlyTransactionRefusesWrites)
{
    Transaction tr(c, TransactionMode::ReadOnly);
    EXPECT_EQ(tr.mode(), TransactionMode::ReadOnly);
    EXPECT_THROW(execute(tr, "INSERT INTO T VALUES (9, 0, 0)"), DbError);
}

TEST_F(TransactionTest, ClosingTheConnectionRollsBackOpenTransactions)
{
    Connection other = db.openConnection();
    Transaction tr(other);
    execute(tr, "INSERT INTO T VALUES (5, 0, 0)");
    other.close();
    EXPECT_FALSE(tr.isActive());
    EXPECT_FALSE(other.isOpen());
    EXPECT_EQ(count(c), 1);
}

TEST_F(TransactionTest, LockTimeoutIsAnUpdateConflict)
{
    ConnectionParams p = db.params();
    p.lockTimeoutSeconds = 2;
    Connection a(p), b(p);
    Transaction ta(a);
    execute(ta, "UPDATE T SET Q = Q - 1 WHERE ID = 1");
    Transaction tb(b);
    QElapsedTimer t;
    t.start();
    try {
        execute(tb, "UPDATE T SET Q = Q - 1 WHERE ID = 1");
        FAIL() << "no conflict";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isUpdateConflict()) << e.message().toStdString();
        EXPECT_GE(t.elapsed(), 900); // it waited for the lock (Firebird counts in whole seconds)
        EXPECT_LT(t.elapsed(), 6000);
    }
}

TEST_F(TransactionTest, SecondWriterWaitsForTheFirstAndLosesNothing)
{
    // read committed + no_rec_version + wait: the second writer waits for the first one's
    // commit; it then either goes on or gets an update conflict, which runInTransaction retries
    Connection a = db.openConnection();
    Connection b = db.openConnection();
    Transaction ta(a);
    execute(ta, "UPDATE T SET Q = Q - 1 WHERE ID = 1");
    std::thread committer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ta.commit();
    });
    QElapsedTimer t;
    t.start();
    int attempts = 0;
    runInTransaction(b, [&](Transaction &tb) {
        ++attempts;
        execute(tb, "UPDATE T SET Q = Q - 1 WHERE ID = 1");
    });
    const qint64 waited = t.elapsed();
    committer.join();
    EXPECT_GE(waited, 250);
    EXPECT_GE(attempts, 1);
    EXPECT_EQ(count(c, "SELECT Q FROM T WHERE ID = 1"), 1000000 - 2);
}

TEST_F(TransactionTest, RunInTransactionRetriesConflictsAndLosesNoUpdate)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 40;
    std::atomic<int> attempts{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            try {
                Connection conn = db.openConnection();
                for (int i = 0; i < kPerThread; ++i) {
                    runInTransaction(conn, [&](Transaction &tr) {
                        ++attempts;
                        execute(tr, "UPDATE T SET Q = Q - :q, N = N + :n WHERE ID = 1",
                                {{"q", 1.5}, {"n", QVariant::fromValue(qv::Decimal::fromScaled(1, 2))}});
                        if (i % 7 == t)
                            execute(tr, "INSERT INTO T (ID, Q, N) VALUES (:ID, 0, 0)", {{"ID", 1000 + t * 100 + i}});
                    }, 1000);
                }
            } catch (const std::exception &e) {
                ++failures;
                ADD_FAILURE() << e.what();
            }
        });
    }
    for (auto &th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);
    Transaction tr(c, TransactionMode::ReadOnly);
    EXPECT_EQ(selectValue(tr, "SELECT Q FROM T WHERE ID = 1").toDouble(), 1000000 - kThreads * kPerThread * 1.5);
    EXPECT_EQ(selectValue(tr, "SELECT N FROM T WHERE ID = 1").value<qv::Decimal>(),
              qv::Decimal::fromScaled(kThreads * kPerThread, 2));
    int inserted = 0;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kPerThread; ++i)
            inserted += (i % 7 == t);
    EXPECT_EQ(selectValue(tr, "SELECT COUNT(*) FROM T WHERE ID >= 1000").toInt(), inserted);
    EXPECT_GE(attempts.load(), kThreads * kPerThread);
    std::printf("attempts %d for %d transactions\n", attempts.load(), kThreads * kPerThread);
}

TEST_F(TransactionTest, RunInTransactionRethrowsOtherErrorsWithoutRetry)
{
    int attempts = 0;
    EXPECT_THROW(runInTransaction(c, [&](Transaction &tr) {
        ++attempts;
        execute(tr, "INSERT INTO T VALUES (7, 0, 0)");
        execute(tr, "INSERT INTO T VALUES (1, 0, 0)"); // duplicate key
    }), DbError);
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(count(c), 1); // the first insert was rolled back too
    EXPECT_THROW(runInTransaction(c, [&](Transaction &) { throw std::runtime_error("x"); }), std::runtime_error);
    const int v = runInTransaction(c, [&](Transaction &tr) { return selectValue(tr, "SELECT COUNT(*) FROM T").toInt(); });
    EXPECT_EQ(v, 1);
}

TEST_F(TransactionTest, RunInTransactionGivesUpAfterMaxAttempts)
{
    ConnectionParams p = db.params();
    p.lockTimeoutSeconds = 0; // no wait: conflicts at once
    Connection a(p), b(p);
    Transaction ta(a);
    execute(ta, "UPDATE T SET Q = 0 WHERE ID = 1");
    int attempts = 0;
    try {
        runInTransaction(b, [&](Transaction &tr) {
            ++attempts;
            execute(tr, "UPDATE T SET Q = 1 WHERE ID = 1");
        }, 3);
        FAIL() << "no conflict";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isUpdateConflict());
    }
    EXPECT_EQ(attempts, 3);
}

TEST(RetryPolicy, PausesGrowWithJitterUpToTheLargest)
{
    RetryPolicy p; // 5 ms doubling up to 500 ms, drawn in the upper half of each step
    struct { int tentativa; double sorteio; long long ms; } casos[] = {
        {1, 0.0, 2}, {1, 0.999, 4}, {2, 0.0, 5}, {3, 0.5, 15}, {5, 0.0, 40},
        {7, 0.999, 319}, {8, 0.0, 250}, {8, 1.0, 500}, {40, 0.5, 375},
    };
    for (auto c : casos)
        EXPECT_EQ(p.pause(c.tentativa, c.sorteio).count(), c.ms) << c.tentativa << " " << c.sorteio;
    // the sum of the pauses of a 10 s budget stays well under it even at the largest draws
    long long soma = 0;
    int n = 1;
    for (; soma + p.pause(n, 1.0).count() < p.total.count(); ++n)
        soma += p.pause(n, 1.0).count();
    EXPECT_GE(n, 20); // a busy row gets many attempts, not five
}

TEST_F(TransactionTest, ConflictThatOutlastsTheRetriesSpeaksPortuguese)
{
    ConnectionParams p = db.params();
    p.lockTimeoutSeconds = 0; // no wait: conflicts at once
    Connection a(p), b(p);
    Transaction ta(a);
    execute(ta, "UPDATE T SET Q = 0 WHERE ID = 1");
    const RetryPolicy antes = retryPolicy();
    // bounded by attempts, not time, so that a slow machine still makes every attempt
    retryPolicy().total = std::chrono::seconds(60);
    retryPolicy().maior = std::chrono::milliseconds(20);
    retryPolicy().maxAttempts = 8;
    int attempts = 0;
    try {
        runInTransaction(b, [&](Transaction &tr) {
            ++attempts;
            execute(tr, "UPDATE T SET Q = 1 WHERE ID = 1");
        });
        ADD_FAILURE() << "no conflict";
    } catch (const WriteConflictError &e) {
        EXPECT_TRUE(e.isUpdateConflict());
        EXPECT_EQ(e.message(), QStringLiteral("Outro terminal está gravando os mesmos dados. Tente novamente."));
        EXPECT_TRUE(e.details().contains(QLatin1String("update conflicts with concurrent update"))
                    || e.details().contains(QLatin1String("deadlock")))
            << e.details().toStdString();
    }
    retryPolicy() = antes;
    EXPECT_EQ(attempts, 8);
    // the holder lets go: the next write goes through at once
    ta.rollback();
    runInTransaction(b, [&](Transaction &tr) { execute(tr, "UPDATE T SET Q = 1 WHERE ID = 1"); });
    EXPECT_EQ(count(c, "SELECT Q FROM T WHERE ID = 1"), 1);
}

TEST(Connection, WrongFileAndMoves)
{
    prepareTestEnvironment();
    ConnectionParams p;
    p.database = "/nonexistent/folder/X.FDB";
    p.user = "SYSDBA";
    Connection c;
    try {
        c.open(p);
        FAIL() << "opened";
    } catch (const DbError &e) {
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_TRUE(e.message().contains("/nonexistent/folder/X.FDB")) << e.message().toStdString();
    }
    EXPECT_FALSE(c.isOpen());

    TempDatabase db;
    Connection moved = std::move(db.connection());
    EXPECT_TRUE(moved.isOpen());
    Transaction tr(moved);
    EXPECT_EQ(&tr.connection(), &moved);
    Connection again;
    again = std::move(moved);
    EXPECT_EQ(&tr.connection(), &again);
    EXPECT_EQ(selectValue(tr, "SELECT 1 FROM RDB$DATABASE").toInt(), 1);
    tr.commit();
    EXPECT_THROW(Connection::createDatabase(db.params()), DbError); // exists already
}
