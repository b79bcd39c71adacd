// Deleting a concluded sale on the shared large database (200,000 products, 100,000
// customers, 100,000 sales of 10 lines; QV_BENCH_VENDAS=milhao: 1,000,000 sales of 2 lines,
// their walk-in names made by the generator): an instalment sale of 20 lines with its down
// payment in cash, 4 instalments and the customer's credit taken, written before each run
// (not timed) and deleted:
//  - BM_ExcluirVenda: SaleDeletion::excluirVenda;
//  - BM_ExcluirVenda_Piso: the same statements run raw in one transaction.
// The sales query over the same sales, marked as product sales for the run (one in ten with
// a walk-in name, its customer's) and put back afterwards:
//  - BM_Consulta/0..2: a customer name's beginning, a walk-in name's beginning, one date,
//    read into the window's list with the last row current;
//  - BM_MostrarTodos: every sale, the last current, read in order before any is shown;
//  - BM_MostrarTodos_Tela / _Restante: the window's way, newest first by packets: the first
//    screen, and the whole list.
#include "qv/bench/fixture.h"
#include "qv/bench/principal.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/sales/deletion/saledeletion.h"
#include "qv/db/clientdataset.h"
#include "qv/sales/query/salesquery.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace qv::sales::deletion;

constexpr int kVenda = 900000001;
constexpr int kPedido = 90000001; // past every generated order number
constexpr int kCliente = 1;
constexpr int kSeqCaixa = 900000001;

std::unique_ptr<qv::db::Connection> g_con;

qv::db::Connection &con()
{
    if (!g_con) {
        g_con = std::make_unique<qv::db::Connection>();
        g_con->open(qv::bench::parametros(qv::bench::bancoGrande(qv::bench::tamanhoVendas())));
    }
    return *g_con;
}

// The sale as the conclusion leaves it.
void gravarVenda()
{
    qv::db::runInTransaction(con(), [](qv::db::Transaction &tr) {
        const QDate d = QDate::currentDate();
        qv::db::execute(tr, QStringLiteral("INSERT INTO VENDAS (AUTOCOD_VEN, N_PED_VEN, DATA_VEN, CODCLI_VEN, FORM_PG_VEN, "
                                           "MEIO_PAGTO_VEN, TIPO_VEN, VLR_TOTAL_VEN, VLR_ENT_VEN, ID_CAIXA_VEN) VALUES "
                                           "(:A, :P, :D, :C, 'A PRAZO', 'Crediário', 'Produtos', 400, 80, :S)"),
                        {{"A", kVenda}, {"P", kPedido}, {"D", d}, {"C", kCliente}, {"S", kSeqCaixa}});
        qv::db::Query l(tr, QStringLiteral("INSERT INTO VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD, VLR_VD, TOTAL_VD, "
                                           "DATA_VD) VALUES (:I, :A, :P, 2, 10, 20, :D)"));
        // the stock the sale took, given back by the deletion
        qv::db::Query e(tr, QStringLiteral("UPDATE PRODUTOS SET ESTOQ_PROD = ESTOQ_PROD - 2 WHERE COD_PROD = :P"));
        for (int i = 0; i < 20; ++i) {
            l.bindAll({{"I", kVenda + i}, {"A", kVenda}, {"P", 1000 + i * 7919}, {"D", d}});
            l.execute();
            e.bind(QStringLiteral("P"), 1000 + i * 7919);
            e.execute();
        }
        qv::db::execute(tr, QStringLiteral("INSERT INTO CAIXA (SEQ, DT_CAIXA, DT_MOV, DOC_ORIG, VALOR, TOTAL_PG, ESPECIE, "
                                           "CATEGORIA, TIPO, DESCRICAO) VALUES (:S, :D, :D, :DOC, 80, 80, 'Dinheiro', 17, 'C', "
                                           "'Entrada em dinheiro, Ref. ao ped.:')"),
                        {{"S", kSeqCaixa}, {"D", d}, {"DOC", QString::number(kPedido)}});
        qv::db::Query r(tr, QStringLiteral("INSERT INTO RECEBER (LANC_REC, CODVENDA_REC, CODPED_REC, CODCLI_REC, N_PARC, VLR_REC, "
                                           "MEIO_PAGTO_REC, TOTAL_REC) VALUES (:L, :A, :P, :C, :N, 80, 'Crediário', 0)"));
        for (int i = 1; i <= 4; ++i) {
            r.bindAll({{"L", kVenda + i}, {"A", kVenda}, {"P", kPedido}, {"C", kCliente}, {"N", QString::number(i)}});
            r.execute();
        }
        qv::db::execute(tr, QStringLiteral("UPDATE CLIENTES SET LIMITECRED_CLI = 1000, SALDO_CRED = 680 WHERE COD_CLI = :C"),
                        {{"C", kCliente}});
    });
}

