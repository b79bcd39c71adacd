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

void Player::applyClip()
{
    if (!m_clipDirty)
        return;
    m_clipDirty = false;
    m_p.setTransform(m_orig);
    if (m_origClip)
        m_p.setClipPath(m_origClipPath);
    if (m_st.clip) {
        // Kept in target pixels already: painting a scaled region is slow.
        if (m_stats)
            m_stats->largestClipRects = std::max(m_stats->largestClipRects, m_st.clip->rectCount());
        // Replaced straight away: turning clipping off first made the raster engine
        // keep the previous region (a second clip of a page was lost).
        m_p.setClipRegion(*m_st.clip, m_origClip ? Qt::IntersectClip : Qt::ReplaceClip);
    } else if (!m_origClip) {
        m_p.setClipping(false);
    }
}

// Region data (header and rectangles) at off; rectangles beyond kMaxRects are
// folded into their bounding box.
QRegion Player::regionData(quint32 off, quint32 cb) const
{
    if (cb < 32 || !has(off, cb))
        return {};
    const quint32 count = u32(off + 8);
    if (quint64(count) * 16 > cb - 32)
        return {};
    constexpr quint32 kMaxRects = 10000;
    if (count > kMaxRects)
        return QRegion(rectAt(off + 16));
    QVector<QRect> rects;
    rects.reserve(int(count));
    for (quint32 i = 0; i < count; ++i) {
        const QRect rc = rectAt(off + 32 + 16 * i);
        if (rc.isValid())
            rects << rc;
    }
    return regionOf(rects);
}

// A region of rectangles that come from a record: taken as they are when they already
// form a region's bands (sorted by row then column, one height per row, apart from each
// other), which is how writers store them; else joined one with another, in halves.
QRegion Player::regionOf(const QVector<QRect> &rects)
{
    bool banded = true;
    for (qsizetype i = 1; i < rects.size() && banded; ++i) {
        const QRect &a = rects[i - 1], &b = rects[i];
        if (a.top() == b.top())
            banded = a.bottom() == b.bottom() && b.left() > a.right() + 1;
        else
            banded = b.top() > a.bottom();
    }
    if (banded) {
        QRegion region;
        region.setRects(rects.constData(), int(rects.size()));
        return region;
    }
    std::function<QRegion(qsizetype, qsizetype)> join = [&](qsizetype from, qsizetype to) -> QRegion {
        if (to - from == 1)
            return QRegion(rects[from]);
        const qsizetype mid = from + (to - from) / 2;
        return join(from, mid).united(join(mid, to));
    };
    return rects.isEmpty() ? QRegion() : join(0, rects.size());
}

QRect Player::rectAt(quint32 r) const
{
    auto c = [](qint32 v) { return qBound(-10000000, v, 10000000); };
    return QRect(QPoint(c(i32(r)), c(i32(r + 4))), QPoint(c(i32(r + 8)) - 1, c(i32(r + 12)) - 1));
}

// The part of the target the painter's device can show, in target pixels, with a small
// margin. Every clip is cut to it before it becomes a region, so the work of a clip
// grows with the page and never with the sizes a record states.
QRect Player::pageBound(const QRectF &target) const
{
    QRectF b = target;
    if (const QPaintDevice *dev = m_p.device()) {
        bool invertible = false;
        const QTransform back = m_orig.inverted(&invertible);
        if (invertible && dev->width() > 0 && dev->height() > 0)
            b = b.intersected(back.mapRect(QRectF(0, 0, dev->width(), dev->height())));
    }
    b = b.adjusted(-2, -2, 2, 2).intersected(QRectF(-1e6, -1e6, 2e6, 2e6));
    if (!(b.width() > 0 && b.height() > 0))
        return QRect(0, 0, 1, 1);
    return QRect(QPoint(int(std::floor(b.left())), int(std::floor(b.top()))),
                 QPoint(int(std::ceil(b.right())), int(std::ceil(b.bottom()))));
}

// A device rectangle (the picture's own pixels) in target pixels, cut to the bound.
QRect Player::deviceToTarget(const QRectF &device) const
{
    const QRectF t = m_base.mapRect(device).intersected(QRectF(m_bound).adjusted(-1, -1, 1, 1));
    if (!(t.width() > 0 && t.height() > 0))
        return {};
    return QRect(QPoint(int(std::lround(t.left())), int(std::lround(t.top()))),
                 QPoint(int(std::lround(t.right())) - 1, int(std::lround(t.bottom())) - 1));
}

// Region data of a record (device pixels) in target pixels.
QRegion Player::regionToTarget(const QRegion &device) const
{
    QVector<QRect> rects;
    rects.reserve(device.rectCount());
    for (const QRect &r : device) {
        const QRect t = deviceToTarget(QRectF(r.left(), r.top(), double(r.width()), double(r.height())));
        if (t.isValid())
            rects << t;
    }
    return regionOf(rects).intersected(m_bound);
}

