#pragma once
// Private helpers of qv_db over libfbclient's OO API. Not installed, not for users.
#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/transaction.h"

#include <firebird/Interface.h>

#include <QByteArray>
#include <QString>
#include <functional>
#include <set>
#include <vector>

namespace qv::db::fb {

Firebird::IMaster *master();
Firebird::IUtil *util();
Firebird::IProvider *provider();

// DbError built from a Firebird status vector: formatted text, SQLCODE, SQLSTATE, codes.
DbError makeError(const Firebird::IStatus *status);

// Status wrapper for the CLOOP templates: throws DbError straight from the failing call.
class Status : public Firebird::BaseStatusWrapper<Status>
{
public:
    Status() : BaseStatusWrapper(master()->getStatus()) {}
    ~Status() { status->dispose(); }
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;
    static void checkException(Status *s)
    {
        if (s->dirty && (s->getState() & Firebird::IStatus::STATE_ERRORS))
            throw makeError(s->status);
    }
    void dispose() override {} // owned by this object, disposed by the destructor
};

// Decodes Firebird text: UTF-8 when valid, else Latin-1 (charset NONE data of old files).
QString decodeText(const char *data, int len);

} // namespace qv::db::fb

namespace qv::db {

// Whether a QVariant of type `id` holds a whole number (shared by binding and conversion).
bool isIntegerType(int id);

struct TransactionImpl;

struct ConnectionImpl
{
    Connection *owner = nullptr;
    ConnectionParams params;
    Firebird::IAttachment *att = nullptr;
    fb::Status status;
    std::set<TransactionImpl *> transactions; // active ones, rolled back by close()
    QByteArray tpbWrite, tpbRead;             // built at open
};

struct TransactionImpl
{
    ConnectionImpl *conn = nullptr;
    Firebird::ITransaction *tra = nullptr;
    TransactionMode mode = TransactionMode::ReadWrite;
    fb::Status status;
    std::vector<std::function<void()>> onCommit;

    void detachFromConnection();
    void dropHandle(); // releases without commit/rollback (connection gone)
};

struct Connection::Impl : ConnectionImpl
{
};

struct Transaction::Impl : TransactionImpl
{
};

struct TransactionAccess
{
    static TransactionImpl *get(Transaction &t) { return t.d.get(); }
};

} // namespace qv::db
