/*
 * Builds small documents with TPrintPDF and looks for the expected objects in the bytes it
 * returns. writeDoc goes through the full call order: properties, BeginDocument, one picture per
 * page with NewPage between pages, then EndDocument. It returns the result as Latin-1 text, so one
 * character is one byte and a position in the text is a file offset. Some tests drive the writer
 * directly to check scaling and per-page sizes. The last test hands written files to qpdf and
 * pdfinfo and is skipped where either is absent.
 */
#include "printpdf.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qv::pdf::TPrintPDF;

namespace {

// Drawing text needs the font system, so a QGuiApplication must exist before this is called.
QImage page(int w, int h, const QColor &c = Qt::white)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    QPainter p(&img);
    p.drawText(20, 40, QStringLiteral("Relatório de vendas"));
    return img;
}

QString run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess proc;
    proc.start(program, args);
    proc.waitForFinished(30000);
    if (exitCode)
        *exitCode = proc.exitCode();
    // Standard error follows standard output in one string, so a failed expectation can print the
    // tool's own complaint.
    return QString::fromUtf8(proc.readAllStandardOutput() + proc.readAllStandardError());
}

QString writeDoc(const QString &path, int pages, bool landscape = false, const QString &author = QStringLiteral("ana"))
{
    TPrintPDF pdf;
    pdf.FileName = path;
    pdf.TITLE = QStringLiteral("QuickReport");
    pdf.Author = author;
    pdf.Subject = QStringLiteral("Pagelune");
    pdf.Creator = pdf.Producer = QStringLiteral("Pagelune 1.0");
    pdf.BeginDocument();
    // The swapped size is set after BeginDocument, yet the landscape test expects it on both
    // pages, the first included.
    if (landscape) {
        pdf.PageWidth = 792;
        pdf.PageHeight = 612;
    }
    for (int i = 0; i < pages; ++i) {
        pdf.DrawBitmap(52, 0, page(landscape ? 1100 : 800, landscape ? 800 : 1100));
        // BeginDocument already opens page 1, so NewPage runs one time fewer than there are pages;
        // a call after the last picture would add a blank page.
        if (i + 1 < pages)
            pdf.NewPage();
    }
    pdf.EndDocument();
    return QString::fromLatin1(pdf.output());
}

bool haveTool(const char *name) { return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty(); }

} // namespace

TEST(PrintPdf, OnePageObjectLayout)
{
    QTemporaryDir dir;
    const QString text = writeDoc(dir.filePath(QStringLiteral("a.pdf")), 1);
    EXPECT_TRUE(text.startsWith(QStringLiteral("%PDF-1.4\r\n")));
    // With P = 1 the numbering gives page tree 2 + 17 = 19 and resources 20, then picture 21, page
    // 22 and catalog 23. The trailer's /Size is one more than the highest number, hence 24.
    EXPECT_TRUE(text.contains(QStringLiteral("19 0 obj\r\n<< /Type /Pages\r\n/Kids [\r\n22 0 R\r\n]")));
    EXPECT_TRUE(text.contains(QStringLiteral("/Im1 21 0 R")));
    EXPECT_TRUE(text.contains(QStringLiteral("22 0 obj\r\n<< /Type /Page\r\n/Parent 19 0 R\r\n/MediaBox [ 0 0 612 792]\r\n/Contents 2 0 R\r\n/Resources 20 0 R")));
    EXPECT_TRUE(text.contains(QStringLiteral("23 0 obj\r\n<< /Type /Catalog")));
    EXPECT_TRUE(text.contains(QStringLiteral("trailer\r\n<< /Size 24\r\n/Root 23 0 R\r\n/Info 1 0 R")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("%%EOF\r\n")));
    // Every xref entry points at the start of its object.
    const QByteArray bytes = text.toLatin1();
    const int xref = bytes.indexOf("xref\r\n");
    for (int n = 1; n <= 23; ++n) {
        // Skips "xref\r\n" (6 bytes) and "0 24\r\n" (6 bytes), then n entries of 20 bytes, entry 0
        // being the free one. Object 1 is thus read at xref + 32, and its first 10 digits are the
        // offset. A document with 100 or more entries would have a longer second line.
        const QByteArray entry = bytes.mid(xref + 6 + 6 + 20 * n, 10);
        EXPECT_TRUE(bytes.mid(entry.toLongLong()).startsWith(QByteArray::number(n) + " 0 obj")) << n;
    }
}

