#include "qv/db/clientdataset.h"

#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <stdexcept>

namespace qv::db {

namespace {

// A record's values once decoded (or made here), with the change log's part of it.
struct Decoded
{
    QVariantList values;   // one per field (calculated ones included)
    QVariantList original; // as loaded / last applied; empty for an inserted record
    quint64 seq = 0;       // order of the first change, for applyUpdates
};

// A row read from the database stays as its message, made compact (compactRawRow), until a
// value is to be changed: Impl::mat() decodes it then. Reading a value decodes it from the
// compact row each time and keeps nothing, so a list of a million rows read and shown stays
// at its compact size (40 bytes here plus the row's own bytes).
struct Record
{
    quint64 id = 0;
    quint64 ordinal = 0;                 // order of loading, for cancelUpdates
    mutable const char *raw = nullptr;   // the compact row, in Impl::arena, while not decoded
    mutable std::unique_ptr<Decoded> x;  // the values, once decoded
    quint32 decoderNo = 0;               // Impl::decoders[decoderNo] reads `raw`
    RecordStatus status = RecordStatus::Unmodified;
    quint64 seq() const { return x ? x->seq : 0; }
};

[[noreturn]] void logicError(const QString &msg)
{
    throw std::logic_error(msg.toStdString());
}

QString quoteIdent(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn;
    return a == b;
}

// Blocks that keep rows as fetched. A dataset read again and again (a search, a list
// refreshed) would otherwise take fresh pages from the system each time: the blocks of a
// closed dataset wait here, per thread, for the next one.
constexpr size_t kArenaBlock = 60 * 1024;
constexpr size_t kArenaPoolMax = 256; // about 15 MB

std::vector<std::unique_ptr<char[]>> &arenaPool()
{
    thread_local std::vector<std::unique_ptr<char[]>> pool;
    return pool;
}

} // namespace

struct ClientDataset::Impl
{
    ClientDataset *q = nullptr;
    QString sql;
    QVariantMap params;
    QString updateTable;
    bool updateTableGuessed = false;
    QStringList keyFields;
    bool keysInferred = false; // keyFields came from the table's primary key, not the caller
    QList<FieldDef> calcDefs;

    QList<FieldDef> fields;
    QHash<QString, int> fieldIdx; // upper-case name -> index
    std::deque<Record> records; // grows without moving what it holds
    std::vector<Record> deleted;
    bool isOpen = false;
    int cur = -1;
    bool bofFlag = true, eofFlag = true;
    DatasetState state = DatasetState::Inactive;
    QVariantList editBackup;
    int calcRow = -1;
    quint64 nextId = 1, nextSeq = 1, nextOrdinal = 1;
    std::shared_ptr<char> alive = std::make_shared<char>(0);

    // packets: the open cursor and, when packets are on, the transaction that holds it
    // (declared in this order so that the statement goes before its transaction)
    int packetRecords = -1;
    int queryColumns = 0;
    QList<DatasetCommand> following;
    QString reverseSql;   // the statement with its order turned round
    bool statementsKept = false;
    bool fromEnd = false; // the rows held were read through reverseSql: the result's end
    std::vector<std::shared_ptr<RowDecoder>> decoders; // of the rows kept undecoded
    // their messages, one after another in blocks that never move (small enough for the
    // allocator to reuse them, so reading again costs no fresh pages)
    std::vector<std::pair<std::unique_ptr<char[]>, size_t>> arena;
    size_t arenaLeft = 0;
    char *arenaNext = nullptr;
    const char *keepRow(QByteArrayView m)
    {
        const size_t n = size_t(m.size());
        if (n > arenaLeft) {
            const size_t block = std::max(n, kArenaBlock);
            auto &pool = arenaPool();
            if (block == kArenaBlock && !pool.empty()) {
                arena.emplace_back(std::move(pool.back()), block);
                pool.pop_back();
            } else {
                arena.emplace_back(std::make_unique<char[]>(block), block);
            }
            arenaNext = arena.back().first.get();
            arenaLeft = block;
        }
        char *at = arenaNext;
        std::memcpy(at, m.data(), n);
        arenaNext += n;
        arenaLeft -= n;
        return at;
    }
    int nextFollowing = 0;
    Transaction *cursorTr = nullptr; // the transaction the cursor reads in
    std::unique_ptr<Transaction> fetchTr;
    std::unique_ptr<Query> fetchQuery;

    ~Impl()
    {
        stopFetching();
        clearArena();
    }

    void clearArena()
    {
        auto &pool = arenaPool();
        for (auto &[block, size] : arena)
            if (size == kArenaBlock && pool.size() < kArenaPoolMax)
                pool.push_back(std::move(block));
        arena.clear();
        arenaLeft = 0;
        arenaNext = nullptr;
    }

    // ---------------------------------------------------------------- helpers
    void fire(const Hook &h)
    {
        if (h)
            h(*q);
    }

    void setState(DatasetState s)
    {
        if (state != s) {
            state = s;
            emit q->stateChanged(s);
        }
    }

    void requireOpen() const
    {
        if (!isOpen)
            logicError(QStringLiteral("O conjunto de dados está fechado"));
    }

    int indexOrThrow(const QString &name) const
    {
        const int i = fieldIdx.value(name.toUpper(), -1);
        if (i < 0)
            throw std::invalid_argument(QStringLiteral("Campo '%1' não encontrado").arg(name).toStdString());
        return i;
    }

    int activeRow() const { return calcRow >= 0 ? calcRow : cur; }

    void rebuildIndex()
    {
        fieldIdx.clear();
        for (int i = 0; i < fields.size(); ++i)
            if (!fieldIdx.contains(fields[i].name.toUpper()))
                fieldIdx.insert(fields[i].name.toUpper(), i);
    }

    void applyKeyFlags()
    {
        for (FieldDef &f : fields)
            f.inKey = false;
        for (const QString &k : keyFields) {
            const int i = fieldIdx.value(k.toUpper(), -1);
            if (i >= 0)
                fields[i].inKey = true;
        }
    }

    void calcRecord(int row)
    {
        if (!q->hooks.onCalcFields || row < 0 || row >= int(records.size()))
            return;
        const int saved = calcRow;
        calcRow = row;
        try {
            q->hooks.onCalcFields(*q);
        } catch (...) {
            calcRow = saved;
            throw;
        }
        calcRow = saved;
    }

    void calcAll()
    {
        if (!q->hooks.onCalcFields)
            return;
        for (int r = 0; r < int(records.size()); ++r)
            calcRecord(r);
    }

