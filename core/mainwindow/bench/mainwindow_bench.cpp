// The main window's first-load check after login (the registers' tables answer) on the
// shared large database (100,000 customers), and how much memory it leaves behind:
//  - BM_PrimeiraCarga: testarTabelasPrimeiraCarga as the window runs it at its first
//    activation (each register's statement asked for one row);
//  - BM_Antes_PrimeiraCarga: as it was, CDS_CLIENTE and CDS_FORNE opened whole and closed
//    (every customer read), then the same one-row reads of the other tables.
// Counter "rss_mb": the process's resident memory after the check, beside "rss_antes_mb"
// before the first one (the memory freed by a closed dataset is not given back).
//  - BM_JanelaPrincipalUtilizavel: after the login, the main window created, shown and its
//    first activation done (the check included), as the operator waits for it; counter
//    "bloqueio_max_ms": the longest the event loop was held at once meanwhile (the window's
//    creation and showing counted as one).
#include "qv/bench/fixture.h"
#include "qv/bench/principal.h"
#include "qv/bench/programa.h"
#include "qv/config/configini.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/clientdataset.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/mainwindow/inicio.h"
#include "qv/mainwindow/tform1.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <QMainWindow>
#include <algorithm>
#include <memory>

namespace {

struct Ambiente : qv::bench::ProgramaNoBanco
{
    Ambiente() : qv::bench::ProgramaNoBanco(qv::bench::bancoGrande()) {}
};
std::unique_ptr<Ambiente> g_ambiente; // gone before the application object
double g_rssInicio = 0;

qv::datamodule::TDM &dm()
{
    if (!g_ambiente) {
        g_ambiente = std::make_unique<Ambiente>();
        g_rssInicio = qv::bench::memoriaResidenteMb();
    }
    return *g_ambiente->dm;
}

void BM_PrimeiraCarga(benchmark::State &state)
{
    qv::datamodule::TDM &m = dm();
    qv::ScriptedMessages quiet;
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::mainwindow::testarTabelasPrimeiraCarga(m, nullptr));
    state.counters["rss_antes_mb"] = g_rssInicio;
    state.counters["rss_mb"] = qv::bench::memoriaResidenteMb();
}
BENCHMARK(BM_PrimeiraCarga)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_Antes_PrimeiraCarga(benchmark::State &state)
{
    qv::datamodule::TDM &m = dm();
    for (auto _ : state) {
        for (qv::db::ClientDataset *cds : {&m.CDS_CLIENTE, &m.CDS_FORNE}) {
            cds->open(m.CONEX);
            cds->close();
        }
        for (const char *t : {"CTL_CARTAO", "COMPRAS", "ORCA_M", "PEDIDO_M"}) {
            qv::db::Transaction tr(m.CONEX, qv::db::TransactionMode::ReadOnly);
            qv::db::Query q(tr, QStringLiteral("SELECT FIRST 1 * FROM ") + QString::fromLatin1(t));
            q.next();
        }
    }
    state.counters["rss_mb"] = qv::bench::memoriaResidenteMb();
}
void BM_JanelaPrincipalUtilizavel(benchmark::State &state)
{
    qv::datamodule::TDM &m = dm();
    qv::ScriptedMessages quiet;
    qv::operators::OperatorSession sessao;
    sessao.NomeOperador = QStringLiteral("ANA");
    sessao.CodOperador = 1;
    sessao.NivelOperador = 1;
    for (auto _ : state) {
        m.PrimeiraCarga = 1;
        QElapsedTimer t;
        t.start();
        std::unique_ptr<QMainWindow> w(qv::mainwindow::criarJanelaPrincipal(m, sessao, 0));
        qint64 maior = t.nsecsElapsed();
        while (m.PrimeiraCarga == 1) {
            QElapsedTimer volta;
            volta.start();
            QCoreApplication::processEvents();
            maior = std::max(maior, volta.nsecsElapsed());
        }
        state.PauseTiming();
        state.counters["bloqueio_max_ms"] = double(maior) / 1e6;
        w->hide();
        w.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_JanelaPrincipalUtilizavel)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);

BENCHMARK(BM_Antes_PrimeiraCarga)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return qv::bench::rodar<QApplication>(argc, argv, [] { g_ambiente.reset(); });
}