void BM_ExcluirVenda(benchmark::State &state)
{
    ContextoExclusao ctx;
    ctx.codOperador = 1;
    for (auto _ : state) {
        state.PauseTiming();
        gravarVenda();
        state.ResumeTiming();
        SaleDeletion del(con(), ctx);
        if (!del.excluirVenda(kVenda).ok)
            state.SkipWithError("deletion failed");
    }
}

void BM_ExcluirVenda_Piso(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        gravarVenda();
        state.ResumeTiming();
        qv::db::runInTransaction(con(), [](qv::db::Transaction &tr) {
            const QDate d = QDate::currentDate();
            const QVariantMap a{{"A", kVenda}};
            const QVariantMap pd{{"P", kPedido}, {"D", d}};
            qv::db::selectRow(tr, QStringLiteral("SELECT V.*, C.NOME_CLI, C.LIMITECRED_CLI FROM VENDAS V LEFT JOIN CLIENTES C "
                                                 "ON C.COD_CLI = V.CODCLI_VEN WHERE V.AUTOCOD_VEN = :A"), a);
            qv::db::selectValue(tr, QStringLiteral("SELECT FIRST 1 1 FROM VENDAS WHERE N_PED_VEN = :P AND DATA_VEN = :D AND "
                                                   "AUTOCOD_VEN <> :A"), {{"P", kPedido}, {"D", d}, {"A", kVenda}});
            const auto linhas = qv::db::selectRows(tr, QStringLiteral("SELECT CODPROD_VD, QT_VD FROM VENDAS_DET WHERE COD_VD = :A"), a);
            qv::db::selectValue(tr, QStringLiteral("SELECT FIRST 1 1 FROM RECEBER WHERE CODVENDA_REC = :A AND DATAPAG_REC IS NOT NULL"), a);
            qv::db::Query u(tr, QStringLiteral("UPDATE PRODUTOS SET ESTOQ_PROD = COALESCE(ESTOQ_PROD, 0) + :Q WHERE COD_PROD = :P"));
            for (const QVariantMap &l : linhas) {
                u.bindAll({{"Q", l.value("QT_VD")}, {"P", l.value("CODPROD_VD")}});
                u.execute();
            }
            qv::db::execute(tr, QStringLiteral("DELETE FROM CHEQUES_PRE WHERE PED_VEND_CHQ = :P AND EMISSAO_CHQ = :D"), pd);
            qv::db::execute(tr, QStringLiteral("DELETE FROM CTL_CARTAO WHERE PED_VEND_CCART = :P AND EMISSAO_CCART = :D"), pd);
            const double soma = qv::db::selectValue(tr, QStringLiteral("SELECT SUM(VLR_REC) FROM RECEBER WHERE CODVENDA_REC = :A"), a).toDouble();
            qv::db::execute(tr, QStringLiteral("EXECUTE PROCEDURE AT_SLDCRED(:C, :V)"), {{"C", kCliente}, {"V", -soma}});
            qv::db::execute(tr, QStringLiteral("DELETE FROM RECEBER WHERE CODVENDA_REC = :A"), a);
            qv::db::execute(tr, QStringLiteral("DELETE FROM PIX_TRANSF WHERE PED_VEND = :P AND DATA_TRANSF = :D"), pd);
            qv::db::selectRows(tr, QStringLiteral("SELECT SEQ FROM CAIXA WHERE SEQ = :S"), {{"S", kSeqCaixa}});
            qv::db::selectRows(tr, QStringLiteral("SELECT SEQ FROM CAIXA WHERE DT_CAIXA = :D AND DOC_ORIG = :DOC AND CATEGORIA = 17"),
                               {{"D", d}, {"DOC", QString::number(kPedido)}});
            qv::db::execute(tr, QStringLiteral("DELETE FROM CAIXA WHERE SEQ = :S"), {{"S", kSeqCaixa}});
            qv::db::execute(tr, QStringLiteral("DELETE FROM VENDAS_DET WHERE COD_VD = :A"), a);
            qv::db::execute(tr, QStringLiteral("DELETE FROM VENDAS WHERE AUTOCOD_VEN = :A"), a);
        });
    }
}

