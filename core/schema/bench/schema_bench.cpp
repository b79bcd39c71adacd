// Creating a new database and upgrading the 2.0 baseline, each from scratch.
//   build/core/schema/schema_bench
// Compare with isql on the same source:
//   isql-fb -q -i <(printf "CREATE DATABASE '/tmp/x.fdb' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;\n
//                           INPUT 'core/schema/sql/controle.sql';\n")
#include "qv/db/testing.h"
#include "qv/schema/schema.h"
#include "qv/schema/testdatabase.h"
#include "qv/schema/upgrade.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_CriarBanco(benchmark::State &state)
{
    qv::db::prepareTestEnvironment();
    QTemporaryDir dir;
    int n = 0;
    for (auto _ : state) {
        qv::db::ConnectionParams p;
        p.database = dir.filePath(QStringLiteral("NOVO%1.FDB").arg(++n));
        p.user = QStringLiteral("SYSDBA");
        qv::schema::createDatabase(p);
        state.PauseTiming();
        QFile::remove(p.database);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CriarBanco)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AtualizarDe20(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        qv::schema::TestDatabase db(QStringLiteral("2.0"));
        state.ResumeTiming();
        const auto r = qv::schema::atualizarBanco(db.connection());
        if (!r.ok)
            state.SkipWithError(r.erro.toStdString().c_str());
        state.PauseTiming();
        db.connection().close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AtualizarDe20)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CopiarModeloDeTeste(benchmark::State &state)
{
    qv::schema::TestDatabase::templateFile();
    for (auto _ : state) {
        qv::schema::TestDatabase db;
        benchmark::DoNotOptimize(db.path());
    }
}
BENCHMARK(BM_CopiarModeloDeTeste)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
