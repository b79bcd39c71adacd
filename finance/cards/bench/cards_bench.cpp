// The card receivables of one month and the cheques good for today on a shop's five years.
//
// The database (built once per run, about half a minute): 5 cards; 500,000 card sales from
// 2021 to 2025, 70 % of them credit in 12 to 18 instalments, 20 % credit in 1 to 11, 10 %
// debit; 200,000 post-dated cheques over the same years, most of the old ones compensated,
// a few deposited, returned or still with the shop.
//
// BM_RecebimentosCredito: "Pesquisar" for "Crédito", all cards, November 2025 (the rows
// and the net total, as the window and the monthly analysis take them).
// BM_RecebimentosDebito: the same for "Débito".
// BM_BomParaHoje: the cheque list "Bom para Hoje" on 18/12/2025 with its total.
#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/cards/cardreceivables.h"
#include "qv/finance/cards/chequesearch.h"
#include "qv/schema/testdatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace qv::finance::cards;

std::unique_ptr<qv::schema::TestDatabase> g_db;
const QDate kHoje(2025, 12, 18);

void montar()
{
    if (g_db)
        return;
    g_db = std::make_unique<qv::schema::TestDatabase>();
    auto &c = g_db->connection();
    c.exec(QStringLiteral("INSERT INTO CARTOES (AUTCOD_CART, NOME_CART, DESC_NO_VENC, DESC_NO_PARC, DESC_NO_DEB) "
                          "SELECT 1, 'VISA', 3.5, 4.2, 1.9 FROM RDB$DATABASE UNION ALL "
                          "SELECT 2, 'MASTER', 3.2, 4.0, 1.8 FROM RDB$DATABASE UNION ALL "
                          "SELECT 3, 'ELO', 3.9, 4.5, 2.1 FROM RDB$DATABASE UNION ALL "
                          "SELECT 4, 'HIPER', 4.0, 4.8, 2.2 FROM RDB$DATABASE UNION ALL "
                          "SELECT 5, 'AMEX', 4.5, 5.0, 2.5 FROM RDB$DATABASE"));
    // a sale every ~5 minutes of five years; the kind and the instalments from the row number
    c.exec(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE K INTEGER; DECLARE N INTEGER; DECLARE T VARCHAR(2); "
        "DECLARE D DATE; BEGIN "
        "WHILE (I < 500000) DO BEGIN "
        "  D = DATEADD(DAY, (I * 1826) / 500000, DATE '2021-01-01'); K = MOD(I, 5) + 1; "
        "  IF (MOD(I, 10) = 0) THEN BEGIN T = 'D'; N = 1; END "
        "  ELSE IF (MOD(I, 10) < 3) THEN BEGIN T = 'C'; N = MOD(I, 11) + 1; END "
        "  ELSE BEGIN T = 'C'; N = 12 + MOD(I, 7); END "
        "  INSERT INTO CTL_CARTAO (PED_VEND_CCART, EMISSAO_CCART, NOMECAR_CCART, VALOR_CCART, N_PARC_CCART, COD_CART, "
        "    TIPO_CCART) VALUES (:I, :D, DECODE(:K, 1, 'VISA', 2, 'MASTER', 3, 'ELO', 4, 'HIPER', 'AMEX'), "
        "    50 + MOD(:I * 7919, 300000) / 100.0, :N, :K, :T); "
        "  I = I + 1; END END"));
    c.exec(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE B DATE; DECLARE S VARCHAR(15); DECLARE P DATE; "
        "DECLARE C DATE; BEGIN "
        "WHILE (I < 200000) DO BEGIN "
        "  B = DATEADD(DAY, (I * 1870) / 200000, DATE '2021-01-01'); S = NULL; P = NULL; C = NULL; "
        "  IF (B < DATE '2025-12-01') THEN BEGIN "
        "    IF (MOD(I, 50) = 0) THEN BEGIN S = 'Devolvido'; P = DATEADD(DAY, 3, B); END "
        "    ELSE IF (MOD(I, 97) = 0) THEN BEGIN S = NULL; END "
        "    ELSE BEGIN S = 'Compensado'; P = DATEADD(DAY, 2, B); C = P; END END "
        "  ELSE IF (B <= DATE '2025-12-18' AND MOD(I, 2) = 0) THEN BEGIN S = 'Depositado'; P = B; END "
        "  INSERT INTO CHEQUES_PRE (PED_VEND_CHQ, EMISSAO_CHQ, PROPRI_CHQ, BOMPARA_CHQ, VALOR_CHQ, BANCO, N_CHQ, "
        "    CODCLI_CHQ, STATUS_CHQ, DATA_POSTADO, DATA_COMPEN) VALUES (:I, DATEADD(DAY, -30, :B), "
        "    'CLIENTE ' || MOD(:I, 5000), :B, 100 + MOD(:I, 900), 'BANCO ' || MOD(:I, 12), :I, MOD(:I, 5000), :S, :P, :C); "
        "  I = I + 1; END END"));
    if (!qEnvironmentVariableIsSet("SEM_ESTATISTICA"))
        for (const char *i : {"CTL_CARTAO_DATA", "IDX_BOMPARA", "CHEQUES_PRE_STATUS_BOMPARA", "CHEQUES_PRE_STATUS_POSTADO",
                              "CHEQUES_PRE_COMPEN"})
            c.exec(QStringLiteral("SET STATISTICS INDEX ") + QString::fromLatin1(i));
}

