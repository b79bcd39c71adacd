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

const QString kWin1252 = QStringLiteral(
    "\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u008D\u017D\u008F"
    "\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u009D\u017E\u0178");

} // namespace

QFont Player::defaultFont()
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    return f;
}

void Player::createFont()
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

void Player::extTextOut(bool wide)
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

} // namespace qv::qrp::emfplay
