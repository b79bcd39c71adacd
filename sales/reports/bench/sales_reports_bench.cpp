// The sales reports on the shared large database (200,000 products, 100,000 sales of 10
// lines over about 700 days; QV_BENCH_VENDAS=250k: 250,000 sales of 4 lines, about 130,000
// of them and 520,000 lines in the year). The generator leaves the sales without condition, means and
// line dates, so the last year's sales are marked as concluded cash sales paid in money
// (and their lines dated) for the run, and put back afterwards.
//  - BM_ResumoAno: the sales summary of the whole year searched in the window: the list's
//    first packet, the totals of the year (summed by the database) and the first sale's
//    products shown (about 52,000 sales);
//  - BM_LucroMes / BM_LucroAno: the gross-profit panel of one month (about 43,000 lines)
//    and of the year (about 520,000 lines): the list's first packet with its calculated
//    fields shown, the totals of the whole period summed by the database;
// each beside its floor, the same statements read through a bare Query (_Piso), and for
// the gross profit also every line read through a bare Query (_Linhas), as the panel
// read them before its totals were summed by the database.
#include "qv/bench/fixture.h"
#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/sales/reports/grossprofitreport.h"
#include "qv/sales/reports/panel_lucro.h"
#include "qv/sales/reports/salessummary.h"
#include "qv/sales/reports/tform_resvenda.h"

#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace qv::sales::reports;

const QDate kFim = QDate::currentDate();
const QDate kInicio = kFim.addDays(-364);
const QDate kMesInicio = kFim.addDays(-29);

struct Ambiente
{
    Ambiente() : con(std::make_unique<qv::db::Connection>())
    {
        con->open(qv::bench::parametros(qv::bench::bancoGrande(qv::bench::tamanhoVendas())));
        marcar(true);
    }
    ~Ambiente() { marcar(false); }
    void marcar(bool sim)
    {
        const QVariantMap p{{QStringLiteral("D1"), kInicio}, {QStringLiteral("D2"), kFim}};
        if (sim) {
            con->exec(QStringLiteral("UPDATE VENDAS SET FORM_PG_VEN = 'A VISTA', MEIO_PAGTO_VEN = 'Dinheiro', "
                                     "STATUS_VEN = '', VLR_ENT_VEN = 0 WHERE DATA_VEN BETWEEN :D1 AND :D2"), p);
            con->exec(QStringLiteral("UPDATE VENDAS_DET D SET D.DATA_VD = (SELECT V.DATA_VEN FROM VENDAS V WHERE "
                                     "V.AUTOCOD_VEN = D.COD_VD) WHERE D.COD_VD IN (SELECT AUTOCOD_VEN FROM VENDAS WHERE "
                                     "DATA_VEN BETWEEN :D1 AND :D2)"),
                      p);
        } else {
            con->exec(QStringLiteral("UPDATE VENDAS_DET SET DATA_VD = NULL WHERE DATA_VD BETWEEN :D1 AND :D2"), p);
            con->exec(QStringLiteral("UPDATE VENDAS SET FORM_PG_VEN = NULL, MEIO_PAGTO_VEN = NULL, STATUS_VEN = NULL, "
                                     "VLR_ENT_VEN = NULL WHERE DATA_VEN BETWEEN :D1 AND :D2"), p);
        }
    }
    std::unique_ptr<qv::db::Connection> con;
};

std::unique_ptr<Ambiente> g_ambiente;

Ambiente &ambiente()
{
    if (!g_ambiente)
        g_ambiente = std::make_unique<Ambiente>();
    return *g_ambiente;
}

int piso(qv::db::Connection &c, const QString &sql, const QVariantMap &p)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, sql);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.bind(it.key(), it.value());
    q.execute();
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

void BM_ResumoAno(benchmark::State &state)
{
    Ambiente &a = ambiente();
    ContextoResumo ctx;
    TFORM_RESVENDA w(*a.con, ctx);
    w.DateEdit1->setText(qv::formatDate(kInicio));
    w.DateEdit2->setText(qv::formatDate(kFim));
    for (auto _ : state) {
        if (!w.Button1Click())
            state.SkipWithError("search refused");
        benchmark::DoNotOptimize(w.Ed_totalgeral->text());
    }
    state.counters["vendas"] = double(w.totais().vendas);
    state.counters["lidas"] = w.CDS_RESVENDA().recordCount();
}

