#include "qv/report/report.h"

#include <QElapsedTimer>

#include "qv/datahome.h"
#include "qv/format.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QImageReader>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace qv::report {

// ---------------------------------------------------------------- render state

struct RenderState
{
    const Report *report = nullptr;
    Document doc;
    QRectF content;          // printable area of a page, report pixels
    qreal y = 0;             // next band's top
    qreal footerReserve = 0; // page footer height kept free at the bottom
    qreal freshY = 0;        // y right after the page's headers
    int pageNumber = 0;
    int lineNumber = 0;
    bool inPageSetup = false;
    QDateTime started = QDateTime::currentDateTime();
    Page &page() { return doc.pages.back(); }
};

int Context::pageNumber() const { return m_state.pageNumber; }
int Context::lineNumber() const { return m_state.lineNumber; }
const Report &Context::report() const { return *m_state.report; }

// A copy of the current row, so that group footers print with their group's last row.
class RowSnapshot : public RowSource
{
public:
    void take(const RowSource &src, const QStringList &fields)
    {
        m_values.clear();
        for (const QString &f : fields)
            m_values.insert(f.toUpper(), src.value(f));
        m_valid = true;
    }
    bool valid() const { return m_valid; }
    void first() override {}
    void next() override {}
    bool eof() const override { return !m_valid; }
    QVariant value(const QString &field) const override { return m_values.value(field.toUpper()); }
    bool hasField(const QString &field) const override { return m_values.contains(field.toUpper()); }

private:
    QHash<QString, QVariant> m_values;
    bool m_valid = false;
};

// ---------------------------------------------------------------- canvas

void Canvas::text(const QRectF &r, const QString &text, const QFont &font, int flags, const QColor &color,
                  bool pageCountTemplate)
{
    m_page.add(TextOp{r.translated(m_origin), text, font, color, flags, pageCountTemplate});
}

void Canvas::line(const QLineF &l, const QPen &pen) { m_page.add(LineOp{l.translated(m_origin), pen}); }

void Canvas::shape(const QRectF &r, const QPen &pen, const QBrush &brush, ShapeOp::Kind kind)
{
    m_page.add(ShapeOp{r.translated(m_origin), pen, brush, kind});
}

void Canvas::image(const QRectF &r, const QImage &img) { m_page.add(ImageOp{r.translated(m_origin), img}); }

void Canvas::fill(const QRectF &r, const QColor &color)
{
    m_page.add(ShapeOp{r.translated(m_origin), Qt::NoPen, QBrush(color), ShapeOp::Rectangle});
}

static void drawFrameLines(Canvas &canvas, const QRectF &r, const Frame &f)
{
    if (!f.any())
        return;
    QPen pen(f.color, f.width);
    pen.setCapStyle(Qt::SquareCap);
    if (f.top) canvas.line(QLineF(r.topLeft(), r.topRight()), pen);
    if (f.bottom) canvas.line(QLineF(r.bottomLeft(), r.bottomRight()), pen);
    if (f.left) canvas.line(QLineF(r.topLeft(), r.bottomLeft()), pen);
    if (f.right) canvas.line(QLineF(r.topRight(), r.bottomRight()), pen);
}

// ---------------------------------------------------------------- items

int Item::textFlags() const
{
    int flags = Qt::AlignTop;
    switch (alignment) {
    case Align::Left: flags |= Qt::AlignLeft; break;
    case Align::Center: flags |= Qt::AlignHCenter; break;
    case Align::Right: flags |= Qt::AlignRight; break;
    }
    if (wordWrap)
        flags |= Qt::TextWordWrap;
    if (!clip)
        flags |= Qt::TextDontClip;
    return flags;
}

void Item::drawFrame(Canvas &canvas, const QRectF &r) const { drawFrameLines(canvas, r, frame); }

void Item::drawText(Canvas &canvas, const QRectF &r, const QString &text, bool pageCountTemplate) const
{
    if (background.alpha() > 0)
        canvas.fill(r, background);
    QRectF tr = r;
    if (geometry.width() <= 0) { // sized by its text
        const QFontMetricsF fm(font());
        const qreal w = fm.horizontalAdvance(text) + 2;
        tr.setWidth(w);
    }
    if (!text.isEmpty())
        canvas.text(tr, text, font(), textFlags(), color, pageCountTemplate);
    drawFrame(canvas, r);
}

