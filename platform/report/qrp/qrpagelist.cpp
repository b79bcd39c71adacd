/*
 * Keeps a report as a header followed by page records chained in both directions, and writes,
 * opens, reads and copies it. A record holds the page number, the offset of its end, the page data
 * and the offset of its start. Writing goes from beginWriting through AppendPage to CloseWriting;
 * reading goes from OpenFile or OpenBytes to ReadPage, which looks up records as they are needed.
 * Both ways share m_stream and m_records under m_lock, which is taken again when one locking
 * method calls another, so it must be recursive.
 */
#include "qv/qrp/qrpagelist.h"
#include "qv/qrp/emf.h"
#include "qv/qrp/qrcompress.h"
#include "qv/qrp/savedreport.h"
#include "qv/wholefile.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace qv::qrp {

namespace {

// Day 0 of an OLE date; 1 January 1900 is thus 2.0.
const QDate kOleEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;
// A coded page never expands beyond this (each byte takes at least one bit, and no
// report page comes near 512 MiB).
constexpr qint64 kMaxPageBytes = qint64(512) * 1024 * 1024;

// Neither this nor putLe checks bounds: off plus the size of T must lie within b. The offset need
// not be aligned.
template <typename T> T le(const QByteArray &b, int off)
{
    return qFromLittleEndian<T>(b.constData() + off);
}
template <typename T> void putLe(QByteArray &b, int off, T v)
{
    qToLittleEndian<T>(v, b.data() + off);
}

} // namespace

double toOleDate(const QDateTime &dt)
{
    const QDateTime local = dt.toLocalTime();
    // 31 December 1899 at 06:00 is day 1 and becomes 1.25; 29 December at 06:00 is day -1 and
    // becomes -1.25. The value carries no time zone, so it means local time.
    const qint64 days = kOleEpoch.daysTo(local.date());
    const double frac = double(local.time().msecsSinceStartOfDay()) / double(kMsPerDay);
    // Before the epoch the day counts down while the fraction still counts the time of day.
    return days >= 0 ? double(days) + frac : double(days) - frac;
}

