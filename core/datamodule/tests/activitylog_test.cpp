#include "qv/datamodule/activitylog.h"
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <thread>

using namespace qv::datamodule;

namespace {

QList<QVariantMap> monit(qv::db::Connection &c)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectRows(tr, QStringLiteral(
        "SELECT AUTOCOD_MON, CODUSU_MON, DATALOG_MON, DATAOFF_MON, RASTREIO_MON FROM MONIT ORDER BY AUTOCOD_MON"));
}

TEST(ActivityLine, Format)
{
    EXPECT_EQ(activityLine(QTime(9, 5, 7), "ENTROU NO PROGRAMA"), "ÀS 09:05:07  ENTROU NO PROGRAMA\r\n");
    EXPECT_EQ(activityLine(QTime(23, 59, 0), "X"), "ÀS 23:59:00  X\r\n");
}

TEST(ActivityLog, FirstLineContinuedRowAndLogoff)
{
    TestDataModule t(1);
    TDM &dm = t.dm;
    dm.apontarMonitora(5);
    dm.GravarMonit("ENTROU NO PROGRAMA", 5);
    auto rows = monit(dm.CONEX);
    ASSERT_EQ(rows.size(), 1);
    const QString first = rows[0]["RASTREIO_MON"].toString();
    EXPECT_TRUE(QRegularExpression("^ÀS \\d\\d:\\d\\d:\\d\\d  ENTROU NO PROGRAMA\r\n$").match(first).hasMatch()) << first.toStdString();
    EXPECT_EQ(rows[0]["CODUSU_MON"].toInt(), 5);
    EXPECT_EQ(rows[0]["DATALOG_MON"].toDate(), QDate::currentDate());
    EXPECT_TRUE(rows[0]["DATAOFF_MON"].isNull());

    dm.GravarMonit("ENTROU EM IMPORTAR DADOS", 5);
    rows = monit(dm.CONEX);
    ASSERT_EQ(rows.size(), 1);
    const QString two = rows[0]["RASTREIO_MON"].toString();
    EXPECT_TRUE(two.startsWith(first));
    EXPECT_TRUE(two.endsWith("  ENTROU EM IMPORTAR DADOS\r\n"));

    dm.Tag = 1;
    dm.GravarMonit("SAIU DO PROGRAMA", 5);
    rows = monit(dm.CONEX);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["DATAOFF_MON"].toDate(), QDate::currentDate());
    EXPECT_EQ(rows[0]["RASTREIO_MON"].toString().count("\r\n"), 3);

    // the next login of the operator starts a new row
    dm.Tag = 0;
    dm.GravarMonit("ENTROU NO PROGRAMA", 5);
    rows = monit(dm.CONEX);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[1]["DATAOFF_MON"].isNull());
}

TEST(ActivityLog, BeforeAnyLoginEveryWriteIsANewRow)
{
    TestDataModule t(1);
    t.dm.GravarMonit("A", 1);
    t.dm.GravarMonit("B", 1);
    EXPECT_EQ(monit(t.dm.CONEX).size(), 2);
}

TEST(ActivityLog, RowOfTheMonitoredOperatorTakesOtherCodes)
{
    // a grant is written for the logged operator, whose row the writer points at
    TestDataModule t(1);
    t.dm.apontarMonitora(3);
    t.dm.GravarMonit("ENTROU NO PROGRAMA", 3);
    t.dm.apontarMonitora(4);
    t.dm.GravarMonit("ENTROU NO PROGRAMA", 4);
    t.dm.GravarMonit("Autorização Temporária feita por [ANA]", 4);
    const auto rows = monit(t.dm.CONEX);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_FALSE(rows[0]["RASTREIO_MON"].toString().contains("Autorização"));
    EXPECT_TRUE(rows[1]["RASTREIO_MON"].toString().contains("Autorização Temporária feita por [ANA]"));
}

TEST(ActivityLog, TwoWorkstationsAppendingAtOnceLoseNothing)
{
    TestDataModule t(1);
    t.dm.apontarMonitora(7);
    t.dm.GravarMonit("ENTROU NO PROGRAMA", 7);

    constexpr int kLines = 40;
    auto writer = [&](const QString &who) {
        qv::db::Connection c = t.db.openConnection();
        for (int i = 0; i < kLines; ++i) {
            ActivityWrite w;
            w.openRowOf = 7;
            w.operatorCode = 7;
            w.text = QStringLiteral("%1 %2").arg(who).arg(i);
            appendActivity(c, w);
        }
    };
    std::thread a(writer, QStringLiteral("ESTACAO A"));
    std::thread b(writer, QStringLiteral("ESTACAO B"));
    a.join();
    b.join();

    const auto rows = monit(t.dm.CONEX);
    ASSERT_EQ(rows.size(), 1);
    const QString text = rows[0]["RASTREIO_MON"].toString();
    EXPECT_EQ(text.count("\r\n"), 1 + 2 * kLines);
    for (int i = 0; i < kLines; ++i) {
        EXPECT_TRUE(text.contains(QStringLiteral("  ESTACAO A %1\r\n").arg(i)));
        EXPECT_TRUE(text.contains(QStringLiteral("  ESTACAO B %1\r\n").arg(i)));
    }
}

TEST(ActivityLog, FailureIsSilent)
{
    TestDataModule t(1);
    t.dm.CONEX.exec("DROP TABLE MONIT");
    qv::ScriptedMessages msgs;
    t.dm.GravarMonit("X", 1); // no exception, no message
    EXPECT_TRUE(msgs.texts().isEmpty());
}

} // namespace
