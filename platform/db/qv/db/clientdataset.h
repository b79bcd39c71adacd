#pragma once
// In-memory client dataset: the query -> provider -> client dataset chain of the data
// module in one class.
//
//   ClientDataset cds;
//   cds.setCommandText("select * from CLIENTES where COD_CLI > :MIN");
//   cds.setParam("MIN", 0);
//   cds.setUpdateTable("CLIENTES");
//   cds.setKeyFields({"COD_CLI"});
//   cds.open(connection);                 // reads all rows in a read-only transaction
//   cds.edit(); cds.setValue("NOME_CLI", "JOÃO"); cds.post();
//   runInTransaction(connection, [&](Transaction &tr) { cds.applyUpdates(tr); });
//
// Fields come from the statement's columns (name = alias, accents intact) plus calculated
// fields declared before open(). Field names compare ignoring case.
//
// The update table is the table of the first column that has one, unless setUpdateTable()
// names it; the key fields are that table's primary key (looked up at open), unless
// setKeyFields() names them (tables without a declared primary key need that).
//
// Writing back (applyUpdates) works like a provider in "update by key" mode: one
// DELETE/UPDATE/INSERT per changed record on the update table, identified by the key
// fields' original values; UPDATE sets only the fields that changed; INSERT writes the
// fields that are not null and returns the key (RETURNING), so keys filled by triggers
// come back into the record. Only fields whose column belongs to the update table are
// written (a joined column such as NOME_CAT of CATEGORIA_DESP is not); setFieldInUpdate
// changes that. Statement text holds only identifiers of the definition; values are
// parameters. An UPDATE or DELETE that touches no row raises RecordNotFoundError.
//
// The change log is merged (records become unmodified) only when the transaction given to
// applyUpdates commits; when it rolls back, or applyUpdates throws, the log stays as it was
// and the dataset can be applied again (runInTransaction's retries do exactly that).
//
// Event order (hooks are plain std::function, empty ones are skipped):
//   open      : afterOpen, afterScroll
//   edit()    : beforeEdit, afterEdit
//   insert()/append(): beforeInsert, beforeScroll, onNewRecord, afterInsert, afterScroll
//   post()    : beforePost (throw to refuse: the record stays in Edit/Insert), required
//               fields check (DbError-free std::invalid_argument; key fields of a new row
//               not yet written are left to the database, also when the row is edited
//               again after a refused post or apply), onCalcFields, afterPost
//   cancel()  : beforeCancel, afterCancel (+ afterScroll when an inserted record vanished)
//   deleteRecord(): beforeDelete, afterDelete, afterScroll
//   first/last/next/prior/setRecNo/locate: an Edit/Insert record is posted first, then
//               beforeScroll, afterScroll (next/prior only when the cursor really moves)
//   onCalcFields runs for every record after open/refresh, for the record posted, and for
//   all records after an insert or delete (record numbers change); inside it value(),
//   recNo() and setValue() (calculated fields only) refer to the record being calculated.
//
// Memory: a row read from the database is kept compact (qv/db/query.h, compactRawRow: the
// bytes its values use, texts a column repeats kept once) and its values are decoded each
// time one is read (value(), valueAt(), locate(), the aggregates); only a row that is edited,
// inserted or deleted keeps its values decoded. A list of a million products read whole
// holds about 100 bytes a row.
//
// Packets: setPacketRecords(n) with n > 0 makes open() read only the first n rows; the
// statement's cursor stays open in a read-only transaction of the dataset's own (read
// committed, on the same connection) and the next packet is read when the cursor moves
// past the last row read (next(), setRecNo(), locate() searching on, last() reads all)
// or a DatasetTableModel asks for more (a view scrolled to the end). fetchMore() reads
// one packet, fetchAll() the rest; allFetched() tells whether the cursor is exhausted,
// and then the transaction is committed. recordCount() and the aggregates count the rows
// read so far. refresh() reads at least as many rows as were read before and goes on
// until the current record's key is found again. Editing and applyUpdates work on the
// rows read; rows read later keep arriving after any appended ones. The default, -1,
// reads every row at open in the caller's transaction.
//
// From the end: setReverseCommandText() gives the same statement with its ORDER BY turned
// round (same parameters, a unique order, so that both walks meet the same rows). Then
// last() on a dataset read in packets and not read to its end drops the rows read,
// reads one packet through the reverse statement and stands on the last row at once;
// readingFromEnd() is then true, the rows held are the end of the result in its order,
// and each packet read later (fetchMore(), prior() past the first row held, locate()
// searching on, a view scrolled to its top, see qv/db/leituradofim.h) comes in at the
// top (rowsAboutToBeFetched(0, n-1)), the cursor staying on its record. first() goes
// back the same way. With changes not yet applied, or following commands, last() reads
// every row instead, as without a reverse statement.
#include "qv/db/types.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace qv::db {

