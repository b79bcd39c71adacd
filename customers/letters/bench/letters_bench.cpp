// The commercial letters on a shop's tables, a database made at start (qv::schema::TestDatabase):
// 100,000 customers in 20 cities and 1,000,000 instalments (ten a customer, one in three
// unpaid).
//
// BM_CartasDeCobranca   collection letters of the overdue instalments of the 5,000 customers
//                       of one city: rows read, the letter laid out to its first page.
//                       Target: under 1.5 s.
// BM_Aniversariantes    the customers born from 01/03 to 15/03. Target: under 200 ms.
#include "qv/bench/principal.h"
#include "qv/customers/letters/cartas.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/schema/testdatabase.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace qv::customers::letters;

const QDate kHoje(2024, 6, 1);
std::unique_ptr<qv::schema::TestDatabase> g_db;

qv::db::Connection &banco()
{
    if (!g_db) {
        g_db = std::make_unique<qv::schema::TestDatabase>();
        auto &c = g_db->connection();
        for (int b = 1; b <= 100000; b += 10000)
            qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
                qv::db::execute(tr, QStringLiteral(
                                        "EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE J INTEGER; BEGIN "
                                        "WHILE (I < %2) DO BEGIN "
                                        "INSERT INTO CLIENTES (COD_CLI, NOME_CLI, END_CLI, BAIRRO_CLI, CIDADE_CLI, "
                                        "ESTADO_CLI, CEP_CLI, DATANASC_CLI) VALUES (:I, 'CLIENTE ' || :I, 'RUA ' || :I, "
                                        "'CENTRO', 'CIDADE ' || MOD(:I, 20), 'SP', '16400-000', "
                                        "DATE '1950-01-01' + MOD(:I * 37, 20000)); "
                                        "J = 0; WHILE (J < 10) DO BEGIN "
                                        "INSERT INTO RECEBER (LANC_REC, CODCLI_REC, N_PARC, VLR_REC, VENC_REC, DATAPAG_REC) "
                                        "VALUES (:I * 10 + :J, :I, :J + 1, 50, DATE '2023-06-01' + :J * 30, "
                                        "IIF(MOD(:I + :J, 3) = 0, NULL, DATE '2023-06-01' + :J * 30)); J = J + 1; END "
                                        "I = I + 1; END END")
                                        .arg(b)
                                        .arg(b + 10000));
            });
    }
    return g_db->connection();
}

void BM_CartasDeCobranca(benchmark::State &state)
{
    auto &c = banco();
    Pesquisa p;
    p.filtro = Filtro::Cidade;
    p.texto = QStringLiteral("CIDADE 7");
    p.igual = true;
    int linhas = 0;
    for (auto _ : state) {
        const auto cmd = comandoCartas(p, Parcelas::Atraso, kHoje);
        QList<QVariantMap> rows;
        {
            qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
            rows = qv::db::selectRows(tr, cmd->sql, cmd->params);
        }
        linhas = rows.size();
        auto r = QRP_CARTA(rows, {QStringLiteral("LOJA"), QStringLiteral("LOJA LTDA"), {}, {}},
                           QStringLiteral("Prezado cliente,"), QStringLiteral("Atenciosamente"), kHoje);
        qv::report::Layout layout(*r);
        layout.layOutUntil(1);
        benchmark::DoNotOptimize(layout.readyPages());
    }
    state.counters["linhas"] = linhas;
}
BENCHMARK(BM_CartasDeCobranca)->Unit(benchmark::kMillisecond)->UseRealTime();

// The letters' statement alone, read to the end.
void BM_CartasPiso(benchmark::State &state)
{
    auto &c = banco();
    Pesquisa p;
    p.filtro = Filtro::Cidade;
    p.texto = QStringLiteral("CIDADE 7");
    p.igual = true;
    for (auto _ : state) {
        const auto cmd = comandoCartas(p, Parcelas::Atraso, kHoje);
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, cmd->sql);
        q.bindAll(cmd->params);
        int n = 0;
        while (q.next())
            ++n;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_CartasPiso)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Aniversariantes(benchmark::State &state)
{
    auto &c = banco();
    Pesquisa p;
    p.filtro = Filtro::Aniversario;
    p.aniver1 = QStringLiteral("01/03");
    p.aniver2 = QStringLiteral("15/03");
    int n = 0;
    for (auto _ : state) {
        const Comando cmd = comandoClientes(p);
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        n = qv::db::selectRows(tr, cmd.sql, cmd.params).size();
    }
    state.counters["clientes"] = n;
}
BENCHMARK(BM_Aniversariantes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return qv::bench::rodar<QGuiApplication>(argc, argv, [] { g_db.reset(); });
}
