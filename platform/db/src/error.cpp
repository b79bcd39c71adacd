#include "qv/db/error.h"

#include "fb_private.h"

#include <QStringDecoder>

namespace qv::db {

DbError::DbError(const QString &message, int sqlCode, std::vector<long> gdsCodes, const QString &sqlState)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode),
      m_gdsCodes(std::move(gdsCodes)), m_sqlState(sqlState)
{
}

bool DbError::hasGdsCode(long code) const
{
    for (long c : m_gdsCodes)
        if (c == code)
            return true;
    return false;
}

bool DbError::isUpdateConflict() const
{
    return hasGdsCode(isc_update_conflict) || hasGdsCode(isc_deadlock) || hasGdsCode(isc_lock_conflict)
        || hasGdsCode(isc_lock_timeout);
}

bool DbError::isUniqueViolation() const
{
    return hasGdsCode(isc_unique_key_violation) || hasGdsCode(isc_no_dup);
}

bool DbError::isConnectionLost() const
{
    return hasGdsCode(isc_network_error) || hasGdsCode(isc_net_read_err) || hasGdsCode(isc_net_write_err)
        || hasGdsCode(isc_conn_lost) || hasGdsCode(isc_lost_db_connection) || hasGdsCode(isc_att_shutdown)
        || hasGdsCode(isc_shutdown) || hasGdsCode(isc_bad_db_handle);
}

namespace fb {

QString decodeText(const char *data, int len)
{
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = dec.decode(QByteArrayView(data, len));
    if (!dec.hasError())
        return s;
    return QString::fromLatin1(data, len);
}

DbError makeError(const Firebird::IStatus *status)
{
    const intptr_t *v = status->getErrors();
    char buf[4096];
    // formatStatus wants a non-const status
    unsigned n = util()->formatStatus(buf, sizeof buf - 1, const_cast<Firebird::IStatus *>(status));
    if (n >= sizeof buf)
        n = sizeof buf - 1;
    QString text = decodeText(buf, int(n)).trimmed();
    std::vector<long> codes;
    for (const intptr_t *p = v; *p != isc_arg_end;) {
        const intptr_t kind = *p++;
        if (kind == isc_arg_gds) {
            codes.push_back(long(*p++));
        } else if (kind == isc_arg_cstring) {
            p += 2;
        } else {
            ++p; // number, string, interpreted, sql_state, warning ...
        }
    }
    const int sqlCode = int(isc_sqlcode(reinterpret_cast<const ISC_STATUS *>(v)));
    char state[FB_SQLSTATE_SIZE] = {};
    fb_sqlstate(state, reinterpret_cast<const ISC_STATUS *>(v));
    return DbError(text, sqlCode, std::move(codes), QString::fromLatin1(state));
}

} // namespace fb
} // namespace qv::db
