// Server mode: a private Firebird server on 127.0.0.1, started and stopped by the test.
#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/testing.h"
#include "qv/db/transaction.h"

#include <gtest/gtest.h>

using namespace qv::db;

TEST(Server, ConnectsOverTcpWithUserAndPassword)
{
    if (!TempServer::available())
        GTEST_SKIP() << "no Firebird server binary";
    prepareTestEnvironment(); // the client side uses the process's own root
    TempServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    EXPECT_TRUE(server.isRunning());
    const ConnectionParams p = server.params("SRV.FDB");
    EXPECT_TRUE(p.database.startsWith(QStringLiteral("127.0.0.1/%1:").arg(server.port())));
    Connection::createDatabase(p);
    {
        Connection c(p);
        c.exec("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30) COLLATE UNICODE_CI_AI, V NUMERIC(15,2))");
        c.exec("INSERT INTO T VALUES (1, :N, :V)", {{"N", QString::fromUtf8("JOÃO")}, {"V", QVariant::fromValue(qv::Decimal::fromScaled(-123456789012345LL, 2))}});
        Transaction tr(c, TransactionMode::ReadOnly);
        EXPECT_EQ(selectValue(tr, "SELECT NOME FROM T WHERE NOME = :N", {{"N", QString::fromUtf8("joão")}}).toString(), QString::fromUtf8("JOÃO"));
        EXPECT_EQ(selectValue(tr, "SELECT V FROM T").value<qv::Decimal>(), qv::Decimal::fromScaled(-123456789012345LL, 2));
        EXPECT_EQ(selectValue(tr, "SELECT CURRENT_USER FROM RDB$DATABASE").toString(), server.user());
        EXPECT_EQ(selectValue(tr, "SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION").toString(),
                  QStringLiteral("TCPv4"));
        // two workstations: a second connection sees committed work
        Connection c2(p);
        c2.exec("INSERT INTO T VALUES (2, 'x', 0)");
        EXPECT_EQ(selectValue(tr, "SELECT COUNT(*) FROM T").toInt(), 2);
    }
    ConnectionParams wrong = p;
    wrong.password = "errada";
    try {
        Connection c(wrong);
        FAIL() << "wrong password accepted";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains("user name and password")) << e.message().toStdString();
    }

    // the server going away is reported as a lost connection
    Connection c(p);
    server.stop();
    EXPECT_FALSE(server.isRunning());
    try {
        Transaction tr(c);
        selectValue(tr, "SELECT COUNT(*) FROM T");
        FAIL() << "still connected";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.message().toStdString();
    }
    c.close(); // does not throw
}
