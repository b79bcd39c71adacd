// The settlement conference of one month on a shop's three years, on a database of its own
// in the benchmark cache folder (built once, about two minutes): 5,000 suppliers with 500,000
// payables and 50,000 customers with 1,000,000 instalments, due from January 2023 to
// December 2025; nine in ten of those due before 18/06/2025 paid a few days after their due
// date and the settlement typed in up to two days after the payment.
//  - BM_ConferenciaReceberMes / BM_ConferenciaPagarMes: "Consultar" of March 2025 on either
//    tab: the list's first packet (what the grid shows) and the month's total;
//  - BM_ConferenciaReceberMesCru / BM_ConferenciaPagarMesCru: the floor, the same two
//    statements through the bare Firebird OO API (the first 500 rows fetched and the sum);
//  - BM_ConferenciaReceberMesInteira: the whole month's list read, as printing and exporting
//    read it.
#include "qv/bench/bruto.h"
#include "qv/bench/fixture.h"
#include "qv/bench/principal.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/conference/settlementconference.h"
#include "qv/schema/schema.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

using namespace qv::finance::conference;

const QDate kDe(2025, 3, 1), kAte(2025, 3, 31);

void gerar(qv::db::Connection &c)
{
    c.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 5000) DO BEGIN "
                          "INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR) VALUES (:I, 'FORNECEDOR ' || :I); "
                          "I = I + 1; END END"));
    c.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 50000) DO BEGIN "
                          "INSERT INTO CLIENTES (COD_CLI, NOME_CLI, SALDO_CRED, LIMITECRED_CLI, ATIVO_CLI) "
                          "VALUES (:I, 'CLIENTE ' || :I, 0, 0, 'S'); I = I + 1; END END"));
    c.exec(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE V DATE; DECLARE P DATE; DECLARE B DATE; "
        "DECLARE T DOUBLE PRECISION; BEGIN WHILE (I < 500000) DO BEGIN "
        "  V = DATEADD(DAY, (I * 1095) / 500000, DATE '2023-01-01'); P = NULL; B = NULL; T = NULL; "
        "  IF (V < DATE '2025-06-18' AND MOD(I, 10) <> 0) THEN BEGIN "
        "    P = DATEADD(DAY, MOD(I, 7), V); B = DATEADD(DAY, MOD(I, 3), P); T = 80 + MOD(I, 300); END "
        "  INSERT INTO PAGAR (COD_FOR_PAG, N_PARC_PAG, VLR_PAG, VENC_PAG, DATAPAG_PAG, DATA_BAIXA_PAG, TOTAL_PAG, "
        "    DESC_PAG, JUROS_PAG, N_DOC_PAG, DESCR_PAG, FORM_PAG, ESPECIE_PAG, CATEGORIA_PAG, DATA_LANC_PAG) "
        "  VALUES (MOD(:I * 7919, 5000) + 1, MOD(:I, 12) + 1, 80 + MOD(:I, 300), :V, :P, :B, :T, 0, 0, "
        "    'NF ' || (:I / 12), 'COMPRA ' || (:I / 12), 'A Prazo', IIF(MOD(:I, 5) = 0, 'Cheque', 'Duplicata/Boleto'), "
        "    'MERCADORIA', DATEADD(DAY, -30, :V)); "
        "  I = I + 1; END END"));
    c.exec(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE V DATE; DECLARE P DATE; DECLARE B DATE; "
        "DECLARE T DOUBLE PRECISION; BEGIN WHILE (I < 1000000) DO BEGIN "
        "  V = DATEADD(DAY, (I * 1095) / 1000000, DATE '2023-01-01'); P = NULL; B = NULL; T = 0; "
        "  IF (V < DATE '2025-06-18' AND MOD(I, 10) <> 0) THEN BEGIN "
        "    P = DATEADD(DAY, MOD(I, 7), V); B = DATEADD(DAY, MOD(I, 3), P); T = 50 + MOD(I, 200); END "
        "  INSERT INTO RECEBER (CODCLI_REC, N_PARC, VLR_REC, VENC_REC, DATAPAG_REC, DATA_BAIXA_REC, TOTAL_REC, "
        "    DESC_REC, JUROS_REC, DESCR_REC, FORM_PAG, MEIO_PAGTO_REC, DATA_LANC_REC, CODPED_REC) "
        "  VALUES (MOD(:I * 7919, 50000) + 1, MOD(:I, 12) + 1, 50 + MOD(:I, 200), :V, :P, :B, :T, 0, 0, "
        "    'VENDA ' || (:I / 12), 'A PRAZO', 'Crediário', DATEADD(DAY, -30, :V), :I / 12); "
        "  I = I + 1; END END"));
    for (const char *i : {"RECEBER_DATA_BAIXA", "PAGAR_DATA_BAIXA", "IDX_DATAPAGREC", "IDX_DATAPAG"})
        c.exec(QStringLiteral("SET STATISTICS INDEX ") + QString::fromLatin1(i));
}

