#pragma once
// Report pages drawn the same way on the EMF recorder and on a plain image.
#include "qv/qrp/emf.h"

#include "../emfformat.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace qrptest {

inline QImage logoPicture()
{
    QImage img(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x * 4, 40 + y * 4, x < 32 ? 200 : 30));
    return img;
}

// One A4 page of a report at the painter's device resolution (dpi).
inline void drawReportPage(QPainter &p, int page, int dpi)
{
    const double mm = dpi / 25.4;
    p.setRenderHint(QPainter::Antialiasing, true);
    QFont title(QStringLiteral("Liberation Sans"));
    title.setPointSizeF(14);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::black);
    p.drawText(QPointF(20 * mm, 20 * mm), QStringLiteral("Relatório de Vendas — São João"));
    p.drawImage(QRectF(160 * mm, 10 * mm, 30 * mm, 22 * mm), logoPicture());
    p.setPen(QPen(Qt::black, 0.4 * mm));
    p.drawLine(QPointF(20 * mm, 25 * mm), QPointF(190 * mm, 25 * mm));
    QFont body(QStringLiteral("Liberation Sans"));
    body.setPointSizeF(10);
    p.setFont(body);
    for (int i = 0; i < 12; ++i) {
        const double y = (35 + i * 7) * mm;
        p.drawText(QPointF(20 * mm, y), QStringLiteral("%1 Ação ÇÃO àéíóú pág. %2").arg(i + 1, 3, 10, QChar('0')).arg(page));
        p.drawText(QPointF(150 * mm, y), QStringLiteral("R$ %1,00").arg(100 + i * 7));
    }
    p.setPen(QPen(QColor(200, 0, 0), 0.6 * mm));
    p.setBrush(QColor(255, 230, 180));
    p.drawRect(QRectF(20 * mm, 130 * mm, 80 * mm, 30 * mm));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::blue, 0.5 * mm));
    p.drawEllipse(QRectF(120 * mm, 130 * mm, 40 * mm, 30 * mm));
    p.fillRect(QRectF(20 * mm, 170 * mm, 170 * mm, 8 * mm), QColor(0, 100, 0));
    p.setPen(Qt::black);
    p.drawText(QPointF(20 * mm, 285 * mm), QStringLiteral("Emissão: 15/03/2024   Pág.: %1").arg(page));
}

inline QByteArray recordPage(int page, int dpi = 150)
{
    qv::qrp::EmfRecorder rec(QSizeF(210, 297), dpi);
    QPainter p(&rec);
    drawReportPage(p, page, dpi);
    p.end();
    return rec.data();
}