    bool dbFieldsEqual(const QVariantList &a, const QVariantList &b) const
    {
        for (int i = 0; i < fields.size(); ++i) {
            if (fields[i].calculated)
                continue;
            if (!sameValue(a.value(i), b.value(i)))
                return false;
        }
        return true;
    }

    void emitCurrent() { emit q->currentChanged(cur); }

    // posts an Edit/Insert record before the cursor moves
    void checkBrowseMode()
    {
        if (state == DatasetState::Edit || state == DatasetState::Insert)
            q->post();
    }

    void moveTo(int row, bool fireEvents = true)
    {
        if (fireEvents)
            fire(q->hooks.beforeScroll);
        cur = row;
        emitCurrent();
        if (fireEvents)
            fire(q->hooks.afterScroll);
    }

    // ---------------------------------------------------------------- loading
    void load(Transaction &tr, bool keepCalcDefs = true)
    {
        Q_UNUSED(keepCalcDefs);
        if (sql.trimmed().isEmpty())
            logicError(QStringLiteral("Comando SQL do conjunto de dados não definido"));
        if (reverseSql.trimmed().isEmpty())
            fromEnd = false; // a new statement without its reverse reads from the start
        stopFetching();
        std::unique_ptr<Transaction> ownTr;
        if (packetRecords > 0)
            ownTr = std::make_unique<Transaction>(tr.connection(), TransactionMode::ReadOnly);
        Transaction &readTr = ownTr ? *ownTr : tr;
        auto kept = startQuery(readTr, fromEnd ? reverseSql : sql, params, statementsKept);
        Query &query = *kept;

        QList<FieldDef> newFields;
        const int nCols = query.columnCount();
        QString table = updateTableGuessed ? QString() : updateTable;
        bool guessed = false;
        if (table.isEmpty()) {
            for (int i = 0; i < nCols; ++i)
                if (!query.column(i).relation.isEmpty()) {
                    table = query.column(i).relation;
                    guessed = true;
                    break;
                }
        }
        for (int i = 0; i < nCols; ++i) {
            const ColumnInfo &c = query.column(i);
            FieldDef f;
            f.name = c.name;
            f.type = c.type;
            f.size = c.size;
            f.scale = c.scale;
            f.relation = c.relation;
            const bool ours = !c.relation.isEmpty() && c.relation.compare(table, Qt::CaseInsensitive) == 0
                && !c.field.isEmpty();
            f.baseColumn = ours ? c.field : QString();
            f.inUpdate = ours;
            f.required = ours && !c.nullable;
            newFields << f;
        }
        // keep flags the caller changed on a previous open of the same statement
        if (fields.size() == newFields.size() + calcDefs.size()) {
            for (int i = 0; i < newFields.size(); ++i) {
                if (fields[i].name == newFields[i].name && fields[i].type == newFields[i].type) {
                    newFields[i].readOnly = fields[i].readOnly;
                    newFields[i].required = fields[i].required;
                    newFields[i].inUpdate = fields[i].inUpdate;
                }
            }
        }
        for (const FieldDef &c : calcDefs)
            newFields << c;
        fields = newFields;
        if (updateTable.isEmpty() || updateTableGuessed) {
            updateTable = table;
            updateTableGuessed = guessed;
        }
        if (keysInferred) {
            keyFields.clear(); // the statement may have changed: infer again
            keysInferred = false;
        }
        rebuildIndex();
        applyKeyFlags();
        inferKeyFields(tr);

        records.clear();
        deleted.clear();
        queryColumns = nCols;
        fetchTr = std::move(ownTr);
        fetchQuery = std::move(kept);
        decoders.clear();
        clearArena();
        takeDecoder();
        nextFollowing = 0;
        cursorTr = &readTr;
        try {
            placeFromEnd(readRows(packetRecords > 0 ? packetRecords : -1));
        } catch (...) {
            stopFetching(); // nothing may outlive the caller's transaction
            records.clear();
            throw;
        }
        if (!fetchTr)
            cursorTr = nullptr; // the caller's transaction: every row is read by now
    }

    static std::unique_ptr<Query> startQuery(Transaction &tr, const QString &text, const QVariantMap &values,
                                             bool keep)
    {
        auto query = std::make_unique<Query>(tr, text, keep ? Query::Preparation::Kept : Query::Preparation::Fresh);
        for (const QString &n : query->parameterNames()) {
            bool found = false;
            for (auto it = values.begin(); it != values.end(); ++it) {
                if (it.key().compare(n, Qt::CaseInsensitive) == 0) {
                    query->bind(n, it.value());
                    found = true;
                    break;
                }
            }
            if (!found)
                query->bind(n, QVariant()); // an unset parameter is NULL
        }
        query->execute();
        return query;
    }

    // The next following statement takes over the cursor; false when none is left.
    bool nextCommand()
    {
        if (nextFollowing >= following.size() || !cursorTr || !cursorTr->isActive())
            return false;
        const DatasetCommand &c = following[nextFollowing++];
        auto query = startQuery(*cursorTr, c.sql, c.params, statementsKept);
        if (query->columnCount() != queryColumns)
            logicError(QStringLiteral("Os comandos seguintes do conjunto de dados têm outras colunas"));
        fetchQuery = std::move(query);
        takeDecoder();
        return true;
    }

    // Rows of the current statement are kept undecoded unless a column needs the open
    // transaction to be read (BLOB).
    RowDecoder *decoderOfQuery = nullptr;
    void takeDecoder()
    {
        decoderOfQuery = nullptr;
        if (auto dec = fetchQuery->rowDecoder()) {
            decoders.push_back(dec);
            decoderOfQuery = dec.get();
        }
    }

    // Decodes a row kept compact, to be changed (or kept in the change log).
    void mat(const Record &r) const
    {
        if (!r.raw)
            return;
        const int nFields = int(fields.size());
        QVariantList v;
        v.reserve(nFields);
        RowDecoder &decoder = *decoders[r.decoderNo];
        const char *row = expandRawRow(decoder, r.raw);
        for (int i = 0; i < queryColumns; ++i)
            v.append(decodeRawValue(decoder, row, i));
        for (int i = queryColumns; i < nFields; ++i)
            v.append(QVariant());
        r.x = std::make_unique<Decoded>();
        r.x->values = v;
        r.x->original = v;
        r.raw = nullptr;
    }
    // A value of row `row` (0-based) without decoding the rest of it for keeps.
    QVariant cell(size_t row, int field) const
    {
        const Record &r = records[row];
        if (!r.raw)
            return r.x->values.value(field);
        if (field >= queryColumns)
            return QVariant(); // calculated fields of a row never calculated
        return decodeCompactValue(*decoders[r.decoderNo], r.raw, field);
    }
    Record &rec(size_t row)
    {
        mat(records[row]);
        return records[row];
    }
    const Record &rec(size_t row) const
    {
        mat(records[row]);
        return records[row];
    }

