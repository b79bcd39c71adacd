#pragma once
// Finished report pages: a page model independent of any output device.
//
// Every page is a display list of drawing operations in report pixels (96 per inch,
// origin at the paper's top-left corner, margins included). A page can be replayed onto
// any QPainter: the preview widget, a QPrinter, a QPdfWriter, an image, or the EMF
// recorder used for saved report files. Texts stay texts, so tests can read a page.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPen>
#include <QBrush>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

class QPainter;
class QPrinter;

namespace qv::report {

constexpr qreal kPxPerInch = 96.0;
constexpr qreal kPxPerMm = kPxPerInch / 25.4;
inline qreal mmToPx(qreal mm) { return mm * kPxPerMm; }
inline qreal pxToMm(qreal px) { return px / kPxPerMm; }

enum class Paper { A4, Letter, Legal, A5, Custom };

// Paper, orientation and margins of a report. Sizes in millimetres.
struct PageSetup
{
    Paper paper = Paper::A4;
    QSizeF customMm{210, 297};      // width x height for Paper::Custom, portrait
    bool landscape = false;
    qreal topMm = 10, bottomMm = 10, leftMm = 10, rightMm = 10;

    static PageSetup a4(bool landscape = false) { PageSetup p; p.landscape = landscape; return p; }
    static PageSetup a5() { PageSetup p; p.paper = Paper::A5; return p; }
    static PageSetup letter() { PageSetup p; p.paper = Paper::Letter; return p; }
    static PageSetup custom(qreal widthMm, qreal heightMm) { PageSetup p; p.paper = Paper::Custom; p.customMm = {widthMm, heightMm}; return p; }
    PageSetup &margins(qreal top, qreal bottom, qreal left, qreal right)
    { topMm = top; bottomMm = bottom; leftMm = left; rightMm = right; return *this; }
    PageSetup &margins(qreal all) { return margins(all, all, all, all); }

    QSizeF sizeMm() const;          // oriented
    QSizeF sizePx() const { const QSizeF s = sizeMm(); return {mmToPx(s.width()), mmToPx(s.height())}; }
    // Printable area in report pixels, relative to the paper's corner.
    QRectF contentPx() const;
};

struct TextOp
{
    QRectF rect;
    QString text;
    QFont font;                 // pixel-sized, in report pixels
    QColor color = Qt::black;
    int flags = 0;              // Qt::AlignmentFlag | Qt::TextFlag
    // Texts that need the final page count carry a template with "{PAGECOUNT}".
    bool pageCountTemplate = false;
};
struct LineOp { QLineF line; QPen pen; };
struct ShapeOp
{
    enum Kind { Rectangle, RoundedRectangle, Ellipse };
    QRectF rect;
    QPen pen;
    QBrush brush;
    Kind kind = Rectangle;
};
struct ImageOp { QRectF rect; QImage image; };
// A page read back from a saved report: an EMF image played into `rect`.
struct EmfOp { QRectF rect; QByteArray emf; };
using PaintOp = std::variant<TextOp, LineOp, ShapeOp, ImageOp, EmfOp>;

class Page
{
public:
    Page() = default;
    explicit Page(QSizeF sizeMm) : m_sizeMm(sizeMm) {}

    QSizeF sizeMm() const { return m_sizeMm; }
    QSizeF sizePx() const { return {mmToPx(m_sizeMm.width()), mmToPx(m_sizeMm.height())}; }
    const std::vector<PaintOp> &ops() const { return m_ops; }
    std::vector<PaintOp> &ops() { return m_ops; }
    void add(PaintOp op) { m_ops.push_back(std::move(op)); }

    // Replays the page onto `painter`, whose coordinates are device units; `pxToDevice`
    // scales report pixels (e.g. device dpi / 96). The painter's current transform is kept.
    void paint(QPainter &painter, qreal pxToDevice = 1.0) const;

    // Every text drawn on the page, in drawing order (tests, search).
    QStringList texts() const;
    // Text ops whose text contains `needle`.
    std::vector<const TextOp *> findTexts(const QString &needle) const;

private:
    QSizeF m_sizeMm{210, 297};
    std::vector<PaintOp> m_ops;
};

struct Document
{
    QString title;
    QString printerName;        // empty: the system's default printer
    int copies = 1;
    std::vector<Page> pages;

    int pageCount() const { return int(pages.size()); }
    // Replaces "{PAGECOUNT}" in the page-count templates by the real count.
    void resolvePageCount();
};

// Picture of one page at `dpi` dots per inch on a white background.
QImage renderPageImage(const Page &page, qreal dpi = kPxPerInch);

// PDF of every page (page size taken from each page). False with `error` set on failure.
bool exportPdf(const Document &doc, const QString &path, QString *error = nullptr);

// Sends pages [from, to] (1-based, 0 = all) to a printer already set up by the caller.
// Page size and orientation follow the document. False with `error` set on failure.
bool printDocument(const Document &doc, QPrinter &printer, int fromPage = 0, int toPage = 0,
                   QString *error = nullptr);

// Saved report files (.qrp): every page recorded as an EMF image. Pages read back hold
// their picture (one EmfOp each) and paint, print and export like rendered pages.
bool saveQrp(const Document &doc, const QString &path, QString *error = nullptr, bool compress = false);
bool loadQrp(const QString &path, Document *doc, QString *error = nullptr);
// EMF image of one page (the recorder works in `dpi` device units).
QByteArray pageToEmf(const Page &page, int dpi = 300);

// Resolves a font as the layouts name it: "Arial" -> Liberation Sans, "Courier New" ->
// Liberation Mono, "Times New Roman" -> Liberation Serif. Size in report pixels.
QFont reportFont(const QString &family, qreal pixelSize, bool bold = false, bool italic = false,
                 bool underline = false);

} // namespace qv::report
