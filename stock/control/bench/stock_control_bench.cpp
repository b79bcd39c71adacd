// The stock-control work on the shared large database (200,000 products, stock 0 to 49):
//  - BM_PosicaoEstoque: "CONSULTAR" with stock >= 5 (about 180,000 products) up to the
//    count and the total shown; BM_Piso_PosicaoEstoque reads the same rows through a bare
//    Query;
//  - BM_RelatorioPosicao: the report over that list laid out (every page);
//  - BM_RelatorioPrimeiraPagina: what the preview waits for before it shows page 1 (the
//    rest is laid out between events);
//  - BM_ExportarPosicao: the list written to an .xlsx;
//  - BM_AtualizarPrecos: 20,000 products repriced in one transaction, the first time (their
//    update date was empty); BM_AtualizarPrecos_DeNovo: the same products repriced again; its
//    floor the same UPDATE statements through a bare Query (/2 in an order drawn at random, as
//    the update goes; /1 last code first; /0 first code first), and one set-based UPDATE of
//    the same rows; counter
//    "paginas_gravadas": the pages the engine wrote;
//  - BM_AplicarContagens: 5,000 counted products listed, then applied and cleared in one
//    transaction and the list read again, as "Aplicar Ajuste a TODOS" does.
// The runs leave the generated rows as they were (prices and counts are put back).
#include "qv/bench/fixture.h"
#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/tablemodel.h"
#include "qv/db/transaction.h"
#include "qv/mainwindow/servicos.h"
#include "qv/report/previewwidget.h"
#include "qv/messages.h"
#include "qv/stock/control/atualizacaoprecos.h"
#include "qv/stock/control/contagemexclusiva.h"
#include "qv/stock/control/posicaoestoque.h"
#include "qv/stock/control/relatorios.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace {

using namespace qv::stock::control;

struct Ambiente
{
    Ambiente() : con(std::make_unique<qv::db::Connection>())
    {
        const QString banco = qv::bench::bancoGrande();
        con->open(qv::bench::parametros(banco));
        ContagemExclusiva::garantirColunas(*con);
    }
    std::unique_ptr<qv::db::Connection> con;
};

std::unique_ptr<Ambiente> g_ambiente;

Ambiente &ambiente()
{
    if (!g_ambiente)
        g_ambiente = std::make_unique<Ambiente>();
    return *g_ambiente;
}

FiltroPosicao maiorOuIgual5()
{
    FiltroPosicao f;
    f.comparacao = 2;
    f.valor = QStringLiteral("5");
    return f;
}

void BM_PosicaoEstoque(benchmark::State &state)
{
    Ambiente &a = ambiente();
    qv::ScriptedMessages quiet;
    qv::db::ClientDataset cds;
    for (auto _ : state) {
        PosicaoEstoque::consultar(*a.con, cds, maiorOuIgual5());
        const ResumoPosicao r = PosicaoEstoque::resumo(cds);
        benchmark::DoNotOptimize(r.totalEstoque);
        state.counters["produtos"] = r.produtos;
    }
}
BENCHMARK(BM_PosicaoEstoque)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_Piso_PosicaoEstoque(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state) {
        qv::db::Transaction tr(*a.con, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, QStringLiteral("SELECT P.COD_PROD, P.NOME_PROD, F.NOME_FOR, P.DATA_ULT_COMPRA_PROD, "
                                           "P.ESTOQ_PROD, P.CUST_PROD FROM PRODUTOS P LEFT JOIN FORNECEDOR F ON "
                                           "F.AUTCOD_FOR = P.CODFOR_PROD WHERE P.ESTOQ_PROD >= :V ORDER BY P.COD_PROD"));
        q.bind(QStringLiteral("V"), 5.0);
        int n = 0;
        double total = 0;
        while (q.next()) {
            ++n;
            total += q.value(4).toDouble();
            benchmark::DoNotOptimize(q.value(1));
            benchmark::DoNotOptimize(q.value(2));
        }
        benchmark::DoNotOptimize(total);
        state.counters["produtos"] = n;
    }
}
BENCHMARK(BM_Piso_PosicaoEstoque)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