// A polygon cut to a rectangle (one pass per side); what lies outside the rectangle
// is replaced by stretches of its border, which fill nothing inside it.
QPolygonF Player::clipPolygon(const QPolygonF &in, const QRectF &r)
{
    QPolygonF poly = in;
    for (int side = 0; side < 4 && !poly.isEmpty(); ++side) {
        auto inside = [&](const QPointF &p) {
            switch (side) {
            case 0: return p.x() >= r.left();
            case 1: return p.x() <= r.right();
            case 2: return p.y() >= r.top();
            default: return p.y() <= r.bottom();
            }
        };
        auto cross = [&](const QPointF &a, const QPointF &b) {
            const double edge = side == 0 ? r.left() : side == 1 ? r.right() : side == 2 ? r.top() : r.bottom();
            if (side < 2) {
                const double k = (edge - a.x()) / (b.x() - a.x());
                return QPointF(edge, a.y() + k * (b.y() - a.y()));
            }
            const double k = (edge - a.y()) / (b.y() - a.y());
            return QPointF(a.x() + k * (b.x() - a.x()), edge);
        };
        QPolygonF out;
        out.reserve(poly.size() + 4);
        for (qsizetype i = 0; i < poly.size(); ++i) {
            const QPointF &cur = poly[i];
            const QPointF &prev = poly[(i + poly.size() - 1) % poly.size()];
            const bool ci = inside(cur), pi = inside(prev);
            if (ci != pi)
                out << cross(prev, cur);
            if (ci)
                out << cur;
        }
        poly = out;
    }
    return poly;
}

// A logical shape as target pixels, cut to the page bound first.
QRegion Player::toRegion(const QPainterPath &logical) const
{
    const QTransform t = logicalToDevice() * m_base;
    if (t.type() <= QTransform::TxScale && logical.elementCount() == 5) {
        const QRectF r = logical.boundingRect();
        QPainterPath box;
        box.addRect(r);
        if (box == logical) {
            const QRectF d = t.mapRect(r).intersected(QRectF(m_bound));
            if (!(d.width() > 0 && d.height() > 0))
                return {};
            return QRegion(QRect(QPoint(int(std::lround(d.left())), int(std::lround(d.top()))),
                                 QPoint(int(std::lround(d.right())) - 1, int(std::lround(d.bottom())) - 1)));
        }
    }
    QPolygonF poly = t.map(logical).toFillPolygon();
    for (const QPointF &p : poly)
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return {};
    // Past this many corners a clip is taken as its bounding box: no page needs more.
    constexpr qsizetype kMaxCorners = 100000;
    if (poly.size() > kMaxCorners) {
        const QRectF box = poly.boundingRect().intersected(QRectF(m_bound));
        return box.isEmpty() ? QRegion() : QRegion(box.toAlignedRect());
    }
    poly = clipPolygon(poly, QRectF(m_bound));
    if (poly.size() < 3)
        return {};
    if (m_clipWork > kClipBudget)
        return QRegion(poly.boundingRect().toAlignedRect());
    QRegion region(poly.toPolygon(), logical.fillRule());
    m_clipWork += region.rectCount() + poly.size();
    return region;
}

void Player::combineClip(const QRegion &given, quint32 mode)
{
    auto &c = m_st.clip;
    // Every combination costs in proportion to the rectangles of both regions. Past a
    // budget for the page, regions are taken as their bounding boxes, so a page of
    // thousands of clip records cannot make the work grow without end.
    QRegion r = given;
    if (m_clipWork > kClipBudget) {
        r = QRegion(r.boundingRect());
        if (c)
            c = QRegion(c->boundingRect());
    }
    m_clipWork += r.rectCount() + (c ? c->rectCount() : 0);
    switch (mode) {
    case RGN_AND: c = c ? c->intersected(r) : r; break;
    case RGN_OR: if (c) c = c->united(r); break;
    case RGN_XOR: c = (c ? *c : everything()).xored(r).intersected(m_bound); break;
    case RGN_DIFF: c = (c ? *c : everything()).subtracted(r); break;
    case RGN_COPY: c = r; break;
    default: return;
    }
    // Clips combined over and over (each XOR of a turned shape adds a stretch to every
    // row) are taken as their bounding box beyond what any page needs.
    const int most = 64 * m_bound.height() + 64;
    if (c && c->rectCount() > most)
        c = QRegion(c->boundingRect());
    m_clipDirty = true;
}

void Player::extSelectClipRgn()
{
    if (!needs(16))
        return;
    const quint32 cb = u32(8), mode = u32(12);
    if (cb == 0 || !has(16, cb)) {
        if (mode == RGN_COPY) {
            m_st.clip.reset();
            m_clipDirty = true;
        }
        return;
    }
    combineClip(regionToTarget(regionData(16, cb)), mode);
}

} // namespace qv::qrp::emfplay