qreal Item::wrappedHeight(const QString &text) const
{
    if (text.isEmpty())
        return geometry.height();
    const QFontMetricsF fm(font());
    if (!wordWrap || geometry.width() <= 0)
        return qMax(geometry.height(), fm.height() * (text.count(QLatin1Char('\n')) + 1));
    const QRectF br = fm.boundingRect(QRectF(0, 0, geometry.width(), 1e6), Qt::TextWordWrap | Qt::AlignLeft, text);
    return qMax(geometry.height(), std::ceil(br.height()));
}

qreal Label::neededHeight(const Context &) const { return autoStretch ? wrappedHeight(text) : geometry.height(); }

void Label::print(const Context &, Canvas &canvas) { drawText(canvas, geometry, text); }

qreal Memo::neededHeight(const Context &) const { return autoStretch ? wrappedHeight(text()) : geometry.height(); }

void Memo::print(const Context &ctx, Canvas &canvas)
{
    QRectF r = geometry;
    r.setHeight(neededHeight(ctx));
    drawText(canvas, r, text());
}

// Lays the text out in report pixels: every point size becomes a pixel size and every
// family the one reportFont resolves, so that what is measured here is what prints.
static void layoutRichText(QTextDocument &doc, const RichText &item)
{
    doc.setDocumentMargin(0);
    doc.setDefaultFont(item.Item::font());
    if (Qt::mightBeRichText(item.content))
        doc.setHtml(item.content);
    else
        doc.setPlainText(item.content);
    struct Range { int from, to; QTextCharFormat format; };
    std::vector<Range> ranges;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            QTextCharFormat cf = f.charFormat();
            const QFont cur = cf.font().resolve(item.Item::font());
            qreal px = cur.pixelSize() > 0 ? cur.pixelSize() : item.fontPixels;
            if (cf.hasProperty(QTextFormat::FontPointSize))
                px = cf.fontPointSize() * kPxPerInch / 72.0;
            const QFont resolved = reportFont(cur.family(), px, cur.bold(), cur.italic(), cur.underline());
            cf.clearProperty(QTextFormat::FontPointSize);
            cf.setFont(resolved, QTextCharFormat::FontPropertiesSpecifiedOnly);
            cf.setFontFamilies(QStringList{resolved.family()});
            cf.setProperty(QTextFormat::FontPixelSize, resolved.pixelSize());
            ranges.push_back({f.position(), f.position() + f.length(), cf});
        }
    QTextCursor c(&doc);
    for (const Range &r : ranges) {
        c.setPosition(r.from);
        c.setPosition(r.to, QTextCursor::KeepAnchor);
        c.setCharFormat(r.format);
    }
    doc.setTextWidth(item.geometry.width() > 0 ? item.geometry.width() : -1);
}

qreal RichText::neededHeight(const Context &) const
{
    if (!autoStretch)
        return geometry.height();
    QTextDocument doc;
    layoutRichText(doc, *this);
    return qMax(geometry.height(), std::ceil(doc.size().height()));
}

void RichText::print(const Context &ctx, Canvas &canvas)
{
    QRectF box = geometry;
    box.setHeight(neededHeight(ctx));
    if (background.alpha() > 0)
        canvas.fill(box, background);
    QTextDocument doc;
    layoutRichText(doc, *this);
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextLayout *tl = b.layout();
        const QPointF at = doc.documentLayout()->blockBoundingRect(b).topLeft() + geometry.topLeft();
        const QString blockText = b.text();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            if (clip && line.y() + line.height() > box.height() + 0.5)
                break;
            const int lineFrom = line.textStart(), lineTo = line.textStart() + line.textLength();
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                const int from = qMax(lineFrom, f.position() - b.position());
                int to = qMin(lineTo, f.position() - b.position() + f.length());
                while (to > from && blockText.at(to - 1).isSpace())
                    --to;
                if (to <= from)
                    continue;
                const QTextCharFormat cf = f.charFormat();
                const QFont font = cf.font();
                const qreal x1 = line.cursorToX(from), x2 = line.cursorToX(to);
                const qreal y = line.y() + line.ascent() - QFontMetricsF(font).ascent();
                const QColor c = cf.foreground().style() != Qt::NoBrush ? cf.foreground().color() : color;
                canvas.text(QRectF(at.x() + x1, at.y() + y, x2 - x1 + 1, line.height()), blockText.mid(from, to - from),
                            font, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, c);
            }
        }
    }
    drawFrame(canvas, box);
}

