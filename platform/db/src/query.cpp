#include "qv/db/query.h"

#include "fb_private.h"
#include "qv/db/transaction.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <map>
#include <mutex>
#include <stdexcept>

using namespace Firebird;

namespace qv::db {

namespace {

// ---------------------------------------------------------------- named parameters

struct ParsedSql
{
    QByteArray fbSql;           // UTF-8 text with '?' in place of :NAME
    QStringList names;          // unique, upper case, in order of first use
    std::vector<int> positions; // for each '?', index into names
    QString firstWord;          // upper case
    bool positional = false;    // a '?' outside literals and comments
};

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// First keyword(s) of a statement, skipping blanks and comments.
QStringList leadingWords(const QString &sql, int count)
{
    QStringList words;
    int i = 0;
    const int n = sql.size();
    while (i < n && words.size() < count) {
        const QChar c = sql.at(i);
        if (c.isSpace()) { ++i; continue; }
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n')) ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int e = sql.indexOf(QLatin1String("*/"), i + 2);
            i = e < 0 ? n : e + 2;
            continue;
        }
        if (!isNameStart(c))
            break;
        const int s = i;
        while (i < n && isNameChar(sql.at(i))) ++i;
        words << sql.mid(s, i - s).toUpper();
    }
    return words;
}

ParsedSql parseSql(const QString &sql)
{
    ParsedSql out;
    const QStringList lead = leadingWords(sql, 2);
    const QString first = lead.value(0);
    out.firstWord = first;
    static const QStringList rawStarts = {
        QStringLiteral("CREATE"), QStringLiteral("ALTER"), QStringLiteral("RECREATE"), QStringLiteral("DROP"),
        QStringLiteral("DECLARE"), QStringLiteral("COMMENT"), QStringLiteral("GRANT"), QStringLiteral("REVOKE"),
        QStringLiteral("SET")};
    if (rawStarts.contains(first)) {
        out.fbSql = sql.toUtf8();
        return out;
    }
    const bool executeBlock = first == QLatin1String("EXECUTE") && lead.value(1) == QLatin1String("BLOCK");

    QString res;
    res.reserve(sql.size());
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        // string literal '...' ('' inside is two literals back to back: same result)
        if (c == QLatin1Char('\'')) {
            int e = sql.indexOf(QLatin1Char('\''), i + 1);
            e = e < 0 ? n : e + 1;
            res += QStringView(sql).mid(i, e - i);
            i = e;
            continue;
        }
        // Q'{...}' alternative literal
        if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && i + 2 < n && sql.at(i + 1) == QLatin1Char('\'')
            && (i == 0 || !isNameChar(sql.at(i - 1)))) {
            const QChar open = sql.at(i + 2);
            QChar close = open;
            if (open == QLatin1Char('(')) close = QLatin1Char(')');
            else if (open == QLatin1Char('{')) close = QLatin1Char('}');
            else if (open == QLatin1Char('[')) close = QLatin1Char(']');
            else if (open == QLatin1Char('<')) close = QLatin1Char('>');
            int e = i + 3;
            while (e + 1 < n && !(sql.at(e) == close && sql.at(e + 1) == QLatin1Char('\''))) ++e;
            e = e + 1 < n ? e + 2 : n;
            res += QStringView(sql).mid(i, e - i);
            i = e;
            continue;
        }
        if (c == QLatin1Char('"')) {
            int e = sql.indexOf(QLatin1Char('"'), i + 1);
            e = e < 0 ? n : e + 1;
            res += QStringView(sql).mid(i, e - i);
            i = e;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            int e = sql.indexOf(QLatin1Char('\n'), i);
            e = e < 0 ? n : e;
            res += QStringView(sql).mid(i, e - i);
            i = e;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            int e = sql.indexOf(QLatin1String("*/"), i + 2);
            e = e < 0 ? n : e + 2;
            res += QStringView(sql).mid(i, e - i);
            i = e;
            continue;
        }
        if (isNameStart(c)) {
            int e = i;
            while (e < n && isNameChar(sql.at(e))) ++e;
            const QStringView word = QStringView(sql).mid(i, e - i);
            res += word;
            i = e;
            if (executeBlock && word.compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0) {
                res += QStringView(sql).mid(i); // the block's body is PSQL: sent as written
                i = n;
            }
            continue;
        }
        if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql.at(i + 1))) {
            int e = i + 1;
            while (e < n && isNameChar(sql.at(e))) ++e;
            const QString name = sql.mid(i + 1, e - i - 1).toUpper();
            int idx = int(out.names.indexOf(name));
            if (idx < 0) {
                idx = int(out.names.size());
                out.names << name;
            }
            out.positions.push_back(idx);
            res += QLatin1Char('?');
            i = e;
            continue;
        }
        if (c == QLatin1Char('?'))
            out.positional = true;
        res += c;
        ++i;
    }
    out.fbSql = res.toUtf8();
    return out;
}

