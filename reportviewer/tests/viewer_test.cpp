/*
 * Drives the main window TfrmMain as a user would, with reports made on the spot by makeReport in
 * a temporary directory. Files arrive through the constructor's arguments, OpenReport or the open
 * button; the tests then call click handlers or send events and read back page, zoom, status text
 * and buttons. The dialogs are replaced through the function members chooseOpenFile,
 * chooseSaveFile and askOrientation, and message boxes are collected by qv::ScriptedMessages,
 * which must exist before the step expected to show one. A few tests also save pictures of the
 * window beside the program.
 */
#include "mainwindow.h"

#include "qv/messages.h"
#include "qv/qrp/emf.h"
#include "qv/qrp/savedreport.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace qv::viewer;

namespace {

// A report of `pages` A4 pages written by our own recorder and page store.
QString makeReport(const QString &path, int pages, bool landscapeLast = false)
{
    QList<QByteArray> emf;
    for (int i = 1; i <= pages; ++i) {
        const bool land = landscapeLast && i == pages;
        // Page sizes are in millimetres, so 210 x 297 is A4. The recorder is declared before the
        // painter and therefore outlives it.
        qv::qrp::EmfRecorder rec(land ? QSizeF(297, 210) : QSizeF(210, 297), 96);
        QPainter p(&rec);
        p.setFont(QFont(QStringLiteral("Liberation Sans"), 14));
        p.drawText(QPointF(60, 80), QStringLiteral("Relatório de Vendas — página %1").arg(i));
        p.drawRect(QRectF(50, 100, 600, 40));
        // The painter has to finish before data() is read, since ending it is what closes the
        // drawing on the device.
        p.end();
        emf << rec.data();
    }
    QString err;
    // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
    // returns a QString.
    EXPECT_TRUE(qv::qrp::saveQrp(path, emf, true, &err)) << err.toStdString();
    return path;
}

QByteArray readAll(const QString &path)
{
    // A file that cannot be opened gives an empty array; the callers' comparisons then decide
    // whether the test fails.
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

TEST(Viewer, OpensFromCommandLineAndNavigates)
{
    QTemporaryDir dir;
    // The upper-case extension is deliberate input: .QRP has to be accepted just like .qrp.
    const QString file = makeReport(dir.filePath(QStringLiteral("vendas.QRP")), 3);
    TfrmMain w({file});
    w.show();
    EXPECT_EQ(w.currentPage(), 1);
    EXPECT_EQ(w.statusText(), file + QStringLiteral(" (page 1 of 3)"));
    EXPECT_TRUE(w.btnSave->isEnabled());
    // Going back from the first page or forward from the last one leaves the page as it is,
    // without wrapping round.
    w.btnPrevClick();
    EXPECT_EQ(w.currentPage(), 1);
    w.btnLastPageClick();
    EXPECT_EQ(w.currentPage(), 3);
    w.btnNextClick();
    EXPECT_EQ(w.currentPage(), 3);
    EXPECT_EQ(w.statusText(), file + QStringLiteral(" (page 3 of 3)"));
    QCoreApplication::processEvents(); // let the preview lay out its scroll bar before the grab
    w.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/viewer.png"));

    const int z = w.QR->zoom();
    ASSERT_GT(z, 50) << "the page fills the width of the window";
    w.btnZoomInClick();
    EXPECT_EQ(w.QR->zoom(), z + 25);
    EXPECT_EQ(w.lblZoom->text(), QString::number(z + 25) + QLatin1Char('%'));
    // Each button press moves the zoom by 25 points, so two steps down from z + 25 end at z - 25.
    // One wheel notch (120) then adds 2, giving z - 23.
    w.btnZoomOutClick();
    w.btnZoomOutClick();
    EXPECT_EQ(w.QR->zoom(), z - 25);
    QWheelEvent up(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&w, &up);
    EXPECT_EQ(w.QR->zoom(), z - 23);

    // A second report starts at page 1.
    const QString other = makeReport(dir.filePath(QStringLiteral("b.qrp")), 2);
    ASSERT_TRUE(w.OpenReport(other));
    EXPECT_EQ(w.currentPage(), 1);
    EXPECT_EQ(w.pageCount(), 2);
}

TEST(Viewer, EmptyStartAndOtherExtensions)
{
    QTemporaryDir dir;
    // The extension alone rules this argument out: the file does not even exist, and the window
    // simply starts empty.
    TfrmMain w({dir.filePath(QStringLiteral("x.pdf"))});
    EXPECT_EQ(w.statusText(), QStringLiteral("No file opened"));
    EXPECT_FALSE(w.btnSave->isEnabled());
    EXPECT_TRUE(w.btnOpen->isEnabled());
    const int z = w.QR->zoom();
    QWheelEvent up(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // With no report open the wheel must leave the zoom alone.
    QCoreApplication::sendEvent(&w, &up);
    EXPECT_EQ(w.QR->zoom(), z);
}

TEST(Viewer, DamagedFileGivesClearMessage)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("ruim.qrp"));
    QFile f(bad);
    f.open(QIODevice::WriteOnly);
    f.write("not a report at all");
    // Closing flushes the text to disk before the viewer reads the file.
    f.close();
    // Created before the window because the constructor itself opens the file and reports the
    // damage.
    qv::ScriptedMessages msgs;
    TfrmMain w({bad});
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_TRUE(msgs.last().contains(QStringLiteral("ruim.qrp")));
    EXPECT_EQ(w.pageCount(), 0);
}

TEST(Viewer, SaveCopiesAndRefusesTheOpenFile)
{
    QTemporaryDir dir;
    const QString file = makeReport(dir.filePath(QStringLiteral("a.qrp")), 2);
    TfrmMain w({file});
    qv::ScriptedMessages msgs;
    QString target = dir.filePath(QStringLiteral("copia.qrp"));
    // target is captured by reference, so assigning to it later redirects the next save without a
    // new function.
    w.chooseSaveFile = [&](const QString &, const QString &, const QString &) { return target; };
    w.btnSaveClick();
    EXPECT_EQ(msgs.last(), QStringLiteral("Report saved!"));
    EXPECT_EQ(readAll(target), readAll(file));

    // A file of the same name with ".tmp" beside the target is not the save's to remove.
    QFile keep(target + QStringLiteral(".tmp"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("anotações");
    keep.close();
    // The copy from the first save is still there, so this save must also replace an existing
    // file.
    w.btnSaveClick();
    EXPECT_EQ(msgs.last(), QStringLiteral("Report saved!"));
    EXPECT_EQ(readAll(target + QStringLiteral(".tmp")), QByteArray("anotações"));
    EXPECT_EQ(readAll(target), readAll(file));

    // The contents are taken beforehand because opening the source for writing would truncate it;
    // comparing afterwards shows that the refusal came before any write.
    const QByteArray before = readAll(file);
    target = file;
    w.btnSaveClick();
    EXPECT_EQ(msgs.last(), QStringLiteral("Cannot save Report!\rPlease make sure the selected file is not in use..."));
    EXPECT_EQ(readAll(file), before);
}

TEST(Viewer, SlashPPrintsAtOnce)
{
    QTemporaryDir dir;
    const QString file = makeReport(dir.filePath(QStringLiteral("a.qrp")), 2, true);
    const QString pdf = dir.filePath(QStringLiteral("impresso.pdf"));
    // The factory is static and outlives this test, while its function holds a reference to the
    // local pdf. It is therefore reset below, or a later window could print through a dangling
    // reference.
    TfrmMain::setPrinterFactory([&] {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return p;
    });
    { TfrmMain w({file, QStringLiteral("/p")}); }
    TfrmMain::setPrinterFactory(nullptr);
    const QByteArray out = readAll(pdf);
    ASSERT_TRUE(out.startsWith("%PDF"));
    // The character after "/Page" is part of each pattern so that the "/Type /Pages" tree node is
    // not counted; the sum covers the different line endings a writer may use.
    EXPECT_EQ(out.count("/Type /Page\n") + out.count("/Type /Page\r") + out.count("/Type /Page "), 2);
}

TEST(Viewer, PictureExportsNameEveryPage)
{
    QTemporaryDir dir;
    const QString file = makeReport(dir.filePath(QStringLiteral("a.qrp")), 3);
    TfrmMain w({file});
    const QString base = dir.filePath(QStringLiteral("rel"));
    ASSERT_TRUE(w.QRExport.ExportBMP(base));
    // For three pages the progress range ends at 2, while three steps are counted, one for each
    // page.
    EXPECT_EQ(w.QRExport.lastRangeMax(), 2);
    EXPECT_EQ(w.QRExport.lastSteps(), 3);
    for (int i = 1; i <= 3; ++i) {
        const QByteArray bmp = readAll(base + QStringLiteral("000%1.bmp").arg(i));
        // A BMP starts with a 14 byte file header and a 40 byte information header, so anything
        // beyond 54 bytes is palette or pixels. The bit count sits at 14 + 14 = 28; 8 means a
        // palette picture.
        ASSERT_GT(bmp.size(), 54);
        EXPECT_EQ(bmp.left(2), QByteArray("BM"));
        EXPECT_EQ(uchar(bmp[28]), 8) << "bits per pixel";
    }
    ASSERT_TRUE(w.QRExport.ExportJPG(base));
    EXPECT_FALSE(QImage(base + QStringLiteral("0002.jpg")).isNull());
    ASSERT_TRUE(w.QRExport.ExportEMF(base));
    const QByteArray emf = readAll(base + QStringLiteral("0003.emf"));
    EXPECT_TRUE(qv::qrp::isValidEmf(emf));
    ASSERT_TRUE(w.QRExport.ExportWMF(base));
    const QByteArray wmf = readAll(base + QStringLiteral("0001.wmf"));
    EXPECT_EQ(wmf.left(4), QByteArray("\xD7\xCD\xC6\x9A", 4));
    // The page number is padded to four digits and goes after the name as given, even when that
    // already ends in the extension. A number above 9999 keeps all its digits, so 12345 is not
    // cut.
    EXPECT_EQ(TExportQR::pageFileName(QStringLiteral("r.bmp"), 12, QStringLiteral(".bmp")), QStringLiteral("r.bmp0012.bmp"));
    EXPECT_EQ(TExportQR::pageFileName(QStringLiteral("r"), 12345, QStringLiteral(".jpg")), QStringLiteral("r12345.jpg"));
}

TEST(Viewer, PdfExportKeepsEachPageSize)
{
    QTemporaryDir dir;
    const QString file = makeReport(dir.filePath(QStringLiteral("a.qrp")), 3, true);
    TfrmMain w({file});
    // Zero is the answer for portrait, as 1 is for landscape and -1 for cancel. Page 3 must still
    // come out landscape, so the page sizes are taken from the report and not from this answer.
    w.askOrientation = [] { return 0; };
    const QString pdf = dir.filePath(QStringLiteral("saida.pdf"));
    w.chooseSaveFile = [&](const QString &title, const QString &, const QString &ext) {
        EXPECT_EQ(title, QStringLiteral("Export as PDF"));
        EXPECT_EQ(ext, QStringLiteral(".pdf"));
        return pdf;
    };
    w.DoExport(1);
    ASSERT_TRUE(QFile::exists(pdf));
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP();
    QProcess info;
    // Without -f and -l pdfinfo prints one size for the first page; with them it prints a line per
    // page. The sizes follow from A4: 210 / 25.4 x 72 = 595.28 and 297 / 25.4 x 72 = 841.89
    // points.
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("3"), pdf});
    info.waitForFinished();
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Page\\s+1 size:\\s+595.28 x 841.89 pts")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Page\\s+3 size:\\s+841.89 x 595.28 pts")))) << text.toStdString();

    // Cancel in the orientation dialog exports nothing.
    QFile::remove(pdf);
    // The PDF of the first run has just been removed, so one found afterwards can only come from
    // this call.
    w.askOrientation = [] { return -1; };
    w.DoExport(1);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(Viewer, WheelOverThePageZoomsAndHintFollowsTheStatus)
{
    QTemporaryDir dir;
    TfrmMain w;
    w.show();
    // The hint repeats the status under the program name, but shows just the file name where the
    // status text has the full path.
    EXPECT_EQ(w.QR->toolTip(), QStringLiteral("Pagelune\nNo file opened"));
    QWheelEvent up(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QWheelEvent down(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    const int empty = w.QR->zoom();
    // Sent to the viewport, the widget that receives the wheel when the pointer is over the page,
    // unlike the earlier tests that send to the window.
    QCoreApplication::sendEvent(w.QR->viewport(), &up);
    EXPECT_EQ(w.QR->zoom(), empty);

    const QString first = makeReport(dir.filePath(QStringLiteral("a.qrp")), 5);
    const QString second = makeReport(dir.filePath(QStringLiteral("b.qrp")), 2);
    QString chosen = first;
    w.chooseOpenFile = [&](const QString &title, const QString &filter) {
        EXPECT_EQ(title, QStringLiteral("Open Report"));
        EXPECT_EQ(filter, QStringLiteral("QuickReport Files (*.qrp)"));
        return chosen;
    };
    w.btnOpenClick();
    w.btnLastPageClick();
    EXPECT_EQ(w.QR->toolTip(), QStringLiteral("Pagelune\na.qrp (page 5 of 5)"));

    // Over the page the wheel zooms instead of scrolling.
    const int z = w.QR->zoom();
    QCoreApplication::sendEvent(w.QR->viewport(), &up);
    EXPECT_EQ(w.QR->zoom(), z + 2);
    // The event carries -240, two notches down, so the zoom goes from z + 2 by -4 to z - 2.
    QCoreApplication::sendEvent(w.QR->viewport(), &down);
    EXPECT_EQ(w.QR->zoom(), z - 2);
    EXPECT_EQ(w.lblZoom->text(), QString::number(z - 2) + QLatin1Char('%'));

    chosen = second;
    // The view is on page 5 and the new report has just 2 pages, so a page number carried over
    // would be out of range.
    w.btnOpenClick();
    EXPECT_EQ(w.currentPage(), 1);
    EXPECT_EQ(w.statusText(), second + QStringLiteral(" (page 1 of 2)"));
    EXPECT_EQ(w.QR->toolTip(), QStringLiteral("Pagelune\nb.qrp (page 1 of 2)"));
}

TEST(Viewer, OrientationDialogClosesOnlyThroughItsButtonsAndKeepsItsChoice)
{
    TfrmMain w;
    // askOrientation blocks until the dialog is answered, so the steps are queued beforehand and
    // run inside the dialog's own event loop. The click must come last: neither close() nor Escape
    // ends the dialog, and without an answer the call would not return.
    QTimer::singleShot(0, w.frmPDF, [&] {
        w.frmPDF->close();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(w.frmPDF, &esc);
        EXPECT_TRUE(w.frmPDF->isVisible());
        EXPECT_TRUE(w.frmPDF->rbPortrait->isChecked());
        w.frmPDF->rbLandscape->setChecked(true);
        w.frmPDF->btnOK->click();
    });
    EXPECT_EQ(w.askOrientation(), 1);
    QTimer::singleShot(0, w.frmPDF, [&] {
        // The same dialog object is used again, so the landscape choice made in the first round
        // must still be set.
        EXPECT_TRUE(w.frmPDF->rbLandscape->isChecked()) << "the last answer stays selected";
        w.frmPDF->btnCancel->click();
    });
    EXPECT_EQ(w.askOrientation(), -1);
}

TEST(Viewer, FailedExportsAndDamagedFilesAreReportedInTheViewersBox)
{
    QTemporaryDir dir;
    const QString file = makeReport(dir.filePath(QStringLiteral("a.qrp")), 2);
    TfrmMain w({file});
    qv::ScriptedMessages msgs;
    // The directory is not created, so no file below it can be opened for writing.
    const QString missing = dir.filePath(QStringLiteral("nao-existe/rel"));
    EXPECT_FALSE(w.QRExport.ExportBMP(missing));
    // The count is checked after each failure: one failed export must give exactly one message,
    // not one per page.
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.shown().back().text, QStringLiteral("Internal error occured!\rCannot export Report..."));
    EXPECT_EQ(msgs.shown().back().title, QStringLiteral("Pagelune"));
    EXPECT_EQ(w.QRExport.lastSteps(), 0);
    EXPECT_FALSE(w.QRExport.ExportPDF(missing + QStringLiteral(".pdf"), false));
    ASSERT_EQ(msgs.shown().size(), 2u);
    EXPECT_EQ(msgs.shown().back().text, QStringLiteral("Internal error occured!\rCannot export Report..."));
    EXPECT_EQ(msgs.shown().back().title, QStringLiteral("Pagelune"));

    const QString bad = dir.filePath(QStringLiteral("ruim.qrp"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(300, 'x'));
    f.close();
    w.chooseOpenFile = [&](const QString &, const QString &) { return bad; };
    // A report is open at this point; a failed open must drop it rather than leave the old pages
    // beside an error.
    w.btnOpenClick();
    ASSERT_EQ(msgs.shown().size(), 3u);
    EXPECT_EQ(msgs.shown().back().title, QStringLiteral("Pagelune"));
    EXPECT_EQ(w.pageCount(), 0);
    EXPECT_EQ(w.statusText(), QStringLiteral("No file opened"));
}

// Opened from its arguments (as the desktop opens a .qrp), the first page fills the width
// of the window at once, and again after the window is resized; a zoom set by hand stays.
TEST(Viewer, FirstPageFitsTheWidthAndFitsAgainOnResize)
{
    QTemporaryDir dir;
    const QString file = makeReport(dir.filePath(QStringLiteral("largura.qrp")), 3);
    TfrmMain w({file});
    w.resize(800, 600);
    w.show();
    // Lets the resize and layout events arrive; before that the viewport does not have its final
    // width.
    QCoreApplication::processEvents();
    const int first = w.QR->zoom();
    // A4 is 210 / 25.4 x 96 = 794 pixels wide at 96 dpi, so a window of 800 pixels calls for a
    // zoom near 100%. The range leaves room for frames and the scroll bar.
    EXPECT_GE(first, 80);
    EXPECT_LE(first, 110);
    EXPECT_EQ(w.lblZoom->text(), QString::number(first) + QLatin1Char('%'));
    const QPixmap shown = w.QR->pageLabel()->pixmap();
    EXPECT_GE(shown.width(), w.QR->viewport()->width() - 40) << "the page spans the view";
    // Wider than the viewport would mean scrolling sideways, so the fit may fall short by a few
    // pixels but not exceed it.
    EXPECT_LE(shown.width(), w.QR->viewport()->width());

    w.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/viewer-800.png"));
    w.resize(1200, 900);
    QCoreApplication::processEvents();
    const int wider = w.QR->zoom();
    w.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/viewer-1200.png"));
    EXPECT_GT(wider, first + 30);
    EXPECT_EQ(w.lblZoom->text(), QString::number(wider) + QLatin1Char('%'));
    w.btnNextClick();   // a page change fits the width as well
    EXPECT_EQ(w.QR->zoom(), wider);

    // A manual step ends the automatic fit, and the next resize must not bring it back. Zoom to
    // fit turns it on again, this time for the whole page, so enlarging the window raises the
    // zoom.
    w.btnZoomInClick();
    w.resize(900, 650);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.QR->zoom(), wider + 25) << "a zoom chosen by hand stays";
    w.btnZoomToFitClick();
    const int whole = w.QR->zoom();
    w.resize(1000, 800);
    QCoreApplication::processEvents();
    EXPECT_GT(w.QR->zoom(), whole) << "the whole page fits again";
}

// A damaged file after a sound one: the message names the damage, the window is empty
// again and nothing but "Open" can be pressed. A file of zeros is such a file.
TEST(Viewer, DamagedFileAfterASoundOneLeavesTheWindowEmpty)
{
    QTemporaryDir dir;
    const QString sound = makeReport(dir.filePath(QStringLiteral("bom.qrp")), 4);
    const QString zeros = dir.filePath(QStringLiteral("zeros.qrp"));
    {
        QFile f(zeros);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, '\0'));
    }
    TfrmMain w({sound});
    w.show();
    // Moves off page 1 first, so that a page position left over from the sound file would have an
    // effect after the failed open.
    w.btnNextClick();
    ASSERT_EQ(w.currentPage(), 2);
    qv::ScriptedMessages msgs;
    w.chooseOpenFile = [&](const QString &, const QString &) { return zeros; };
    w.btnOpenClick();
    ASSERT_EQ(msgs.shown().size(), 1u);
    // Only the start of the message is compared, so details may follow the file name.
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Arquivo de relatório inválido ou danificado: zeros.qrp"))) << msgs.last().toStdString();
    EXPECT_EQ(w.pageCount(), 0);
    EXPECT_EQ(w.report(), nullptr);
    EXPECT_EQ(w.statusText(), QStringLiteral("No file opened"));
    EXPECT_TRUE(w.pnlTitle->isVisible());
    EXPECT_TRUE(w.btnOpen->isEnabled());
    w.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/viewer-damaged.png"));
    for (QPushButton *b : {w.btnSave, w.btnPrint, w.btnFirstPage, w.btnPrev, w.btnNext, w.btnLastPage, w.btnZoomIn,
                           w.btnZoomOut, w.btnZoomToFit, w.btnZoomToWidth, w.btnPDF, w.btnBMP, w.btnJPG, w.btnEMF, w.btnWMF})
        EXPECT_FALSE(b->isEnabled()) << b->toolTip().toStdString();
    // Handlers called anyway do nothing.
    w.btnNextClick();
    w.btnPrintClick();
    w.DoExport(2);
    // Still the one message from opening: the three calls neither complain nor report a failed
    // export.
    EXPECT_EQ(msgs.shown().size(), 1u);

    // The sound file again: everything back.
    w.chooseOpenFile = [&](const QString &, const QString &) { return sound; };
    w.btnOpenClick();
    EXPECT_EQ(w.pageCount(), 4);
    EXPECT_TRUE(w.btnLastPage->isEnabled());
}