QString DbText::currentText(const Context &ctx) const
{
    const QVariant v = ctx.value(field);
    const QString body = formatValue(v, displayMask);
    return prefixText + body + suffixText;
}

qreal DbText::neededHeight(const Context &ctx) const
{
    return autoStretch ? wrappedHeight(currentText(ctx)) : geometry.height();
}

void DbText::print(const Context &ctx, Canvas &canvas)
{
    QRectF r = geometry;
    r.setHeight(neededHeight(ctx));
    drawText(canvas, r, currentText(ctx));
}

QVariant Expr::result(const Context &ctx) const
{
    switch (kind) {
    case Value: return fn ? fn(ctx) : QVariant();
    case Sum: return QVariant::fromValue(m_sum);
    case Count: return QVariant::fromValue(qlonglong(m_count));
    case Min: return m_min ? QVariant::fromValue(*m_min) : QVariant::fromValue(qv::Decimal());
    case Max: return m_max ? QVariant::fromValue(*m_max) : QVariant::fromValue(qv::Decimal());
    case Average:
        return QVariant::fromValue(m_count ? m_sum / qv::Decimal(static_cast<long long>(m_count)) : qv::Decimal());
    }
    return {};
}

QString Expr::currentText(const Context &ctx) const
{
    return prefixText + formatValue(result(ctx), displayMask) + suffixText;
}

void Expr::print(const Context &ctx, Canvas &canvas) { drawText(canvas, geometry, currentText(ctx)); }

void Expr::accumulate(const Context &ctx)
{
    if (kind == Value)
        return;
    ++m_count;
    if (kind == Count)
        return;
    const QVariant v = fn ? fn(ctx) : QVariant();
    const qv::Decimal d = variantDecimal(v);
    m_sum += d;
    if (!m_min || d < *m_min) m_min = d;
    if (!m_max || d > *m_max) m_max = d;
}

void SysData::print(const Context &ctx, Canvas &canvas)
{
    QString body;
    bool templ = false;
    switch (kind) {
    case PageNumber: body = QString::number(ctx.pageNumber() + offset); break;
    case PageCount: body = QStringLiteral("{PAGECOUNT}"); templ = true; break;
    case PageOfCount: body = QString::number(ctx.pageNumber() + offset) + QStringLiteral(" / {PAGECOUNT}"); templ = true; break;
    case Date: body = qv::formatDate(QDate::currentDate()); break;
    case Time: body = qv::formatTime(QTime::currentTime()); break;
    case DateTime: body = qv::formatDateTime(QDateTime::currentDateTime()); break;
    case LineNumber: body = QString::number(ctx.lineNumber() + offset); break;
    case ReportTitle: body = ctx.report().title(); break;
    }
    drawText(canvas, geometry, prefixText + body + suffixText, templ);
}

void Shape::print(const Context &, Canvas &canvas)
{
    QPen pen(penColor, penWidth, penStyle);
    if (penWidth <= 0)
        pen = Qt::NoPen;
    const QBrush brush = brushColor.alpha() > 0 ? QBrush(brushColor) : QBrush(Qt::NoBrush);
    const QRectF r = geometry;
    switch (kind) {
    case Rectangle: canvas.shape(r, pen, brush, ShapeOp::Rectangle); break;
    case RoundedRectangle: canvas.shape(r, pen, brush, ShapeOp::RoundedRectangle); break;
    case Ellipse: canvas.shape(r, pen, brush, ShapeOp::Ellipse); break;
    case HorizontalLine: {
        const qreal y = r.top() + r.height() / 2;
        canvas.line(QLineF(r.left(), y, r.right(), y), pen);
        break;
    }
    case VerticalLine: {
        const qreal x = r.left() + r.width() / 2;
        canvas.line(QLineF(x, r.top(), x, r.bottom()), pen);
        break;
    }
    case TopBottomLines:
        canvas.line(QLineF(r.topLeft(), r.topRight()), pen);
        canvas.line(QLineF(r.bottomLeft(), r.bottomRight()), pen);
        break;
    }
}