// ---------------------------------------------------------------- dates and numbers

constexpr qint64 kMjdOffset = 2400001; // Julian day of 1858-11-17 (ISC_DATE 0)

ISC_DATE encodeDate(const QDate &d) { return ISC_DATE(d.toJulianDay() - kMjdOffset); }
QDate decodeDate(ISC_DATE d) { return QDate::fromJulianDay(qint64(d) + kMjdOffset); }
ISC_TIME encodeTime(const QTime &t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }
QTime decodeTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }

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

constexpr unsigned kCsOctets = 1;
constexpr unsigned kCsUtf8 = 4;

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

struct FieldDesc
{
    unsigned type = 0;
    int subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charset = 0;
    bool operator==(const FieldDesc &o) const
    {
        return type == o.type && subType == o.subType && length == o.length && scale == o.scale && charset == o.charset;
    }
};

// Message layouts for input values, shared by every statement of the process: building
// one costs more than filling it, and a program uses few combinations of types. The
// metadata is client-side and immutable; entries live until the process ends.
struct InputLayout
{
    IMessageMetadata *meta = nullptr;
    std::vector<unsigned> offsets, nullOffsets;
    unsigned length = 0;
};

const InputLayout &inputLayout(fb::Status &st, const std::vector<FieldDesc> &sig)
{
    static std::mutex mutex;
    static std::map<QByteArray, std::unique_ptr<InputLayout>> cache;
    const QByteArray key(reinterpret_cast<const char *>(sig.data()), qsizetype(sig.size() * sizeof(FieldDesc)));
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = cache.find(key);
        if (it != cache.end())
            return *it->second;
    }
    const unsigned n = unsigned(sig.size());
    IMetadataBuilder *b = fb::master()->getMetadataBuilder(&st, n);
    auto layout = std::make_unique<InputLayout>();
    try {
        for (unsigned i = 0; i < n; ++i) {
            const FieldDesc &f = sig[i];
            b->setType(&st, i, f.type);
            b->setSubType(&st, i, f.subType);
            b->setLength(&st, i, f.length);
            b->setScale(&st, i, f.scale);
            b->setCharSet(&st, i, f.charset);
        }
        layout->meta = b->getMetadata(&st);
        b->release();
    } catch (...) {
        b->release();
        throw;
    }
    layout->offsets.resize(n);
    layout->nullOffsets.resize(n);
    for (unsigned i = 0; i < n; ++i) {
        layout->offsets[i] = layout->meta->getOffset(&st, i);
        layout->nullOffsets[i] = layout->meta->getNullOffset(&st, i);
    }
    layout->length = layout->meta->getMessageLength(&st);
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(key);
    if (it != cache.end()) { // another thread was quicker
        layout->meta->release();
        return *it->second;
    }
    return *cache.emplace(key, std::move(layout)).first->second;
}

struct OutCol
{
    FieldDesc desc;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    ColumnInfo info;
    // last short text read from this column: flags and codes repeat row after row, and
    // handing out the same (implicitly shared) QString saves an allocation per value
    char lastBytes[24];
    int lastLen = -1;
    QString lastText;
};

} // namespace

// ---------------------------------------------------------------- Query

struct Query::Impl
{
    TransactionImpl *tr = nullptr;
    QString sql;
    ParsedSql parsed;
    fb::Status st;
    IStatement *stmt = nullptr;
    unsigned stmtType = 0;
    bool hasCursor = false;