class Connection;
class Transaction;

enum class DatasetState { Inactive, Browse, Edit, Insert };
enum class RecordStatus { Unmodified, Modified, Inserted };
enum class AggregateKind { Sum, Count, Min, Max, Avg };

struct FieldDef
{
    QString name;            // as the dataset and its users address the field
    FieldType type = FieldType::Unknown;
    int size = 0;            // characters for text
    int scale = 0;           // decimal places for Decimal
    bool readOnly = false;   // setValue refuses (expressions, joined columns are read-only
                             // for applying but may be set locally unless readOnly)
    bool required = false;   // NOT NULL column of the update table; post() refuses null
    bool calculated = false; // filled by onCalcFields, never written to the database
    // provider flags
    QString baseColumn;      // column in the update table written for this field
    QString relation;        // table the column comes from (empty for expressions)
    bool inUpdate = false;   // written by applyUpdates
    bool inKey = false;      // identifies the record in UPDATE/DELETE
};

// A statement and its parameters.
struct DatasetCommand
{
    QString sql;
    QVariantMap params;
};

struct LocateOptions
{
    bool caseInsensitive = false;
    bool partialKey = false; // text fields: value is a prefix
};

class ClientDataset : public QObject
{
    Q_OBJECT
public:
    using Hook = std::function<void(ClientDataset &)>;
    struct Hooks
    {
        Hook afterOpen, beforeClose;
        Hook beforeEdit, afterEdit;
        Hook beforeInsert, afterInsert, onNewRecord;
        Hook beforePost, afterPost;
        Hook beforeCancel, afterCancel;
        Hook beforeDelete, afterDelete;
        Hook beforeScroll, afterScroll;
        Hook onCalcFields;
        std::function<void(ClientDataset &, const QString &field)> onFieldChange;
    };
    Hooks hooks;

    explicit ClientDataset(QObject *parent = nullptr);
    ~ClientDataset() override;

    // ---- definition -------------------------------------------------------------------
    void setCommandText(const QString &sql);
    QString commandText() const;
    void setParam(const QString &name, const QVariant &value);
    void setParams(const QVariantMap &params);
    QVariantMap params() const;
    // Statements whose rows follow those of the command text, read in order as one result
    // (same columns in the same order; std::logic_error otherwise): a long list of keys
    // split into several "WHERE key IN (...)" statements. Packets read on across them.
    // setCommandText() clears them.
    void setFollowingCommands(const QList<DatasetCommand> &commands);
    QList<DatasetCommand> followingCommands() const;
    // The command text with its order turned round (see "From the end" above);
    // setCommandText() clears it.
    void setReverseCommandText(const QString &sql);
    QString reverseCommandText() const;
    // The dataset's statements prepared once per connection and kept there for the next
    // open of the same text (Query::Preparation::Kept): a search run again and again.
    void setStatementsKept(bool on);
    void setUpdateTable(const QString &table);          // plain identifier (isPlainIdentifier)
    QString updateTable() const;
    void setKeyFields(const QStringList &fieldNames);    // applied at open (and now when open)
    QStringList keyFields() const;
    // Declared before open(); kept across close/open.
    void addCalculatedField(const QString &name, FieldType type, int size = 0, int scale = 0);

    // ---- open / close ------------------------------------------------------------------
    void open(Connection &connection);                 // own read-only transaction
    void open(Transaction &transaction);
    void open(Connection &connection, const QString &sql, const QVariantMap &params = {});
    // In-memory dataset without a query (a scratch dataset built by hand): empty, in Browse state.
    void createDataset(const QList<FieldDef> &fields);
    void close();                                      // drops records and change log
    bool isOpen() const;
    // Re-runs the query (pending changes must be applied or cancelled first:
    // std::logic_error otherwise) and puts the cursor back on the record with the same key
    // (same record number when there is no key or it vanished).
    void refresh(Connection &connection);
    void refresh(Transaction &transaction);

