// The search window's searches on the shared large database (100,000 customers), first
// rows shown: the any-part name search through the folded-name structure, and the
// begins-with searches through their indexes; beside them the any-part search as it was
// (LIKE '%...%' in the UNICODE_CI_AI collation, CONSCLI_NOMEP). The same structure over
// 1,000,000 product names (the product picker's any-part search). "Mostrar Todos" then
// Ctrl+End (BM_MostrarTodos_CtrlEnd).
//
// Each figure is a series of single searches; the 95th percentile is printed with the
// median ("_p95" rows).
#include "qv/bench/fixture.h"
#include "qv/bench/principal.h"
#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/search/indicenomes.h"
#include "qv/search/pesquisa.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace qv::search;

namespace {

constexpr int kCampoNome = 0, kCampoCidade = 4;

qv::db::Connection &conexao()
{
    static std::unique_ptr<qv::db::Connection> c = [] {
        auto x = std::make_unique<qv::db::Connection>(qv::bench::parametros(qv::bench::bancoGrande()));
        return x;
    }();
    return *c;
}

double p95(const std::vector<double> &v)
{
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s.empty() ? 0 : s[std::min(s.size() - 1, size_t(double(s.size()) * 0.95))];
}

// One search to its first rows on screen, as the window opens it: the keys found and the
// first packet read (name), or the statement run and its first packet read (others; the
// window counts every match on a thread meanwhile: BM_Contagem_*).
int abrir(qv::db::ClientDataset &r, qv::db::Connection &cx, const ComandoPesquisa &c)
{
    return c.porNomeDobrado() ? executar(r, cx, c) : abrirPrimeiras(r, cx, c);
}

void primeirasLinhas(benchmark::State &state, const ComandoPesquisa &c)
{
    qv::db::Connection &cx = conexao();
    qv::db::ClientDataset r;
    abrir(r, cx, c); // warm: the structure read once
    int total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        total = abrir(r, cx, c);
        benchmark::DoNotOptimize(r.recordCount());
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
    state.counters["matches"] = total >= 0 ? total : contar(cx, c);
    state.counters["rows_read"] = r.recordCount();
}

// The structure alone: the change log read and the names scanned, no row read.
void soChaves(benchmark::State &state, const char *texto)
{
    qv::db::Connection &cx = conexao();
    const ComandoPesquisa c = montarPesquisa(TipoPesquisa::Clientes, kCampoNome, true, QString::fromUtf8(texto));
    chavesDoNome(cx, c);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(chavesDoNome(cx, c).size());
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
}
void BM_Estrutura_SoChaves_TresLetras(benchmark::State &state) { soChaves(state, "sil"); }
void BM_Estrutura_SoChaves_SemResultado(benchmark::State &state) { soChaves(state, "xyzw"); }

// The window's "Total:" of a long begins-with result (on its thread).
void BM_Contagem_Cidade(benchmark::State &state)
{
    qv::db::Connection &cx = conexao();
    const ComandoPesquisa c = montarPesquisa(TipoPesquisa::Clientes, kCampoCidade, false, QStringLiteral("sao"));
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(contar(cx, c));
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
}

ComandoPesquisa nome(const char *texto, bool qualquerParte)
{
    return montarPesquisa(TipoPesquisa::Clientes, kCampoNome, qualquerParte, QString::fromUtf8(texto));
}

// A full name of the generated customers, typed in lower case without accents: few rows.
QString seletivo()
{
    return QString::fromStdString(dobrarNome(qv::bench::nomeCliente(4242))).toLower();
}

void BM_QualquerParte_Seletivo(benchmark::State &state)
{
    primeirasLinhas(state, montarPesquisa(TipoPesquisa::Clientes, kCampoNome, true, seletivo()));
}
void BM_QualquerParte_TresLetras(benchmark::State &state) { primeirasLinhas(state, nome("sil", true)); }
void BM_QualquerParte_SemResultado(benchmark::State &state) { primeirasLinhas(state, nome("xyzw", true)); }

// As it was: CONSCLI_NOMEP, LIKE '%...%' under UNICODE_CI_AI over every row.
void antigo(benchmark::State &state, const QString &texto)
{
    ComandoPesquisa c;
    c.sql = QStringLiteral("SELECT * FROM CONSCLI_NOMEP(:PESQUISA) WHERE COD_CLI > 0");
    c.params.insert(QStringLiteral("PESQUISA"), texto.toUpper());
    primeirasLinhas(state, c);
}
void BM_Antes_QualquerParte_Seletivo(benchmark::State &state) { antigo(state, seletivo()); }
void BM_Antes_QualquerParte_TresLetras(benchmark::State &state) { antigo(state, QStringLiteral("sil")); }

void BM_Iniciais_Nome(benchmark::State &state) { primeirasLinhas(state, nome("maria s", false)); }
void BM_Iniciais_Cidade(benchmark::State &state)
{
    primeirasLinhas(state, montarPesquisa(TipoPesquisa::Clientes, kCampoCidade, false, QStringLiteral("sao")));
}
void BM_Iniciais_CidadeSeletiva(benchmark::State &state)
{
    primeirasLinhas(state, montarPesquisa(TipoPesquisa::Clientes, kCampoCidade, false, QStringLiteral("joao pes")));
}

// The first search of a process: 100,000 names read and folded.
void BM_Estrutura_PrimeiraCarga(benchmark::State &state)
{
    qv::db::Connection &cx = conexao();
    for (auto _ : state) {
        IndiceNomes indice({QStringLiteral("CLIENTES"), QStringLiteral("COD_CLI"), QStringLiteral("NOME_CLI"),
                            QStringLiteral("COD_CLI > 0")});
        QElapsedTimer t;
        t.start();
        indice.atualizar(cx);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
}

// A name saved on another connection, then the next search (the change log read and
// one row reloaded).
void BM_Estrutura_DepoisDeUmaGravacao(benchmark::State &state)
{
    qv::db::Connection &cx = conexao();
    qv::db::Connection outra(qv::bench::parametros(qv::bench::bancoGrande()));
    const ComandoPesquisa c = nome("zebedeu", true);
    qv::db::ClientDataset r;
    executar(r, cx, c);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        outra.exec(QStringLiteral("UPDATE CLIENTES SET NOME_CLI = :N WHERE COD_CLI = 777"),
                   {{QStringLiteral("N"), QStringLiteral("ZEBEDEU %1").arg(++n)}});
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        if (executar(r, cx, c) != 1)
            state.SkipWithError("the saved name was not found");
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
    outra.exec(QStringLiteral("UPDATE CLIENTES SET NOME_CLI = :N WHERE COD_CLI = 777"),
               {{QStringLiteral("N"), qv::bench::nomeCliente(777)}});
}

// The product picker's any-part search: 1,000,000 names, first packet of rows.
qv::db::Connection &conexaoProdutos()
{
    static std::unique_ptr<qv::db::Connection> c = std::make_unique<qv::db::Connection>(
        qv::bench::parametros(qv::bench::bancoGrande(qv::bench::Tamanho::ProdutosMilhao)));
    return *c;
}

void produtos(benchmark::State &state, const char *texto)
{
    qv::db::Connection &cx = conexaoProdutos();
    IndiceNomes &indice = IndiceNomes::de(
        cx, {QStringLiteral("PRODUTOS"), QStringLiteral("COD_PROD"), QStringLiteral("NOME_PROD"), QString()});
    const QString sql = QStringLiteral("SELECT COD_PROD, NOME_PROD, PV_VISTA_PROD, ESTOQ_PROD FROM PRODUTOS "
                                       "WHERE COD_PROD IN (%1) ORDER BY NOME_PROD, COD_PROD");
    QStringList ps;
    for (int k = 0; k < 100; ++k)
        ps << QStringLiteral(":K%1").arg(k);
    const QString primeiro = sql.arg(ps.join(QStringLiteral(", ")));
    indice.atualizar(cx);
    int total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const ResultadoNomes r = indice.procurar(cx, QString::fromUtf8(texto));
        total = r.total();
        QVariantMap p;
        for (int k = 0; k < 100; ++k)
            p.insert(QStringLiteral("K%1").arg(k), k < total ? QVariant(r.chaves[size_t(k)]) : QVariant());
        qv::db::ClientDataset ds;
        ds.open(cx, primeiro, p);
        benchmark::DoNotOptimize(ds.recordCount());
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
    state.counters["matches"] = total;
}
void BM_Produtos_QualquerParte_Seletivo(benchmark::State &state) { produtos(state, "cafe tio ze premium"); }
void BM_Produtos_QualquerParte_TresLetras(benchmark::State &state) { produtos(state, "cao"); }

// "Mostrar Todos" then Ctrl+End: the last customers by name read from the end of the name
// order (the list opened is not timed).
void BM_MostrarTodos_CtrlEnd(benchmark::State &state)
{
    qv::db::Connection &cx = conexao();
    qv::db::ClientDataset r;
    for (auto _ : state) {
        abrirPrimeiras(r, cx, montarTodos(TipoPesquisa::Clientes));
        QElapsedTimer t;
        t.start();
        r.last();
        benchmark::DoNotOptimize(r.value(QStringLiteral("NOME_CLI")));
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
    state.counters["rows_read"] = r.recordCount();
}

void p95Stat(benchmark::internal::Benchmark *b)
{
    b->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(60)
        ->ComputeStatistics("p95", [](const std::vector<double> &v) { return p95(v); })
        ->ReportAggregatesOnly(true);
}

BENCHMARK(BM_QualquerParte_Seletivo)->Apply(p95Stat);
BENCHMARK(BM_QualquerParte_TresLetras)->Apply(p95Stat);
BENCHMARK(BM_QualquerParte_SemResultado)->Apply(p95Stat);
BENCHMARK(BM_Iniciais_Nome)->Apply(p95Stat);
BENCHMARK(BM_Iniciais_Cidade)->Apply(p95Stat);
BENCHMARK(BM_Iniciais_CidadeSeletiva)->Apply(p95Stat);
BENCHMARK(BM_Estrutura_DepoisDeUmaGravacao)->Apply(p95Stat);
BENCHMARK(BM_Estrutura_SoChaves_TresLetras)->Apply(p95Stat);
BENCHMARK(BM_Estrutura_SoChaves_SemResultado)->Apply(p95Stat);
BENCHMARK(BM_Contagem_Cidade)->Apply(p95Stat);
BENCHMARK(BM_MostrarTodos_CtrlEnd)->Apply(p95Stat);
BENCHMARK(BM_Estrutura_PrimeiraCarga)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Antes_QualquerParte_Seletivo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Antes_QualquerParte_TresLetras)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Produtos_QualquerParte_Seletivo)->Apply(p95Stat);
BENCHMARK(BM_Produtos_QualquerParte_TresLetras)->Apply(p95Stat);

} // namespace

int main(int argc, char **argv)
{
    return qv::bench::rodar<QCoreApplication>(argc, argv);
}
