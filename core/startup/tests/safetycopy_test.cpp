#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/operators/operatorsession.h"
#include "qv/startup/safetycopy.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qv::startup;
using qv::datamodule::TestDataModule;

namespace {

int operadores(const QString &file)
{
    qv::db::ConnectionParams p;
    p.database = file;
    p.user = "SYSDBA";
    qv::db::Connection c(p);
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, "SELECT COUNT(*) FROM OPERADOR").toInt();
}

void envelhecer(const QString &file, int dias)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::currentDateTime().addDays(-dias), QFileDevice::FileModificationTime);
}

TEST(SafetyCopy, Paths)
{
    qv::datamodule::TestHome home;
    EXPECT_EQ(caminhoCopiaMaquina(), home.path() + "/copia_seguranca/ctrlseg.fdb");
    EXPECT_EQ(caminhoCopiaDados(), home.path() + "/DADOS/ctrlseg.fdb");
}

TEST(SafetyCopy, DueWhenMissingOrMoreThanTwoDaysOld)
{
    qv::datamodule::TestHome home;
    const QString f = home.path() + "/x.fdb";
    EXPECT_TRUE(copiaVencida(f));
    QFile(f).open(QIODevice::WriteOnly);
    EXPECT_FALSE(copiaVencida(f));
    envelhecer(f, 1);
    EXPECT_FALSE(copiaVencida(f));
    envelhecer(f, 2);
    EXPECT_FALSE(copiaVencida(f));
    envelhecer(f, 3);
    EXPECT_TRUE(copiaVencida(f));
}

TEST(SafetyCopy, ExitCommandCopiesTheLiveDatabase)
{
    TestDataModule t;
    qv::datamodule::inserirOperador(t.dm.CONEX, "ANA", "x", 1);
    QDir(t.home.path()).mkpath("DADOS");

    // a fresh installation: both copies are made, while the connection stays open
    ASSERT_TRUE(copiasDeSeguranca(t.dm));
    EXPECT_EQ(operadores(caminhoCopiaMaquina()), 1);
    EXPECT_EQ(operadores(caminhoCopiaDados()), 1);

    // yesterday's copy: nothing is done
    envelhecer(caminhoCopiaMaquina(), 1);
    qv::datamodule::inserirOperador(t.dm.CONEX, "BIA", "y", 2);
    EXPECT_FALSE(copiasDeSeguranca(t.dm));
    EXPECT_EQ(operadores(caminhoCopiaMaquina()), 1);

    // three days old: both copies are taken again and their dates tell the truth
    envelhecer(caminhoCopiaMaquina(), 3);
    envelhecer(caminhoCopiaDados(), 3);
    ASSERT_TRUE(copiasDeSeguranca(t.dm));
    EXPECT_EQ(operadores(caminhoCopiaMaquina()), 2);
    EXPECT_EQ(operadores(caminhoCopiaDados()), 2);
    EXPECT_EQ(QFileInfo(caminhoCopiaDados()).lastModified().date(), QDate::currentDate());
    EXPECT_TRUE(t.dm.CONEX.isOpen());
}

TEST(SafetyCopy, AFailedCopyKeepsTheOldOne)
{
    qv::datamodule::TestHome home;
    const QString dest = home.path() + "/copia_seguranca/ctrlseg.fdb";
    QDir().mkpath(home.path() + "/copia_seguranca");
    QFile f(dest);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antiga");
    f.close();
    QString erro;
    EXPECT_FALSE(copiarBanco(home.path() + "/nao_existe.fdb", "SYSDBA", "", dest, &erro));
    EXPECT_FALSE(erro.isEmpty());
    QFile g(dest);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), "antiga");
}

TEST(Close, LogoffClosesTheRowAndReleasesTheConnection)
{
    TestDataModule t(1);
    qv::operators::OperatorSession s;
    s.NomeOperador = "ANA";
    s.CodOperador = 9;
    t.dm.apontarMonitora(9);
    t.dm.GravarMonit("ENTROU NO PROGRAMA", 9);
    auto c = t.db.openConnection();
    fecharProgramaPrincipal(t.dm, s, 1);
    EXPECT_FALSE(t.dm.CONEX.isOpen());
    EXPECT_EQ(t.dm.Tag, 1);
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto row = *qv::db::selectRow(tr, "SELECT * FROM MONIT");
    EXPECT_EQ(row["DATAOFF_MON"].toDate(), QDate::currentDate());
    EXPECT_TRUE(row["RASTREIO_MON"].toString().endsWith("  SAIU DO PROGRAMA\r\n"));
}

TEST(Close, WithLoggingOffNothingIsWritten)
{
    TestDataModule t(0);
    qv::operators::OperatorSession s;
    auto c = t.db.openConnection();
    fecharProgramaPrincipal(t.dm, s, 0);
    EXPECT_FALSE(t.dm.CONEX.isOpen());
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    EXPECT_EQ(qv::db::selectValue(tr, "SELECT COUNT(*) FROM MONIT").toInt(), 0);
}

} // namespace
