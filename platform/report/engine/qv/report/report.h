#pragma once
// Banded reports, laid out in C++ the way the designed layouts read:
//
//   auto r = std::make_unique<qv::report::Report>(QStringLiteral("LISTA DE CLIENTES"));
//   r->setPage(PageSetup::a4().margins(10));
//   r->setDataSource(rows);                            // any RowSource
//   auto &ph = r->pageHeader(60);
//   ph.logo(0, 0, 90, 50);
//   ph.label(100, 4, 500, 18, QString()).name("QRL_EMPRESACLI1").bold().center();
//   ph.label(100, 24, 500, 18, "LISTA DE CLIENTES").size(15).center();
//   auto &d = r->detail(16);
//   d.field(0, 0, 50, 16, "COD_CLI").mask("#00000");
//   d.field(55, 0, 300, 16, "NOME_CLI");
//   auto &g = r->group("CIDADE_CLI");                 // header and footer on a field
//   g.footer(18).sum(600, 0, 100, 16, "LIMITECRED_CLI").mask("R$ #,##0.00").alignRight();
//   r->summary(20).count(0, 0, 200, 16).prefix("Total de Clientes: ");
//   r->pageFooter(20).sysData(600, 2, 110, 16, SysData::PageNumber).prefix("Pág.: ");
//   r->label("QRL_EMPRESACLI1")->setText(companyName);   // run-time captions by name
//   Document doc = r->render();
//
// Positions and sizes are report pixels (96 per inch) from the band's top-left corner
// inside the page margins; fonts are "Arial" 13 pixels unless set. Bands print in the
// usual order: page header, title (first page only), column header, group headers (outer
// first), detail with its child and sub-detail bands, group footers (inner first),
// summary (last page), page footer.
#include "qv/report/document.h"
#include "qv/report/rowsource.h"

#include <QImage>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace qv::report {

class Band;
class Report;
struct RenderState;

// What an expression, a hook or an item sees while a band prints.
class Context
{
public:
    Context(const RenderState &state, const RowSource *row) : m_state(state), m_row(row) {}
    QVariant value(const QString &field) const { return m_row ? m_row->value(field) : QVariant(); }
    QString text(const QString &field) const { return variantText(value(field)); }
    qv::Decimal decimal(const QString &field) const { return variantDecimal(value(field)); }
    QDate date(const QString &field) const { return variantDate(value(field)); }
    const RowSource *row() const { return m_row; }
    int pageNumber() const;       // 1-based
    int lineNumber() const;       // detail rows printed so far, this one included
    const Report &report() const;

private:
    const RenderState &m_state;
    const RowSource *m_row;
};

using ValueFn = std::function<QVariant(const Context &)>;

enum class Align { Left, Center, Right };

struct Frame
{
    bool top = false, bottom = false, left = false, right = false;
    qreal width = 1;
    QColor color = Qt::black;
    bool any() const { return top || bottom || left || right; }
};

// Canvas an item draws onto: a page's display list, offset to the band's position.
class Canvas
{
public:
    Canvas(Page &page, QPointF origin) : m_page(page), m_origin(origin) {}
    QPointF origin() const { return m_origin; }
    void text(const QRectF &r, const QString &text, const QFont &font, int flags, const QColor &color = Qt::black,
              bool pageCountTemplate = false);
    void line(const QLineF &l, const QPen &pen);
    void shape(const QRectF &r, const QPen &pen, const QBrush &brush, ShapeOp::Kind kind = ShapeOp::Rectangle);
    void image(const QRectF &r, const QImage &img);
    void fill(const QRectF &r, const QColor &color);

private:
    Page &m_page;
    QPointF m_origin;
};

// A printable element of a band.
class Item
{
public:
    virtual ~Item() = default;

    QRectF geometry;
    QString objectName;
    QString fontFamily = QStringLiteral("Arial");
    qreal fontPixels = 13;
    bool fontBold = false, fontItalic = false, fontUnderline = false;
    QColor color = Qt::black;
    QColor background = Qt::transparent;
    Align alignment = Align::Left;
    bool enabled = true;
    bool wordWrap = false;
    bool clip = false;
    bool autoStretch = false; // word-wrapped text may make the band taller
    Frame frame;

    QFont font() const { return reportFont(fontFamily, fontPixels, fontBold, fontItalic, fontUnderline); }

