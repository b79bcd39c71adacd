// The receivables window on a shop's three years: 50,000 customers with 1,000,000
// instalments due from January 2023 to December 2025 (about 28,000 a month), those due
// before 18/06/2025 nine in ten received a few days after their due date.
//
// BM_ListaCliente: one customer's list ("Todas a Vencer/Vencidas", 20 rows) with its totals.
// BM_AReceberMes: page "Movimento geral", "Todas a Receber" of September 2025 (every row of
// the month still open), listed and summed.
// BM_TodaMovimentacaoMes: March 2025, "Toda Movimentação" (due in it and open, or paid in it).
// BM_TodaMovimentacaoMesdoAReceber: "Toda Movimentação" of September 2025, the month above.
// BM_Lancamento24: a hand entry of 24 instalments with their credit moves, one transaction.
// BM_ImprimirTodaMovimentacaoMes: "IMPRIMIR" of page 1 on "Toda Movimentação" of March 2025
// with the chart: QRP_RECGERAL over the listed rows, laid out to its first preview page.
// BM_TotalSelecionadas10000: F3 over 10,000 selected rows of that list.
// BM_AvisoTodos: the notice to all over the rows overdue of 2024 ("Em Atraso", 1 day or more).
#include "qv/bench/principal.h"
#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/finance/receivables/collectionnotice.h"
#include "qv/finance/receivables/generalview.h"
#include "qv/finance/receivables/instalmentactions.h"
#include "qv/finance/receivables/receivablesprint.h"
#include "qv/finance/receivables/instalmententry.h"
#include "qv/finance/receivables/receivableslist.h"
#include "qv/schema/testdatabase.h"

#include "qv/report/report.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace qv::finance::receivables;

std::unique_ptr<qv::schema::TestDatabase> g_db;
const QDate kHoje(2025, 6, 18);

void montar()
{
    if (g_db)
        return;
    g_db = std::make_unique<qv::schema::TestDatabase>();
    auto &c = g_db->connection();
    c.exec(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
        "WHILE (I <= 50000) DO BEGIN "
        "  INSERT INTO CLIENTES (COD_CLI, NOME_CLI, LIMITECRED_CLI, SALDO_CRED, ATIVO_CLI, E_MAIL_CLI) "
        "  VALUES (:I, 'CLIENTE ' || :I, IIF(MOD(:I, 3) = 0, 0, 2000), 2000, IIF(MOD(:I, 50) = 0, 'N', 'S'), "
        "    'c' || :I || '@exemplo.com.br'); "
        "  I = I + 1; END END"));
    c.exec(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE V DATE; DECLARE P DATE; DECLARE T DOUBLE PRECISION; BEGIN "
        "WHILE (I < 1000000) DO BEGIN "
        "  V = DATEADD(DAY, (I * 1095) / 1000000, DATE '2023-01-01'); P = NULL; T = 0; "
        "  IF (V < DATE '2025-06-18' AND MOD(I, 10) <> 0) THEN BEGIN P = DATEADD(DAY, MOD(I, 7), V); T = 50 + MOD(I, 200); END "
        "  INSERT INTO RECEBER (CODCLI_REC, N_PARC, VLR_REC, VENC_REC, DATAPAG_REC, TOTAL_REC, DESC_REC, JUROS_REC, "
        "    DESCR_REC, FORM_PAG, MEIO_PAGTO_REC, DATA_LANC_REC, CODPED_REC) "
        "  VALUES (MOD(:I * 7919, 50000) + 1, MOD(:I, 12) + 1, 50 + MOD(:I, 200), :V, :P, :T, 0, 0, "
        "    'VENDA ' || (:I / 12), 'A PRAZO', 'Crediário', DATEADD(DAY, -30, :V), :I / 12); "
        "  I = I + 1; END END"));
    for (const char *i : {"IDX_DATAPAGREC", "IDX_DATAVENCREC", "RECEBER_CLI", "CLIENTES_ATIVO"})
        c.exec(QStringLiteral("SET STATISTICS INDEX ") + QString::fromLatin1(i));
}

void BM_ListaCliente(benchmark::State &state)
{
    montar();
    auto &c = g_db->connection();
    qv::db::ClientDataset cds;
    int linhas = 0;
    qint64 cliente = 1;
    for (auto _ : state) {
        const auto t = abrirContasCliente(cds, c, cliente, FiltroCliente::TodaMovimentacao, kHoje);
        linhas = cds.recordCount();
        benchmark::DoNotOptimize(t.total1);
        cliente = cliente % 50000 + 1;
    }
    state.counters["linhas"] = linhas;
}
BENCHMARK(BM_ListaCliente)->Unit(benchmark::kMillisecond)->MinTime(1.0);

FiltroGeral doMes(SelecaoGeral s, int mes)
{
    FiltroGeral f;
    f.selecao = s;
    f.hoje = kHoje;
    std::tie(f.de, f.ate) = periodoDoMes(mes, 2025);
    return f;
}