    // input
    IMessageMetadata *srvIn = nullptr;
    std::vector<FieldDesc> srvInDesc;
    const InputLayout *layout = nullptr;    // message for the bound values' types (shared)
    IMessageMetadata *inMeta = nullptr;     // layout->meta, owned by the cache
    std::vector<FieldDesc> inSig;
    std::vector<unsigned char> inBuf;
    QVariantList values;
    std::vector<bool> bound;

    // output
    IMessageMetadata *outMeta = nullptr;
    std::vector<OutCol> cols;
    QHash<QString, int> colIndex;           // upper-case alias -> index
    std::vector<unsigned char> outBuf;
    IResultSet *cursor = nullptr;
    // Preparation::Kept: where the statement goes back, for the connection's generation
    std::shared_ptr<KeptStatements> keptBy;
    quint64 keptGeneration = 0;
    std::string keptText;
    bool executed = false;
    bool hasRow = false;
    bool singletonPending = false;          // EXECUTE PROCEDURE row not yet "fetched" by next()
    qint64 affected = 0;

    ~Impl() { cleanup(); }

    void cleanup()
    {
        const bool clean = closeCursor();
        if (srvIn) { srvIn->release(); srvIn = nullptr; }
        if (outMeta) { outMeta->release(); outMeta = nullptr; }
        if (stmt && keptBy && clean && keptBy->att && keptBy->generation == keptGeneration) {
            auto &list = keptBy->free[keptText];
            if (list.size() < KeptStatements::kPerText) {
                list.push_back(stmt); // ready for the next Query of this text
                stmt = nullptr;
            }
        }
        keptBy.reset();
        if (stmt) {
            try {
                stmt->free(&st);
            } catch (...) {
                stmt->release();
            }
            stmt = nullptr;
        }
    }

    // False when the cursor could not be closed cleanly (its statement is not reused then).
    bool closeCursor()
    {
        bool clean = true;
        if (cursor && (!tr || !tr->tra)) {
            cursor->release(); // its transaction or connection is gone: nothing to close
            cursor = nullptr;
            clean = false;
        }
        if (cursor) {
            try {
                cursor->close(&st);
            } catch (...) {
                cursor->release();
                clean = false;
            }
            cursor = nullptr;
        }
        hasRow = false;
        singletonPending = false;
        return clean;
    }

    ITransaction *traOrThrow() const
    {
        if (!tr || !tr->tra)
            throw DbError(QStringLiteral("A transação não está ativa."));
        return tr->tra;
    }

    IAttachment *attOrThrow() const
    {
        if (!tr || !tr->conn || !tr->conn->att)
            throw DbError(QStringLiteral("A conexão com o banco de dados não está aberta."));
        return tr->conn->att;
    }

    int checkIndex(int i) const
    {
        if (i < 0 || i >= int(cols.size()))
            throw std::out_of_range("column index");
        return i;
    }

    int indexOf(const QString &name) const
    {
        const int i = colIndex.value(name.toUpper(), -1);
        if (i < 0)
            throw std::invalid_argument(QStringLiteral("Campo '%1' não encontrado").arg(name).toStdString());
        return i;
    }

    const unsigned char *rowData() const
    {
        if (!hasRow)
            throw std::logic_error("Query: no current row");
        return outBuf.data();
    }

    QByteArray readBlob(const ISC_QUAD &id)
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

    ISC_QUAD writeBlob(const QByteArray &data)
    {
        ISC_QUAD id{};
        IBlob *blob = attOrThrow()->createBlob(&st, traOrThrow(), &id, 0, nullptr);
        try {
            const char *p = data.constData();
            qsizetype left = data.size();
            while (left > 0) {
                const unsigned chunk = unsigned(std::min<qsizetype>(left, 32768));
                blob->putSegment(&st, chunk, p);
                p += chunk;
                left -= chunk;
            }
            blob->close(&st);
        } catch (...) {
            blob->release();
            throw;
        }
        return id;
    }

    // The server sends text in the connection charset (UTF8, valid by construction);
    // columns of charset NONE come as stored and may hold Latin-1 of old files.
    static QString decode(const char *s, int len, unsigned charset)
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

    static QString text(OutCol &c, const char *s, int len)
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

    QVariant read(int i) { return decodeAt(cols[size_t(checkIndex(i))], rowData(), this); }

