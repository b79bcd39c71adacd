// Undoing settlements on a shop's database of 1,000,000 settled instalments and 1,000,000
// cash rows: 1,000 settlements undone one after another (half of them of today's cash day,
// whose cash row is deleted, half of an earlier day, which gets a reversing row), each
// customer with a credit limit, beside the same statements run raw through the Firebird OO
// API on the same file, in the same run.
#include "qv/bench/bruto.h"
#include "qv/bench/principal.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/settlementundo/settlementundo.h"
#include "qv/schema/testdatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

using namespace qv::finance::settlementundo;

namespace {

constexpr int kParcelas = 1000000;
constexpr int kClientes = 1000;
constexpr int kPorRodada = 1000;
const QDate kHoje(2026, 5, 20);

// 1,000 customers with a credit limit; 1,000,000 instalments settled in cash, each with its
// cash row (SEQ = LANC_REC): odd ones on kHoje, even ones ten days before.
struct Loja
{
    QTemporaryDir home;
    std::unique_ptr<qv::schema::TestDatabase> db;
    int proxima = 1;   // next settlement to undo

    Loja()
    {
        qputenv("QUORVEL_HOME", home.path().toUtf8());
        db = std::make_unique<qv::schema::TestDatabase>();
        QElapsedTimer t;
        t.start();
        auto &c = db->connection();
        c.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                                   "INSERT INTO CLIENTES (COD_CLI, NOME_CLI, LIMITECRED_CLI, SALDO_CRED) "
                                   "VALUES (:I, 'CLIENTE ' || :I, 5000, 5000); I = I + 1; END END")
                        .arg(kClientes));
        const int lote = 100000;
        for (int inicio = 1; inicio <= kParcelas; inicio += lote) {
            const int fim = std::min(kParcelas, inicio + lote - 1);
            c.exec(QStringLiteral(
                            "EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE D DATE; BEGIN WHILE (I <= %2) DO BEGIN "
                            "D = IIF(MOD(:I, 2) = 1, DATE '2026-05-20', DATE '2026-05-10'); "
                            "INSERT INTO RECEBER (LANC_REC, N_PARC, VLR_REC, VENC_REC, CODPED_REC, CODVENDA_REC, "
                            "CODCLI_REC, DESCR_REC, MEIO_PAGTO_REC, DESC_REC, JUROS_REC, TOTAL_REC, DATAPAG_REC, "
                            "DATA_BAIXA_REC, STATUS_ROT, ID_CAIXA_REC, ID_PIX_REC, ID_CARTAO_REC) VALUES (:I, "
                            "MOD(:I, 12) + 1, 100 + MOD(:I, 50), DATEADD(MOD(:I, 3650) DAY TO DATE '2020-01-01'), :I, "
                            ":I, MOD(:I, %3) + 1, 'COMPRA DE PRODUTOS', 'Crediário', 0, 0, 100 + MOD(:I, 50), :D, :D, "
                            "'N', :I, 0, 0); "
                            "INSERT INTO CAIXA (SEQ, DT_CAIXA, COD_CLI, DT_MOV, DESCRICAO, DOC_ORIG, VALOR, ESPECIE, "
                            "TIPO, COD_OPER, TOTAL_PG, CATEGORIA) VALUES (:I, :D, MOD(:I, %3) + 1, :D, 'Recebi Parc.', "
                            ":I, 100 + MOD(:I, 50), 'Dinheiro', 'C', 1, 100 + MOD(:I, 50), 17); "
                            "I = I + 1; END END")
                            .arg(inicio)
                            .arg(fim)
                            .arg(kClientes));
        }
        c.exec(QStringLiteral("ALTER SEQUENCE GEN_CAIXA_ID RESTART WITH %1").arg(kParcelas + 1));
        std::fprintf(stderr, "%d settled instalments and cash rows written in %.1f s\n", kParcelas, t.elapsed() / 1000.0);
    }
};

Loja &loja()
{
    static Loja l;
    return l;
}

