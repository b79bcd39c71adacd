// A run of 10,000 product labels: one per unit of stock over 2,000 products, three
// columns on A4 with barcodes. Measured: the rows prepared from the database, and the
// rows prepared plus the report laid out and its first page painted as the preview shows it.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/report/document.h"
#include "qv/stock/labelsheets/labelrun.h"
#include "qv/stock/labelsheets/trel_etiquetas.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

using namespace qv::stock::labelsheets;

namespace {

struct Base
{
    Base()
    {
        t.dm.CONEX.exec(QStringLiteral(
            "insert into ETIQUETAS (AUTCOD_ETI, NOME_ETI, COL_ETI, ESP_ETI, ALT_ETI, LARG_ETI, M_PAG_DIR_ETI, "
            "M_PAG_ESQ_ETI, M_PAG_SUP_ETI, M_PAG_INF_ETI, FONT_ETI) values (1, 'A4 3 COLUNAS', 3, 2.5, 25.4, 63.5, 5, 7, "
            "10.5, 10, 8)"));
        qv::db::runInTransaction(t.dm.CONEX, [](qv::db::Transaction &tr) {
            for (int i = 1; i <= 2000; ++i)
                qv::db::execute(tr, QStringLiteral("insert into PRODUTOS (COD_PROD, NOME_PROD, ESTOQ_PROD, PV_PRAZO_PROD, "
                                       "CODBARRA_PROD, USAR_PROD) values (:C, :N, 5, :P, :B, 'S')"),
                        {{QStringLiteral("C"), i},
                         {QStringLiteral("N"), QStringLiteral("PRODUTO DE TESTE NÚMERO %1").arg(i)},
                         {QStringLiteral("P"), 1.5 + i},
                         {QStringLiteral("B"), QStringLiteral("7891000100103")}});
        });
        pedido.fonte = Fonte::Produtos;
        pedido.pesquisa = Pesquisa::MostrarTodos;
        pedido.umaPorEstoque = true;
        pedido.incluirPreco = true;
        opcoes.modelo = Modelo::BarraI;
        opcoes.folha = *FolhaEtiqueta::ler(t.dm.CONEX, 1);
    }
    qv::datamodule::TestDataModule t;
    PedidoEtiquetas pedido;
    OpcoesRelatorio opcoes;
};

} // namespace

static Base &base()
{
    static Base b;
    return b;
}

void BM_LinhasDaCorrida(benchmark::State &state)
{
    Base &b = base();
    for (auto _ : state) {
        auto linhas = LabelRun(b.t.dm.CONEX).produtos(b.pedido);
        if (linhas.size() != 10000)
            state.SkipWithError("expected 10,000 labels");
        benchmark::DoNotOptimize(linhas.data());
    }
}
BENCHMARK(BM_LinhasDaCorrida)->Unit(benchmark::kMillisecond);

void BM_LinhasEPrimeiraPagina(benchmark::State &state)
{
    Base &b = base();
    for (auto _ : state) {
        auto rel = TRel_Etiquetas(LabelRun(b.t.dm.CONEX).produtos(b.pedido), b.opcoes);
        const qv::report::Document doc = rel->render();
        const QImage img = qv::report::renderPageImage(doc.pages.front(), 96);
        benchmark::DoNotOptimize(img.constBits());
        state.counters["paginas"] = doc.pageCount();
    }
}
BENCHMARK(BM_LinhasEPrimeiraPagina)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    base(); // the database of 2,000 products is made before anything is timed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
