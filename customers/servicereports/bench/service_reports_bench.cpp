// The service reports on a shop's tables, a database made at start (qv::schema::TestDatabase):
// 100,000 service orders over three years (every one concluded two days after it opened),
// 500,000 service lines (five an order) shared by 50 technicians, and a check-list type of
// 60 items.
//
// BM_ComissaoAno        a year of one technician's commission: lines read and the printout
//                       laid out to its first page. Target: under 300 ms.
// BM_SalvarChecklist    an order's list of 60 ticked items replaced (one transaction).
#include "qv/customers/servicereports/checklist.h"
#include "qv/customers/servicereports/comissaoservicos.h"
#include "qv/customers/servicereports/relatoriocomissao.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/schema/testdatabase.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace qv::customers::servicereports;

std::unique_ptr<qv::schema::TestDatabase> g_db;

qv::db::Connection &banco()
{
    if (!g_db) {
        g_db = std::make_unique<qv::schema::TestDatabase>();
        auto &c = g_db->connection();
        qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
            qv::db::execute(tr, QStringLiteral(
                                    "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 50) DO BEGIN "
                                    "INSERT INTO TECNICOS (AUTOCOD_TEC, NOME_TEC) VALUES (:I, 'TECNICO ' || :I); "
                                    "INSERT INTO CAD_SERVICO (AUTOCOD, DESC_SERV) VALUES (:I, 'SERVIÇO ' || :I); "
                                    "I = I + 1; END END"));
        });
        for (int b = 1; b <= 100000; b += 10000)
            qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
                qv::db::execute(tr, QStringLiteral(
                                        "EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE J INTEGER; BEGIN "
                                        "WHILE (I < %2) DO BEGIN "
                                        "INSERT INTO ORDEM_SERV (AUTOCOD, CODCLI_ORD, DATA_ABR, DATA_CON, CONCLUIDO) "
                                        "VALUES (:I, 0, DATE '2022-01-01' + MOD(:I, 1095), "
                                        "DATE '2022-01-03' + MOD(:I, 1095), 'SIM'); "
                                        "J = 0; WHILE (J < 5) DO BEGIN "
                                        "INSERT INTO SERVICO (AUTOCOD, COD_SERV, VALOR, N_ORDSV, COMISSAO_SERV, DESC_COMISS, "
                                        "COD_TEC, QUT_SERV, TOTAL_SERV) VALUES (:I * 5 + :J, 1 + MOD(:J, 50), 80, :I, 8, "
                                        "0, 1 + MOD(:I * 5 + :J, 50), 1, 80); J = J + 1; END "
                                        "I = I + 1; END END")
                                        .arg(b)
                                        .arg(b + 10000));
            });
        criarTipo(c, QStringLiteral("TV"));
        for (int i = 1; i <= 60; ++i)
            incluirItem(c, QStringLiteral("TV"), QStringLiteral("ITEM %1").arg(i, 2, 10, QLatin1Char('0')));
    }
    return g_db->connection();
}

void BM_ComissaoAno(benchmark::State &state)
{
    auto &c = banco();
    int linhas = 0;
    for (auto _ : state) {
        const auto l = consultarComissao(c, 7, QDate(2023, 1, 1), QDate(2023, 12, 31));
        linhas = l.size();
        benchmark::DoNotOptimize(totalComissao(l));
        auto r = QRP_COMISS_SERV(l, {QStringLiteral("LOJA"), QStringLiteral("LOJA LTDA"), QStringLiteral("TECNICO 7-7"),
                                     QStringLiteral("01/01/23"), QStringLiteral("31/12/23")});
        qv::report::Layout layout(*r);
        layout.layOutUntil(1);
        benchmark::DoNotOptimize(layout.readyPages());
    }
    state.counters["linhas"] = linhas;
}
BENCHMARK(BM_ComissaoAno)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SalvarChecklist(benchmark::State &state)
{
    auto &c = banco();
    auto itens = carregarLista(c, QStringLiteral("TV"), 500, 0);
    for (ItemOrdem &x : itens) {
        x.usar = true;
        x.valor = QStringLiteral("BOM");
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(salvarLista(c, 500, 0, QStringLiteral("TV"), itens));
    state.counters["itens"] = itens.size();
}
BENCHMARK(BM_SalvarChecklist)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_db.reset();
    benchmark::Shutdown();
    return 0;
}
