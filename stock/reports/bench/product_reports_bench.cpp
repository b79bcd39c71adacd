// The product and movement reports on the shared large database (200,000 products,
// 1,000,000 sale lines over about 700 days):
//  - BM_VendasMesPrimeiraPagina: the sales report of one month by date (about 43,000
//    lines) read and laid out up to the first preview page; the month's sales are marked
//    as concluded retail sales for the run (line date and mode) and put back afterwards;
//  - BM_MaisVendidos100: the 100 best-selling products over the whole period (its floor:
//    BM_Piso_MaisVendidos100);
//  - BM_HistoricoProduto: the sold, bought and in-stock lists of one product;
// each beside its floor, the same statement read through a bare Query.
#include "qv/bench/fixture.h"
#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/report/previewwidget.h"
#include "qv/stock/reports/historicoprodutos.h"
#include "qv/stock/reports/relatoriosclasse.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace qv::stock::reports;

// Both ends are fixed once at start-up, so marking, querying and clearing use the same window even
// if the run passes midnight. BETWEEN includes both ends, which makes 30 days: on 30 July, kFim is
// 30 June and kInicio is 1 June. kInicio is computed from kFim, so kFim must stay defined first.
const QDate kFim = QDate::currentDate().addDays(-30);
const QDate kInicio = kFim.addDays(-29);

// Ties the marked month to an object's lifetime: the constructor connects and marks, the
// destructor clears. The marks are gone only once the destructor has run.
struct Ambiente
{
    Ambiente() : con(std::make_unique<qv::db::Connection>())
    {
        con->open(qv::bench::parametros(qv::bench::bancoGrande()));
        marcar(true);
    }
    ~Ambiente() { marcar(false); }
    // the month's lines get their date and mode for the run (the generator leaves them empty)
    void marcar(bool sim)
    {
        // One pair of bounds serves both directions. DATA_VEN is never changed here, so the same
        // sales are found when marking and when clearing.
        const QVariantMap p{{QStringLiteral("D1"), kInicio}, {QStringLiteral("D2"), kFim}};
        if (sim) {
            con->exec(QStringLiteral("UPDATE VENDAS SET MODO_VEN = 'VAR' WHERE DATA_VEN BETWEEN :D1 AND :D2"), p);
            con->exec(QStringLiteral("UPDATE VENDAS_DET D SET D.DATA_VD = (SELECT V.DATA_VEN FROM VENDAS V WHERE "
                                     "V.AUTOCOD_VEN = D.COD_VD) WHERE D.COD_VD IN (SELECT AUTOCOD_VEN FROM VENDAS WHERE "
                                     "DATA_VEN BETWEEN :D1 AND :D2)"),
                      p);
        } else {
            // The lines are found by the date that marking copied into them, which lies within the
            // same bounds, so no join to the sales is needed. Clearing writes NULL rather than
            // remembered values, which relies on the generator leaving both columns empty.
            con->exec(QStringLiteral("UPDATE VENDAS_DET SET DATA_VD = NULL WHERE DATA_VD BETWEEN :D1 AND :D2"), p);
            con->exec(QStringLiteral("UPDATE VENDAS SET MODO_VEN = NULL WHERE DATA_VEN BETWEEN :D1 AND :D2"), p);
        }
    }
    std::unique_ptr<qv::db::Connection> con;
};

std::unique_ptr<Ambiente> g_ambiente;

// Builds the environment on first use, so a run whose filter selects no benchmark never touches
// the database. Each benchmark calls it before its timing loop, which keeps connecting and marking
// out of the measured time.
Ambiente &ambiente()
{
    if (!g_ambiente)
        g_ambiente = std::make_unique<Ambiente>();
    return *g_ambiente;
}

// Steps through every row without reading a column and returns the count. The transaction and the
// query are created on each call, so their cost is part of the floor.
int piso(qv::db::Connection &c, const QString &sql, const QVariantMap &p)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, sql);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.bind(it.key(), it.value());
    q.execute();
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

