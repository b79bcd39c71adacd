/*
 * Checks the byte layout and the error behaviour of saved report files, along with the date
 * conversion and paper detection that go with them. Test pages are drawn by a helper that gives
 * the same bytes for the same number, so a page read back can be compared with a freshly drawn
 * one. Most file tests save such pages into a temporary folder, then either look at raw
 * little-endian fields at fixed offsets or reopen the file through TQRPageList or loadQrp. The
 * damage tests take a sound file, overwrite a field or cut the bytes, and expect a given message.
 * Links inside a file are absolute offsets, so changing the length of anything means recomputing
 * what follows.
 */
#include "qv/qrp/emf.h"
#include "qv/qrp/qrcompress.h"
#include "qv/qrp/qrpagelist.h"
#include "qv/qrp/savedreport.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <cstring>
#include <sys/stat.h>

using namespace qv::qrp;

namespace {

// A small page whose text tells which page it is.
QByteArray page(int n, QSizeF mm = QSizeF(210, 297))
{
    // The number goes into both the text and the rectangle's width, so two pages with different
    // numbers differ in their drawing records. Nothing here may depend on time or chance: the
    // tests call this again to get the expected bytes instead of keeping a copy.
    EmfRecorder rec(mm, 72);
    QPainter p(&rec);
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 12));
    p.drawText(QPointF(50, 50), QStringLiteral("Página %1 — relatório").arg(n));
    p.drawRect(QRectF(40, 60, 100 + n, 30));
    // Painting has to end before the recorder's bytes are taken, otherwise the metafile would be
    // read while the painter is still active on it.
    p.end();
    return rec.data();
}

// A file that cannot be opened comes back as an empty array, the same as an empty file, so callers
// that index into the result rely on the file having been written first.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE returns from this helper alone, not from the test that called it; after a failed
// open the test is marked failed but goes on. Leaving the function closes the file, so its bytes
// are on disk before a reader opens it.
void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Neither helper checks bounds: the offset must leave four bytes inside the array. The
// little-endian conversion keeps the tests independent of the byte order of the machine.
qint32 i32At(const QByteArray &b, qint64 off) { return qFromLittleEndian<qint32>(b.constData() + off); }
void setI32(QByteArray &b, qint64 off, qint32 v) { qToLittleEndian<qint32>(v, b.data() + off); }

// A fixed moment with an exact binary day fraction: 13:30 is 13.5 / 24 = 0.5625 of a day, so the
// date can be compared bit for bit in the header.
const QDateTime kWhen(QDate(2024, 3, 15), QTime(13, 30));

// Each test gets a new fixture and with it a new temporary folder, which is deleted with its
// contents when the fixture goes. Tests can therefore reuse file names without seeing one
// another's files.
class PageListTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }

    // Writes pages numbered from 1 and hands back the full path, so the call can be nested inside
    // readAll or OpenFile. It uses EXPECT_TRUE because ASSERT_TRUE needs a function that returns
    // void; a failed save is reported, and the path is returned all the same.
    QString save(const QString &name, int pages, bool compress)
    {
        QList<QByteArray> list;
        for (int i = 1; i <= pages; ++i)
            list << page(i);
        QString err;
        EXPECT_TRUE(saveQrp(path(name), list, compress, &err, kWhen)) << err.toStdString();
        return path(name);
    }
};

} // namespace

