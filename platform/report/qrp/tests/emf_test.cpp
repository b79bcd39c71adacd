#include "qv/qrp/emf.h"
#include "qv/qrp/savedreport.h"
#include "testpages.h"
#include "../emfformat.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace qv::qrp;
using namespace qv::qrp::emf;
using qrptest::EmfBuilder;
using qrptest::floatField;

namespace {

quint32 u32At(const QByteArray &b, qint64 off) { return qFromLittleEndian<quint32>(b.constData() + off); }
qint32 i32At(const QByteArray &b, qint64 off) { return qFromLittleEndian<qint32>(b.constData() + off); }

// Record types in order, walking the image.
QList<quint32> recordTypes(const QByteArray &emf)
{
    QList<quint32> types;
    qint64 at = 0;
    while (at + 8 <= emf.size()) {
        types << u32At(emf, at);
        const quint32 size = u32At(emf, at + 4);
        if (size < 8)
            break;
        at += size;
    }
    return types;
}

bool near(const QColor &a, const QColor &b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

QByteArray utf16(const QString &s)
{
    return QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
}

} // namespace

TEST(EmfRecorder, EmptyPageHeader)
{
    EmfRecorder rec(QSizeF(210, 297), 300);
    EXPECT_EQ(rec.sizePixels(), QSize(2480, 3508));
    const QByteArray emf = rec.data();
    ASSERT_GE(emf.size(), 108);
    EXPECT_EQ(u32At(emf, 0), EMR_HEADER);
    EXPECT_EQ(u32At(emf, 40), kEmfSignature);
    EXPECT_EQ(u32At(emf, 44), 0x10000u);
    EXPECT_EQ(u32At(emf, 48), quint32(emf.size()));
    // frame in 0.01 mm
    EXPECT_EQ(i32At(emf, 24), 0);
    EXPECT_EQ(i32At(emf, 28), 0);
    EXPECT_EQ(i32At(emf, 32), 21000);
    EXPECT_EQ(i32At(emf, 36), 29700);
    // empty bounds
    EXPECT_EQ(i32At(emf, 16), -1);
    // reference device and its micrometres
    EXPECT_EQ(i32At(emf, 72), 2480);
    EXPECT_EQ(i32At(emf, 76), 3508);
    EXPECT_EQ(i32At(emf, 80), 210);
    EXPECT_EQ(i32At(emf, 84), 297);
    EXPECT_EQ(i32At(emf, 100), 209973);
    const QList<quint32> types = recordTypes(emf);
    EXPECT_EQ(u32At(emf, 52), quint32(types.size()));
    EXPECT_EQ(types.first(), EMR_HEADER);
    EXPECT_EQ(types.last(), EMR_EOF);
    EXPECT_EQ(u32At(emf, emf.size() - 4), 20u);   // SizeLast of EMR_EOF
    EXPECT_TRUE(isValidEmf(emf));
    const auto info = emfPageSize(emf);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->frameSizeMm(), QSizeF(210, 297));
    EXPECT_TRUE(info->description.startsWith(QStringLiteral("Quorvel")));
}

TEST(EmfRecorder, RecordsTextAsUtf16WithFontsAndShapes)
{
    const QByteArray emf = qrptest::recordPage(1);
    EXPECT_TRUE(isValidEmf(emf));
    const QList<quint32> types = recordTypes(emf);
    for (quint32 t : {EMR_EXTCREATEFONTINDIRECTW, EMR_EXTTEXTOUTW, EMR_STRETCHDIBITS, EMR_RECTANGLE, EMR_ELLIPSE,
                      EMR_EXTCREATEPEN, EMR_CREATEBRUSHINDIRECT, EMR_SELECTOBJECT, EMR_DELETEOBJECT})
        EXPECT_TRUE(types.contains(t)) << t;
    EXPECT_TRUE(emf.contains(utf16(QStringLiteral("Relatório de Vendas — São João"))));
    EXPECT_TRUE(emf.contains(utf16(QStringLiteral("Liberation Sans"))));
    const auto info = emfPageSize(emf);
    ASSERT_TRUE(info);
    // Bounds cover what was drawn: from the 20 mm margin to the 190 mm line at 150 dpi.
    EXPECT_NEAR(info->bounds.left(), 20 * 150 / 25.4, 4);
    EXPECT_GE(info->bounds.right(), int(190 * 150 / 25.4) - 2);
    EXPECT_EQ(info->bytes, quint32(emf.size()));
}