QString banco()
{
    return qv::bench::bancoProprio(QStringLiteral("conferencia_baixas_v1.fdb"), "[conference] building the database conferencia_baixas_v1.fdb (about two minutes)", gerar);
}

struct Ambiente
{
    Ambiente()
        : arquivo(banco()), c(qv::bench::parametros(arquivo)), conf(c)
    {
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        const QVariantMap p{{QStringLiteral("A"), kDe}, {QStringLiteral("B"), kAte}};
        linhasRec = qv::db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM RECEBER WHERE DATA_BAIXA_REC "
                                                           "BETWEEN :A AND :B"), p).toInt();
        linhasPag = qv::db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM PAGAR WHERE DATA_BAIXA_PAG "
                                                           "BETWEEN :A AND :B"), p).toInt();
    }
    QString arquivo;
    qv::db::Connection c;
    SettlementConference conf;
    int linhasRec = 0, linhasPag = 0;
};

std::unique_ptr<Ambiente> g_amb;

Ambiente &ambiente()
{
    if (!g_amb)
        g_amb = std::make_unique<Ambiente>();
    return *g_amb;
}

void BM_ConferenciaReceberMes(benchmark::State &state)
{
    Ambiente &a = ambiente();
    qv::Money total;
    for (auto _ : state) {
        total = a.conf.consultarReceber(kDe, kAte);
        benchmark::DoNotOptimize(a.conf.baixasReceber().recordCount());
    }
    state.counters["linhas_mes"] = a.linhasRec;
    state.counters["linhas_lidas"] = a.conf.baixasReceber().recordCount();
    state.counters["total"] = total.toDouble();
}
BENCHMARK(BM_ConferenciaReceberMes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ConferenciaPagarMes(benchmark::State &state)
{
    Ambiente &a = ambiente();
    qv::Money total;
    for (auto _ : state) {
        total = a.conf.consultarPagar(kDe, kAte);
        benchmark::DoNotOptimize(a.conf.baixasPagar().recordCount());
    }
    state.counters["linhas_mes"] = a.linhasPag;
    state.counters["linhas_lidas"] = a.conf.baixasPagar().recordCount();
    state.counters["total"] = total.toDouble();
}
BENCHMARK(BM_ConferenciaPagarMes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor: the first packet of the list and the sum, each in a read-only transaction.
void cru(benchmark::State &state, const QString &lista, const QString &soma)
{
    Ambiente &a = ambiente();
    qv::bench::Bruto b(a.arquivo);
    QByteArray sqlLista = lista.toUtf8(), sqlSoma = soma.toUtf8();
    sqlLista.replace(":DATA1", "?").replace(":DATA2", "?");
    sqlSoma.replace(":DATA1", "?").replace(":DATA2", "?");
    for (auto _ : state) {
        auto *tra = b.beginRead();
        {
            qv::bench::Stmt s(b, tra, sqlSoma.constData());
            s.set(0, kDe);
            s.set(1, kAte);
            auto *rs = s.s->openCursor(&b.st, tra, s.in, s.buf.data(), s.out, 0);
            rs->fetchNext(&b.st, s.outBuf.data());
            rs->close(&b.st);
        }
        tra->commit(&b.st);
        tra = b.beginRead();
        {
            qv::bench::Stmt s(b, tra, sqlLista.constData());
            s.set(0, kDe);
            s.set(1, kAte);
            auto *rs = s.s->openCursor(&b.st, tra, s.in, s.buf.data(), s.out, 0);
            int n = 0;
            while (n < kPacoteConferencia && rs->fetchNext(&b.st, s.outBuf.data()) == Firebird::IStatus::RESULT_OK)
                ++n;
            benchmark::DoNotOptimize(n);
            rs->close(&b.st);
        }
        tra->commit(&b.st);
    }
}

void BM_ConferenciaReceberMesCru(benchmark::State &state) { cru(state, kSqlConfBaixaRec, kSqlTotalBaixaRec); }
BENCHMARK(BM_ConferenciaReceberMesCru)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ConferenciaPagarMesCru(benchmark::State &state) { cru(state, kSqlConfBaixaPag, kSqlTotalBaixaPag); }
BENCHMARK(BM_ConferenciaPagarMesCru)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ConferenciaReceberMesInteira(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state) {
        a.conf.consultarReceber(kDe, kAte);
        a.conf.baixasReceber().fetchAll();
        benchmark::DoNotOptimize(a.conf.baixasReceber().recordCount());
    }
    state.counters["linhas"] = a.conf.baixasReceber().recordCount();
}
BENCHMARK(BM_ConferenciaReceberMesInteira)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    return qv::bench::rodar<QCoreApplication>(argc, argv, [] { g_amb.reset(); });
}