    // Reads up to `limit` rows (all when negative) from the open cursor to the end of
    // `records`; closes the cursor (and commits its own transaction) when it is exhausted.
    int readRows(int limit)
    {
        if (!fetchQuery)
            return 0;
        const int nFields = int(fields.size());
        int n = 0;
        while (limit < 0 || n < limit) {
            if (!fetchQuery->next()) {
                if (nextCommand())
                    continue;
                stopFetching();
                break;
            }
            Record r;
            r.id = nextId++;
            // read from the end, each row comes before the ones read earlier
            r.ordinal = fromEnd ? kFromEndOrdinal - nextOrdinal++ : nextOrdinal++;
            if (decoderOfQuery) {
                r.raw = keepRow(compactRawRow(*decoderOfQuery, fetchQuery->rawRow()));
                r.decoderNo = quint32(decoders.size() - 1);
            } else {
                r.x = std::make_unique<Decoded>();
                r.x->values.reserve(nFields);
                for (int i = 0; i < queryColumns; ++i)
                    r.x->values.append(fetchQuery->value(i));
                for (int i = queryColumns; i < nFields; ++i)
                    r.x->values.append(QVariant());
                r.x->original = r.x->values;
            }
            records.push_back(std::move(r));
            ++n;
        }
        return n;
    }

    static constexpr quint64 kFromEndOrdinal = quint64(1) << 62;

    // The last `n` rows of `records`, just read: read from the end they came last first
    // and belong before the rows held, in the result's order.
    void placeFromEnd(int n)
    {
        if (!fromEnd || n <= 0)
            return;
        std::vector<Record> got(std::make_move_iterator(records.end() - n), std::make_move_iterator(records.end()));
        records.resize(records.size() - size_t(n));
        for (Record &r : got)
            records.push_front(std::move(r));
    }

    // The result read again from its other end (the rows held are dropped): the first
    // packet of the statement (toEnd false) or of the reverse statement (toEnd true).
    void reopen(bool toEnd)
    {
        Connection &connection = fetchTr->connection();
        const bool was = fromEnd;
        fromEnd = toEnd;
        try {
            Transaction tr(connection, TransactionMode::ReadOnly);
            load(tr);
            tr.commit();
        } catch (...) {
            fromEnd = was;
            cur = records.empty() ? -1 : std::clamp(cur, 0, int(records.size()) - 1);
            emit q->datasetReset();
            emitCurrent();
            throw;
        }
        cur = records.empty() ? -1 : 0;
        calcAll();
        emit q->datasetReset();
    }

    // last() may read from the end instead of reading every row.
    bool canReadFromEnd() const
    {
        return packetRecords > 0 && fetchQuery && fetchTr && !fromEnd && !reverseSql.isEmpty() && following.isEmpty()
            && q->changeCount() == 0;
    }

    void stopFetching()
    {
        fetchQuery.reset();
        decoderOfQuery = nullptr;
        cursorTr = nullptr;
        if (fetchTr) {
            try {
                if (fetchTr->isActive())
                    fetchTr->commit(); // read only: nothing to keep, but ends it cleanly
            } catch (...) {
            }
            fetchTr.reset();
        }
    }

    // One packet more while the dataset is open, told to the models as rows added at the end.
    int fetchPacket(int limit)
    {
        if (!fetchQuery || !isOpen)
            return 0;
        if (fetchTr && !fetchTr->isActive()) {
            stopFetching();
            throw DbError(QStringLiteral("A conexão com o banco de dados foi fechada."));
        }
        const int first = int(records.size());
        std::vector<Record> saved;
        // read first, then announce: a model must hear "about to" before rowCount changes
        const int n = readRows(limit);
        if (n == 0)
            return 0;
        saved.assign(std::make_move_iterator(records.begin() + first), std::make_move_iterator(records.end()));
        records.resize(size_t(first));
        if (fromEnd) {
            // rows that come before the ones held, last first: in at the top, the cursor
            // staying on its record
            emit q->rowsAboutToBeFetched(0, n - 1);
            for (Record &r : saved)
                records.push_front(std::move(r));
            if (cur >= 0)
                cur += n;
            for (int r = 0; r < n; ++r)
                calcRecord(r);
            bofFlag = false;
            emit q->rowsFetched(0, n - 1);
            emitCurrent();
            return n;
        }
        emit q->rowsAboutToBeFetched(first, first + n - 1);
        for (Record &r : saved)
            records.push_back(std::move(r));
        for (int r = first; r < first + n; ++r)
            calcRecord(r);
        if (eofFlag && cur == first - 1)
            eofFlag = false; // the cursor is no longer on the last row
        emit q->rowsFetched(first, first + n - 1);
        return n;
    }

    int packetSize() const { return packetRecords > 0 ? packetRecords : -1; }

    // Reads packets until row `row` (0-based) exists or nothing is left.
    void fetchUpTo(int row)
    {
        while (fetchQuery && !fromEnd && row >= int(records.size()))
            if (fetchPacket(packetSize()) == 0)
                break;
    }

    void afterLoad()
    {
        isOpen = true;
        alive = std::make_shared<char>(0);
        setState(DatasetState::Browse);
        cur = records.empty() ? -1 : 0;
        bofFlag = true;
        eofFlag = records.empty();
        calcAll();
        emit q->datasetReset();
        emitCurrent();
    }

    // ---------------------------------------------------------------- applying
    // Marks the update table's primary-key columns as key fields (a provider's pfInKey).
    void inferKeyFields(Transaction &tr)
    {
        if (!keyFields.isEmpty() || updateTable.isEmpty())
            return;
        const QList<QVariantMap> rows = selectRows(
            tr,
            QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) AS F FROM RDB$RELATION_CONSTRAINTS C "
                           "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                           "WHERE C.RDB$RELATION_NAME = :T AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                           "ORDER BY S.RDB$FIELD_POSITION"),
            {{QStringLiteral("T"), updateTable}});
        QStringList keys;
        for (const QVariantMap &r : rows) {
            const QString col = r.value(QStringLiteral("F")).toString();
            bool found = false;
            for (const FieldDef &f : fields) {
                if (!f.calculated && f.baseColumn.compare(col, Qt::CaseInsensitive) == 0) {
                    keys << f.name;
                    found = true;
                    break;
                }
            }
            if (!found)
                return; // the statement lacks a key column: no key
        }
        keyFields = keys;
        keysInferred = true;
        applyKeyFlags();
    }

    QStringList resolveKeyColumns(Transaction &tr)
    {
        inferKeyFields(tr);
        QStringList keys;
        for (const FieldDef &f : fields)
            if (f.inKey && !f.calculated)
                keys << f.name;
        return keys;
    }
};