TEST(PrintPdf, TwoPagesAndScaling)
{
    QTemporaryDir dir;
    const QString text = writeDoc(dir.filePath(QStringLiteral("b.pdf")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("/Contents 2 0 R")));
    EXPECT_TRUE(text.contains(QStringLiteral("/Contents 4 0 R")));
    EXPECT_TRUE(text.contains(QStringLiteral("2 0 obj\r\n<< /Length 3 0 R")));
    EXPECT_TRUE(text.contains(QStringLiteral("4 0 obj\r\n<< /Length 5 0 R")));

    TPrintPDF pdf;
    pdf.BeginDocument();
    pdf.DrawBitmap(0, 0, page(960, 1142), 96, 96);
    pdf.EndDocument();
    // The matrix holds width 612, height 791 and the lower left corner (0, 1). PDF measures y from
    // the bottom, so a picture at the top of a 792 point page starts at 792 - 791 = 1. Plain 72/96
    // scaling would have given 720 by 856.5 points instead.
    EXPECT_TRUE(pdf.output().contains("612 0 0 791 0 1 cm")) << pdf.output().left(600).constData();
}

TEST(PrintPdf, LandscapeMediaBoxAndOwnPageSizes)
{
    QTemporaryDir dir;
    const QString text = writeDoc(dir.filePath(QStringLiteral("c.pdf")), 2, true);
    EXPECT_EQ(text.count(QStringLiteral("/MediaBox [ 0 0 792 612]")), 2);

    TPrintPDF mixed;
    mixed.BeginDocument();
    // The size belongs to the current page, so it is set again after NewPage; here it is given
    // before the page's picture is drawn.
    mixed.SetCurrentPageSize(595.28, 841.89);
    mixed.DrawBitmapSized(0, 0, 595.28, 841.89, page(100, 141));
    mixed.NewPage();
    mixed.SetCurrentPageSize(841.89, 595.28);
    mixed.DrawBitmapSized(0, 0, 841.89, 595.28, page(141, 100));
    mixed.EndDocument();
    EXPECT_TRUE(mixed.output().contains("/MediaBox [ 0 0 595.28 841.89]"));
    EXPECT_TRUE(mixed.output().contains("/MediaBox [ 0 0 841.89 595.28]"));
}

TEST(PrintPdf, InformationStringsAreEscaped)
{
    EXPECT_EQ(TPrintPDF::pdfString(QStringLiteral("a(b)\\c")), QByteArray("(a\\(b\\)\\\\c)"));
    // One character outside ASCII turns the whole string into hexadecimal UTF-16BE: the mark FEFF,
    // then 00E9 for é.
    EXPECT_EQ(TPrintPDF::pdfString(QStringLiteral("é")), QByteArray("<FEFF00E9>"));
}

TEST(PrintPdf, OutsideToolsAcceptTheFile)
{
    if (!haveTool("qpdf") || !haveTool("pdfinfo"))
        GTEST_SKIP() << "qpdf/pdfinfo not installed";
    QTemporaryDir dir;
    for (int pages : {1, 2, 50}) {
        const QString path = dir.filePath(QStringLiteral("p%1.pdf").arg(pages));
        // The author has both accents and parentheses, so pdfinfo must read back a string that
        // took the UTF-16 path.
        writeDoc(path, pages, false, QStringLiteral("João (caixa) Ávila"));
        int rc = -1;
        const QString check = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}, &rc);
        // qpdf also exits with a nonzero code for mere warnings, so 0 asks for more than a
        // readable file.
        EXPECT_EQ(rc, 0) << check.toStdString();
        const QString info = run(QStringLiteral("pdfinfo"), {path});
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages)))) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("João (caixa) Ávila"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("612 x 792 pts"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+QuickReport")))) << info.toStdString();
    }
}