    // Height the item needs for the current row (>= its design height when stretching).
    virtual qreal neededHeight(const Context &) const { return geometry.height(); }
    // Draws the item; `height` is the band's final height minus the item's top.
    virtual void print(const Context &ctx, Canvas &canvas) = 0;
    // Aggregates take every detail row; others ignore it.
    virtual void accumulate(const Context &) {}
    virtual void afterPrint() {}
    virtual void reset() {}

protected:
    void drawFrame(Canvas &canvas, const QRectF &r) const;
    void drawText(Canvas &canvas, const QRectF &r, const QString &text, bool pageCountTemplate = false) const;
    int textFlags() const;
    qreal wrappedHeight(const QString &text) const;
};

// Fluent setters shared by every item kind; each returns the item's own type.
template <class Self>
class ItemT : public Item
{
public:
    Self &name(const QString &n) { objectName = n; return self(); }
    Self &font(const QString &family, qreal pixels) { fontFamily = family; fontPixels = pixels; return self(); }
    Self &size(qreal pixels) { fontPixels = pixels; return self(); }
    Self &bold(bool on = true) { fontBold = on; return self(); }
    Self &italic(bool on = true) { fontItalic = on; return self(); }
    Self &underline(bool on = true) { fontUnderline = on; return self(); }
    Self &textColor(const QColor &c) { color = c; return self(); }
    Self &fill(const QColor &c) { background = c; return self(); }
    Self &alignLeft() { alignment = Align::Left; return self(); }
    Self &center() { alignment = Align::Center; return self(); }
    Self &alignRight() { alignment = Align::Right; return self(); }
    Self &wrap(bool on = true) { wordWrap = on; return self(); }
    Self &clipped(bool on = true) { clip = on; return self(); }
    Self &stretch(bool on = true) { autoStretch = on; wordWrap = wordWrap || on; return self(); }
    Self &frameAll(qreal width = 1) { frame.top = frame.bottom = frame.left = frame.right = true; frame.width = width; return self(); }
    Self &frameSides(bool top, bool bottom, bool left, bool right, qreal width = 1)
    { frame.top = top; frame.bottom = bottom; frame.left = left; frame.right = right; frame.width = width; return self(); }
    Self &setEnabled(bool on) { enabled = on; return self(); }

protected:
    Self &self() { return static_cast<Self &>(*this); }
};

// Fixed text (a caption; run-time captions are set by name before rendering).
class Label : public ItemT<Label>
{
public:
    QString text;
    Label &setText(const QString &t) { text = t; return *this; }
    qreal neededHeight(const Context &) const override;
    void print(const Context &ctx, Canvas &canvas) override;
};

// Word-wrapped text of several lines (memos, rich texts printed as plain text).
class Memo : public ItemT<Memo>
{
public:
    QStringList lines;
    Memo &setText(const QString &t) { lines = t.split(QLatin1Char('\n')); return *this; }
    Memo &setLines(const QStringList &l) { lines = l; return *this; }
    QString text() const { return lines.join(QLatin1Char('\n')); }
    qreal neededHeight(const Context &) const override;
    void print(const Context &ctx, Canvas &canvas) override;
};

// Formatted text: the HTML a rich-text editor writes (a letter's body and closing), or
// plain text. Fonts, bold, italic, underline, colours and paragraph alignment print;
// pictures inside the text do not. Point sizes are taken at 96 report pixels per inch.
class RichText : public ItemT<RichText>
{
public:
    QString content;
    RichText &setText(const QString &htmlOrPlain) { content = htmlOrPlain; return *this; }
    qreal neededHeight(const Context &) const override;
    void print(const Context &ctx, Canvas &canvas) override;
};

// The value of one field of the current row, with an optional display mask.
class DbText : public ItemT<DbText>
{
public:
    QString field;
    QString displayMask;
    QString prefixText, suffixText;
    DbText &mask(const QString &m) { displayMask = m; return *this; }
    DbText &prefix(const QString &p) { prefixText = p; return *this; }
    DbText &suffix(const QString &s) { suffixText = s; return *this; }
    QString currentText(const Context &ctx) const;
    qreal neededHeight(const Context &ctx) const override;
    void print(const Context &ctx, Canvas &canvas) override;
};

