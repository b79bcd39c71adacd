#include "qv/db/query.h"

#include "query_p.h"

#include <algorithm>
#include <stdexcept>

using namespace Firebird;

namespace qv::db {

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
