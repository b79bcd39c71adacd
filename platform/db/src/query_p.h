#pragma once
// What the parts of Query share (query.cpp: preparing and running; query_params.cpp: named
// parameters and the input message; query_values.cpp: reading values; query_rows.cpp:
// rows kept compact). Not installed, not for users.
#include "fb_private.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

#include <QDate>
#include <QHash>
#include <QTime>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qv::db {

namespace query_detail {

// ---------------------------------------------------------------- named parameters

struct ParsedSql
{
    QByteArray fbSql;           // UTF-8 text with '?' in place of :NAME
    QStringList names;          // unique, upper case, in order of first use
    std::vector<int> positions; // for each '?', index into names
    QString firstWord;          // upper case
    bool positional = false;    // a '?' outside literals and comments
};

// First keyword(s) of a statement, skipping blanks and comments.
QStringList leadingWords(const QString &sql, int count);
ParsedSql parseSql(const QString &sql);

// ---------------------------------------------------------------- dates and numbers

constexpr qint64 kMjdOffset = 2400001; // Julian day of 1858-11-17 (ISC_DATE 0)

inline ISC_DATE encodeDate(const QDate &d) { return ISC_DATE(d.toJulianDay() - kMjdOffset); }
inline QDate decodeDate(ISC_DATE d) { return QDate::fromJulianDay(qint64(d) + kMjdOffset); }
inline ISC_TIME encodeTime(const QTime &t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }
inline QTime decodeTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }

QVariant decimalVariant(qint64 unscaled, int scale);
int bytesPerChar(unsigned charset);

inline constexpr unsigned kCsOctets = 1;
inline constexpr unsigned kCsUtf8 = 4;

FieldType fieldTypeOf(unsigned type, int subType, int scale, unsigned charset);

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
    Firebird::IMessageMetadata *meta = nullptr;
    std::vector<unsigned> offsets, nullOffsets;
    unsigned length = 0;
};

const InputLayout &inputLayout(fb::Status &st, const std::vector<FieldDesc> &sig);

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

} // namespace query_detail

using namespace query_detail;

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

// ---------------------------------------------------------------- Query

struct Query::Impl
{
    TransactionImpl *tr = nullptr;
    QString sql;
    ParsedSql parsed;
    fb::Status st;
    Firebird::IStatement *stmt = nullptr;
    unsigned stmtType = 0;
    bool hasCursor = false;

    // input
    Firebird::IMessageMetadata *srvIn = nullptr;
    std::vector<FieldDesc> srvInDesc;
    const InputLayout *layout = nullptr;    // message for the bound values' types (shared)
    Firebird::IMessageMetadata *inMeta = nullptr;     // layout->meta, owned by the cache
    std::vector<FieldDesc> inSig;
    std::vector<unsigned char> inBuf;
    QVariantList values;
    std::vector<bool> bound;

    // output
    Firebird::IMessageMetadata *outMeta = nullptr;
    std::vector<OutCol> cols;
    QHash<QString, int> colIndex;           // upper-case alias -> index
    std::vector<unsigned char> outBuf;
    Firebird::IResultSet *cursor = nullptr;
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

    Firebird::ITransaction *traOrThrow() const
    {
        if (!tr || !tr->tra)
            throw DbError(QStringLiteral("A transação não está ativa."));
        return tr->tra;
    }

    Firebird::IAttachment *attOrThrow() const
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

    QByteArray readBlob(const ISC_QUAD &id);

    ISC_QUAD writeBlob(const QByteArray &data);

    // The server sends text in the connection charset (UTF8, valid by construction);
    // columns of charset NONE come as stored and may hold Latin-1 of old files.
    static QString decode(const char *s, int len, unsigned charset);

    static QString text(OutCol &c, const char *s, int len);

    QVariant read(int i) { return decodeAt(cols[size_t(checkIndex(i))], rowData(), this); }

    // One column of a row message; BLOBs are read through `self`'s transaction (a row kept
    // for later has none: see Query::rowDecoder).
    static QVariant decodeAt(OutCol &c, const unsigned char *row, Impl *self);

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
    void describeInput();

    // Message type for a bound value, chosen from the value alone; Firebird converts it
    // to the parameter's type (numbers, dates, text to BLOB ...) as it does for literals.
    // Exact numbers go as BIGINT scaled by 10^-6: Firebird rounds them to the column's
    // scale half away from zero, the same rule as qv::Decimal::scaled().
    FieldDesc descFor(const QVariant &v, size_t pos, QByteArray &text);

    void buildInput();
};

} // namespace qv::db
