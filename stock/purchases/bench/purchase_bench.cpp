// Purchases on the shared large database (200,000 products): a purchase of 500 lines, 100
// of them grid lines (10 grid products of 10 grid rows), with 12 instalments.
//  - BM_IncluirLinha500: the look-up and inclusion of the 500th line (499 already in);
//  - BM_Concluir: the conclusion with payables (12 PAGAR rows, 500 relative stock updates
//    with last costs, 100 grid updates, the purchase and its 500 lines in one transaction);
//  - BM_ExcluirCompra: the deletion of the stored purchase (stock and grid reversed,
//    payables and lines deleted, one transaction);
//  - BM_Piso_*: the floor of each, the same statements through bare queries.
// The purchase uses products of its own (codes from 900001), added once to the shared file,
// and every measured purchase is deleted again, so stock stays as it was.
#include "qv/bench/fixture.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/stock/purchases/instalmentplan.h"
#include "qv/stock/purchases/purchaseconclusion.h"
#include "qv/stock/purchases/purchasedeletion.h"
#include "qv/stock/purchases/purchasedraft.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace qv::stock::purchases;

constexpr int kPrimeiro = 900001;   // 400 plain products 900001..900400
constexpr int kGradeBase = 900501;  // 10 grid products 900501..900510, grid rows 9005010..9005109
constexpr int kLinhasSimples = 400;
constexpr int kProdutosGrade = 10;
constexpr int kLinhasPorGrade = 10;

struct Ambiente
{
    Ambiente() : con(qv::bench::parametros(qv::bench::bancoGrande()))
    {
        qv::db::runInTransaction(con, [&](qv::db::Transaction &tr) {
            if (qv::db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE COD_PROD = :C"),
                                    {{QStringLiteral("C"), kPrimeiro}})
                    .toInt()
                > 0)
                return;
            qv::db::Query p(tr, QStringLiteral("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, CODFOR_PROD, UND_PROD, ESTOQ_PROD, "
                                               "CUST_PROD, CUSTF_PROD, IPI_PROD, FRETE_PROD, USA_GRADE) "
                                               "VALUES (:C, :N, 1, 'UN', 0, 10, 11, 5, 3, :G)"));
            for (int i = 0; i < kLinhasSimples + 1; ++i)
                p.bindAll({{QStringLiteral("C"), kPrimeiro + i}, {QStringLiteral("N"), QStringLiteral("COMPRA BENCH %1").arg(i)},
                           {QStringLiteral("G"), QStringLiteral("N")}})
                    .execute();
            qv::db::Query g(tr, QStringLiteral("INSERT INTO GRADE (AUTOCOD_GD, CODPROD_GD, DESCRICAO_GD, QT_GD) VALUES (:A, :C, :D, 0)"));
            for (int i = 0; i < kProdutosGrade; ++i) {
                p.bindAll({{QStringLiteral("C"), kGradeBase + i}, {QStringLiteral("N"), QStringLiteral("GRADE BENCH %1").arg(i)},
                           {QStringLiteral("G"), QStringLiteral("S")}})
                    .execute();
                for (int j = 0; j < kLinhasPorGrade; ++j)
                    g.bindAll({{QStringLiteral("A"), (kGradeBase + i) * 10 + j}, {QStringLiteral("C"), kGradeBase + i},
                               {QStringLiteral("D"), QStringLiteral("TAM %1").arg(j)}})
                        .execute();
            }
        });
    }
    qv::db::Connection con;
};

std::unique_ptr<Ambiente> g_ambiente;

Ambiente &ambiente()
{
    if (!g_ambiente)
        g_ambiente = std::make_unique<Ambiente>();
    return *g_ambiente;
}

ItemCompra item()
{
    ItemCompra i;
    i.quantidade = 2;
    i.custoUnitario = 10;
    i.custoFinal = *qv::Decimal::parse(QStringLiteral("10,80"));
    i.ipi = 5;
    i.frete = 3;
    return i;
}

// A new purchase with `linhas` lines: the grid products first (100 lines), then plain ones.
void montar(PurchaseDraft &d, int linhas)
{
    d.novo();
    auto &c = d.cabecalho();
    c.CODFOR_COM = 1;
    c.NOMFOR_COM = QStringLiteral("BENCH");
    c.DATAC_COM = QDate::currentDate();
    c.N_NF_COM = 0;
    c.FRETE_TIPO = QStringLiteral("FOB");
    c.FORMPG_COM = QStringLiteral("A PRAZO");
    c.MEIO_PAGTO_COM = QStringLiteral("Duplicata");
    int n = 0;
    for (int i = 0; i < kProdutosGrade && n < linhas; ++i) {
        const auto p = d.buscarProduto(QString::number(kGradeBase + i));
        std::vector<QuantidadeGrade> g;
        for (int j = 0; j < kLinhasPorGrade; ++j)
            g.push_back({(kGradeBase + i) * 10 + j, QStringLiteral("TAM %1").arg(j), 1});
        d.adicionar(*p, item(), g);
        n += kLinhasPorGrade;
    }
    for (int i = 0; n < linhas; ++i, ++n)
        d.adicionar(*d.buscarProduto(QString::number(kPrimeiro + i)), item());
}