    // One column of a row message; BLOBs are read through `self`'s transaction (a row kept
    // for later has none: see Query::rowDecoder).
    static QVariant decodeAt(OutCol &c, const unsigned char *row, Impl *self)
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

    // Longest text sent inline (VARCHAR in the message); longer text goes as a BLOB.
    static constexpr unsigned kMaxInline = 32765;

    // Message lengths of inline text are rounded up, so a statement executed again with
    // other values keeps its message layout.
    static unsigned bucket(unsigned n)
    {
        for (unsigned b : {32u, 128u, 512u, 2048u, 8192u})
            if (n <= b)
                return b;
        return kMaxInline;
    }

    // The server's description of the parameters, fetched only when a value needs it (a
    // bool: BOOLEAN or 0/1); in the embedded engine each description costs as much as a
    // small prepare.
    void describeInput()
    {
        if (srvIn)
            return;
        srvIn = stmt->getInputMetadata(&st);
        const unsigned n = srvIn->getCount(&st);
        srvInDesc.resize(n);
        for (unsigned i = 0; i < n; ++i) {
            srvInDesc[i].type = srvIn->getType(&st, i);
            srvInDesc[i].scale = srvIn->getScale(&st, i);
        }
    }

    // Message type for a bound value, chosen from the value alone; Firebird converts it
    // to the parameter's type (numbers, dates, text to BLOB ...) as it does for literals.
    // Exact numbers go as BIGINT scaled by 10^-6: Firebird rounds them to the column's
    // scale half away from zero, the same rule as qv::Decimal::scaled().
    FieldDesc descFor(const QVariant &v, size_t pos, QByteArray &text)
    {
        FieldDesc d;
        auto asText = [&](const QByteArray &bytes, unsigned charset, int blobSubType) {
            text = bytes;
            if (unsigned(bytes.size()) > kMaxInline) {
                d.type = SQL_BLOB; d.subType = blobSubType; d.length = sizeof(ISC_QUAD); d.charset = charset;
            } else {
                d.type = SQL_VARYING; d.charset = charset; d.length = bucket(unsigned(bytes.size()));
            }
        };
        if (!v.isValid() || v.isNull()) {
            d.type = SQL_VARYING; d.charset = kCsUtf8; d.length = 32; // NULL: any type will do
            return d;
        }
        const int id = v.metaType().id();
        switch (id) {
        case QMetaType::QString:
            asText(v.toString().toUtf8(), kCsUtf8, 1);
            return d;
        case QMetaType::QByteArray:
            asText(v.toByteArray(), kCsOctets, 0);
            return d;
        case QMetaType::Bool:
            describeInput();
            if (pos < srvInDesc.size() && srvInDesc[pos].type == SQL_BOOLEAN) {
                d.type = SQL_BOOLEAN; d.length = 1;
            } else {
                d.type = SQL_INT64; d.length = 8; // SMALLINT 0/1 flags
            }
            return d;
        case QMetaType::Double:
        case QMetaType::Float:
            d.type = SQL_DOUBLE; d.length = 8;
            return d;
        case QMetaType::QDate:
            d.type = SQL_TYPE_DATE; d.length = sizeof(ISC_DATE);
            return d;
        case QMetaType::QTime:
            d.type = SQL_TYPE_TIME; d.length = sizeof(ISC_TIME);
            return d;
        case QMetaType::QDateTime:
            d.type = SQL_TIMESTAMP; d.length = sizeof(ISC_TIMESTAMP);
            return d;
        default:
            break;
        }
        if (isIntegerType(id)) {
            d.type = SQL_INT64; d.length = 8;
            return d;
        }
        if (isDecimal(v)) {
            d.type = SQL_INT64; d.length = 8; d.scale = -qv::Decimal::kScale;
            return d;
        }
        asText(v.toString().toUtf8(), kCsUtf8, 1);
        return d;
    }

