#include "query_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Firebird;

namespace qv::db {

std::shared_ptr<RowDecoder> Query::rowDecoder() const
{
    for (const OutCol &c : d->cols)
        if (c.desc.type == SQL_BLOB)
            return nullptr;
    auto r = std::make_shared<RowDecoder>();
    r->cols = d->cols;
    r->length = unsigned(d->outBuf.size());
    return r;
}

QByteArrayView Query::rawRow() const
{
    const unsigned char *row = d->rowData();
    return QByteArrayView(reinterpret_cast<const char *>(row), qsizetype(d->outBuf.size()));
}

QVariant decodeRawValue(RowDecoder &decoder, const char *row, int column)
{
    if (column < 0 || column >= int(decoder.cols.size()))
        return QVariant();
    return Query::Impl::decodeAt(decoder.cols[size_t(column)], reinterpret_cast<const unsigned char *>(row), nullptr);
}

// Compact form: the null flags as a bitmap, then each value's bytes in little room:
//  - integers (with or without scale) as a zigzag varint;
//  - a DOUBLE that is a decimal of up to four places (a price, a quantity) as a byte with
//    the places and the scaled integer as a varint, other doubles as a byte 0xFF and their
//    eight bytes (so the bits come back as they were: -0.0, NaN);
//  - VARCHAR as a varint (used length * 2) and the bytes, or (number * 2 + 1) of a text
//    kept once for the column (SharedTexts);
//  - CHAR without its padding spaces (put back on expanding) as a varint length and bytes;
//  - the rest (dates, times, timestamps, booleans, floats) as they are.
// Expanding gives back the message byte for byte in the bytes the values use.
namespace {

constexpr size_t kSharedMax = 65536;
constexpr size_t kSharedTrial = 4096;
constexpr unsigned char kDoubleRaw = 0xFF;
constexpr double kPow10[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};

inline void putVarint(std::vector<unsigned char> &out, size_t &n, quint64 v)
{
    while (v >= 0x80) {
        out[n++] = (unsigned char)(v | 0x80);
        v >>= 7;
    }
    out[n++] = (unsigned char)v;
}

inline quint64 getVarint(const unsigned char *&in)
{
    quint64 v = 0;
    int shift = 0;
    for (;;) {
        const unsigned char b = *in++;
        v |= quint64(b & 0x7F) << shift;
        if (!(b & 0x80))
            return v;
        shift += 7;
    }
}

inline quint64 zigzag(qint64 v) { return (quint64(v) << 1) ^ quint64(v >> 63); }
inline qint64 unzigzag(quint64 v) { return qint64(v >> 1) ^ -qint64(v & 1); }

qint64 readInt(const unsigned char *p, unsigned type)
{
    switch (type) {
    case SQL_SHORT: { qint16 v; std::memcpy(&v, p, sizeof v); return v; }
    case SQL_LONG: { qint32 v; std::memcpy(&v, p, sizeof v); return v; }
    default: { qint64 v; std::memcpy(&v, p, sizeof v); return v; }
    }
}

void writeInt(unsigned char *p, unsigned type, qint64 v)
{
    switch (type) {
    case SQL_SHORT: { const qint16 x = qint16(v); std::memcpy(p, &x, sizeof x); return; }
    case SQL_LONG: { const qint32 x = qint32(v); std::memcpy(p, &x, sizeof x); return; }
    default: std::memcpy(p, &v, sizeof v); return;
    }
}

// The number kept for `text` in the column's shared texts, or -1 (then the caller keeps
// the bytes in the row).
qint64 sharedText(SharedTexts &s, std::string_view text)
{
    if (!s.looking)
        return -1;
    const auto it = s.index.find(text);
    if (it != s.index.end()) {
        ++s.hits;
        return it->second;
    }
    if (s.adding) {
        s.values.emplace_back(text);
        s.index.emplace(std::string_view(s.values.back()), quint32(s.values.size() - 1));
        const size_t kept = s.values.size();
        if (kept >= kSharedMax || (kept >= kSharedTrial && s.hits < kept)) {
            s.adding = false;
            if (s.hits == 0) { // nothing refers to them: a column of names or codes
                s.looking = false;
                s.index = {};
                s.values = {};
            }
        }
    }
    return -1;
}

} // namespace

QByteArrayView compactRawRow(RowDecoder &decoder, QByteArrayView row)
{
    auto &out = decoder.compacted;
    const size_t nCols = decoder.cols.size();
    const size_t flagBytes = (nCols + 7) / 8;
    // a value never takes more than its message bytes plus a varint's growth (ten bytes)
    out.resize(flagBytes + decoder.length + 10 * nCols);
    if (decoder.shared.size() != nCols)
        decoder.shared.resize(nCols);
    const auto *in = reinterpret_cast<const unsigned char *>(row.data());
    std::memset(out.data(), 0, flagBytes);
    size_t n = flagBytes;
    for (size_t i = 0; i < nCols; ++i) {
        const OutCol &c = decoder.cols[i];
        if (*reinterpret_cast<const short *>(in + c.nullOffset)) {
            out[i / 8] |= (unsigned char)(1u << (i % 8));
            continue;
        }
        const unsigned char *p = in + c.offset;
        switch (c.desc.type) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            putVarint(out, n, zigzag(readInt(p, c.desc.type)));
            break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double v;
            std::memcpy(&v, p, sizeof v);
            bool done = false;
            if (std::isfinite(v) && std::fabs(v) < 1e14) {
                // a value of up to four places is one of 0, 2 or 4 places as well (the same
                // decimal number, rounded to the same double)
                for (int k = 0; k <= 4 && !done; k += 2) {
                    const qint64 scaled = std::llround(v * kPow10[k]);
                    const double back = double(scaled) / kPow10[k];
                    if (std::memcmp(&back, &v, sizeof v) == 0) {
                        out[n++] = (unsigned char)k;
                        putVarint(out, n, zigzag(scaled));
                        done = true;
                    }
                }
            }
            if (!done) {
                out[n++] = kDoubleRaw;
                std::memcpy(out.data() + n, p, sizeof v);
                n += sizeof v;
            }
            break;
        }
        case SQL_VARYING: {
            quint16 used;
            std::memcpy(&used, p, sizeof used);
            const size_t len = std::min<size_t>(used, c.desc.length);
            const char *s = reinterpret_cast<const char *>(p + 2);
            const qint64 ref = sharedText(decoder.shared[i], std::string_view(s, len));
            if (ref >= 0) {
                putVarint(out, n, (quint64(ref) << 1) | 1);
            } else {
                putVarint(out, n, quint64(len) << 1);
                std::memcpy(out.data() + n, s, len);
                n += len;
            }
            break;
        }
        case SQL_TEXT: {
            size_t len = c.desc.length;
            while (len > 0 && p[len - 1] == ' ')
                --len;
            putVarint(out, n, len);
            std::memcpy(out.data() + n, p, len);
            n += len;
            break;
        }
        default:
            std::memcpy(out.data() + n, p, c.desc.length);
            n += c.desc.length;
            break;
        }
    }
    return QByteArrayView(reinterpret_cast<const char *>(out.data()), qsizetype(n));
}

