// The private embedded root: SuperClassic lets two processes open one file at once.
#include "qv/db/connection.h"
#include "qv/db/environment.h"
#include "qv/db/query.h"
#include "qv/db/testing.h"
#include "qv/db/transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace qv::db;

TEST(Environment, PreparedRootHasConfLinksAndLockFolder)
{
    const QString root = prepareTestEnvironment();
    EXPECT_EQ(embeddedRoot(), root);
    EXPECT_EQ(qEnvironmentVariable("FIREBIRD"), root);
    EXPECT_EQ(qEnvironmentVariable("FIREBIRD_LOCK"), root + "/lock");
    QFile conf(root + "/firebird.conf");
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(conf.readAll().contains("ServerMode = SuperClassic"));
    for (const char *n : {"plugins", "intl", "firebird.msg", "plugins.conf"})
        EXPECT_TRUE(QFileInfo(root + "/" + n).isSymLink()) << n;
    EXPECT_TRUE(QFileInfo(root + "/lock").isDir());
    prepareEmbedded(root); // idempotent
    EXPECT_EQ(embeddedRoot(), root);
}

TEST(Environment, TwoProcessesOpenTheSameFileAtOnce)
{
    TempDatabase db;
    Connection &c = db.connection();
    c.exec("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))");
    c.exec("INSERT INTO T VALUES (1, 'pai')");
    // this process keeps its attachment and an open transaction while the other writes
    Transaction mine(c);
    execute(mine, "INSERT INTO T VALUES (2, 'pai')");
    for (int id : {10, 11}) {
        QProcess p;
        p.start(QStringLiteral(QV_DB_TEST_HELPER), {embeddedRoot(), db.path(), QString::number(id)});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_EQ(p.readAllStandardOutput().trimmed().toInt(), id - 8); // 1 committed + its own
    }
    mine.commit();
    Transaction tr(c, TransactionMode::ReadOnly);
    EXPECT_EQ(selectValue(tr, "SELECT COUNT(*) FROM T").toInt(), 4);
    EXPECT_EQ(selectValue(tr, "SELECT NOME FROM T WHERE ID = 11").toString(), QString::fromUtf8("ação"));
}

TEST(Environment, IsqlWithTheSameRootSharesTheFile)
{
    TempDatabase db;
    Connection &c = db.connection();
    c.exec("CREATE TABLE T (ID INTEGER)");
    c.exec("INSERT INTO T VALUES (1)");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("/usr/bin/isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), db.path()});
    ASSERT_TRUE(p.waitForStarted());
    p.write("INSERT INTO T VALUES (2); COMMIT; SELECT COUNT(*) FROM T;\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAll());
    EXPECT_FALSE(out.contains("Statement failed")) << out.toStdString();
    Transaction tr(c, TransactionMode::ReadOnly);
    EXPECT_EQ(selectValue(tr, "SELECT COUNT(*) FROM T").toInt(), 2);
}
