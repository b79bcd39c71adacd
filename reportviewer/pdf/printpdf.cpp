/*
 * Writes a PDF of JPEG pictures, assembled in memory. BeginDocument opens the first page, drawing
 * calls add to it, NewPage closes it and opens the next, and EndDocument adds the shared objects
 * and writes the file. Text gathers in m_obj and is moved to m_out by commit. m_offsets[i] must
 * hold the position of object i + 1, since the cross-reference table is made from it, so offsets
 * are noted only while m_obj is empty and in the order the objects are numbered.
 */
#include "printpdf.h"

#include "qv/wholefile.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace qv::pdf {

namespace {
const char *const kFonts[14] = {
    "Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique",
    "Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic",
    "Symbol", "ZapfDingbats"};

// Whole numbers go out bare (612), others with two decimals (595.276 becomes 595.28); 'f' avoids
// exponents, which PDF does not accept.
QByteArray num(double v)
{
    if (v == qint64(v))
        return QByteArray::number(qint64(v));
    return QByteArray::number(v, 'f', 2);
}
} // namespace

// Printable ASCII becomes a literal string with parentheses and backslashes escaped: a(b gives
// (a\(b). One character outside that range switches the whole text to UTF-16 in hex after the FEFF
// mark: é gives FEFF00E9 between angle brackets.
QByteArray TPrintPDF::pdfString(const QString &text)
{
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() > 126 || c.unicode() < 32) { ascii = false; break; }
    if (ascii) {
        QByteArray out = "(";
        for (QChar c : text) {
            const char ch = char(c.unicode());
            if (ch == '(' || ch == ')' || ch == '\\')
                out += '\\';
            out += ch;
        }
        return out + ")";
    }
    QByteArray out = "<FEFF";
    // The extra 0x10000 forces five hex digits and mid(1) drops the first, so leading zeros
    // survive.
    for (QChar c : text)
        out += QByteArray::number(c.unicode() | 0x10000, 16).mid(1).toUpper();
    return out + ">";
}

void TPrintPDF::line(const QByteArray &text)
{
    m_obj += text;
    m_obj += "\r\n";
}

void TPrintPDF::commit()
{
    m_out += m_obj;
    m_obj.clear();
}

void TPrintPDF::BeginDocument()
{
    m_out.clear();
    m_obj.clear();
    m_offsets.clear();
    m_objCount = 0;
    m_content.clear();
    m_images = 0;
    m_imageBodies.clear();
    m_pageSizes.clear();
    PageNumber = 1;

    line("%PDF-1.4");
    commit();

    m_offsets << m_out.size();
    m_objCount = 1;
    line("1 0 obj");
    line("<<");
    line("/Producer " + pdfString(Producer));
    line("/Author " + pdfString(Author));
    line("/CreationDate (D:" + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + ")");
    line("/Creator " + pdfString(Creator));
    line("/Keywords " + pdfString(Keywords));
    line("/Subject " + pdfString(Subject));
    line("/Title " + pdfString(TITLE));
    line("/ModDate ()");
    line(">>");
    line("endobj");
    commit();
    beginContent();
}

// Reserves the number and position of a page's content stream. finishPage writes the object
// itself, so nothing may be committed in between.
void TPrintPDF::beginContent()
{
    m_offsets << m_out.size();
    m_contentObj = ++m_objCount;
    // An invalid size stands for "not set": EndDocument then uses PageWidth and PageHeight as they
    // are at that time.
    m_pageSizes << QSizeF();
    m_content.clear();
}

void TPrintPDF::SetCurrentPageSize(double widthPt, double heightPt)
{
    if (!m_pageSizes.isEmpty() && widthPt > 0 && heightPt > 0)
        m_pageSizes.last() = QSizeF(widthPt, heightPt);
}