    void buildInput()
    {
        const size_t n = parsed.positions.size();
        std::vector<FieldDesc> sig(n);
        std::vector<QByteArray> texts(n);
        for (size_t i = 0; i < n; ++i)
            sig[i] = descFor(values[parsed.positions[i]], i, texts[i]);
        if (!layout || sig != inSig) {
            layout = &inputLayout(st, sig);
            inSig = sig;
            inBuf.assign(layout->length, 0);
        }
        inMeta = layout->meta;
        const std::vector<unsigned> &inOffset = layout->offsets;
        const std::vector<unsigned> &inNullOffset = layout->nullOffsets;
        unsigned char *buf = inBuf.data();
        for (size_t i = 0; i < n; ++i) {
            const QVariant &v = values[parsed.positions[i]];
            short *nullInd = reinterpret_cast<short *>(buf + inNullOffset[i]);
            unsigned char *p = buf + inOffset[i];
            const FieldDesc &f = sig[i];
            if (!v.isValid() || v.isNull()) {
                *nullInd = -1;
                continue;
            }
            *nullInd = 0;
            switch (f.type) {
            case SQL_NULL:
                break;
            case SQL_VARYING: {
                const QByteArray &t = texts[i];
                const quint16 len = quint16(std::min<qsizetype>(t.size(), 65533));
                std::memcpy(p, &len, 2);
                std::memcpy(p + 2, t.constData(), len);
                break;
            }
            case SQL_BLOB: {
                const QByteArray data = v.metaType().id() == QMetaType::QByteArray ? v.toByteArray() : texts[i];
                const ISC_QUAD id = writeBlob(data);
                std::memcpy(p, &id, sizeof id);
                break;
            }
            case SQL_BOOLEAN: {
                const FB_BOOLEAN b = v.toBool() ? FB_TRUE : FB_FALSE;
                std::memcpy(p, &b, 1);
                break;
            }
            case SQL_DOUBLE: {
                const double x = isDecimal(v) ? v.value<qv::Decimal>().toDouble() : v.toDouble();
                std::memcpy(p, &x, 8);
                break;
            }
            case SQL_TYPE_DATE: {
                const ISC_DATE x = encodeDate(v.toDate());
                std::memcpy(p, &x, sizeof x);
                break;
            }
            case SQL_TYPE_TIME: {
                const ISC_TIME x = encodeTime(v.toTime());
                std::memcpy(p, &x, sizeof x);
                break;
            }
            case SQL_TIMESTAMP: {
                const QDateTime dt = v.toDateTime();
                ISC_TIMESTAMP x;
                x.timestamp_date = encodeDate(dt.date());
                x.timestamp_time = encodeTime(dt.time());
                std::memcpy(p, &x, sizeof x);
                break;
            }
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64: {
                qint64 x;
                if (isDecimal(v)) {
                    x = v.value<qv::Decimal>().scaled(-f.scale);
                } else if (v.metaType().id() == QMetaType::Bool) {
                    x = v.toBool() ? 1 : 0;
                } else if (f.scale < 0) {
                    x = qv::Decimal(v.toLongLong()).scaled(-f.scale);
                } else {
                    x = v.toLongLong();
                }
                if (f.type == SQL_SHORT) {
                    const qint16 y = qint16(x);
                    std::memcpy(p, &y, 2);
                } else if (f.type == SQL_LONG) {
                    const qint32 y = qint32(x);
                    std::memcpy(p, &y, 4);
                } else {
                    std::memcpy(p, &x, 8);
                }
                break;
            }
            default:
                // null of the server's own type never gets here; keep the buffer zeroed
                break;
            }
        }
    }
};

