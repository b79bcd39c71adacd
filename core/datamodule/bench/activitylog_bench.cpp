// Appending one activity-log line while other workstations write the same operator's row.
//
// BM_AppendOneLine/threads:N: N writers, each with its own attachment (without lock
// waits, as the data module's log attachment), append 300 lines each to one open row.
// Every append is timed on its own; the counters give the median and the 95th percentile
// of one append in milliseconds, and the lines lost (written lines minus the lines the
// row holds afterwards). threads:1 is the floor: the same statement without contention.
#include "qv/datamodule/activitylog.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/schema/testdatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr int kOperator = 7;
constexpr int kLinesPerWriter = 300;

std::unique_ptr<qv::schema::TestDatabase> g_db;
std::mutex g_mutex;
std::vector<double> g_ms;
int g_lost = 0;

qv::db::ConnectionParams noWait()
{
    qv::db::ConnectionParams p = g_db->params();
    p.lockTimeoutSeconds = 0;
    return p;
}

qv::datamodule::ActivityWrite line(const QString &text)
{
    qv::datamodule::ActivityWrite w;
    w.openRowOf = kOperator;
    w.operatorCode = kOperator;
    w.text = text;
    return w;
}

int linesOfTheOpenRow(qv::db::Connection &c)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const QString text = qv::db::selectValue(tr, QStringLiteral("SELECT RASTREIO_MON FROM MONIT WHERE CODUSU_MON = :C "
                                                                "AND DATAOFF_MON IS NULL"),
                                             {{QStringLiteral("C"), kOperator}})
                             .toString();
    return int(text.count(QStringLiteral("\r\n")));
}

void BM_AppendOneLine(benchmark::State &state)
{
    qv::db::Connection c(noWait());
    if (state.thread_index() == 0) {
        // a fresh row for this run: the previous one is closed, the login line opens a new one
        qv::db::runInTransaction(c, [](qv::db::Transaction &tr) {
            qv::db::execute(tr, QStringLiteral("UPDATE MONIT SET DATAOFF_MON = CURRENT_DATE WHERE DATAOFF_MON IS NULL"));
        });
        qv::datamodule::appendActivity(c, line(QStringLiteral("ENTROU NO PROGRAMA")));
        g_ms.clear();
        g_lost = 0;
    }
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        bool ok = true;
        try {
            qv::datamodule::appendActivity(c, line(QStringLiteral("EXCLUIU A VENDA %1-%2").arg(state.thread_index()).arg(i++)));
        } catch (...) {
            ok = false;
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        std::lock_guard lock(g_mutex);
        g_ms.push_back(ms);
        if (!ok)
            ++g_lost;
    }
    if (state.thread_index() == 0) {
        std::vector<double> ms;
        {
            std::lock_guard lock(g_mutex);
            ms = g_ms;
        }
        std::sort(ms.begin(), ms.end());
        const int written = state.threads() * kLinesPerWriter;
        const int held = linesOfTheOpenRow(c) - 1; // less the login line
        state.counters["mediana_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
        state.counters["p95_ms"] = ms.empty() ? 0 : ms[size_t(double(ms.size()) * 0.95)];
        state.counters["maximo_ms"] = ms.empty() ? 0 : ms.back();
        state.counters["perdidas"] = written - held;
        state.counters["falhas"] = g_lost;
    }
}

BENCHMARK(BM_AppendOneLine)->Iterations(kLinesPerWriter)->Threads(1)->Threads(4)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    g_db = std::make_unique<qv::schema::TestDatabase>();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_db.reset();
    return 0;
}