std::vector<Parcela> parcelas(const PurchaseDraft &d)
{
    return InstalmentPlan::gerar(d.totais().custoFinal, 12, std::nullopt, QDate::currentDate().addDays(30),
                                 QStringLiteral("01 MÊS"));
}

qint64 concluir(PurchaseDraft &d)
{
    const qint64 id = d.garantirChave();
    PurchaseConclusion c(d, {});
    DadosPagamento pg{QStringLiteral("A PRAZO"), QStringLiteral("Duplicata"), d.totais().custoFinal, {}, QStringLiteral("5")};
    if (!c.concluirComPagar(pg, parcelas(d)))
        qFatal("conclusion failed: %s", qPrintable(qv::Messages::shown().back().text));
    return id;
}

void BM_IncluirLinha500(benchmark::State &state)
{
    Ambiente &a = ambiente();
    qv::ScriptedMessages quiet;
    PurchaseDraft d(a.con);
    for (auto _ : state) {
        state.PauseTiming();
        montar(d, 499);
        state.ResumeTiming();
        const auto p = d.buscarProduto(QString::number(kPrimeiro + kLinhasSimples));
        d.adicionar(*p, item());
        benchmark::DoNotOptimize(d.linhas().size());
    }
    if (d.linhas().size() != 500)
        state.SkipWithError("the 500th line was not added");
}
BENCHMARK(BM_IncluirLinha500)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_Piso_IncluirLinha500(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state) {
        qv::db::Transaction tr(a.con, qv::db::TransactionMode::ReadOnly);
        benchmark::DoNotOptimize(qv::db::selectRow(tr, QStringLiteral("SELECT * FROM PRODUTOS WHERE COD_PROD = :C"),
                                                   {{QStringLiteral("C"), kPrimeiro + kLinhasSimples}}));
    }
}
BENCHMARK(BM_Piso_IncluirLinha500)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_Concluir(benchmark::State &state)
{
    Ambiente &a = ambiente();
    qv::ScriptedMessages quiet;
    PurchaseDraft d(a.con);
    for (auto _ : state) {
        state.PauseTiming();
        montar(d, 500);
        state.ResumeTiming();
        const qint64 id = concluir(d);
        state.PauseTiming();
        PurchaseDeletion(a.con, {}).excluirCompra(id);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Concluir)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_ExcluirCompra(benchmark::State &state)
{
    Ambiente &a = ambiente();
    qv::ScriptedMessages quiet;
    PurchaseDraft d(a.con);
    for (auto _ : state) {
        state.PauseTiming();
        montar(d, 500);
        const qint64 id = concluir(d);
        state.ResumeTiming();
        if (!PurchaseDeletion(a.con, {}).excluirCompra(id))
            state.SkipWithError("deletion refused");
    }
}
BENCHMARK(BM_ExcluirCompra)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

// The conclusion's statements through bare queries (12 payables, 500 product updates, 100
// grid updates, header and 500 lines), then the deletion's (500 + 100 updates back, three
// deletes): each measured on its own.
void pisoConcluir(qv::db::Connection &con, qint64 id)
{
    qv::db::runInTransaction(con, [&](qv::db::Transaction &tr) {
        qv::db::Query pag(tr, QStringLiteral("INSERT INTO PAGAR (DATA_LANC_PAG, COD_COMPRA_PAG, COD_PED_PAG, COD_FOR_PAG, "
                                             "DESCR_PAG, FORM_PAG, N_PARC_PAG, VLR_PAG, VENC_PAG, ESPECIE_PAG, TOTAL_PAG, "
                                             "N_DOC_PAG, CATEGORIA_PAG, BANCO, PROTESTA) VALUES (CURRENT_DATE, :C, 0, 1, "
                                             "'COMPRA DE PRODUTOS', 'A PRAZO', :N, 10, CURRENT_DATE, 'Duplicata', 0, '0', "
                                             "'FORNECEDORES', '', '5D')"));
        for (int k = 1; k <= 12; ++k)
            pag.bindAll({{QStringLiteral("C"), id}, {QStringLiteral("N"), QString::number(k)}}).execute();
        qv::db::Query prod(tr, QStringLiteral("UPDATE PRODUTOS SET ESTOQ_PROD = COALESCE(ESTOQ_PROD, 0) + :C1, CUST_PROD = :C2, "
                                              "CUSTF_PROD = :C3, DATA_ULT_COMPRA_PROD = :C4, IPI_PROD = :C5, C_EXTRA_PROD = :C6, "
                                              "FRETE_PROD = :C7 WHERE COD_PROD = :C9"));
        qv::db::Query grade(tr, QStringLiteral("UPDATE GRADE SET QT_GD = COALESCE(QT_GD, 0) + :Q WHERE AUTOCOD_GD = :G"));
        qv::db::Query linha(tr, QStringLiteral("INSERT INTO COMPRAS_DET (CODCOMPRA_CD, CODPROD_CD, NOMEPROD_CD, QT_CD, CUST_CD, "
                                               "CUSTF_CD, IPI_CD, FRETE_CD, C_EXTRA_CD, VLRIPI_CD, DATA_VENC_CD, LOTE, GRADE_CD) "
                                               "VALUES (:C, :P, 'X', 2, 10, 10.8, 5, 3, 0, 0.5, NULL, '', :G) RETURNING AUTOCOD_CD"));
        auto linhaDe = [&](int produto, QVariant g) {
            prod.bindAll({{QStringLiteral("C1"), 2}, {QStringLiteral("C2"), 10}, {QStringLiteral("C3"), 10.8},
                          {QStringLiteral("C4"), QDate::currentDate()}, {QStringLiteral("C5"), 5}, {QStringLiteral("C6"), 0},
                          {QStringLiteral("C7"), 3}, {QStringLiteral("C9"), produto}})
                .execute();
            linha.bindAll({{QStringLiteral("C"), id}, {QStringLiteral("P"), produto}, {QStringLiteral("G"), g}}).execute();
        };
        for (int i = 0; i < kProdutosGrade; ++i)
            for (int j = 0; j < kLinhasPorGrade; ++j) {
                linhaDe(kGradeBase + i, (kGradeBase + i) * 10 + j);
                grade.bindAll({{QStringLiteral("Q"), 2}, {QStringLiteral("G"), (kGradeBase + i) * 10 + j}}).execute();
            }
        for (int i = 0; i < kLinhasSimples; ++i)
            linhaDe(kPrimeiro + i, QVariant());
        qv::db::execute(tr, QStringLiteral("INSERT INTO COMPRAS (AUTOCOD_COM, CODFOR_COM, TOTAL_COM) VALUES (:C, 1, 0)"),
                        {{QStringLiteral("C"), id}});
    });
}

void pisoExcluir(qv::db::Connection &con, qint64 id)
{
    qv::db::runInTransaction(con, [&](qv::db::Transaction &tr) {
        qv::db::Query prod(tr, QStringLiteral("UPDATE PRODUTOS SET ESTOQ_PROD = COALESCE(ESTOQ_PROD, 0) - :Q WHERE COD_PROD = :C"));
        qv::db::Query grade(tr, QStringLiteral("UPDATE GRADE SET QT_GD = COALESCE(QT_GD, 0) - :Q WHERE AUTOCOD_GD = :G"));
        qv::db::Query q(tr, QStringLiteral("SELECT CODPROD_CD, QT_CD, GRADE_CD FROM COMPRAS_DET WHERE CODCOMPRA_CD = :C"));
        q.bind(QStringLiteral("C"), id);
        std::vector<std::tuple<qint64, double, qint64>> linhas;
        while (q.next())
            linhas.emplace_back(q.value(0).toLongLong(), q.value(1).toDouble(), q.value(2).toLongLong());
        for (const auto &[p, qt, g] : linhas) {
            prod.bindAll({{QStringLiteral("Q"), qt}, {QStringLiteral("C"), p}}).execute();
            if (g > 0)
                grade.bindAll({{QStringLiteral("Q"), qt}, {QStringLiteral("G"), g}}).execute();
        }
        qv::db::execute(tr, QStringLiteral("DELETE FROM COMPRAS_DET WHERE CODCOMPRA_CD = :C"), {{QStringLiteral("C"), id}});
        qv::db::execute(tr, QStringLiteral("DELETE FROM PAGAR WHERE COD_COMPRA_PAG = :C AND DATAPAG_PAG IS NULL"),
                        {{QStringLiteral("C"), id}});
        qv::db::execute(tr, QStringLiteral("DELETE FROM COMPRAS WHERE AUTOCOD_COM = :C"), {{QStringLiteral("C"), id}});
    });
}

void BM_Piso_Concluir(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 id = qv::db::runInTransaction(a.con, [](qv::db::Transaction &tr) {
            return qv::db::nextGeneratorValue(tr, QStringLiteral("GEN_COMPRAS_ID"));
        });
        state.ResumeTiming();
        pisoConcluir(a.con, id);
        state.PauseTiming();
        pisoExcluir(a.con, id);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Piso_Concluir)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_Piso_ExcluirCompra(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 id = qv::db::runInTransaction(a.con, [](qv::db::Transaction &tr) {
            return qv::db::nextGeneratorValue(tr, QStringLiteral("GEN_COMPRAS_ID"));
        });
        pisoConcluir(a.con, id);
        state.ResumeTiming();
        pisoExcluir(a.con, id);
    }
}
BENCHMARK(BM_Piso_ExcluirCompra)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_ambiente.reset();
    return 0;
}
