#include "qv/report/document.h"

#include "qv/qrp/emf.h"
#include "qv/qrp/savedreport.h"
#include "qv/wholefile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace qv::report {

QSizeF PageSetup::sizeMm() const
{
    QSizeF s;
    switch (paper) {
    case Paper::A4: s = {210, 297}; break;
    case Paper::Letter: s = {215.9, 279.4}; break;
    case Paper::Legal: s = {215.9, 355.6}; break;
    case Paper::A5: s = {148, 210}; break;
    case Paper::Custom: s = customMm; break;
    }
    return landscape ? s.transposed() : s;
}

QRectF PageSetup::contentPx() const
{
    const QSizeF s = sizePx();
    return QRectF(mmToPx(leftMm), mmToPx(topMm), s.width() - mmToPx(leftMm + rightMm),
                  s.height() - mmToPx(topMm + bottomMm));
}

QFont reportFont(const QString &family, qreal pixelSize, bool bold, bool italic, bool underline)
{
    QString f = family;
    const QString lower = family.toLower();
    if (lower == QLatin1String("arial") || lower == QLatin1String("ms sans serif") || lower == QLatin1String("tahoma")
        || lower == QLatin1String("verdana") || family.isEmpty())
        f = QStringLiteral("Liberation Sans");
    else if (lower == QLatin1String("courier new") || lower == QLatin1String("courier"))
        f = QStringLiteral("Liberation Mono");
    else if (lower == QLatin1String("times new roman"))
        f = QStringLiteral("Liberation Serif");
    QFont font(f);
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void Page::paint(QPainter &p, qreal scale) const
{
    p.save();
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PaintOp &op : m_ops) {
        if (auto t = std::get_if<TextOp>(&op)) {
            p.setFont(t->font);
            p.setPen(t->color);
            p.drawText(t->rect, t->flags, t->text);
        } else if (auto l = std::get_if<LineOp>(&op)) {
            p.setPen(l->pen);
            p.drawLine(l->line);
        } else if (auto s = std::get_if<ShapeOp>(&op)) {
            p.setPen(s->pen);
            p.setBrush(s->brush);
            switch (s->kind) {
            case ShapeOp::Rectangle: p.drawRect(s->rect); break;
            case ShapeOp::RoundedRectangle: p.drawRoundedRect(s->rect, 8, 8); break;
            case ShapeOp::Ellipse: p.drawEllipse(s->rect); break;
            }
            p.setBrush(Qt::NoBrush);
        } else if (auto i = std::get_if<ImageOp>(&op)) {
            p.drawImage(i->rect, i->image);
        } else if (auto e = std::get_if<EmfOp>(&op)) {
            qv::qrp::playEmf(e->emf, p, e->rect);
        }
    }
    p.restore();
}

QStringList Page::texts() const
{
    QStringList out;
    for (const PaintOp &op : m_ops)
        if (auto t = std::get_if<TextOp>(&op))
            out << t->text;
    return out;
}

std::vector<const TextOp *> Page::findTexts(const QString &needle) const
{
    std::vector<const TextOp *> out;
    for (const PaintOp &op : m_ops)
        if (auto t = std::get_if<TextOp>(&op); t && t->text.contains(needle))
            out.push_back(t);
    return out;
}

void Document::resolvePageCount()
{
    const QString count = QString::number(pages.size());
    for (Page &page : pages)
        for (PaintOp &op : page.ops())
            if (auto t = std::get_if<TextOp>(&op); t && t->pageCountTemplate) {
                t->text.replace(QLatin1String("{PAGECOUNT}"), count);
                t->pageCountTemplate = false;
            }
}

