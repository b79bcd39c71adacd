#include "qv/qrp/emf.h"
#include "emfformat.h"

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
// DIB decoding

namespace {

struct Span {
    const uchar *p = nullptr;
    quint32 size = 0;
    bool has(quint64 off, quint64 len) const { return off <= size && len <= size - off; }
};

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

// ---------------------------------------------------------------------------
// Player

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

const QString kWin1252 = QStringLiteral(
    "\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u008D\u017D\u008F"
    "\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u009D\u017E\u0178");

class Player {
public:
    Player(const QByteArray &emf, const EmfHeaderInfo &h, QPainter &painter, const QRectF &target, EmfPlayStats *stats)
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

    void run()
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

private:
    static QFont defaultFont()
    {
        QFont f(QStringLiteral("Liberation Sans"));
        f.setStyleHint(QFont::SansSerif);
        return f;
    }

    // ---- record access -----------------------------------------------------
    bool has(quint64 off, quint64 len) const { return m_rec.has(off, len); }
    quint32 u32(quint32 off) const { return has(off, 4) ? rd32(m_rec.p + off) : 0; }
    qint32 i32(quint32 off) const { return qint32(u32(off)); }
    float f32(quint32 off) const { return has(off, 4) ? rdf(m_rec.p + off) : 0.f; }
    QPointF pointL(quint32 off) const { return QPointF(i32(off), i32(off + 4)); }
    QRectF boxL(quint32 off) const
    {
        const double l = i32(off), t = i32(off + 4), r = i32(off + 8), b = i32(off + 12);
        return QRectF(QPointF(l, t), QPointF(r, b)).normalized();
    }
    bool needs(quint32 len) const { return has(0, len); }

    QVector<QPointF> points(quint32 off, quint64 count, bool small) const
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

    // ---- transforms --------------------------------------------------------
    QTransform pageTransform() const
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
    QTransform logicalToDevice() const { return m_st.world * pageTransform(); }
    QTransform full() const { return logicalToDevice() * m_base * m_orig; }

    // ---- painter set-up ----------------------------------------------------
    void applyClip()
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

    QPen currentPen() const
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

    void prepare(bool stroke, bool fill)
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
    void tameStroke(const QRectF &logicalBox)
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

    // ---- records -----------------------------------------------------------
    void record(quint32 type)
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

    QColor color(quint32 off) const
    {
        const quint32 c = u32(off);
        return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
    }
    QTransform xform(quint32 off) const
    {
        QTransform t(f32(off), f32(off + 4), f32(off + 8), f32(off + 12), f32(off + 16), f32(off + 20));
        for (double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()})
            if (!std::isfinite(v) || std::abs(v) > 1e12)
                return QTransform();
        return t;
    }

    void store(quint32 h, Obj o)
    {
        if (h > 0 && h < quint32(m_objects.size()))
            m_objects[h] = std::move(o);
    }

    static Qt::PenStyle penStyle(quint32 s)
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

    void createPen()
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

    void extCreatePen()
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

    void storePen(quint32 h, const QPen &pen, double width, bool cosmetic)
    {
        if (h == 0 || h >= quint32(m_objects.size()))
            return;
        PenObj o{pen, std::isfinite(width) ? std::max(0.0, width) : 0.0};
        o.pen.setCosmetic(cosmetic);
        m_objects[h] = o;
    }

    void createBrush()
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

    void createDibBrush()
    {
        if (!needs(32))
            return;
        const QImage img = decodeDib(m_rec, u32(16), u32(20), u32(24), u32(28), false);
        QBrush b = img.isNull() ? QBrush(Qt::gray) : QBrush(img);
        store(u32(8), BrushObj{b});
    }