// ==================================================================== ClientDataset

ClientDataset::ClientDataset(QObject *parent) : QObject(parent), d(new Impl)
{
    registerMetaTypes();
    qRegisterMetaType<qv::db::DatasetState>();
    d->q = this;
}

ClientDataset::~ClientDataset() = default;

void ClientDataset::setCommandText(const QString &sql)
{
    d->sql = sql;
    d->following.clear(); // they belonged to the previous statement
    d->reverseSql.clear();
}
void ClientDataset::setReverseCommandText(const QString &sql) { d->reverseSql = sql; }
void ClientDataset::setStatementsKept(bool on) { d->statementsKept = on; }
QString ClientDataset::reverseCommandText() const { return d->reverseSql; }
QString ClientDataset::commandText() const { return d->sql; }
void ClientDataset::setParam(const QString &name, const QVariant &value)
{
    for (auto it = d->params.begin(); it != d->params.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            it.value() = value;
            return;
        }
    d->params.insert(name, value);
}
void ClientDataset::setParams(const QVariantMap &params) { d->params = params; }
void ClientDataset::setFollowingCommands(const QList<DatasetCommand> &commands) { d->following = commands; }
QList<DatasetCommand> ClientDataset::followingCommands() const { return d->following; }
QVariantMap ClientDataset::params() const { return d->params; }

void ClientDataset::setUpdateTable(const QString &table)
{
    if (!table.isEmpty() && !isPlainIdentifier(table))
        throw std::invalid_argument(QStringLiteral("Nome de tabela inválido: %1").arg(table).toStdString());
    d->updateTable = table;
    d->updateTableGuessed = false;
}

QString ClientDataset::updateTable() const { return d->updateTable; }

void ClientDataset::setKeyFields(const QStringList &fieldNames)
{
    d->keyFields = fieldNames;
    d->keysInferred = false;
    if (d->isOpen)
        d->applyKeyFlags();
}

QStringList ClientDataset::keyFields() const { return d->keyFields; }

void ClientDataset::addCalculatedField(const QString &name, FieldType type, int size, int scale)
{
    if (d->isOpen)
        logicError(QStringLiteral("Campos calculados são declarados antes de abrir"));
    FieldDef f;
    f.name = name;
    f.type = type;
    f.size = size;
    f.scale = scale;
    f.calculated = true;
    d->calcDefs << f;
}

void ClientDataset::open(Connection &connection)
{
    Transaction tr(connection, TransactionMode::ReadOnly);
    open(tr);
    tr.commit();
}

void ClientDataset::open(Transaction &transaction)
{
    if (d->isOpen)
        close();
    d->fromEnd = false;
    d->load(transaction);
    d->afterLoad();
    d->fire(hooks.afterOpen);
    if (!d->records.empty())
        d->fire(hooks.afterScroll);
}

void ClientDataset::open(Connection &connection, const QString &sql, const QVariantMap &params)
{
    setCommandText(sql);
    setParams(params);
    open(connection);
}

void ClientDataset::createDataset(const QList<FieldDef> &fields)
{
    if (d->isOpen)
        close();
    d->fields = fields;
    for (const FieldDef &c : d->calcDefs)
        d->fields << c;
    d->rebuildIndex();
    d->applyKeyFlags();
    d->records.clear();
    d->deleted.clear();
    d->afterLoad();
    d->fire(hooks.afterOpen);
}

void ClientDataset::close()
{
    if (!d->isOpen)
        return;
    d->fire(hooks.beforeClose);
    d->stopFetching();
    d->fromEnd = false;
    d->records.clear();
    d->deleted.clear();
    d->editBackup.clear();
    d->cur = -1;
    d->bofFlag = d->eofFlag = true;
    d->isOpen = false;
    d->alive = std::make_shared<char>(0); // pending applies no longer merge into this data
    d->setState(DatasetState::Inactive);
    emit datasetReset();
    emit currentChanged(-1);
}

bool ClientDataset::isOpen() const { return d->isOpen; }

void ClientDataset::refresh(Connection &connection)
{
    Transaction tr(connection, TransactionMode::ReadOnly);
    refresh(tr);
    tr.commit();
}

void ClientDataset::refresh(Transaction &transaction)
{
    d->requireOpen();
    d->checkBrowseMode();
    if (changeCount() > 0)
        logicError(QStringLiteral("Aplique ou cancele as alterações antes de atualizar os dados"));
    // remember where the cursor is
    QVariantMap key;
    for (const FieldDef &f : d->fields)
        if (f.inKey && d->cur >= 0)
            key.insert(f.name, d->cell(size_t(d->cur), d->fieldIdx.value(f.name.toUpper())));
    const int oldRecNo = recNo();
    const int oldCount = recordCount();
    d->load(transaction);
    while (d->fetchQuery && int(d->records.size()) < oldCount) { // as many rows as were read before
        const int n = d->readRows(d->packetSize());
        if (n == 0)
            break;
        d->placeFromEnd(n);
    }
    d->isOpen = true;
    d->setState(DatasetState::Browse);
    int row = -1;
    auto findKey = [&](int from, int to) {
        for (int r = from; r < to && row < 0; ++r) {
            bool all = true;
            for (auto it = key.begin(); it != key.end() && all; ++it)
                all = sameValue(d->cell(size_t(r), d->fieldIdx.value(it.key().toUpper())), it.value());
            if (all)
                row = r;
        }
    };
    if (!key.isEmpty()) {
        findKey(0, int(d->records.size()));
        while (row < 0 && d->fetchQuery) { // the record moved further on: read on
            const int n = d->readRows(d->packetSize());
            if (n == 0)
                break;
            if (d->fromEnd) {
                d->placeFromEnd(n);
                findKey(0, n);
            } else {
                findKey(int(d->records.size()) - n, int(d->records.size()));
            }
        }
    }
    d->calcAll();
    if (row < 0 && !d->records.empty())
        row = std::clamp(oldRecNo - 1, 0, int(d->records.size()) - 1);
    d->cur = row;
    d->bofFlag = row <= 0;
    d->eofFlag = d->records.empty();
    emit datasetReset();
    d->emitCurrent();
    d->fire(hooks.afterScroll);
}

// ------------------------------------------------------------------------ packets