QDateTime fromOleDate(double d)
{
    if (!std::isfinite(d) || d < -657434.0 || d > 2958466.0)   // years 100 .. 9999
        return {};
    // Cuts toward zero, the reverse of toOleDate: -1.25 gives day -1 and a quarter of a day, where
    // floor would give day -2.
    const double whole = d >= 0 ? std::floor(d) : std::ceil(d);
    const double frac = std::fabs(d - whole);
    qint64 ms = qint64(std::llround(frac * double(kMsPerDay)));
    qint64 days = qint64(whole);
    if (ms >= kMsPerDay) {   // rounding up to midnight
        ms -= kMsPerDay;
        days += 1;
    }
    const QDate date = kOleEpoch.addDays(days);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

// The getters use the current layout, the one WriteHeader fills and WidenOldHeader produces. With
// fewer than 128 bytes they give 0 or false, so the dateTime of an empty header is 30 December
// 1899 and not an invalid date.
qint16 QrpHeader::formatVersion() const { return raw.size() >= 128 ? le<qint16>(raw, 0) : 0; }
qint16 QrpHeader::engineVersion() const { return raw.size() >= 128 ? le<qint16>(raw, 2) : 0; }
qint32 QrpHeader::pageCount() const { return raw.size() >= 128 ? le<qint32>(raw, 8) : 0; }
double QrpHeader::oleDate() const
{
    if (raw.size() < 128)
        return 0;
    double d;
    // The bytes are brought into host order as an integer and then copied bit for bit into the
    // double.
    quint64 bits = le<quint64>(raw, 16);
    std::memcpy(&d, &bits, 8);
    return d;
}
QDateTime QrpHeader::dateTime() const { return fromOleDate(oleDate()); }
bool QrpHeader::compressed() const { return raw.size() >= 128 && quint8(raw[25]) == 1; }

// ---------------------------------------------------------------------------
// Paper table of the report engine

namespace {
struct PaperEntry { const char *name; double w, h; };
// Width and height in millimetres. QrpPaper::index is the position in this table counted from 1
// (A4 is 9), so the order must stay.
const PaperEntry kPapers[26] = {
    {"Letter", 215.9, 279.4},  {"LetterSmall", 215.9, 279.4}, {"Tabloid", 279.4, 431.8},
    {"Ledger", 431.8, 279.4},  {"Legal", 215.9, 355.6},       {"Statement", 139.7, 215.9},
    {"Executive", 190.5, 254}, {"A3", 297, 420},              {"A4", 210, 297},
    {"A4Small", 210, 297},     {"A5", 148, 210},              {"B4", 250, 354},
    {"B5", 182, 257},          {"Folio", 215.9, 330.2},       {"Quarto", 215, 275},
    {"qr10X14", 254, 355.6},   {"qr11X17", 279.4, 431.8},     {"Note", 215.9, 279},
    {"Env9", 98.43, 225.4},    {"Env10", 104.8, 241.3},       {"Env11", 114.3, 263.5},
    {"Env12", 101.6, 279.4},   {"Env14", 127, 292.1},         {"CSheet", 100, 100},
    {"DSheet", 100, 100},      {"ESheet", 100, 100},
};

// MulDiv of the platform: a * b / c rounded half away from zero.
qint64 mulDiv(qint64 a, qint64 b, qint64 c)
{
    if (c == 0)
        return -1;
    const qint64 p = a * b;
    // Adds half the divisor before dividing, with everything doubled to stay in integers: 21000 *
    // 96 / 2540 is about 793.7 and gives (4032000 + 2540) / 5080 = 794. The sign is put back
    // afterwards, so -2.5 becomes -3.
    const qint64 q = (std::llabs(p) * 2 + std::llabs(c)) / (2 * std::llabs(c));
    return ((p < 0) != (c < 0)) ? -q : q;
}
} // namespace

QPageSize QrpPaper::pageSize() const
{
    // An index outside the table falls back to A4 instead of reading past the array.
    if (index < 1 || index > 26)
        return QPageSize(QPageSize::A4);
    const PaperEntry &e = kPapers[index - 1];
    // Ledger is the only entry given turned; the page size itself is portrait.
    QSizeF mm(e.w, e.h);
    if (mm.width() > mm.height())
        mm.transpose();
    return QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
}

std::optional<QrpPaper> detectPaper(const QByteArray &emfPage, int screenDpi)
{
    const auto info = emfPageSize(emfPage);
    if (!info || screenDpi <= 0)
        return std::nullopt;
    // An EMF frame counts hundredths of a millimetre, hence the 2540 units to the inch below.
    const qint64 mmW = qint64(info->frame.right()) - info->frame.left();
    const qint64 mmH = qint64(info->frame.bottom()) - info->frame.top();
    const double scale = screenDpi / 254.0;   // pixels per 0.1 mm
    const qint64 pxW = mulDiv(mmW, screenDpi, 2540);
    const qint64 pxH = mulDiv(mmH, screenDpi, 2540);
    // Sizes are compared in whole steps of 4 mm, so small rounding differences usually vanish. At
    // 96 dpi an A4 frame of 21000 by 29700 gives 794 by 1123 pixels and then 52 by 74 steps; 210 /
    // 4 and 297 / 4 are cut to the same numbers.
    const qint64 W = qint64(double(pxW) / scale / 40.0);
    const qint64 H = qint64(double(pxH) / scale / 40.0);
    std::optional<QrpPaper> found;
    // The loop does not stop at a match, so a later entry replaces an earlier one of the same
    // size: the A4 frame above ends as A4Small.
    for (int i = 1; i <= 26; ++i) {
        const qint64 pw = qint64(kPapers[i - 1].w / 4.0);
        const qint64 ph = qint64(kPapers[i - 1].h / 4.0);
        // Both tests run, so a square page ends turned.
        if (W == pw && H == ph)
            found = QrpPaper{i, QString::fromLatin1(kPapers[i - 1].name), false};
        if (H == pw && W == ph)
            found = QrpPaper{i, QString::fromLatin1(kPapers[i - 1].name), true};
    }
    return found;
}

// ---------------------------------------------------------------------------

TQRPageList::TQRPageList() = default;
TQRPageList::~TQRPageList() = default;

// Returns false so that a check can end with return damaged(...). It takes no lock, like
// indexRecords, stepForward, stepBackward and locate; their callers hold m_lock.
bool TQRPageList::damaged(const QString &detail)
{
    m_error = damagedFileMessage(m_fileName);
    if (!detail.isEmpty())
        m_error += QStringLiteral(" (") + detail + QLatin1Char(')');
    return false;
}

// Starts an empty report and drops the one held before. m_compression stays as it was set; it must
// not change once a page is written, since a single header flag covers the whole report.
void TQRPageList::beginWriting(qint64 memoryLimit)
{
    QMutexLocker l(&m_lock);
    m_stream = std::make_unique<TQRStream>(memoryLimit);
    m_pageCount = 0;
    m_headerSize = kQrpHeaderSize;
    m_header = {};
    m_records.clear();
    m_front = m_back = 0;
    m_pagesRead = 0;
    m_fileName.clear();
    m_error.clear();
}

// m_fileName and m_error are left alone, so the opening methods set them after this call.
void TQRPageList::Clear()
{
    QMutexLocker l(&m_lock);
    m_stream.reset();
    m_pageCount = 0;
    m_records.clear();
    m_front = m_back = 0;
    m_pagesRead = 0;
    m_header = {};
}

// Called for the first page, to put the header in front of the records, and again by CloseWriting
// with the final count and date. It leaves the stream just behind the header, so whoever goes on
// writing must seek to the end first.
bool TQRPageList::WriteHeader()
{
    QMutexLocker l(&m_lock);
    if (!m_stream || m_stream->isReadOnly()) {
        m_error = QStringLiteral("O relatório não está aberto para gravação.");
        return false;
    }
    QByteArray h(kQrpHeaderSize, '\0');
    putLe<qint16>(h, 0, kQrpFormatVersion);
    putLe<qint16>(h, 2, kQrpEngineVersion);
    putLe<qint32>(h, 8, m_pageCount);
    const double ole = toOleDate(m_clock ? m_clock() : QDateTime::currentDateTime());
    quint64 bits;
    std::memcpy(&bits, &ole, 8);
    putLe<quint64>(h, 16, bits);
    h[25] = m_compression ? 1 : 0;
    if (m_stream->seek(0) != 0 || m_stream->write(h.constData(), h.size()) != h.size()) {
        m_error = m_stream->errorString();
        return false;
    }
    m_header.raw = h;
    return true;
}

// Adds one record at the end. With 500 uncompressed bytes at offset 1000, the number is at 1000,
// the end link at 1004, the data from 1008 and the start link at 1508, and the record ends at
// 1512. With compression the data begins with the plain length in four bytes. An empty emf is
// accepted and gives a page without data.
bool TQRPageList::AppendPage(const QByteArray &emf)
{
    QMutexLocker l(&m_lock);
    if (!m_stream)
        beginWriting();
    if (m_stream->isReadOnly()) {
        m_error = QStringLiteral("O relatório não está aberto para gravação.");
        return false;
    }
    if (!emf.isEmpty()) {
        const auto info = emfPageSize(emf);
        // The picture must fill the array exactly, because ReadPage cuts a page to the length in
        // the picture's own header.
        if (!info || info->bytes != quint32(emf.size())) {
            m_error = QStringLiteral("A página não é uma imagem EMF válida.");
            return false;
        }
    }
    if (emf.size() > kMaxPageBytes || m_pageCount == std::numeric_limits<qint32>::max()) {
        m_error = QStringLiteral("Página grande demais para o arquivo de relatório.");
        return false;
    }
    // A page that fails halfway is cut off again, so the pages appended after it still
    // follow the last good record.
    const qint64 before = m_stream->size();
    // Counted before WriteHeader so that the header says 1. Later pages do not update the header;
    // CloseWriting does.
    ++m_pageCount;
    if (m_pageCount == 1 && !WriteHeader()) {
        --m_pageCount;
        m_stream->truncate(before);
        return false;
    }
    auto fail = [this, before]() {
        m_error = m_stream->errorString();
        if (m_error.isEmpty())
            m_error = QStringLiteral("Falha ao gravar a página do relatório.");
        --m_pageCount;
        m_stream->truncate(before);
        return false;
    };
    const qint64 start = m_stream->seek(0, TQRStream::Origin::End);
    // Links are signed 32-bit offsets, so neither the start nor the end of a record may pass
    // 2147483647.
    if (start < 0 || start > std::numeric_limits<qint32>::max())
        return fail();
    if (!m_stream->writeInt32(m_pageCount))
        return fail();
    // The end is unknown until the data is written, so the link first holds its own offset as a
    // placeholder and is overwritten further down.
    const qint64 slot = m_stream->position();
    if (!m_stream->writeInt32(qint32(slot)))
        return fail();
    if (m_compression) {
        if (!m_stream->writeInt32(qint32(emf.size())))
            return fail();
        // Each page is coded from a fresh tree, so it can be read without decoding the pages
        // before it.
        const QByteArray code = TQRCompress::encode(emf);
        if (m_stream->write(code.constData(), code.size()) != code.size())
            return fail();
    } else if (m_stream->write(emf.constData(), emf.size()) != emf.size()) {
        return fail();
    }
    if (!m_stream->writeInt32(qint32(start)))
        return fail();
    // The end of this record is also where the next one starts, which is what lets a reader follow
    // the link forward.
    const qint64 end = m_stream->position();
    if (end > std::numeric_limits<qint32>::max() || m_stream->seek(slot) != slot
        || !m_stream->writeInt32(qint32(end)) || m_stream->seek(end) != end)
        return fail();
    m_records.append({start, end});
    // While writing, the place of each record is known, so the front and back runs cover the list
    // and locate has nothing to walk.
    m_front = m_back = int(m_records.size());
    return true;
}

// Must follow the last AppendPage. Without it the header still has the count from the first page,
// and a file with more pages is refused when opened. Before any page is added it makes a report of
// a header alone.
bool TQRPageList::CloseWriting()
{
    QMutexLocker l(&m_lock);
    if (!WriteHeader())
        return false;
    return m_stream->seek(0, TQRStream::Origin::End) >= 0;
}

int TQRPageList::DetectHeaderSize(TQRStream &stream)
{
    QMutexLocker l(&stream.lock());
    const qint64 pos = stream.position();
    int result = kQrpHeaderSize;
    char probe[5] = {};
    // An uncompressed record has 8 bytes before its picture, and an EMF has the letters EMF at its
    // byte 41 with a zero byte after them. Found at 173, they put the record at 124, behind the
    // old header. Otherwise the current size is assumed. The fifth byte of probe stays zero, so
    // strcmp has an end.
    if (stream.seek(173) == 173 && stream.readExact(probe, 4) && std::strcmp(probe, "EMF") == 0)
        result = kQrpOldHeaderSize;
    stream.seek(pos);
    return result;
}

QByteArray TQRPageList::WidenOldHeader(const QByteArray &old)
{
    QByteArray h(kQrpHeaderSize, '\0');
    if (old.size() < kQrpOldHeaderSize)
        return h;
    // The old layout packs the fields closer. Those up to the page count at 8 keep their offsets;
    // the date moves from 12 to 16, and what follows it moves by 4 as well. Bytes without a source
    // stay zero.
    std::memcpy(h.data() + 0, old.constData() + 0, 2);
    std::memcpy(h.data() + 2, old.constData() + 2, 2);
    h[4] = old[4];
    std::memcpy(h.data() + 8, old.constData() + 8, 4);
    std::memcpy(h.data() + 16, old.constData() + 12, 8);
    h[24] = old[20];
    h[25] = old[21];
    std::memcpy(h.data() + 26, old.constData() + 22, 101);
    return h;
}

bool TQRPageList::OpenFile(const QString &name)
{
    QMutexLocker l(&m_lock);
    // The report held before is gone even if this open fails. m_fileName must be set before the
    // stream is read, since damaged puts it in the message.
    Clear();
    m_fileName = name;
    m_error.clear();
    auto stream = std::make_unique<TQRStream>(name);
    if (!stream->isOpen()) {
        m_error = openFileMessage(name);
        if (stream->notRegularFile())
            m_error += QStringLiteral(" (não é um arquivo comum)");
        return false;
    }
    return openStream(std::move(stream));
}

bool TQRPageList::OpenBytes(const QByteArray &data, const QString &name)
{
    QMutexLocker l(&m_lock);
    Clear();
    m_fileName = name;
    m_error.clear();
    return openStream(TQRStream::fromBytes(data));
}

bool TQRPageList::openStream(std::unique_ptr<TQRStream> stream)
{
    m_stream = std::move(stream);
    if (!ReadHeader() || !indexRecords()) {
        // A refused stream leaves no pages behind, while m_error and m_fileName stay for the
        // caller to show.
        m_stream.reset();
        m_pageCount = 0;
        m_records.clear();
        return false;
    }
    return true;
}

bool TQRPageList::ReadHeader()
{
    QMutexLocker l(&m_lock);
    if (!m_stream)
        return damaged();
    const qint64 size = m_stream->size();
    if (size < kQrpHeaderSize)
        return damaged(QStringLiteral("arquivo curto"));
    // A report without pages is only a header; the probe at 173 needs a page behind it.
    m_headerSize = size >= 177 ? DetectHeaderSize(*m_stream) : kQrpHeaderSize;
    QByteArray raw(m_headerSize, '\0');
    if (m_stream->seek(0) != 0 || !m_stream->readExact(raw.data(), raw.size()))
        return damaged(QStringLiteral("arquivo curto"));
    // The getters see the current layout in both cases, but m_headerSize keeps the length in the
    // stream, because page 1 starts there.
    m_header.raw = m_headerSize == kQrpOldHeaderSize ? WidenOldHeader(raw) : raw;
    m_pageCount = m_header.pageCount();
    // Replaces the setting used for writing, so that ReadPage decodes as the file demands.
    m_compression = m_header.compressed();
    if (m_pageCount < 0)
        return damaged(QStringLiteral("número de páginas"));
    return true;
}

// Nothing but the two end records is read at open: page 1 behind the header and the last
// page from the back link in the file's last four bytes. The pages between are found when
// asked for, by walking the links from the nearest page already found (forward from page
// 1, backward from the last page), so showing page 1 reads one record and paging by one
// reads one more. Every step checks its record against its neighbour: links point forward
// and inside the file, the page numbers follow, and the forward link of a record and the
// back link of the next agree. A loop or a link outside the file is thus refused.
bool TQRPageList::indexRecords()
{
    const qint64 size = m_stream->size();
    m_records.clear();
    m_front = m_back = 0;
    if (m_pageCount == 0) {
        // Only the header: anything behind it is not a report (a file of zeros, say).
        if (size != m_headerSize)
            return damaged(QStringLiteral("dados após a última página"));
        if (m_header.formatVersion() == 0 && m_header.engineVersion() == 0)
            return damaged(QStringLiteral("cabeçalho vazio"));
        return true;
    }
    // A record without data takes 12 bytes, so 1000 bytes behind the header hold at most 83 pages.
    // This comes before the resize, so a false count cannot ask for a huge list.
    if (qint64(m_pageCount) > (size - m_headerSize) / 12)
        return damaged(QStringLiteral("número de páginas além do tamanho do arquivo"));
    m_records.resize(m_pageCount);
    qint32 first = 0, forward = 0, back = 0;
    // Page 1.
    const qint64 at = m_headerSize;
    if (m_stream->seek(at) != at || !m_stream->readInt32(first) || !m_stream->readInt32(forward))
        return damaged(QStringLiteral("página 1"));
    if (first != 1)
        return damaged(QStringLiteral("página 1 fora de ordem"));
    // The end link must leave room for a whole record, and the four bytes before that end must
    // lead back to the start of page 1.
    if (qint64(forward) < at + 12 || qint64(forward) > size
        || m_stream->seek(qint64(forward) - 4) < 0 || !m_stream->readInt32(back) || qint64(back) != at)
        return damaged(QStringLiteral("ligação da página 1"));
    m_records[0] = {at, qint64(forward)};
    // Pages 1 to m_front and m_back to the last are known. Entries between them are not filled in
    // yet and must not be used until a walk has reached them.
    m_front = 1;
    // The last page, from the file's last four bytes.
    qint32 lastStart = 0, number = 0;
    if (m_stream->seek(size - 4) != size - 4 || !m_stream->readInt32(lastStart))
        return damaged(QStringLiteral("página %1").arg(m_pageCount));
    if (qint64(lastStart) < m_headerSize || qint64(lastStart) > size - 12
        || m_stream->seek(lastStart) != lastStart || !m_stream->readInt32(number) || !m_stream->readInt32(forward))
        return damaged(QStringLiteral("ligação da página %1").arg(m_pageCount));
    // A count in the header that is too low shows here, as the last record then carries a higher
    // number.
    if (number != m_pageCount)
        return damaged(QStringLiteral("dados após a última página"));
    if (qint64(forward) != size)
        return damaged(QStringLiteral("ligação da página %1").arg(m_pageCount));
    // With a single page, the record found from the front and the one found from the end must be
    // the same.
    if (m_pageCount == 1 && lastStart != at)
        return damaged(QStringLiteral("ligação da página 1"));
    m_records[m_pageCount - 1] = {qint64(lastStart), size};
    m_back = m_pageCount;
    m_stream->seek(m_headerSize);
    return true;
}

// One step forward from the last page of the front run (page m_front).
bool TQRPageList::stepForward()
{
    const qint64 size = m_stream->size();
    const int n = m_front + 1;
    // The next record begins where page m_front ends. Callers step only while unknown pages lie
    // between the two runs, so n stays inside m_records.
    const qint64 at = m_records[m_front - 1].end;
    qint32 number = 0, forward = 0, back = 0;
    char head[8];
    if (at + 12 > size || m_stream->seek(at) != at || !m_stream->readExact(head, 8))
        return damaged(QStringLiteral("página %1").arg(n));
    number = qFromLittleEndian<qint32>(head);
    forward = qFromLittleEndian<qint32>(head + 4);
    if (number != n)
        return damaged(QStringLiteral("página %1 fora de ordem").arg(n));
    // The end lies at least 12 bytes further on, so the walk gains ground with each step and
    // cannot circle.
    if (qint64(forward) < at + 12 || qint64(forward) > size
        || m_stream->seek(qint64(forward) - 4) < 0 || !m_stream->readInt32(back) || qint64(back) != at)
        return damaged(QStringLiteral("ligação da página %1").arg(n));
    if (n >= m_back && (m_records[n - 1].start != at || m_records[n - 1].end != qint64(forward)))
        return damaged(QStringLiteral("ligação da página %1").arg(n));
    m_records[n - 1] = {at, qint64(forward)};
    m_front = n;
    return true;
}

// One step backward from the first page of the back run (page m_back).
bool TQRPageList::stepBackward()
{
    const int n = m_back - 1;
    // The four bytes before the start of page m_back close page n and hold its start.
    const qint64 next = m_records[m_back - 1].start;
    qint32 start = 0, number = 0, forward = 0;
    if (next - 4 < m_headerSize || m_stream->seek(next - 4) != next - 4 || !m_stream->readInt32(start))
        return damaged(QStringLiteral("ligação da página %1").arg(n));
    // Page 1 must begin right behind the header; other pages must leave at least 12 bytes before
    // the next start.
    if (qint64(start) < m_headerSize || qint64(start) > next - 12 || (n == 1 && start != m_headerSize)
        || m_stream->seek(start) != start || !m_stream->readInt32(number) || !m_stream->readInt32(forward))
        return damaged(QStringLiteral("ligação da página %1").arg(n));
    if (number != n)
        return damaged(QStringLiteral("página %1 fora de ordem").arg(n));
    if (qint64(forward) != next)
        return damaged(QStringLiteral("ligação da página %1").arg(n));
    if (n <= m_front && (m_records[n - 1].start != qint64(start) || m_records[n - 1].end != next))
        return damaged(QStringLiteral("ligação da página %1").arg(n));
    m_records[n - 1] = {qint64(start), next};
    m_back = n;
    return true;
}

// Expects n between 1 and the page count, which ReadPage checks. Steps already taken are kept, so
// a later call goes on from there even if this one fails.
bool TQRPageList::locate(int n)
{
    if (n > m_front && n < m_back) {
        // Walk from the nearer of the two runs.
        if (n - m_front <= m_back - n) {
            // With pages 1 and 100 known, page 30 is 29 steps from the front and 70 from the back,
            // so it is reached forward; page 80 is reached backward in 20.
            while (m_front < n)
                if (!stepForward())
                    return false;
        } else {
            while (m_back > n)
                if (!stepBackward())
                    return false;
        }
    }
    const Record &r = m_records[n - 1];
    // Success leaves the stream at the start of the record, where ReadPage goes on.
    return m_stream->seek(r.start) == r.start;
}

bool TQRPageList::IndexAllPages()
{
    QMutexLocker l(&m_lock);
    // A report being written already has its full list, so this is true at once; without a stream
    // it is false.
    if (!m_stream || !m_stream->isReadOnly())
        return m_stream != nullptr;
    while (m_front < m_back - 1)
        if (!stepForward())
            return false;
    // The runs are now neighbours. Page m_front must end exactly where page m_back starts, or the
    // two walks followed different chains.
    if (m_pageCount > 1 && m_records[m_front - 1].end != m_records[m_back - 1].start)
        return damaged(QStringLiteral("ligação da página %1").arg(m_back));
    return true;
}

// An empty array is a page without data, while a failure gives nullopt. On success the stream is
// left behind the record; on failure it goes back to where it was.
std::optional<QByteArray> TQRPageList::ReadPage(int n)
{
    QMutexLocker l(&m_lock);
    if (!m_stream || n < 1 || n > m_pageCount || n > m_records.size()) {
        m_error = QStringLiteral("Página %1 inexistente.").arg(n);
        return std::nullopt;
    }
    const qint64 keep = m_stream->position();
    auto bad = [&](const QString &why) -> std::optional<QByteArray> {
        damaged(why);
        m_stream->seek(keep);
        return std::nullopt;
    };
    if (!locate(n)) {
        m_stream->seek(keep);
        return std::nullopt;   // the step that failed said why
    }
    ++m_pagesRead;
    const Record r = m_records[n - 1];
    qint32 number = 0, forward = 0;
    // Both values were checked when the record was found; reading them here moves the stream on to
    // the data.
    if (!m_stream->readInt32(number) || !m_stream->readInt32(forward))
        return bad(QStringLiteral("página %1").arg(n));
    // Leaves out the 8 bytes in front and the link at the end: a record from 1000 to 1512 has 500
    // bytes of data.
    const qint64 dataLen = r.end - 4 - (r.start + 8);
    if (dataLen < 0)
        return bad(QStringLiteral("página %1").arg(n));
    QByteArray data(dataLen, Qt::Uninitialized);
    if (!m_stream->readExact(data.data(), dataLen))
        return bad(QStringLiteral("página %1").arg(n));
    QByteArray page;
    if (m_compression) {
        if (dataLen < 4)
            return bad(QStringLiteral("página %1").arg(n));
        const qint32 len = qFromLittleEndian<qint32>(data.constData());
        const qint64 codeLen = dataLen - 4;
        // A byte takes at least one bit, so 100 bytes of code give at most 800 bytes. The test
        // must come before decode, which allocates len bytes at once.
        if (len < 0 || qint64(len) > codeLen * 8 || qint64(len) > kMaxPageBytes)
            return bad(QStringLiteral("tamanho da página %1").arg(n));
        qint64 used = 0;
        // The code has to be used up to its last byte; leftover bytes count as damage, just like a
        // code that ends early.
        if (!TQRCompress::decode(data.constData() + 4, codeLen, len, page, &used) || used != codeLen)
            return bad(QStringLiteral("compressão da página %1").arg(n));
    } else {
        page = std::move(data);
    }
    if (!page.isEmpty()) {
        // An uncompressed page is as long as its own header says; the record may not be shorter.
        const auto info = emfPageSize(page);
        if (!info || qint64(info->bytes) > page.size())
            return bad(QStringLiteral("imagem da página %1").arg(n));
        // Bytes behind the picture are dropped first, so isValidEmf sees the picture alone.
        page.truncate(info->bytes);
        if (!isValidEmf(page))
            return bad(QStringLiteral("imagem da página %1").arg(n));
    }
    m_stream->seek(r.end);
    m_error.clear();
    return page;
}

// The header is not rewritten here, so a report being written needs CloseWriting before it is
// copied.
bool TQRPageList::CopyToFile(const QString &name)
{
    QMutexLocker l(&m_lock);
    if (!m_stream) {
        m_error = saveFileMessage(name);
        return false;
    }
    // Replacing the file we read from would destroy the pages being copied.
    const QString source = m_stream->isReadOnly() ? m_stream->fileName() : QString();
    if (!source.isEmpty()) {
        const QFileInfo a(source), b(name);
        // Canonical paths see through links and relative parts. They are empty for a missing file,
        // hence the test that the target exists.
        if (b.exists() && a.canonicalFilePath() == b.canonicalFilePath()) {
            m_error = saveFileMessage(name) + QStringLiteral(" (o arquivo está em uso)");
            return false;
        }
    }
    // Into a folder that exists (none is made), whole or not at all: a failed copy
    // leaves the old file as it was.
    if (!QFileInfo(name).absoluteDir().exists()) {
        m_error = saveFileMessage(name);
        return false;
    }
    const qint64 keep = m_stream->position();
    // The callback fills a temporary file and returns an empty text for success, or else the
    // reason.
    const QString why = qv::writeFileWhole(name, [this](const QString &temp) {
        QFile out(temp);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return out.errorString();
        if (!m_stream->copyTo(out) || !out.flush())
            return m_stream->errorString().isEmpty() ? out.errorString() : m_stream->errorString();
        out.close();
        // Closing can still bring up a write error, so success is decided after it.
        return out.error() == QFileDevice::NoError ? QString() : out.errorString();
    });
    // Copying moves the stream, so the position is put back whether or not it worked.
    m_stream->seek(keep);
    if (!why.isEmpty()) {
        m_error = saveFileMessage(name) + QStringLiteral(" (") + why + QLatin1Char(')');
        return false;
    }
    return true;
}

} // namespace qv::qrp
