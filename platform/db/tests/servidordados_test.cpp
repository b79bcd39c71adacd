// The data home's database server: started on demand and shared, a client killed while it
// holds a write stops no other, and the server goes once no program uses it.
#include "qv/db/connection.h"
#include "qv/db/environment.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/servidordados.h"
#include "qv/db/testing.h"
#include "qv/db/transaction.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

using namespace qv::db;

TEST(ServidorDados, SharedByTheProgramsAndAKilledClientStopsNoOne)
{
    if (!servidorDadosDisponivel())
        GTEST_SKIP() << "firebird3.0-server not installed";
    TempDatabase db;
    db.connection().exec(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, Q INTEGER)"));
    db.connection().exec(QStringLiteral("INSERT INTO T VALUES (1, 0)"));
    QTemporaryDir raiz;
    const QString lockDir = embeddedRoot() + QStringLiteral("/lock");
    QString erro;
    const auto s = garantirServidorDados(raiz.path(), lockDir, QStringLiteral("SYSDBA"), QString(), &erro);
    ASSERT_TRUE(s) << erro.toStdString();
    // the password drawn for a configuration without one is kept for the owner only
    EXPECT_EQ(QFile(raiz.filePath(QStringLiteral("servidor.senha"))).permissions() & 0x0077, 0);
    // a second program finds the same server
    const auto outro = garantirServidorDados(raiz.path(), lockDir, QStringLiteral("SYSDBA"), QString(), &erro);
    ASSERT_TRUE(outro);
    EXPECT_EQ(outro->prefixo, s->prefixo);

    ConnectionParams p = db.params();
    p.database = s->prefixo + db.path();
    p.password = s->senha;
    p.lockTimeoutSeconds = 0;
    Connection c(p); // beside the embedded connection of the same file

    // a client holds a write on row 1 and is killed
    QProcess cliente;
    cliente.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    cliente.start(QStringLiteral(QV_DB_TEST_HELPER), {QStringLiteral("--segurar"), p.database, s->senha});
    ASSERT_TRUE(cliente.waitForStarted(10000));
    QElapsedTimer t;
    t.start();
    while (!cliente.canReadLine() && t.elapsed() < 20000)
        cliente.waitForReadyRead(100);
    ASSERT_EQ(cliente.readLine().trimmed(), QByteArray("segurando"));
    EXPECT_THROW(runInTransaction(c, [](Transaction &tr) { execute(tr, QStringLiteral("UPDATE T SET Q = 1 WHERE ID = 1")); },
                                  1),
                 DbError);
    ::kill(pid_t(cliente.processId()), SIGKILL);
    cliente.waitForFinished(5000);

    // the server rolls the dead client back: the row is free within the lock time-out
    p.lockTimeoutSeconds = 10;
    Connection depois(p);
    runInTransaction(depois, [](Transaction &tr) { execute(tr, QStringLiteral("UPDATE T SET Q = 2 WHERE ID = 1")); });
    Transaction tr(db.connection(), TransactionMode::ReadOnly);
    EXPECT_EQ(selectValue(tr, QStringLiteral("SELECT Q FROM T WHERE ID = 1")).toInt(), 2);
    tr.commit();

    // no program uses it any more: the keeper stops the server
    c.close();
    depois.close();
    soltarServidorDados();
    const int porta = s->prefixo.section(QLatin1Char('/'), 1).section(QLatin1Char(':'), 0, 0).toInt();
    t.restart();
    while ((QFile::exists(raiz.filePath(QStringLiteral("servidor.porta"))) || servidor::portaAtende(porta))
           && t.elapsed() < 20000)
        QThread::msleep(100);
    EXPECT_FALSE(QFile::exists(raiz.filePath(QStringLiteral("servidor.porta"))));
    EXPECT_FALSE(servidor::portaAtende(porta));
}
