#include "qv/qrp/emf.h"
#include "emfformat.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRegion>
#include <QTextLayout>
#include <QtEndian>
#include <QVector>
#include <cmath>
#include <cstring>

namespace qv::qrp {

using namespace emf;

namespace {

// Builds one EMF record; the size field is filled by finish().
class Rec {
public:
    explicit Rec(quint32 type) { u32(type); u32(0); }
    Rec &u32(quint32 v) { char b[4]; qToLittleEndian(v, b); m_b.append(b, 4); return *this; }
    Rec &i32(qint32 v) { return u32(quint32(v)); }
    Rec &u16(quint16 v) { char b[2]; qToLittleEndian(v, b); m_b.append(b, 2); return *this; }
    Rec &i16(qint16 v) { return u16(quint16(v)); }
    Rec &u8(quint8 v) { m_b.append(char(v)); return *this; }
    Rec &f32(float f) { quint32 v; std::memcpy(&v, &f, 4); return u32(v); }
    Rec &rect(const QRect &r) { return i32(r.left()).i32(r.top()).i32(r.right()).i32(r.bottom()); }
    Rec &ltrb(int l, int t, int r, int b) { return i32(l).i32(t).i32(r).i32(b); }
    Rec &bytes(const QByteArray &a) { m_b.append(a); return *this; }
    Rec &pad() { while (m_b.size() % 4) m_b.append('\0'); return *this; }
    int size() const { return int(m_b.size()); }
    void setU32(int off, quint32 v) { qToLittleEndian(v, m_b.data() + off); }
    QByteArray finish() { pad(); setU32(4, quint32(m_b.size())); return m_b; }
private:
    QByteArray m_b;
};

quint32 colorRef(const QColor &c)
{
    const QColor rgb = c.toRgb();
    return quint32(rgb.red()) | quint32(rgb.green()) << 8 | quint32(rgb.blue()) << 16;
}

int clampI(double v)
{
    if (!std::isfinite(v))
        return 0;
    return int(std::clamp(std::lround(v), -(1L << 30), 1L << 30));
}

// Inclusive integer box of a rectangle in device units.
QRect deviceBox(const QRectF &r)
{
    return QRect(QPoint(clampI(std::floor(r.left())), clampI(std::floor(r.top()))),
                 QPoint(clampI(std::ceil(r.right())) - 1, clampI(std::ceil(r.bottom())) - 1));
}

QByteArray dibOf(const QImage &img, bool alpha, QByteArray *header)
{
    // BITMAPINFOHEADER, bottom-up rows padded to 4 bytes.
    const int w = img.width(), h = img.height();
    const int bpp = alpha ? 32 : 24;
    const int stride = ((w * bpp + 31) / 32) * 4;
    QByteArray bits(qsizetype(stride) * h, '\0');
    const QImage src = img.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_BGR888);
    const int rowBytes = w * bpp / 8;
    for (int y = 0; y < h; ++y)
        std::memcpy(bits.data() + qsizetype(h - 1 - y) * stride, src.constScanLine(y), size_t(rowBytes));
    QByteArray b;
    auto put32 = [&](quint32 v) { char c[4]; qToLittleEndian(v, c); b.append(c, 4); };
    auto put16 = [&](quint16 v) { char c[2]; qToLittleEndian(v, c); b.append(c, 2); };
    put32(40); put32(quint32(w)); put32(quint32(h)); put16(1); put16(quint16(bpp));
    put32(BI_RGB); put32(quint32(bits.size())); put32(0); put32(0); put32(0); put32(0);
    *header = b;
    return bits;
}

} // namespace

class EmfPaintEngine : public QPaintEngine {
public:
    explicit EmfPaintEngine(EmfRecorder *dev)
        : QPaintEngine(QPaintEngine::AllFeatures), m_dev(dev)
    {
        add(Rec(EMR_SETBKMODE).u32(TRANSPARENT).finish());
        add(Rec(EMR_SETTEXTALIGN).u32(TA_BASELINE | TA_LEFT).finish());
        add(Rec(EMR_SETPOLYFILLMODE).u32(ALTERNATE).finish());
        m_fillMode = ALTERNATE;
    }

