#pragma once
// Schema of CONTROLE.FDB: creation of a new database, the recorded version, and the
// moving of a table's generator when a code is typed by hand.
//
// The schema lives in one SQL source (sql/controle.sql, built into the library). Marks
// in that source give the schema of any older version as well, which the upgrade chain
// (upgrade.h) uses for the procedure texts its steps install and the tests use for the
// "2.0" baseline database.
#include "qv/db/connection.h"
#include "qv/db/transaction.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace qv::schema {

// The schema version this program brings every database to.
QString versaoAtual(); // "3.0.14"

// A failure of the schema layer that is not a Firebird error (unreadable version,
// unknown generator, malformed source). what() is UTF-8 Portuguese text for the operator.
class SchemaError : public std::runtime_error
{
public:
    explicit SchemaError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Creates the database file of `params` and the whole schema at versaoAtual(). No
// operator is created: the login window asks for the first one on a new database.
// Throws qv::db::DbError (file exists, cannot be created, statement refused).
void createDatabase(const qv::db::ConnectionParams &params);

// The same at an older version of the chain ("2.0" ... "3.0.14"); for tests and the
// benchmark of the upgrade chain.
void createDatabaseAtVersion(const qv::db::ConnectionParams &params, const QString &version);

// Creates the schema (as of `version`, empty: current) in an empty, open database.
void createSchema(qv::db::Connection &connection, const QString &version = QString());

// The version recorded in VER ("select versao from ver"), trimmed. Throws SchemaError
// when VER has no row or an empty version, qv::db::DbError when it cannot be read.
QString currentVersion(qv::db::Transaction &tr);

// Versions compared as numbers part by part ("2.0.10" > "2.0.8", "3.0" == "3.0.0").
// nullopt for a text that is not digits separated by dots.
std::optional<QList<int>> parseVersion(const QString &text);
int compareVersions(const QList<int> &a, const QList<int> &b); // -1, 0, 1

// Generators a register window may move to a code typed by hand.
QStringList geradoresMoviveis();

// A code typed by hand: when `code` lies beyond the generator's current value, moves
// the generator to it (ALTER SEQUENCE ... RESTART WITH code) so that the next automatic
// key is code + 1. Returns true when it moved. The generator must be one of
// geradoresMoviveis() and the code between 1 and 2147483647, else SchemaError.
// The restart belongs to `tr`: it takes effect when `tr` commits and is undone when it
// rolls back (unlike GEN_ID increments, which are never undone).
bool moverGerador(qv::db::Transaction &tr, const QString &generator, qint64 code);

// --- the SQL source (also for tests and tools) ---

// The embedded text of sql/controle.sql.
QString fonteSql();

// The source as of `version` (empty: current, marks kept as comments): lines marked for
// later versions dropped or replaced by their older text.
QString sqlNaVersao(const QString &source, const QString &version);

// Splits an isql script into statements: honours SET TERM, drops comments-only pieces,
// SET SQL DIALECT, SET AUTODDL and COMMIT. Statements come without their terminator.
QStringList dividirComandos(const QString &script);

// The statement of the source (as of `version`) that begins with `prefix` (compared
// ignoring case and runs of blanks), e.g. "CREATE PROCEDURE VENDA_INS". Throws
// SchemaError when there is none.
QString comandoDaFonte(const QString &prefix, const QString &version = QString());

// Every statement of the source as of `version` (empty: current), in order.
QStringList comandosDaVersao(const QString &version = QString());

// The definition of a column in the source's CREATE TABLE as of `version`, without
// NOT NULL, e.g. "VARCHAR(100) COLLATE UNICODE_CI_AI" or "SMALLINT DEFAULT 0".
QString definicaoDaColuna(const QString &table, const QString &column, const QString &version = QString());

} // namespace qv::schema
