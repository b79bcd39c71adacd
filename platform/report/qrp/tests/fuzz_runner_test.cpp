// Runs the fuzz entry point over the corpus kept beside the tests and over a few thousand
// inputs mutated from it with a fixed seed, so the reader's robustness is checked on
// every build without a fuzzing compiler.
#include "qv/qrp/emf.h"
#include "qv/qrp/savedreport.h"
#include "testpages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QtEndian>
#include <gtest/gtest.h>
#include <random>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

QList<QByteArray> corpus()
{
    QList<QByteArray> out;
    QDir dir(QStringLiteral("tests/corpus"));
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            out << f.readAll();
    }
    return out;
}

int run(const QByteArray &input)
{
    return LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

QByteArray mutate(const QByteArray &seed, std::mt19937 &rng)
{
    QByteArray d = seed;
    auto pick = [&](qsizetype n) { return n > 0 ? qsizetype(std::uniform_int_distribution<qsizetype>(0, n - 1)(rng)) : 0; };
    static const qint32 interesting[] = {0, 1, -1, 4, 8, 12, 124, 128, 0x7fff, 0x8000, 0xffff, 0x7fffffff,
                                         qint32(0x80000000), 1 << 20, 100000, -128};
    const int steps = 1 + int(rng() % 4);
    for (int s = 0; s < steps; ++s) {
        switch (rng() % 8) {
        case 0:   // flip a bit
            if (!d.isEmpty()) { const auto i = pick(d.size()); d[i] = char(d[i] ^ (1 << (rng() % 8))); }
            break;
        case 1:   // set a byte
            if (!d.isEmpty()) d[pick(d.size())] = char(rng() & 0xff);
            break;
        case 2:   // an interesting 32-bit value at an aligned offset (headers and links live there)
            if (d.size() >= 4) {
                const qsizetype at = pick(d.size() / 4) * 4;
                if (at + 4 <= d.size())
                    qToLittleEndian<qint32>(interesting[rng() % std::size(interesting)], d.data() + at);
            }
            break;
        case 3:   // cut the tail
            d.truncate(pick(d.size() + 1));
            break;
        case 4:   // repeat a chunk
            if (!d.isEmpty()) {
                const auto at = pick(d.size());
                const auto len = qMin<qsizetype>(pick(64) + 1, d.size() - at);
                d.insert(pick(d.size()), d.mid(at, len));
            }
            break;
        case 5:   // drop a chunk
            if (!d.isEmpty()) { const auto at = pick(d.size()); d.remove(at, qMin<qsizetype>(pick(32) + 1, d.size() - at)); }
            break;
        case 6:   // an interesting value inside the first page's EMF records
            if (d.size() > 200) {
                const qsizetype at = 136 + pick((d.size() - 140) / 4) * 4;
                if (at + 4 <= d.size())
                    qToLittleEndian<qint32>(interesting[rng() % std::size(interesting)], d.data() + at);
            }
            break;
        default:  // random bytes appended
            for (int i = 0; i < 8; ++i) d.append(char(rng() & 0xff));
            break;
        }
    }
    return d;
}

} // namespace

TEST(QrpFuzz, CorpusIsSoundAndLoads)
{
    const QList<QByteArray> seeds = corpus();
    ASSERT_GE(seeds.size(), 4);
    int reports = 0;
    for (const QByteArray &s : seeds) {
        QElapsedTimer one;
        one.start();
        EXPECT_EQ(run(s), 0);
        EXPECT_LT(one.elapsed(), 2000) << "a corpus input took too long";
        qv::qrp::TQRPageList list;
        if (list.OpenBytes(s, QStringLiteral("x")))
            ++reports;
    }
    EXPECT_GE(reports, 3);
}