void BM_RecebimentosCredito(benchmark::State &state)
{
    montar();
    auto &c = g_db->connection();
    std::size_t linhas = 0;
    for (auto _ : state) {
        const auto r = recebimentosDoMes(c, TipoRecebimento::Credito, 11, 2025);
        linhas = r.linhas.size();
        benchmark::DoNotOptimize(r.total);
    }
    state.counters["linhas"] = double(linhas);
}
BENCHMARK(BM_RecebimentosCredito)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor: the same statement read row by row through the database layer, nothing computed.
void BM_PisoCredito(benchmark::State &state)
{
    montar();
    auto &c = g_db->connection();
    int linhas = 0;
    for (auto _ : state) {
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, sqlRecebimentos(TipoRecebimento::Credito, false));
        q.bind(QStringLiteral("DE"), QDate(2024, 5, 1));
        q.bind(QStringLiteral("ATE"), QDate(2025, 11, 1));
        q.bind(QStringLiteral("T"), 12 * 2025 + 11);
        linhas = 0;
        while (q.next()) {
            for (int i = 0; i < 8; ++i)
                benchmark::DoNotOptimize(q.value(i));
            ++linhas;
        }
    }
    state.counters["linhas"] = linhas;
}
BENCHMARK(BM_PisoCredito)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RecebimentosDebito(benchmark::State &state)
{
    montar();
    auto &c = g_db->connection();
    std::size_t linhas = 0;
    for (auto _ : state) {
        const auto r = recebimentosDoMes(c, TipoRecebimento::Debito, 11, 2025);
        linhas = r.linhas.size();
        benchmark::DoNotOptimize(r.total);
    }
    state.counters["linhas"] = double(linhas);
}
BENCHMARK(BM_RecebimentosDebito)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_BomParaHoje(benchmark::State &state)
{
    montar();
    auto &c = g_db->connection();
    qv::db::ClientDataset cds;
    cds.setPacketRecords(5000);
    int linhas = 0;
    for (auto _ : state) {
        const auto total = abrirCheques(cds, c, consultaBomParaHoje(kHoje));
        linhas = cds.recordCount();
        benchmark::DoNotOptimize(total);
    }
    state.counters["linhas"] = linhas;
}
BENCHMARK(BM_BomParaHoje)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_db.reset();
    benchmark::Shutdown();
    return 0;
}
