// The service reports on a shop's tables, a database made at start (qv::schema::TestDatabase):
// 100,000 service orders over three years (every one concluded two days after it opened),
// 500,000 service lines (five an order) shared by 50 technicians, and a check-list type of
// 60 items.
//
// BM_ComissaoAno        a year of one technician's commission: lines read and the printout
//                       laid out to its first page. Target: under 300 ms.
// BM_SalvarChecklist    an order's list of 60 ticked items replaced (one transaction).
// BM_AberturaOrdem      the opening printout of an order with 60 check-list answers, one or
//                       two copies: answers read, sheet filled and laid out to the first page
//                       the preview shows. Target: under 300 ms.
// BM_ConclusaoOrdem     the conclusion printout of an order of 100 lines (50 products, 50
//                       services): the order loaded as the window has it, both sheets filled
//                       and every page laid out. Target: under 300 ms.
#include "qv/bench/principal.h"
#include "qv/customers/servicereports/checklist.h"
#include "qv/customers/servicereports/comissaoservicos.h"
#include "qv/customers/servicereports/relatoriocomissao.h"
#include "qv/customers/serviceorders/trel_aberturaord.h"
#include "qv/customers/serviceorders/trel_servicos.h"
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
        // order 501's list of 60 answers; order 200001 of 50 products and 50 services
        auto itens = carregarLista(c, QStringLiteral("TV"), 501, 0);
        for (ItemOrdem &x : itens) {
            x.usar = true;
            x.valor = QStringLiteral("BOM");
            x.obs = QStringLiteral("SEM MARCAS DE USO");
        }
        salvarLista(c, 501, 0, QStringLiteral("TV"), itens);
        qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
            qv::db::execute(tr, QStringLiteral(
                                    "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                                    "INSERT INTO ORDEM_SERV (AUTOCOD, CODCLI_ORD, DATA_ABR, TIPO, PROB_SERV, SOLUC_SERV) "
                                    "VALUES (200001, 0, DATE '2024-05-02', 'PRODUTOS/SERVIÇOS', 'NÃO LIGA', 'TROCA DA FONTE'); "
                                    "WHILE (I <= 50) DO BEGIN "
                                    "INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD) VALUES (:I, 'PEÇA ' || :I, 'UN'); "
                                    "INSERT INTO VENDAS_DET (AUTOCOD_VD, CODPROD_VD, QT_VD, VLR_VD, TOTAL_VD, N_ORDS) "
                                    "VALUES (:I, :I, 2, 10, 20, 200001); "
                                    "INSERT INTO SERVICO (AUTOCOD, COD_SERV, VALOR, N_ORDSV, COD_TEC, QUT_SERV, TOTAL_SERV) "
                                    "VALUES (1000000 + :I, :I, 80, 200001, :I, 1, 80); "
                                    "I = I + 1; END END"));
        });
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

void BM_AberturaOrdem(benchmark::State &state)
{
    namespace so = qv::customers::serviceorders;
    auto &c = banco();
    so::OrdemImpressa o;
    o.cliente = QStringLiteral("0  CLIENTE AVULSO");
    o.numero = QStringLiteral("00501");
    o.produto = QStringLiteral("TV");
    o.problema = QStringLiteral("NÃO LIGA");
    const so::EmpresaImpressa e{QStringLiteral("LOJA"), QStringLiteral("RUA A, 10"), QStringLiteral("CENTRO  ARACAJU/SE"),
                                QStringLiteral("49000-000   (79) 3211-0000"), {}};
    const int vias = int(state.range(0));
    int paginas = 0;
    for (auto _ : state) {
        auto r = so::aberturaOrdem(vias, o, e, so::respostasChecklist(c, 501, 0));
        qv::report::Layout layout(*r);
        layout.layOutUntil(1);
        paginas = layout.readyPages();
    }
    state.counters["paginas_prontas"] = paginas;
}
BENCHMARK(BM_AberturaOrdem)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConclusaoOrdem(benchmark::State &state)
{
    namespace so = qv::customers::serviceorders;
    auto &c = banco();
    const so::EmpresaImpressa e{QStringLiteral("LOJA"), QStringLiteral("RUA A, 10"), QStringLiteral("CENTRO  ARACAJU/SE"),
                                QStringLiteral("49000-000   (79) 3211-0000"), {}};
    int paginas = 0, linhas = 0;
    for (auto _ : state) {
        so::ServiceOrderDraft d = *so::carregarOrdem(c, 200001);
        d.recalcularProdutos();
        d.recalcularServicos();
        linhas = int(d.produtos.size() + d.servicos.size());
        paginas = so::QRCompositeReport2(so::ordemImpressa(d), e, 2)->render().pageCount();
    }
    state.counters["linhas"] = linhas;
    state.counters["paginas"] = paginas;
}
BENCHMARK(BM_ConclusaoOrdem)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return qv::bench::rodar<QGuiApplication>(argc, argv, [] { g_db.reset(); });
}
