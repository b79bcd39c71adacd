// 100 report pages of 40 text lines: recording, saving as .qrp (plain and compressed)
// and loading back. Targets: save under 1 s, load under 300 ms.
#include "qv/qrp/emf.h"
#include "qv/qrp/savedreport.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPages = 100;
constexpr int kLines = 40;
constexpr int kDpi = 300;

QByteArray recordPage(int n)
{
    qv::qrp::EmfRecorder rec(QSizeF(210, 297), kDpi);
    const double mm = kDpi / 25.4;
    QPainter p(&rec);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(9);
    p.setFont(f);
    for (int i = 0; i < kLines; ++i) {
        const double y = (20 + i * 6.5) * mm;
        p.drawText(QPointF(15 * mm, y), QStringLiteral("%1  PRODUTO DE TESTE Nº %2 — AÇÃO PROMOCIONAL").arg(n * 100 + i, 5, 10, QChar('0')).arg(i));
        p.drawText(QPointF(150 * mm, y), QStringLiteral("R$ %1,%2").arg(1000 + i * 37).arg(i % 100, 2, 10, QChar('0')));
    }
    p.drawLine(QPointF(15 * mm, 15 * mm), QPointF(195 * mm, 15 * mm));
    p.end();
    return rec.data();
}

const QList<QByteArray> &pages()
{
    static const QList<QByteArray> all = [] {
        QList<QByteArray> l;
        for (int n = 1; n <= kPages; ++n)
            l << recordPage(n);
        return l;
    }();
    return all;
}

void BM_Record100Pages(benchmark::State &state)
{
    for (auto _ : state) {
        qint64 bytes = 0;
        for (int n = 1; n <= kPages; ++n)
            bytes += recordPage(n).size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_Record100Pages)->Unit(benchmark::kMillisecond);

void BM_Save100Pages(benchmark::State &state)
{
    const bool compress = state.range(0);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.qrp"));
    const auto &all = pages();
    for (auto _ : state) {
        QString err;
        if (!qv::qrp::saveQrp(file, all, compress, &err))
            state.SkipWithError(err.toUtf8().constData());
    }
    state.counters["file_kB"] = QFileInfo(file).size() / 1024.0;
}
BENCHMARK(BM_Save100Pages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Load100Pages(benchmark::State &state)
{
    const bool compress = state.range(0);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.qrp"));
    qv::qrp::saveQrp(file, pages(), compress);
    for (auto _ : state) {
        const auto r = qv::qrp::loadQrp(file);
        if (!r.ok || r.report.emfPages.size() != kPages)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(r.report.emfPages.size());
    }
}
BENCHMARK(BM_Load100Pages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RenderPage(benchmark::State &state)
{
    const QByteArray &page = pages().first();
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::qrp::renderEmfPage(page, QSize(794, 1123)));
}
BENCHMARK(BM_RenderPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