bool g_marcadas = false;

void marcarConsulta(bool sim)
{
    if (sim == g_marcadas)
        return;
    g_marcadas = sim;
    // the sales sizes come with their walk-in names; the standard one gets them for the run
    const qv::bench::Tamanho t = qv::bench::tamanhoVendas();
    const bool comAvulsos = t == qv::bench::Tamanho::Padrao;
    const QVariantMap n{{QStringLiteral("N"), qv::bench::dimensoes(t).vendas}};
    if (sim) {
        con().exec(QStringLiteral("UPDATE VENDAS SET TIPO_VEN = 'Produtos' WHERE AUTOCOD_VEN <= :N"), n);
        if (comAvulsos)
            con().exec(QStringLiteral("UPDATE VENDAS V SET V.CLIENTE_AVULSO_VEN = (SELECT C.NOME_CLI FROM CLIENTES C WHERE "
                                      "C.COD_CLI = V.CODCLI_VEN) WHERE MOD(V.AUTOCOD_VEN, 10) = 0 AND V.AUTOCOD_VEN <= :N"),
                       n);
    } else {
        con().exec(QStringLiteral("UPDATE VENDAS SET TIPO_VEN = 'A VISTA' WHERE AUTOCOD_VEN <= :N"), n);
        if (comAvulsos)
            con().exec(QStringLiteral("UPDATE VENDAS SET CLIENTE_AVULSO_VEN = NULL WHERE AUTOCOD_VEN <= :N"), n);
    }
}

void BM_Consulta(benchmark::State &state)
{
    marcarConsulta(true);
    using qv::sales::query::CampoConsulta;
    const QString nome = qv::bench::nomeCliente(4242).left(8);
    qv::db::ClientDataset cds;
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0: qv::sales::query::consultarVendas(cds, con(), CampoConsulta::NomeCliente, nome); break;
        case 1: qv::sales::query::consultarVendas(cds, con(), CampoConsulta::NomeAvulso, nome); break;
        default:
            qv::sales::query::consultarVendas(cds, con(), CampoConsulta::DataVenda, {}, QDate::currentDate().addDays(-10));
        }
        benchmark::DoNotOptimize(cds.recNo());
    }
    state.counters["vendas"] = cds.recordCount();
}

void BM_MostrarTodos(benchmark::State &state)
{
    marcarConsulta(true);
    qv::db::ClientDataset cds;
    for (auto _ : state) {
        qv::sales::query::mostrarTodas(cds, con());
        benchmark::DoNotOptimize(cds.recNo());
    }
    state.counters["vendas"] = cds.recordCount();
}