// A computed value: of the current row (Value), or an aggregate over the detail rows
// seen since the item last printed (Sum, Count, Min, Max, Average). Aggregates reset
// after printing unless keepRunning() is set (running totals, "printed so far").
class Expr : public ItemT<Expr>
{
public:
    enum Kind { Value, Sum, Count, Min, Max, Average };
    Kind kind = Value;
    ValueFn fn;
    QString displayMask;
    QString prefixText, suffixText;
    bool resetAfterPrint = true;

    Expr &mask(const QString &m) { displayMask = m; return *this; }
    Expr &prefix(const QString &p) { prefixText = p; return *this; }
    Expr &suffix(const QString &s) { suffixText = s; return *this; }
    Expr &keepRunning(bool on = true) { resetAfterPrint = !on; return *this; }

    // The value as it would print now.
    QVariant result(const Context &ctx) const;
    QString currentText(const Context &ctx) const;

    void print(const Context &ctx, Canvas &canvas) override;
    void accumulate(const Context &ctx) override;
    void afterPrint() override { if (resetAfterPrint) reset(); }
    void reset() override { m_sum = {}; m_count = 0; m_min.reset(); m_max.reset(); }

private:
    qv::Decimal m_sum;
    qint64 m_count = 0;
    std::optional<qv::Decimal> m_min, m_max;
};

// Values the engine knows: page number, page count, date, time, detail line number.
class SysData : public ItemT<SysData>
{
public:
    enum Kind { PageNumber, PageCount, PageOfCount, Date, Time, DateTime, LineNumber, ReportTitle };
    Kind kind = PageNumber;
    QString prefixText, suffixText;
    int offset = 0; // added to page and line numbers (a report whose first page is 2)
    SysData &prefix(const QString &p) { prefixText = p; return *this; }
    SysData &suffix(const QString &s) { suffixText = s; return *this; }
    SysData &addToNumber(int n) { offset = n; return *this; }
    void print(const Context &ctx, Canvas &canvas) override;
};

// Lines, rectangles, frames, rounded rectangles and ellipses.
class Shape : public ItemT<Shape>
{
public:
    enum Kind { Rectangle, RoundedRectangle, Ellipse, HorizontalLine, VerticalLine, TopBottomLines };
    Kind kind = Rectangle;
    qreal penWidth = 1;
    QColor penColor = Qt::black;
    Qt::PenStyle penStyle = Qt::SolidLine;
    QColor brushColor = Qt::transparent;
    Shape &pen(qreal width, const QColor &c = Qt::black, Qt::PenStyle style = Qt::SolidLine)
    { penWidth = width; penColor = c; penStyle = style; return *this; }
    Shape &brush(const QColor &c) { brushColor = c; return *this; }
    void print(const Context &ctx, Canvas &canvas) override;
};

// A picture, stretched to its box or drawn at its own size (centred on request).
class Picture : public ItemT<Picture>
{
public:
    QImage image;
    bool stretchImage = true;
    bool keepAspect = true;
    bool centerImage = false;
    Picture &setImage(const QImage &img) { image = img; return *this; }
    bool loadFile(const QString &path); // false (and no picture) when the file is missing or unreadable
    Picture &stretchToFit(bool on = true, bool keepAspectRatio = true) { stretchImage = on; keepAspect = keepAspectRatio; return *this; }
    Picture &centered(bool on = true) { centerImage = on; return *this; }
    void print(const Context &ctx, Canvas &canvas) override;
};

// The company logo of the installation (DADOS/LOGO_EMPRESA.BMP), empty when missing.
QImage companyLogo();