// Three pages drawn on the recorder, saved both ways and read back, play like the
// direct drawing of the same pages.
TEST(EmfReport, ThreePagesRoundTripAndRenderLikeDirectDrawing)
{
    QTemporaryDir dir;
    QList<QByteArray> pages;
    for (int n = 1; n <= 3; ++n)
        pages << qrptest::recordPage(n);
    for (bool compress : {true, false}) {
        const QString file = dir.filePath(compress ? QStringLiteral("c.qrp") : QStringLiteral("p.qrp"));
        QString err;
        ASSERT_TRUE(saveQrp(file, pages, compress, &err)) << err.toStdString();
        const LoadResult r = loadQrp(file);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.report.compressed, compress);
        ASSERT_EQ(r.report.emfPages, pages);
        ASSERT_TRUE(r.report.paper);
        EXPECT_EQ(r.report.paper->name, QStringLiteral("A4Small"));
        EXPECT_LE(qAbs(r.report.created.secsTo(QDateTime::currentDateTime())), 60);
    }
    if (qEnvironmentVariableIsSet("QRP_SAVE_PNG"))
        qrptest::directPage(1).save(QStringLiteral("/tmp/direct.png"));
    for (int n = 1; n <= 3; ++n) {
        const QImage direct = qrptest::directPage(n);
        const QImage played = renderEmfPage(pages[n - 1], direct.size());
        if (qEnvironmentVariableIsSet("QRP_SAVE_PNG"))
            played.save(QStringLiteral("/tmp/played%1.png").arg(n));
        EXPECT_LT(qrptest::blurredDifference(direct, played), 2.0) << n;
        EXPECT_LT(qrptest::differingShare(direct, played), 0.01) << n;
        // A blank page is far from both: the measure does see content.
        QImage blank(direct.size(), QImage::Format_RGB32);
        blank.fill(Qt::white);
        EXPECT_GT(qrptest::differingShare(direct, blank), 0.02);
    }
}

TEST(EmfPlayer, ScalesFrameOntoTarget)
{
    // A page played at a third of its recorded resolution keeps its layout.
    const QByteArray emf = qrptest::recordPage(2, 150);
    const QImage small = qrptest::directPage(2, 50);
    const QImage played = renderEmfPage(emf, small.size());
    EXPECT_LT(qrptest::blurredDifference(small, played, 2), 4.0);
}

TEST(EmfRecorder, ClipAndTransformsAreKept)
{
    EmfRecorder rec(QSizeF(100, 100), 100);
    const QSize px = rec.sizePixels();
    QImage direct(px, QImage::Format_RGB32);
    direct.fill(Qt::white);
    auto draw = [](QPainter &p) {
        p.setClipRect(QRectF(50, 50, 200, 200));
        p.fillRect(QRectF(0, 0, 400, 400), Qt::red);
        p.setClipping(false);
        p.translate(300, 100);
        p.rotate(30);
        p.setPen(QPen(Qt::blue, 4));
        p.drawLine(QPointF(0, 0), QPointF(60, 0));
        p.setFont(QFont(QStringLiteral("Liberation Sans"), 14));
        p.drawText(QPointF(0, 30), QStringLiteral("girado"));
        p.resetTransform();
        p.setBrush(Qt::green);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(50, 300), QPointF(150, 300), QPointF(100, 380)}));
        QPainterPath path;
        path.moveTo(200, 300);
        path.cubicTo(250, 250, 300, 350, 350, 300);
        path.lineTo(350, 380);
        path.closeSubpath();
        p.setBrush(Qt::darkYellow);
        p.drawPath(path);
    };
    {
        QPainter p(&rec);
        draw(p);
    }
    {
        QPainter p(&direct);
        p.setRenderHint(QPainter::Antialiasing, true);
        draw(p);
    }
    const QImage played = renderEmfPage(rec.data(), px);
    EXPECT_EQ(played.pixelColor(100, 100), QColor(Qt::red));
    EXPECT_EQ(played.pixelColor(20, 20), QColor(Qt::white));     // outside the clip
    EXPECT_EQ(played.pixelColor(265, 60), QColor(Qt::white));    // outside the clip, off the line
    EXPECT_EQ(played.pixelColor(100, 330), QColor(Qt::green));
    EXPECT_LT(qrptest::differingShare(direct, played, 2), 0.01);
}

