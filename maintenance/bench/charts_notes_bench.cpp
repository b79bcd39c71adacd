// The charts and the notes pad on shop-sized tables, on a database made at start
// (qv::schema::TestDatabase, the program's schema):
//
// BM_GraficoMensalDeUmAno   the sales chart of the twelve months of one year among
//                           1,000,000 sales spread over five years. Target: under 200 ms.
// BM_GraficoDiarioDeUmMes   the sales chart of the days 01 to 31 of one month. Target: under 100 ms.
// BM_GraficoMensalPiso      the floor of the monthly chart: its statement alone, bare.
// BM_ListaDeNotas           the notes pad opened on 1,000 notes, 50 of them shared and unread,
//                           the list shown. Target: under 100 ms.
#include "qv/bench/principal.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/maintenance/accessories/tform_anot.h"
#include "qv/maintenance/charts/graficovendas.h"
#include "qv/maintenance/charts/tform_grafico.h"
#include "qv/schema/testdatabase.h"

#include <QApplication>
#include <QComboBox>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<qv::schema::TestDatabase> g_db;

qv::db::Connection &banco()
{
    if (!g_db) {
        g_db = std::make_unique<qv::schema::TestDatabase>();
        auto &c = g_db->connection();
        for (int b = 0; b < 1000000; b += 50000)
            qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
                qv::db::execute(tr, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN WHILE (I < %2) DO BEGIN "
                                                   "INSERT INTO VENDAS (AUTOCOD_VEN, N_PED_VEN, DATA_VEN, VLR_TOTAL_VEN) "
                                                   "VALUES (:I, :I, DATE '2020-01-01' + :I / 548, MOD(:I, 997) + 0.5); "
                                                   "I = I + 1; END END")
                                        .arg(b)
                                        .arg(b + 50000));
            });
        qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
            qv::db::execute(tr, QStringLiteral(
                                    "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1000) DO BEGIN "
                                    "INSERT INTO ANOTAR (TITULO_ANOT, CONTEUDO_ANOT, USU_ANOT, COMPART_ANOT, "
                                    "USUCOMPART_ANOT, LIDO_ANOT) VALUES ('NOTA ' || :I, 'texto da nota ' || :I, "
                                    "IIF(MOD(:I, 2) = 0, 1, 2), IIF(:I <= 50 OR MOD(:I, 10) = 0, 1, 0), 2, "
                                    "IIF(:I <= 50, 1, 0)); I = I + 1; END END"));
        });
    }
    return g_db->connection();
}

void grafico(benchmark::State &state, qv::maintenance::charts::Periodo periodo)
{
    auto &c = banco();
    qv::maintenance::charts::TForm_grafico w(c, QStringLiteral("GRÁFICO DE VENDAS"),
                                             {QStringLiteral("Vendas anuais"), QStringLiteral("Vendas mensais"),
                                              QStringLiteral("Vendas diárias")},
                                             QDate(2022, 6, 1));
    w.show();
    if (periodo == qv::maintenance::charts::Periodo::Meses) {
        w.ComboBox2->setCurrentIndex(1);
        w.cmb_mes1->setCurrentIndex(0);
        w.cmb_mes2->setCurrentIndex(11);
        w.Edit2->setCurrentText(QStringLiteral("2022"));
    } else {
        w.ComboBox2->setCurrentIndex(2);
        w.CMB_DIA1->setCurrentText(QStringLiteral("01"));
        w.CMB_DIA2->setCurrentText(QStringLiteral("31"));
        w.cmb_mesdia->setCurrentIndex(4);
        w.ED_ANODIA->setCurrentText(QStringLiteral("2022"));
    }
    for (auto _ : state) {
        if (!w.Button1Click())
            state.SkipWithError("o gráfico falhou");
        w.grafico->repaint();
    }
    state.counters["pontos"] = double(w.grafico->grafico().pontos.size());
}

void BM_GraficoMensalDeUmAno(benchmark::State &state)
{
    grafico(state, qv::maintenance::charts::Periodo::Meses);
}
BENCHMARK(BM_GraficoMensalDeUmAno)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GraficoDiarioDeUmMes(benchmark::State &state)
{
    grafico(state, qv::maintenance::charts::Periodo::Dias);
}
BENCHMARK(BM_GraficoDiarioDeUmMes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same year's monthly totals as one bare statement, read to the end.
void BM_GraficoMensalPiso(benchmark::State &state)
{
    auto &c = banco();
    for (auto _ : state) {
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, QStringLiteral("SELECT EXTRACT(MONTH FROM DATA_VEN), SUM(VLR_TOTAL_VEN) FROM VENDAS "
                                           "WHERE DATA_VEN >= DATE '2022-01-01' AND DATA_VEN < DATE '2023-01-01' "
                                           "GROUP BY 1 ORDER BY 1"));
        int n = 0;
        while (q.next())
            ++n;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_GraficoMensalPiso)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListaDeNotas(benchmark::State &state)
{
    auto &c = banco();
    int naoLidas = 0;
    for (auto _ : state) {
        qv::maintenance::accessories::TForm_anot w(c, {1, QStringLiteral("ANA"), 1});
        w.show();
        QApplication::processEvents();
        naoLidas = w.naoLidas();
    }
    state.counters["nao_lidas"] = naoLidas;
}
BENCHMARK(BM_ListaDeNotas)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return qv::bench::rodar<QApplication>(argc, argv, [] { g_db.reset(); });
}
