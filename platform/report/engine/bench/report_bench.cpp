// A 100-page tabular report (40 lines a page): render, first page on screen, save as
// .qrp, load it back, export PDF.
#include "qv/report/previewwidget.h"
#include "qv/report/report.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qv::report;

namespace {

std::unique_ptr<Report> hundredPages()
{
    auto rows = std::make_unique<VectorRowSource>(QStringList{"COD", "NOME", "QT", "VALOR"});
    for (int i = 1; i <= 4000; ++i)
        rows->addRow({i, QStringLiteral("PRODUTO DE TESTE NUMERO %1").arg(i), i % 17,
                      QVariant::fromValue(qv::Decimal::fromScaled(i * 137, 2))});
    auto r = std::make_unique<Report>(QStringLiteral("BENCH"));
    r->setPage(PageSetup::a4().margins(10));
    r->setDataSource(std::move(rows));
    auto &ph = r->pageHeader(80);
    ph.label(0, 4, 718, 20, "LOJA MODELO").bold().center().size(16);
    ph.label(0, 30, 718, 18, "LISTA DE PRODUTOS").center();
    ph.label(0, 60, 60, 16, "CÓD").bold();
    ph.label(70, 60, 400, 16, "NOME DO PRODUTO").bold();
    ph.label(600, 60, 118, 16, "VALOR").bold().alignRight();
    // 40 detail lines a page: content 1047 px - 80 header - 20 footer = 947 / 40.
    auto &d = r->detail(23.6);
    d.field(0, 0, 60, 16, "COD").mask("#00000");
    d.field(70, 0, 400, 16, "NOME");
    d.field(480, 0, 60, 16, "QT").alignRight();
    d.field(600, 0, 118, 16, "VALOR").mask("#,##0.00").alignRight();
    r->summary(20).sum(600, 2, 118, 16, "VALOR").mask("R$ #,##0.00").alignRight();
    r->pageFooter(20).sysData(600, 2, 118, 16, SysData::PageNumber).prefix("PÁG.: ");
    return r;
}

const Document &document()
{
    static const Document doc = hundredPages()->render();
    return doc;
}

void BM_Render(benchmark::State &state)
{
    auto r = hundredPages();
    for (auto _ : state) {
        Document d = r->render();
        benchmark::DoNotOptimize(d.pages.data());
        state.counters["pages"] = d.pageCount();
    }
}

// Time to the first page on screen: render the report and paint page 1 in the preview.
void BM_FirstPageInPreview(benchmark::State &state)
{
    auto r = hundredPages();
    for (auto _ : state) {
        PreviewWidget view;
        view.resize(1280, 900);
        view.setDocument(std::make_shared<Document>(r->render()));
        view.setZoom(155);
        QPixmap pm = view.widget()->grab();
        benchmark::DoNotOptimize(pm.cacheKey());
    }
}

void BM_SaveQrp(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.qrp");
    for (auto _ : state) {
        QString err;
        if (!saveQrp(document(), path, &err))
            state.SkipWithError(err.toUtf8().constData());
    }
}

void BM_LoadQrp(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.qrp");
    saveQrp(document(), path);
    for (auto _ : state) {
        Document back;
        QString err;
        if (!loadQrp(path, &back, &err) || back.pageCount() != document().pageCount())
            state.SkipWithError("load failed");
    }
}

void BM_ExportPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        QString err;
        if (!exportPdf(document(), dir.filePath("bench.pdf"), &err))
            state.SkipWithError(err.toUtf8().constData());
    }
}

BENCHMARK(BM_Render)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPageInPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveQrp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadQrp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
