#pragma once
// Statements with named parameters.
//
//   Query q(tr, "SELECT NOME_PROD FROM PRODUTOS WHERE COD_PROD = :COD OR CODPAI = :COD");
//   q.bind("COD", 42);
//   while (q.next()) qDebug() << q.value("NOME_PROD").toString();
//
// Parameters are written :NAME (letters, digits, '_' and '$'; names compare ignoring
// case; a name may repeat and is bound once). Text inside '...' and "..." and inside
// comments (-- to the end of the line, /* ... */) is never taken for a parameter. "::"
// has no special meaning (it is a ':' followed by whatever follows). Statements that
// define PSQL code (CREATE/ALTER/RECREATE of procedures, triggers, ...) are sent as
// written, since ":VAR" there belongs to the procedure body; in EXECUTE BLOCK only the
// parameter list before AS is scanned.
//
// Executable procedures: "EXECUTE PROCEDURE SP_GEN_VENDAS_ID" - after execute() the output
// row is current (value("ID")); next() returns true once for it, so read loops work too.
// The same holds for INSERT/UPDATE ... RETURNING. Selectable procedures are plain selects:
// "SELECT * FROM P(:A)".
#include "qv/db/types.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace qv::db {

class Transaction;
struct RowDecoder;

struct ColumnInfo
{
    QString name;      // alias as the statement names it, accents intact
    QString field;     // column name in its table (empty for expressions)
    QString relation;  // table of the column (empty for expressions)
    FieldType type = FieldType::Unknown;
    int size = 0;      // characters for CHAR/VARCHAR, bytes for other types
    int scale = 0;     // decimal places (positive) for NUMERIC/DECIMAL
    bool nullable = true;
};

// What a prepared statement is, as the server describes it (not from words of its text).
// EXECUTE BLOCK is a Procedure also when it returns rows; COMMIT, ROLLBACK, SET
// TRANSACTION and SAVEPOINT are TransactionControl; SET GENERATOR and the rest are Other.
enum class StatementType { Select, Insert, Update, Delete, UpdateOrInsert, Merge, Ddl, Procedure,
                           TransactionControl, Other };

// Rows a statement touched by kind (the server's own counters of its last execution).
struct AffectedCounts
{
    qint64 selected = 0;
    qint64 inserted = 0;
    qint64 updated = 0;
    qint64 deleted = 0;
};

class Query
{
public:
    // Fresh: prepared for this Query and freed with it. Kept: the connection keeps the
    // prepared statement when the Query goes and hands it to the next Query of the same
    // text on it, in any transaction (a statement run again and again, such as a list of
    // 200 keys, whose preparing costs far more than running it). Only for selects of
    // tables no schema change touches while the program runs: a kept statement holds its
    // tables' metadata until the connection closes.
    enum class Preparation { Fresh, Kept };

    // Prepares the statement at once (throws DbError on a syntax error or unknown name).
    Query(Transaction &transaction, const QString &sql, Preparation preparation = Preparation::Fresh);
    ~Query();
    Query(Query &&other) noexcept;
    Query &operator=(Query &&other) noexcept;
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    const QString &sql() const;
    QStringList parameterNames() const;        // unique names in order of first use, upper case
    bool hasParameter(const QString &name) const;

    // Binds a value for the next execute(). Unknown names throw std::invalid_argument.
    // Values stay bound across executions until bound again.
    Query &bind(const QString &name, const QVariant &value);
    Query &bindAll(const QVariantMap &values); // every entry must name a parameter
    void clearBindings();                      // all parameters NULL

    // Runs the statement. SELECT: opens the cursor (read with next()) and returns 0.
    // DML: returns the rows affected. EXECUTE PROCEDURE / RETURNING: the output row is
    // current. Every parameter must have been bound (std::logic_error otherwise).
    // A statement may be executed again (after new binds); an open cursor is closed first.
    qint64 execute();

    // Fetches the next row; executes first when not yet executed. False at the end.
    bool next();
    bool isSelect() const;     // has a cursor (SELECT, selectable procedure)
    bool isActive() const;     // executed and its cursor (if any) is open
    void close();              // closes the cursor

