#pragma once
// What the parts of ClientDataset share (clientdataset.cpp: opening and loading;
// clientdataset_rows.cpp: the compact row store, values and aggregates;
// clientdataset_cursor.cpp: packets and navigation; clientdataset_apply.cpp: editing and
// the change log). Not installed, not for users.
#include "qv/db/clientdataset.h"

#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

#include <QHash>
#include <algorithm>
#include <deque>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace qv::db {

namespace dataset_detail {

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


[[noreturn]] void logicError(const QString &msg);
QString quoteIdent(const QString &name);
bool sameValue(const QVariant &a, const QVariant &b);

} // namespace dataset_detail

using namespace dataset_detail;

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
    const char *keepRow(QByteArrayView m);
    int nextFollowing = 0;
    Transaction *cursorTr = nullptr; // the transaction the cursor reads in
    std::unique_ptr<Transaction> fetchTr;
    std::unique_ptr<Query> fetchQuery;

    ~Impl()
    {
        stopFetching();
        clearArena();
    }

    void clearArena();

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
    void load(Transaction &tr, bool keepCalcDefs = true);
    static std::unique_ptr<Query> startQuery(Transaction &tr, const QString &text, const QVariantMap &values,
                                             bool keep);
    // The next following statement takes over the cursor; false when none is left.
    bool nextCommand();
    // Rows of the current statement are kept undecoded unless a column needs the open
    // transaction to be read (BLOB).
    RowDecoder *decoderOfQuery = nullptr;
    void takeDecoder();
    void afterLoad();

    // ---------------------------------------------------------------- rows
    // Decodes a row kept compact, to be changed (or kept in the change log).
    void mat(const Record &r) const;
    // A value of row `row` (0-based) without decoding the rest of it for keeps.
    QVariant cell(size_t row, int field) const;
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
    int readRows(int limit);
    static constexpr quint64 kFromEndOrdinal = quint64(1) << 62;
    // The last `n` rows of `records`, just read: read from the end they came last first
    // and belong before the rows held, in the result's order.
    void placeFromEnd(int n);

    // ---------------------------------------------------------------- packets
    // The result read again from its other end (the rows held are dropped): the first
    // packet of the statement (toEnd false) or of the reverse statement (toEnd true).
    void reopen(bool toEnd);
    // last() may read from the end instead of reading every row.
    bool canReadFromEnd() const;
    void stopFetching();
    // One packet more while the dataset is open, told to the models as rows added at the end.
    int fetchPacket(int limit);
    int packetSize() const { return packetRecords > 0 ? packetRecords : -1; }
    // Reads packets until row `row` (0-based) exists or nothing is left.
    void fetchUpTo(int row);

    // ---------------------------------------------------------------- applying
    // Marks the update table's primary-key columns as key fields (a provider's pfInKey).
    void inferKeyFields(Transaction &tr);
    QStringList resolveKeyColumns(Transaction &tr);
};

} // namespace qv::db
