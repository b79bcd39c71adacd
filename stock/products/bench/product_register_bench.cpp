// The product register on the shared large database (200,000 products):
//  - BM_AbrirCadastro: "PRODUTOS" through the window registry up to the first product shown
//    (products read, company defaults, class lists, the window shown with its fields filled);
//  - BM_SalvarComAjuste/<code>: the save of an edited product with a stock adjustment, with
//    the activity log on (code check, row, relative stock update, log line), for a product
//    of the first packet and for one 150,000 rows into the register;
//  - BM_UltimoProduto/<size>: ">|" on the register opened on every product, 200,000 or
//    1,000,000 products: the last product current;
//  - BM_Piso_*: the floor of each, the same statements through a bare Query.
#include "qv/bench/fixture.h"
#include "qv/bench/principal.h"
#include "qv/bench/programa.h"
#include "qv/bench/janela.h"
#include "qv/config/configini.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/stock/products/colunasproduto.h"
#include "qv/stock/products/productsave.h"
#include "qv/stock/products/stockadjustment.h"
#include "qv/stock/products/tform_produtos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace qv::stock::products;

// One data home whose config.ini names the shared large database, and a data module on it.
struct Ambiente : qv::bench::ProgramaNoBanco
{
    Ambiente()
        : qv::bench::ProgramaNoBanco(qv::bench::bancoGrande(), [](qv::config::ConfigIni &ini) {
              ini.arquivo().writeString(QStringLiteral("EXTRAII"), QStringLiteral("MON"), QStringLiteral("1"));
          })
    {
        dm->abrirDatasetsIniciais();
        sessao.PermAcCadProd = 1;
        sessao.PermAltSldEstoque = 1;
        estado->cfg.CfgMon = 1;
        dm->apontarMonitora(1);
    }
};

std::unique_ptr<Ambiente> g_ambiente; // gone before the application object

Ambiente &ambiente()
{
    if (!g_ambiente)
        g_ambiente = std::make_unique<Ambiente>();
    return *g_ambiente;
}