void ClientDataset::setPacketRecords(int n) { d->packetRecords = n > 0 ? n : -1; }
int ClientDataset::packetRecords() const { return d->packetRecords; }

int ClientDataset::fetchMore()
{
    if (!d->isOpen)
        return 0;
    return d->fetchPacket(d->packetSize());
}

void ClientDataset::fetchAll()
{
    if (d->isOpen)
        d->fetchPacket(-1);
}

bool ClientDataset::allFetched() const { return !d->fetchQuery; }
bool ClientDataset::readingFromEnd() const { return d->fromEnd; }

// ------------------------------------------------------------------------ fields

int ClientDataset::fieldCount() const { return int(d->fields.size()); }

const FieldDef &ClientDataset::field(int i) const
{
    if (i < 0 || i >= d->fields.size())
        throw std::out_of_range("field index");
    return d->fields[i];
}

const FieldDef &ClientDataset::field(const QString &name) const { return d->fields[d->indexOrThrow(name)]; }

int ClientDataset::fieldIndex(const QString &name) const { return d->fieldIdx.value(name.toUpper(), -1); }

bool ClientDataset::hasField(const QString &name) const { return d->fieldIdx.contains(name.toUpper()); }

QStringList ClientDataset::fieldNames() const
{
    QStringList l;
    for (const FieldDef &f : d->fields)
        l << f.name;
    return l;
}

void ClientDataset::setFieldReadOnly(const QString &name, bool on) { d->fields[d->indexOrThrow(name)].readOnly = on; }
void ClientDataset::setFieldRequired(const QString &name, bool on) { d->fields[d->indexOrThrow(name)].required = on; }
void ClientDataset::setFieldInUpdate(const QString &name, bool on)
{
    FieldDef &f = d->fields[d->indexOrThrow(name)];
    if (on && f.calculated)
        logicError(QStringLiteral("Campo calculado não é gravado: %1").arg(name));
    if (on && f.baseColumn.isEmpty())
        f.baseColumn = f.name;
    f.inUpdate = on;
}

// ------------------------------------------------------------------------ cursor

int ClientDataset::recordCount() const { return int(d->records.size()); }
bool ClientDataset::isEmpty() const { return d->records.empty(); }
int ClientDataset::recNo() const { return d->activeRow() + 1; }
bool ClientDataset::bof() const { return d->bofFlag; }
bool ClientDataset::eof() const { return d->eofFlag; }

void ClientDataset::first()
{
    d->requireOpen();
    d->checkBrowseMode();
    if (d->fromEnd && d->fetchQuery) {
        if (changeCount() == 0)
            d->reopen(false);
        else
            d->fetchPacket(-1); // the changes stay: the rows before come in above them
    }
    d->moveTo(d->records.empty() ? -1 : 0);
    d->bofFlag = true;
    d->eofFlag = d->records.empty();
}

void ClientDataset::last()
{
    d->requireOpen();
    d->checkBrowseMode();
    if (d->canReadFromEnd())
        d->reopen(true);
    else if (!d->fromEnd)
        d->fetchPacket(-1);
    d->moveTo(int(d->records.size()) - 1);
    d->eofFlag = true;
    d->bofFlag = d->records.empty();
}

void ClientDataset::next()
{
    d->requireOpen();
    d->checkBrowseMode();
    if (d->cur + 1 >= int(d->records.size()))
        d->fetchUpTo(d->cur + 1);
    if (d->cur + 1 < int(d->records.size())) {
        d->moveTo(d->cur + 1);
        d->bofFlag = d->eofFlag = false;
    } else {
        d->eofFlag = true;
    }
}

void ClientDataset::prior()
{
    d->requireOpen();
    d->checkBrowseMode();
    if (d->cur == 0 && d->fromEnd && d->fetchQuery)
        d->fetchPacket(d->packetSize());
    if (d->cur > 0) {
        d->moveTo(d->cur - 1);
        d->bofFlag = d->eofFlag = false;
    } else {
        d->bofFlag = true;
    }
}

void ClientDataset::setRecNo(int recNo)
{
    d->requireOpen();
    d->fetchUpTo(recNo - 1);
    if (d->records.empty())
        return;
    const int row = std::clamp(recNo, 1, int(d->records.size())) - 1;
    if (row == d->cur)
        return;
    d->checkBrowseMode();
    d->moveTo(row);
    d->bofFlag = d->eofFlag = false;
}

bool ClientDataset::locate(const QVariantMap &fieldValues, LocateOptions options)
{
    d->requireOpen();
    d->checkBrowseMode();
    struct Crit { int idx; QVariant value; bool text; };
    std::vector<Crit> crit;
    for (auto it = fieldValues.begin(); it != fieldValues.end(); ++it) {
        const int i = d->indexOrThrow(it.key());
        const FieldDef &f = d->fields[i];
        const bool text = f.type == FieldType::String || f.type == FieldType::FixedString || f.type == FieldType::Text;
        QVariant v;
        try {
            v = convertValue(it.value(), f.type, f.type == FieldType::Decimal ? qv::Decimal::kScale : f.scale);
        } catch (const std::invalid_argument &) {
            return false; // a value of another kind matches nothing
        }
        crit.push_back({i, v, text});
    }
    // read from the end, the rows held are searched first, then each packet read above them
    int end = int(d->records.size());
    for (int r = 0;; ++r) {
        if (r >= end) {
            if (!d->fetchQuery)
                break; // every row read and none matches
            const int n = d->fetchPacket(d->packetSize());
            if (n == 0)
                break;
            if (d->fromEnd) {
                r = 0;
                end = n;
            } else {
                end = int(d->records.size());
            }
        }
        bool ok = true;
        for (const Crit &c : crit) {
            const QVariant have = d->cell(size_t(r), c.idx);
            if (c.text && !c.value.isNull() && !have.isNull()) {
                const QString a = have.toString();
                const QString b = c.value.toString();
                const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
                ok = options.partialKey ? a.startsWith(b, cs) : a.compare(b, cs) == 0;
            } else {
                ok = sameValue(have, c.value);
            }
            if (!ok)
                break;
        }
        if (ok) {
            if (r != d->cur)
                d->moveTo(r);
            d->bofFlag = d->eofFlag = false;
            return true;
        }
    }
    return false;
}

bool ClientDataset::locate(const QString &field, const QVariant &value, LocateOptions options)
{
    return locate(QVariantMap{{field, value}}, options);
}

// ------------------------------------------------------------------------ editing

DatasetState ClientDataset::state() const { return d->state; }

