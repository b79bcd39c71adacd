// The product picker's searches on the shared large databases:
//  - BM_PrimeiroPacote/<case>: 1,000,000 products from 2,000 suppliers; the time from the
//    search to its first packet (100 rows) in the picker's result, for the name, reference
//    and supplier procedures (a selective text and a one-letter text that matches hundreds
//    of thousands), the code and the barcode, and the any-part search (a selective text and
//    a common three-letter text) through the shared folded-name structure;
//  - BM_PrimeiraCargaNomes: the any-part search's first use in a process (every name read);
//  - BM_MostrarTodos_PrimeiraTela / _Todas: "Mostrar Todos" over the 200,000 products of the
//    standard database: the first screen the window shows at once, and every row read on;
//  - BM_MostrarTodos_Janela: the picker window, "Mostrar Todos" up to its first screen painted
//    (and, as counters, up to the whole list read on between events, the longest the event
//    loop was held meanwhile and the memory); _Milhao: the same over 1,000,000 products;
//  - BM_Piso_*: the floor of each, the same statement read through a bare Query.
// Each case runs as single searches repeated; "p95" is the 95th percentile of those runs.
#include "qv/bench/fixture.h"
#include "qv/bench/principal.h"
#include "qv/config/configini.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/schema/upgrade.h"
#include "qv/search/indicenomes.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/stock/picker/productsearch.h"
#include "qv/stock/picker/tform_consprod.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace qv::stock::picker;

double p95(const std::vector<double> &v)
{
    std::vector<double> s(v);
    std::sort(s.begin(), s.end());
    return s[std::min(s.size() - 1, size_t(double(s.size()) * 0.95))];
}

struct Banco
{
    explicit Banco(qv::bench::Tamanho t) : con(qv::bench::parametros(qv::bench::bancoGrande(t)))
    {
        // the procedure bodies and indexes of this build, as the program's start brings them
        const auto r = qv::schema::atualizarBanco(con);
        if (!r.ok)
            qFatal("upgrade: %s", qPrintable(r.erro));
    }
    qv::db::Connection con;
};

Banco &milhao()
{
    static Banco b(qv::bench::Tamanho::ProdutosMilhao);
    return b;
}

Banco &padrao()
{
    static Banco b(qv::bench::Tamanho::Padrao);
    return b;
}