void BM_AbrirCadastro(benchmark::State &state)
{
    Ambiente &a = ambiente();
    qv::ScriptedMessages quiet;
    qv::mainwindow::RegistroJanelas registro;
    registrarJanelasProdutos(registro);
    for (auto _ : state) {
        QString primeiro;
        // its first product is on screen at the first event the shown window handles
        const qint64 ns = qv::bench::tempoAteJanelaMostrada<TForm_produtos>(
            registro, {QStringLiteral("TForm_produtos"), QStringLiteral("PRODUTO1Click"), *a.dm, *a.estado, nullptr, {}},
            [&](auto &w) {
                primeiro = w.E_NOME->text();
                w.close();
            });
        state.SetIterationTime(double(ns < 0 ? 0 : ns) / 1e9);
        if (primeiro.isEmpty())
            state.SkipWithError("no product shown");
    }
}
BENCHMARK(BM_AbrirCadastro)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Piso_AbrirCadastro(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state) {
        qv::db::Transaction tr(a.dm->CONEX, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, selectProdutos());
        q.execute();
        int n = 0;
        while (n < kPacoteProdutos && q.next())
            ++n;
        benchmark::DoNotOptimize(q.value(1));
    }
}
BENCHMARK(BM_Piso_AbrirCadastro)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SalvarComAjuste(benchmark::State &state)
{
    Ambiente &a = ambiente();
    qv::ScriptedMessages quiet(true);
    // 50: in the first packet; 150000: well into the catalogue, 150,000 rows read on to it
    const int kCodigo = int(state.range(0));
    // what the save needs and the generated row may lack, filled for the run and put back after
    static const char *const kCampos[] = {"UND_PROD", "CODFOR_PROD", "CODCLASSE_PROD", "CODSUBCLA_PROD",
                                          "CUSTF_PROD", "PV_PRAZO_PROD", "ESTOQ_PROD", "USA_GRADE",
                                          "PV_VISTA_PROD", "IPI_PROD", "FRETE_PROD", "C_EXTRA_PROD"};
    QVariantMap original;
    {
        qv::db::Transaction tr(a.dm->CONEX, qv::db::TransactionMode::ReadOnly);
        original = *qv::db::selectRow(tr, QStringLiteral("SELECT * FROM PRODUTOS WHERE COD_PROD = :C"),
                                      {{QStringLiteral("C"), kCodigo}});
    }
    a.dm->CONEX.exec(QStringLiteral("UPDATE PRODUTOS SET UND_PROD = COALESCE(UND_PROD, 'UN'), CODFOR_PROD = "
                                    "COALESCE(CODFOR_PROD, 1), CODCLASSE_PROD = COALESCE(CODCLASSE_PROD, 0), "
                                    "CODSUBCLA_PROD = COALESCE(CODSUBCLA_PROD, '0'), CUSTF_PROD = COALESCE(NULLIF(CUSTF_PROD, 0), 1), "
                                    "PV_PRAZO_PROD = COALESCE(NULLIF(PV_PRAZO_PROD, 0), 2) WHERE COD_PROD = :C"),
                     {{QStringLiteral("C"), kCodigo}});
    auto &cds = a.dm->CDS_PRODUTOS;
    abrirProdutos(cds, a.dm->CONEX);
    if (!cds.locate(QStringLiteral("COD_PROD"), kCodigo))
        state.SkipWithError("product not found");
    EstadoCadastro cad;
    ProductPricing precos(cds);
    OpcoesCadastro op;
    op.cfgMon = 1;
    op.codOperador = 1;
    bool mais = true;
    for (auto _ : state) {
        StockAdjustment ajuste(*a.dm, cad, op);
        if (!(mais ? ajuste.acrescentar(QStringLiteral("1")) : ajuste.subtrair(QStringLiteral("1"))))
            state.SkipWithError("adjustment refused");
        mais = !mais;
        ProductSave s(*a.dm, cad, precos, op);
        if (!s.gravar().gravado) {
            state.SkipWithError(qPrintable(QStringLiteral("not saved: ") + qv::Messages::shown().back().text));
            break;
        }
    }
    cds.close();
    QStringList sets;
    QVariantMap p{{QStringLiteral("C"), kCodigo}};
    for (const char *c : kCampos) {
        sets << QString::fromLatin1(c) + QStringLiteral(" = :") + QString::fromLatin1(c);
        p.insert(QString::fromLatin1(c), original.value(QString::fromLatin1(c)));
    }
    a.dm->CONEX.exec(QStringLiteral("UPDATE PRODUTOS SET ") + sets.join(QStringLiteral(", "))
                         + QStringLiteral(" WHERE COD_PROD = :C"),
                     p);
}
BENCHMARK(BM_SalvarComAjuste)->Arg(50)->Arg(150000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Piso_SalvarComAjuste(benchmark::State &state)
{
    Ambiente &a = ambiente();
    double q = 1;
    for (auto _ : state) {
        qv::db::runInTransaction(a.dm->CONEX, [&](qv::db::Transaction &tr) {
            qv::db::nextGeneratorValue(tr, QStringLiteral("COD_PRODUTO"), 0);
            qv::db::selectRow(tr, QStringLiteral("SELECT FIRST 1 COD_PROD FROM PRODUTOS WHERE CODBARRA_PROD = :B"),
                              {{QStringLiteral("B"), QStringLiteral("0")}});
            qv::db::execute(tr, QStringLiteral("UPDATE PRODUTOS SET ESTOQ_PROD = COALESCE(ESTOQ_PROD, 0) + :Q WHERE COD_PROD = :C"),
                            {{QStringLiteral("Q"), q}, {QStringLiteral("C"), 150000}});
            qv::db::selectValue(tr, QStringLiteral("SELECT ESTOQ_PROD FROM PRODUTOS WHERE COD_PROD = :C"),
                                {{QStringLiteral("C"), 150000}});
        });
        a.dm->GravarMonit(QStringLiteral("ALTERARAM A QUANTIDADE DO PRODUTO : 150000"), 1);
        q = -q;
    }
}
BENCHMARK(BM_Piso_SalvarComAjuste)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// ">|" in the register opened on every product (packets of 100 by code): the last product
// current, read from the end of the code order. 0: 200,000 products, 1: 1,000,000.
qv::db::Connection &conexaoDoTamanho(int arg)
{
    static std::unique_ptr<qv::db::Connection> c[2];
    if (!c[arg])
        c[arg] = std::make_unique<qv::db::Connection>(qv::bench::parametros(
            qv::bench::bancoGrande(arg ? qv::bench::Tamanho::ProdutosMilhao : qv::bench::Tamanho::Padrao)));
    return *c[arg];
}

void BM_UltimoProduto(benchmark::State &state)
{
    qv::db::Connection &c = conexaoDoTamanho(int(state.range(0)));
    qv::db::ClientDataset cds;
    qint64 ultimo = 0;
    int lidas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        abrirProdutos(cds, c);
        state.ResumeTiming();
        cds.last();
        benchmark::DoNotOptimize(cds.value(QStringLiteral("NOME_PROD")));
        state.PauseTiming();
        ultimo = cds.value(QStringLiteral("COD_PROD")).toLongLong();
        lidas = cds.recordCount();
        cds.close();
        state.ResumeTiming();
    }
    state.counters["ultimo_codigo"] = double(ultimo);
    state.counters["linhas_lidas"] = lidas;
}
BENCHMARK(BM_UltimoProduto)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)
    ->ReportAggregatesOnly(true);

// Its floor: the last 100 products by the descending code index through a bare Query.
void BM_Piso_UltimoProduto(benchmark::State &state)
{
    qv::db::Connection &c = conexaoDoTamanho(int(state.range(0)));
    for (auto _ : state) {
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, selectProdutos(QStringLiteral(" ORDER BY COD_PROD DESC")));
        int n = 0;
        while (n < kPacoteProdutos && q.next())
            ++n;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_Piso_UltimoProduto)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return qv::bench::rodar<QApplication>(argc, argv, [] { g_ambiente.reset(); });
}