    // ---- packets -----------------------------------------------------------------------
    void setPacketRecords(int n);   // rows per packet; -1 (or 0): all at open
    int packetRecords() const;
    int fetchMore();                // reads the next packet; returns the rows read
    void fetchAll();                // reads every row left
    bool allFetched() const;        // true when closed or no row is left to read
    bool readingFromEnd() const;    // the rows held are the end of the result (last() read them)

    // ---- fields ------------------------------------------------------------------------
    int fieldCount() const;
    const FieldDef &field(int i) const;
    const FieldDef &field(const QString &name) const; // std::invalid_argument when unknown
    int fieldIndex(const QString &name) const;       // -1 when unknown
    bool hasField(const QString &name) const;
    QStringList fieldNames() const;
    void setFieldReadOnly(const QString &name, bool on);
    void setFieldRequired(const QString &name, bool on);
    void setFieldInUpdate(const QString &name, bool on);

    // ---- cursor ------------------------------------------------------------------------
    int recordCount() const;
    bool isEmpty() const;
    int recNo() const;          // 1-based; 0 when empty
    bool bof() const;           // after first() or a prior() that could not move
    bool eof() const;           // after last()/next() that could not move, or empty
    void first();
    void last();
    void next();
    void prior();
    void setRecNo(int recNo);   // clamped to 1..recordCount
    bool locate(const QVariantMap &fieldValues, LocateOptions options = {});
    bool locate(const QString &field, const QVariant &value, LocateOptions options = {});

    // ---- editing -----------------------------------------------------------------------
    DatasetState state() const;
    bool isEditing() const { return state() == DatasetState::Edit || state() == DatasetState::Insert; }
    void edit();                // empty dataset: same as append()
    void insert();              // new record before the current one
    void append();              // new record at the end
    void post();
    void cancel();
    void deleteRecord();        // Insert state: cancels the new record

    // ---- values of the current record --------------------------------------------------
    QVariant value(const QString &field) const;
    QVariant value(int fieldIndex) const;
    bool isNull(const QString &field) const;
    // Needs Edit/Insert state (std::logic_error otherwise), except for calculated fields
    // inside onCalcFields. Converts to the field's type (convertValue); std::invalid_argument
    // when it cannot; std::logic_error for a read-only field.
    void setValue(const QString &field, const QVariant &value);
    QVariant oldValue(const QString &field) const; // as loaded or last applied
    QVariantMap record() const;                    // field -> value
    QVariant valueAt(int row, int fieldIndex) const; // row 0-based, for models
    RecordStatus recordStatus() const;             // of the current record
    RecordStatus recordStatusAt(int row) const;

    // ---- aggregates over all records (NULLs skipped) -----------------------------------
    // Sum/Avg of a Decimal field -> qv::Decimal, of an Integer field -> qint64 (Avg: Decimal),
    // of a Double field -> double; Min/Max keep the field's type; Count -> qint64 (non-null
    // values). An empty set gives null for Sum/Min/Max/Avg and 0 for Count.
    QVariant aggregate(AggregateKind kind, const QString &field) const;
    QVariant sum(const QString &field) const { return aggregate(AggregateKind::Sum, field); }
    QVariant min(const QString &field) const { return aggregate(AggregateKind::Min, field); }
    QVariant max(const QString &field) const { return aggregate(AggregateKind::Max, field); }
    qint64 count(const QString &field) const;

    // ---- change log ------------------------------------------------------------------
    int changeCount() const;     // records inserted, modified or deleted since open/merge
    // Writes every change in `transaction` (an Edit/Insert record is posted first). On
    // failure throws (DbError/RecordNotFoundError) and keeps the log; the caller rolls back.
    void applyUpdates(Transaction &transaction);
    void cancelUpdates();        // back to the data as loaded / last applied
    void mergeChangeLog();       // forget the log as if applied

signals:
    void stateChanged(qv::db::DatasetState state);
    void currentChanged(int row);        // 0-based row of the cursor, -1 when empty
    void rowChanged(int row);            // values of a row changed
    void rowInserted(int row);
    void rowRemoved(int row);
    void datasetReset();                 // opened, closed, refreshed, updates cancelled
    // A packet of rows [first, last] (0-based) is about to be added at the end / was added.
    void rowsAboutToBeFetched(int first, int last);
    void rowsFetched(int first, int last);

private:
    void newRecord(bool atEnd);
    struct Impl;
    std::unique_ptr<Impl> d;
    friend struct Impl;
};

} // namespace qv::db

Q_DECLARE_METATYPE(qv::db::DatasetState)