bool Picture::loadFile(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage img = reader.read();
    image = img;
    return !img.isNull();
}

void Picture::print(const Context &, Canvas &canvas)
{
    if (background.alpha() > 0)
        canvas.fill(geometry, background);
    if (!image.isNull()) {
        QRectF target = geometry;
        if (!stretchImage) {
            // At its own size: picture pixels taken as report pixels.
            QSizeF s = image.size();
            target = QRectF(geometry.topLeft(), s);
            if (centerImage)
                target.moveCenter(geometry.center());
            target = target.intersected(geometry);
            const QRectF src(QPointF(target.left() - (centerImage ? geometry.center().x() - s.width() / 2 : geometry.left()),
                                     target.top() - (centerImage ? geometry.center().y() - s.height() / 2 : geometry.top())),
                             target.size());
            canvas.image(target, image.copy(src.toRect()));
        } else {
            if (keepAspect) {
                QSizeF s = image.size();
                s.scale(geometry.size(), Qt::KeepAspectRatio);
                target = QRectF(geometry.topLeft(), s);
                if (centerImage)
                    target.moveCenter(geometry.center());
            }
            canvas.image(target, image);
        }
    }
    drawFrame(canvas, geometry);
}

QImage companyLogo()
{
    const QString path = qv::dataPath(QStringLiteral("DADOS/LOGO_EMPRESA.BMP"));
    if (!QFile::exists(path))
        return {};
    QImageReader reader(path);
    return reader.read();
}

// ---------------------------------------------------------------- bands

template <class T>
T &Band::place(qreal x, qreal y, qreal w, qreal h)
{
    auto item = std::make_unique<T>();
    item->geometry = QRectF(x, y, w, h);
    return add(std::move(item));
}

Label &Band::label(qreal x, qreal y, qreal w, qreal h, const QString &text)
{
    auto &l = place<Label>(x, y, w, h);
    l.text = text;
    return l;
}

Label &Band::label(qreal x, qreal y, const QString &text) { return label(x, y, 0, 17, text); }

Memo &Band::memo(qreal x, qreal y, qreal w, qreal h, const QString &text)
{
    auto &m = place<Memo>(x, y, w, h);
    m.wordWrap = true;
    if (!text.isEmpty())
        m.setText(text);
    return m;
}

RichText &Band::richText(qreal x, qreal y, qreal w, qreal h, const QString &htmlOrPlain)
{
    auto &r = place<RichText>(x, y, w, h);
    r.wordWrap = true;
    r.content = htmlOrPlain;
    return r;
}

DbText &Band::field(qreal x, qreal y, qreal w, qreal h, const QString &fieldName)
{
    auto &d = place<DbText>(x, y, w, h);
    d.field = fieldName;
    d.clip = true;
    return d;
}

Expr &Band::expr(qreal x, qreal y, qreal w, qreal h, ValueFn fn)
{
    auto &e = place<Expr>(x, y, w, h);
    e.fn = std::move(fn);
    return e;
}

Expr &Band::aggregate(Expr::Kind kind, qreal x, qreal y, qreal w, qreal h, ValueFn fn)
{
    auto &e = expr(x, y, w, h, std::move(fn));
    e.kind = kind;
    return e;
}

Expr &Band::sum(qreal x, qreal y, qreal w, qreal h, const QString &fieldName)
{
    return aggregate(Expr::Sum, x, y, w, h, [fieldName](const Context &c) { return c.value(fieldName); });
}

Expr &Band::sum(qreal x, qreal y, qreal w, qreal h, ValueFn fn) { return aggregate(Expr::Sum, x, y, w, h, std::move(fn)); }

Expr &Band::count(qreal x, qreal y, qreal w, qreal h) { return aggregate(Expr::Count, x, y, w, h, {}); }