void geral(benchmark::State &state, SelecaoGeral s, int mes)
{
    montar();
    auto &c = g_db->connection();
    qv::db::ClientDataset cds;
    int linhas = 0;
    for (auto _ : state) {
        const auto somas = abrirGeral(cds, c, doMes(s, mes));
        linhas = cds.recordCount();
        benchmark::DoNotOptimize(somas.noPrazo);
    }
    state.counters["linhas"] = linhas;
}

void BM_AReceberMes(benchmark::State &state) { geral(state, SelecaoGeral::AReceber, 9); }
BENCHMARK(BM_AReceberMes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TodaMovimentacaoMes(benchmark::State &state) { geral(state, SelecaoGeral::TodaMovimentacao, 3); }
BENCHMARK(BM_TodaMovimentacaoMes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// "Toda Movimentação" of the month "Todas a Receber" lists above (September 2025).
void BM_TodaMovimentacaoMesdoAReceber(benchmark::State &state) { geral(state, SelecaoGeral::TodaMovimentacao, 9); }
BENCHMARK(BM_TodaMovimentacaoMesdoAReceber)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Lancamento24(benchmark::State &state)
{
    montar();
    auto &c = g_db->connection();
    Lancamento l;
    l.codCliente = QStringLiteral("777");
    l.descricao = QStringLiteral("CARNÊ");
    l.valor = qv::Decimal(35);
    l.formaPag = QStringLiteral("A PRAZO");
    l.meioPag = QStringLiteral("Crediário");
    l.parcelas = QStringLiteral("24");
    l.vencimento = kHoje.addDays(10);
    for (auto _ : state)
        benchmark::DoNotOptimize(gravarLancamento(c, l, kHoje).size());
}
BENCHMARK(BM_Lancamento24)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The general list of March 2025, "Toda Movimentação", as the window holds it before printing.
qv::db::ClientDataset g_marco, g_atraso;   // closed before the database goes

qv::db::ClientDataset &listaMarco(int *linhas = nullptr)
{
    qv::db::ClientDataset &cds = g_marco;
    if (!cds.isOpen()) {
        montar();
        abrirGeral(cds, g_db->connection(), doMes(SelecaoGeral::TodaMovimentacao, 3));
    }
    if (linhas)
        *linhas = cds.recordCount();
    return cds;
}

void BM_ImprimirTodaMovimentacaoMes(benchmark::State &state)
{
    int linhas = 0;
    const qv::db::ClientDataset &cds = listaMarco(&linhas);
    RotulosGeral x;
    x.selecao = SelecaoGeral::TodaMovimentacao;
    x.empresa = QStringLiteral("MERCADO BOM PREÇO");
    x.data1 = QStringLiteral("01/03/2025");
    x.data2 = QStringLiteral("31/03/2025");
    x.grafico = {{{40, QStringLiteral("R$ 1,00 - 39%")}, {62, {}}, {10, {}}, {52, {}}}};
    for (auto _ : state) {
        auto r = relatorioGeral(cds, x);
        qv::report::Layout layout(*r);
        benchmark::DoNotOptimize(layout.layOutUntil(1));
    }
    state.counters["linhas"] = linhas;
}
BENCHMARK(BM_ImprimirTodaMovimentacaoMes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TotalSelecionadas10000(benchmark::State &state)
{
    const qv::db::ClientDataset &cds = listaMarco();
    QList<int> selecionadas;
    for (int i = 0; i < 10000 && i < cds.recordCount(); ++i)
        selecionadas << i;
    for (auto _ : state)
        benchmark::DoNotOptimize(totaisSelecionados(cds, selecionadas).mensagem());
    state.counters["linhas"] = selecionadas.size();
}
BENCHMARK(BM_TotalSelecionadas10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_AvisoTodos(benchmark::State &state)
{
    montar();
    qv::db::ClientDataset &cds = g_atraso;
    if (!cds.isOpen()) {
        FiltroGeral f;
        f.selecao = SelecaoGeral::EmAtraso;
        f.hoje = kHoje;
        f.de = QDate(2024, 1, 1);
        f.ate = QDate(2024, 12, 31);
        abrirGeral(cds, g_db->connection(), f);
    }
    const QStringList modelo{QStringLiteral("<saudacao>"), QStringLiteral("Prezado cliente,"),
                             QStringLiteral("Parcelas em atraso:"), QStringLiteral("<parcelas>"),
                             QStringLiteral("MERCADO BOM PREÇO")};
    int enderecos = 0;
    for (auto _ : state) {
        const QStringList para = CollectionNotice::destinatarios(cds, kHoje);
        const QStringList corpo = CollectionNotice::corpoParaTodos(modelo, QTime(11, 30));
        enderecos = para.size();
        benchmark::DoNotOptimize(corpo.size());
    }
    state.counters["linhas"] = cds.recordCount();
    state.counters["enderecos"] = enderecos;
}
BENCHMARK(BM_AvisoTodos)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    // the layouts measure text: a GUI application without a screen
    return qv::bench::rodar<QGuiApplication>(argc, argv, [] {
        g_marco.close();
        g_atraso.close();
        g_db.reset();
    });
}