    void createFont()
    {
        if (!needs(12 + 92))
            return;
        const quint32 h = u32(8);
        const quint32 lf = 12;
        const qint32 height = i32(lf);
        const qint32 esc = i32(lf + 8);
        const qint32 weight = i32(lf + 16);
        const uchar *b = m_rec.p + lf;
        QString face;
        for (int i = 0; i < 32; ++i) {
            const quint16 c = rd16(b + 28 + 2 * i);
            if (!c)
                break;
            face.append(QChar(c));
        }
        FontObj f;
        f.font = QFont(face.isEmpty() ? QStringLiteral("Liberation Sans") : face);
        const quint8 pitchFamily = b[27];
        if ((pitchFamily & 0xF0) == 0x30 || (pitchFamily & 3) == 1)
            f.font.setStyleHint(QFont::TypeWriter);
        else if ((pitchFamily & 0xF0) == 0x10)
            f.font.setStyleHint(QFont::Serif);
        else
            f.font.setStyleHint(QFont::SansSerif);
        if (weight > 0)
            f.font.setWeight(QFont::Weight(qBound(1, int(weight), 1000)));
        f.font.setItalic(b[20]);
        f.font.setUnderline(b[21]);
        f.font.setStrikeOut(b[22]);
        f.height = height == 0 ? 16 : std::abs(double(height));
        f.cellHeight = height > 0;
        f.escapement = esc / 10.0;
        store(h, f);
    }

    void selectObject(quint32 h)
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

    void setPen(const QPen &pen, double width, bool cosmetic)
    {
        m_st.pen = pen;
        m_st.penWidth = width;
        m_st.penCosmetic = cosmetic;
    }

    // ---- clipping ----------------------------------------------------------
    // Region data (header and rectangles) at off; rectangles beyond kMaxRects are
    // folded into their bounding box.
    QRegion regionData(quint32 off, quint32 cb) const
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
    static QRegion regionOf(const QVector<QRect> &rects)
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

    QRect rectAt(quint32 r) const
    {
        auto c = [](qint32 v) { return qBound(-10000000, v, 10000000); };
        return QRect(QPoint(c(i32(r)), c(i32(r + 4))), QPoint(c(i32(r + 8)) - 1, c(i32(r + 12)) - 1));
    }

    // The part of the target the painter's device can show, in target pixels, with a small
    // margin. Every clip is cut to it before it becomes a region, so the work of a clip
    // grows with the page and never with the sizes a record states.
    QRect pageBound(const QRectF &target) const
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

    QRegion everything() const { return QRegion(m_bound); }

    // A device rectangle (the picture's own pixels) in target pixels, cut to the bound.
    QRect deviceToTarget(const QRectF &device) const
    {
        const QRectF t = m_base.mapRect(device).intersected(QRectF(m_bound).adjusted(-1, -1, 1, 1));
        if (!(t.width() > 0 && t.height() > 0))
            return {};
        return QRect(QPoint(int(std::lround(t.left())), int(std::lround(t.top()))),
                     QPoint(int(std::lround(t.right())) - 1, int(std::lround(t.bottom())) - 1));
    }

    // Region data of a record (device pixels) in target pixels.
    QRegion regionToTarget(const QRegion &device) const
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
    static QPolygonF clipPolygon(const QPolygonF &in, const QRectF &r)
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
    QRegion toRegion(const QPainterPath &logical) const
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

    void combineClip(const QRegion &given, quint32 mode)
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

    void extSelectClipRgn()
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

    // ---- drawing -----------------------------------------------------------
    void shape(const QPainterPath &p, bool stroke, bool fill)
    {
        if (m_inPath) {
            m_path.addPath(p);
            return;
        }
        prepare(stroke, fill);
        tameStroke(p.controlPointRect());
        m_p.drawPath(p);
    }

    void poly(bool small, bool closed, bool bezier, bool fromCurrent)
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

    void polyPoly(bool small, bool closed)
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

    void polyDraw(bool small)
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