SysData &Band::sysData(qreal x, qreal y, qreal w, qreal h, SysData::Kind kind)
{
    auto &s = place<SysData>(x, y, w, h);
    s.kind = kind;
    return s;
}

Shape &Band::shape(qreal x, qreal y, qreal w, qreal h, Shape::Kind kind)
{
    auto &s = place<Shape>(x, y, w, h);
    s.kind = kind;
    return s;
}

Shape &Band::hline(qreal x, qreal y, qreal w, qreal penWidth)
{
    return shape(x, y - penWidth / 2, w, penWidth, Shape::HorizontalLine).pen(penWidth);
}

Shape &Band::vline(qreal x, qreal y, qreal h, qreal penWidth)
{
    return shape(x - penWidth / 2, y, penWidth, h, Shape::VerticalLine).pen(penWidth);
}

Picture &Band::picture(qreal x, qreal y, qreal w, qreal h, const QImage &img)
{
    auto &p = place<Picture>(x, y, w, h);
    p.image = img;
    return p;
}

Picture &Band::logo(qreal x, qreal y, qreal w, qreal h)
{
    return picture(x, y, w, h, companyLogo()).centered();
}

Band &Band::child(qreal height)
{
    if (!m_child)
        m_child = std::make_unique<Band>(Child, height);
    return *m_child;
}

Item *Band::find(const QString &objectName) const
{
    for (const auto &i : m_items)
        if (i->objectName.compare(objectName, Qt::CaseInsensitive) == 0)
            return i.get();
    return m_child ? m_child->find(objectName) : nullptr;
}

Band &Group::header(qreal height)
{
    if (!m_header)
        m_header = std::make_unique<Band>(Band::GroupHeader, height);
    return *m_header;
}

Band &Group::footer(qreal height)
{
    if (!m_footer)
        m_footer = std::make_unique<Band>(Band::GroupFooter, height);
    return *m_footer;
}

Band &SubDetail::header(qreal height) { return makeSubBand(headerBand, height); }
Band &SubDetail::footer(qreal height) { return makeSubBand(footerBand, height); }
Band &SubDetail::makeSubBand(std::unique_ptr<Band> &slot, qreal height)
{
    if (!slot)
        slot = std::make_unique<Band>(Band::SubDetail, height);
    return *slot;
}

// ---------------------------------------------------------------- report

Report::Report(const QString &title) : m_title(title) {}
Report::~Report() = default;

void Report::setDataSource(RowSource &rows)
{
    m_ownedRows.reset();
    m_rows = &rows;
}

void Report::setDataSource(std::unique_ptr<RowSource> rows)
{
    m_ownedRows = std::move(rows);
    m_rows = m_ownedRows.get();
}

static Band &makeBand(std::unique_ptr<Band> &slot, Band::Kind kind, qreal height)
{
    if (!slot)
        slot = std::make_unique<Band>(kind, height);
    else
        slot->setHeight(height);
    return *slot;
}

Band &Report::title(qreal h) { return makeBand(m_titleBand, Band::Title, h); }
Band &Report::pageHeader(qreal h) { return makeBand(m_pageHeader, Band::PageHeader, h); }
Band &Report::columnHeader(qreal h) { return makeBand(m_columnHeader, Band::ColumnHeader, h); }
Band &Report::detail(qreal h) { return makeBand(m_detail, Band::Detail, h); }
Band &Report::summary(qreal h) { return makeBand(m_summary, Band::Summary, h); }
Band &Report::pageFooter(qreal h) { return makeBand(m_pageFooter, Band::PageFooter, h); }

Group &Report::group(const QString &fieldName)
{
    return group([fieldName](const Context &c) { return c.value(fieldName); });
}

Group &Report::group(ValueFn key)
{
    m_groups.push_back(std::make_unique<Group>(std::move(key)));
    return *m_groups.back();
}

SubDetail &Report::subDetail(qreal height, std::function<RowSource *(const Context &)> open)
{
    auto sd = std::make_unique<SubDetail>();
    sd->open = std::move(open);
    sd->band = std::make_unique<Band>(Band::SubDetail, height);
    m_subDetails.push_back(std::move(sd));
    return *m_subDetails.back();
}

