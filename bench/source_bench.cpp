// The schema source at start-up: marks resolved and the script split into statements (what
// the width check and the later adjustments read), and one statement looked up.
#include "qv/schema/schema.h"

#include <benchmark/benchmark.h>

static void BM_SourceSplit(benchmark::State &state)
{
    const QString fonte = qv::schema::fonteSql();
    for (auto _ : state) {
        const QStringList c = qv::schema::dividirComandos(qv::schema::sqlNaVersao(fonte, QString()));
        benchmark::DoNotOptimize(c.size());
    }
    state.counters["chars"] = double(fonte.size());
}
BENCHMARK(BM_SourceSplit)->Unit(benchmark::kMillisecond);

static void BM_SourceLookup(benchmark::State &state)
{
    qv::schema::comandoDaFonte(QStringLiteral("CREATE TABLE CLIENTES")); // split once, outside
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::schema::definicaoDaColuna(QStringLiteral("VENDAS"), QStringLiteral("FINANCEIRA")));
}
BENCHMARK(BM_SourceLookup)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
