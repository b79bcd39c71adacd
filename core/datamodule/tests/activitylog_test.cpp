#include "qv/datamodule/activitylog.h"
#include "qv/datamodule/testing.h"
#include "qv/db/environment.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>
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

TEST(ActivityLog, FourProcessesOnOneRowLoseNoLine)
{
    TestDataModule t(1);
    t.dm.apontarMonitora(7);
    t.dm.GravarMonit("ENTROU NO PROGRAMA", 7);
    const QString writer = qEnvironmentVariable("QV_ACTIVITYLOG_WRITER");
    ASSERT_FALSE(writer.isEmpty());

    constexpr int kProcesses = 4, kLines = 300;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int p = 0; p < kProcesses; ++p) {
        auto proc = std::make_unique<QProcess>();
        proc->start(writer, {t.db.path(), qv::db::embeddedRoot(), "7", QString::number(kLines),
                             QStringLiteral("ESTACAO %1").arg(p)});
        ASSERT_TRUE(proc->waitForStarted());
        procs.push_back(std::move(proc));
    }
    for (auto &proc : procs) {
        ASSERT_TRUE(proc->waitForFinished(120000));
        const QByteArray out = proc->readAllStandardOutput();
        EXPECT_EQ(proc->exitCode(), 0) << proc->readAllStandardError().toStdString();
        EXPECT_TRUE(out.contains("FEITO 300")) << out.left(2000).toStdString();
    }

    const auto rows = monit(t.dm.CONEX);
    ASSERT_EQ(rows.size(), 1);
    const QStringList lines = rows[0]["RASTREIO_MON"].toString().split("\r\n", Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 1 + kProcesses * kLines);
    // every process's lines are there, each once and in its own order
    for (int p = 0; p < kProcesses; ++p) {
        int next = 0;
        for (const QString &l : lines)
            if (l.contains(QStringLiteral("  ESTACAO %1 ").arg(p))) {
                EXPECT_TRUE(l.endsWith(QStringLiteral("  ESTACAO %1 %2").arg(p).arg(next))) << l.toStdString();
                ++next;
            }
        EXPECT_EQ(next, kLines);
    }
}

// Operator 5 logged in; another workstation holds the row of the log (a transaction that
// changed it and neither commits nor rolls back) until release().
struct RowHeldElsewhere
{
    TestDataModule t{1};
    qv::db::Connection other;
    std::unique_ptr<qv::db::Transaction> holding;
    RowHeldElsewhere()
    {
        t.dm.apontarMonitora(5);
        t.dm.GravarMonit("ENTROU NO PROGRAMA", 5);
        other = t.db.openConnection();
        holding = std::make_unique<qv::db::Transaction>(other);
        qv::db::execute(*holding, "UPDATE MONIT SET DATALOG_MON = DATALOG_MON WHERE CODUSU_MON = 5");
    }
    void release() { holding->rollback(); }
};

TEST(ActivityLog, ALineThatCannotBeWrittenWaitsForTheNextOne)
{
    RowHeldElsewhere r;
    TestDataModule &t = r.t;
    {
        // the data module keeps the line instead of dropping it, after its time bound
        t.dm.setTempoMonitMs(300);
        qv::ScriptedMessages msgs;
        QElapsedTimer clock;
        clock.start();
        t.dm.GravarMonit("EXCLUIU A VENDA 10", 5);
        EXPECT_GE(clock.elapsed(), 200);
        EXPECT_LT(clock.elapsed(), 3000);
        EXPECT_TRUE(msgs.texts().isEmpty());
        r.release();
    }
    EXPECT_EQ(t.dm.linhasMonitPendentes(), 1);
    t.dm.GravarMonit("EXCLUIU A VENDA 11", 5);
    EXPECT_EQ(t.dm.linhasMonitPendentes(), 0);
    const QString text = monit(t.dm.CONEX)[0]["RASTREIO_MON"].toString();
    EXPECT_TRUE(text.contains("  EXCLUIU A VENDA 10\r\nÀS ")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("  EXCLUIU A VENDA 11\r\n")) << text.toStdString();
}

TEST(ActivityLog, LinesStillWaitingAtTheCloseGoToAFile)
{
    RowHeldElsewhere r;
    r.t.dm.setTempoMonitMs(100);
    r.t.dm.Tag = 1;
    r.t.dm.GravarMonit("SAIU DO PROGRAMA", 5);
    EXPECT_EQ(r.t.dm.linhasMonitPendentes(), 1);
    r.t.dm.liberarConexao();
    r.release();
    EXPECT_EQ(r.t.dm.linhasMonitPendentes(), 0);
    QFile f(TDM::arquivoMonitNaoGravado());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4};5;ÀS \\d\\d:\\d\\d:\\d\\d  SAIU DO PROGRAMA\r\n$")
                    .match(text)
                    .hasMatch())
        << text.toStdString();
}

TEST(ActivityLog, AnEngineWaitIsCutAtTheBound)
{
    RowHeldElsewhere r;
    TestDataModule &t = r.t;
    // an attachment that would wait for ever on the held row
    qv::db::ConnectionParams p = t.db.params();
    p.lockTimeoutSeconds = -1;
    qv::db::Connection patient(p);
    ActivityWrite w;
    w.openRowOf = 5;
    w.operatorCode = 5;
    w.text = "ESPERA PARA SEMPRE";
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(appendActivity(patient, w, 200), qv::db::DbError);
    EXPECT_LT(clock.elapsed(), 6000);
    r.release();
    // the attachment is usable again
    w.text = "DEPOIS";
    appendActivity(patient, w, 2000);
    EXPECT_TRUE(monit(t.dm.CONEX)[0]["RASTREIO_MON"].toString().endsWith("  DEPOIS\r\n"));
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
