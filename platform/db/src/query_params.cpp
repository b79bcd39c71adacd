#include "query_p.h"

#include <QDateTime>
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>

using namespace Firebird;

namespace qv::db {

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

} // namespace

namespace query_detail {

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

} // namespace query_detail

// ---------------------------------------------------------------- input message

ISC_QUAD Query::Impl::writeBlob(const QByteArray &data)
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

// The server's description of the parameters, fetched only when a value needs it (a
// bool: BOOLEAN or 0/1); in the embedded engine each description costs as much as a
// small prepare.
void Query::Impl::describeInput()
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
FieldDesc Query::Impl::descFor(const QVariant &v, size_t pos, QByteArray &text)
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

void Query::Impl::buildInput()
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

} // namespace qv::db