void ClientDataset::edit()
{
    d->requireOpen();
    if (d->state == DatasetState::Edit || d->state == DatasetState::Insert)
        return;
    if (d->records.empty()) {
        append();
        return;
    }
    d->fire(hooks.beforeEdit);
    d->editBackup = d->rec(size_t(d->cur)).x->values;
    d->setState(DatasetState::Edit);
    d->fire(hooks.afterEdit);
}

void ClientDataset::insert() { newRecord(false); }

void ClientDataset::append() { newRecord(true); }

// A new, empty record in Insert state: before the current one, or after the last.
void ClientDataset::newRecord(bool atEnd)
{
    d->requireOpen();
    d->checkBrowseMode();
    d->fire(hooks.beforeInsert);
    d->fire(hooks.beforeScroll);
    const int row = atEnd ? int(d->records.size()) : (d->cur < 0 ? 0 : d->cur);
    Record r;
    r.id = d->nextId++;
    r.ordinal = d->nextOrdinal++;
    r.status = RecordStatus::Inserted;
    r.x = std::make_unique<Decoded>();
    for (int i = 0; i < d->fields.size(); ++i)
        r.x->values.append(QVariant());
    d->records.insert(d->records.begin() + row, std::move(r));
    emit rowInserted(row);
    d->cur = row;
    d->bofFlag = d->eofFlag = false;
    d->setState(DatasetState::Insert);
    d->emitCurrent();
    d->fire(hooks.onNewRecord);
    d->fire(hooks.afterInsert);
    d->fire(hooks.afterScroll);
}

void ClientDataset::post()
{
    d->requireOpen();
    if (d->state != DatasetState::Edit && d->state != DatasetState::Insert)
        return;
    d->fire(hooks.beforePost); // throws to refuse
    Record &r = d->rec(size_t(d->cur));
    for (int i = 0; i < d->fields.size(); ++i) {
        const FieldDef &f = d->fields[i];
        if (!f.required || f.calculated)
            continue;
        if (f.inKey && (d->state == DatasetState::Insert || r.status == RecordStatus::Inserted))
            continue; // a new row not yet written: its key may come from a trigger (RETURNING fills it)
        const QVariant &v = r.x->values.value(i);
        if (!v.isValid() || v.isNull())
            throw std::invalid_argument(QStringLiteral("O campo '%1' precisa ter um valor").arg(f.name).toStdString());
    }
    const bool inserting = d->state == DatasetState::Insert;
    if (inserting) {
        r.status = RecordStatus::Inserted;
        if (!r.x->seq)
            r.x->seq = d->nextSeq++;
    } else if (r.status == RecordStatus::Unmodified || r.status == RecordStatus::Modified) {
        if (d->dbFieldsEqual(r.x->values, r.x->original)) {
            r.status = RecordStatus::Unmodified;
            r.x->seq = 0;
        } else {
            r.status = RecordStatus::Modified;
            if (!r.x->seq)
                r.x->seq = d->nextSeq++;
        }
    }
    d->editBackup.clear();
    d->setState(DatasetState::Browse);
    if (inserting)
        d->calcAll();
    else
        d->calcRecord(d->cur);
    emit rowChanged(d->cur);
    d->fire(hooks.afterPost);
}

void ClientDataset::cancel()
{
    d->requireOpen();
    if (d->state != DatasetState::Edit && d->state != DatasetState::Insert)
        return;
    d->fire(hooks.beforeCancel);
    if (d->state == DatasetState::Insert) {
        const int row = d->cur;
        d->records.erase(d->records.begin() + row);
        emit rowRemoved(row);
        d->cur = d->records.empty() ? -1 : std::min(row, int(d->records.size()) - 1);
        d->eofFlag = d->records.empty();
        d->setState(DatasetState::Browse);
        d->emitCurrent();
        d->fire(hooks.afterCancel);
        d->fire(hooks.afterScroll);
        return;
    }
    d->records[size_t(d->cur)].x->values = d->editBackup;
    d->editBackup.clear();
    d->setState(DatasetState::Browse);
    emit rowChanged(d->cur);
    d->fire(hooks.afterCancel);
}

void ClientDataset::deleteRecord()
{
    d->requireOpen();
    if (d->state == DatasetState::Insert) {
        cancel();
        return;
    }
    if (d->records.empty())
        logicError(QStringLiteral("Não há registro para excluir"));
    if (d->state == DatasetState::Edit) {
        d->records[size_t(d->cur)].x->values = d->editBackup;
        d->editBackup.clear();
        d->setState(DatasetState::Browse);
    }
    d->fire(hooks.beforeDelete);
    const int row = d->cur;
    Record r = std::move(d->rec(size_t(row))); // its original values go to the change log
    d->records.erase(d->records.begin() + row);
    if (r.status != RecordStatus::Inserted) {
        r.x->seq = d->nextSeq++;
        d->deleted.push_back(std::move(r));
    }
    emit rowRemoved(row);
    d->cur = d->records.empty() ? -1 : std::min(row, int(d->records.size()) - 1);
    d->eofFlag = d->records.empty() || row >= int(d->records.size());
    d->bofFlag = d->records.empty();
    d->calcAll();
    d->emitCurrent();
    d->fire(hooks.afterDelete);
    d->fire(hooks.afterScroll);
}

// ------------------------------------------------------------------------ values

QVariant ClientDataset::value(const QString &field) const { return value(d->indexOrThrow(field)); }

QVariant ClientDataset::value(int fieldIndex) const
{
    const int row = d->activeRow();
    if (row < 0 || row >= int(d->records.size()))
        return QVariant();
    if (fieldIndex < 0 || fieldIndex >= d->fields.size())
        throw std::out_of_range("field index");
    return d->cell(size_t(row), fieldIndex);
}

bool ClientDataset::isNull(const QString &field) const
{
    const QVariant v = value(field);
    return !v.isValid() || v.isNull();
}

void ClientDataset::setValue(const QString &field, const QVariant &value)
{
    d->requireOpen();
    const int i = d->indexOrThrow(field);
    const FieldDef &f = d->fields[i];
    const bool inCalc = d->calcRow >= 0;
    if (inCalc) {
        if (!f.calculated)
            logicError(QStringLiteral("Só campos calculados podem ser alterados no cálculo: %1").arg(f.name));
    } else if (d->state != DatasetState::Edit && d->state != DatasetState::Insert) {
        logicError(QStringLiteral("O conjunto de dados não está em edição (campo %1)").arg(f.name));
    }
    if (f.readOnly && !inCalc)
        logicError(QStringLiteral("O campo '%1' não pode ser alterado").arg(f.name));
    QVariant v;
    try {
        v = convertValue(value, f.type, f.type == FieldType::Decimal ? f.scale : 0);
    } catch (const std::invalid_argument &e) {
        throw std::invalid_argument(QStringLiteral("%1 (campo %2)").arg(QString::fromStdString(e.what()), f.name).toStdString());
    }
    const int row = d->activeRow();
    d->rec(size_t(row)).x->values[i] = v;
    if (!inCalc) {
        emit rowChanged(row);
        if (hooks.onFieldChange)
            hooks.onFieldChange(*this, f.name);
    }
}