// Scales as if the sheet were 10 x 11.9 inches upright, or 13 x 8 otherwise (a square page
// included), and cuts to whole points. At 612 points wide and 96 dpi, 794 pixels give 506.
void TPrintPDF::DrawBitmap(int x, int y, const QImage &bitmap, double dpiX, double dpiY)
{
    double sx, sy;
    if (PageWidth < PageHeight) {
        sx = PageWidth / (10.0 * dpiX);
        sy = PageHeight / (11.9 * dpiY);
    } else {
        sx = PageWidth / (13.0 * dpiX);
        sy = PageHeight / (8.0 * dpiY);
    }
    const int w = int(sx * bitmap.width());
    const int h = int(sy * bitmap.height());
    DrawBitmapSized(x, y, w, h, bitmap);
}

void TPrintPDF::DrawBitmapSized(double x, double y, double w, double h, const QImage &bitmap)
{
    // PDF counts y from the bottom edge, callers from the top: on a 792-point page, y 100 and
    // height 200 give 492.
    const double pageH = m_pageSizes.last().isValid() ? m_pageSizes.last().height() : PageHeight;
    ++m_images;
    m_content += "q\r\n";
    m_content += num(w) + " 0 0 " + num(h) + " " + num(x) + " " + num(pageH - y - h) + " cm\r\n";
    m_content += "/Im" + QByteArray::number(m_images) + " Do\r\n";
    m_content += "Q\r\n";

    QByteArray jpeg;
    {
        QBuffer buf(&jpeg);
        buf.open(QIODevice::WriteOnly);
        // RGB888 keeps three colour components in the JPEG, matching /DeviceRGB below.
        if (!bitmap.convertToFormat(QImage::Format_RGB888).save(&buf, "JPG", 90))
            throw std::runtime_error("JPEG encoding failed");
    }
    QByteArray body;
    body += "<< /Type /XObject\r\n/Subtype /Image\r\n";
    body += "/Width " + QByteArray::number(bitmap.width()) + "\r\n";
    body += "/Height " + QByteArray::number(bitmap.height()) + "\r\n";
    body += "/ColorSpace /DeviceRGB\r\n/BitsPerComponent 8\r\n";
    body += "/Length " + QByteArray::number(jpeg.size()) + "\r\n";
    body += "/Name /Im" + QByteArray::number(m_images) + "\r\n";
    body += "/Filter [/DCTDecode]\r\n>>\r\nstream\r\n";
    body += jpeg;
    // Kept without object number or endstream; EndDocument adds both once the numbers before it
    // are taken.
    m_imageBodies << body;
}

// Takes two objects, the stream and its length, so page k (from 0) has its content in object 2k +
// 2; EndDocument relies on this.
void TPrintPDF::finishPage()
{
    const int n = m_contentObj;
    line(QByteArray::number(n) + " 0 obj");
    line("<< /Length " + QByteArray::number(n + 1) + " 0 R");
    line(" >>");
    line("stream");
    m_obj += m_content;
    line("endstream");
    line("endobj");
    commit();
    m_offsets << m_out.size();
    ++m_objCount;
    line(QByteArray::number(n + 1) + " 0 obj");
    line(QByteArray::number(m_content.size()));
    line("endobj");
    commit();
}

void TPrintPDF::NewPage()
{
    finishPage();
    ++PageNumber;
    beginContent();
}