void BM_Retirar1000Baixas(benchmark::State &state)
{
    Loja &l = loja();
    SettlementUndo u(l.db->connection());
    for (auto _ : state) {
        for (int i = 0; i < kPorRodada; ++i) {
            const ResultadoRetirada r = u.retirar({l.proxima++, 1, kHoje});
            if (!r.ok()) {
                state.SkipWithError((r.mensagem + QLatin1Char(' ') + r.detalhe).toStdString().c_str());
                return;
            }
        }
    }
    state.counters["por_retirada_ms"] = benchmark::Counter(double(kPorRodada) * state.iterations(),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Retirar1000Baixas)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The floor: the statements of one undo of a cash settlement through the bare API,
// prepared for each undo as one undo at the window prepares them.
void BM_Retirar1000BaixasCru(benchmark::State &state)
{
    Loja &l = loja();
    qv::bench::Bruto b(l.db->path());
    for (auto _ : state) {
        for (int i = 0; i < kPorRodada; ++i) {
            const int lanc = l.proxima++;
            auto *tra = b.begin();
            {
                qv::bench::Stmt ler(b, tra, "SELECT R.CODCLI_REC, R.CODPED_REC, R.N_PARC, R.VLR_REC, R.DESC_REC, "
                                            "R.JUROS_REC, R.TOTAL_REC, R.DATAPAG_REC, R.DATA_BAIXA_REC, R.MEIO_PAGTO_REC, "
                                            "R.ID_CAIXA_REC, R.ID_PIX_REC, R.ID_CARTAO_REC, C.NOME_CLI, C.LIMITECRED_CLI "
                                            "FROM RECEBER R LEFT JOIN CLIENTES C ON C.COD_CLI = R.CODCLI_REC "
                                            "WHERE R.LANC_REC = ?");
                const qint64 cli = ler.saida(tra, {qint64(lanc)});
                const double total = 100 + lanc % 50;
                qv::bench::Stmt up(b, tra, "UPDATE RECEBER SET DESC_REC = 0, JUROS_REC = 0, TOTAL_REC = 0, "
                                           "DATAPAG_REC = NULL, DATA_BAIXA_REC = NULL, STATUS_ROT = NULL, "
                                           "ID_PIX_REC = NULL, ID_CARTAO_REC = NULL "
                                           "WHERE LANC_REC = ? AND DATAPAG_REC IS NOT NULL");
                up.exec(tra, {qint64(lanc)});
                qv::bench::Stmt cx(b, tra, "SELECT SEQ, DT_CAIXA, ESPECIE FROM CAIXA WHERE SEQ = ?");
                cx.saida(tra, {qint64(lanc)});
                if (lanc % 2 == 1) {
                    qv::bench::Stmt del(b, tra, "DELETE FROM CAIXA WHERE SEQ = ?");
                    del.exec(tra, {qint64(lanc)});
                } else {
                    qv::bench::Stmt seq(b, tra, "EXECUTE PROCEDURE SP_GEN_CAIXA_ID");
                    const qint64 novo = seq.saida(tra);
                    qv::bench::Stmt ins(b, tra, "EXECUTE PROCEDURE CAIXA_INS(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
                    ins.exec(tra, {novo, kHoje, cli, kHoje, QByteArray("Exclusão de Baixa. Ped.: 1 Parc.:1 - Cliente: CLIENTE 1"),
                                   QByteArray(), total, total, QByteArray(), qint64(17), QByteArray("D"), qint64(1)});
                }
                qv::bench::Stmt cred(b, tra, "EXECUTE PROCEDURE AT_SLDCRED(?, ?)");
                cred.exec(tra, {cli, total});
            }
            tra->commit(&b.st);
        }
    }
    state.counters["por_retirada_ms"] = benchmark::Counter(double(kPorRodada) * state.iterations(),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Retirar1000BaixasCru)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // by default the undos and their floor take turns, five times each, so that the disk and
    // the page cache treat both alike
    return qv::bench::rodar<QCoreApplication>(argc, argv, {},
                                              {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true",
                                               "--benchmark_report_aggregates_only=true"});
}
