// The finance movements on a large database of their own (built once in the benchmark
// cache folder): 1,000,000 PIX_TRANSF rows over five years and 1,000,000 CAIXA rows over
// three years (about 900 a day, 20 operators), with 25 cards.
//  - BM_ListaPixMes: "Consultar" of the PIX movements for one month (first packet of the
//    list and the month's total, about 16,400 receipts);
//  - BM_RecargaCartoes: the main window's card list reloaded as the card register closes;
//  - BM_Totalizar: TOTALIZAR of one day of the cash book for "Todos" (list and figures);
//  - BM_SaldoAnterior: "Incluir Saldo Anterior" on a day (the day's row rewritten);
//  - BM_RelatorioMes: the cash movement report of one month (about 27,000 rows) read and
//    laid out to its first page, as the preview shows it.
#include "qv/bench/fixture.h"
#include "qv/bench/principal.h"
#include "qv/bench/programa.h"
#include "qv/config/configini.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/cash/cashbook.h"
#include "qv/finance/cash/cashreport.h"
#include "qv/finance/registers/pixmovements.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/inicio.h"
#include "qv/operators/operatorsession.h"
#include "qv/schema/schema.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// The last day of the generated rows: fixed, so every build gives the same rows.
const QDate kFim(2026, 11, 30);

void gerar(qv::db::Connection &c)
{
    qv::db::runInTransaction(c, [](qv::db::Transaction &tr) {
        for (int i = 1; i <= 25; ++i)
            qv::db::execute(tr, QStringLiteral("INSERT INTO CARTOES (NOME_CART, DESC_NO_VENC, DESC_NO_PARC, DESC_NO_DEB) "
                                               "VALUES (:N, 2.5, 3.5, 1.5)"),
                            {{QStringLiteral("N"), QStringLiteral("CARTÃO %1").arg(i)}});
    });
    // 1,000,000 receipts over 1,825 days; 1,000,000 cash rows over 1,095 days
    c.exec(QStringLiteral(
               "EXECUTE BLOCK (FIM DATE = :FIM) AS DECLARE I INTEGER = 0; BEGIN "
               "WHILE (I < 1000000) DO BEGIN "
               "INSERT INTO PIX_TRANSF (PED_VEND, DATA_TRANSF, HORA_TRANSF, TIPO, VALOR, COD_OPERADOR, GEROU_VIA, OBS) "
               "VALUES (MOD(:I, 3) * :I, DATEADD(-MOD(:I, 1825) DAY TO :FIM), TIME '08:00' + MOD(:I, 36000), "
               "IIF(MOD(:I, 4) = 0, 'PartePix', 'PIX'), 10 + MOD(:I, 9000) / 100.0, 1 + MOD(:I, 20), "
               "IIF(MOD(:I, 3) = 0, 'CX', 'VD'), IIF(MOD(:I, 3) = 0, 'VIA CAIXA', '')); "
               "I = I + 1; END END"),
           {{QStringLiteral("FIM"), kFim}});
    c.exec(QStringLiteral(
               "EXECUTE BLOCK (FIM DATE = :FIM) AS DECLARE I INTEGER = 0; BEGIN "
               "WHILE (I < 1000000) DO BEGIN "
               "INSERT INTO CAIXA (DT_CAIXA, COD_CLI, DT_MOV, DESCRICAO, DOC_ORIG, VALOR, TOTAL_PG, ESPECIE, CATEGORIA, "
               "TIPO, COD_OPER) VALUES (DATEADD(-MOD(:I, 1095) DAY TO :FIM), 0, DATEADD(-MOD(:I, 1095) DAY TO :FIM), "
               "'MOVIMENTO ' || :I, '', 5 + MOD(:I, 50000) / 100.0, 5 + MOD(:I, 50000) / 100.0, "
               "DECODE(MOD(:I, 5), 0, 'Dinheiro', 1, 'PIX', 2, 'Cartão', 3, 'Cheque', 'Permuta'), "
               "IIF(MOD(:I, 4) = 0, 16, 17), IIF(MOD(:I, 7) = 0, 'D', 'C'), 1 + MOD(:I, 20)); "
               "I = I + 1; END END"),
           {{QStringLiteral("FIM"), kFim}});
}

QString banco()
{
    return qv::bench::bancoProprio(QStringLiteral("financeiro_movimentos_v1.fdb"), "[finance] building the database financeiro_movimentos_v1.fdb (about a minute)", gerar);
}

struct Ambiente : qv::bench::ProgramaNoBanco
{
    Ambiente() : qv::bench::ProgramaNoBanco(banco()) {}
};

std::unique_ptr<Ambiente> g_ambiente;

Ambiente &ambiente()
{
    if (!g_ambiente)
        g_ambiente = std::make_unique<Ambiente>();
    return *g_ambiente;
}

void BM_ListaPixMes(benchmark::State &state)
{
    auto &a = ambiente();
    qv::finance::registers::PixMovements pix(a.dm->CONEX);
    int mes = 0;
    for (auto _ : state) {
        const QDate de = QDate(kFim.year(), kFim.month(), 1).addMonths(-(mes++ % 24));
        pix.consultar({de, de.addMonths(1).addDays(-1), qv::finance::registers::kTipoTodos});
        benchmark::DoNotOptimize(pix.total());
        benchmark::DoNotOptimize(pix.lista().recordCount());
    }
}
BENCHMARK(BM_ListaPixMes)->Unit(benchmark::kMillisecond);

void BM_RecargaCartoes(benchmark::State &state)
{
    auto &a = ambiente();
    for (auto _ : state) {
        qv::mainwindow::carregarCartoes(*a.estado, a.dm->CONEX);
        benchmark::DoNotOptimize(a.estado->Cartoes[25].nome);
    }
}
BENCHMARK(BM_RecargaCartoes)->Unit(benchmark::kMillisecond);

void BM_Totalizar(benchmark::State &state)
{
    auto &a = ambiente();
    qv::finance::cash::CashBook caixa(*a.dm, a.sessao, 0);
    int dia = 0;
    for (auto _ : state) {
        const auto f = caixa.totalizar({kFim.addDays(-(dia++ % 1000)), 0, true, false});
        benchmark::DoNotOptimize(f.saldoTotal);
    }
}
BENCHMARK(BM_Totalizar)->Unit(benchmark::kMillisecond);

void BM_SaldoAnterior(benchmark::State &state)
{
    auto &a = ambiente();
    qv::finance::cash::CashBook caixa(*a.dm, a.sessao, 0);
    int dia = 0;
    for (auto _ : state) {
        const auto r = caixa.incluirSaldoAnterior(kFim.addDays(-(dia++ % 50)));
        benchmark::DoNotOptimize(r.gravado);
    }
}
BENCHMARK(BM_SaldoAnterior)->Unit(benchmark::kMillisecond);

void BM_RelatorioMes(benchmark::State &state)
{
    auto &a = ambiente();
    int mes = 0;
    for (auto _ : state) {
        const QDate de = QDate(kFim.year(), kFim.month(), 1).addMonths(-(mes++ % 12));
        auto r = qv::finance::cash::montarRelatorioCaixa(a.dm->CONEX, {de, de.addMonths(1).addDays(-1)}, "LOJA");
        qv::report::Layout l(*r);
        l.layOutUntil(1);
        benchmark::DoNotOptimize(l.readyPages());
    }
}
BENCHMARK(BM_RelatorioMes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return qv::bench::rodar<QApplication>(argc, argv, [] { g_ambiente.reset(); });
}
