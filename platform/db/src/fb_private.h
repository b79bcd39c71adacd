#pragma once
// Private helpers of qv_db over libfbclient's OO API. Not installed, not for users.
#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/transaction.h"

#include <firebird/Interface.h>

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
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

// Statements prepared once and kept by the connection for the next Query of the same text
// (Query::Preparation::Kept). Shared with the queries that hold one, so that a query that
// outlives its connection finds it closed instead of gone.
struct KeptStatements
{
    Firebird::IAttachment *att = nullptr; // null while the connection is closed
    quint64 generation = 0;               // changes at each close: older statements are stale
    std::unordered_map<std::string, std::vector<Firebird::IStatement *>> free;
    static constexpr size_t kPerText = 4; // more of one text at once are freed as usual

    void freeAll(fb::Status &status)
    {
        for (auto &[text, list] : free)
            for (Firebird::IStatement *s : list) {
                try {
                    s->free(&status);
                } catch (...) {
                    s->release();
                }
            }
        free.clear();
    }
};

struct ConnectionImpl
{
    Connection *owner = nullptr;
    ConnectionParams params;
    Firebird::IAttachment *att = nullptr;
    fb::Status status;
    std::set<TransactionImpl *> transactions; // active ones, rolled back by close()
    QByteArray tpbWrite, tpbRead;             // built at open
    std::shared_ptr<KeptStatements> kept = std::make_shared<KeptStatements>();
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
