// Creation of a new CONTROLE.FDB, the recorded version and hand-typed codes.
#include "qv/schema/schema.h"

#include "qv/db/error.h"
#include "qv/db/query.h"

#include <QFile>
#include <limits>

namespace qv::schema {

namespace {

// The kind of a statement: its first two words ("CREATE TABLE", "ALTER TABLE", ...).
QString kindOf(const QString &stmt)
{
    const QStringList words = stmt.simplified().split(QLatin1Char(' '));
    return (words.value(0) + QLatin1Char(' ') + words.value(1)).toUpper();
}

bool isLocalPath(const QString &database)
{
    return database.startsWith(QLatin1Char('/'));
}

} // namespace

void createSchema(qv::db::Connection &connection, const QString &version)
{
    const QStringList statements = comandosDaVersao(version);
    // Statements of one kind share a transaction: objects are committed before the
    // statements that use them (tables before keys, keys before triggers, ...).
    std::unique_ptr<qv::db::Transaction> tr;
    QString kind;
    for (const QString &stmt : statements) {
        const QString k = kindOf(stmt);
        if (tr && k != kind) {
            tr->commit();
            tr.reset();
        }
        kind = k;
        if (!tr)
            tr = std::make_unique<qv::db::Transaction>(connection);
        qv::db::execute(*tr, stmt);
    }
    if (tr)
        tr->commit();
    // an older version records itself (the source's row holds the current one)
    if (!version.isEmpty())
        connection.exec(QStringLiteral("UPDATE VER SET VERSAO = :V"), {{QStringLiteral("V"), version}});
}

void createDatabaseAtVersion(const qv::db::ConnectionParams &params, const QString &version)
{
    qv::db::Connection::createDatabase(params);
    try {
        qv::db::Connection connection(params);
        createSchema(connection, version);
        connection.close();
    } catch (...) {
        // a half-built file would pass for an installed database at the next start
        if (isLocalPath(params.database))
            QFile::remove(params.database);
        throw;
    }
}

void createDatabase(const qv::db::ConnectionParams &params)
{
    createDatabaseAtVersion(params, QString());
}

QString currentVersion(qv::db::Transaction &tr)
{
    const auto rows = qv::db::selectRows(tr, QStringLiteral("select versao from ver"));
    if (rows.isEmpty())
        throw SchemaError(QStringLiteral("A tabela VER não tem nenhuma versão registrada."));
    const QString version = rows.first().value(QStringLiteral("VERSAO")).toString().trimmed();
    if (version.isEmpty())
        throw SchemaError(QStringLiteral("A versão registrada na tabela VER está vazia."));
    return version;
}

QStringList geradoresMoviveis()
{
    return {QStringLiteral("GEN_CLASSE_ID"), QStringLiteral("GEN_SUBCLASSE_ID"),
            QStringLiteral("GEN_CLIENTES_ID"), QStringLiteral("GEN_FORNECEDOR_ID"),
            QStringLiteral("COD_PRODUTO"), QStringLiteral("GEN_RECEBER_ID"), QStringLiteral("GEN_PAGAR_ID")};
}

bool moverGerador(qv::db::Transaction &tr, const QString &generator, qint64 code)
{
    if (!geradoresMoviveis().contains(generator))
        throw SchemaError(QStringLiteral("Gerador desconhecido: \"%1\".").arg(generator));
    if (code < 1 || code > std::numeric_limits<qint32>::max())
        throw SchemaError(QStringLiteral("Código fora do intervalo permitido (1 a %1): %2.")
                              .arg(std::numeric_limits<qint32>::max())
                              .arg(code));
    const qint64 atual = qv::db::nextGeneratorValue(tr, generator, 0);
    if (code <= atual)
        return false;
    // Both parts of the text are checked above: a name from the fixed list and an integer.
    qv::db::execute(tr, QStringLiteral("ALTER SEQUENCE %1 RESTART WITH %2").arg(generator).arg(code));
    return true;
}

} // namespace qv::schema