void BM_VendasMesPrimeiraPagina(benchmark::State &state)
{
    Ambiente &a = ambiente();
    FiltroVendas f;
    f.de = kInicio;
    f.ate = kFim;
    CabecalhoClasse c;
    c.empresa = QStringLiteral("LOJA");
    for (auto _ : state) {
        // Dataset, report and preview are new in each iteration, so nothing already loaded or laid
        // out carries over to the next one.
        qv::db::ClientDataset ds;
        abrirVendas(ds, *a.con, f);
        auto r = TRel_vendas(ds, c);
        qv::report::PreviewWidget view;
        view.setReportLayout(std::make_unique<qv::report::Layout>(*r));
        // A preview that is not on page 1 is reported as an error instead of passing as a fast
        // time.
        if (view.pageNumber() != 1)
            state.SkipWithError("page 1 not shown");
        state.counters["linhas"] = ds.recordCount();
    }
}
BENCHMARK(BM_VendasMesPrimeiraPagina)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keep this statement in step with the one abrirVendas runs, or the two times stop being
// comparable; the "linhas" counters of both help to check that.
void BM_Piso_VendasMes(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state)
        state.counters["linhas"] = piso(*a.con,
                                        QStringLiteral("SELECT D.CODPROD_VD, D.DATA_VD, D.DESC_VD, P.NOME_PROD, D.QT_VD, D.VLR_VD, "
                                                       "D.TOTAL_VD, V.N_PED_VEN, F.NOME_FOR, V.MODO_VEN FROM VENDAS_DET D "
                                                       "JOIN VENDAS V ON V.AUTOCOD_VEN = D.COD_VD LEFT JOIN PRODUTOS P ON "
                                                       "P.COD_PROD = D.CODPROD_VD LEFT JOIN FORNECEDOR F ON F.AUTCOD_FOR = "
                                                       "P.CODFOR_PROD WHERE D.DATA_VD BETWEEN :D1 AND :D2 ORDER BY D.DATA_VD"),
                                        {{QStringLiteral("D1"), kInicio}, {QStringLiteral("D2"), kFim}});
}
BENCHMARK(BM_Piso_VendasMes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MaisVendidos100(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state) {
        qv::db::ClientDataset ds;
        // The bounds 1900 to 2100 stand for the whole period, and the floor below binds the same
        // dates and the same limit of 100.
        abrirDesempenhoProdutos(ds, *a.con, QDate(1900, 1, 1), QDate(2100, 1, 1), true, 100);
        state.counters["linhas"] = ds.recordCount();
    }
}
BENCHMARK(BM_MaisVendidos100)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same ranking statement read through a bare Query: the floor of the figure above.
void BM_Piso_MaisVendidos100(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state)
        state.counters["linhas"] = piso(*a.con,
                                        QStringLiteral("SELECT FIRST (:N) G.CODPROD_VD, P.NOME_PROD, G.TL_VEND, P.DATA_ULT_COMPRA_PROD "
                                                       "FROM (SELECT D.CODPROD_VD, SUM(D.QT_VD) AS TL_VEND FROM VENDAS_DET D "
                                                       "JOIN VENDAS V ON V.AUTOCOD_VEN = D.COD_VD WHERE V.DATA_VEN BETWEEN :D1 "
                                                       "AND :D2 AND COALESCE(V.STATUS_VEN, '') = '' GROUP BY D.CODPROD_VD) G "
                                                       "JOIN PRODUTOS P ON P.COD_PROD = G.CODPROD_VD ORDER BY G.TL_VEND DESC, "
                                                       "G.CODPROD_VD"),
                                        {{QStringLiteral("N"), 100}, {QStringLiteral("D1"), QDate(1900, 1, 1)},
                                         {QStringLiteral("D2"), QDate(2100, 1, 1)}});
}
BENCHMARK(BM_Piso_MaisVendidos100)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HistoricoProduto(benchmark::State &state)
{
    Ambiente &a = ambiente();
    // Two empty ends give the open period, so product 4242 is read over all its dates. The query
    // is built once, outside the timing.
    ConsultaHistorico q{TipoHistorico::Produto, 4242, periodoHistorico({}, {})};
    for (auto _ : state) {
        qv::db::ClientDataset v, b, e;
        abrirVendidos(v, *a.con, q);
        abrirComprados(b, *a.con, q);
        abrirEstoque(e, *a.con, q);
        state.counters["vendidos"] = v.recordCount();
    }
}
BENCHMARK(BM_HistoricoProduto)->Unit(benchmark::kMillisecond)->Iterations(10);

// Reads the sold list only, while BM_HistoricoProduto also opens the bought and in-stock lists;
// the gap between the two times includes those.
void BM_Piso_HistoricoProduto(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state)
        state.counters["vendidos"] = piso(*a.con,
                                          QStringLiteral("SELECT D.CODPROD_VD, P.NOME_PROD, D.QT_VD, D.VLR_VD, D.TOTAL_VD, "
                                                         "V.N_PED_VEN, V.DATA_VEN FROM VENDAS_DET D JOIN VENDAS V ON "
                                                         "V.AUTOCOD_VEN = D.COD_VD JOIN PRODUTOS P ON P.COD_PROD = D.CODPROD_VD "
                                                         "WHERE D.CODPROD_VD = :K ORDER BY V.DATA_VEN"),
                                          {{QStringLiteral("K"), 4242}});
}
BENCHMARK(BM_Piso_HistoricoProduto)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform when constructed. The default lets
    // the preview widget work without a display, and a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Clears the marks while QApplication still exists; left to static destruction, the updates
    // would run after main had returned.
    g_ambiente.reset();
    return 0;
}
