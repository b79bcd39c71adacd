#include "qv/qrp/emf.h"
#include "emfformat.h"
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

namespace qv::qrp {

using namespace emf;

// ---------------------------------------------------------------------------
// Header

namespace {

constexpr quint32 kMinHeader = 88;

QRect readRectL(const uchar *p)
{
    return QRect(QPoint(rdi32(p), rdi32(p + 4)), QPoint(rdi32(p + 8), rdi32(p + 12)));
}

} // namespace

QSizeF EmfHeaderInfo::frameSizeMm() const
{
    return QSizeF((double(frame.right()) - frame.left()) / 100.0, (double(frame.bottom()) - frame.top()) / 100.0);
}

QSizeF EmfHeaderInfo::devicePixelsPerMm() const
{
    double mmW = deviceMicrometers.width() > 0 ? deviceMicrometers.width() / 1000.0 : deviceMm.width();
    double mmH = deviceMicrometers.height() > 0 ? deviceMicrometers.height() / 1000.0 : deviceMm.height();
    if (mmW <= 0 || mmH <= 0 || deviceSize.width() <= 0 || deviceSize.height() <= 0)
        return QSizeF(96 / 25.4, 96 / 25.4);
    return QSizeF(deviceSize.width() / mmW, deviceSize.height() / mmH);
}

std::optional<EmfHeaderInfo> emfPageSize(const QByteArray &emf)
{
    const auto *p = reinterpret_cast<const uchar *>(emf.constData());
    const quint32 n = quint32(qMin<qsizetype>(emf.size(), 0x7fffffff));
    if (n < kMinHeader || rd32(p) != EMR_HEADER)
        return std::nullopt;
    const quint32 recSize = rd32(p + 4);
    if (recSize < kMinHeader || recSize > n || recSize % 4 || rd32(p + 40) != kEmfSignature)
        return std::nullopt;
    EmfHeaderInfo h;
    h.bounds = readRectL(p + 8);
    h.frame = readRectL(p + 24);
    h.bytes = rd32(p + 48);
    h.records = rd32(p + 52);
    h.handles = rd16(p + 56);
    const quint32 nDesc = rd32(p + 60), offDesc = rd32(p + 64);
    h.deviceSize = QSize(rdi32(p + 72), rdi32(p + 76));
    h.deviceMm = QSize(rdi32(p + 80), rdi32(p + 84));
    if (h.bytes < recSize)
        return std::nullopt;
    // Extensions are present only when the description (if any) starts after them.
    const quint32 firstData = (nDesc && offDesc) ? offDesc : recSize;
    if (recSize >= 108 && firstData >= 108)
        h.deviceMicrometers = QSize(rdi32(p + 100), rdi32(p + 104));
    if (nDesc && offDesc >= kMinHeader && quint64(offDesc) + quint64(nDesc) * 2 <= recSize) {
        QString d;
        for (quint32 i = 0; i < nDesc; ++i)
            d.append(QChar(rd16(p + offDesc + 2 * i)));
        h.description = d;
    }
    return h;
}

std::optional<QSizeF> emfPageSizeMm(const QByteArray &emf)
{
    const auto h = emfPageSize(emf);
    if (!h)
        return std::nullopt;
    return h->frameSizeMm();
}

bool isValidEmf(const QByteArray &emf, QString *why)
{
    auto fail = [why](const char *m) {
        if (why)
            *why = QString::fromLatin1(m);
        return false;
    };
    const auto h = emfPageSize(emf);
    if (!h)
        return fail("cabeçalho EMF inválido");
    if (h->bytes > quint64(emf.size()))
        return fail("EMF truncado");
    const auto *p = reinterpret_cast<const uchar *>(emf.constData());
    quint64 at = 0;
    while (at + 8 <= h->bytes) {
        const quint32 type = rd32(p + at), size = rd32(p + at + 4);
        if (size < 8 || size % 4 || at + size > h->bytes)
            return fail("registro EMF inválido");
        if (type == EMR_EOF)
            return true;
        at += size;
    }
    return fail("EMF sem fim");
}

// ---------------------------------------------------------------------------
// Player

namespace emfplay {

Player::Player(const QByteArray &emf, const EmfHeaderInfo &h, QPainter &painter, const QRectF &target, EmfPlayStats *stats)
    : m_p(painter), m_stats(stats)
{
    m_data = reinterpret_cast<const uchar *>(emf.constData());
    m_size = quint32(qMin<quint64>(h.bytes, quint64(emf.size())));
    m_ppmm = h.devicePixelsPerMm();
    QRectF frameDev(h.frame.left() / 100.0 * m_ppmm.width(), h.frame.top() / 100.0 * m_ppmm.height(),
                    (double(h.frame.right()) - h.frame.left()) / 100.0 * m_ppmm.width(),
                    (double(h.frame.bottom()) - h.frame.top()) / 100.0 * m_ppmm.height());
    if (!(frameDev.width() > 0 && frameDev.height() > 0))   // widths taken apart from QRect, which would overflow
        frameDev = QRectF(h.bounds.left(), h.bounds.top(), double(h.bounds.right()) - h.bounds.left() + 1,
                          double(h.bounds.bottom()) - h.bounds.top() + 1);
    if (!(frameDev.width() > 0 && frameDev.height() > 0))
        frameDev = QRectF(0, 0, 1, 1);
    m_base = QTransform::fromTranslate(-frameDev.left(), -frameDev.top())
        * QTransform::fromScale(target.width() / frameDev.width(), target.height() / frameDev.height())
        * QTransform::fromTranslate(target.left(), target.top());
    m_orig = painter.transform();
    m_origClip = painter.hasClipping();
    if (m_origClip)
        m_origClipPath = painter.clipPath();
    const double s = std::sqrt(std::abs(m_base.determinant() * m_orig.determinant()));
    m_devToTarget = s > 0 && std::isfinite(s) ? s : 1;
    m_bound = pageBound(target);
    m_objects.resize(qBound<int>(1, h.handles, 65535));
    m_st.font.font = defaultFont();
    m_st.font.height = 16;
}

void Player::run()
{
    quint64 at = 0;
    quint32 guard = 0;
    while (at + 8 <= m_size) {
        const quint32 type = rd32(m_data + at), size = rd32(m_data + at + 4);
        if (size < 8 || at + size > m_size)
            break;
        if (type == EMR_EOF)
            break;
        m_rec = Span{m_data + at, size};
        if (at > 0 || type != EMR_HEADER) {
            record(type);
            if (m_stats)
                ++m_stats->records;
        }
        at += size;
        if (++guard > 50'000'000)
            break;
    }
}

QTransform Player::pageTransform() const
{
    double sx = 1, sy = 1;
    const DcState &s = m_st;
    switch (s.mapMode) {
    case MM_LOMETRIC: sx = 0.1 * m_ppmm.width(); sy = -0.1 * m_ppmm.height(); break;
    case MM_HIMETRIC: sx = 0.01 * m_ppmm.width(); sy = -0.01 * m_ppmm.height(); break;
    case MM_LOENGLISH: sx = 0.254 * m_ppmm.width(); sy = -0.254 * m_ppmm.height(); break;
    case MM_HIENGLISH: sx = 0.0254 * m_ppmm.width(); sy = -0.0254 * m_ppmm.height(); break;
    case MM_TWIPS: sx = 25.4 / 1440 * m_ppmm.width(); sy = -25.4 / 1440 * m_ppmm.height(); break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
        if (s.winExt.width() != 0 && s.winExt.height() != 0) {
            sx = s.vpExt.width() / s.winExt.width();
            sy = s.vpExt.height() / s.winExt.height();
            if (s.mapMode == MM_ISOTROPIC) {
                const double m = std::min(std::abs(sx), std::abs(sy));
                sx = sx < 0 ? -m : m;
                sy = sy < 0 ? -m : m;
            }
        }
        break;
    default: break;
    }
    if (!std::isfinite(sx) || sx == 0)
        sx = 1;
    if (!std::isfinite(sy) || sy == 0)
        sy = 1;
    return QTransform::fromTranslate(-s.winOrg.x(), -s.winOrg.y()) * QTransform::fromScale(sx, sy)
        * QTransform::fromTranslate(s.vpOrg.x(), s.vpOrg.y());
}

QPen Player::currentPen() const
{
    QPen pen = m_st.pen;
    if (pen.style() == Qt::NoPen)
        return pen;
    const double scale = std::sqrt(std::abs(full().determinant()));
    // The pen takes widths below 32768 only (it refuses others and keeps its old one).
    auto bounded = [](double w) { return std::isfinite(w) ? std::clamp(w, 0.0, 32767.0) : 1.0; };
    if (m_st.penCosmetic || m_st.penWidth <= 0) {
        // One pixel of the picture's device, at least one pixel of the target.
        pen.setCosmetic(true);
        pen.setWidthF(bounded(std::max(1.0, m_devToTarget)));
    } else {
        pen.setCosmetic(false);
        double w = m_st.penWidth;
        if (scale * w < 1)
            w = 1 / std::max(scale, 1e-9);
        // A line wider than twice the target covers it anyway; wider only costs time.
        const QPaintDevice *dev = m_p.device();
        const double limit = 2.0 * (dev ? std::max(dev->width(), dev->height()) : 10000);
        if (scale * w > limit && scale > 0)
            w = limit / scale;
        pen.setWidthF(bounded(w));
    }
    return pen;
}

void Player::prepare(bool stroke, bool fill)
{
    applyClip();
    m_p.setTransform(full());
    m_p.setPen(stroke ? currentPen() : QPen(Qt::NoPen));
    QBrush b = fill ? m_st.brush : QBrush(Qt::NoBrush);
    if (b.style() >= Qt::HorPattern && b.style() <= Qt::DiagCrossPattern) {
        m_p.setBackgroundMode(m_st.bkOpaque ? Qt::OpaqueMode : Qt::TransparentMode);
        m_p.setBackground(m_st.bkColor);
    }
    if (b.style() == Qt::TexturePattern)
        b.setTransform(QTransform::fromScale(1 / std::max(1e-9, std::sqrt(std::abs(full().determinant()))) * m_devToTarget,
                                             1 / std::max(1e-9, std::sqrt(std::abs(full().determinant()))) * m_devToTarget));
    m_p.setBrush(b);
}

// A dashed outline around something huge would need millions of dashes; beyond a
// sane count the line is drawn solid.
void Player::tameStroke(const QRectF &logicalBox)
{
    QPen pen = m_p.pen();
    if (pen.style() == Qt::NoPen || pen.style() == Qt::SolidLine)
        return;
    const QRectF box = full().mapRect(logicalBox);
    const double length = 2 * (box.width() + box.height());
    double period = 0;
    for (qreal d : pen.dashPattern())
        period += d;
    const double width = pen.isCosmetic() ? std::max(1.0, pen.widthF())
                                          : std::max(1.0, pen.widthF() * std::sqrt(std::abs(full().determinant())));
    const QPaintDevice *dev = m_p.device();
    const double page = dev ? std::max(dev->width(), dev->height()) : 10000;
    if (!std::isfinite(length) || !(period * width > 0) || length / (period * width) > 20000 || width > page) {
        pen.setStyle(Qt::SolidLine);
        m_p.setPen(pen);
    }
}

void Player::shape(const QPainterPath &p, bool stroke, bool fill)
{
    if (m_inPath) {
        m_path.addPath(p);
        return;
    }
    prepare(stroke, fill);
    tameStroke(p.controlPointRect());
    m_p.drawPath(p);
}

void Player::poly(bool small, bool closed, bool bezier, bool fromCurrent)
{
    if (!needs(28))
        return;
    const quint32 count = u32(24);
    const QVector<QPointF> pts = points(28, count, small);
    if (pts.isEmpty() || pts.size() != qsizetype(count))
        return;
    QPainterPath p;
    int i = 0;
    if (fromCurrent) {
        p.moveTo(m_st.cp);
    } else {
        p.moveTo(pts[0]);
        i = 1;
    }
    if (bezier) {
        for (; i + 2 < pts.size(); i += 3)
            p.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
    } else {
        for (; i < pts.size(); ++i)
            p.lineTo(pts[i]);
    }
    if (closed)
        p.closeSubpath();
    if (fromCurrent)
        m_st.cp = pts.last();
    if (m_inPath) {
        if (fromCurrent) {
            // continue the figure being built
            for (int k = 1; k < p.elementCount(); ++k) {
                const auto e = p.elementAt(k);
                if (e.isLineTo())
                    m_path.lineTo(e.x, e.y);
                else if (e.isCurveTo() && k + 2 < p.elementCount()) {
                    m_path.cubicTo(QPointF(e.x, e.y), QPointF(p.elementAt(k + 1).x, p.elementAt(k + 1).y),
                                   QPointF(p.elementAt(k + 2).x, p.elementAt(k + 2).y));
                    k += 2;
                }
            }
        } else {
            m_path.addPath(p);
        }
        return;
    }
    p.setFillRule(m_st.fill);
    prepare(true, closed);
    tameStroke(p.controlPointRect());
    m_p.drawPath(p);
}

void Player::polyPoly(bool small, bool closed)
{
    if (!needs(32))
        return;
    const quint32 nPolys = u32(24), total = u32(28);
    if (!has(32, quint64(nPolys) * 4))
        return;
    const quint32 ptsOff = 32 + nPolys * 4;
    const QVector<QPointF> pts = points(ptsOff, total, small);
    if (pts.size() != qsizetype(total))
        return;
    QPainterPath p;
    p.setFillRule(m_st.fill);
    quint64 at = 0;
    for (quint32 k = 0; k < nPolys; ++k) {
        const quint32 n = u32(32 + 4 * k);
        if (at + n > total)
            return;
        if (n > 0) {
            p.moveTo(pts[int(at)]);
            for (quint32 j = 1; j < n; ++j)
                p.lineTo(pts[int(at + j)]);
            if (closed)
                p.closeSubpath();
        }
        at += n;
    }
    if (m_inPath) {
        m_path.addPath(p);
        return;
    }
    prepare(true, closed);
    tameStroke(p.controlPointRect());
    m_p.drawPath(p);
}

void Player::polyDraw(bool small)
{
    if (!needs(28))
        return;
    const quint32 count = u32(24);
    const QVector<QPointF> pts = points(28, count, small);
    const quint64 typesOff = 28 + quint64(count) * (small ? 4 : 8);
    if (pts.size() != qsizetype(count) || !has(typesOff, count))
        return;
    QPainterPath p;
    p.moveTo(m_st.cp);
    for (quint32 i = 0; i < count; ++i) {
        const quint8 t = m_rec.p[typesOff + i];
        switch (t & ~PT_CLOSEFIGURE) {
        case PT_MOVETO: p.moveTo(pts[int(i)]); break;
        case PT_LINETO: p.lineTo(pts[int(i)]); break;
        case PT_BEZIERTO:
            if (i + 2 < count) {
                p.cubicTo(pts[int(i)], pts[int(i + 1)], pts[int(i + 2)]);
                i += 2;
            }
            break;
        default: break;
        }
        if (t & PT_CLOSEFIGURE)
            p.closeSubpath();
    }
    if (!pts.isEmpty())
        m_st.cp = pts.last();
    if (m_inPath)
        m_path.addPath(p);
    else {
        prepare(true, false);
        tameStroke(p.controlPointRect());
        m_p.drawPath(p);
    }
}

double Player::angleOf(const QRectF &box, const QPointF &pt)
{
    const QPointF c = box.center();
    const double rx = std::max(1e-9, box.width() / 2), ry = std::max(1e-9, box.height() / 2);
    return std::atan2(-(pt.y() - c.y()) / ry, (pt.x() - c.x()) / rx) * 180 / M_PI;
}

void Player::arc(quint32 type)
{
    if (!needs(40))
        return;
    const QRectF box = boxL(8);
    const double a1 = angleOf(box, pointL(24)), a2 = angleOf(box, pointL(32));
    double sweep = a2 - a1;
    if (m_st.clockwise) {
        while (sweep >= 0) sweep -= 360;
    } else {
        while (sweep <= 0) sweep += 360;
    }
    QPainterPath p;
    if (type == EMR_PIE) {
        p.moveTo(box.center());
        p.arcTo(box, a1, sweep);
        p.closeSubpath();
    } else if (type == EMR_ARCTO) {
        p.moveTo(m_st.cp);
        p.arcTo(box, a1, sweep);
        m_st.cp = p.currentPosition();
    } else {
        p.arcMoveTo(box, a1);
        p.arcTo(box, a1, sweep);
        if (type == EMR_CHORD)
            p.closeSubpath();
    }
    const bool fill = type == EMR_PIE || type == EMR_CHORD;
    shape(p, true, fill);
}

void Player::angleArc()
{
    if (!needs(28))
        return;
    const QPointF c = pointL(8);
    const double r = u32(16), start = f32(20), sweep = f32(24);
    if (!std::isfinite(start) || !std::isfinite(sweep) || r > 1e7)
        return;
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    QPainterPath p;
    p.moveTo(m_st.cp);
    p.arcTo(box, start, std::clamp(sweep, -3600.0, 3600.0));
    m_st.cp = p.currentPosition();
    shape(p, true, false);
}

void Player::fillRgn(quint32 type)
{
    const quint32 hdr = type == EMR_FILLRGN ? 32 : 28;
    if (!needs(hdr))
        return;
    const quint32 cb = u32(24);
    const QRegion region = regionData(hdr, cb);
    if (region.isEmpty())
        return;
    QPainterPath p;
    p.addRegion(region);
    QBrush brush = m_st.brush;
    if (type == EMR_FILLRGN) {
        const quint32 h = u32(28);
        if (h & kStockObject) {
            const DcState keep = m_st;
            selectObject(h);
            brush = m_st.brush;
            m_st = keep;
        } else if (h < quint32(m_objects.size())) {
            if (auto *b = std::get_if<BrushObj>(&m_objects[h]))
                brush = b->brush;
        }
    }
    applyClip();
    m_p.setTransform(full());
    m_p.setPen(Qt::NoPen);
    m_p.setBrush(brush);
    m_p.drawPath(p);
}

void Player::drawBitmap(const QRectF &dest, QImage img, QRectF src, bool bottomUpSrc, quint32 rop, double opacity)
{
    if (img.isNull() || dest.width() == 0 || dest.height() == 0)
        return;
    if (bottomUpSrc)
        src.moveTop(img.height() - src.top() - src.height());
    QRectF d = dest;
    bool mirrorH = false, mirrorV = false;
    if (d.width() < 0) { d = QRectF(d.right(), d.top(), -d.width(), d.height()); mirrorH = true; }
    if (d.height() < 0) { d = QRectF(d.left(), d.bottom(), d.width(), -d.height()); mirrorV = true; }
    if (mirrorH || mirrorV) {
        img = img.mirrored(mirrorH, mirrorV);
        if (mirrorH) src.moveLeft(img.width() - src.left() - src.width());
        if (mirrorV) src.moveTop(img.height() - src.top() - src.height());
    }
    applyClip();
    m_p.setTransform(full());
    m_p.save();
    m_p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_p.setOpacity(m_p.opacity() * opacity);
    if (rop == 0x008800C6)        // SRCAND
        m_p.setCompositionMode(QPainter::CompositionMode_Multiply);
    else if (rop == 0x00EE0086)   // SRCPAINT
        m_p.setCompositionMode(QPainter::CompositionMode_Lighten);
    m_p.drawImage(d, img, src);
    m_p.restore();
}

void Player::fillWithRop(const QRectF &dest, quint32 rop)
{
    QBrush b;
    if (rop == BLACKNESS)
        b = QBrush(Qt::black);
    else if (rop == WHITENESS)
        b = QBrush(Qt::white);
    else if (rop == PATCOPY || rop == 0x005A0049 /*PATINVERT*/)
        b = m_st.brush;
    else
        return;
    applyClip();
    m_p.setTransform(full());
    m_p.fillRect(dest.normalized(), b);
}

void Player::bitBlt(bool stretch)
{
    const quint32 hdr = stretch ? 108 : 100;
    if (!needs(hdr))
        return;
    const QRectF dest(i32(24), i32(28), i32(32), i32(36));
    const quint32 rop = u32(40);
    const quint32 offBmi = u32(84), cbBmi = u32(88), offBits = u32(92), cbBits = u32(96);
    if (cbBmi == 0) {
        fillWithRop(dest, rop);
        return;
    }
    const QImage img = decodeDib(m_rec, offBmi, cbBmi, offBits, cbBits, false);
    if (img.isNull())
        return;
    const double sw = stretch ? i32(100) : dest.width(), sh = stretch ? i32(104) : dest.height();
    const QRectF src(i32(44), i32(48), sw, sh);
    drawBitmap(dest, img, src, false, rop);
}

bool Player::dibBottomUp(quint32 offBmi, quint32 cbBmi) const
{
    if (!has(offBmi, 12) || cbBmi < 12)
        return true;
    const quint32 hs = u32(offBmi);
    if (hs == 12)
        return rdi16(m_rec.p + offBmi + 6) > 0;
    return has(offBmi, 12) && i32(offBmi + 8) > 0;
}

void Player::stretchDibits()
{
    if (!needs(80))
        return;
    const QRectF dest(i32(24), i32(28), i32(72), i32(76));
    const QRectF src(i32(32), i32(36), i32(40), i32(44));
    const quint32 offBmi = u32(48), cbBmi = u32(52), offBits = u32(56), cbBits = u32(60);
    const quint32 rop = u32(68);
    if (cbBmi == 0) {
        fillWithRop(dest, rop);
        return;
    }
    const QImage img = decodeDib(m_rec, offBmi, cbBmi, offBits, cbBits, false);
    drawBitmap(dest, img, src, dibBottomUp(offBmi, cbBmi), rop);
}

void Player::setDibitsToDevice()
{
    if (!needs(76))
        return;
    const QRectF src(i32(32), i32(36), i32(40), i32(44));
    const QRectF dest(i32(24), i32(28), src.width(), src.height());
    const quint32 offBmi = u32(48), cbBmi = u32(52), offBits = u32(56), cbBits = u32(60);
    const QImage img = decodeDib(m_rec, offBmi, cbBmi, offBits, cbBits, false);
    drawBitmap(dest, img, src, dibBottomUp(offBmi, cbBmi), SRCCOPY);
}

void Player::alphaBlend(bool transparentColor)
{
    if (!needs(108))
        return;
    const QRectF dest(i32(24), i32(28), i32(32), i32(36));
    const quint32 blend = u32(40);
    const QRectF src(i32(44), i32(48), i32(100), i32(104));
    const quint32 offBmi = u32(84), cbBmi = u32(88), offBits = u32(92), cbBits = u32(96);
    const bool srcAlpha = !transparentColor && ((blend >> 24) & 0xff) == 1;
    QImage img = decodeDib(m_rec, offBmi, cbBmi, offBits, cbBits, srcAlpha);
    if (img.isNull())
        return;
    double opacity = 1;
    if (transparentColor) {
        const quint32 c = blend;
        const QRgb key = qRgb(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
        img = img.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if ((row[x] & 0xffffff) == (key & 0xffffff))
                    row[x] = 0;
        }
    } else {
        opacity = ((blend >> 16) & 0xff) / 255.0;
    }
    drawBitmap(dest, img, src, false, SRCCOPY, opacity);
}

void Player::gradientFill()
{
    if (!needs(36))
        return;
    const quint32 nVer = u32(24), nTri = u32(28), mode = u32(32);
    if (!has(36, quint64(nVer) * 16))
        return;
    const quint64 meshOff = 36 + quint64(nVer) * 16;
    const quint64 meshSize = mode == 2 ? 12 : 8;
    if (!has(meshOff, quint64(nTri) * meshSize))
        return;
    auto vertex = [&](quint32 i, QPointF &pt, QColor &c) {
        const quint32 o = 36 + i * 16;
        pt = QPointF(i32(o), i32(o + 4));
        c = QColor(rd16(m_rec.p + o + 8) >> 8, rd16(m_rec.p + o + 10) >> 8, rd16(m_rec.p + o + 12) >> 8);
    };
    applyClip();
    m_p.setTransform(full());
    m_p.setPen(Qt::NoPen);
    for (quint32 k = 0; k < nTri && k < 100000; ++k) {
        const quint32 o = quint32(meshOff + k * meshSize);
        if (mode == 2) {
            const quint32 a = u32(o), b = u32(o + 4), c = u32(o + 8);
            if (a >= nVer || b >= nVer || c >= nVer)
                continue;
            QPointF pa, pb, pc;
            QColor ca, cb, cc;
            vertex(a, pa, ca);
            vertex(b, pb, cb);
            vertex(c, pc, cc);
            m_p.setBrush(QColor((ca.red() + cb.red() + cc.red()) / 3, (ca.green() + cb.green() + cc.green()) / 3,
                                (ca.blue() + cb.blue() + cc.blue()) / 3));
            m_p.drawPolygon(QPolygonF({pa, pb, pc}));
        } else {
            const quint32 ul = u32(o), lr = u32(o + 4);
            if (ul >= nVer || lr >= nVer)
                continue;
            QPointF p1, p2;
            QColor c1, c2;
            vertex(ul, p1, c1);
            vertex(lr, p2, c2);
            const QRectF r = QRectF(p1, p2).normalized();
            QLinearGradient g(p1, mode == 0 ? QPointF(p2.x(), p1.y()) : QPointF(p1.x(), p2.y()));
            g.setColorAt(0, c1);
            g.setColorAt(1, c2);
            m_p.fillRect(r, g);
        }
    }
}

} // namespace emfplay

bool playEmf(const QByteArray &emf, QPainter &painter, const QRectF &target, EmfPlayStats *stats)
{
    const auto h = emfPageSize(emf);
    if (!h || !painter.isActive())
        return false;
    const bool valid = isValidEmf(emf);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    {
        emfplay::Player player(emf, *h, painter, target, stats);
        player.run();
    }
    painter.restore();
    return valid;
}

QImage renderEmfPage(const QByteArray &emf, const QSize &pixels, const QColor &background)
{
    if (pixels.isEmpty() || qint64(pixels.width()) * pixels.height() > 400ll * 1000 * 1000)
        return {};
    QImage img(pixels, QImage::Format_RGB32);
    img.fill(background);
    QPainter p(&img);
    playEmf(emf, p, QRectF(QPointF(0, 0), QSizeF(pixels)));
    p.end();
    return img;
}

} // namespace qv::qrp