std::vector<Band *> Report::allBands() const
{
    std::vector<Band *> out;
    auto push = [&](Band *b) {
        for (; b; b = b->childBand())
            out.push_back(b);
    };
    push(m_titleBand.get());
    push(m_pageHeader.get());
    push(m_columnHeader.get());
    for (const auto &g : m_groups) {
        push(g->headerBand());
        push(g->footerBand());
    }
    push(m_detail.get());
    for (const auto &s : m_subDetails) {
        push(s->headerBand.get());
        push(s->band.get());
        push(s->footerBand.get());
    }
    push(m_summary.get());
    push(m_pageFooter.get());
    return out;
}

Item *Report::find(const QString &objectName) const
{
    for (Band *b : allBands())
        for (const auto &i : b->items())
            if (i->objectName.compare(objectName, Qt::CaseInsensitive) == 0)
                return i.get();
    return nullptr;
}

// ---------------------------------------------------------------- the paginator

namespace {

class Paginator
{
public:
    Paginator(Report &report, const std::vector<std::unique_ptr<SubDetail>> &subs) : m_report(report), m_subs(subs)
    {
        m_state.report = &report;
        m_state.content = report.page().contentPx();
        m_state.doc.title = report.title();
        m_state.doc.printerName = report.printerName();
        m_state.doc.copies = report.copies();
        if (Band *f = report.pageFooterBand(); f && f->enabled)
            m_state.footerReserve = f->height();
    }

    Document run()
    {
        begin();
        while (step()) {
        }
        return take();
    }

    // Resets the items and opens the first page; the rows are then walked by step().
    void begin()
    {
        for (Band *b : m_report.allBands())
            for (const auto &i : b->items())
                i->reset();

        startPage();
        m_rows = m_report.dataSource();
        m_keys.assign(m_report.groups().size(), QVariant());
        m_first = true;
        m_last = RowSnapshot();
        m_fields = m_rows ? m_rows->fields() : QStringList();
        if (m_rows)
            m_rows->first();
        m_finished = false;
    }

    // Lays out one row (or, after the last one, the closing bands). False once the
    // report is finished.
    bool step()
    {
        if (m_finished)
            return false;
        RowSource *rows = m_rows;
        const auto &groups = m_report.groups();
        if (rows && !rows->eof()) {
            const Context ctx(m_state, rows);
            // The outermost group whose key changed; every inner group breaks with it.
            size_t changed = groups.size();
            for (size_t g = 0; g < groups.size(); ++g) {
                const QVariant k = groups[g]->key(ctx);
                if (changed == groups.size() && (m_first || k != m_keys[g]))
                    changed = g;
                m_keys[g] = k;
            }
            if (!m_first && changed < groups.size()) {
                const Context prev(m_state, m_last.valid() ? static_cast<const RowSource *>(&m_last) : rows);
                for (size_t g = groups.size(); g-- > changed;)
                    printBand(groups[g]->footerBand(), prev);
            }
            for (size_t g = changed; g < groups.size(); ++g) {
                if (groups[g]->newPage() && !m_first && !pageIsFresh())
                    newPage();
                printBand(groups[g]->headerBand(), ctx);
            }
            printDetail(ctx);
            if (!m_fields.isEmpty())
                m_last.take(*rows, m_fields);
            m_first = false;
            rows->next();
            return true;
        }
        if (!rows && m_report.printDetailWithoutData) {
            printDetail(Context(m_state, nullptr));
            m_first = false;
        }
        if (!m_first) {
            const Context prev(m_state, m_last.valid() ? static_cast<const RowSource *>(&m_last) : rows);
            for (size_t g = groups.size(); g-- > 0;)
                printBand(groups[g]->footerBand(), prev);
        }
        const Context end(m_state, m_last.valid() ? static_cast<const RowSource *>(&m_last) : nullptr);
        printBand(m_report.summaryBand(), end);
        endPage(true);
        m_state.doc.resolvePageCount();
        m_finished = true;
        return false;
    }

