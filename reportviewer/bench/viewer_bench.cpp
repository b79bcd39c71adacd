// Opening a 100-page saved report and showing page 1; exporting it to PDF.
#include "mainwindow.h"

#include "qv/qrp/emf.h"
#include "qv/qrp/savedreport.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString report100(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("cem.qrp"));
    QList<QByteArray> pages;
    for (int i = 1; i <= 100; ++i) {
        qv::qrp::EmfRecorder rec(QSizeF(210, 297), 96);
        QPainter p(&rec);
        p.setFont(QFont(QStringLiteral("Liberation Sans"), 9));
        p.drawText(QPointF(40, 40), QStringLiteral("RELATÓRIO DE VENDAS   PÁG.: %1").arg(i));
        for (int l = 0; l < 40; ++l)
            p.drawText(QPointF(40, 80 + l * 24), QStringLiteral("%1  PRODUTO DE TESTE NÚMERO %2   R$ %3,00")
                                                      .arg(l + 1, 5, 10, QLatin1Char('0')).arg(l).arg(l * 3));
        p.end();
        pages << rec.data();
    }
    qv::qrp::saveQrp(path, pages, true);
    return path;
}

void BM_OpenAndShowFirstPage(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = report100(dir);
    for (auto _ : state) {
        qv::viewer::TfrmMain w({path});
        w.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(w.pageCount());
    }
}
BENCHMARK(BM_OpenAndShowFirstPage)->Unit(benchmark::kMillisecond);

void BM_ExportPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = report100(dir);
    qv::viewer::TfrmMain w({path});
    for (auto _ : state)
        w.QRExport.ExportPDF(dir.filePath(QStringLiteral("cem.pdf")), false);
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