Query::Query(Transaction &transaction, const QString &sql, Preparation preparation) : d(new Impl)
{
    registerMetaTypes();
    d->tr = TransactionAccess::get(transaction);
    d->sql = sql;
    d->parsed = parseSql(sql);
    if (d->parsed.positional)
        throw DbError(QStringLiteral("Parâmetros posicionais (?) não são aceitos; use :NOME"));
    fb::Status &st = d->st;
    IAttachment *att = d->attOrThrow();
    ITransaction *tra = d->traOrThrow();
    if (preparation == Preparation::Kept) {
        const std::shared_ptr<KeptStatements> &kept = d->tr->conn->kept;
        d->keptText.assign(d->parsed.fbSql.constData(), size_t(d->parsed.fbSql.size()));
        if (kept->att == att) {
            d->keptBy = kept;
            d->keptGeneration = kept->generation;
            auto it = kept->free.find(d->keptText);
            if (it != kept->free.end() && !it->second.empty()) {
                d->stmt = it->second.back();
                it->second.pop_back();
            }
        }
    }
    if (!d->stmt)
        d->stmt = att->prepare(&st, tra, 0, d->parsed.fbSql.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    d->stmtType = d->stmt->getType(&st);
    d->hasCursor = (d->stmt->getFlags(&st) & IStatement::FLAG_HAS_CURSOR) != 0;

    d->values = QVariantList(d->parsed.names.size());
    d->bound.assign(size_t(d->parsed.names.size()), false);

    const bool mayHaveOutput = d->hasCursor || d->stmtType == isc_info_sql_stmt_select
        || d->stmtType == isc_info_sql_stmt_select_for_upd || d->stmtType == isc_info_sql_stmt_exec_procedure;
    if (mayHaveOutput)
        d->outMeta = d->stmt->getOutputMetadata(&st);
    const unsigned nOut = d->outMeta ? d->outMeta->getCount(&st) : 0;
    d->cols.resize(nOut);
    for (unsigned i = 0; i < nOut; ++i) {
        OutCol &c = d->cols[i];
        c.desc.type = d->outMeta->getType(&st, i);
        c.desc.subType = d->outMeta->getSubType(&st, i);
        c.desc.length = d->outMeta->getLength(&st, i);
        c.desc.scale = d->outMeta->getScale(&st, i);
        c.desc.charset = d->outMeta->getCharSet(&st, i);
        c.offset = d->outMeta->getOffset(&st, i);
        c.nullOffset = d->outMeta->getNullOffset(&st, i);
        c.info.name = QString::fromUtf8(d->outMeta->getAlias(&st, i));
        c.info.field = QString::fromUtf8(d->outMeta->getField(&st, i));
        c.info.relation = QString::fromUtf8(d->outMeta->getRelation(&st, i));
        c.info.type = fieldTypeOf(c.desc.type, c.desc.subType, c.desc.scale, c.desc.charset);
        c.info.scale = -c.desc.scale;
        c.info.nullable = d->outMeta->isNullable(&st, i);
        if (c.desc.type == SQL_TEXT || c.desc.type == SQL_VARYING)
            c.info.size = int(c.desc.length) / bytesPerChar(c.desc.charset);
        else
            c.info.size = int(c.desc.length);
        if (c.info.name.isEmpty())
            c.info.name = c.info.field;
        const QString key = c.info.name.toUpper();
        if (!d->colIndex.contains(key))
            d->colIndex.insert(key, int(i));
    }
    d->outBuf.assign(nOut ? d->outMeta->getMessageLength(&st) : 0, 0);
}

Query::~Query() = default;
Query::Query(Query &&other) noexcept = default;
Query &Query::operator=(Query &&other) noexcept = default;

const QString &Query::sql() const { return d->sql; }

QStringList Query::parameterNames() const { return d->parsed.names; }

bool Query::hasParameter(const QString &name) const
{
    return d->parsed.names.contains(name.toUpper());
}

Query &Query::bind(const QString &name, const QVariant &value)
{
    QString key = name.toUpper();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    const int i = int(d->parsed.names.indexOf(key));
    if (i < 0)
        throw std::invalid_argument(QStringLiteral("Parâmetro '%1' não existe no comando").arg(name).toStdString());
    d->values[i] = value;
    d->bound[size_t(i)] = true;
    return *this;
}

Query &Query::bindAll(const QVariantMap &values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        bind(it.key(), it.value());
    return *this;
}

void Query::clearBindings()
{
    for (int i = 0; i < d->values.size(); ++i) {
        d->values[i] = QVariant();
        d->bound[size_t(i)] = true;
    }
}

qint64 Query::execute()
{
    for (size_t i = 0; i < d->bound.size(); ++i)
        if (!d->bound[i])
            throw std::logic_error(QStringLiteral("Parâmetro '%1' sem valor").arg(d->parsed.names.at(qsizetype(i))).toStdString());
    d->closeCursor();
    d->executed = false;
    d->affected = 0;
    fb::Status &st = d->st;
    ITransaction *tra = d->traOrThrow();
    IMessageMetadata *inMeta = nullptr;
    void *inBuf = nullptr;
    if (!d->parsed.positions.empty()) {
        d->buildInput();
        inMeta = d->inMeta;
        inBuf = d->inBuf.data();
    }
    if (d->hasCursor) {
        d->cursor = d->stmt->openCursor(&st, tra, inMeta, inBuf, d->outMeta, 0);
        d->executed = true;
        return 0;
    }
    const bool hasOut = !d->cols.empty();
    d->stmt->execute(&st, tra, inMeta, inBuf, hasOut ? d->outMeta : nullptr, hasOut ? d->outBuf.data() : nullptr);
    d->executed = true;
    if (hasOut) {
        d->hasRow = true;
        d->singletonPending = true;
    }
    switch (d->stmtType) {
    case isc_info_sql_stmt_insert:
    case isc_info_sql_stmt_update:
    case isc_info_sql_stmt_delete:
        d->affected = qint64(d->stmt->getAffectedRecords(&st));
        break;
    case isc_info_sql_stmt_exec_procedure: {
        // INSERT/UPDATE/DELETE/MERGE ... RETURNING are described as procedure calls
        const QString &w = d->parsed.firstWord;
        if (w == QLatin1String("INSERT") || w == QLatin1String("UPDATE") || w == QLatin1String("DELETE")
            || w == QLatin1String("MERGE"))
            d->affected = qint64(d->stmt->getAffectedRecords(&st));
        break;
    }
    default:
        break;
    }
    return d->affected;
}

bool Query::next()
{
    if (!d->executed)
        execute();
    if (!d->hasCursor) {
        if (d->singletonPending) {
            d->singletonPending = false;
            return true;
        }
        d->hasRow = false;
        return false;
    }
    if (!d->cursor) {
        d->hasRow = false;
        return false;
    }
    const int r = d->cursor->fetchNext(&d->st, d->outBuf.data());
    if (r == IStatus::RESULT_OK) {
        d->hasRow = true;
        return true;
    }
    d->closeCursor();
    return false;
}

bool Query::isSelect() const { return d->hasCursor; }

bool Query::isActive() const { return d->executed && (!d->hasCursor || d->cursor); }

void Query::close()
{
    d->closeCursor();
    d->executed = false;
}

int Query::columnCount() const { return int(d->cols.size()); }

QString Query::columnName(int i) const { return d->cols[size_t(d->checkIndex(i))].info.name; }

FieldType Query::columnType(int i) const { return d->cols[size_t(d->checkIndex(i))].info.type; }

const ColumnInfo &Query::column(int i) const { return d->cols[size_t(d->checkIndex(i))].info; }

int Query::columnIndex(const QString &name) const { return d->colIndex.value(name.toUpper(), -1); }

QVariant Query::value(int i) const { return d->read(i); }

// Text values that repeat from row to row in one column (a supplier's name beside each of
// its products, a city, a flag) are kept once and referred to by number. A column takes
// new values while at least as many rows have found their value already kept as there
// are values kept (up to kSharedMax); a column whose first kSharedTrial values never
// repeat (names, codes) stops looking.
struct SharedTexts
{
    std::deque<std::string> values;
    std::unordered_map<std::string_view, quint32> index;
    quint64 hits = 0;
    bool adding = true, looking = true;
};

struct RowDecoder
{
    std::vector<OutCol> cols; // a copy of the statement's layout (with its own text cache)
    unsigned length = 0;
    std::vector<SharedTexts> shared; // per column
    std::vector<unsigned char> compacted, expanded; // the last row made small / made whole
    const char *expandedFrom = nullptr; // the compact row `expanded` holds
};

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

StatementType Query::statementType() const
{
    const QStringList lead = leadingWords(d->sql, 2);
    const QString first = lead.value(0);
    if (first == QLatin1String("EXECUTE") && lead.value(1) == QLatin1String("BLOCK"))
        return StatementType::Procedure;
    if (first == QLatin1String("MERGE"))
        return StatementType::Merge;
    if (first == QLatin1String("UPDATE") && lead.value(1) == QLatin1String("OR"))
        return StatementType::UpdateOrInsert;
    switch (d->stmtType) {
    case isc_info_sql_stmt_select:
    case isc_info_sql_stmt_select_for_upd:
        return StatementType::Select;
    case isc_info_sql_stmt_insert:
        return StatementType::Insert;
    case isc_info_sql_stmt_update:
        return StatementType::Update;
    case isc_info_sql_stmt_delete:
        return StatementType::Delete;
    case isc_info_sql_stmt_ddl:
        return StatementType::Ddl;
    case isc_info_sql_stmt_start_trans:
    case isc_info_sql_stmt_commit:
    case isc_info_sql_stmt_rollback:
    case isc_info_sql_stmt_savepoint:
        return StatementType::TransactionControl;
    case isc_info_sql_stmt_exec_procedure:
        // DML with RETURNING is described as a procedure call
        if (first == QLatin1String("INSERT"))
            return StatementType::Insert;
        if (first == QLatin1String("UPDATE"))
            return StatementType::Update;
        if (first == QLatin1String("DELETE"))
            return StatementType::Delete;
        return StatementType::Procedure;
    default:
        return StatementType::Other;
    }
}

QString Query::plan(bool detailed) const
{
    try {
        fb::Status st;
        const char *p = d->stmt->getPlan(&st, detailed);
        return p ? QString::fromUtf8(p).trimmed() : QString();
    } catch (const DbError &) {
        return {}; // no plan for this kind of statement
    }
}

AffectedCounts Query::affectedCounts() const
{
    AffectedCounts out;
    if (!d->executed)
        return out;
    const unsigned char items[] = {isc_info_sql_records, isc_info_end};
    unsigned char buf[128] = {};
    d->stmt->getInfo(&d->st, sizeof items, items, sizeof buf, buf);
    if (buf[0] != isc_info_sql_records)
        return out;
    auto le = [](const unsigned char *p, int n) {
        qint64 v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | p[i];
        return v;
    };
    const int total = int(le(buf + 1, 2));
    const unsigned char *p = buf + 3;
    const unsigned char *end = std::min(buf + 3 + total, buf + sizeof buf);
    while (p + 3 <= end && *p != isc_info_end) {
        const unsigned char item = p[0];
        const int len = int(le(p + 1, 2));
        if (p + 3 + len > end)
            break;
        const qint64 v = le(p + 3, len);
        switch (item) {
        case isc_info_req_select_count: out.selected = v; break;
        case isc_info_req_insert_count: out.inserted = v; break;
        case isc_info_req_update_count: out.updated = v; break;
        case isc_info_req_delete_count: out.deleted = v; break;
        default: break;
        }
        p += 3 + len;
    }
    return out;
}

// ---------------------------------------------------------------- helpers

qint64 execute(Transaction &tr, const QString &sql, const QVariantMap &params)
{
    Query q(tr, sql);
    q.bindAll(params);
    return q.execute();
}

QVariant selectValue(Transaction &tr, const QString &sql, const QVariantMap &params)
{
    Query q(tr, sql);
    q.bindAll(params);
    if (q.next() && q.columnCount() > 0)
        return q.value(0);
    return QVariant();
}

std::optional<QVariantMap> selectRow(Transaction &tr, const QString &sql, const QVariantMap &params)
{
    Query q(tr, sql);
    q.bindAll(params);
    if (q.next())
        return q.row();
    return std::nullopt;
}

QList<QVariantMap> selectRows(Transaction &tr, const QString &sql, const QVariantMap &params)
{
    Query q(tr, sql);
    q.bindAll(params);
    QList<QVariantMap> rows;
    while (q.next())
        rows << q.row();
    return rows;
}

bool isPlainIdentifier(const QString &name)
{
    if (name.isEmpty() || name.size() > 63)
        return false;
    const QChar f = name.at(0);
    if (!(f >= QLatin1Char('A') && f <= QLatin1Char('Z')))
        return false;
    for (QChar c : name)
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
              || c == QLatin1Char('_') || c == QLatin1Char('$')))
            return false;
    return true;
}

qint64 nextGeneratorValue(Transaction &tr, const QString &generator, int step)
{
    if (!isPlainIdentifier(generator))
        throw std::invalid_argument(QStringLiteral("Nome de generator inválido: %1").arg(generator).toStdString());
    Query q(tr, QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(generator).arg(step));
    q.next();
    return q.value(0).toLongLong();
}

} // namespace qv::db