    bool begin(QPaintDevice *) override
    {
        m_penKey.clear();
        m_brushKey.clear();
        m_fontKey.clear();
        m_textColor = -1;
        m_xform = QTransform();
        m_pen = QPen();
        m_brush = QBrush();
        m_font = QFont();
        if (m_clipEmitted) {
            m_clip.reset();
            m_clipOn = false;
            m_clipDirty = true;
        }
        setActive(true);
        return true;
    }

    bool end() override
    {
        // Leave the page in a clean state for a later painter.
        if (m_clipEmitted) {
            add(Rec(EMR_EXTSELECTCLIPRGN).u32(0).u32(RGN_COPY).finish());
            m_clipEmitted = false;
        }
        return true;
    }

    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &st) override
    {
        const auto f = st.state();
        if (f & DirtyTransform)
            m_xform = st.transform();
        if (f & DirtyPen)
            m_pen = st.pen();
        if (f & DirtyBrush)
            m_brush = st.brush();
        if (f & DirtyFont)
            m_font = st.font();
        if (f & DirtyBackground)
            m_bkColor = st.backgroundBrush().color();
        if (f & DirtyBackgroundMode)
            m_bkOpaque = st.backgroundMode() == Qt::OpaqueMode;
        if (f & (DirtyClipPath | DirtyClipRegion)) {
            QPainterPath p;
            if (f & DirtyClipPath)
                p = st.clipPath();
            else
                p.addRegion(st.clipRegion());
            p = st.transform().map(p);
            switch (st.clipOperation()) {
            case Qt::NoClip:
                m_clip.reset();
                m_clipOn = false;
                break;
            case Qt::ReplaceClip:
                m_clip = p;
                m_clipOn = true;
                break;
            case Qt::IntersectClip:
                m_clip = m_clip ? m_clip->intersected(p) : p;
                m_clipOn = true;
                break;
            }
            m_clipDirty = true;
        }
        if (f & DirtyClipEnabled) {
            m_clipOn = st.isClipEnabled();
            m_clipDirty = true;
        }
    }

    // ---- drawing ---------------------------------------------------------------

    void drawRects(const QRectF *rects, int count) override
    {
        if (!prepare(true, true))
            return;
        for (int i = 0; i < count; ++i) {
            const QRectF r = rects[i].normalized();
            if (m_xform.type() <= QTransform::TxScale) {
                const QRectF d = m_xform.mapRect(r);
                add(Rec(EMR_RECTANGLE).ltrb(clampI(d.left()), clampI(d.top()), clampI(d.right()), clampI(d.bottom())).finish());
                grow(d);
            } else {
                polygon(m_xform.map(QPolygonF(r)), EMR_POLYGON16, EMR_POLYGON);
            }
        }
    }

    void drawLines(const QLineF *lines, int count) override
    {
        if (count <= 0 || !prepare(true, false))
            return;
        // One EMR_POLYPOLYLINE16 (or the 32-bit form) with two points per line.
        QVector<QPoint> pts;
        pts.reserve(count * 2);
        QRectF box;
        for (int i = 0; i < count; ++i) {
            const QPointF a = m_xform.map(lines[i].p1()), b = m_xform.map(lines[i].p2());
            pts << QPoint(clampI(a.x()), clampI(a.y())) << QPoint(clampI(b.x()), clampI(b.y()));
            box |= QRectF(a, b).normalized().adjusted(-0.5, -0.5, 0.5, 0.5);
        }
        const bool small = fits16(pts);
        Rec r(small ? EMR_POLYPOLYLINE16 : EMR_POLYPOLYLINE);
        r.rect(deviceBox(box)).u32(quint32(count)).u32(quint32(pts.size()));
        for (int i = 0; i < count; ++i)
            r.u32(2);
        putPoints(r, pts, small);
        add(r.finish());
        grow(box);
    }

    void drawEllipse(const QRectF &rect) override
    {
        if (m_xform.type() > QTransform::TxScale) {
            QPainterPath p;
            p.addEllipse(rect);
            drawPath(p);
            return;
        }
        if (!prepare(true, true))
            return;
        const QRectF d = m_xform.mapRect(rect.normalized());
        add(Rec(EMR_ELLIPSE).ltrb(clampI(d.left()), clampI(d.top()), clampI(d.right()), clampI(d.bottom())).finish());
        grow(d);
    }

    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        if (count <= 0)
            return;
        const bool line = mode == PolylineMode;
        if (!prepare(true, !line))
            return;
        if (!line)
            setFillMode(mode == WindingMode ? WINDING : ALTERNATE);
        QPolygonF poly;
        poly.reserve(count);
        for (int i = 0; i < count; ++i)
            poly << m_xform.map(points[i]);
        if (line)
            polygon(poly, EMR_POLYLINE16, EMR_POLYLINE);
        else
            polygon(poly, EMR_POLYGON16, EMR_POLYGON);
    }

    void drawPoints(const QPointF *points, int count) override
    {
        QVector<QLineF> lines;
        for (int i = 0; i < count; ++i)
            lines << QLineF(points[i], points[i] + QPointF(0.01, 0));
        drawLines(lines.constData(), int(lines.size()));
    }

    void drawPath(const QPainterPath &path) override
    {
        const bool fill = m_brush.style() != Qt::NoBrush;
        const bool stroke = m_pen.style() != Qt::NoPen;
        if ((!fill && !stroke) || path.isEmpty() || !prepare(stroke, fill))
            return;
        setFillMode(path.fillRule() == Qt::WindingFill ? WINDING : ALTERNATE);
        const QPainterPath d = m_xform.map(path);
        add(Rec(EMR_BEGINPATH).finish());
        writePath(d);
        add(Rec(EMR_ENDPATH).finish());
        const QRectF box = d.controlPointRect().adjusted(-penPad(), -penPad(), penPad(), penPad());
        const quint32 op = fill && stroke ? EMR_STROKEANDFILLPATH : fill ? EMR_FILLPATH : EMR_STROKEPATH;
        add(Rec(op).rect(deviceBox(box)).finish());
        grow(box);
    }

    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override
    {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }

    void drawImage(const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags) override
    {
        if (image.isNull() || r.isEmpty())
            return;
        prepare(false, false);
        QRect src = sr.toAlignedRect().intersected(image.rect());
        if (src.isEmpty())
            return;
        QImage img = image.copy(src);
        const bool simple = m_xform.type() <= QTransform::TxScale;
        QRectF dest = simple ? m_xform.mapRect(r) : r;
        // Keep no more pixels than the page can show.
        const QRectF onPage = m_xform.mapRect(r);
        const QSize want(qMax(1, int(std::ceil(onPage.width()))), qMax(1, int(std::ceil(onPage.height()))));
        if (img.width() > want.width() * 3 / 2 && img.height() > want.height() * 3 / 2)
            img = img.scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const bool alpha = img.hasAlphaChannel();
        if (!simple)
            setWorld(m_xform);
        QByteArray bmi;
        const QByteArray bits = dibOf(img, alpha, &bmi);
        const QRect box = deviceBox(onPage);
        const int dx = clampI(dest.left()), dy = clampI(dest.top());
        const int dw = qMax(1, clampI(dest.right()) - dx), dh = qMax(1, clampI(dest.bottom()) - dy);
        if (alpha) {
            // EMR_ALPHABLEND: header 108 bytes, then the bitmap info and bits.
            Rec rec(EMR_ALPHABLEND);
            rec.rect(box).i32(dx).i32(dy).i32(dw).i32(dh);
            rec.u8(0).u8(0).u8(255).u8(1);   // AC_SRC_OVER, flags, constant alpha, AC_SRC_ALPHA
            rec.i32(0).i32(0);
            rec.f32(1).f32(0).f32(0).f32(1).f32(0).f32(0);   // XformSrc
            rec.u32(0).u32(DIB_RGB_COLORS);
            rec.u32(108).u32(quint32(bmi.size())).u32(quint32(108 + bmi.size())).u32(quint32(bits.size()));
            rec.i32(img.width()).i32(img.height());
            rec.bytes(bmi).bytes(bits);
            add(rec.finish());
        } else {
            Rec rec(EMR_STRETCHDIBITS);
            rec.rect(box).i32(dx).i32(dy).i32(0).i32(0).i32(img.width()).i32(img.height());
            rec.u32(80).u32(quint32(bmi.size())).u32(quint32(80 + bmi.size())).u32(quint32(bits.size()));
            rec.u32(DIB_RGB_COLORS).u32(SRCCOPY).i32(dw).i32(dh);
            rec.bytes(bmi).bytes(bits);
            add(rec.finish());
        }
        if (!simple)
            resetWorld();
        grow(onPage);
    }

    void drawTextItem(const QPointF &p, const QTextItem &ti) override
    {
        const QString text = ti.text();
        if (text.isEmpty())
            return;
        prepare(false, false);
        QFont font = ti.font();
        m_texts << text;

        // Simple transforms are applied to the coordinates and the font size; rotated,
        // sheared or unevenly scaled text goes through the world transform.
        const bool simple = m_xform.type() <= QTransform::TxScale
            && std::abs(std::abs(m_xform.m11()) - std::abs(m_xform.m22())) < 1e-6 && m_xform.m11() > 0 && m_xform.m22() > 0;
        const double scale = simple ? m_xform.m11() : 1.0;

        double pxSize = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * m_dev->logicalDpiY() / 72.0;
        const int height = -qMax(1, clampI(pxSize * scale));
        selectFont(font, height);
        const quint32 color = colorRef(m_pen.color());
        if (qint64(color) != m_textColor) {
            add(Rec(EMR_SETTEXTCOLOR).u32(color).finish());
            m_textColor = color;
        }

        // Advance of every UTF-16 unit from the shaped line, so the player keeps the layout.
        QTextLayout layout(text, font, m_dev);
        QTextOption opt;
        opt.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(opt);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        const int n = int(text.size());
        QVector<qint32> dx(n);
        double prev = 0;
        int prevI = 0;
        for (int i = 0; i < n; ++i) {
            double next = line.isValid() ? line.cursorToX(i + 1) : 0;
            if (i + 1 < n && text.at(i + 1).isLowSurrogate())
                next = prev;
            const int nextI = clampI(next * scale);
            dx[i] = nextI - prevI;
            prev = next;
            prevI = nextI;
        }
        const double width = line.isValid() ? line.naturalTextWidth() : ti.width();

        const QPointF origin = simple ? m_xform.map(p) : p;
        const QFontMetricsF fm(font, m_dev);
        const QRectF logicalBox(p.x(), p.y() - fm.ascent(), width, fm.ascent() + fm.descent());
        const QRectF box = m_xform.mapRect(logicalBox);
        if (!simple)
            setWorld(m_xform);

        Rec r(EMR_EXTTEXTOUTW);
        r.rect(deviceBox(box));
        if (simple)
            r.u32(GM_COMPATIBLE).f32(float(2540.0 / m_dev->dpi())).f32(float(2540.0 / m_dev->dpi()));
        else
            r.u32(GM_ADVANCED).f32(0).f32(0);
        const quint32 offString = 76;
        const quint32 strBytes = quint32(n * 2);
        const quint32 offDx = offString + ((strBytes + 3) & ~3u);
        r.i32(clampI(origin.x())).i32(clampI(origin.y())).u32(quint32(n)).u32(offString).u32(0);
        r.ltrb(0, 0, -1, -1).u32(offDx);
        for (QChar c : text)
            r.u16(c.unicode());
        r.pad();
        for (qint32 d : dx)
            r.i32(d);
        add(r.finish());
        if (!simple)
            resetWorld();
        grow(box);
    }

    // ---- output ----------------------------------------------------------------

    QByteArray data() const
    {
        const QSize px = m_dev->sizePixels();
        const QSizeF mm = m_dev->pageSizeMm();
        const QString desc = QStringLiteral("Quorvel") + QChar(0) + QStringLiteral("Relatório") + QChar(0) + QChar(0);
        const quint32 descBytes = quint32(desc.size() * 2);
        const quint32 headerSize = 108 + ((descBytes + 3) & ~3u);
        Rec eof(EMR_EOF);
        eof.u32(0).u32(16).u32(20);
        const QByteArray eofRec = eof.finish();
        const quint32 total = headerSize + quint32(m_body.size()) + quint32(eofRec.size());

        Rec h(EMR_HEADER);
        if (m_bounds.isEmpty())
            h.ltrb(0, 0, -1, -1);
        else
            h.rect(deviceBox(m_bounds));
        h.ltrb(0, 0, clampI(mm.width() * 100), clampI(mm.height() * 100));
        h.u32(kEmfSignature).u32(0x10000).u32(total).u32(quint32(m_records + 2));
        h.u16(quint16(m_maxHandle + 1)).u16(0);
        h.u32(quint32(desc.size())).u32(108).u32(0);
        // Reference device: the page itself at the recorder's resolution.
        const int umW = clampI(px.width() * 25400.0 / m_dev->dpi());
        const int umH = clampI(px.height() * 25400.0 / m_dev->dpi());
        h.i32(px.width()).i32(px.height()).i32(qMax(1, clampI(umW / 1000.0))).i32(qMax(1, clampI(umH / 1000.0)));
        h.u32(0).u32(0).u32(0);         // no pixel format, no OpenGL
        h.i32(umW).i32(umH);            // micrometres
        for (QChar c : desc)
            h.u16(c.unicode());
        QByteArray out = h.finish();
        out.reserve(total);
        out += m_body;
        out += eofRec;
        return out;
    }

    QStringList texts() const { return m_texts; }

