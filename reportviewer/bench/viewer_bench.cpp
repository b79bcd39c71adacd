// Pagelune on saved reports: opening and showing page 1 (100 and 1,000 pages), loading
// the page list (10, 100, 1,000 pages, time per page), exporting 100 pages to PDF.
#include "mainwindow.h"

#include "qv/qrp/emf.h"
#include "qv/qrp/qrpagelist.h"
#include "qv/qrp/savedreport.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

namespace {

// Report pages of 40 text lines, as the main program's reports look.
QByteArray reportPage(int i)
{
    qv::qrp::EmfRecorder rec(QSizeF(210, 297), 96);
    QPainter p(&rec);
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 9));
    p.drawText(QPointF(40, 40), QStringLiteral("RELATÓRIO DE VENDAS   PÁG.: %1").arg(i));
    for (int l = 0; l < 40; ++l)
        p.drawText(QPointF(40, 80 + l * 24), QStringLiteral("%1  PRODUTO DE TESTE NÚMERO %2   R$ %3,00")
                                                  .arg(l + 1, 5, 10, QLatin1Char('0')).arg(l).arg(l * 3));
    p.end();
    return rec.data();
}

const QTemporaryDir &benchDir()
{
    static QTemporaryDir dir;
    return dir;
}

// A compressed report of `pages` pages, written once per run.
QString report(int pages)
{
    static std::map<int, QString> made;
    auto it = made.find(pages);
    if (it != made.end())
        return it->second;
    QList<QByteArray> list;
    for (int i = 1; i <= pages; ++i)
        list << reportPage(i);
    const QString path = benchDir().filePath(QStringLiteral("rel%1.qrp").arg(pages));
    qv::qrp::saveQrp(path, list, true);
    made[pages] = path;
    return path;
}

// The window opened from its arguments on a report, page 1 on screen.
void BM_OpenAndShowFirstPage(benchmark::State &state)
{
    const QString path = report(int(state.range(0)));
    for (auto _ : state) {
        qv::viewer::TfrmMain w({path});
        w.show();
        QCoreApplication::processEvents();
        if (w.pageCount() != state.range(0))
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(w.pageCount());
    }
}
BENCHMARK(BM_OpenAndShowFirstPage)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Turning to the last page of an open 1,000-page report.
void BM_TurnToLastPage(benchmark::State &state)
{
    const QString path = report(1000);
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<qv::viewer::TfrmMain>(QStringList{path});
        w->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        w->btnLastPageClick();
        if (w->currentPage() != 1000)
            state.SkipWithError("paging failed");
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TurnToLastPage)->Unit(benchmark::kMillisecond);

// Opening the file and walking every page's links (the whole page list), per page.
void BM_PageListLoad(benchmark::State &state)
{
    const int pages = int(state.range(0));
    const QString path = report(pages);
    for (auto _ : state) {
        qv::qrp::TQRPageList list;
        if (!list.OpenFile(path) || !list.IndexAllPages() || list.PageCount() != pages)
            state.SkipWithError("page list failed");
    }
    state.counters["per_page"] = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate
                                                                      | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PageListLoad)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Opening alone (header and the two end records).
void BM_PageListOpen(benchmark::State &state)
{
    const QString path = report(int(state.range(0)));
    for (auto _ : state) {
        qv::qrp::TQRPageList list;
        if (!list.OpenFile(path))
            state.SkipWithError("open failed");
    }
}
BENCHMARK(BM_PageListOpen)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ExportPdf(benchmark::State &state)
{
    qv::viewer::TfrmMain w({report(100)});
    for (auto _ : state)
        w.QRExport.ExportPDF(benchDir().filePath(QStringLiteral("cem.pdf")), false);
}
BENCHMARK(BM_ExportPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