// The window's two statements through a bare Query: the list's first packet (500 sales in
// the order of date and order number) and the totals of the year.
void BM_ResumoAno_Piso(benchmark::State &state)
{
    Ambiente &a = ambiente();
    FiltroResumo f;
    f.de = kInicio;
    f.ate = kFim;
    const auto q = condicaoResumo(f);
    const QString lista = selectLista() + QStringLiteral(" WHERE ") + q->condicao + QStringLiteral(" ORDER BY V.DATA_VEN, V.N_PED_VEN");
    const QString totais = selectTotais() + QStringLiteral(" WHERE ") + q->condicao;
    int lidas = 0;
    qint64 vendas = 0;
    for (auto _ : state) {
        qv::db::Transaction tr(*a.con, qv::db::TransactionMode::ReadOnly);
        qv::db::Query l(tr, lista);
        for (auto it = q->params.cbegin(); it != q->params.cend(); ++it)
            l.bind(it.key(), it.value());
        l.execute();
        for (lidas = 0; lidas < kPacoteResumo && l.next(); ++lidas) {
        }
        l.close();
        vendas = qv::db::selectValue(tr, totais, q->params).toLongLong();
        tr.commit();
    }
    state.counters["vendas"] = double(vendas);
    state.counters["lidas"] = lidas;
}

void lucro(benchmark::State &state, QDate de)
{
    Ambiente &a = ambiente();
    ContextoLucro ctx;
    Panel_lucro p(*a.con, ctx);
    p.DateEdit1->setText(qv::formatDate(de));
    p.DateEdit2->setText(qv::formatDate(kFim));
    for (auto _ : state) {
        if (!p.Button1Click())
            state.SkipWithError("report refused");
        benchmark::DoNotOptimize(p.totais().lucro);
    }
    state.counters["linhas"] = p.totais().linhas;
    state.counters["lidas"] = p.CDS_LUCRO().recordCount();
}

void lucroPiso(benchmark::State &state, QDate de)
{
    Ambiente &a = ambiente();
    const QString sql = QStringLiteral(
        "SELECT VD.CODPROD_VD, P.NOME_PROD, P.CUST_PROD, P.CUSTF_PROD, V.TIPO_VEN, V.FORM_PG_VEN, V.MEIO_PAGTO_VEN, "
        "CAST(NULL AS VARCHAR(2)) AS TIPO_CCART, VD.VLR_VD, V.IND_DESC_VEN, (SELECT FIRST 1 OS.DESC_PROD FROM "
        "ORDEM_SERV OS WHERE OS.CODVEND_ORD = V.AUTOCOD_VEN) AS DESC_OS, VD.COD_VD, VD.QT_VD FROM VENDAS_DET VD "
        "JOIN VENDAS V ON V.AUTOCOD_VEN = VD.COD_VD + 0 JOIN PRODUTOS P ON P.COD_PROD = VD.CODPROD_VD + 0 "
        "WHERE VD.DATA_VD BETWEEN :DE AND :ATE AND COALESCE(V.STATUS_VEN, '') = ''");
    int n = 0;
    for (auto _ : state)
        n = piso(*a.con, sql, {{QStringLiteral("DE"), de}, {QStringLiteral("ATE"), kFim}});
    state.counters["linhas"] = n;
}

