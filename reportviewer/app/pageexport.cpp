/*
 * Turns the pages of the open report into files, one picture per page or a single PDF. Both routes
 * go through run, which reads the pages in order, hands each to a callback and moves a progress
 * window. A callback signals trouble by throwing, which run turns into a message box and a false
 * result. Pages arrive as EMF bytes: the EMF export writes them unchanged, the other formats start
 * from a bitmap drawn at 96 dpi.
 */
#include "pageexport.h"

#include "printpdf.h"
#include "qv/datahome.h"
#include "qv/messages.h"
#include "qv/qrp/emf.h"
#include "qv/qrp/savedreport.h"
#include "qv/settings/inifile.h"
#include "qv/wholefile.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QSaveFile>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

namespace qv::viewer {

namespace {
constexpr int kScreenDpi = 96;

void writeFile(const QString &path, const QByteArray &data)
{
    // Into the folder chosen (none is made), whole or not at all.
    if (!QFileInfo(path).absoluteDir().exists() || !qv::writeFileWhole(path, data).isEmpty())
        throw std::runtime_error("write failed");
}

QSizeF pageMm(const QByteArray &emf)
{
    return qv::qrp::emfPageSizeMm(emf).value_or(QSizeF(210, 297));
}
} // namespace

QString exportErrorMessage() { return QStringLiteral("Internal error occured!\rCannot export Report..."); }

TFPrgrs::TFPrgrs(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Exporting..."));
    auto *lay = new QVBoxLayout(this);
    Accion = new QLabel(this);
    Accion->setAlignment(Qt::AlignCenter);
    Accion->setStyleSheet(QStringLiteral("color: navy; font-family: Verdana;"));
    PB = new QProgressBar(this);
    PB->setTextVisible(false);
    lay->addWidget(Accion);
    lay->addWidget(PB);
    resize(320, 80);
}

// Page 7 of "sales" as .bmp becomes "sales0007.bmp"; page 12345 keeps its five digits.
QString TExportQR::pageFileName(const QString &baseName, int page, const QString &ext)
{
    return baseName + QStringLiteral("%1").arg(page, 4, 10, QLatin1Char('0')) + ext;
}

// Millimetres go through inches to pixels, rounded to the nearest: A4 gives 794 x 1123.
QImage TExportQR::pagePicture(const QByteArray &emf)
{
    const QSizeF mm = pageMm(emf);
    const QSize px(qRound(mm.width() / 25.4 * kScreenDpi), qRound(mm.height() / 25.4 * kScreenDpi));
    return qv::qrp::renderEmfPage(emf, px);
}

// Built from the inside out: the bitmap, the records around it, then the headers, whose size
// fields need the finished records. Width and height are stored as signed 16-bit numbers, so
// neither may exceed 32767 pixels.
QByteArray TExportQR::toWmf(const QImage &picture, const QSizeF &mmSize)
{
    const QImage img = picture.convertToFormat(QImage::Format_RGB888);
    const int w = img.width(), h = img.height();
    // Bitmap rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, stored as 16.
    const int stride = ((w * 3) + 3) & ~3;
    QByteArray dib;
    {
        QDataStream s(&dib, QIODevice::WriteOnly);
        s.setByteOrder(QDataStream::LittleEndian);
        // A 40-byte header for uncompressed 24-bit pixels at 3780 per metre (96 dpi). The positive
        // height means the bottom row comes first, hence the loop counting down.
        s << quint32(40) << qint32(w) << qint32(h) << quint16(1) << quint16(24) << quint32(0)
          << quint32(stride * h) << qint32(3780) << qint32(3780) << quint32(0) << quint32(0);
        QByteArray row(stride, '\0');
        for (int y = h - 1; y >= 0; --y) {
            const uchar *src = img.constScanLine(y);
            for (int x = 0; x < w; ++x) { // BGR
                row[x * 3] = char(src[x * 3 + 2]);
                row[x * 3 + 1] = char(src[x * 3 + 1]);
                row[x * 3 + 2] = char(src[x * 3]);
            }
            s.writeRawData(row.constData(), stride);
        }
    }
    // Records: SETWINDOWORG, SETWINDOWEXT, STRETCHDIB, EOF (sizes in 16-bit words).
    QByteArray records;
    QDataStream r(&records, QIODevice::WriteOnly);
    r.setByteOrder(QDataStream::LittleEndian);
    r << quint32(5) << quint16(0x020B) << qint16(0) << qint16(0);
    // Metafile parameters are stored last to first, so height precedes width here and in the
    // bitmap record.
    r << quint32(5) << quint16(0x020C) << qint16(h) << qint16(w);
    const quint32 sdSize = quint32(3 + 2 + 9 + 1) + quint32(dib.size() / 2 + (dib.size() % 2));
    r << sdSize << quint16(0x0F43) << quint32(0x00CC0020) /* SRCCOPY */ << quint16(0) /* DIB_RGB_COLORS */
      << qint16(h) << qint16(w) << qint16(0) << qint16(0) << qint16(h) << qint16(w) << qint16(0) << qint16(0);
    r.writeRawData(dib.constData(), dib.size());
    if (dib.size() % 2)
        r << quint8(0);
    r << quint32(3) << quint16(0);

    QByteArray out;
    QDataStream o(&out, QIODevice::WriteOnly);
    o.setByteOrder(QDataStream::LittleEndian);
    // Placeable header: the picture is w x h units at 1440 units per inch scaled to the page.
    const int inch = 1440;
    // The frame is in 1/1440 inch and must fit a signed 16-bit number: A4 width gives 11905, and
    // anything beyond about 22.75 inches is held at 32767.
    const qint16 right = qint16(qMin(32767.0, mmSize.width() / 25.4 * inch));
    const qint16 bottom = qint16(qMin(32767.0, mmSize.height() / 25.4 * inch));
    QByteArray ph;
    {
        QDataStream p(&ph, QIODevice::WriteOnly);
        p.setByteOrder(QDataStream::LittleEndian);
        p << quint32(0x9AC6CDD7) << quint16(0) << qint16(0) << qint16(0) << right << bottom << quint16(inch) << quint32(0);
    }
    quint16 checksum = 0;
    // The checksum is the XOR of the ten 16-bit words before it, read low byte first as they were
    // written.
    for (int i = 0; i < 20; i += 2)
        checksum ^= quint16(uchar(ph[i]) | (uchar(ph[i + 1]) << 8));
    o.writeRawData(ph.constData(), ph.size());
    o << checksum;
    // Counted in 16-bit words: 9 for this header plus the records, without the placeable header in
    // front.
    const quint32 totalWords = 9 + quint32(records.size() / 2);
    o << quint16(1) << quint16(9) << quint16(0x0300) << totalWords << quint16(0) << sdSize << quint16(0);
    o.writeRawData(records.constData(), records.size());
    return out;
}

// Returns true when all pages went through, also when there is no report or it has no pages. The
// first failure ends the loop; picture files already written for earlier pages stay.
template<class F> bool TExportQR::run(F &&perPage)
{
    const int count = m_report ? m_report->pageCount() : 0;
    m_rangeMax = count - 1;
    m_steps = 0;
    TFPrgrs prgrs;
    try {
        // The bar runs from 0 to count - 1 but is stepped count times: with 100 pages it reaches
        // 99 after page 99, and the last setValue(100) is out of range and ignored. m_steps does
        // reach 100.
        prgrs.PB->setRange(0, qMax(0, count - 1));
        prgrs.PB->setValue(0);
        prgrs.Accion->setText(QStringLiteral("Processing page 1 of %1...").arg(count));
        prgrs.show();
        for (int n = 1; n <= count; ++n) {
            prgrs.Accion->setText(QStringLiteral("Processing page %1 of %2...").arg(n).arg(count));
            QCoreApplication::processEvents();
            const std::optional<QByteArray> emf = m_report->page(n);
            if (!emf)
                throw std::runtime_error("damaged page");
            perPage(n, *emf);
            prgrs.PB->setValue(prgrs.PB->value() + 1);
            ++m_steps;
        }
        prgrs.close();
        return true;
    } catch (const std::exception &) {
        prgrs.close();
        qv::Messages::error(exportErrorMessage(), nullptr, QStringLiteral("Pagelune"));
        return false;
    }
}

bool TExportQR::exportPages(const QString &baseName, Kind kind)
{
    return run([&](int n, const QByteArray &emf) {
        // Checked here because the EMF export writes the bytes as they are, with no drawing step
        // to notice a bad page.
        if (!qv::qrp::isValidEmf(emf))
            throw std::runtime_error("bad page");
        switch (kind) {
        case Kind::Emf:
            writeFile(pageFileName(baseName, n, QStringLiteral(".emf")), emf);
            return;
        case Kind::Wmf:
            writeFile(pageFileName(baseName, n, QStringLiteral(".wmf")), toWmf(pagePicture(emf), pageMm(emf)));
            return;
        case Kind::Bmp:
        case Kind::Jpg: {
            // Both formats are reduced to at most 256 colours; for JPG the picture is then turned
            // back to RGB.
            const QImage eight = pagePicture(emf).convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
            QByteArray data;
            QBuffer buf(&data);
            buf.open(QIODevice::WriteOnly);
            const bool ok = kind == Kind::Bmp ? eight.save(&buf, "BMP")
                                              : eight.convertToFormat(QImage::Format_RGB888).save(&buf, "JPG", 90);
            if (!ok)
                throw std::runtime_error("encode failed");
            writeFile(pageFileName(baseName, n, kind == Kind::Bmp ? QStringLiteral(".bmp") : QStringLiteral(".jpg")), data);
            return;
        }
        }
    });
}

bool TExportQR::ExportBMP(const QString &b) { return exportPages(b, Kind::Bmp); }
bool TExportQR::ExportJPG(const QString &b) { return exportPages(b, Kind::Jpg); }
bool TExportQR::ExportEMF(const QString &b) { return exportPages(b, Kind::Emf); }
bool TExportQR::ExportWMF(const QString &b) { return exportPages(b, Kind::Wmf); }

// The PDF grows in memory while run feeds it pages; only EndDocument writes the file, so a failing
// page leaves the disk untouched.
bool TExportQR::ExportPDF(const QString &fileName, bool landscape)
{
    qv::pdf::TPrintPDF pdf;
    QString user = qEnvironmentVariable("USER").left(20);
    if (user.isEmpty())
        user = QStringLiteral("Pagelune 1.0");
    pdf.TITLE = QStringLiteral("QuickReport");
    pdf.Author = user;
    pdf.Subject = QStringLiteral("Pagelune");
    pdf.Creator = pdf.Producer = QStringLiteral("Pagelune 1.0");
    pdf.Keywords = qv::IniFile(qv::dataPath(QStringLiteral("Pagelune.ini")))
                       .readString(QStringLiteral("PDF"), QStringLiteral("ENDERECO_WEB"), QString());
    pdf.FileName = fileName;
    pdf.BeginDocument();
    if (landscape) {
        // 11 x 8.5 inches in points. This is the document default, so it shapes only pages whose
        // EMF gives no size.
        pdf.PageWidth = 792;
        pdf.PageHeight = 612;
    }
    const int count = m_report ? m_report->pageCount() : 0;
    const bool ok = run([&](int n, const QByteArray &emf) {
        if (!qv::qrp::isValidEmf(emf))
            throw std::runtime_error("bad page");
        // Each page keeps its own paper size and proportions: the picture fills it.
        const auto mm = qv::qrp::emfPageSizeMm(emf);
        double w = pdf.PageWidth, h = pdf.PageHeight;
        if (mm && mm->width() > 0 && mm->height() > 0) {
            // Points are 1/72 inch: A4 becomes about 595.28 x 841.89. The size is set before
            // drawing because DrawBitmapSized measures y from the page's height.
            w = mm->width() / 25.4 * 72.0;
            h = mm->height() / 25.4 * 72.0;
            pdf.SetCurrentPageSize(w, h);
        }
        pdf.DrawBitmapSized(0, 0, w, h, pagePicture(emf));
        // BeginDocument and NewPage each open a page, so a NewPage after the last one would add a
        // blank sheet.
        if (n < count)
            pdf.NewPage();
    });
    if (!ok)
        return false;
    // This step runs outside run, so its exceptions need their own catch and message.
    try {
        pdf.EndDocument();
    } catch (const std::exception &) {
        qv::Messages::error(exportErrorMessage(), nullptr, QStringLiteral("Pagelune"));
        return false;
    }
    return true;
}

} // namespace qv::viewer
