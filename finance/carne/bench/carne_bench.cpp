// The carnê window's prints on a database of their own (built once in the benchmark cache
// folder): 500 customers with a down payment and 12 instalments each, 200,000 products in
// 20 classes, 10 subclasses and 400 suppliers, and 1,000,000 sale lines of 20 sellers over
// two years.
//  - BM_CarneGrupo: "IMPRIMIR" of the group by codes 1 to 500 (6,000 coupons read with
//    their texts in words) to the first preview page;
//  - BM_TabelaPrecos: the retail price table of every product to its first preview page;
//  - BM_ComissaoAno: "Consultar" of one seller's commission over a year.
#include "qv/bench/fixture.h"
#include "qv/bench/principal.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/carne/carnebatch.h"
#include "qv/finance/carne/carnelayouts.h"
#include "qv/finance/carne/commissionreport.h"
#include "qv/finance/carne/stockreports.h"
#include "qv/schema/schema.h"

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace qv::finance::carne;

namespace {

const QDate kFim(2026, 11, 30);

void gerar(qv::db::Connection &c)
{
    c.exec(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
        "WHILE (I <= 20) DO BEGIN "
        "INSERT INTO CLASSE (AUTCOD_CLA, NOME_CLA) VALUES (:I, 'CLASSE ' || :I); "
        "INSERT INTO FUNCIONARIO (AUTCOD_VDD, NOME_VDD, CTRL_COMISSAO_VDD) VALUES (:I, 'VENDEDOR ' || :I, 'SIM'); "
        "IF (I <= 10) THEN INSERT INTO SUBCLASSE (AUTCOD_SUB, COD_SUBCLA, NOME_SUB) "
        "VALUES (:I, LPAD(:I, 3, '0'), 'SUBCLASSE ' || :I); "
        "I = I + 1; END "
        "I = 1; WHILE (I <= 400) DO BEGIN "
        "INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR) VALUES (:I, 'FORNECEDOR ' || :I); I = I + 1; END "
        "I = 1; WHILE (I <= 200000) DO BEGIN "
        "INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, CODFOR_PROD, CODCLASSE_PROD, CODSUBCLA_PROD, UND_PROD, ESTOQ_PROD, "
        "PV_PRAZO_PROD, PV_VISTA_PROD, PV_PRAZOAT_PROD, PV_VISTAAT_PROD, PROMOCAO, PROMOCAOAT, CUST_PROD) VALUES "
        "(:I, 'PRODUTO ' || :I, 1 + MOD(:I, 400), 1 + MOD(:I, 20), LPAD(1 + MOD(:I, 10), 3, '0'), 'UN', MOD(:I, 50) - 5, "
        "5 + MOD(:I, 900) / 10.0, 4.5 + MOD(:I, 900) / 10.0, 4 + MOD(:I, 900) / 10.0, 3.5 + MOD(:I, 900) / 10.0, "
        "4.2 + MOD(:I, 900) / 10.0, 3.2 + MOD(:I, 900) / 10.0, 2 + MOD(:I, 900) / 20.0); "
        "I = I + 1; END END"));
    c.exec(QStringLiteral(
        "EXECUTE BLOCK (FIM DATE = :FIM) AS DECLARE I INTEGER = 1; DECLARE P INTEGER; BEGIN "
        "WHILE (I <= 500) DO BEGIN "
        "INSERT INTO CLIENTES (COD_CLI, NOME_CLI, CPFCNPJ_CLI) VALUES (:I, 'CLIENTE DO CARNÊ ' || :I, LPAD(:I, 11, '0')); "
        "INSERT INTO RECEBER (CODCLI_REC, CODPED_REC, N_PARC, VLR_REC, VENC_REC, TOTAL_REC, DATA_LANC_REC, "
        "MEIO_PAGTO_REC, DESCR_REC) VALUES (:I, :I, 'ENT', 50, :FIM, 50, :FIM, 'CARNÊ', 'ENTRADA'); "
        "P = 1; WHILE (P <= 12) DO BEGIN "
        "INSERT INTO RECEBER (CODCLI_REC, CODPED_REC, N_PARC, VLR_REC, VENC_REC, TOTAL_REC, DATA_LANC_REC, "
        "MEIO_PAGTO_REC, DESCR_REC) VALUES (:I, :I, :P, 100 + MOD(:I, 97) + 0.45, DATEADD(:P MONTH TO :FIM), 0, :FIM, "
        "'CARNÊ', 'PARCELA ' || :P || ' DO PEDIDO ' || :I); "
        "P = P + 1; END I = I + 1; END END"),
        {{QStringLiteral("FIM"), kFim}});
    // 100,000 sales of 10 lines, the lines of each sale on its own day, sellers in turn
    c.exec(QStringLiteral(
        "EXECUTE BLOCK (FIM DATE = :FIM) AS DECLARE I INTEGER = 1; DECLARE L INTEGER; BEGIN "
        "WHILE (I <= 100000) DO BEGIN "
        "INSERT INTO VENDAS (AUTOCOD_VEN, N_PED_VEN, FORM_PG_VEN, MEIO_PAGTO_VEN, MODO_VEN) VALUES "
        "(:I, :I, IIF(MOD(:I, 3) = 0, 'A PRAZO', 'A VISTA'), 'Dinheiro', IIF(MOD(:I, 4) = 0, 'ATA', 'VAR')); "
        "L = 0; WHILE (L < 10) DO BEGIN "
        "INSERT INTO VENDAS_DET (COD_VD, CODPROD_VD, CODVENDEDOR_VD, DATA_VD, TOTAL_VD, DESC_VD, COMISSAO_VD) VALUES "
        "(:I, 1 + MOD(:I * 10 + :L, 200000), 1 + MOD(:I + :L, 20), DATEADD(-MOD(:I, 730) DAY TO :FIM), "
        "10 + MOD(:L, 7), 0, 0.5); "
        "L = L + 1; END I = I + 1; END END"),
        {{QStringLiteral("FIM"), kFim}});
}