// A page written by another program: metric map mode, ANSI text, a palette bitmap,
// records this player does not know, and an opaque text background.
TEST(EmfPlayer, PlaysForeignRecords)
{
    EmfBuilder b;
    QByteArray bits;
    // 2x2 8-bit bitmap, palette of two colours, bottom-up rows padded to 4 bytes
    QByteArray bmi;
    auto put = [&bmi](quint32 v) { char c[4]; qToLittleEndian(v, c); bmi.append(c, 4); };
    put(40); put(2); put(2); put(1 | (8 << 16)); put(0); put(8); put(0); put(0); put(2); put(0);
    put(0x00ff0000);   // index 0: red (RGBQUAD is B G R 0)
    put(0x0000ff00);   // index 1: green
    bits = QByteArray("\x00\x00\x00\x00\x01\x01\x00\x00", 8);   // bottom row red, top row green
    const qint32 offBmi = 80, offBits = 80 + qint32(bmi.size());

    b.rec(EMR_SETMAPMODE, {MM_LOMETRIC})                 // 0.1 mm, y up
        .rec(9999, {1, 2, 3})                            // unknown record
        .rec(EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, 0x00ff0000, 0})   // blue
        .rec(EMR_SELECTOBJECT, {1})
        .rec(EMR_SELECTOBJECT, {qint32(kStockObject | NULL_PEN)})
        .rec(EMR_RECTANGLE, {100, -100, 300, -300})      // 10..30 mm from the top left
        .rec(EMR_STRETCHDIBITS, {0, 0, 0, 0, 500, -100, 0, 0, 2, 2, offBmi, qint32(bmi.size()), offBits, 8,
                                 0, qint32(SRCCOPY), 200, -200}, bmi + bits)
        .rec(EMR_COMMENT, {4, 0x2B464D45})               // an EMF+ comment is skipped
        .rec(EMR_DELETEOBJECT, {1})
        .rec(EMR_DELETEOBJECT, {5000});                  // handle out of range
    const QByteArray emf = b.build(QRect(QPoint(0, 0), QPoint(10000, 5000)), QSize(1000, 500), QSize(100, 50));
    ASSERT_TRUE(isValidEmf(emf));
    const QImage img = renderEmfPage(emf, QSize(1000, 500));   // 10 px per mm
    EXPECT_EQ(img.pixelColor(200, 200), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(50, 50), QColor(Qt::white));
    // A negative height in a y-up mapping keeps the picture upright: top row green.
    EXPECT_TRUE(near(img.pixelColor(550, 150), Qt::green));
    EXPECT_TRUE(near(img.pixelColor(550, 250), Qt::red));
}

TEST(EmfPlayer, RefusesWhatIsNotEmfAndStaysInsideTheBuffer)
{
    EXPECT_FALSE(emfPageSize(QByteArray()));
    EXPECT_FALSE(emfPageSize(QByteArray(200, 'a')));
    QByteArray emf = qrptest::recordPage(1, 50);
    // A record size that runs past the end stops playback; what came before is drawn.
    QByteArray cut = emf.left(emf.size() / 2);
    EXPECT_FALSE(isValidEmf(cut));
    QImage img(100, 100, QImage::Format_RGB32);
    QPainter p(&img);
    EXPECT_FALSE(playEmf(cut, p, QRectF(0, 0, 100, 100)));
    QByteArray bad = emf;
    qToLittleEndian<quint32>(0xfffffff0u, bad.data() + u32At(bad, 4) + 4);
    EXPECT_FALSE(isValidEmf(bad));
    EXPECT_FALSE(playEmf(bad, p, QRectF(0, 0, 100, 100)));
    EXPECT_TRUE(playEmf(emf, p, QRectF(0, 0, 100, 100)));
}

// Pages must read in other EMF readers too. Debian's emf2svg and printemf are used when
// installed (apt-get install emf2svg printemf); without them the check is skipped.
TEST(EmfRecorder, OutsideReadersAcceptThePage)
{
    const QString conv = QStringLiteral("/usr/bin/emf2svg-conv"), dump = QStringLiteral("/usr/bin/printemf");
    if (!QFile::exists(conv) || !QFile::exists(dump))
        GTEST_SKIP() << "emf2svg / printemf not installed";
    QTemporaryDir dir;
    const QString emfFile = dir.filePath(QStringLiteral("p.emf")), svgFile = dir.filePath(QStringLiteral("p.svg"));
    {
        QFile f(emfFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(qrptest::recordPage(1));
    }
    QProcess p;
    p.start(conv, {QStringLiteral("-i"), emfFile, QStringLiteral("-o"), svgFile});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0);
    QFile svg(svgFile);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(svg.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Relatório de Vendas — São João")));
    EXPECT_TRUE(text.contains(QStringLiteral("<ellipse")));
    EXPECT_TRUE(text.contains(QStringLiteral("<image")));

    p.start(dump, {emfFile});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("*HEADER*")));
    EXPECT_TRUE(out.contains(QStringLiteral("*EOF*")));
}