namespace {

// Column `i` of a compact row, its value's bytes at `in`: written into the message `out`
// (null: only skipped); returns where the next column's bytes begin.
const unsigned char *expandColumn(RowDecoder &decoder, size_t i, const unsigned char *in, unsigned char *out)
{
    const OutCol &c = decoder.cols[i];
    unsigned char *p = out ? out + c.offset : nullptr;
    switch (c.desc.type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        const qint64 v = unzigzag(getVarint(in));
        if (p)
            writeInt(p, c.desc.type, v);
        return in;
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        const unsigned char k = *in++;
        if (k == kDoubleRaw) {
            if (p)
                std::memcpy(p, in, sizeof(double));
            return in + sizeof(double);
        }
        const double v = double(unzigzag(getVarint(in))) / kPow10[k];
        if (p)
            std::memcpy(p, &v, sizeof v);
        return in;
    }
    case SQL_VARYING: {
        const quint64 h = getVarint(in);
        const char *s;
        size_t len;
        if (h & 1) {
            const std::string &kept = decoder.shared[i].values[size_t(h >> 1)];
            s = kept.data();
            len = kept.size();
        } else {
            len = size_t(h >> 1);
            s = reinterpret_cast<const char *>(in);
            in += len;
        }
        if (p) {
            const quint16 used = quint16(len);
            std::memcpy(p, &used, sizeof used);
            std::memcpy(p + 2, s, len);
        }
        return in;
    }
    case SQL_TEXT: {
        const size_t len = size_t(getVarint(in));
        if (p) {
            std::memcpy(p, in, len);
            std::memset(p + len, ' ', c.desc.length - len);
        }
        return in + len;
    }
    default:
        if (p)
            std::memcpy(p, in, c.desc.length);
        return in + c.desc.length;
    }
}

bool compactIsNull(const unsigned char *flags, size_t i) { return flags[i / 8] & (1u << (i % 8)); }

} // namespace

const char *expandRawRow(RowDecoder &decoder, const char *compact)
{
    auto &out = decoder.expanded;
    if (decoder.expandedFrom == compact && out.size() == decoder.length)
        return reinterpret_cast<const char *>(out.data()); // the same row again (a row's columns read in turn)
    out.resize(decoder.length);
    const size_t nCols = decoder.cols.size();
    const auto *flags = reinterpret_cast<const unsigned char *>(compact);
    const unsigned char *in = flags + (nCols + 7) / 8;
    for (size_t i = 0; i < nCols; ++i) {
        const bool isNull = compactIsNull(flags, i);
        const short nullFlag = isNull ? -1 : 0;
        std::memcpy(out.data() + decoder.cols[i].nullOffset, &nullFlag, sizeof nullFlag);
        if (!isNull)
            in = expandColumn(decoder, i, in, out.data());
    }
    decoder.expandedFrom = compact;
    return reinterpret_cast<const char *>(out.data());
}

QVariant decodeCompactValue(RowDecoder &decoder, const char *compact, int column)
{
    if (column < 0 || column >= int(decoder.cols.size()))
        return QVariant();
    if (decoder.expandedFrom == compact && decoder.expanded.size() == decoder.length)
        return decodeRawValue(decoder, reinterpret_cast<const char *>(decoder.expanded.data()), column);
    const size_t nCols = decoder.cols.size();
    const auto *flags = reinterpret_cast<const unsigned char *>(compact);
    if (compactIsNull(flags, size_t(column)))
        return QVariant();
    const unsigned char *in = flags + (nCols + 7) / 8;
    for (size_t i = 0; i < size_t(column); ++i)
        if (!compactIsNull(flags, i))
            in = expandColumn(decoder, i, in, nullptr);
    // only this column goes into the message buffer, which then holds no whole row
    auto &out = decoder.expanded;
    out.resize(decoder.length);
    decoder.expandedFrom = nullptr;
    const short notNull = 0;
    std::memcpy(out.data() + decoder.cols[size_t(column)].nullOffset, &notNull, sizeof notNull);
    expandColumn(decoder, size_t(column), in, out.data());
    return decodeRawValue(decoder, reinterpret_cast<const char *>(out.data()), column);
}

} // namespace qv::db