std::unique_ptr<qv::report::Report> relatorioDaLista(const qv::db::ClientDataset &cds)
{
    CabecalhoPosicao c;
    c.empresa = QStringLiteral("MERCADINHO");
    return relatorioPosicaoEstoque(cds, c);
}

void BM_RelatorioPosicao(benchmark::State &state)
{
    Ambiente &a = ambiente();
    qv::ScriptedMessages quiet;
    qv::db::ClientDataset cds;
    PosicaoEstoque::consultar(*a.con, cds, maiorOuIgual5());
    for (auto _ : state) {
        auto r = relatorioDaLista(cds);
        const qv::report::Document doc = r->render();
        state.counters["paginas"] = doc.pageCount();
    }
}
BENCHMARK(BM_RelatorioPosicao)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2)->ReportAggregatesOnly(true);

// What the preview waits for before it shows page 1: the report built, page 1 laid out and
// the preview's first slice (the rest is laid out between events afterwards).
void BM_RelatorioPrimeiraPagina(benchmark::State &state)
{
    Ambiente &a = ambiente();
    qv::ScriptedMessages quiet;
    qv::db::ClientDataset cds;
    PosicaoEstoque::consultar(*a.con, cds, maiorOuIgual5());
    for (auto _ : state) {
        auto r = relatorioDaLista(cds);
        qv::report::PreviewWidget view;
        view.setReportLayout(std::make_unique<qv::report::Layout>(*r));
        if (view.pageNumber() != 1)
            state.SkipWithError("page 1 not shown");
        state.counters["paginas_prontas"] = view.pageCount();
        state.PauseTiming();
        view.setDocument({}); // the rest of the layout is not measured here
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RelatorioPrimeiraPagina)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ExportarPosicao(benchmark::State &state)
{
    Ambiente &a = ambiente();
    qv::ScriptedMessages quiet;
    qv::db::ClientDataset cds;
    PosicaoEstoque::consultar(*a.con, cds, maiorOuIgual5());
    qv::db::DatasetTableModel m(&cds);
    m.addColumn(QStringLiteral("COD_PROD"), QStringLiteral("CÓDIGO"), QStringLiteral("#00000"), false);
    m.addColumn(QStringLiteral("NOME_PROD"), QStringLiteral("DESCRIÇÃO DO PRODUTO"), {}, false);
    m.addColumn(QStringLiteral("NOME_FOR"), QStringLiteral("FORNECEDOR"), {}, false);
    m.addColumn(QStringLiteral("ESTOQ_PROD"), QStringLiteral("ESTOQUE"), {}, false);
    m.addColumn(QStringLiteral("DATA_ULT_COMPRA_PROD"), QStringLiteral("ÚLTIMA COMPRA"), {}, false);
    m.addColumn(QStringLiteral("CUST_PROD"), QStringLiteral("CUSTO UNIT."), {}, false);
    QTemporaryDir dir;
    for (auto _ : state) {
        if (!qv::mainwindow::exportarPlanilha(dir.filePath(QStringLiteral("posicao.xlsx")), cds,
                                              qv::mainwindow::colunasDaGrade(m), QStringLiteral("Posição de Estoque")))
            state.SkipWithError("export failed");
    }
}
BENCHMARK(BM_ExportarPosicao)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2)->ReportAggregatesOnly(true);

// Products 1..20,000 with a final cost, put back to the generated prices afterwards. The rows
// are read after each change of the set-up, so that the engine collects the old versions the
// set-up left outside the clock.
void lerPrecos(qv::db::Connection &c)
{
    qv::db::Transaction tr(c);
    qv::db::selectValue(tr, QStringLiteral("SELECT SUM(PV_PRAZO_PROD + COALESCE(CUSTF_PROD, 0)) FROM PRODUTOS "
                                           "WHERE COD_PROD <= 20000"));
    tr.commit();
}
void prepararPrecos(qv::db::Connection &c)
{
    c.exec(QStringLiteral("UPDATE PRODUTOS SET CUSTF_PROD = CUST_PROD, ML_PRAZO_PROD = 50, DESC_MAX_PROD = 10 "
                          "WHERE COD_PROD <= 20000"));
    lerPrecos(c);
}
void restaurarPrecos(qv::db::Connection &c)
{
    c.exec(QStringLiteral("UPDATE PRODUTOS SET CUSTF_PROD = NULL, ML_PRAZO_PROD = NULL, DESC_MAX_PROD = NULL, "
                          "DATA_ATUAL_PC_PROD = NULL, PV_VISTA_PROD = CUST_PROD * 1.4, PV_PRAZO_PROD = CUST_PROD * 1.5 "
                          "WHERE COD_PROD <= 20000"));
    lerPrecos(c);
}