    static double angleOf(const QRectF &box, const QPointF &pt)
    {
        const QPointF c = box.center();
        const double rx = std::max(1e-9, box.width() / 2), ry = std::max(1e-9, box.height() / 2);
        return std::atan2(-(pt.y() - c.y()) / ry, (pt.x() - c.x()) / rx) * 180 / M_PI;
    }

    void arc(quint32 type)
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

    void angleArc()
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

    void fillRgn(quint32 type)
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

    void drawBitmap(const QRectF &dest, QImage img, QRectF src, bool bottomUpSrc, quint32 rop, double opacity = 1)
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

    void fillWithRop(const QRectF &dest, quint32 rop)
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

    void bitBlt(bool stretch)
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

    bool dibBottomUp(quint32 offBmi, quint32 cbBmi) const
    {
        if (!has(offBmi, 12) || cbBmi < 12)
            return true;
        const quint32 hs = u32(offBmi);
        if (hs == 12)
            return rdi16(m_rec.p + offBmi + 6) > 0;
        return has(offBmi, 12) && i32(offBmi + 8) > 0;
    }

    void stretchDibits()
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

    void setDibitsToDevice()
    {
        if (!needs(76))
            return;
        const QRectF src(i32(32), i32(36), i32(40), i32(44));
        const QRectF dest(i32(24), i32(28), src.width(), src.height());
        const quint32 offBmi = u32(48), cbBmi = u32(52), offBits = u32(56), cbBits = u32(60);
        const QImage img = decodeDib(m_rec, offBmi, cbBmi, offBits, cbBits, false);
        drawBitmap(dest, img, src, dibBottomUp(offBmi, cbBmi), SRCCOPY);
    }

    void alphaBlend(bool transparentColor)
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

    void gradientFill()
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