// A 1,000-page report: page 1 is on screen with one page read; the last page is one more.
TEST(Viewer, LongReportIsReadPageByPage)
{
    QTemporaryDir dir;
    auto recorded = [](const QString &text, bool mark) {
        qv::qrp::EmfRecorder rec(QSizeF(210, 297), 96);
        QPainter p(&rec);
        p.setFont(QFont(QStringLiteral("Liberation Sans"), 12));
        p.drawText(QPointF(60, 80), text);
        if (mark)
            p.fillRect(QRectF(0, 0, 300, 300), Qt::black);
        p.end();
        return rec.data();
    };
    // The middle page is recorded once and the list shares its data among the entries; replacing
    // the first and last gives those two their own.
    QList<QByteArray> pages(1000, recorded(QStringLiteral("Relatório longo — página do meio"), false));
    pages.first() = recorded(QStringLiteral("Primeira página"), false);
    pages.last() = recorded(QStringLiteral("Última página"), true);
    const QString file = dir.filePath(QStringLiteral("mil.qrp"));
    QString err;
    ASSERT_TRUE(qv::qrp::saveQrp(file, pages, true, &err)) << err.toStdString();

    TfrmMain w({file});
    w.show();
    ASSERT_NE(w.report(), nullptr);
    EXPECT_EQ(w.pageCount(), 1000);
    // Pages are read when shown, so the count follows the visits: 1 at the start, 2 after jumping
    // to page 1000 and 3 after stepping to 999, with no page in between read.
    EXPECT_EQ(w.report()->pagesDecoded(), 1) << "only page 1 is read to show it";
    EXPECT_FALSE(w.QR->pageLabel()->pixmap().isNull());
    EXPECT_EQ(w.statusText(), file + QStringLiteral(" (page 1 of 1000)"));

    w.btnLastPageClick();
    EXPECT_EQ(w.currentPage(), 1000);
    EXPECT_EQ(w.statusText(), file + QStringLiteral(" (page 1000 of 1000)"));
    EXPECT_EQ(w.report()->pagesDecoded(), 2);
    const QImage last = w.QR->pageLabel()->pixmap().toImage();
    ASSERT_FALSE(last.isNull());
    // Only the last page has the black square in its top left corner, so this pixel tells it apart
    // from the others at the zoom in use.
    EXPECT_EQ(last.pixelColor(5, 5), QColor(Qt::black)) << "the last page is the one shown";
    w.btnPrevClick();
    EXPECT_EQ(w.currentPage(), 999);
    EXPECT_EQ(w.report()->pagesDecoded(), 3);
}

// What is not a regular file is refused at once: a named pipe once blocked the viewer.
TEST(Viewer, NamedPipeIsRefused)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fila.qrp"));
    // Opening a pipe for reading waits for a writer and none ever comes here, so a lost check
    // would show as a hanging test rather than a failed expectation.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    qv::ScriptedMessages msgs;
    TfrmMain w({fifo});
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.last(), QStringLiteral("Não foi possível abrir o arquivo de relatório: fila.qrp (não é um arquivo comum)"));
    EXPECT_EQ(w.statusText(), QStringLiteral("No file opened"));
    EXPECT_FALSE(w.btnSave->isEnabled());
}
