#include "qv/db/error.h"
namespace qv::db {
DbError::DbError(const QString &message, int sqlCode, std::vector<long> gdsCodes, const QString &sqlState)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode),
      m_gdsCodes(std::move(gdsCodes)), m_sqlState(sqlState) {}
bool DbError::hasGdsCode(long c) const { for (long x : m_gdsCodes) if (x == c) return true; return false; }
bool DbError::isUpdateConflict() const { return false; }
bool DbError::isUniqueViolation() const { return false; }
bool DbError::isConnectionLost() const { return false; }
}