    bool finished() const { return m_finished; }
    const Document &document() const { return m_state.doc; }
    Document take() { return std::move(m_state.doc); }

private:
    bool pageIsFresh() const { return m_state.y <= m_state.freshY + 0.01; }
    qreal bottomLimit() const { return m_state.content.bottom() - m_state.footerReserve; }

    void startPage()
    {
        ++m_state.pageNumber;
        m_state.doc.pages.emplace_back(m_report.page().sizeMm());
        m_state.y = m_state.content.top();
        m_state.inPageSetup = true;
        const Context ctx(m_state, nullptr);
        if (Band *h = m_report.pageHeaderBand(); h && (m_state.pageNumber > 1 || h->printOnFirstPage))
            printBand(h, ctx);
        if (m_state.pageNumber == 1)
            printBand(m_report.titleBand(), ctx);
        printBand(m_report.columnHeaderBand(), ctx);
        m_state.inPageSetup = false;
        m_state.freshY = m_state.y;
    }

    void endPage(bool last)
    {
        Band *f = m_report.pageFooterBand();
        if (f && f->enabled && (m_state.pageNumber > 1 || f->printOnFirstPage) && (!last || f->printOnLastPage)) {
            m_state.y = m_state.content.bottom() - f->height();
            m_state.inPageSetup = true;
            printBand(f, Context(m_state, nullptr));
            m_state.inPageSetup = false;
        }
    }

    void newPage()
    {
        endPage(false);
        startPage();
    }

    void accumulateAll(const Context &ctx, bool detailOnly)
    {
        for (Band *b : m_report.allBands()) {
            if ((b->kind() == Band::Detail) != detailOnly || b->kind() == Band::SubDetail)
                continue;
            for (const auto &i : b->items())
                i->accumulate(ctx);
        }
    }

    void printDetail(const Context &ctx)
    {
        Band *d = m_report.detailBand();
        accumulateAll(ctx, true);
        if (d)
            printBand(d, ctx);
        accumulateAll(ctx, false);
        for (const auto &sd : m_subs) {
            RowSource *src = sd->open ? sd->open(ctx) : nullptr;
            if (!src)
                continue;
            src->first();
            if (src->eof())
                continue;
            const Context sub0(m_state, src);
            printBand(sd->headerBand.get(), sub0);
            for (; !src->eof(); src->next()) {
                const Context sub(m_state, src);
                if (sd->footerBand)
                    for (const auto &i : sd->footerBand->items())
                        i->accumulate(sub);
                printBand(sd->band.get(), sub);
            }
            printBand(sd->footerBand.get(), ctx);
        }
    }

    qreal bandHeight(Band &band, const Context &ctx) const
    {
        qreal h = band.height();
        for (const auto &i : band.items())
            if (i->enabled && i->autoStretch)
                h = qMax(h, i->geometry.top() + i->neededHeight(ctx));
        return h;
    }

    void printBand(Band *band, const Context &ctx)
    {
        if (!band || !band->enabled)
            return;
        if (band->beforePrint && !band->beforePrint(*band, ctx))
            return;
        const qreal h = bandHeight(*band, ctx);
        if (!m_state.inPageSetup) {
            if (band->forceNewPage && !pageIsFresh())
                newPage();
            else if (m_state.y + h > bottomLimit() + 0.01 && !pageIsFresh())
                newPage();
        }
        if (band->kind() == Band::Detail)
            ++m_state.lineNumber; // counted once the row has its place on a page
        if (h > 0) {
            Canvas canvas(m_state.page(), QPointF(m_state.content.left(), m_state.y));
            const QRectF r(0, 0, m_state.content.width(), h);
            if (band->background.alpha() > 0)
                canvas.fill(r, band->background);
            for (const auto &i : band->items())
                if (i->enabled)
                    i->print(ctx, canvas);
            drawFrameLines(canvas, r, band->frame);
        }
        for (const auto &i : band->items())
            i->afterPrint();
        m_state.y += h;
        if (Band *c = band->childBand())
            printBand(c, ctx);
    }

    Report &m_report;
    const std::vector<std::unique_ptr<SubDetail>> &m_subs;
    RenderState m_state;
    RowSource *m_rows = nullptr;
    std::vector<QVariant> m_keys;
    bool m_first = true;
    bool m_finished = false;
    RowSnapshot m_last;
    QStringList m_fields;
};

} // namespace

