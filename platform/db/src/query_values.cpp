#include "query_p.h"

#include <QDateTime>
#include <cstring>
#include <stdexcept>

using namespace Firebird;

namespace qv::db {

namespace {

qint64 pow10(int n)
{
    qint64 r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

QString scaledToString(qint64 unscaled, int scale)
{
    const bool neg = unscaled < 0;
    unsigned long long a = neg ? 0ULL - static_cast<unsigned long long>(unscaled) : static_cast<unsigned long long>(unscaled);
    QString digits = QString::number(a);
    if (scale > 0) {
        if (digits.size() <= scale)
            digits = QString(scale - digits.size() + 1, QLatin1Char('0')) + digits;
        digits.insert(digits.size() - scale, QLatin1Char('.'));
    }
    return neg ? QLatin1Char('-') + digits : digits;
}

} // namespace

namespace query_detail {

QVariant decimalVariant(qint64 unscaled, int scale)
{
    if (scale <= qv::Decimal::kScale) {
        const qint64 f = pow10(qv::Decimal::kScale - scale);
        __int128 units = __int128(unscaled) * f;
        if (units <= INT64_MAX && units >= INT64_MIN)
            return QVariant::fromValue(qv::Decimal::fromUnits(qint64(units)));
    } else if (unscaled % pow10(scale - qv::Decimal::kScale) == 0) {
        return QVariant::fromValue(qv::Decimal::fromUnits(unscaled / pow10(scale - qv::Decimal::kScale)));
    }
    return QVariant(scaledToString(unscaled, scale));
}

int bytesPerChar(unsigned charset)
{
    switch (charset & 0xFF) {
    case 4: return 4;  // UTF8
    case 3: return 3;  // UNICODE_FSS
    default: return 1;
    }
}

FieldType fieldTypeOf(unsigned type, int subType, int scale, unsigned charset)
{
    switch (type) {
    case SQL_SHORT: case SQL_LONG: case SQL_INT64:
        return (scale < 0 || subType == 1 || subType == 2) ? FieldType::Decimal : FieldType::Integer;
    case SQL_FLOAT: case SQL_DOUBLE: case SQL_D_FLOAT:
        return FieldType::Double;
    case SQL_TYPE_DATE: return FieldType::Date;
    case SQL_TYPE_TIME: return FieldType::Time;
    case SQL_TIMESTAMP: return FieldType::DateTime;
    case SQL_TEXT: return (charset & 0xFF) == kCsOctets ? FieldType::Binary : FieldType::FixedString;
    case SQL_VARYING: return (charset & 0xFF) == kCsOctets ? FieldType::Binary : FieldType::String;
    case SQL_BLOB: return subType == 1 ? FieldType::Text : FieldType::Binary;
    case SQL_BOOLEAN: return FieldType::Boolean;
    default: return FieldType::Unknown;
    }
}

} // namespace query_detail

// ---------------------------------------------------------------- reading values

QByteArray Query::Impl::readBlob(const ISC_QUAD &id)
{
    IBlob *blob = attOrThrow()->openBlob(&st, traOrThrow(), const_cast<ISC_QUAD *>(&id), 0, nullptr);
    QByteArray data;
    try {
        char buf[32768];
        for (;;) {
            unsigned len = 0;
            const int r = blob->getSegment(&st, sizeof buf, buf, &len);
            if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
                data.append(buf, int(len));
            else
                break;
        }
        blob->close(&st);
    } catch (...) {
        blob->release();
        throw;
    }
    return data;
}

// The server sends text in the connection charset (UTF8, valid by construction);
// columns of charset NONE come as stored and may hold Latin-1 of old files.
QString Query::Impl::decode(const char *s, int len, unsigned charset)
{
    switch (charset & 0xFF) {
    case 2: // ASCII
    case 3: // UNICODE_FSS
    case 4: // UTF8
        return QString::fromUtf8(s, len);
    default:
        return fb::decodeText(s, len);
    }
}

QString Query::Impl::text(OutCol &c, const char *s, int len)
{
    if (len > int(sizeof c.lastBytes))
        return decode(s, len, c.desc.charset);
    if (c.lastLen == len && std::memcmp(c.lastBytes, s, size_t(len)) == 0)
        return c.lastText;
    std::memcpy(c.lastBytes, s, size_t(len));
    c.lastLen = len;
    c.lastText = decode(s, len, c.desc.charset);
    return c.lastText;
}

// One column of a row message; BLOBs are read through `self`'s transaction (a row kept
// for later has none: see Query::rowDecoder).
QVariant Query::Impl::decodeAt(OutCol &c, const unsigned char *row, Impl *self)
{
    if (*reinterpret_cast<const short *>(row + c.nullOffset))
        return QVariant();
    const unsigned char *p = row + c.offset;
    const FieldDesc &f = c.desc;
    switch (f.type) {
    case SQL_SHORT: {
        const qint16 v = *reinterpret_cast<const qint16 *>(p);
        return c.info.type == FieldType::Decimal ? decimalVariant(v, -f.scale) : QVariant(int(v));
    }
    case SQL_LONG: {
        const qint32 v = *reinterpret_cast<const qint32 *>(p);
        return c.info.type == FieldType::Decimal ? decimalVariant(v, -f.scale) : QVariant(int(v));
    }
    case SQL_INT64: {
        const qint64 v = *reinterpret_cast<const qint64 *>(p);
        return c.info.type == FieldType::Decimal ? decimalVariant(v, -f.scale) : QVariant(v);
    }
    case SQL_FLOAT:
        return QVariant(double(*reinterpret_cast<const float *>(p)));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QVariant(*reinterpret_cast<const double *>(p));
    case SQL_TYPE_DATE:
        return QVariant(decodeDate(*reinterpret_cast<const ISC_DATE *>(p)));
    case SQL_TYPE_TIME:
        return QVariant(decodeTime(*reinterpret_cast<const ISC_TIME *>(p)));
    case SQL_TIMESTAMP: {
        const ISC_TIMESTAMP *ts = reinterpret_cast<const ISC_TIMESTAMP *>(p);
        return QVariant(QDateTime(decodeDate(ts->timestamp_date), decodeTime(ts->timestamp_time)));
    }
    case SQL_TEXT: {
        const char *s = reinterpret_cast<const char *>(p);
        int len = int(f.length);
        if (c.info.type == FieldType::Binary)
            return QVariant(QByteArray(s, len));
        while (len > 0 && s[len - 1] == ' ')
            --len;
        return QVariant(text(c, s, len));
    }
    case SQL_VARYING: {
        const quint16 len = *reinterpret_cast<const quint16 *>(p);
        const char *s = reinterpret_cast<const char *>(p + 2);
        if (c.info.type == FieldType::Binary)
            return QVariant(QByteArray(s, len));
        return QVariant(text(c, s, len));
    }
    case SQL_BLOB: {
        if (!self)
            return QVariant();
        const QByteArray data = self->readBlob(*reinterpret_cast<const ISC_QUAD *>(p));
        if (c.info.type == FieldType::Text)
            return QVariant(fb::decodeText(data.constData(), int(data.size())));
        return QVariant(data);
    }
    case SQL_BOOLEAN:
        return QVariant(*reinterpret_cast<const FB_BOOLEAN *>(p) != FB_FALSE);
    default:
        return QVariant();
    }
}

QVariant Query::value(const QString &column) const { return d->read(d->indexOf(column)); }

bool Query::isNull(int i) const
{
    const OutCol &c = d->cols[size_t(d->checkIndex(i))];
    return *reinterpret_cast<const short *>(d->rowData() + c.nullOffset) != 0;
}

bool Query::isNull(const QString &column) const { return isNull(d->indexOf(column)); }

QVariantMap Query::row() const
{
    QVariantMap m;
    for (int i = 0; i < columnCount(); ++i)
        m.insert(d->cols[size_t(i)].info.name, value(i));
    return m;
}

std::pair<qint64, int> Query::scaledValue(int i) const
{
    const OutCol &c = d->cols[size_t(d->checkIndex(i))];
    const unsigned char *row = d->rowData();
    if (*reinterpret_cast<const short *>(row + c.nullOffset))
        return {0, -c.desc.scale};
    const unsigned char *p = row + c.offset;
    switch (c.desc.type) {
    case SQL_SHORT: return {*reinterpret_cast<const qint16 *>(p), -c.desc.scale};
    case SQL_LONG: return {*reinterpret_cast<const qint32 *>(p), -c.desc.scale};
    case SQL_INT64: return {*reinterpret_cast<const qint64 *>(p), -c.desc.scale};
    default:
        throw std::logic_error("scaledValue: not an exact numeric column");
    }
}

qint64 Query::rowsAffected() const { return d->affected; }
} // namespace qv::db