QImage renderPageImage(const Page &page, qreal dpi)
{
    const qreal scale = dpi / kPxPerInch;
    const QSizeF px = page.sizePx() * scale;
    QImage img(qMax(1, qRound(px.width())), qMax(1, qRound(px.height())), QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    page.paint(p, scale);
    return img;
}

static QPageLayout layoutFor(const Page &page)
{
    const QSizeF mm = page.sizeMm();
    const bool landscape = mm.width() > mm.height();
    const QSizeF portrait = landscape ? mm.transposed() : mm;
    const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// Paints every page through a QPagedPaintDevice; the device's full page is the paper.
template <class Device>
static bool paintPages(const Document &doc, Device &dev, int from, int to, QString *error)
{
    if (doc.pages.empty()) {
        if (error) *error = QStringLiteral("O relatório não tem páginas.");
        return false;
    }
    from = from <= 0 ? 1 : from;
    to = to <= 0 || to > doc.pageCount() ? doc.pageCount() : to;
    dev.setPageLayout(layoutFor(doc.pages[size_t(from - 1)]));
    QPainter p;
    if (!p.begin(&dev)) {
        if (error) *error = QStringLiteral("Não foi possível iniciar a impressão.");
        return false;
    }
    for (int n = from; n <= to; ++n) {
        const Page &page = doc.pages[size_t(n - 1)];
        if (n > from) {
            dev.setPageLayout(layoutFor(page));
            dev.newPage();
        }
        const qreal scale = qreal(dev.logicalDpiX()) / kPxPerInch;
        // Printers may keep an unprintable border: their painter origin sits inside it.
        QPointF origin(0, 0);
        if constexpr (std::is_same_v<Device, QPrinter>) {
            const QRectF paper = dev.paperRect(QPrinter::DevicePixel);
            const QRectF pageR = dev.pageRect(QPrinter::DevicePixel);
            origin = paper.topLeft() - pageR.topLeft();
        }
        p.save();
        p.translate(origin);
        page.paint(p, scale);
        p.restore();
    }
    if (!p.end()) {
        if (error) *error = QStringLiteral("Falha ao concluir a impressão.");
        return false;
    }
    return true;
}

bool exportPdf(const Document &doc, const QString &path, QString *error)
{
    // the pages are drawn in memory and the file is replaced only by a complete document
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("Quorvel"));
        writer.setTitle(doc.title);
        if (!paintPages(doc, writer, 0, 0, error))
            return false;
    }
    const QString failure = qv::writeFileWhole(path, pdf);
    if (!failure.isEmpty()) {
        if (error) *error = failure;
        return false;
    }
    return true;
}

bool printDocument(const Document &doc, QPrinter &printer, int fromPage, int toPage, QString *error)
{
    printer.setFullPage(true);
    printer.setDocName(doc.title);
    return paintPages(doc, printer, fromPage, toPage, error);
}

QByteArray pageToEmf(const Page &page, int dpi)
{
    qv::qrp::EmfRecorder rec(page.sizeMm(), dpi);
    QPainter p(&rec);
    page.paint(p, qreal(dpi) / kPxPerInch);
    p.end();
    return rec.data();
}

bool saveQrp(const Document &doc, const QString &path, QString *error, bool compress)
{
    QList<QByteArray> pages;
    pages.reserve(doc.pageCount());
    for (const Page &page : doc.pages) {
        // A page read back from a file is copied as it was.
        if (page.ops().size() == 1)
            if (auto e = std::get_if<EmfOp>(&page.ops().front())) {
                pages << e->emf;
                continue;
            }
        pages << pageToEmf(page);
    }
    return qv::qrp::saveQrp(path, pages, compress, error);
}

bool loadQrp(const QString &path, Document *doc, QString *error)
{
    const qv::qrp::LoadResult r = qv::qrp::loadQrp(path);
    if (!r.ok) {
        if (error) *error = r.error;
        return false;
    }
    Document out;
    out.title = QFileInfo(path).completeBaseName();
    for (const QByteArray &emf : r.report.emfPages) {
        const QSizeF mm = qv::qrp::emfPageSizeMm(emf).value_or(QSizeF(210, 297));
        Page page(mm);
        page.add(EmfOp{QRectF(QPointF(0, 0), page.sizePx()), emf});
        out.pages.push_back(std::move(page));
    }
    *doc = std::move(out);
    return true;
}

} // namespace qv::report