    int columnCount() const;
    QString columnName(int i) const;
    FieldType columnType(int i) const;
    const ColumnInfo &column(int i) const;
    int columnIndex(const QString &name) const; // alias, ignoring case; -1 when absent

    // Value of the current row (see types.h). Unknown names throw std::invalid_argument.
    QVariant value(int i) const;
    QVariant value(const QString &column) const;
    bool isNull(int i) const;
    bool isNull(const QString &column) const;
    QVariantMap row() const;   // alias -> value of the current row

    // Exact NUMERIC/DECIMAL value of the current row as unscaled integer and scale
    // (value = unscaled / 10^scale), also for values beyond qv::Decimal's range.
    std::pair<qint64, int> scaledValue(int i) const;

    qint64 rowsAffected() const; // of the last execute()

    StatementType statementType() const;
    // The server's access plan ("PLAN (PRODUTOS NATURAL)", or with `detailed` the
    // explained form that names every table read, views and sub-queries included);
    // empty for statements without one (DDL, transaction control).
    QString plan(bool detailed = false) const;
    // The rows the last execute() inserted, updated, deleted and read (MERGE and UPDATE
    // OR INSERT count each row under what was done to it).
    AffectedCounts affectedCounts() const;

    // Rows kept as fetched and decoded later (the client dataset reads thousands of rows
    // and converts a value only when it is asked for): the layout of this statement's
    // rows, shared by every copy (null when a column is a BLOB, which can only be read
    // while the transaction is open), and a copy of the current row's message.
    std::shared_ptr<RowDecoder> rowDecoder() const;
    QByteArrayView rawRow() const; // valid until the next fetch

private:
    friend QVariant decodeRawValue(RowDecoder &decoder, const char *row, int column);
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The value of `column` in a copy of a row of Query::rawRow(), as Query::value() gives it.
QVariant decodeRawValue(RowDecoder &decoder, const char *row, int column);

// A row of Query::rawRow() in little room: the null flags as bits, integers and decimal
// doubles as varints, a VARCHAR's used bytes (or the number of a text the column repeats,
// kept once in `decoder`), a CHAR without its padding. The view points into `decoder` and
// is valid until its next compact call; copy it to keep it. Keep the decoder as long as
// the rows made with it.
QByteArrayView compactRawRow(RowDecoder &decoder, QByteArrayView row);
// A compact row back in the statement's layout, for decodeRawValue(); valid until the
// decoder's next expand call (expanding the same row again costs nothing).
const char *expandRawRow(RowDecoder &decoder, const char *compact);

// The value of `column` of a compact row, without making the whole row again (reading one
// column of many rows in turn: a sort, a sum, a search); the same as decodeRawValue() on
// expandRawRow().
QVariant decodeCompactValue(RowDecoder &decoder, const char *compact, int column);

// Runs a statement in `tr` and returns the rows affected (DML) or 0.
qint64 execute(Transaction &tr, const QString &sql, const QVariantMap &params = {});

// First column of the first row, or a null QVariant when there is no row.
QVariant selectValue(Transaction &tr, const QString &sql, const QVariantMap &params = {});

// First row (alias -> value), or nothing when there is no row.
std::optional<QVariantMap> selectRow(Transaction &tr, const QString &sql, const QVariantMap &params = {});

// All rows (alias -> value each); for small look-ups.
QList<QVariantMap> selectRows(Transaction &tr, const QString &sql, const QVariantMap &params = {});

// GEN_ID(generator, step). The name must be an identifier ([A-Z0-9_$], upper case,
// starting with a letter): std::invalid_argument otherwise. Not rolled back with tr.
qint64 nextGeneratorValue(Transaction &tr, const QString &generator, int step = 1);

// True for a plain upper-case Firebird identifier: [A-Z][A-Z0-9_$]*, at most 63 chars.
bool isPlainIdentifier(const QString &name);

} // namespace qv::db