// What the window does: the newest 500 sales read and shown with the last current
// (BM_MostrarTodos_Tela), and the rest it reads afterwards between events
// (BM_MostrarTodos_Restante: the first packet and every other one).
void mostrarTodosDoFim(benchmark::State &state, bool tudo)
{
    marcarConsulta(true);
    qv::db::ClientDataset cds;
    int lidas = 0;
    for (auto _ : state) {
        qv::sales::query::mostrarTodasDoFim(cds, con(), 500);
        benchmark::DoNotOptimize(cds.recNo());
        if (tudo)
            while (!cds.allFetched())
                cds.fetchMore();
        state.PauseTiming();
        lidas = cds.recordCount();
        cds.close();
        state.ResumeTiming();
    }
    state.counters["vendas"] = lidas;
}
void BM_MostrarTodos_Tela(benchmark::State &state) { mostrarTodosDoFim(state, false); }
void BM_MostrarTodos_Restante(benchmark::State &state) { mostrarTodosDoFim(state, true); }

// "|<" after "Mostrar Todos": the list's first (oldest) sales, read from that end through the
// key's index (the rows between are read as the operator scrolls to them).
void BM_MostrarTodos_Primeiro(benchmark::State &state)
{
    marcarConsulta(true);
    qv::db::ClientDataset cds;
    int lidas = 0, primeira = 0;
    for (auto _ : state) {
        state.PauseTiming();
        qv::sales::query::mostrarTodasDoFim(cds, con(), 500);
        state.ResumeTiming();
        cds.last();
        benchmark::DoNotOptimize(cds.recNo());
        state.PauseTiming();
        lidas = cds.recordCount();
        primeira = cds.value(QStringLiteral("AUTOCOD_VEN")).toInt();
        cds.close();
        state.ResumeTiming();
    }
    state.counters["vendas_lidas"] = lidas;
    state.counters["primeira_venda"] = primeira;
}

// Short search texts that match many sales: the first screen as the window reads it now
// (newest first, 500 at a time: BM_ConsultaCurta_Tela) and every match read before any is
// shown, as it was (BM_ConsultaCurta_Inteira). 0: customer code "1", 1: order "1", 2:
// customer name "M".
void consultaCurta(benchmark::State &state, int pacote)
{
    marcarConsulta(true);
    using qv::sales::query::CampoConsulta;
    static const CampoConsulta campos[] = {CampoConsulta::CodigoCliente, CampoConsulta::Pedido,
                                           CampoConsulta::NomeCliente};
    static const char *const textos[] = {"1", "1", "M"};
    const int i = int(state.range(0));
    qv::db::ClientDataset cds;
    int lidas = 0;
    for (auto _ : state) {
        qv::sales::query::consultarVendas(cds, con(), campos[i], QString::fromLatin1(textos[i]), {}, pacote);
        benchmark::DoNotOptimize(cds.recNo());
        state.PauseTiming();
        lidas = cds.recordCount();
        cds.close();
        state.ResumeTiming();
    }
    state.counters["vendas_lidas"] = lidas;
}
void BM_ConsultaCurta_Tela(benchmark::State &state) { consultaCurta(state, 500); }
void BM_ConsultaCurta_Inteira(benchmark::State &state) { consultaCurta(state, -1); }

} // namespace

BENCHMARK(BM_Consulta)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->Arg(2)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MostrarTodos)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_MostrarTodos_Tela)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_MostrarTodos_Restante)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_MostrarTodos_Primeiro)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ConsultaCurta_Tela)->Unit(benchmark::kMillisecond)->DenseRange(0, 2)->Iterations(1)->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ConsultaCurta_Inteira)->Unit(benchmark::kMillisecond)->DenseRange(0, 2)->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ExcluirVenda)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ExcluirVenda_Piso)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    qv::bench::prepararAmbiente();
    return qv::bench::rodar<QCoreApplication>(argc, argv, [] {
        if (g_con) {
            marcarConsulta(false);
            g_con->exec(QStringLiteral("UPDATE CLIENTES SET LIMITECRED_CLI = NULL, SALDO_CRED = NULL WHERE COD_CLI = 1"));
        }
        g_con.reset();
    });
}
