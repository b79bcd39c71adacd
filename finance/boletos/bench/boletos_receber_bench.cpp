// The boleto window's work on a shop's database: one generation of 1,000 boletos, and one
// month's instalments without boleto listed among 1,000,000 instalments.
#include "qv/bench/principal.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/boletos/boletosreceber.h"
#include "qv/schema/testdatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace qv::finance::boletos;

namespace {

// 1,000 customers and `parcelas` open instalments due over ten years from 01/01/2020.
void povoar(qv::db::Connection &c, int parcelas)
{
    c.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1000) DO BEGIN "
                               "INSERT INTO CLIENTES (COD_CLI, NOME_CLI, END_CLI, CIDADE_CLI, ESTADO_CLI) "
                               "VALUES (:I, 'CLIENTE ' || :I, 'RUA A', 'CAMPINAS', 'SP'); I = I + 1; END END"));
    const int lote = 100000;
    for (int inicio = 1; inicio <= parcelas; inicio += lote) {
        const int fim = std::min(parcelas, inicio + lote - 1);
        c.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN WHILE (I <= %2) DO BEGIN "
                                   "INSERT INTO RECEBER (LANC_REC, N_PARC, VLR_REC, VENC_REC, CODPED_REC, CODCLI_REC, "
                                   "TOTAL_REC) VALUES (:I, MOD(:I, 12) + 1, 100 + MOD(:I, 50), "
                                   "DATEADD(MOD(:I, 3650) DAY TO DATE '2020-01-01'), :I, MOD(:I, 1000) + 1, 0); "
                                   "I = I + 1; END END")
                            .arg(inicio)
                            .arg(fim));
    }
}

void conta(qv::db::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO CONTA_BOLETO (AUTOCOD, NOMECONTA, BANCO, NUM_BANCO, AGENCIA, NUM_CONTA, DIG_CONTA, "
                               "NSN_INICIAL, NSN_FINAL, NSN_PROX, DIAS_PROTESTO, ACEITE, ESPECIE, CARTEIRA, MULTA, JUROS, "
                               "DESCONTO, CTRL_VIABANCO) VALUES (1, 'ITAÚ-Carteira: 112', 'ITAÚ', '341', '0057', '12345', "
                               "'7', 1, 99999999, 1, 5, 'NÃO', 'DM', '112', 2, 3, 0.5, 'NÃO')"));
}

void BM_Gerar1000Boletos(benchmark::State &state)
{
    QTemporaryDir home;
    qputenv("QUORVEL_HOME", home.path().toUtf8());
    qv::schema::TestDatabase db;
    povoar(db.connection(), 1000);
    conta(db.connection());
    qv::company::EmpresaPrincipal empresa;
    empresa.EmpRazao = QStringLiteral("COMÉRCIO SÃO JOÃO LTDA");
    const auto lista = pesquisar(db.connection(), Pesquisa::SemBoletoPorData, QDate(2020, 1, 1), QDate(2030, 1, 1), {}, std::nullopt);
    for (auto _ : state) {
        ComponenteBoleto c;
        const ResultadoGeracao r = gerarBoletos(db.connection(), c, *lerConta(db.connection(), 1), empresa, lista,
                                                QDate(2025, 3, 1));
        if (!r.ok || r.gerados != 1000)
            state.SkipWithError(r.erro.toStdString().c_str());
        state.PauseTiming();
        db.connection().exec(QStringLiteral("UPDATE RECEBER SET BOLETO_REC = NULL, NS_NUM_REC = NULL, "
                                                 "NS_NUMCONTRL_REC = NULL, NUM_CONTABOLETO_REC = NULL"));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Gerar1000Boletos)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MesSemBoletoEntre1MilhaoDeParcelas(benchmark::State &state)
{
    QTemporaryDir home;
    qputenv("QUORVEL_HOME", home.path().toUtf8());
    qv::schema::TestDatabase db;
    QElapsedTimer t;
    t.start();
    povoar(db.connection(), 1000000);
    std::fprintf(stderr, "1,000,000 instalments written in %.1f s\n", t.elapsed() / 1000.0);
    size_t linhas = 0;
    for (auto _ : state) {
        const auto lista = pesquisar(db.connection(), Pesquisa::SemBoletoPorData, QDate(2025, 3, 1), QDate(2025, 3, 31), {},
                                     std::nullopt);
        linhas = lista.size();
    }
    state.counters["linhas"] = double(linhas);
}
BENCHMARK(BM_MesSemBoletoEntre1MilhaoDeParcelas)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    return qv::bench::rodar<QCoreApplication>(argc, argv);
}
