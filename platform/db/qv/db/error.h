#pragma once
// Errors of the database layer. Every failure reported by Firebird arrives as a DbError
// carrying Firebird's own status text (UTF-8 decoded, accents intact), its SQLCODE, its
// SQLSTATE and the list of ISC error codes, so callers can show
//   "Falha ... DETALHE: " + e.message()
// and decide on retries with the classification helpers.
#include <QString>
#include <stdexcept>
#include <vector>

namespace qv::db {

class DbError : public std::runtime_error
{
public:
    DbError(const QString &message, int sqlCode = 0, std::vector<long> gdsCodes = {},
            const QString &sqlState = QString());

    QString message() const { return m_message; }   // Firebird's status text, lines joined by '\n'
    int sqlCode() const { return m_sqlCode; }         // legacy SQLCODE (negative), 0 when unknown
    QString sqlState() const { return m_sqlState; }   // five-character SQLSTATE, may be empty
    const std::vector<long> &gdsCodes() const { return m_gdsCodes; } // isc_* codes, outermost first
    long gdsCode() const { return m_gdsCodes.empty() ? 0 : m_gdsCodes.front(); }
    bool hasGdsCode(long code) const;

    // update conflict, deadlock, lock conflict or lock timeout: retry the whole transaction
    bool isUpdateConflict() const;
    // PRIMARY KEY / UNIQUE constraint or unique index violated
    bool isUniqueViolation() const;
    // network error, server shut down, attachment lost: the connection must be reopened
    bool isConnectionLost() const;

private:
    QString m_message;
    int m_sqlCode = 0;
    std::vector<long> m_gdsCodes;
    QString m_sqlState;
};

// Thrown by ClientDataset::applyUpdates when an update or delete by key finds no row
// (the record was deleted or its key changed by another workstation). Not a Firebird error,
// but a DbError so windows show it the same way; gdsCode() is 0, sqlCode() is 0.
class RecordNotFoundError : public DbError
{
public:
    using DbError::DbError;
};

// A conflict with another workstation that outlasted every retry. message() is the
// operator's text; details() keeps the engine's, for "Detalhes". The codes stay, so
// isUpdateConflict() still holds.
class WriteConflictError : public DbError
{
public:
    static inline const QString kMensagem = QStringLiteral("Outro terminal está gravando os mesmos dados. Tente novamente.");
    static inline const QString kMensagemProdutos =
        QStringLiteral("Outro terminal está gravando os mesmos produtos. Tente novamente.");
    explicit WriteConflictError(const DbError &engine)
        : DbError(kMensagem, engine.sqlCode(), engine.gdsCodes(), engine.sqlState()), m_details(engine.message())
    {
    }
    QString details() const { return m_details; }

private:
    QString m_details;
};

} // namespace qv::db