// A clip set under a turned or scaled world must not cost work in proportion to its size
// (a turned rectangle millions of pixels high once took half a minute a page). Each case
// renders a page well inside a second, and the clip handed to the painter stays within a
// few rectangles per row of the page.
TEST(EmfPlayer, ClipUnderTurnedOrScaledWorldNeverStalls)
{
    struct Case { const char *name; QByteArray emf; int rectsPerRow = 4; };
    std::vector<Case> cases;
    cases.push_back({"turned 30, eight clips far larger than the page", qrptest::turnedClipPage(30, 1)});
    cases.push_back({"turned 30, a clip of 100,000 pixels", qrptest::turnedClipPage(30, 1, 100000, 1)});
    cases.push_back({"turned 45 and scaled 1000", qrptest::turnedClipPage(45, 1000, 1000)});
    cases.push_back({"turned 1 degree, clip at the integer limit", qrptest::turnedClipPage(1, 1, 0x7ffffff0)});
    cases.push_back({"scaled only, a million times", qrptest::turnedClipPage(0, 1e6, 1000)});
    cases.push_back({"turned and shrunk", qrptest::turnedClipPage(60, 1e-4, 4000000)});
    {
        // A turned world, a huge ellipse as the clip path, an excluded huge rectangle and a
        // region moved far away.
        EmfBuilder b;
        QByteArray region;
        auto put = [&region](qint32 v) { char c[4]; qToLittleEndian(quint32(v), c); region.append(c, 4); };
        put(32); put(1); put(1); put(16); put(-9000000); put(-9000000); put(9000000); put(9000000);
        put(-9000000); put(-9000000); put(9000000); put(9000000);
        b.rec(EMR_SETWORLDTRANSFORM, {floatField(0.5f), floatField(0.866f), floatField(-866.f), floatField(500.f), 0, 0})
            .rec(EMR_BEGINPATH, {})
            .rec(EMR_ELLIPSE, {-3000000, -3000000, 3000000, 3000000})
            .rec(EMR_ENDPATH, {})
            .rec(EMR_SELECTCLIPPATH, {RGN_AND})
            .rec(EMR_EXCLUDECLIPRECT, {-5000000, 10, 5000000, 5000000})
            .rec(EMR_EXTSELECTCLIPRGN, {qint32(region.size()), RGN_XOR}, region)
            .rec(EMR_OFFSETCLIPRGN, {2000000000, -2000000000})
            .rec(EMR_RECTANGLE, {-100000, -100000, 100000, 100000})
            .rec(EMR_MODIFYWORLDTRANSFORM, {floatField(1), 0, 0, floatField(1), 0, 0, MWT_IDENTITY})
            .rec(EMR_EXTSELECTCLIPRGN, {qint32(region.size()), RGN_COPY}, region)
            .rec(EMR_RECTANGLE, {0, 0, 794, 1123});
        cases.push_back({"path clip, excluded, xored and moved", b.build(QRect(0, 0, 21000, 29700), QSize(794, 1123), QSize(210, 297))});
    }
    {
        // Hundreds of turned diamonds xored into the clip: every one adds stretches to the
        // rows it crosses.
        EmfBuilder b;
        for (int i = 0; i < 400; ++i) {
            const qint16 x = qint16(20 + (i * 37) % 760), y = qint16(20 + (i * 53) % 1080);
            QByteArray pts;
            auto put16 = [&pts](qint16 v) { char c[2]; qToLittleEndian(v, c); pts.append(c, 2); };
            put16(x); put16(qint16(y - 300)); put16(qint16(x + 300)); put16(y); put16(x); put16(qint16(y + 300));
            put16(qint16(x - 300)); put16(y);
            b.rec(EMR_BEGINPATH, {})
                .rec(EMR_POLYGON16, {0, 0, 0, 0, 4}, pts)
                .rec(EMR_ENDPATH, {})
                .rec(EMR_SELECTCLIPPATH, {RGN_XOR});
        }
        b.rec(EMR_RECTANGLE, {0, 0, 794, 1123});
        cases.push_back({"400 turned shapes xored into the clip", b.build(QRect(0, 0, 21000, 29700), QSize(794, 1123), QSize(210, 297)), 64});
    }
    {
        // A header whose bounds give a width beyond the integer range and a frame of nothing.
        QByteArray emf = qrptest::turnedClipPage(30, 1);
        qToLittleEndian<qint32>(qint32(0x80000001), emf.data() + 8);
        qToLittleEndian<qint32>(0x7fffffff, emf.data() + 16);
        qToLittleEndian<qint32>(0, emf.data() + 32);
        qToLittleEndian<qint32>(0, emf.data() + 36);
        cases.push_back({"bounds wider than the integer range", emf});
    }

    for (const QSize target : {QSize(794, 1123), QSize(2480, 3508), QSize(42, 60)}) {
        for (const Case &c : cases) {
            ASSERT_TRUE(isValidEmf(c.emf)) << c.name;
            QImage img(target, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            EmfPlayStats stats;
            QElapsedTimer t;
            t.start();
            EXPECT_TRUE(playEmf(c.emf, p, QRectF(QPointF(0, 0), QSizeF(target)), &stats)) << c.name;
            // a stalled page took minutes; a loaded machine may take a few seconds
            EXPECT_LT(t.elapsed(), 10000) << c.name << " at " << target.width() << " px";
            EXPECT_LE(stats.largestClipRects, c.rectsPerRow * (target.height() + 8)) << c.name << " at " << target.width() << " px";
        }
    }

    // The clips still clip: the turned page-sized clip lets the blue fill cover the page,
    // and the small turned clip holds the red square around (400, 400).
    const QImage page = renderEmfPage(qrptest::turnedClipPage(30, 1), QSize(794, 1123));
    EXPECT_TRUE(near(page.pixelColor(700, 1000), Qt::blue));
    EXPECT_TRUE(near(page.pixelColor(400, 400), Qt::red));
    EXPECT_TRUE(near(page.pixelColor(400, 460), Qt::red)) << "inside the turned square's corner";
    EXPECT_TRUE(near(page.pixelColor(450, 450), Qt::blue)) << "outside the turned square";
}

// Pen widths from records reach the painter within what it takes: a geometric pen far
// wider than the page covers the page (the painter once refused such a width and drew a
// hairline), and no width is refused along the way.
TEST(EmfPlayer, HugePenWidthsAreBoundedNotDropped)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
        warnings << m;
    });
    for (const qint32 width : {100000, 1 << 24, 0x7fffffff}) {
        EmfBuilder b;
        b.rec(EMR_EXTCREATEPEN, {1, 0, 0, 0, 0, qint32(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT), width, BS_SOLID, 0, 0, 0})
            .rec(EMR_SELECTOBJECT, {1})
            .rec(EMR_MOVETOEX, {0, 500})
            .rec(EMR_LINETO, {794, 500})
            .rec(EMR_CREATEPEN, {2, PS_SOLID, width, 0, 0x000000ff})
            .rec(EMR_SELECTOBJECT, {2})
            .rec(EMR_MOVETOEX, {0, 1100})
            .rec(EMR_LINETO, {10, 1100});
        const QImage img = renderEmfPage(b.build(QRect(0, 0, 21000, 29700), QSize(794, 1123), QSize(210, 297)), QSize(397, 561));
        EXPECT_TRUE(near(img.pixelColor(5, 5), Qt::black) || near(img.pixelColor(5, 5), Qt::red)) << width;
        EXPECT_TRUE(near(img.pixelColor(390, 300), Qt::black) || near(img.pixelColor(390, 300), Qt::red)) << width;
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.filter(QStringLiteral("QPen")).isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// Clip rectangles of a record that overlap or come unsorted still make their union.
TEST(EmfPlayer, UnsortedOverlappingClipRectanglesMakeTheirUnion)
{
    QByteArray region;
    auto put = [&region](qint32 v) { char c[4]; qToLittleEndian(quint32(v), c); region.append(c, 4); };
    put(32); put(1); put(2); put(32);
    put(50); put(50); put(300); put(300);            // bounds
    put(100); put(100); put(300); put(300);          // the lower right one first
    put(50); put(50); put(150); put(150);
    EmfBuilder b;
    b.rec(EMR_EXTSELECTCLIPRGN, {qint32(region.size()), RGN_COPY}, region)
        .rec(EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, 0x000000ff, 0})
        .rec(EMR_SELECTOBJECT, {1})
        .rec(EMR_SELECTOBJECT, {qint32(kStockObject | NULL_PEN)})
        .rec(EMR_RECTANGLE, {0, 0, 400, 400});
    const QImage img = renderEmfPage(b.build(QRect(0, 0, 10000, 10000), QSize(400, 400), QSize(100, 100)), QSize(400, 400));
    EXPECT_TRUE(near(img.pixelColor(60, 60), Qt::red));
    EXPECT_TRUE(near(img.pixelColor(120, 120), Qt::red));
    EXPECT_TRUE(near(img.pixelColor(250, 250), Qt::red));
    EXPECT_TRUE(near(img.pixelColor(40, 40), Qt::white));
    EXPECT_TRUE(near(img.pixelColor(280, 80), Qt::white));
    EXPECT_TRUE(near(img.pixelColor(80, 250), Qt::white));
}