    void extTextOut(bool wide)
    {
        if (!needs(76))
            return;
        const quint32 graphicsMode = u32(24);
        Q_UNUSED(graphicsMode);
        const QPointF ref = pointL(36);
        const quint32 chars = u32(44), offString = u32(48), options = u32(52);
        const QRectF rect = boxL(56);
        const quint32 offDx = u32(72);
        if (chars > 1'000'000)
            return;
        const quint64 strBytes = quint64(chars) * (wide ? 2 : 1);
        if (chars && !has(offString, strBytes))
            return;
        QString text;
        text.reserve(int(chars));
        for (quint32 i = 0; i < chars; ++i) {
            if (wide) {
                text.append(QChar(rd16(m_rec.p + offString + 2 * i)));
            } else {
                const uchar c = m_rec.p[offString + i];
                text.append(c >= 0x80 && c < 0xA0 ? kWin1252.at(c - 0x80) : QChar(c));
            }
        }
        const bool pdy = options & ETO_PDY;
        QVector<double> dx;
        if (offDx && chars && has(offDx, quint64(chars) * (pdy ? 8 : 4))) {
            dx.resize(int(chars));
            for (quint32 i = 0; i < chars; ++i)
                dx[int(i)] = i32(offDx + i * (pdy ? 8 : 4));
        }

        applyClip();
        const QTransform toDev = full();
        // Opaque rectangle first, as GDI does.
        const bool hasRect = !(options & ETO_NO_RECT) && rect.width() > 0 && rect.height() > 0;
        if ((options & ETO_OPAQUE) && hasRect) {
            m_p.setTransform(toDev);
            m_p.fillRect(rect, m_st.bkColor);
        }
        if (text.isEmpty() || (options & ETO_GLYPH_INDEX))
            return;   // glyph numbers of a font we do not have: nothing sensible to draw

        QPointF origin = (m_st.textAlign & TA_UPDATECP) ? m_st.cp : ref;
        // Text space: x along the baseline, y down, in logical units; the font is sized in
        // target pixels and the painter transform is normalised to that size.
        const FontObj &fo = m_st.font;
        QTransform local;
        local.rotate(-fo.escapement);
        const QTransform pageT = logicalToDevice();
        if (pageT.m22() < 0)
            local.scale(1, -1);
        const QTransform textToTarget = local * QTransform::fromTranslate(origin.x(), origin.y()) * toDev;
        const double s = std::sqrt(std::abs(textToTarget.determinant()));
        if (!(s > 0) || !std::isfinite(s))
            return;
        QFont font = fo.font;
        double px = fo.height * s;
        if (fo.cellHeight) {
            QFont probe = font;
            probe.setPixelSize(int(std::lround(std::clamp(px, 1.0, 4000.0))));
            const QFontMetricsF pm(probe);
            if (pm.height() > 0)
                px = px * px / pm.height();
        }
        const int pixel = std::isfinite(px) ? int(std::lround(std::clamp(px, 1.0, 4000.0))) : 16;
        font.setPixelSize(pixel);
        const QFontMetricsF fm(font);
        const double ascent = fm.ascent() / s, descent = fm.descent() / s;

        // Positions of every character along the baseline (logical units).
        QVector<double> xs(text.size());
        double width = 0;
        if (dx.size() == text.size()) {
            for (int i = 0; i < text.size(); ++i) {
                xs[i] = width;
                width += dx[i];
            }
        } else {
            double x = 0;
            for (int i = 0; i < text.size(); ++i) {
                xs[i] = x;
                x += fm.horizontalAdvance(text.at(i)) / s;
            }
            width = fm.horizontalAdvance(text) / s;
        }
        double shiftX = 0, shiftY = 0;
        const quint32 h = m_st.textAlign & TA_CENTER;
        if (h == TA_CENTER) shiftX = -width / 2;
        else if (h == TA_RIGHT) shiftX = -width;
        const quint32 v = m_st.textAlign & TA_BASELINE;
        if (v == TA_BASELINE) shiftY = 0;
        else if (v == TA_BOTTOM) shiftY = -descent;
        else shiftY = ascent;

        m_p.save();
        if ((options & ETO_CLIPPED) && hasRect) {
            m_p.setTransform(toDev);
            m_p.setClipRect(rect, Qt::IntersectClip);
        }
        m_p.setTransform(QTransform::fromScale(1 / s, 1 / s) * textToTarget);
        // Glyph caching only suits plain rotations; stretched, sheared or huge text is
        // filled as outlines (the glyph cache cannot take such transforms safely).
        const QTransform t = m_p.transform();
        const double la = std::hypot(t.m11(), t.m12()), lb = std::hypot(t.m21(), t.m22());
        const double dot = t.m11() * t.m21() + t.m12() * t.m22();
        const bool outlines = pixel > 400 || !(la > 0 && lb > 0) || std::abs(la - lb) > 0.02 * std::max(la, lb)
            || std::abs(dot) > 0.02 * la * lb;
        auto drawRun = [&](const QPointF &at, const QString &run) {
            if (outlines) {
                QPainterPath path;
                path.addText(at, font, run);
                m_p.fillPath(path, m_st.textColor);
            } else {
                m_p.drawText(at, run);
            }
        };
        m_p.setFont(font);
        if (m_st.bkOpaque)
            m_p.fillRect(QRectF(shiftX * s, (shiftY - ascent) * s, width * s, (ascent + descent) * s), m_st.bkColor);
        m_p.setPen(m_st.textColor);
        if (dx.size() == text.size()) {
            int i = 0;
            while (i < text.size()) {
                int len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
                drawRun(QPointF((xs[i] + shiftX) * s, shiftY * s), text.mid(i, len));
                i += len;
            }
        } else {
            drawRun(QPointF(shiftX * s, shiftY * s), text);
        }
        m_p.restore();
        m_clipDirty = m_clipDirty || ((options & ETO_CLIPPED) && hasRect);
        if (m_st.textAlign & TA_UPDATECP) {
            const QPointF adv = local.map(QPointF(width, 0));
            m_st.cp = origin + adv;
        }
    }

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

} // namespace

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
        Player player(emf, *h, painter, target, stats);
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