QVariant ClientDataset::oldValue(const QString &field) const
{
    const int i = d->indexOrThrow(field);
    const int row = d->activeRow();
    if (row < 0 || row >= int(d->records.size()))
        return QVariant();
    return d->rec(size_t(row)).x->original.value(i);
}

QVariantMap ClientDataset::record() const
{
    QVariantMap m;
    for (int i = 0; i < d->fields.size(); ++i)
        m.insert(d->fields[i].name, value(i));
    return m;
}

QVariant ClientDataset::valueAt(int row, int fieldIndex) const
{
    if (row < 0 || row >= int(d->records.size()) || fieldIndex < 0 || fieldIndex >= d->fields.size())
        return QVariant();
    return d->cell(size_t(row), fieldIndex);
}

RecordStatus ClientDataset::recordStatus() const { return recordStatusAt(d->activeRow()); }

RecordStatus ClientDataset::recordStatusAt(int row) const
{
    if (row < 0 || row >= int(d->records.size()))
        return RecordStatus::Unmodified;
    return d->records[size_t(row)].status;
}

// ------------------------------------------------------------------------ aggregates

QVariant ClientDataset::aggregate(AggregateKind kind, const QString &field) const
{
    const int i = d->indexOrThrow(field);
    const FieldType t = d->fields[i].type;
    qint64 n = 0;
    qv::Decimal dsum;
    qint64 isum = 0;
    double fsum = 0;
    QVariant best;
    for (size_t row = 0; row < d->records.size(); ++row) {
        const QVariant v = d->cell(row, i);
        if (!v.isValid() || v.isNull())
            continue;
        ++n;
        switch (kind) {
        case AggregateKind::Sum:
        case AggregateKind::Avg:
            if (t == FieldType::Decimal)
                dsum += toDecimal(v);
            else if (t == FieldType::Integer)
                isum += v.toLongLong();
            else if (isDecimal(v))
                fsum += v.value<qv::Decimal>().toDouble();
            else
                fsum += v.toDouble();
            break;
        case AggregateKind::Min:
        case AggregateKind::Max: {
            if (!best.isValid()) {
                best = v;
                break;
            }
            const QPartialOrdering o = QVariant::compare(v, best);
            if ((kind == AggregateKind::Min && o == QPartialOrdering::Less)
                || (kind == AggregateKind::Max && o == QPartialOrdering::Greater))
                best = v;
            break;
        }
        case AggregateKind::Count:
            break;
        }
    }
    switch (kind) {
    case AggregateKind::Count:
        return QVariant(n);
    case AggregateKind::Min:
    case AggregateKind::Max:
        return best;
    case AggregateKind::Sum:
        if (n == 0)
            return QVariant();
        if (t == FieldType::Decimal)
            return QVariant::fromValue(dsum);
        if (t == FieldType::Integer)
            return QVariant(isum);
        return QVariant(fsum);
    case AggregateKind::Avg:
        if (n == 0)
            return QVariant();
        if (t == FieldType::Decimal)
            return QVariant::fromValue(dsum / qv::Decimal(n));
        if (t == FieldType::Integer)
            return QVariant::fromValue(qv::Decimal(isum) / qv::Decimal(n));
        return QVariant(fsum / double(n));
    }
    return QVariant();
}

qint64 ClientDataset::count(const QString &field) const
{
    return aggregate(AggregateKind::Count, field).toLongLong();
}

// ------------------------------------------------------------------------ change log

int ClientDataset::changeCount() const
{
    int n = int(d->deleted.size());
    for (const Record &r : d->records)
        if (r.status != RecordStatus::Unmodified)
            ++n;
    if (d->state == DatasetState::Edit && d->cur >= 0 && d->records[size_t(d->cur)].status == RecordStatus::Unmodified
        && !d->dbFieldsEqual(d->rec(size_t(d->cur)).x->values, d->rec(size_t(d->cur)).x->original))
        ++n;
    return n;
}