QString banco()
{
    return qv::bench::bancoProprio(QStringLiteral("carne_relatorios_v1.fdb"), "[carne] building the database carne_relatorios_v1.fdb (about a minute)", gerar);
}

std::unique_ptr<qv::db::Connection> g_conexao;

qv::db::Connection &conexao()
{
    if (!g_conexao)
        g_conexao = std::make_unique<qv::db::Connection>(qv::bench::parametros(banco()));
    return *g_conexao;
}

void BM_CarneGrupo(benchmark::State &state)
{
    auto &c = conexao();
    const EmpresaCarne empresa{QStringLiteral("LOJA DO BAIRRO"), QStringLiteral("BAIRRO COMÉRCIO LTDA"), {}};
    for (auto _ : state) {
        CarneBatch b;
        auto linhas = b.aplicarParcelaUnica(b.parcelasGrupo(c, {PesquisaGrupo::PorCodigo, 1, 500, {}, {}}));
        if (linhas.size() != 6000)
            state.SkipWithError("expected 6,000 coupons");
        auto r = montarCarne(linhas, FormatoCarne::A4, 1, empresa);
        qv::report::Layout l(*r);
        l.layOutUntil(1);
        benchmark::DoNotOptimize(l.readyPages());
    }
}
BENCHMARK(BM_CarneGrupo)->Unit(benchmark::kMillisecond);

void BM_TabelaPrecos(benchmark::State &state)
{
    auto &c = conexao();
    const FiltroTabela todos{false, kTodosItem, TabelaPreco::Varejo, false};
    int n = 0;
    montarTabelaPrecos(c, todos, {}, {}, &n);
    if (n != 200000)
        state.SkipWithError("expected 200,000 products");
    for (auto _ : state) {
        auto r = montarTabelaPrecos(c, todos, QStringLiteral("LOJA"), QStringLiteral("LOJA LTDA"));
        qv::report::Layout l(*r);
        l.layOutUntil(1);
        benchmark::DoNotOptimize(l.readyPages());
    }
}
BENCHMARK(BM_TabelaPrecos)->Unit(benchmark::kMillisecond);

void BM_ComissaoAno(benchmark::State &state)
{
    auto &c = conexao();
    int vendedor = 0;
    for (auto _ : state) {
        const auto linhas = consultarComissao(c, 1 + (vendedor++ % 20), kFim.addYears(-1).addDays(1), kFim);
        benchmark::DoNotOptimize(totalComissao(linhas));
        state.counters["linhas"] = double(linhas.size());
    }
}
BENCHMARK(BM_ComissaoAno)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return qv::bench::rodar<QApplication>(argc, argv, [] { g_conexao.reset(); });
}