QVariantMap linha(const QString &sql)
{
    qv::db::Transaction tr(milhao().con, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectRow(tr, sql).value_or(QVariantMap());
}

struct Caso
{
    const char *nome;
    std::function<void(qv::db::ClientDataset &)> buscar;
    QString pisoSql;       // the floor: the same statement through a bare Query
    QVariantMap pisoParams;
};

const std::vector<Caso> &casos()
{
    static const std::vector<Caso> c = [] {
        auto &con = milhao().con;
        const QVariantMap p = linha(QStringLiteral(
            "SELECT P.NOME_PROD, P.REF_PROD, P.CODBARRA_PROD, F.NOME_FOR FROM PRODUTOS P "
            "JOIN FORNECEDOR F ON F.AUTCOD_FOR = P.CODFOR_PROD WHERE P.COD_PROD = 777777"));
        const QString nome = p.value(QStringLiteral("NOME_PROD")).toString();
        const QString ref = p.value(QStringLiteral("REF_PROD")).toString();
        const QString barras = p.value(QStringLiteral("CODBARRA_PROD")).toString();
        const QString fornec = p.value(QStringLiteral("NOME_FOR")).toString();
        const QString palavra2 = nome.section(QLatin1Char(' '), 1, 2);  // brand and variant: selective any-part
        const QString comum = nome.left(3).mid(0, 3);                   // three letters of a common word
        auto proc = [&con](Procedimento pr, QString t) {
            return [&con, pr, t](qv::db::ClientDataset &cds) { abrirProcedimento(cds, con, pr, t, kPacote); };
        };
        auto sqlProc = [](const char *n) { return QStringLiteral("SELECT * FROM %1(:PESQUISA)").arg(QLatin1String(n)); };
        auto par = [](const QString &t) { return QVariantMap{{QStringLiteral("PESQUISA"), t}}; };
        const QString base = QStringLiteral(
            "SELECT P.COD_PROD, P.NOME_PROD, P.CODFOR_PROD, P.FOTO_PROD, F.NOME_FOR, P.ESTOQ_PROD, P.PV_VISTA_PROD, "
            "P.PV_PRAZO_PROD, P.PROMOCAO, P.CUST_PROD, P.USA_GRADE, P.PV_VISTAAT_PROD, P.PV_PRAZOAT_PROD, P.PROMOCAOAT, "
            "P.REF_PROD, F.NOME_FAN FROM PRODUTOS P LEFT JOIN FORNECEDOR F ON F.AUTCOD_FOR = P.CODFOR_PROD");
        return std::vector<Caso>{
            {"nome_seletivo", proc(Procedimento::Nome, nome), sqlProc("CONSPROD_NOME"), par(nome)},
            {"nome_uma_letra", proc(Procedimento::Nome, nome.left(1)), sqlProc("CONSPROD_NOME"), par(nome.left(1))},
            {"referencia_seletiva", proc(Procedimento::Referencia, ref), sqlProc("CONSPROD_REF"), par(ref)},
            {"referencia_uma_letra", proc(Procedimento::Referencia, ref.left(1)), sqlProc("CONSPROD_REF"), par(ref.left(1))},
            {"fornecedor_seletivo", proc(Procedimento::Fornecedor, fornec), sqlProc("CONSPROD_FOR"), par(fornec)},
            {"fornecedor_uma_letra", proc(Procedimento::Fornecedor, fornec.left(1)), sqlProc("CONSPROD_FOR"),
             par(fornec.left(1))},
            {"codigo", [&con](qv::db::ClientDataset &cds) { abrirCodigo(cds, con, QStringLiteral("777777")); },
             base + QStringLiteral(" WHERE P.COD_PROD = 777777"), {}},
            {"codigo_barras", [&con, barras](qv::db::ClientDataset &cds) { abrirCodigoBarras(cds, con, barras); },
             base + QStringLiteral(" WHERE P.CODBARRA_PROD = :B"), {{QStringLiteral("B"), barras}}},
            {"qualquer_parte_seletiva",
             [&con, palavra2](qv::db::ClientDataset &cds) { abrirQualquerParte(cds, con, palavra2); },
             base + QStringLiteral(" WHERE P.NOME_PROD LIKE :T ROWS 100"), {{QStringLiteral("T"), QStringLiteral("%") + palavra2 + QStringLiteral("%")}}},
            {"qualquer_parte_comum", [&con, comum](qv::db::ClientDataset &cds) { abrirQualquerParte(cds, con, comum); },
             base + QStringLiteral(" WHERE P.NOME_PROD LIKE :T ROWS 100"), {{QStringLiteral("T"), QStringLiteral("%") + comum + QStringLiteral("%")}}},
        };
    }();
    return c;
}

void BM_PrimeiroPacote(benchmark::State &state)
{
    const Caso &c = casos()[size_t(state.range(0))];
    state.SetLabel(c.nome);
    qv::db::ClientDataset cds;
    c.buscar(cds); // warm: the folded names are read once per process
    cds.close();
    int linhas = 0;
    for (auto _ : state) {
        c.buscar(cds);
        linhas = cds.recordCount();
        benchmark::DoNotOptimize(linhas);
        state.PauseTiming();
        cds.close();
        state.ResumeTiming();
    }
    state.counters["linhas"] = linhas;
}

void BM_Piso_PrimeiroPacote(benchmark::State &state)
{
    const Caso &c = casos()[size_t(state.range(0))];
    state.SetLabel(c.nome);
    for (auto _ : state) {
        qv::db::Transaction tr(milhao().con, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, c.pisoSql);
        q.bindAll(c.pisoParams);
        int n = 0;
        while (n < kPacote && q.next())
            ++n;
        benchmark::DoNotOptimize(n);
    }
}

// "Mostrar Todos": what the window shows at once (the first screen's rows, read by name and
// decoded as the grid reads them), and every row read on after it (the window does that
// between events). The floors run the same statement through a bare Query.
const QString &sqlTodos()
{
    static const QString s = QStringLiteral(
        "SELECT P.COD_PROD, P.NOME_PROD, P.CODFOR_PROD, P.FOTO_PROD, F.NOME_FOR, P.ESTOQ_PROD, P.PV_VISTA_PROD, "
        "P.PV_PRAZO_PROD, P.PROMOCAO, P.CUST_PROD, P.USA_GRADE, P.PV_VISTAAT_PROD, P.PV_PRAZOAT_PROD, P.PROMOCAOAT, "
        "P.REF_PROD, F.NOME_FAN FROM PRODUTOS P LEFT JOIN FORNECEDOR F ON F.AUTCOD_FOR = P.CODFOR_PROD ORDER BY P.NOME_PROD");
    return s;
}

void BM_MostrarTodos_PrimeiraTela(benchmark::State &state)
{
    padrao(); // built (once) before the clock runs
    qv::db::ClientDataset cds;
    for (auto _ : state) {
        abrirTodos(cds, padrao().con);
        for (int r = 0; r < cds.recordCount(); ++r)
            for (int c = 0; c < cds.fieldCount(); ++c)
                benchmark::DoNotOptimize(cds.valueAt(r, c));
        state.PauseTiming();
        state.counters["linhas"] = cds.recordCount();
        cds.close();
        state.ResumeTiming();
    }
}

void BM_Piso_MostrarTodos_PrimeiraTela(benchmark::State &state)
{
    for (auto _ : state) {
        qv::db::Transaction tr(padrao().con, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, sqlTodos());
        int n = 0;
        while (n < kPacoteTodos && q.next()) {
            for (int c = 0; c < q.columnCount(); ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++n;
        }
    }
}

void BM_MostrarTodos_Todas(benchmark::State &state)
{
    padrao();
    qv::db::ClientDataset cds;
    for (auto _ : state) {
        abrirTodos(cds, padrao().con);
        cds.fetchAll();
        benchmark::DoNotOptimize(cds.recordCount());
        state.PauseTiming();
        state.counters["linhas"] = cds.recordCount();
        cds.close();
        state.ResumeTiming();
    }
}

void BM_Piso_MostrarTodos_Todas(benchmark::State &state)
{
    for (auto _ : state) {
        qv::db::Transaction tr(padrao().con, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, sqlTodos());
        int n = 0;
        while (q.next())
            ++n;
        benchmark::DoNotOptimize(n);
    }
}

// The program's own data module on one of the large databases, for the picker window.
struct Janela
{
    explicit Janela(qv::bench::Tamanho tamanho = qv::bench::Tamanho::Padrao)
    {
        const QString banco = qv::bench::bancoGrande(tamanho);
        qv::config::ConfigIni ini(dir.path() + QStringLiteral("/config.ini"));
        ini.criarSeAusente();
        ini.gravarBancoLocal(banco);
        qputenv("QUORVEL_HOME", dir.path().toUtf8());
        dm = std::make_unique<qv::datamodule::TDM>();
        if (!dm->carregar())
            qFatal("no connection: %s", qPrintable(dm->ultimoErro()));
        sessao.NomeOperador = QStringLiteral("ANA");
        sessao.NivelOperador = 1;
        estado = std::make_unique<qv::mainwindow::EstadoForm1>(sessao);
    }
    QTemporaryDir dir;
    qv::operators::OperatorSession sessao;
    std::unique_ptr<qv::datamodule::TDM> dm;
    std::unique_ptr<qv::mainwindow::EstadoForm1> estado;
};
std::unique_ptr<Janela> g_janela, g_janelaMilhao; // gone before the application object

// "Mostrar Todos" clicked in the window on `j`'s database, timed to its first screen
// painted, then read on between events to the whole list. Counters: "inteira_ms" the whole
// list, "bloqueio_max_ms" the longest the event loop was held at once meanwhile (each turn
// of the loop timed), "rss_mb" the process's memory with the list whole, "lista_mb" what
// it grew by from the click to the whole list (the database engine's page cache filling up
// included), "lista_heap_mb" what the program's heap holds more with the list whole than
// before the click (the rows, the models, the grid: the list's own memory).
// Bytes the C++ heap has handed out and not taken back (malloc's own count), in MB.
double heapEmUsoMb()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

void mostrarTodosNaJanela(benchmark::State &state, Janela &j)
{
    qv::ScriptedMessages quiet;
    TForm_consprod w(*j.dm, *j.estado);
    w.resize(1080, 600);
    w.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        const double antes = qv::bench::memoriaResidenteMb();
        const double heapAntes = heapEmUsoMb();
        QElapsedTimer t;
        t.start();
        w.PesquisarClick();
        w.DBGrid1->viewport()->repaint();
        state.PauseTiming();
        state.counters["linhas_na_tela"] = w.total();
        qint64 maior = 0;
        while (!w.resultado().allFetched()) {
            QElapsedTimer volta;
            volta.start();
            QCoreApplication::processEvents();
            maior = std::max(maior, volta.nsecsElapsed());
        }
        state.counters["inteira_ms"] = double(t.elapsed());
        state.counters["bloqueio_max_ms"] = double(maior) / 1e6;
        state.counters["linhas"] = w.total();
        state.counters["rss_mb"] = qv::bench::memoriaResidenteMb();
        state.counters["lista_mb"] = state.counters["rss_mb"] - antes;
        state.counters["lista_heap_mb"] = heapEmUsoMb() - heapAntes; // the list's own share
        w.resultado().close();
        state.ResumeTiming();
    }
}

void BM_MostrarTodos_Janela_Milhao(benchmark::State &state)
{
    milhao();
    if (!g_janelaMilhao)
        g_janelaMilhao = std::make_unique<Janela>(qv::bench::Tamanho::ProdutosMilhao);
    mostrarTodosNaJanela(state, *g_janelaMilhao);
}

void BM_MostrarTodos_Janela(benchmark::State &state)
{
    padrao();
    if (!g_janela)
        g_janela = std::make_unique<Janela>();
    mostrarTodosNaJanela(state, *g_janela);
}

// The any-part search's first use in a process: the folded names read from the database.
void BM_PrimeiraCargaNomes(benchmark::State &state)
{
    qv::db::ClientDataset cds;
    for (auto _ : state) {
        qv::search::IndiceNomes::esquecerTodos();
        abrirQualquerParte(cds, milhao().con, QStringLiteral("XYZW"));
        state.PauseTiming();
        cds.close();
        state.ResumeTiming();
    }
}

constexpr int kCasos = 10;

BENCHMARK(BM_PrimeiroPacote)->DenseRange(0, kCasos - 1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(40)
    ->ComputeStatistics("p95", p95)->ReportAggregatesOnly(true);
BENCHMARK(BM_Piso_PrimeiroPacote)->DenseRange(0, kCasos - 1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(40)
    ->ComputeStatistics("p95", p95)->ReportAggregatesOnly(true);
BENCHMARK(BM_PrimeiraCargaNomes)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_MostrarTodos_PrimeiraTela)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(40)
    ->ComputeStatistics("p95", p95)->ReportAggregatesOnly(true);
BENCHMARK(BM_Piso_MostrarTodos_PrimeiraTela)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(40)
    ->ComputeStatistics("p95", p95)->ReportAggregatesOnly(true);
BENCHMARK(BM_MostrarTodos_Janela)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)
    ->ComputeStatistics("p95", p95)->ReportAggregatesOnly(true);
BENCHMARK(BM_MostrarTodos_Janela_Milhao)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_MostrarTodos_Todas)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Piso_MostrarTodos_Todas)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    qv::bench::prepararAmbiente();
    return qv::bench::rodar<QApplication>(argc, argv, [] { g_janela.reset(); });
}