void ClientDataset::applyUpdates(Transaction &transaction)
{
    d->requireOpen();
    d->checkBrowseMode();
    if (changeCount() == 0)
        return;
    if (d->updateTable.isEmpty() || !isPlainIdentifier(d->updateTable))
        throw DbError(QStringLiteral("Tabela de atualização não definida para o conjunto de dados"));
    const QStringList keys = d->resolveKeyColumns(transaction);
    if (keys.isEmpty())
        throw DbError(QStringLiteral("Sem campos-chave para gravar na tabela %1").arg(d->updateTable));
    std::vector<int> keyIdx;
    for (const QString &k : keys) {
        const int i = d->indexOrThrow(k);
        if (d->fields[i].baseColumn.isEmpty())
            throw DbError(QStringLiteral("O campo-chave %1 não pertence à tabela %2").arg(k, d->updateTable));
        keyIdx.push_back(i);
    }
    const QString table = quoteIdent(d->updateTable);
    QString where;
    for (size_t k = 0; k < keyIdx.size(); ++k) {
        if (k)
            where += QLatin1String(" AND ");
        where += quoteIdent(d->fields[keyIdx[k]].baseColumn) + QStringLiteral(" IS NOT DISTINCT FROM :K%1").arg(k);
    }

    // the work, in the order the changes were made
    struct Item { quint64 seq; bool isDelete; size_t index; };
    std::vector<Item> items;
    for (size_t i = 0; i < d->deleted.size(); ++i)
        items.push_back({d->deleted[i].seq(), true, i});
    for (size_t i = 0; i < d->records.size(); ++i)
        if (d->records[i].status != RecordStatus::Unmodified)
            items.push_back({d->records[i].seq(), false, i});
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.seq < b.seq; });

    std::map<QString, std::unique_ptr<Query>> cache; // statement text -> prepared query
    auto prepared = [&](const QString &sql) -> Query & {
        auto it = cache.find(sql);
        if (it == cache.end())
            it = cache.emplace(sql, std::make_unique<Query>(transaction, sql)).first;
        return *it->second;
    };
    auto bindKeys = [&](Query &q, const QVariantList &orig) {
        for (size_t k = 0; k < keyIdx.size(); ++k)
            q.bind(QStringLiteral("K%1").arg(k), orig.value(keyIdx[k]));
    };
    auto notFound = [&](const Record &r) {
        QStringList kv;
        for (int i : keyIdx)
            kv << d->fields[i].name + QLatin1Char('=') + r.x->original.value(i).toString();
        throw RecordNotFoundError(QStringLiteral("Registro não encontrado ou alterado por outro usuário (%1: %2)")
                                      .arg(d->updateTable, kv.join(QStringLiteral(", "))));
    };

    struct Applied { quint64 id; QVariantList values; };
    auto appliedRecords = std::make_shared<std::vector<Applied>>();
    auto appliedDeletes = std::make_shared<std::vector<quint64>>();

    for (const Item &it : items) {
        if (it.isDelete) {
            const Record &r = d->deleted[it.index];
            Query &q = prepared(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where));
            bindKeys(q, r.x->original);
            if (q.execute() == 0)
                notFound(r);
            appliedDeletes->push_back(r.id);
            continue;
        }
        const Record &r = d->records[it.index];
        QVariantList values = r.x->values;
        if (r.status == RecordStatus::Modified) {
            QStringList sets;
            std::vector<int> changed;
            for (int i = 0; i < d->fields.size(); ++i) {
                const FieldDef &f = d->fields[i];
                if (!f.inUpdate || f.calculated || f.baseColumn.isEmpty())
                    continue;
                if (sameValue(r.x->values.value(i), r.x->original.value(i)))
                    continue;
                sets << quoteIdent(f.baseColumn) + QStringLiteral(" = :V%1").arg(changed.size());
                changed.push_back(i);
            }
            if (!changed.empty()) {
                Query &q = prepared(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), where));
                for (size_t c = 0; c < changed.size(); ++c)
                    q.bind(QStringLiteral("V%1").arg(c), r.x->values.value(changed[c]));
                bindKeys(q, r.x->original);
                if (q.execute() == 0)
                    notFound(r);
            }
        } else { // Inserted
            QStringList cols, vals;
            std::vector<int> used;
            for (int i = 0; i < d->fields.size(); ++i) {
                const FieldDef &f = d->fields[i];
                if (!f.inUpdate || f.calculated || f.baseColumn.isEmpty())
                    continue;
                const QVariant &v = r.x->values.value(i);
                if (!v.isValid() || v.isNull())
                    continue; // let defaults and triggers fill it
                cols << quoteIdent(f.baseColumn);
                vals << QStringLiteral(":V%1").arg(used.size());
                used.push_back(i);
            }
            QStringList ret;
            for (int i : keyIdx)
                ret << quoteIdent(d->fields[i].baseColumn);
            const QString sql = cols.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2").arg(table, ret.join(QStringLiteral(", ")))
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                      .arg(table, cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")), ret.join(QStringLiteral(", ")));
            Query &q = prepared(sql);
            for (size_t c = 0; c < used.size(); ++c)
                q.bind(QStringLiteral("V%1").arg(c), r.x->values.value(used[c]));
            q.execute();
            for (size_t k = 0; k < keyIdx.size(); ++k) {
                const FieldDef &f = d->fields[keyIdx[k]];
                values[keyIdx[k]] = convertValue(q.value(int(k)), f.type, f.scale);
            }
        }
        appliedRecords->push_back({r.id, values});
    }

    // merge only when the data is really in the database
    std::weak_ptr<char> alive = d->alive;
    Impl *impl = d.get();
    transaction.onCommit([alive, impl, appliedRecords, appliedDeletes, this]() {
        if (alive.expired())
            return;
        for (quint64 id : *appliedDeletes) {
            auto it = std::find_if(impl->deleted.begin(), impl->deleted.end(), [id](const Record &r) { return r.id == id; });
            if (it != impl->deleted.end())
                impl->deleted.erase(it);
        }
        QHash<quint64, int> rowOf;
        for (int i = 0; i < int(impl->records.size()); ++i)
            rowOf.insert(impl->records[size_t(i)].id, i);
        for (const auto &a : *appliedRecords) {
            const int row = rowOf.value(a.id, -1);
            if (row < 0)
                continue; // deleted locally since: its delete is in the log already
            Record &r = impl->records[size_t(row)];
            const bool wasInsert = r.status == RecordStatus::Inserted;
            for (int i = 0; i < impl->fields.size(); ++i) {
                // keys that the database filled (trigger) come back into the record
                if (impl->fields[i].inKey && wasInsert && (r.x->values.value(i).isNull() || !r.x->values.value(i).isValid()))
                    r.x->values[i] = a.values.value(i);
            }
            r.x->original = a.values;
            if (impl->dbFieldsEqual(r.x->values, r.x->original)) {
                r.status = RecordStatus::Unmodified;
                r.x->seq = 0;
            } else {
                r.status = RecordStatus::Modified;
            }
            emit rowChanged(row);
        }
    });
}

void ClientDataset::cancelUpdates()
{
    d->requireOpen();
    if (d->state == DatasetState::Edit || d->state == DatasetState::Insert)
        cancel();
    std::deque<Record> kept;
    for (Record &r : d->records) {
        if (r.status == RecordStatus::Inserted)
            continue;
        if (r.status == RecordStatus::Modified) {
            for (int i = 0; i < d->fields.size(); ++i)
                if (!d->fields[i].calculated)
                    r.x->values[i] = r.x->original.value(i);
        }
        r.status = RecordStatus::Unmodified;
        if (r.x)
            r.x->seq = 0;
        kept.push_back(std::move(r));
    }
    for (Record &r : d->deleted) {
        r.status = RecordStatus::Unmodified;
        r.x->seq = 0;
        kept.push_back(std::move(r));
    }
    d->deleted.clear();
    std::stable_sort(kept.begin(), kept.end(), [](const Record &a, const Record &b) { return a.ordinal < b.ordinal; });
    d->records = std::move(kept);
    if (d->records.empty())
        d->cur = -1;
    else
        d->cur = std::clamp(d->cur, 0, int(d->records.size()) - 1);
    d->bofFlag = d->cur <= 0;
    d->eofFlag = d->records.empty();
    d->alive = std::make_shared<char>(0);
    d->calcAll();
    emit datasetReset();
    d->emitCurrent();
}

void ClientDataset::mergeChangeLog()
{
    d->requireOpen();
    d->checkBrowseMode();
    for (Record &r : d->records) {
        if (r.raw)
            continue; // never decoded, so never changed
        r.x->original = r.x->values;
        r.status = RecordStatus::Unmodified;
        r.x->seq = 0;
    }
    d->deleted.clear();
}

} // namespace qv::db