private:
    void add(const QByteArray &rec)
    {
        m_body += rec;
        ++m_records;
    }
    void grow(const QRectF &r) { m_bounds |= r.normalized().adjusted(-0.5, -0.5, 0.5, 0.5); }

    double penWidthDevice() const
    {
        if (m_pen.isCosmetic() || m_pen.widthF() <= 0)
            return 1;
        const double s = std::sqrt(std::abs(m_xform.determinant()));
        return m_pen.widthF() * (s > 0 ? s : 1);
    }
    double penPad() const { return m_pen.style() == Qt::NoPen ? 0 : penWidthDevice() / 2; }

    static bool fits16(const QVector<QPoint> &pts)
    {
        for (const QPoint &p : pts)
            if (p.x() < -32768 || p.x() > 32767 || p.y() < -32768 || p.y() > 32767)
                return false;
        return true;
    }
    static void putPoints(Rec &r, const QVector<QPoint> &pts, bool small)
    {
        for (const QPoint &p : pts) {
            if (small)
                r.i16(qint16(p.x())).i16(qint16(p.y()));
            else
                r.i32(p.x()).i32(p.y());
        }
    }

    void polygon(const QPolygonF &poly, quint32 type16, quint32 type32)
    {
        QVector<QPoint> pts;
        pts.reserve(poly.size());
        for (const QPointF &p : poly)
            pts << QPoint(clampI(p.x()), clampI(p.y()));
        const QRectF box = poly.boundingRect().adjusted(-penPad(), -penPad(), penPad(), penPad());
        const bool small = fits16(pts);
        Rec r(small ? type16 : type32);
        r.rect(deviceBox(box)).u32(quint32(pts.size()));
        putPoints(r, pts, small);
        add(r.finish());
        grow(box);
    }

    void writePath(const QPainterPath &path)
    {
        int i = 0;
        const int n = path.elementCount();
        QPointF start;
        bool open = false;
        while (i < n) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.isMoveTo()) {
                if (open && path.elementAt(i - 1).x == start.x() && path.elementAt(i - 1).y == start.y())
                    add(Rec(EMR_CLOSEFIGURE).finish());
                start = QPointF(e.x, e.y);
                add(Rec(EMR_MOVETOEX).i32(clampI(e.x)).i32(clampI(e.y)).finish());
                open = true;
                ++i;
            } else if (e.isLineTo()) {
                QVector<QPoint> pts;
                while (i < n && path.elementAt(i).isLineTo()) {
                    pts << QPoint(clampI(path.elementAt(i).x), clampI(path.elementAt(i).y));
                    ++i;
                }
                const bool small = fits16(pts);
                Rec r(small ? EMR_POLYLINETO16 : EMR_POLYLINETO);
                r.ltrb(0, 0, -1, -1).u32(quint32(pts.size()));
                putPoints(r, pts, small);
                add(r.finish());
            } else if (e.isCurveTo()) {
                QVector<QPoint> pts;
                while (i + 2 < n && path.elementAt(i).isCurveTo()) {
                    for (int k = 0; k < 3; ++k)
                        pts << QPoint(clampI(path.elementAt(i + k).x), clampI(path.elementAt(i + k).y));
                    i += 3;
                }
                if (pts.isEmpty()) {
                    ++i;
                    continue;
                }
                const bool small = fits16(pts);
                Rec r(small ? EMR_POLYBEZIERTO16 : EMR_POLYBEZIERTO);
                r.ltrb(0, 0, -1, -1).u32(quint32(pts.size()));
                putPoints(r, pts, small);
                add(r.finish());
            } else {
                ++i;
            }
        }
        if (open && n > 1 && path.elementAt(n - 1).x == start.x() && path.elementAt(n - 1).y == start.y())
            add(Rec(EMR_CLOSEFIGURE).finish());
    }

    void setFillMode(quint32 mode)
    {
        if (mode != m_fillMode) {
            add(Rec(EMR_SETPOLYFILLMODE).u32(mode).finish());
            m_fillMode = mode;
        }
    }

    void setWorld(const QTransform &t)
    {
        add(Rec(EMR_SETWORLDTRANSFORM).f32(float(t.m11())).f32(float(t.m12())).f32(float(t.m21()))
                .f32(float(t.m22())).f32(float(t.dx())).f32(float(t.dy())).finish());
    }
    void resetWorld()
    {
        add(Rec(EMR_MODIFYWORLDTRANSFORM).f32(1).f32(0).f32(0).f32(1).f32(0).f32(0).u32(MWT_IDENTITY).finish());
    }

    quint32 newHandle()
    {
        quint32 h;
        if (!m_free.isEmpty()) {
            h = m_free.takeLast();
        } else {
            h = ++m_lastHandle;
        }
        m_maxHandle = qMax(m_maxHandle, h);
        return h;
    }
    void release(quint32 &h)
    {
        if (h) {
            add(Rec(EMR_DELETEOBJECT).u32(h).finish());
            m_free << h;
            h = 0;
        }
    }

    // Emits pending clip, pen and brush. Returns false when nothing would be drawn.
    bool prepare(bool usePen, bool useBrush)
    {
        if (m_clipDirty)
            emitClip();
        if (usePen)
            selectPen();
        if (useBrush)
            selectBrush();
        if (m_bkOpaque != m_bkOpaqueEmitted) {
            add(Rec(EMR_SETBKMODE).u32(m_bkOpaque ? OPAQUE : TRANSPARENT).finish());
            m_bkOpaqueEmitted = m_bkOpaque;
        }
        if (m_bkOpaque && m_bkColor.rgb() != m_bkColorEmitted.rgb()) {
            add(Rec(EMR_SETBKCOLOR).u32(colorRef(m_bkColor)).finish());
            m_bkColorEmitted = m_bkColor;
        }
        return true;
    }

    void emitClip()
    {
        m_clipDirty = false;
        if (!m_clipOn || !m_clip) {
            if (m_clipEmitted) {
                add(Rec(EMR_EXTSELECTCLIPRGN).u32(0).u32(RGN_COPY).finish());
                m_clipEmitted = false;
            }
            return;
        }
        QRegion region;
        const QRectF br = m_clip->boundingRect();
        QPainterPath asRect;
        asRect.addRect(br);
        if (m_clip->elementCount() <= 5 && (m_clip->subtracted(asRect).isEmpty()) && m_clip->contains(br.adjusted(0.01, 0.01, -0.01, -0.01)))
            region = QRegion(deviceBox(br).adjusted(0, 0, 1, 1));
        else
            region = QRegion(m_clip->toFillPolygon().toPolygon(), m_clip->fillRule());
        Rec r(EMR_EXTSELECTCLIPRGN);
        const int count = region.rectCount();
        const quint32 cb = 32 + 16 * quint32(count);
        r.u32(cb).u32(RGN_COPY);
        r.u32(32).u32(1).u32(quint32(count)).u32(16 * quint32(count));
        const QRect b = region.boundingRect();
        r.ltrb(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
        for (const QRect &rc : region)
            r.ltrb(rc.left(), rc.top(), rc.right() + 1, rc.bottom() + 1);
        add(r.finish());
        m_clipEmitted = true;
    }

    void selectPen()
    {
        QString key;
        if (m_pen.style() == Qt::NoPen) {
            key = QStringLiteral("none");
        } else {
            key = QStringLiteral("%1|%2|%3|%4|%5|%6").arg(int(m_pen.style())).arg(penWidthDevice(), 0, 'f', 2)
                      .arg(m_pen.color().rgb()).arg(int(m_pen.capStyle())).arg(int(m_pen.joinStyle()))
                      .arg(m_pen.isCosmetic());
            if (m_pen.style() == Qt::CustomDashLine)
                for (qreal d : m_pen.dashPattern())
                    key += QLatin1Char(',') + QString::number(d);
        }
        if (key == m_penKey)
            return;
        m_penKey = key;
        quint32 old = m_penHandle;
        if (m_pen.style() == Qt::NoPen) {
            add(Rec(EMR_SELECTOBJECT).u32(kStockObject | NULL_PEN).finish());
            m_penHandle = 0;
            release(old);
            return;
        }
        quint32 style = PS_SOLID;
        switch (m_pen.style()) {
        case Qt::DashLine: style = PS_DASH; break;
        case Qt::DotLine: style = PS_DOT; break;
        case Qt::DashDotLine: style = PS_DASHDOT; break;
        case Qt::DashDotDotLine: style = PS_DASHDOTDOT; break;
        case Qt::CustomDashLine: style = PS_USERSTYLE; break;
        default: break;
        }
        const double w = penWidthDevice();
        const bool cosmetic = m_pen.isCosmetic() || m_pen.widthF() <= 0 || w < 1.5;
        const quint32 h = newHandle();
        if (cosmetic && style != PS_USERSTYLE) {
            add(Rec(EMR_CREATEPEN).u32(h).u32(style).i32(0).i32(0).u32(colorRef(m_pen.color())).finish());
        } else {
            quint32 cap = m_pen.capStyle() == Qt::FlatCap ? PS_ENDCAP_FLAT
                : m_pen.capStyle() == Qt::SquareCap ? PS_ENDCAP_SQUARE : PS_ENDCAP_ROUND;
            quint32 join = m_pen.joinStyle() == Qt::BevelJoin ? PS_JOIN_BEVEL
                : m_pen.joinStyle() == Qt::RoundJoin ? PS_JOIN_ROUND : PS_JOIN_MITER;
            QVector<quint32> dashes;
            if (style == PS_USERSTYLE)
                for (qreal d : m_pen.dashPattern())
                    dashes << quint32(qMax<long>(1, std::lround(d * qMax(1.0, w))));
            Rec r(EMR_EXTCREATEPEN);
            r.u32(h).u32(0).u32(0).u32(0).u32(0);
            r.u32(PS_GEOMETRIC | style | cap | join).u32(quint32(qMax(1, clampI(w)))).u32(BS_SOLID)
                .u32(colorRef(m_pen.color())).u32(0).u32(quint32(dashes.size()));
            for (quint32 d : dashes)
                r.u32(d);
            add(r.finish());
        }
        add(Rec(EMR_SELECTOBJECT).u32(h).finish());
        m_penHandle = h;
        release(old);
    }

    void selectBrush()
    {
        const Qt::BrushStyle s = m_brush.style();
        QColor color = m_brush.color();
        if (const QGradient *g = m_brush.gradient(); g && !g->stops().isEmpty())
            color = g->stops().first().second;
        if (s >= Qt::Dense1Pattern && s <= Qt::Dense7Pattern) {
            // Dot screens become the colour they look like on white paper.
            static const double cover[] = {0.94, 0.88, 0.63, 0.5, 0.37, 0.12, 0.06};
            const double k = cover[s - Qt::Dense1Pattern];
            const QColor c = color.toRgb();
            color = QColor(int(255 - (255 - c.red()) * k), int(255 - (255 - c.green()) * k), int(255 - (255 - c.blue()) * k));
        }
        const QString key = s == Qt::NoBrush ? QStringLiteral("none")
                                             : QStringLiteral("%1|%2").arg(int(s)).arg(color.rgb());
        if (key == m_brushKey)
            return;
        m_brushKey = key;
        quint32 old = m_brushHandle;
        if (s == Qt::NoBrush) {
            add(Rec(EMR_SELECTOBJECT).u32(kStockObject | NULL_BRUSH).finish());
            m_brushHandle = 0;
            release(old);
            return;
        }
        quint32 bs = BS_SOLID, hatch = 0;
        switch (s) {
        case Qt::HorPattern: bs = BS_HATCHED; hatch = HS_HORIZONTAL; break;
        case Qt::VerPattern: bs = BS_HATCHED; hatch = HS_VERTICAL; break;
        case Qt::CrossPattern: bs = BS_HATCHED; hatch = HS_CROSS; break;
        case Qt::BDiagPattern: bs = BS_HATCHED; hatch = HS_BDIAGONAL; break;
        case Qt::FDiagPattern: bs = BS_HATCHED; hatch = HS_FDIAGONAL; break;
        case Qt::DiagCrossPattern: bs = BS_HATCHED; hatch = HS_DIAGCROSS; break;
        default: break;
        }
        const quint32 h = newHandle();
        add(Rec(EMR_CREATEBRUSHINDIRECT).u32(h).u32(bs).u32(colorRef(color)).u32(hatch).finish());
        add(Rec(EMR_SELECTOBJECT).u32(h).finish());
        m_brushHandle = h;
        release(old);
    }

    void selectFont(const QFont &font, int height)
    {
        const QString family = font.family().left(31);
        const int weight = font.bold() ? int(FW_BOLD) : (font.weight() >= QFont::DemiBold ? int(FW_BOLD) : int(FW_NORMAL));
        const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6").arg(family).arg(height).arg(weight)
                                .arg(font.italic()).arg(font.underline()).arg(font.strikeOut());
        if (key == m_fontKey)
            return;
        m_fontKey = key;
        quint32 old = m_fontHandle;
        const quint32 h = newHandle();
        Rec r(EMR_EXTCREATEFONTINDIRECTW);
        r.u32(h);
        // LOGFONTW
        r.i32(height).i32(0).i32(0).i32(0).i32(weight);
        r.u8(font.italic() ? 1 : 0).u8(font.underline() ? 1 : 0).u8(font.strikeOut() ? 1 : 0);
        r.u8(1 /*DEFAULT_CHARSET*/).u8(0).u8(0).u8(0 /*DEFAULT_QUALITY*/);
        const bool fixed = font.fixedPitch() || font.styleHint() == QFont::Monospace || font.styleHint() == QFont::TypeWriter;
        r.u8(quint8(fixed ? 1 : 2) | quint8(fixed ? 0x30 : 0x20));   // pitch | FF_MODERN / FF_SWISS
        auto putName = [&r](const QString &s, int len) {
            for (int i = 0; i < len; ++i)
                r.u16(i < s.size() ? s.at(i).unicode() : 0);
        };
        putName(family, 32);
        // LOGFONTEXDV: full name, style, script, empty design vector
        putName(family, 64);
        putName(font.styleName(), 32);
        putName(QString(), 32);
        r.u32(0x08007664).u32(0);
        add(r.finish());
        add(Rec(EMR_SELECTOBJECT).u32(h).finish());
        m_fontHandle = h;
        release(old);
    }

    EmfRecorder *m_dev;
    QByteArray m_body;
    quint32 m_records = 0;
    QRectF m_bounds;
    QStringList m_texts;

    QTransform m_xform;
    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
    QColor m_bkColor = Qt::white;
    QColor m_bkColorEmitted = Qt::white;
    bool m_bkOpaque = false;
    bool m_bkOpaqueEmitted = false;

    std::optional<QPainterPath> m_clip;
    bool m_clipOn = false;
    bool m_clipDirty = false;
    bool m_clipEmitted = false;

    QString m_penKey, m_brushKey, m_fontKey;
    quint32 m_penHandle = 0, m_brushHandle = 0, m_fontHandle = 0;
    qint64 m_textColor = -1;
    quint32 m_fillMode = ALTERNATE;
    quint32 m_lastHandle = 0, m_maxHandle = 0;
    QVector<quint32> m_free;
};

EmfRecorder::EmfRecorder(const QSizeF &pageMm, int dpi)
    : m_pageMm(pageMm), m_dpi(dpi > 0 ? dpi : 300)
{
    m_px = QSize(qMax(1, qRound(pageMm.width() * m_dpi / 25.4)), qMax(1, qRound(pageMm.height() * m_dpi / 25.4)));
    m_engine = std::make_unique<EmfPaintEngine>(this);
}

EmfRecorder::~EmfRecorder() = default;

QPaintEngine *EmfRecorder::paintEngine() const { return m_engine.get(); }

QByteArray EmfRecorder::data() const { return m_engine->data(); }

QStringList EmfRecorder::texts() const { return m_engine->texts(); }

int EmfRecorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return m_px.width();
    case PdmHeight: return m_px.height();
    case PdmWidthMM: return qRound(m_pageMm.width());
    case PdmHeightMM: return qRound(m_pageMm.height());
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return m_dpi;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return QPaintDevice::metric(metric);
    }
}

} // namespace qv::qrp