// Pages the engine wrote for this connection so far (a measure the other builds' disk use
// does not move).
double paginasGravadas(qv::db::Connection &c)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, QStringLiteral("SELECT I.MON$PAGE_WRITES FROM MON$ATTACHMENTS A JOIN MON$IO_STATS I "
                                                  "ON I.MON$STAT_ID = A.MON$STAT_ID WHERE A.MON$ATTACHMENT_ID = "
                                                  "CURRENT_CONNECTION"))
        .toDouble();
}

void abrirSelecao(qv::db::Connection &c, qv::db::ClientDataset &sel)
{
    sel.open(c, QStringLiteral("SELECT P.COD_PROD, P.CODFOR_PROD, P.NOME_PROD, P.ML_PRAZO_PROD, P.DESC_MAX_PROD, "
                               "P.PV_PRAZO_PROD, P.PV_VISTA_PROD, P.CUSTF_PROD, P.ESTOQ_PROD, "
                               "P.DATA_ULT_COMPRA_PROD, P.DATA_ATUAL_PC_PROD FROM PRODUTOS P "
                               "WHERE P.COD_PROD <= 20000 ORDER BY P.COD_PROD"));
}

// The first bulk update of products never repriced before (their update date was empty):
// each run starts from the generated rows with a final cost and margins set.
void BM_AtualizarPrecos(benchmark::State &state)
{
    Ambiente &a = ambiente();
    qv::ScriptedMessages quiet(true);
    prepararPrecos(*a.con);
    qv::db::ClientDataset sel;
    abrirSelecao(*a.con, sel);
    for (auto _ : state) {
        state.PauseTiming();
        const double antes = paginasGravadas(*a.con);
        state.ResumeTiming();
        const ResultadoPrecos r = AtualizacaoPrecos::atualizar(*a.con, sel, {});
        if (!r.ok || r.atualizados != 20000)
            state.SkipWithError("update failed");
        state.PauseTiming();
        state.counters["paginas_gravadas"] = paginasGravadas(*a.con) - antes;
        state.ResumeTiming();
    }
    restaurarPrecos(*a.con);
}
BENCHMARK(BM_AtualizarPrecos)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

