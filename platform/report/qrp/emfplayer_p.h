#pragma once
// The EMF player's own pieces, shared by its files: the device context it keeps, the objects
// a record creates, and the player itself. emfplayer.cpp reads the header and draws,
// emfplayer_records.cpp walks the records and makes the objects (and decodes bitmaps),
// emfplayer_clip.cpp keeps the clip region, emfplayer_text.cpp writes the text.

#include "qv/qrp/emf.h"
#include "emfformat.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <QTransform>
#include <QVector>
#include <optional>
#include <variant>

namespace qv::qrp::emfplay {

using namespace emf;

struct Span {
    const uchar *p = nullptr;
    quint32 size = 0;
    bool has(quint64 off, quint64 len) const { return off <= size && len <= size - off; }
};

// The bitmap described by a BITMAPINFO and its bits inside one record. Null on any
// inconsistency (sizes beyond the record, unsupported format, absurd dimensions).
QImage decodeDib(const Span &rec, quint32 offBmi, quint32 cbBmi, quint32 offBits, quint32 cbBits, bool useAlpha);

struct PenObj { QPen pen; double width = 0; };   // the width as the record gives it
struct BrushObj { QBrush brush; };
struct FontObj { QFont font; double height = 12; bool cellHeight = false; double escapement = 0; };
using Obj = std::variant<std::monostate, PenObj, BrushObj, FontObj>;

struct DcState {
    QPen pen = QPen(Qt::black, 0);
    double penWidth = 0;          // logical width, 0 = one device pixel
    bool penCosmetic = true;
    QBrush brush = QBrush(Qt::white);
    FontObj font;
    QColor textColor = Qt::black;
    QColor bkColor = Qt::white;
    bool bkOpaque = true;
    quint32 textAlign = TA_TOP | TA_LEFT;
    Qt::FillRule fill = Qt::OddEvenFill;
    quint32 mapMode = MM_TEXT;
    QPointF winOrg, vpOrg;
    QSizeF winExt{1, 1}, vpExt{1, 1};
    QTransform world;
    std::optional<QRegion> clip;        // target pixels, inside the page bound
    QPointF cp;
    bool clockwise = false;
};

class Player {
public:
    Player(const QByteArray &emf, const EmfHeaderInfo &h, QPainter &painter, const QRectF &target, EmfPlayStats *stats);
    void run();

private:
    static QFont defaultFont();

    // ---- record access -----------------------------------------------------
    bool has(quint64 off, quint64 len) const { return m_rec.has(off, len); }
    quint32 u32(quint32 off) const { return has(off, 4) ? rd32(m_rec.p + off) : 0; }
    qint32 i32(quint32 off) const { return qint32(u32(off)); }
    float f32(quint32 off) const { return has(off, 4) ? rdf(m_rec.p + off) : 0.f; }
    QPointF pointL(quint32 off) const { return QPointF(i32(off), i32(off + 4)); }
    QRectF boxL(quint32 off) const;
    bool needs(quint32 len) const { return has(0, len); }

    QVector<QPointF> points(quint32 off, quint64 count, bool small) const;

    // ---- transforms --------------------------------------------------------
    QTransform pageTransform() const;
    QTransform logicalToDevice() const { return m_st.world * pageTransform(); }
    QTransform full() const { return logicalToDevice() * m_base * m_orig; }

    // ---- painter set-up ----------------------------------------------------
    void applyClip();
    QPen currentPen() const;
    void prepare(bool stroke, bool fill);
    void tameStroke(const QRectF &logicalBox);

    // ---- records -----------------------------------------------------------
    void record(quint32 type);
    QColor color(quint32 off) const;
    QTransform xform(quint32 off) const;
    void store(quint32 h, Obj o);
    static Qt::PenStyle penStyle(quint32 s);
    void createPen();
    void extCreatePen();
    void storePen(quint32 h, const QPen &pen, double width, bool cosmetic);
    void createBrush();
    void createDibBrush();
    void createFont();
    void selectObject(quint32 h);
    void setPen(const QPen &pen, double width, bool cosmetic);

    // ---- clipping ----------------------------------------------------------
    QRegion regionData(quint32 off, quint32 cb) const;
    static QRegion regionOf(const QVector<QRect> &rects);
    QRect rectAt(quint32 r) const;
    QRect pageBound(const QRectF &target) const;

    QRegion everything() const { return QRegion(m_bound); }

    QRect deviceToTarget(const QRectF &device) const;
    QRegion regionToTarget(const QRegion &device) const;
    static QPolygonF clipPolygon(const QPolygonF &in, const QRectF &r);
    QRegion toRegion(const QPainterPath &logical) const;
    void combineClip(const QRegion &given, quint32 mode);
    void extSelectClipRgn();

    // ---- drawing -----------------------------------------------------------
    void shape(const QPainterPath &p, bool stroke, bool fill);
    void poly(bool small, bool closed, bool bezier, bool fromCurrent);
    void polyPoly(bool small, bool closed);
    void polyDraw(bool small);
    static double angleOf(const QRectF &box, const QPointF &pt);
    void arc(quint32 type);
    void angleArc();
    void fillRgn(quint32 type);
    void drawBitmap(const QRectF &dest, QImage img, QRectF src, bool bottomUpSrc, quint32 rop, double opacity = 1);
    void fillWithRop(const QRectF &dest, quint32 rop);
    void bitBlt(bool stretch);
    bool dibBottomUp(quint32 offBmi, quint32 cbBmi) const;
    void stretchDibits();
    void setDibitsToDevice();
    void alphaBlend(bool transparentColor);
    void gradientFill();
    void extTextOut(bool wide);

    QPainter &m_p;
    EmfPlayStats *m_stats = nullptr;
    QRect m_bound;   // target pixels the clip is cut to
    // Rectangles gone through making and combining clips, against a budget for the page.
    static constexpr qint64 kClipBudget = 2'000'000;
    mutable qint64 m_clipWork = 0;
    const uchar *m_data = nullptr;
    quint32 m_size = 0;
    Span m_rec;
    QSizeF m_ppmm;
    QTransform m_base, m_orig;
    bool m_origClip = false;
    QPainterPath m_origClipPath;
    double m_devToTarget = 1;
    DcState m_st;
    QVector<DcState> m_stack;
    QVector<Obj> m_objects;
    QPainterPath m_path;
    bool m_inPath = false;
    bool m_clipDirty = false;
};

} // namespace qv::qrp::emfplay