namespace {

// The pages of `from` after those of `into`.
void appendPages(Document &into, Document &&from)
{
    for (Page &p : from.pages)
        into.pages.push_back(std::move(p));
}

} // namespace

Document Report::render()
{
    if (m_composite) {
        Document doc;
        doc.title = m_title;
        doc.printerName = m_printer;
        doc.copies = m_copies;
        for (const auto &part : m_parts)
            appendPages(doc, part->render());
        return doc;
    }
    Paginator p(*this, m_subDetails);
    return p.run();
}

CompositeReport::CompositeReport(const QString &title) : Report(title)
{
    m_composite = true;
}

Report &CompositeReport::add(std::unique_ptr<Report> part)
{
    m_parts.push_back(std::move(part));
    return *m_parts.back();
}

// ---------------------------------------------------------------- layout by steps

// A plain report is laid out by one paginator whose pages show as they are finished. A
// composite lays out its parts in turn; a part's pages join the document once the part is
// finished (a nested composite is rendered whole).
struct Layout::Impl
{
    explicit Impl(Report &r) : report(r)
    {
        if (!report.m_composite) {
            paginator = std::make_unique<Paginator>(report, report.m_subDetails);
            paginator->begin();
            return;
        }
        merged.title = report.title();
        merged.printerName = report.printerName();
        merged.copies = report.copies();
        nextPart();
    }

    bool composite() const { return report.m_composite; }
    bool finished() const { return composite() ? !paginator : paginator->finished(); }
    const Document &document() const { return composite() ? merged : paginator->document(); }

    // Begins the next part; false when none is left.
    bool nextPart()
    {
        paginator.reset();
        while (part < report.m_parts.size()) {
            Report &p = *report.m_parts[part++];
            if (p.m_composite) {
                appendPages(merged, p.render());
                continue;
            }
            paginator = std::make_unique<Paginator>(p, p.m_subDetails);
            paginator->begin();
            return true;
        }
        return false;
    }

    // One step of the layout; false once everything is laid out.
    bool step()
    {
        if (!paginator)
            return false;
        if (paginator->step())
            return true;
        if (!composite())
            return false;
        appendPages(merged, paginator->take());
        return nextPart();
    }

    Report &report;
    std::unique_ptr<Paginator> paginator;
    size_t part = 0;       // composite: the next part to begin
    Document merged;       // composite: the pages of the parts laid out so far
    int checked = 0;       // laid-out pages known to print no page count
    bool blocked = false;  // page `checked + 1` prints the page count: it waits for the end
};

Layout::Layout(Report &report) : m_impl(std::make_unique<Impl>(report)) {}

Layout::~Layout() = default;

bool Layout::finished() const { return m_impl->finished(); }

const Document &Layout::document() const { return m_impl->document(); }

int Layout::readyPages() const
{
    const Document &d = document();
    if (finished() || m_impl->composite())
        return d.pageCount();
    const int laid = d.pageCount() - 1; // the last page is still being filled
    Impl &m = *m_impl;
    while (!m.blocked && m.checked < laid) {
        for (const PaintOp &op : d.pages[size_t(m.checked)].ops())
            if (const auto *t = std::get_if<TextOp>(&op); t && t->pageCountTemplate)
                m.blocked = true;
        if (!m.blocked)
            ++m.checked;
    }
    return m.checked;
}

bool Layout::layOutUntil(int pages)
{
    while (!finished() && readyPages() < pages)
        m_impl->step();
    return readyPages() >= pages;
}

bool Layout::layOutFor(int milliseconds)
{
    QElapsedTimer t;
    t.start();
    while (!finished() && t.elapsed() < milliseconds) {
        for (int i = 0; i < 64 && m_impl->step(); ++i) {
        }
    }
    return finished();
}

void Layout::finish()
{
    while (m_impl->step()) {
    }
}

Document Layout::take()
{
    finish();
    return m_impl->composite() ? std::move(m_impl->merged) : m_impl->paginator->take();
}

} // namespace qv::report
