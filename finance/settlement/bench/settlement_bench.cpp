// The settlement of receivables on a shop's database of 1,000,000 instalments: 1,000
// instalments settled one after another (cash and PIX by turns, each customer with a credit
// limit, so the credit moves too) beside the same statements run raw through the Firebird
// OO API on the same file, in the same run; and one customer's list loaded as the window
// loads it.
#include "qv/bench/bruto.h"
#include "qv/bench/principal.h"
#include "qv/db/clientdataset.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/settlement/receivablesettlement.h"
#include "qv/schema/testdatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

using namespace qv::finance::settlement;

namespace {

constexpr int kParcelas = 1000000;
constexpr int kClientes = 1000;
constexpr int kPorRodada = 1000;
const QDate kHoje(2026, 5, 20);

// 1,000 customers with a credit limit and 1,000,000 open instalments over ten years.
struct Loja
{
    QTemporaryDir home;
    std::unique_ptr<qv::schema::TestDatabase> db;
    int proxima = 1;   // next instalment to settle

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
        for (int inicio = 1; inicio <= kParcelas; inicio += lote)
            c.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN WHILE (I <= %2) DO BEGIN "
                                       "INSERT INTO RECEBER (LANC_REC, N_PARC, VLR_REC, VENC_REC, CODPED_REC, CODVENDA_REC, "
                                       "CODCLI_REC, DESCR_REC, TOTAL_REC) VALUES (:I, MOD(:I, 12) + 1, 100 + MOD(:I, 50), "
                                       "DATEADD(MOD(:I, 3650) DAY TO DATE '2020-01-01'), :I, :I, MOD(:I, %3) + 1, "
                                       "'COMPRA DE PRODUTOS', 0); I = I + 1; END END")
                                .arg(inicio)
                                .arg(std::min(kParcelas, inicio + lote - 1))
                                .arg(kClientes));
        std::fprintf(stderr, "%d instalments written in %.1f s\n", kParcelas, t.elapsed() / 1000.0);
    }
};

Loja &loja()
{
    static Loja l;
    return l;
}

Baixa baixaDe(int lanc)
{
    Baixa b;
    b.lanc = lanc;
    b.total = qv::Money::fromDouble(100 + lanc % 50, 2);
    b.dataPagamento = kHoje;
    b.especie = lanc % 2 ? Especie::Dinheiro : Especie::Pix;
    b.codOperador = 1;
    b.hoje = kHoje;
    b.agora = QTime(15, 30);
    return b;
}

void BM_Baixar1000Parcelas(benchmark::State &state)
{
    Loja &l = loja();
    ReceivableSettlement s(l.db->connection());
    for (auto _ : state) {
        for (int i = 0; i < kPorRodada; ++i) {
            const ResultadoBaixa r = s.gravar(baixaDe(l.proxima++));
            if (!r.gravada()) {
                state.SkipWithError((r.mensagem + QLatin1Char(' ') + r.detalhe).toStdString().c_str());
                return;
            }
        }
    }
    state.counters["por_baixa_ms"] = benchmark::Counter(double(kPorRodada) * state.iterations(),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Baixar1000Parcelas)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The floor: the statements of one settlement through the bare API, prepared for each
// settlement as a settlement made at the window prepares them.
void BM_Baixar1000ParcelasCru(benchmark::State &state)
{
    Loja &l = loja();
    qv::bench::Bruto b(l.db->path());
    const QByteArray descricao("Recebi Parc. Nº 01  Cód.: 001 - CLIENTE 1");
    for (auto _ : state) {
        for (int i = 0; i < kPorRodada; ++i) {
            const int lanc = l.proxima++;
            const Baixa x = baixaDe(lanc);
            const double total = x.total.toDouble();
            auto *tra = b.begin();
            {
                qv::bench::Stmt ler(b, tra, "SELECT R.CODCLI_REC, R.DATAPAG_REC, C.LIMITECRED_CLI FROM RECEBER R "
                                            "LEFT JOIN CLIENTES C ON C.COD_CLI = R.CODCLI_REC WHERE R.LANC_REC = ?");
                const qint64 cli = ler.saida(tra, {qint64(lanc)});
                qv::bench::Stmt seq(b, tra, "EXECUTE PROCEDURE SP_GEN_CAIXA_ID");
                const qint64 caixa = seq.saida(tra);
                qv::bench::Stmt up(b, tra, "UPDATE RECEBER SET DESC_REC = ?, JUROS_REC = ?, TOTAL_REC = ?, DATAPAG_REC = ?, "
                                           "DATA_BAIXA_REC = ?, STATUS_ROT = 'N', ID_CAIXA_REC = ?, ID_PIX_REC = 0, ID_CARTAO_REC = 0 "
                                           "WHERE LANC_REC = ? AND DATAPAG_REC IS NULL");
                up.exec(tra, {0.0, 0.0, total, kHoje, kHoje, caixa, qint64(lanc)});
                qv::bench::Stmt cx(b, tra, "EXECUTE PROCEDURE CAIXA_INS(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
                cx.exec(tra, {caixa, kHoje, cli, kHoje, descricao, QByteArray::number(lanc), total, total,
                              QByteArray(x.especie == Especie::Pix ? "PIX" : "Dinheiro"), qint64(17), QByteArray("C"),
                              qint64(1)});
                if (x.especie == Especie::Pix) {
                    qv::bench::Stmt pix(b, tra, "INSERT INTO PIX_TRANSF (PED_VEND, DATA_TRANSF, HORA_TRANSF, TIPO, VALOR, "
                                                "COD_OPERADOR, GEROU_VIA, OBS) VALUES (?, ?, ?, 'PIX', ?, 1, 'REC', "
                                                "'BAIXA C.RECEBER') RETURNING COD_TRANSF");
                    const qint64 idPix = pix.saida(tra, {qint64(lanc), kHoje, QTime(15, 30), total});
                    qv::bench::Stmt liga(b, tra, "UPDATE RECEBER SET ID_PIX_REC = ?, ID_CARTAO_REC = 0 WHERE LANC_REC = ?");
                    liga.exec(tra, {idPix, qint64(lanc)});
                }
                qv::bench::Stmt cred(b, tra, "EXECUTE PROCEDURE AT_SLDCRED(?, ?)");
                cred.exec(tra, {cli, -total});
            }
            tra->commit(&b.st);
        }
    }
    state.counters["por_baixa_ms"] = benchmark::Counter(double(kPorRodada) * state.iterations(),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Baixar1000ParcelasCru)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// One customer's list (about 1,000 instalments, the open ones and today's) as the window
// opens it: the statement and its first packet of 1,000 rows.
void BM_ListaDoCliente(benchmark::State &state)
{
    Loja &l = loja();
    int cliente = 1;
    qint64 linhas = 0;
    for (auto _ : state) {
        const ConsultaParcelas c = consultaParcelas(cliente, 0, kHoje);
        qv::db::ClientDataset cds;
        cds.setPacketRecords(1000);
        cds.open(l.db->connection(), c.sql, c.parametros);
        linhas = cds.recordCount();
        cliente = cliente % kClientes + 1;
    }
    state.counters["linhas"] = double(linhas);
}
BENCHMARK(BM_ListaDoCliente)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // by default the settlements and their floor take turns, five times each, so that the
    // disk and the page cache treat both alike
    return qv::bench::rodar<QCoreApplication>(argc, argv, {},
                                              {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true",
                                               "--benchmark_report_aggregates_only=true"});
}