inline QImage directPage(int page, int dpi = 150)
{
    qv::qrp::EmfRecorder probe(QSizeF(210, 297), dpi);
    QImage img(probe.sizePixels(), QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    drawReportPage(p, page, dpi);
    p.end();
    return img;
}

// Mean absolute difference per channel after shrinking both images by factor; 0..255.
inline double blurredDifference(const QImage &a, const QImage &b, int factor = 4)
{
    if (a.size() != b.size())
        return 255;
    const QSize s(a.width() / factor, a.height() / factor);
    const QImage x = a.scaled(s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    const QImage y = b.scaled(s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int j = 0; j < s.height(); ++j)
        for (int i = 0; i < s.width(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * s.width() * s.height());
}

// Share of shrunk pixels that differ by more than tolerance in some channel.
inline double differingShare(const QImage &a, const QImage &b, int factor = 4, int tolerance = 60)
{
    const QSize s(a.width() / factor, a.height() / factor);
    const QImage x = a.scaled(s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    const QImage y = b.scaled(s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    int bad = 0;
    for (int j = 0; j < s.height(); ++j)
        for (int i = 0; i < s.width(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance
                || std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++bad;
        }
    return double(bad) / (s.width() * s.height());
}


// The bits of a float as a record field (world transforms are stored as floats).
inline qint32 floatField(float f)
{
    qint32 v;
    std::memcpy(&v, &f, 4);
    return v;
}

// Writer of hand-made EMF images, as another program would produce them.
class EmfBuilder {
public:
    EmfBuilder &rec(quint32 type, std::initializer_list<qint32> fields, const QByteArray &tail = {})
    {
        QByteArray r;
        auto put = [&r](quint32 v) { char b[4]; qToLittleEndian(v, b); r.append(b, 4); };
        put(type);
        put(0);
        for (qint32 f : fields)
            put(quint32(f));
        r += tail;
        while (r.size() % 4)
            r.append('\0');
        qToLittleEndian<quint32>(quint32(r.size()), r.data() + 4);
        m_body += r;
        ++m_count;
        return *this;
    }
    QByteArray build(QRect frame, QSize devicePx, QSize deviceMm)
    {
        rec(qv::qrp::emf::EMR_EOF, {0, 16, 20});
        QByteArray h;
        auto put = [&h](qint32 v) { char b[4]; qToLittleEndian(quint32(v), b); h.append(b, 4); };
        put(qv::qrp::emf::EMR_HEADER); put(88);
        put(0); put(0); put(devicePx.width() - 1); put(devicePx.height() - 1);
        put(frame.left()); put(frame.top()); put(frame.right()); put(frame.bottom());
        put(qint32(qv::qrp::emf::kEmfSignature)); put(0x10000); put(88 + qint32(m_body.size())); put(m_count + 1);
        put(10);   // handles (16 bits) + reserved
        put(0); put(0); put(0);
        put(devicePx.width()); put(devicePx.height()); put(deviceMm.width()); put(deviceMm.height());
        return h + m_body;
    }
private:
    QByteArray m_body;
    qint32 m_count = 0;
};


// An A4 page (96 dpi reference device) whose picture turns and scales its world and then
// clips, clips times over, to a rectangle far larger than the page, the way a damaged or
// careless writer can: each clip is a turned rectangle tens of thousands of pixels high
// (such a page once took half a minute to draw). The rest of the records fill the page
// blue through those clips and draw a red square inside a small turned clip.
inline QByteArray turnedClipPage(double degrees = 30, double scale = 1, qint32 half = 30000, int clips = 8)
{
    using namespace qv::qrp::emf;
    const double a = degrees * M_PI / 180;
    const float c = float(std::cos(a) * scale), s = float(std::sin(a) * scale);
    EmfBuilder b;
    b.rec(EMR_SAVEDC, {})
        .rec(EMR_SETWORLDTRANSFORM, {floatField(c), floatField(s), floatField(-s), floatField(c), floatField(0), floatField(0)})
        .rec(EMR_INTERSECTCLIPRECT, {-half, -half, half, half});
    for (int i = 1; i < clips; ++i)
        b.rec(EMR_INTERSECTCLIPRECT, {-half - i, -half - i, half + i, half + i});
    b.rec(EMR_MODIFYWORLDTRANSFORM, {floatField(1), 0, 0, floatField(1), 0, 0, MWT_IDENTITY})
        .rec(EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, 0x00ff0000, 0})
        .rec(EMR_SELECTOBJECT, {1})
        .rec(EMR_SELECTOBJECT, {qint32(kStockObject | NULL_PEN)})
        .rec(EMR_RECTANGLE, {0, 0, 794, 1123})
        .rec(EMR_RESTOREDC, {-1})
        .rec(EMR_SAVEDC, {})
        .rec(EMR_SETWORLDTRANSFORM, {floatField(0.7071f), floatField(0.7071f), floatField(-0.7071f), floatField(0.7071f),
                                     floatField(400), floatField(400)})
        .rec(EMR_INTERSECTCLIPRECT, {-50, -50, 50, 50})
        .rec(EMR_MODIFYWORLDTRANSFORM, {floatField(1), 0, 0, floatField(1), 0, 0, MWT_IDENTITY})
        .rec(EMR_CREATEBRUSHINDIRECT, {2, BS_SOLID, 0x000000ff, 0})
        .rec(EMR_SELECTOBJECT, {2})
        .rec(EMR_RECTANGLE, {0, 0, 794, 1123})
        .rec(EMR_RESTOREDC, {-1});
    return b.build(QRect(QPoint(0, 0), QPoint(21000, 29700)), QSize(794, 1123), QSize(210, 297));
}

} // namespace qrptest