// 6,000 inputs in CTest. A longer run by hand takes its number of inputs and seed from
// QV_QRP_FUZZ_ROUNDS and QV_QRP_FUZZ_SEED, and writes every input that took too long
// into the folder QV_QRP_FUZZ_FOUND (to be looked at and added to tests/corpus).
TEST(QrpFuzz, MutatedInputsNeverCrashOrHang)
{
    // Fonts warn about the odd characters mutated text holds; keep the log readable.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const QList<QByteArray> seeds = corpus();
    ASSERT_FALSE(seeds.isEmpty());
    bool ok = false;
    const uint seed = qEnvironmentVariable("QV_QRP_FUZZ_SEED").toUInt(&ok);
    std::mt19937 rng(ok ? seed : 0x51525021);
    const int asked = qEnvironmentVariableIntValue("QV_QRP_FUZZ_ROUNDS");
    const int rounds = asked > 0 ? asked : 6000;
    const QString found = qEnvironmentVariable("QV_QRP_FUZZ_FOUND");
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        const QByteArray input = mutate(seeds[i % seeds.size()], rng);
        QElapsedTimer one;
        one.start();
        EXPECT_EQ(run(input), 0);
        const qint64 took = one.elapsed();
        EXPECT_LT(took, 2000) << "input " << i << " took too long";
        if (took >= 2000 && !found.isEmpty()) {
            QDir().mkpath(found);
            QFile f(QDir(found).filePath(QStringLiteral("slow-%1.qrp").arg(i)));
            if (f.open(QIODevice::WriteOnly))
                f.write(input);
        }
    }
    qInstallMessageHandler(previous);
    if (asked <= 0)
        EXPECT_LT(timer.elapsed(), 120000);
}

namespace {

QByteArray corpusPage(int n)
{
    qv::qrp::EmfRecorder rec(QSizeF(210, 297), 30);
    QPainter p(&rec);
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 10));
    p.drawText(QPointF(20, 30), QStringLiteral("Relatório %1 — ação").arg(n));
    p.setPen(QPen(Qt::red, 2, Qt::DashLine));
    p.drawLine(QPointF(20, 40), QPointF(220, 40));
    p.setBrush(QColor(200, 220, 255));
    p.drawRect(QRectF(20, 50, 80, 30));
    p.drawEllipse(QRectF(120, 50, 60, 30));
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(QColor(10, 120, 30));
    p.drawImage(QRectF(200, 10, 30, 20), img);
    p.setClipRect(QRectF(20, 100, 100, 40));
    p.fillRect(QRectF(0, 90, 240, 80), Qt::Dense4Pattern);
    p.setClipping(false);
    p.translate(150, 200);
    p.rotate(-45);
    p.drawText(QPointF(0, 0), QStringLiteral("girado"));
    p.end();
    return rec.data();
}

void writeFile(const QString &name, const QByteArray &data)
{
    QFile f(QStringLiteral("tests/corpus/") + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Regenerates tests/corpus: run with --gtest_also_run_disabled_tests --gtest_filter=*WriteCorpus.
TEST(QrpFuzz, DISABLED_WriteCorpus)
{
    QDir().mkpath(QStringLiteral("tests/corpus"));
    const QList<QByteArray> pages{corpusPage(1), corpusPage(2)};
    const QDateTime when(QDate(2024, 3, 15), QTime(13, 30));
    ASSERT_TRUE(qv::qrp::saveQrp(QStringLiteral("tests/corpus/plain.qrp"), pages, false, nullptr, when));
    ASSERT_TRUE(qv::qrp::saveQrp(QStringLiteral("tests/corpus/packed.qrp"), pages, true, nullptr, when));
    ASSERT_TRUE(qv::qrp::saveQrp(QStringLiteral("tests/corpus/empty.qrp"), {}, false, nullptr, when));
    writeFile(QStringLiteral("page.emf"), pages[0]);
    // A page that turns its world and clips to huge turned rectangles (once half a minute).
    ASSERT_TRUE(qv::qrp::saveQrp(QStringLiteral("tests/corpus/regress-turned-clip.qrp"), {qrptest::turnedClipPage()}, false,
                                 nullptr, when));
    // Old layout: the 128-byte header squeezed to 124 bytes around one plain page.
    const QByteArray one = [&] {
        EXPECT_TRUE(qv::qrp::saveQrp(QStringLiteral("tests/corpus/one.tmp"), {pages[0]}, false, nullptr, when));
        const QByteArray b = readFile(QStringLiteral("tests/corpus/one.tmp"));
        QFile::remove(QStringLiteral("tests/corpus/one.tmp"));
        return b;
    }();
    QByteArray old = one.left(12) + one.mid(16, 8) + one.mid(24, 104);   // 12 + 8 + 104 = 124
    old += one.mid(128);
    qToLittleEndian<qint32>(124, old.data() + 124);                                  // page number stays 1
    qToLittleEndian<qint32>(qint32(old.size()), old.data() + 124 + 4);               // forward link
    qToLittleEndian<qint32>(124, old.data() + old.size() - 4);                       // back link
    qToLittleEndian<qint32>(1, old.data() + 124);
    writeFile(QStringLiteral("old.qrp"), old);
}