// The panel's two statements through a bare Query: the first packet of lines and the five
// values of every line the totals are worked out from.
void lucroPisoPainel(benchmark::State &state, QDate de)
{
    Ambiente &a = ambiente();
    const QString deOnde = QStringLiteral(
        "FROM VENDAS_DET VD JOIN VENDAS V ON V.AUTOCOD_VEN = VD.COD_VD + 0 JOIN PRODUTOS P ON P.COD_PROD = "
        "VD.CODPROD_VD + 0 WHERE VD.DATA_VD BETWEEN :DE AND :ATE AND COALESCE(V.STATUS_VEN, '') = ''");
    const QString os = QStringLiteral(
        "(SELECT FIRST 1 OS.DESC_PROD FROM ORDEM_SERV OS WHERE OS.CODVEND_ORD = V.AUTOCOD_VEN) AS DESC_OS");
    const QString lista = QStringLiteral("SELECT FIRST 500 VD.CODPROD_VD, P.NOME_PROD, P.CUST_PROD, P.CUSTF_PROD, "
                                         "V.TIPO_VEN, V.FORM_PG_VEN, V.MEIO_PAGTO_VEN, CAST(NULL AS VARCHAR(2)) AS "
                                         "TIPO_CCART, VD.VLR_VD, V.IND_DESC_VEN, ")
        + os + QStringLiteral(", VD.COD_VD, VD.QT_VD ") + deOnde;
    // beyond two months the lines, the products, the sales of the lines' keys and their
    // service orders are each read by themselves (the panel reads them in parts at once and
    // matches them in memory)
    const bool apart = de.daysTo(kFim) > 62;
    const QString soma = apart
        ? QStringLiteral("SELECT VD.COD_VD, VD.CODPROD_VD, VD.VLR_VD, VD.QT_VD FROM VENDAS_DET VD "
                         "WHERE VD.DATA_VD BETWEEN :DE AND :ATE")
        : QStringLiteral("SELECT VD.VLR_VD, V.IND_DESC_VEN, ") + os + QStringLiteral(", P.CUSTF_PROD, VD.QT_VD ") + deOnde;
    const QString faixa = QStringLiteral(
        "SELECT MIN(VD.COD_VD), MAX(VD.COD_VD) FROM VENDAS_DET VD WHERE VD.DATA_VD BETWEEN :DE AND :ATE");
    const QStringList aParte{
        QStringLiteral("SELECT P.COD_PROD, P.CUSTF_PROD FROM PRODUTOS P"),
        QStringLiteral("SELECT V.AUTOCOD_VEN, V.IND_DESC_VEN FROM VENDAS V WHERE V.AUTOCOD_VEN BETWEEN :VDE AND :VATE "
                       "AND COALESCE(V.STATUS_VEN, '') = ''"),
        QStringLiteral("SELECT OS.CODVEND_ORD, OS.AUTOCOD, OS.DESC_PROD FROM ORDEM_SERV OS "
                       "WHERE OS.CODVEND_ORD BETWEEN :VDE AND :VATE")};
    const QVariantMap p{{QStringLiteral("DE"), de}, {QStringLiteral("ATE"), kFim}};
    int linhas = 0;
    QVariantMap vendas;
    if (apart) {
        qv::db::Transaction tr(*a.con, qv::db::TransactionMode::ReadOnly);
        const QVariantMap r = qv::db::selectRow(tr, faixa, p).value_or(QVariantMap());
        tr.commit();
        vendas = {{QStringLiteral("VDE"), r.value(QStringLiteral("MIN"))}, {QStringLiteral("VATE"), r.value(QStringLiteral("MAX"))}};
    }
    for (auto _ : state) {
        piso(*a.con, lista, p);
        linhas = piso(*a.con, soma, p);
        if (apart) {
            piso(*a.con, aParte[0], {});
            piso(*a.con, aParte[1], vendas);
            piso(*a.con, aParte[2], vendas);
        }
    }
    state.counters["linhas"] = linhas;
}

void BM_LucroMes(benchmark::State &state) { lucro(state, kMesInicio); }
void BM_LucroMes_Piso(benchmark::State &state) { lucroPisoPainel(state, kMesInicio); }
void BM_LucroMes_Linhas(benchmark::State &state) { lucroPiso(state, kMesInicio); }
void BM_LucroAno(benchmark::State &state) { lucro(state, kInicio); }
void BM_LucroAno_Piso(benchmark::State &state) { lucroPisoPainel(state, kInicio); }
void BM_LucroAno_Linhas(benchmark::State &state) { lucroPiso(state, kInicio); }

} // namespace

BENCHMARK(BM_ResumoAno)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(BM_ResumoAno_Piso)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(BM_LucroMes)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(BM_LucroMes_Piso)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(BM_LucroMes_Linhas)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(BM_LucroAno)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(BM_LucroAno_Piso)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(BM_LucroAno_Linhas)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->Iterations(1);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qv::bench::prepararAmbiente();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_ambiente.reset();
    return 0;
}