TEST(OleDate, KnownValuesAndRoundTrip)
{
    EXPECT_DOUBLE_EQ(toOleDate(kWhen), 45366.5625);
    EXPECT_DOUBLE_EQ(toOleDate(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    EXPECT_DOUBLE_EQ(toOleDate(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    EXPECT_EQ(fromOleDate(45366.5625), kWhen);
    EXPECT_EQ(fromOleDate(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_FALSE(fromOleDate(std::numeric_limits<double>::quiet_NaN()).isValid());
    EXPECT_FALSE(fromOleDate(1e300).isValid());
}

// Compares the whole 128 bytes, so unset fields must be zero too. The fields are the format
// version at 0, the engine version at 2, the page count at 8, the date as a double at 16 and the
// compression flag at 25.
TEST_F(PageListTest, HeaderBytes)
{
    for (bool compress : {false, true}) {
        const QByteArray file = readAll(save(QStringLiteral("h.qrp"), 3, compress));
        ASSERT_GE(file.size(), 128);
        QByteArray expected(128, '\0');
        qToLittleEndian<qint16>(3, expected.data());
        qToLittleEndian<qint16>(309, expected.data() + 2);
        qToLittleEndian<qint32>(3, expected.data() + 8);
        const double ole = 45366.5625;
        quint64 bits;
        // The double is copied into an integer of the same size so that its bits can be written in
        // little-endian order, without converting its value.
        std::memcpy(&bits, &ole, 8);
        qToLittleEndian<quint64>(bits, expected.data() + 16);
        expected[25] = compress ? 1 : 0;
        EXPECT_EQ(file.left(128).toHex(), expected.toHex());
    }
}

// Walks the file by its forward links. A record holds its number, the offset where the next record
// starts, the page and, in its last four bytes, its own starting offset. A plain page of 1000
// bytes at 128 would link to 128 + 12 + 1000 = 1140, and the four bytes at 1136 would hold 128. A
// packed record has the unpacked length at +8, before the coded bytes.
TEST_F(PageListTest, RecordsAreLinkedBothWays)
{
    for (bool compress : {false, true}) {
        const QByteArray file = readAll(save(QStringLiteral("l.qrp"), 4, compress));
        qint64 at = 128, last = 0;
        for (int n = 1; n <= 4; ++n) {
            last = at;
            EXPECT_EQ(i32At(file, at), n);
            const qint64 next = i32At(file, at + 4);
            EXPECT_EQ(i32At(file, next - 4), at);
            if (!compress)
                EXPECT_EQ(file.mid(at + 8, next - 4 - at - 8), page(n));
            else
                EXPECT_EQ(i32At(file, at + 8), page(n).size());
            at = next;
        }
        // The last record links forward to the end of the file, so a complete walk lands exactly
        // on the file size.
        EXPECT_EQ(at, file.size());
        // The last four bytes point at the last record.
        EXPECT_EQ(i32At(file, file.size() - 4), last);
    }
}

// The record adds 12 bytes to the page: number, forward link and back link. The EMF starts at 128
// + 8 = 136 and its four-byte signature, a space followed by EMF, lies 40 bytes further on at 176,
// which puts the letter E at 177.
TEST_F(PageListTest, SinglePageEndsWithHeaderSize)
{
    const QByteArray file = readAll(save(QStringLiteral("one.qrp"), 1, false));
    EXPECT_EQ(i32At(file, file.size() - 4), 128);
    EXPECT_EQ(file.size(), 128 + 12 + page(1).size());
    // With a plain first page the EMF signature sits at 177.
    EXPECT_EQ(file.mid(177, 3), QByteArray("EMF"));
}

TEST_F(PageListTest, PagesReadInAnyOrder)
{
    for (bool compress : {false, true}) {
        TQRPageList list;
        ASSERT_TRUE(list.OpenFile(save(QStringLiteral("o.qrp"), 6, compress))) << list.lastError().toStdString();
        EXPECT_EQ(list.PageCount(), 6);
        EXPECT_EQ(list.compression(), compress);
        EXPECT_EQ(list.header().dateTime(), kWhen);
        // The order mixes jumps to both ends, steps forwards and backwards, and repeats, so a
        // result that depended on the previous read would show up as a wrong page.
        for (int n : {6, 1, 3, 4, 5, 2, 6, 6, 1}) {
            auto p = list.ReadPage(n);
            ASSERT_TRUE(p) << n << list.lastError().toStdString();
            EXPECT_EQ(*p, page(n)) << n;
        }
        // Page numbers run from 1 to PageCount(); anything outside gives an empty result, not a
        // clamped page.
        EXPECT_FALSE(list.ReadPage(0));
        EXPECT_FALSE(list.ReadPage(7));
        EXPECT_FALSE(list.ReadPage(-1));
    }
}

// An empty page is a valid page when compression is on. Its record is 16 bytes, with no coded
// bytes between the length and the back link, so the second record starts at 144.
TEST_F(PageListTest, CompressedEmptyPageStoresOnlyItsLength)
{
    TQRPageList w;
    w.beginWriting();
    // Compression is chosen before the first page is appended, since it decides the layout of the
    // records.
    w.setCompression(true);
    ASSERT_TRUE(w.AppendPage(QByteArray()));
    ASSERT_TRUE(w.AppendPage(page(2)));
    ASSERT_TRUE(w.CloseWriting());
    ASSERT_TRUE(w.CopyToFile(path(QStringLiteral("e.qrp"))));
    const QByteArray file = readAll(path(QStringLiteral("e.qrp")));
    EXPECT_EQ(i32At(file, 128 + 4), 128 + 16);   // number, link, length 0, back link
    EXPECT_EQ(i32At(file, 128 + 8), 0);
    TQRPageList r;
    ASSERT_TRUE(r.OpenFile(path(QStringLiteral("e.qrp"))));
    auto p1 = r.ReadPage(1);
    // The result must hold a value that is itself empty; a missing value would mean that reading
    // failed.
    ASSERT_TRUE(p1);
    EXPECT_TRUE(p1->isEmpty());
    auto p2 = r.ReadPage(2);
    ASSERT_TRUE(p2) << r.lastError().toStdString();
    EXPECT_EQ(*p2, page(2));
}

// Zero pages is a valid report, so loading succeeds with an empty list and does not treat the lack
// of records as damage.
TEST_F(PageListTest, ReportWithoutPagesIsJustTheHeader)
{
    QString err;
    ASSERT_TRUE(saveQrp(path(QStringLiteral("z.qrp")), {}, false, &err, kWhen));
    EXPECT_EQ(readAll(path(QStringLiteral("z.qrp"))).size(), 128);
    const LoadResult r = loadQrp(path(QStringLiteral("z.qrp")));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.report.emfPages.isEmpty());
}

// An old 124-byte header is recognised by the plain first page's signature and widened.
TEST_F(PageListTest, OldHeaderIsWidened)
{
    // The old file is built by hand. Its date sits at 12 instead of 16, and what follows is
    // shifted by the same four bytes: 20 becomes 24, 21 (compression) becomes 25, 22 becomes 26
    // and 122 becomes 126. The odd values 7, 9, x and y mark places on both sides of the gap so
    // that a wrong shift is noticed.
    const QByteArray p1 = page(1), p2 = page(2);
    QByteArray file(124, '\0');
    qToLittleEndian<qint16>(2, file.data());
    qToLittleEndian<qint16>(200, file.data() + 2);
    file[4] = 7;
    qToLittleEndian<qint32>(2, file.data() + 8);
    const double ole = 45366.5625;
    quint64 bits;
    std::memcpy(&bits, &ole, 8);
    qToLittleEndian<quint64>(bits, file.data() + 12);
    file[20] = 9;
    file[21] = 0;
    file[22] = 'x';
    file[122] = 'y';
    const QByteArray pages[] = {p1, p2};
    for (int n = 1; n <= 2; ++n) {
        const QByteArray &p = pages[n - 1];
        // Records start right after the 124 bytes and the links count from the start of this file,
        // not of the widened one. The forward link adds 12 to the page size for the number, the
        // two links and nothing else.
        const qint32 start = qint32(file.size());
        QByteArray rec(8, '\0');
        setI32(rec, 0, n);
        setI32(rec, 4, start + 12 + qint32(p.size()));
        file += rec.left(8) + p;
        QByteArray back(4, '\0');
        setI32(back, 0, start);
        file += back;
    }
    writeAll(path(QStringLiteral("old.qrp")), file);

    TQRStream s(path(QStringLiteral("old.qrp")));
    // With the shorter header the letters EMF begin at 124 + 8 + 41 = 173 instead of 177. Probing
    // must put the stream back at 0, because the header is still to be read.
    EXPECT_EQ(TQRPageList::DetectHeaderSize(s), 124);
    EXPECT_EQ(s.position(), 0);

    TQRPageList list;
    ASSERT_TRUE(list.OpenFile(path(QStringLiteral("old.qrp")))) << list.lastError().toStdString();
    EXPECT_TRUE(list.oldHeader());
    EXPECT_EQ(list.PageCount(), 2);
    EXPECT_FALSE(list.compression());
    const QByteArray h = list.header().raw;
    // Widening moves the bytes but keeps the versions the file was written with; they are not
    // raised to 3 and 309.
    EXPECT_EQ(list.header().formatVersion(), 2);
    EXPECT_EQ(list.header().engineVersion(), 200);
    EXPECT_EQ(h[4], 7);
    EXPECT_EQ(h[24], 9);
    EXPECT_EQ(h[26], 'x');
    EXPECT_EQ(h[126], 'y');
    EXPECT_EQ(list.header().dateTime(), kWhen);
    EXPECT_EQ(*list.ReadPage(2), p2);
    EXPECT_EQ(*list.ReadPage(1), p1);
}

// A limit of 1000 bytes lets the 128-byte header stay in memory, while five pages push the store
// out to a temporary file.
TEST_F(PageListTest, StoreMovesToTemporaryFileAndRemovesIt)
{
    QString temp;
    {
        TQRPageList w;
        w.beginWriting(1000);
        ASSERT_TRUE(w.stream()->inMemory());
        for (int i = 1; i <= 5; ++i)
            ASSERT_TRUE(w.AppendPage(page(i)));
        ASSERT_TRUE(w.CloseWriting());
        EXPECT_FALSE(w.stream()->inMemory());
        // The name is kept outside the inner block because the file's removal can be checked once
        // the writer that owns it is gone.
        temp = w.stream()->fileName();
        EXPECT_TRUE(QFileInfo(temp).fileName().startsWith(QStringLiteral("QRP")));
        EXPECT_TRUE(QFile::exists(temp));
        // Pages can be read back while the store is still the writer's.
        EXPECT_EQ(*w.ReadPage(3), page(3));
        ASSERT_TRUE(w.CopyToFile(path(QStringLiteral("big.qrp"))));
    }
    EXPECT_FALSE(QFile::exists(temp));
    // Loading after the writer has been destroyed shows that the copy does not depend on the
    // temporary file.
    const LoadResult r = loadQrp(path(QStringLiteral("big.qrp")));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.report.emfPages.size(), 5);
}

// A page whose writing fails halfway (here: no temporary file can be made when the store
// outgrows memory) leaves nothing behind; the pages appended afterwards make a sound file.
TEST_F(PageListTest, FailedAppendLeavesNoPartialRecord)
{
    // A null value means the variable was not set, which differs from set but empty, so the two
    // are restored differently below.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    TQRPageList w;
    // The limit leaves 16 bytes after the header and the first record. Page 2 needs 12 bytes plus
    // its metafile, so appending it forces the move to a temporary file.
    w.beginWriting(128 + 12 + page(1).size() + 16);
    ASSERT_TRUE(w.AppendPage(page(1)));
    const qint64 good = w.stream()->size();
    // A plain file as the temporary folder: nothing can be created inside it.
    writeAll(path(QStringLiteral("arquivo")), QByteArray("x"));
    qputenv("TMPDIR", path(QStringLiteral("arquivo")).toLocal8Bit());
    const bool appended = w.AppendPage(page(2));
    if (oldTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp);
    // Checked after TMPDIR is put back, because a failed ASSERT leaves the test at once and would
    // otherwise pass the bad folder on to later tests.
    ASSERT_FALSE(appended);
    EXPECT_EQ(w.PageCount(), 1);
    // Size and page count must both return to their earlier values: the next record takes its
    // number and its offsets from them.
    EXPECT_EQ(w.stream()->size(), good);
    ASSERT_TRUE(w.AppendPage(page(2)));
    ASSERT_TRUE(w.AppendPage(page(3)));
    ASSERT_TRUE(w.CloseWriting());
    ASSERT_TRUE(w.CopyToFile(path(QStringLiteral("retry.qrp"))));
    const LoadResult r = loadQrp(path(QStringLiteral("retry.qrp")));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.report.emfPages.size(), 3);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(r.report.emfPages[n - 1], page(n)) << n;
}

// Probing a store shorter than the probe, and seeking past the end of one being written,
// change neither its size nor its bytes; a later write fills the gap with zeros.
TEST_F(PageListTest, SeekPastTheEndDoesNotGrowTheStore)
{
    TQRPageList w;
    w.beginWriting();
    ASSERT_TRUE(w.CloseWriting());
    TQRStream &s = *w.stream();
    ASSERT_EQ(s.size(), 128);
    EXPECT_EQ(TQRPageList::DetectHeaderSize(s), 128);
    EXPECT_EQ(s.size(), 128);
    // The position may lie beyond the end: 200 is accepted while the size stays 128, and a read
    // there gives 0 bytes. Writing four bytes then makes the size 204.
    EXPECT_EQ(s.seek(200), 200);
    EXPECT_EQ(s.size(), 128);
    char b[4];
    EXPECT_EQ(s.read(b, 4), 0);
    ASSERT_TRUE(s.writeInt32(-1));
    EXPECT_EQ(s.size(), 204);
    // Filled with 0x7f first, so the zeros found later must have come from the store. The length
    // is the gap itself, 200 - 128 = 72.
    QByteArray gap(72, '\x7f');
    ASSERT_EQ(s.seek(128), 128);
    ASSERT_TRUE(s.readExact(gap.data(), gap.size()));
    EXPECT_EQ(gap, QByteArray(72, '\0'));
}

// Opening the target for writing would cut off the very file the pages are read from. The refusal
// must come before that, which is why the bytes are compared afterwards.
TEST_F(PageListTest, CopyRefusesTheFileItReads)
{
    const QString file = save(QStringLiteral("c.qrp"), 2, true);
    const QByteArray before = readAll(file);
    TQRPageList list;
    ASSERT_TRUE(list.OpenFile(file));
    EXPECT_FALSE(list.CopyToFile(file));
    EXPECT_TRUE(list.lastError().startsWith(QStringLiteral("Não foi possível gravar o arquivo de relatório: c.qrp")));
    EXPECT_EQ(readAll(file), before);
    ASSERT_TRUE(list.CopyToFile(path(QStringLiteral("copia.qrp"))));
    EXPECT_EQ(readAll(path(QStringLiteral("copia.qrp"))), before);
    EXPECT_FALSE(list.CopyToFile(dir.filePath(QStringLiteral("nao/existe/x.qrp"))));
}

TEST_F(PageListTest, AppendRefusesWhatIsNotAnEmfPage)
{
    TQRPageList w;
    w.beginWriting();
    // The refused bytes must not count as a page either, so the writer can go on with page 1.
    EXPECT_FALSE(w.AppendPage(QByteArray("not a metafile at all, just some words....................................................")));
    EXPECT_EQ(w.PageCount(), 0);
}

// Damaged files: each fails with the message and never hangs or reads past the end.
TEST_F(PageListTest, DamagedFilesFailCleanly)
{
    const QByteArray plain = readAll(save(QStringLiteral("p.qrp"), 3, false));
    const QByteArray packed = readAll(save(QStringLiteral("k.qrp"), 3, true));
    // The first record's forward link gives the start of the second, so the cases below can aim at
    // its fields. The same four bytes less is the first record's back link.
    const qint64 second = i32At(plain, 128 + 4);
    const qint64 packedSecond = i32At(packed, 128 + 4);

    struct Case { const char *name; QByteArray data; };
    // Each case changes one thing in its own copy, so a failure points to a single check. In these
    // offsets 8 is the page count, 128 + 4 the first forward link, 128 + 8 the start of a plain
    // page or the length of a packed one, and 128 + 8 + 40 the first byte of the EMF signature.
    std::vector<Case> cases;
    cases.push_back({"empty", QByteArray()});
    cases.push_back({"header only, pages claimed", plain.left(128)});
    cases.push_back({"short header", plain.left(100)});
    cases.push_back({"truncated in page", plain.left(plain.size() / 2)});
    cases.push_back({"truncated by one", plain.left(plain.size() - 1)});
    cases.push_back({"truncated packed", packed.left(packed.size() - 7)});
    { QByteArray d = plain; setI32(d, 8, 1000000); cases.push_back({"count beyond file", d}); }
    { QByteArray d = plain; setI32(d, 8, -1); cases.push_back({"negative count", d}); }
    { QByteArray d = plain; setI32(d, 8, 4); cases.push_back({"count one too many", d}); }
    { QByteArray d = plain; setI32(d, 8, 2); cases.push_back({"count one too few", d}); }
    { QByteArray d = plain; setI32(d, 128 + 4, 128); cases.push_back({"link to itself", d}); }
    { QByteArray d = plain; setI32(d, second + 4, 128 + 12); cases.push_back({"link backwards", d}); }
    { QByteArray d = plain; setI32(d, 128 + 4, 0x7fffffff); cases.push_back({"link past end", d}); }
    { QByteArray d = plain; setI32(d, second - 4, 0); cases.push_back({"back link wrong", d}); }
    { QByteArray d = plain; setI32(d, second, 7); cases.push_back({"page number wrong", d}); }
    { QByteArray d = packed; setI32(d, 128 + 8, 0x7fffffff); cases.push_back({"huge coded length", d}); }
    { QByteArray d = packed; setI32(d, 128 + 8, -5); cases.push_back({"negative coded length", d}); }
    { QByteArray d = packed; setI32(d, packedSecond + 8, i32At(d, packedSecond + 8) + 100); cases.push_back({"coded length too long", d}); }
    { QByteArray d = packed; for (int i = 0; i < 40; ++i) d[int(packedSecond + 20 + i)] = char(0x55); cases.push_back({"coded bytes garbled", d}); }
    { QByteArray d = plain; d[128 + 8 + 40] = 'X'; cases.push_back({"emf signature broken", d}); }
    { QByteArray d = plain; setI32(d, 128 + 8 + 4, 0x7ffffff0); cases.push_back({"emf header size huge", d}); }
    { QByteArray d = plain + QByteArray(16, '\0'); cases.push_back({"junk after last page", d}); }
    cases.push_back({"a file of zeros", QByteArray(4096, '\0')});
    // This one has the length and the page count of a report without pages, so neither can be the
    // reason to refuse it; the other header fields must be.
    cases.push_back({"a header of zeros", QByteArray(128, '\0')});
    { QByteArray d = plain.left(128); setI32(d, 8, 0); d += QByteArray(40, 'x'); cases.push_back({"no pages, then junk", d}); }

    for (const Case &c : cases) {
        const QString file = path(QStringLiteral("ruim.qrp"));
        // The same name is reused so that the expected message is the same for all cases. Opening
        // for writing empties the file, so a short case keeps no bytes of a longer one before it.
        writeAll(file, c.data);
        const LoadResult r = loadQrp(file);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_TRUE(r.error.startsWith(QStringLiteral("Arquivo de relatório inválido ou danificado: ruim.qrp"))) << c.name << " " << r.error.toStdString();
        // Damage in a later record must not leave the earlier pages in the result: loading gives
        // the whole report or nothing.
        EXPECT_TRUE(r.report.emfPages.isEmpty()) << c.name;
    }
}

// A file that is not there is told apart from a damaged one, and the message carries the bare name
// without its folder.
TEST_F(PageListTest, MissingFileHasItsOwnMessage)
{
    const LoadResult r = loadQrp(path(QStringLiteral("nada.qrp")));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("Não foi possível abrir o arquivo de relatório: nada.qrp"));
}

// The size goes in as millimetres and has to survive the trip through the metafile, since
// detectPaper sees only the page's bytes. Index 0 in this table marks sizes for which no paper may
// be found; a turned page keeps its index and sets landscape.
TEST(Paper, TableMatchesAndOrientation)
{
    struct Case { QSizeF mm; int index; const char *name; bool landscape; };
    const Case cases[] = {
        {QSizeF(210, 297), 10, "A4Small", false},
        {QSizeF(297, 210), 10, "A4Small", true},
        {QSizeF(215.9, 279.4), 18, "Note", false},
        {QSizeF(215.9, 355.6), 5, "Legal", false},
        // Measured in whole screen pixels an A5 page falls a hair short of 37 steps.
        {QSizeF(148, 210), 0, "", false},
        // A square page matches both ways round; the turned test comes last.
        {QSizeF(100, 100), 26, "ESheet", true},
        {QSizeF(80, 200), 0, "", false},
    };
    for (const Case &c : cases) {
        const auto paper = detectPaper(page(1, c.mm));
        if (c.index == 0) {
            // The loop moves on here because there is no paper to look into; the lines below would
            // read an empty result.
            EXPECT_FALSE(paper) << c.mm.width();
            continue;
        }
        ASSERT_TRUE(paper) << c.mm.width() << "x" << c.mm.height();
        EXPECT_EQ(paper->index, c.index) << c.name;
        EXPECT_EQ(paper->name, QString::fromLatin1(c.name));
        EXPECT_EQ(paper->landscape, c.landscape) << c.name;
    }
    QrpPaper a4{10, QStringLiteral("A4Small"), false};
    EXPECT_EQ(a4.pageSize().id(), QPageSize::A4);
}

// Opening reads the two end records only; the pages between are found when asked for,
// from the nearer end, and a damaged link between is found then (or by IndexAllPages).
TEST_F(PageListTest, PagesAreReadOnDemand)
{
    const QString file = save(QStringLiteral("longo.qrp"), 40, true);
    TQRPageList list;
    ASSERT_TRUE(list.OpenFile(file)) << list.lastError().toStdString();
    EXPECT_EQ(list.pagesRead(), 0);
    EXPECT_EQ(*list.ReadPage(1), page(1));
    EXPECT_EQ(*list.ReadPage(40), page(40));
    EXPECT_EQ(list.pagesRead(), 2);
    for (int n : {39, 2, 20, 21, 19, 40, 1})
        EXPECT_EQ(*list.ReadPage(n), page(n)) << n;
    EXPECT_TRUE(list.IndexAllPages());

    // A broken forward link in the middle: the file opens, the ends read, the middle fails
    // with the message and every walk to it fails the same way.
    QByteArray data = readAll(file);
    // Follows 19 forward links from the first record, which leaves the offset at the start of page
    // 20.
    qint64 at = 128;
    for (int n = 1; n < 20; ++n)
        at = i32At(data, at + 4);
    // The link now points 12 bytes into its own record. A packed record takes at least 16, so no
    // next record can start there.
    setI32(data, at + 4, qint32(at + 12));
    writeAll(path(QStringLiteral("quebrado.qrp")), data);
    TQRPageList broken;
    ASSERT_TRUE(broken.OpenFile(path(QStringLiteral("quebrado.qrp"))));
    EXPECT_EQ(*broken.ReadPage(1), page(1));
    EXPECT_EQ(*broken.ReadPage(40), page(40));
    EXPECT_EQ(*broken.ReadPage(15), page(15));   // walked from page 1
    EXPECT_FALSE(broken.ReadPage(22));           // from page 15, across the broken link
    EXPECT_TRUE(broken.lastError().startsWith(QStringLiteral("Arquivo de relatório inválido ou danificado: quebrado.qrp")))
        << broken.lastError().toStdString();
    EXPECT_FALSE(broken.ReadPage(21));
    // A failed walk must not spoil the list: pages that can be reached without the broken link are
    // still read afterwards.
    EXPECT_EQ(*broken.ReadPage(2), page(2));
    EXPECT_EQ(*broken.ReadPage(38), page(38));   // walked back from the last page
    // Indexing has to find all the records, and loadQrp has to return all the pages, so both meet
    // the damage that opening alone did not.
    EXPECT_FALSE(broken.IndexAllPages());
    EXPECT_FALSE(loadQrp(path(QStringLiteral("quebrado.qrp"))).ok);
}

// A named pipe, a folder or a device is refused at once instead of blocking the reader.
TEST_F(PageListTest, OnlyRegularFilesAreOpened)
{
    const QString fifo = path(QStringLiteral("fila.qrp"));
    // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
    // does here; a reader that skipped the file type check would hang the test. The folder and the
    // endless /dev/zero cover the other kinds.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir().mkpath(path(QStringLiteral("pasta.qrp")));
    for (const QString &name : {fifo, path(QStringLiteral("pasta.qrp")), QStringLiteral("/dev/zero")}) {
        TQRPageList list;
        EXPECT_FALSE(list.OpenFile(name)) << name.toStdString();
        EXPECT_TRUE(list.lastError().startsWith(QStringLiteral("Não foi possível abrir o arquivo de relatório: ")))
            << list.lastError().toStdString();
        // The ending sets this refusal apart from the message for a file that does not exist,
        // which starts the same way.
        EXPECT_TRUE(list.lastError().endsWith(QStringLiteral("(não é um arquivo comum)"))) << list.lastError().toStdString();
        EXPECT_FALSE(loadQrp(name).ok);
    }
}