// A band: a horizontal strip of items.
class Band
{
public:
    enum Kind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, SubDetail, GroupFooter, Summary, PageFooter, Child };

    Band(Kind kind, qreal height) : m_kind(kind), m_height(height) {}
    Band(const Band &) = delete;
    Band &operator=(const Band &) = delete;

    Kind kind() const { return m_kind; }
    qreal height() const { return m_height; }
    Band &setHeight(qreal h) { m_height = h; return *this; }
    bool enabled = true;
    bool forceNewPage = false;       // start a new page before this band
    bool printOnFirstPage = true;    // page header/footer
    bool printOnLastPage = true;     // page footer
    Frame frame;
    QColor background = Qt::transparent;

    // Called before the band prints for the current row: change texts, hide items;
    // return false to leave the band out this time.
    std::function<bool(Band &, const Context &)> beforePrint;
    Band &onBeforePrint(std::function<bool(Band &, const Context &)> fn) { beforePrint = std::move(fn); return *this; }
    Band &newPage(bool on = true) { forceNewPage = on; return *this; }
    Band &frameAll(qreal width = 1) { frame.top = frame.bottom = frame.left = frame.right = true; frame.width = width; return *this; }

    Label &label(qreal x, qreal y, qreal w, qreal h, const QString &text);
    Label &label(qreal x, qreal y, const QString &text); // width from the text
    Memo &memo(qreal x, qreal y, qreal w, qreal h, const QString &text = {});
    RichText &richText(qreal x, qreal y, qreal w, qreal h, const QString &htmlOrPlain = {});
    DbText &field(qreal x, qreal y, qreal w, qreal h, const QString &fieldName);
    Expr &expr(qreal x, qreal y, qreal w, qreal h, ValueFn fn);
    Expr &sum(qreal x, qreal y, qreal w, qreal h, const QString &fieldName);
    Expr &sum(qreal x, qreal y, qreal w, qreal h, ValueFn fn);
    Expr &count(qreal x, qreal y, qreal w, qreal h);
    Expr &aggregate(Expr::Kind kind, qreal x, qreal y, qreal w, qreal h, ValueFn fn);
    SysData &sysData(qreal x, qreal y, qreal w, qreal h, SysData::Kind kind);
    Shape &shape(qreal x, qreal y, qreal w, qreal h, Shape::Kind kind = Shape::Rectangle);
    Shape &hline(qreal x, qreal y, qreal w, qreal penWidth = 1);
    Shape &vline(qreal x, qreal y, qreal h, qreal penWidth = 1);
    Picture &picture(qreal x, qreal y, qreal w, qreal h, const QImage &img = {});
    Picture &logo(qreal x, qreal y, qreal w, qreal h); // DADOS/LOGO_EMPRESA.BMP when it exists

    template <class T>
    T &add(std::unique_ptr<T> item) { T &ref = *item; m_items.push_back(std::move(item)); return ref; }

    // A band printed right after this one whenever this one prints.
    Band &child(qreal height);
    Band *childBand() const { return m_child.get(); }

    const std::vector<std::unique_ptr<Item>> &items() const { return m_items; }
    Item *find(const QString &objectName) const;

private:
    template <class T> T &place(qreal x, qreal y, qreal w, qreal h);

    Kind m_kind;
    qreal m_height;
    std::vector<std::unique_ptr<Item>> m_items;
    std::unique_ptr<Band> m_child;
};

// A group: header and footer bands around the detail rows that share a key.
class Group
{
public:
    explicit Group(ValueFn key) : m_key(std::move(key)) {}
    Band &header(qreal height = 0);   // created on first call; height 0 prints nothing
    Band &footer(qreal height = 0);
    Band *headerBand() const { return m_header.get(); }
    Band *footerBand() const { return m_footer.get(); }
    Group &newPagePerGroup(bool on = true) { m_newPage = on; return *this; }
    bool newPage() const { return m_newPage; }
    QVariant key(const Context &ctx) const { return m_key(ctx); }

private:
    ValueFn m_key;
    std::unique_ptr<Band> m_header, m_footer;
    bool m_newPage = false;
};

// Rows printed under each detail row from a second source (the items of a sale).
// `open` positions the source for the current master row (filter, re-query) and
// returns it; nullptr prints nothing.
struct SubDetail
{
    std::function<RowSource *(const Context &master)> open;
    std::unique_ptr<Band> band;
    std::unique_ptr<Band> headerBand; // optional, printed before the first sub-row
    std::unique_ptr<Band> footerBand; // optional, after the last; its aggregates see the sub-rows
    Band &header(qreal height);
    Band &footer(qreal height);

private:
    static Band &makeSubBand(std::unique_ptr<Band> &slot, qreal height);
};

class Layout;

class Report
{
    friend class Layout;

public:
    explicit Report(const QString &title = {});
    virtual ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    QString title() const { return m_title; }
    void setTitle(const QString &t) { m_title = t; }
    const PageSetup &page() const { return m_page; }
    PageSetup &page() { return m_page; }
    void setPage(const PageSetup &p) { m_page = p; }
    // Printer chosen for the report, by its name in the system's list; empty: default.
    QString printerName() const { return m_printer; }
    void setPrinterName(const QString &name) { m_printer = name; }
    int copies() const { return m_copies; }
    void setCopies(int n) { m_copies = qMax(1, n); }

