#include "emfplayer_p.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVector>
#include <cmath>
#include <functional>
#include <variant>

namespace qv::qrp::emfplay {

namespace {

QRgb paletteColor(const uchar *pal, quint32 entries, quint32 entrySize, quint32 index)
{
    if (index >= entries)
        return qRgb(0, 0, 0);
    const uchar *e = pal + index * entrySize;
    return qRgb(e[2], e[1], e[0]);
}

int maskShift(quint32 m) { int s = 0; while (m && !(m & 1)) { m >>= 1; ++s; } return s; }
int maskBits(quint32 m) { m >>= maskShift(m); int b = 0; while (m & 1) { m >>= 1; ++b; } return b; }
int expand(quint32 v, quint32 mask)
{
    if (!mask)
        return 0;
    const int bits = maskBits(mask);
    if (bits <= 0)
        return 0;
    v = (v & mask) >> maskShift(mask);
    const quint32 max = bits >= 32 ? 0xffffffffu : ((1u << bits) - 1);
    return int((quint64(v) * 255 + max / 2) / max);
}

} // namespace

// The bitmap described by a BITMAPINFO and its bits inside one record. Null on any
// inconsistency (sizes beyond the record, unsupported format, absurd dimensions).
QImage decodeDib(const Span &rec, quint32 offBmi, quint32 cbBmi, quint32 offBits, quint32 cbBits, bool useAlpha)
{
    if (!cbBmi || !rec.has(offBmi, cbBmi) || !rec.has(offBits, cbBits) || cbBmi < 12)
        return {};
    const uchar *bmi = rec.p + offBmi;
    const quint32 hdrSize = rd32(bmi);
    qint64 w, h;
    quint32 bpp, compression = BI_RGB, clrUsed = 0, entrySize = 4;
    if (hdrSize == 12) {
        w = rd16(bmi + 4);
        h = rdi16(bmi + 6);
        bpp = rd16(bmi + 10);
        entrySize = 3;
    } else {
        if (hdrSize < 40 || hdrSize > cbBmi)
            return {};
        w = rdi32(bmi + 4);
        h = rdi32(bmi + 8);
        bpp = rd16(bmi + 14);
        compression = rd32(bmi + 16);
        clrUsed = rd32(bmi + 32);
    }
    const uchar *bits = rec.p + offBits;
    if (compression == BI_JPEG || compression == BI_PNG) {
        QImage img;
        // The picture's own header says its size: beyond what a page holds it is not read.
        QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char *>(bits), qsizetype(cbBits));
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, compression == BI_JPEG ? "jpeg" : "png");
        const QSize size = reader.size();
        if (!size.isValid() || size.width() > 32768 || size.height() > 32768
            || qint64(size.width()) * size.height() > 64ll * 1024 * 1024)
            return {};
        reader.read(&img);
        return img;
    }
    const bool topDown = h < 0;
    h = std::llabs(h);
    if (w <= 0 || h <= 0 || w > 32768 || h > 32768 || w * h > 64ll * 1024 * 1024)
        return {};
    if (compression != BI_RGB && compression != BI_BITFIELDS)
        return {};
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return {};
    const qint64 stride = ((w * bpp + 31) / 32) * 4;
    if (stride * h > cbBits)
        return {};

    quint32 rm = 0x00ff0000, gm = 0x0000ff00, bm = 0x000000ff, am = 0;
    if (bpp == 16) {
        rm = 0x7c00; gm = 0x03e0; bm = 0x001f;
    }
    const uchar *pal = bmi + hdrSize;
    quint32 palEntries = 0;
    if (compression == BI_BITFIELDS) {
        const quint32 maskAt = hdrSize == 40 ? 40 : 40;   // V4/V5 keep them at the same place
        if (cbBmi < maskAt + 12)
            return {};
        rm = rd32(bmi + maskAt);
        gm = rd32(bmi + maskAt + 4);
        bm = rd32(bmi + maskAt + 8);
        if (hdrSize >= 56 && cbBmi >= 56)
            am = rd32(bmi + 52);
    } else if (bpp <= 8) {
        palEntries = clrUsed ? clrUsed : (1u << bpp);
        const quint64 avail = cbBmi > hdrSize ? (cbBmi - hdrSize) / entrySize : 0;
        palEntries = quint32(qMin<quint64>(palEntries, avail));
    }
    if (bpp == 32 && compression == BI_RGB && useAlpha)
        am = 0xff000000;

    QImage img(int(w), int(h), useAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (img.isNull())
        return {};
    for (qint64 y = 0; y < h; ++y) {
        const uchar *row = bits + (topDown ? y : h - 1 - y) * stride;
        auto *out = reinterpret_cast<QRgb *>(img.scanLine(int(y)));
        for (qint64 x = 0; x < w; ++x) {
            QRgb c;
            switch (bpp) {
            case 1: c = paletteColor(pal, palEntries, entrySize, (row[x >> 3] >> (7 - (x & 7))) & 1); break;
            case 4: c = paletteColor(pal, palEntries, entrySize, (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15); break;
            case 8: c = paletteColor(pal, palEntries, entrySize, row[x]); break;
            case 16: {
                const quint32 v = rd16(row + 2 * x);
                c = qRgb(expand(v, rm), expand(v, gm), expand(v, bm));
                break;
            }
            case 24: c = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
            default: {
                const quint32 v = rd32(row + 4 * x);
                if (compression == BI_RGB)
                    c = useAlpha ? QRgb(v) : (0xff000000u | v);
                else
                    c = qRgba(expand(v, rm), expand(v, gm), expand(v, bm), am ? expand(v, am) : 255);
                break;
            }
            }
            out[x] = c;
        }
    }
    return img;
}

QRectF Player::boxL(quint32 off) const
{
    const double l = i32(off), t = i32(off + 4), r = i32(off + 8), b = i32(off + 12);
    return QRectF(QPointF(l, t), QPointF(r, b)).normalized();
}

QVector<QPointF> Player::points(quint32 off, quint64 count, bool small) const
{
    QVector<QPointF> pts;
    const quint64 each = small ? 4 : 8;
    if (!has(off, count * each))
        return pts;
    pts.reserve(int(count));
    for (quint64 i = 0; i < count; ++i) {
        const uchar *q = m_rec.p + off + i * each;
        pts << (small ? QPointF(rdi16(q), rdi16(q + 2)) : QPointF(rdi32(q), rdi32(q + 4)));
    }
    return pts;
}

void Player::record(quint32 type)
{
    switch (type) {
    case EMR_SETMAPMODE: m_st.mapMode = u32(8); break;
    case EMR_SETWINDOWEXTEX: m_st.winExt = QSizeF(i32(8), i32(12)); break;
    case EMR_SETWINDOWORGEX: m_st.winOrg = pointL(8); break;
    case EMR_SETVIEWPORTEXTEX: m_st.vpExt = QSizeF(i32(8), i32(12)); break;
    case EMR_SETVIEWPORTORGEX: m_st.vpOrg = pointL(8); break;
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: {
        const double xn = i32(8), xd = i32(12), yn = i32(16), yd = i32(20);
        if (xd == 0 || yd == 0)
            break;
        QSizeF &e = type == EMR_SCALEVIEWPORTEXTEX ? m_st.vpExt : m_st.winExt;
        e = QSizeF(e.width() * xn / xd, e.height() * yn / yd);
        break;
    }
    case EMR_SETWORLDTRANSFORM:
        if (needs(32))
            m_st.world = xform(8);
        break;
    case EMR_MODIFYWORLDTRANSFORM: {
        if (!needs(36))
            break;
        const QTransform x = xform(8);
        switch (u32(32)) {
        case MWT_IDENTITY: m_st.world = QTransform(); break;
        case MWT_LEFTMULTIPLY: m_st.world = x * m_st.world; break;
        case MWT_RIGHTMULTIPLY: m_st.world = m_st.world * x; break;
        case MWT_SET: m_st.world = x; break;
        default: break;
        }
        break;
    }
    case EMR_SETBKMODE: m_st.bkOpaque = u32(8) == OPAQUE; break;
    case EMR_SETBKCOLOR: m_st.bkColor = color(8); break;
    case EMR_SETTEXTCOLOR: m_st.textColor = color(8); break;
    case EMR_SETTEXTALIGN: m_st.textAlign = u32(8); break;
    case EMR_SETPOLYFILLMODE: m_st.fill = u32(8) == WINDING ? Qt::WindingFill : Qt::OddEvenFill; break;
    case EMR_SETARCDIRECTION: m_st.clockwise = u32(8) == AD_CLOCKWISE; break;
    case EMR_MOVETOEX:
        m_st.cp = pointL(8);
        if (m_inPath)
            m_path.moveTo(m_st.cp);
        break;
    case EMR_SAVEDC:
        // Each saved state may hold a clip region of its own: the depth is bounded.
        if (m_stack.size() < 1024)
            m_stack.push_back(m_st);
        break;
    case EMR_RESTOREDC: {
        const qint32 n = i32(8);
        qint64 index = n < 0 ? qint64(m_stack.size()) + n : qint64(n) - 1;
        if (index >= 0 && index < m_stack.size()) {
            m_st = m_stack[index];
            m_stack.resize(index);
            m_clipDirty = true;
        }
        break;
    }
    case EMR_CREATEPEN: createPen(); break;
    case EMR_EXTCREATEPEN: extCreatePen(); break;
    case EMR_CREATEBRUSHINDIRECT: createBrush(); break;
    case EMR_CREATEDIBPATTERNBRUSHPT:
    case EMR_CREATEMONOBRUSH: createDibBrush(); break;
    case EMR_EXTCREATEFONTINDIRECTW: createFont(); break;
    case EMR_SELECTOBJECT: selectObject(u32(8)); break;
    case EMR_DELETEOBJECT: {
        const quint32 h = u32(8);
        if (h < quint32(m_objects.size()))
            m_objects[h] = std::monostate{};
        break;
    }
    case EMR_CREATEPALETTE: {
        const quint32 h = u32(8);
        if (h < quint32(m_objects.size()))
            m_objects[h] = std::monostate{};
        break;
    }
    // clipping
    case EMR_EXTSELECTCLIPRGN: extSelectClipRgn(); break;
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT: {
        if (!needs(24))
            break;
        QPainterPath r;
        r.addRect(boxL(8));
        combineClip(toRegion(r), type == EMR_INTERSECTCLIPRECT ? RGN_AND : RGN_DIFF);
        break;
    }
    case EMR_OFFSETCLIPRGN:
        if (m_st.clip) {
            const QTransform t = logicalToDevice() * m_base;
            const QPointF d = t.map(pointL(8)) - t.map(QPointF(0, 0));
            const double lim = 4.0 * std::max(m_bound.width(), m_bound.height()) + 16;
            m_st.clip->translate(int(std::lround(std::isfinite(d.x()) ? qBound(-lim, d.x(), lim) : 0.0)),
                                 int(std::lround(std::isfinite(d.y()) ? qBound(-lim, d.y(), lim) : 0.0)));
            m_st.clip = m_st.clip->intersected(m_bound);
            m_clipDirty = true;
        }
        break;
    case EMR_SELECTCLIPPATH:
        if (!m_path.isEmpty()) {
            QPainterPath p = m_path;
            p.setFillRule(m_st.fill);
            combineClip(toRegion(p), u32(8));
        }
        m_path = QPainterPath();
        break;
    // paths
    case EMR_BEGINPATH: m_inPath = true; m_path = QPainterPath(); m_path.moveTo(m_st.cp); break;
    case EMR_ENDPATH: m_inPath = false; break;
    case EMR_ABORTPATH: m_inPath = false; m_path = QPainterPath(); break;
    case EMR_CLOSEFIGURE:
        if (m_inPath) {
            m_path.closeSubpath();
            m_st.cp = m_path.currentPosition();
        }
        break;
    case EMR_FILLPATH:
    case EMR_STROKEPATH:
    case EMR_STROKEANDFILLPATH: {
        const bool fill = type != EMR_STROKEPATH, stroke = type != EMR_FILLPATH;
        m_path.setFillRule(m_st.fill);
        prepare(stroke, fill);
        tameStroke(m_path.controlPointRect());
        m_p.drawPath(m_path);
        m_path = QPainterPath();
        m_inPath = false;
        break;
    }
    case EMR_FLATTENPATH:
    case EMR_WIDENPATH: break;
    // shapes
    case EMR_RECTANGLE:
        if (needs(24)) {
            QPainterPath p;
            p.addRect(boxL(8));
            shape(p, true, true);
        }
        break;
    case EMR_ROUNDRECT:
        if (needs(32)) {
            QPainterPath p;
            p.addRoundedRect(boxL(8), i32(24) / 2.0, i32(28) / 2.0);
            shape(p, true, true);
        }
        break;
    case EMR_ELLIPSE:
        if (needs(24)) {
            QPainterPath p;
            p.addEllipse(boxL(8));
            shape(p, true, true);
        }
        break;
    case EMR_ARC:
    case EMR_ARCTO:
    case EMR_CHORD:
    case EMR_PIE: arc(type); break;
    case EMR_ANGLEARC: angleArc(); break;
    case EMR_LINETO: {
        const QPointF to = pointL(8);
        if (m_inPath) {
            m_path.lineTo(to);
        } else {
            prepare(true, false);
            tameStroke(QRectF(m_st.cp, to).normalized());
            m_p.drawLine(m_st.cp, to);
        }
        m_st.cp = to;
        break;
    }
    case EMR_POLYGON: case EMR_POLYGON16: poly(type == EMR_POLYGON16, true, false, false); break;
    case EMR_POLYLINE: case EMR_POLYLINE16: poly(type == EMR_POLYLINE16, false, false, false); break;
    case EMR_POLYLINETO: case EMR_POLYLINETO16: poly(type == EMR_POLYLINETO16, false, false, true); break;
    case EMR_POLYBEZIER: case EMR_POLYBEZIER16: poly(type == EMR_POLYBEZIER16, false, true, false); break;
    case EMR_POLYBEZIERTO: case EMR_POLYBEZIERTO16: poly(type == EMR_POLYBEZIERTO16, false, true, true); break;
    case EMR_POLYPOLYGON: case EMR_POLYPOLYGON16: polyPoly(type == EMR_POLYPOLYGON16, true); break;
    case EMR_POLYPOLYLINE: case EMR_POLYPOLYLINE16: polyPoly(type == EMR_POLYPOLYLINE16, false); break;
    case EMR_POLYDRAW: case EMR_POLYDRAW16: polyDraw(type == EMR_POLYDRAW16); break;
    case EMR_SETPIXELV:
        if (needs(20)) {
            applyClip();
            m_p.setTransform(full());
            m_p.fillRect(QRectF(pointL(8), QSizeF(1, 1)), color(16));
        }
        break;
    case EMR_FILLRGN:
    case EMR_PAINTRGN: fillRgn(type); break;
    // bitmaps
    case EMR_BITBLT: bitBlt(false); break;
    case EMR_STRETCHBLT: bitBlt(true); break;
    case EMR_STRETCHDIBITS: stretchDibits(); break;
    case EMR_SETDIBITSTODEVICE: setDibitsToDevice(); break;
    case EMR_ALPHABLEND: alphaBlend(false); break;
    case EMR_TRANSPARENTBLT: alphaBlend(true); break;
    case EMR_GRADIENTFILL: gradientFill(); break;
    // text
    case EMR_EXTTEXTOUTW: extTextOut(true); break;
    case EMR_EXTTEXTOUTA: extTextOut(false); break;
    default: break;   // palettes, colour management, comments, escapes: nothing to draw
    }
}

QColor Player::color(quint32 off) const
{
    const quint32 c = u32(off);
    return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

QTransform Player::xform(quint32 off) const
{
    QTransform t(f32(off), f32(off + 4), f32(off + 8), f32(off + 12), f32(off + 16), f32(off + 20));
    for (double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()})
        if (!std::isfinite(v) || std::abs(v) > 1e12)
            return QTransform();
    return t;
}

void Player::store(quint32 h, Obj o)
{
    if (h > 0 && h < quint32(m_objects.size()))
        m_objects[h] = std::move(o);
}

Qt::PenStyle Player::penStyle(quint32 s)
{
    switch (s & PS_STYLE_MASK) {
    case PS_DASH: return Qt::DashLine;
    case PS_DOT: case PS_ALTERNATE: return Qt::DotLine;
    case PS_DASHDOT: return Qt::DashDotLine;
    case PS_DASHDOTDOT: return Qt::DashDotDotLine;
    case PS_NULL: return Qt::NoPen;
    case PS_USERSTYLE: return Qt::CustomDashLine;
    default: return Qt::SolidLine;
    }
}

void Player::createPen()
{
    if (!needs(28))
        return;
    const quint32 h = u32(8), style = u32(12);
    QPen pen(color(24));
    pen.setStyle(penStyle(style));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    const double w = i32(16);
    storePen(h, pen, w, w <= 1);
}

void Player::extCreatePen()
{
    if (!needs(52))
        return;
    const quint32 h = u32(8), style = u32(28), width = u32(32), brushStyle = u32(36);
    const quint32 nStyle = u32(48);
    QPen pen(color(40));
    pen.setStyle(brushStyle == BS_NULL ? Qt::NoPen : penStyle(style));
    const quint32 cap = style & PS_ENDCAP_MASK, join = style & PS_JOIN_MASK;
    pen.setCapStyle(cap == PS_ENDCAP_FLAT ? Qt::FlatCap : cap == PS_ENDCAP_SQUARE ? Qt::SquareCap : Qt::RoundCap);
    pen.setJoinStyle(join == PS_JOIN_BEVEL ? Qt::BevelJoin : join == PS_JOIN_MITER ? Qt::MiterJoin : Qt::RoundJoin);
    const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    const double w = geometric ? double(qMin<quint32>(width, 1u << 24)) : 0;
    if ((style & PS_STYLE_MASK) == PS_USERSTYLE) {
        QVector<qreal> dashes;
        if (nStyle > 0 && nStyle <= 64 && has(52, quint64(nStyle) * 4)) {
            const double unit = w > 0 ? w : 1;
            for (quint32 i = 0; i < nStyle; ++i)
                dashes << std::max(0.1, double(u32(52 + 4 * i)) / unit);
            if (dashes.size() % 2)
                dashes << dashes.last();
            pen.setDashPattern(dashes);
        } else {
            pen.setStyle(Qt::SolidLine);
        }
    }
    storePen(h, pen, w, !geometric);
}

void Player::storePen(quint32 h, const QPen &pen, double width, bool cosmetic)
{
    if (h == 0 || h >= quint32(m_objects.size()))
        return;
    PenObj o{pen, std::isfinite(width) ? std::max(0.0, width) : 0.0};
    o.pen.setCosmetic(cosmetic);
    m_objects[h] = o;
}

void Player::createBrush()
{
    if (!needs(24))
        return;
    const quint32 h = u32(8), style = u32(12), hatch = u32(20);
    QBrush b(color(16));
    if (style == BS_NULL) {
        b = QBrush(Qt::NoBrush);
    } else if (style == BS_HATCHED) {
        static const Qt::BrushStyle hs[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                            Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        b.setStyle(hatch < 6 ? hs[hatch] : Qt::SolidPattern);
    }
    store(h, BrushObj{b});
}

void Player::createDibBrush()
{
    if (!needs(32))
        return;
    const QImage img = decodeDib(m_rec, u32(16), u32(20), u32(24), u32(28), false);
    QBrush b = img.isNull() ? QBrush(Qt::gray) : QBrush(img);
    store(u32(8), BrushObj{b});
}

void Player::selectObject(quint32 h)
{
    if (h & kStockObject) {
        switch (h & ~kStockObject) {
        case WHITE_BRUSH: m_st.brush = QBrush(Qt::white); break;
        case LTGRAY_BRUSH: m_st.brush = QBrush(QColor(192, 192, 192)); break;
        case GRAY_BRUSH: m_st.brush = QBrush(QColor(128, 128, 128)); break;
        case DKGRAY_BRUSH: m_st.brush = QBrush(QColor(64, 64, 64)); break;
        case BLACK_BRUSH: m_st.brush = QBrush(Qt::black); break;
        case NULL_BRUSH: m_st.brush = QBrush(Qt::NoBrush); break;
        case DC_BRUSH: m_st.brush = QBrush(Qt::white); break;
        case WHITE_PEN: setPen(QPen(Qt::white), 0, true); break;
        case BLACK_PEN: case DC_PEN: setPen(QPen(Qt::black), 0, true); break;
        case NULL_PEN: setPen(QPen(Qt::NoPen), 0, true); break;
        case OEM_FIXED_FONT: case ANSI_FIXED_FONT: case SYSTEM_FIXED_FONT: {
            FontObj f;
            f.font = QFont(QStringLiteral("Liberation Mono"));
            f.font.setStyleHint(QFont::TypeWriter);
            f.height = 16;
            m_st.font = f;
            break;
        }
        case ANSI_VAR_FONT: case SYSTEM_FONT: case DEVICE_DEFAULT_FONT: case DEFAULT_GUI_FONT: {
            FontObj f;
            f.font = defaultFont();
            f.height = 16;
            m_st.font = f;
            break;
        }
        default: break;
        }
        return;
    }
    if (h >= quint32(m_objects.size()))
        return;
    const Obj &o = m_objects[h];
    if (auto *p = std::get_if<PenObj>(&o))
        setPen(p->pen, p->width, p->pen.isCosmetic());
    else if (auto *b = std::get_if<BrushObj>(&o))
        m_st.brush = b->brush;
    else if (auto *f = std::get_if<FontObj>(&o))
        m_st.font = *f;
}

void Player::setPen(const QPen &pen, double width, bool cosmetic)
{
    m_st.pen = pen;
    m_st.penWidth = width;
    m_st.penCosmetic = cosmetic;
}

} // namespace qv::qrp::emfplay