// The same products repriced again (a later bulk update, other margins): the rows already
// carry every value the update writes.
void BM_AtualizarPrecos_DeNovo(benchmark::State &state)
{
    Ambiente &a = ambiente();
    qv::ScriptedMessages quiet(true);
    prepararPrecos(*a.con);
    qv::db::ClientDataset sel;
    abrirSelecao(*a.con, sel);
    AtualizacaoPrecos::atualizar(*a.con, sel, {});
    lerPrecos(*a.con);
    MargensInformadas m;
    m.usar = true;
    m.prazo = qv::Decimal(60);
    m.vista = qv::Decimal(5);
    for (auto _ : state) {
        state.PauseTiming();
        const double antes = paginasGravadas(*a.con);
        state.ResumeTiming();
        const ResultadoPrecos r = AtualizacaoPrecos::atualizar(*a.con, sel, m);
        if (!r.ok || r.atualizados != 20000)
            state.SkipWithError("update failed");
        state.PauseTiming();
        state.counters["paginas_gravadas"] = paginasGravadas(*a.con) - antes;
        state.ResumeTiming();
    }
    restaurarPrecos(*a.con);
}
BENCHMARK(BM_AtualizarPrecos_DeNovo)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_Piso_AtualizarPrecos(benchmark::State &state)
{
    Ambiente &a = ambiente();
    prepararPrecos(*a.con); // the rows as BM_AtualizarPrecos finds them
    for (auto _ : state) {
        state.PauseTiming();
        const double antes = paginasGravadas(*a.con);
        state.ResumeTiming();
        // 0: first code first; 1: last code first; 2: an order drawn at random (the update's)
        std::vector<int> ordem(20000);
        std::iota(ordem.begin(), ordem.end(), 1);
        if (state.range(0) == 1)
            std::reverse(ordem.begin(), ordem.end());
        else if (state.range(0) == 2)
            std::shuffle(ordem.begin(), ordem.end(), *QRandomGenerator::global());
        qv::db::runInTransaction(*a.con, [&ordem](qv::db::Transaction &tr) {
            qv::db::Query q(tr, QStringLiteral("UPDATE PRODUTOS SET PV_PRAZO_PROD = :C1, PV_VISTA_PROD = :C2, "
                                               "ML_PRAZO_PROD = :C3, DESC_MAX_PROD = :C4, DATA_ATUAL_PC_PROD = :C5 "
                                               "WHERE COD_PROD = :COD"));
            q.bind(QStringLiteral("C5"), QDate::currentDate());
            for (const int cod : ordem) {
                q.bind(QStringLiteral("C1"), 15.0).bind(QStringLiteral("C2"), 13.5);
                q.bind(QStringLiteral("C3"), 50.0).bind(QStringLiteral("C4"), 10.0);
                q.bind(QStringLiteral("COD"), cod);
                q.execute();
            }
        });
        state.PauseTiming();
        state.counters["paginas_gravadas"] = paginasGravadas(*a.con) - antes;
        state.ResumeTiming();
    }
    restaurarPrecos(*a.con);
}
BENCHMARK(BM_Piso_AtualizarPrecos)->Arg(2)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_Piso_AtualizarPrecosConjunto(benchmark::State &state)
{
    Ambiente &a = ambiente();
    prepararPrecos(*a.con); // the rows as BM_AtualizarPrecos finds them
    for (auto _ : state) {
        state.PauseTiming();
        const double antes = paginasGravadas(*a.con);
        state.ResumeTiming();
        qv::db::runInTransaction(*a.con, [](qv::db::Transaction &tr) {
            qv::db::Query q(tr, QStringLiteral("UPDATE PRODUTOS SET PV_PRAZO_PROD = :C1, PV_VISTA_PROD = :C2, "
                                               "ML_PRAZO_PROD = :C3, DESC_MAX_PROD = :C4, DATA_ATUAL_PC_PROD = :C5 "
                                               "WHERE COD_PROD BETWEEN 1 AND 20000"));
            q.bind(QStringLiteral("C5"), QDate::currentDate());
            q.bind(QStringLiteral("C1"), 15.0).bind(QStringLiteral("C2"), 13.5);
            q.bind(QStringLiteral("C3"), 50.0).bind(QStringLiteral("C4"), 10.0);
            q.execute();
        });
        state.PauseTiming();
        state.counters["paginas_gravadas"] = paginasGravadas(*a.con) - antes;
        state.ResumeTiming();
    }
    restaurarPrecos(*a.con);
}
BENCHMARK(BM_Piso_AtualizarPrecosConjunto)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_AplicarContagens(benchmark::State &state)
{
    Ambiente &a = ambiente();
    qv::ScriptedMessages quiet(true);
    ContagemExclusiva c(*a.con);
    FiltroContagem f;
    f.contados = true;
    for (auto _ : state) {
        state.PauseTiming();
        // 5,000 products counted as they stand: the stock stays as generated
        a.con->exec(QStringLiteral("UPDATE PRODUTOS SET CONT_EXC = ESTOQ_PROD, DIFER_EXC = 0, DATA_EXC = CURRENT_DATE, "
                                   "HORA_EXC = CURRENT_TIME, CONT_POR_EXC = 'BENCH' WHERE COD_PROD BETWEEN 100001 AND 105000"));
        state.ResumeTiming();
        // as the window does: the counted products listed, then applied
        c.listar(f);
        const int n = c.aplicar(ContagemExclusiva::Alcance::Todos, 0, {});
        if (n != 5000)
            state.SkipWithError("apply failed");
    }
}
BENCHMARK(BM_AplicarContagens)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_ambiente.reset();
    return 0;
}