    // The rows the detail band walks; without a source the detail band prints once
    // when printDetailWithoutData is set, otherwise not at all.
    void setDataSource(RowSource &rows);                    // not owned
    void setDataSource(std::unique_ptr<RowSource> rows);    // owned by the report
    RowSource *dataSource() const { return m_rows; }
    bool printDetailWithoutData = false;

    Band &title(qreal height);
    Band &pageHeader(qreal height);
    Band &columnHeader(qreal height);
    Band &detail(qreal height);
    Band &summary(qreal height);
    Band &pageFooter(qreal height);
    Group &group(const QString &fieldName);
    Group &group(ValueFn key);
    SubDetail &subDetail(qreal height, std::function<RowSource *(const Context &)> open);

    Band *titleBand() const { return m_titleBand.get(); }
    Band *pageHeaderBand() const { return m_pageHeader.get(); }
    Band *columnHeaderBand() const { return m_columnHeader.get(); }
    Band *detailBand() const { return m_detail.get(); }
    Band *summaryBand() const { return m_summary.get(); }
    Band *pageFooterBand() const { return m_pageFooter.get(); }
    const std::vector<std::unique_ptr<Group>> &groups() const { return m_groups; }

    // Items by name across every band (run-time captions, pictures, memos).
    Item *find(const QString &objectName) const;
    template <class T> T *item(const QString &objectName) const { return dynamic_cast<T *>(find(objectName)); }
    Label *label(const QString &objectName) const { return item<Label>(objectName); }
    Memo *memo(const QString &objectName) const { return item<Memo>(objectName); }
    Picture *picture(const QString &objectName) const { return item<Picture>(objectName); }

    // Lays the report out into finished pages. Can be called again (pages are rebuilt).
    Document render();

    // Every band of the report, for walks over all items.
    std::vector<Band *> allBands() const;

protected:
    // A composite (CompositeReport) prints its parts, in order, in place of bands of its own.
    std::vector<std::unique_ptr<Report>> m_parts;
    bool m_composite = false;

private:
    QString m_title;
    PageSetup m_page;
    QString m_printer;
    int m_copies = 1;
    RowSource *m_rows = nullptr;
    std::unique_ptr<RowSource> m_ownedRows;
    std::unique_ptr<Band> m_titleBand, m_pageHeader, m_columnHeader, m_detail, m_summary, m_pageFooter;
    std::vector<std::unique_ptr<Group>> m_groups;
    std::vector<std::unique_ptr<SubDetail>> m_subDetails;
};

// Several reports printed one after the other as one job: the pages of each part in the
// order they were added, each part laid out as it would be alone (its own page numbers and
// page count), under the composite's title, printer and copies (the parts' own are not
// used). A composite is a Report, so the print dialog, the preview and Layout take it as
// they take any report; its own bands, if any were added, do not print.
//
//   auto c = std::make_unique<qv::report::CompositeReport>(QStringLiteral("Ordem"));
//   c->add(productsReport());
//   c->add(servicesReport());
//   c->setCopies(2);                  // both parts twice, in one job
//   Document doc = c->render();       // the first part's pages, then the second's
class CompositeReport : public Report
{
public:
    explicit CompositeReport(const QString &title = {});
    Report &add(std::unique_ptr<Report> part);
    int partCount() const { return int(m_parts.size()); }
    Report &part(int index) const { return *m_parts.at(size_t(index)); }
};

// A report laid out by steps, so that its first pages can be shown while the rest is
// still being laid out (the preview lays out the rest between events). The pages are the
// ones render() gives (a composite's pages show part by part, once each part is laid out).
// A page that prints the page count ("página X de Y") is ready only
// once the whole report is laid out. The report must outlive the layout and must not be
// rendered by anyone else meanwhile.
class Layout
{
public:
    explicit Layout(Report &report);
    ~Layout();
    Layout(const Layout &) = delete;
    Layout &operator=(const Layout &) = delete;

    bool finished() const;
    // Pages finished and ready to be shown, from the first (all of them once finished).
    int readyPages() const;
    // Lays out until `pages` pages are ready or the report ends; true when they are.
    bool layOutUntil(int pages);
    // Lays out for about `milliseconds`; true once the report is finished.
    bool layOutFor(int milliseconds);
    void finish();
    // The pages so far (every page, with page counts filled in, once finished).
    const Document &document() const;
    // Finishes the layout and hands over the document.
    Document take();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace qv::report