void TPrintPDF::EndDocument()
{
    finishPage();
    const int pages = m_pageSizes.size();
    // Notes the offset and takes the next number; call it right after a commit, before the
    // object's first line.
    auto begin = [this]() {
        m_offsets << m_out.size();
        return ++m_objCount;
    };

    const int o = begin();
    line(QByteArray::number(o) + " 0 obj");
    line("<< /Type /Outlines");
    line("/Count 0");
    line(">>");
    line("endobj");
    commit();

    QList<int> fontObjs;
    for (int j = 0; j < 14; ++j) {
        const int f = begin();
        fontObjs << f;
        line(QByteArray::number(f) + " 0 obj");
        line("<< /Type /Font");
        line("/Subtype /Type1");
        line("/Name /F" + QByteArray::number(j + 1));
        line(QByteArray("/BaseFont /") + kFonts[j]);
        line("/Encoding /WinAnsiEncoding");
        line(">>");
        line("endobj");
        commit();
    }

    const int p = begin();
    line(QByteArray::number(p) + " 0 obj");
    line("<< /Type /Pages");
    line("/Kids [");
    // The page objects come after this object, the resources and all images, so their numbers are
    // worked out ahead. With 2 pages and 2 images this is object 21, the resources 22, the images
    // 23 and 24, the pages 25 and 26.
    for (int k = 0; k < pages; ++k)
        line(QByteArray::number(p + k + m_images + 2) + " 0 R");
    line("]");
    line("/Count " + QByteArray::number(pages));
    line(">>");
    line("endobj");
    commit();

    // All pages share this one resource dictionary, which is why images are numbered through the
    // whole document.
    const int r = begin();
    line(QByteArray::number(r) + " 0 obj");
    line("<< /ProcSet [ /PDF /Text /ImageC]");
    line("/XObject << ");
    for (int i = 1; i <= m_images; ++i)
        line("/Im" + QByteArray::number(i) + " " + QByteArray::number(r + i) + " 0 R");
    line(">>");
    line("/Font << ");
    for (int j = 0; j < 14; ++j)
        line("/F" + QByteArray::number(j + 1) + " " + QByteArray::number(fontObjs[j]) + " 0 R ");
    line(">>");
    line(">>");
    line("endobj");
    commit();

    for (const QByteArray &body : m_imageBodies) {
        const int n = begin();
        line(QByteArray::number(n) + " 0 obj");
        m_obj += body;
        m_obj += "\r\n";
        line("endstream");
        line("endobj");
        commit();
    }
    m_imageBodies.clear();

    for (int k = 0; k < pages; ++k) {
        const QSizeF sz = m_pageSizes[k].isValid() ? m_pageSizes[k] : QSizeF(PageWidth, PageHeight);
        const int n = begin();
        line(QByteArray::number(n) + " 0 obj");
        line("<< /Type /Page");
        line("/Parent " + QByteArray::number(p) + " 0 R");
        line("/MediaBox [ 0 0 " + num(sz.width()) + " " + num(sz.height()) + "]");
        line("/Contents " + QByteArray::number(2 * k + 2) + " 0 R");
        line("/Resources " + QByteArray::number(r) + " 0 R");
        line(">>");
        line("endobj");
        commit();
    }

    const int c = begin();
    line(QByteArray::number(c) + " 0 obj");
    line("<< /Type /Catalog");
    line("/Pages " + QByteArray::number(p) + " 0 R");
    line("/Outlines " + QByteArray::number(o) + " 0 R");
    line(">>");
    line("endobj");
    commit();

    const qint64 xref = m_out.size();
    line("xref");
    line("0 " + QByteArray::number(c + 1));
    line("0000000000 65535 f");
    // Each entry must be 20 bytes: 10 digits, space, 5 digits, space, letter and the CR LF added
    // by line.
    for (int i = 0; i < c; ++i)
        line(QByteArray::number(m_offsets[i]).rightJustified(10, '0') + " 00000 n");
    line("trailer");
    line("<< /Size " + QByteArray::number(c + 1));
    line("/Root " + QByteArray::number(c) + " 0 R");
    line("/Info 1 0 R");
    line(">>");
    line("startxref");
    line(QByteArray::number(xref));
    line("%%EOF");
    commit();

    // With an empty FileName the finished document just stays in m_out.
    if (!FileName.isEmpty()) {
        // Into the folder chosen (none is made), whole or not at all: a failed write
        // leaves the previous file as it was.
        if (!QFileInfo(FileName).absoluteDir().exists())
            throw std::runtime_error(("cannot write " + FileName).toStdString());
        const QString why = qv::writeFileWhole(FileName, m_out);
        if (!why.isEmpty())
            throw std::runtime_error(why.toStdString());
    }
}

} // namespace qv::pdf
