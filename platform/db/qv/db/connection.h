#pragma once
// One attachment to a Firebird database (SQL dialect 3, connection charset UTF8).
//
// A Connection is used by one thread at a time; threads that work in parallel open
// connections of their own.
#include <QString>
#include <QVariantMap>
#include <memory>

namespace qv::db {

struct ConnectionParams
{
    // "/path/x.fdb"                 embedded (the process's private root, see environment.h)
    // "host:/path/x.fdb"            server over TCP on the default port 3050
    // "host/port:/path/x.fdb"       server over TCP on another port
    QString database;
    // "127.0.0.1/port:" of the data home's server (qv/db/servidordados.h) when the file is
    // reached through it; `database` stays the file's own path for everyone who reads it.
    QString viaServidor;
    QString user;       // settings of the caller; the layer has no built-in user or password
    QString password;   // embedded accepts any password (an empty one is sent as empty)
    QString role;       // empty: no role
    // Write transactions wait this long on a row another transaction holds, then fail with
    // an update conflict (DbError::isUpdateConflict). 0: do not wait; negative: wait forever.
    int lockTimeoutSeconds = 10;
    // Attaching to a server gives up after this long (0: the client's default, 180 s).
    int connectTimeoutSeconds = 15;
};

class Transaction;

class Connection
{
public:
    Connection();
    explicit Connection(const ConnectionParams &params); // opens at once
    ~Connection();                                       // closes (errors are swallowed)
    Connection(Connection &&other) noexcept;
    Connection &operator=(Connection &&other) noexcept;
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void open(const ConnectionParams &params); // throws DbError; closes a previous attachment first
    void close();                              // rolls back open transactions; never throws
    bool isOpen() const;
    const ConnectionParams &params() const;

    // Creates a new database file (DEFAULT CHARACTER SET UTF8, dialect 3) and detaches.
    // Throws DbError when the file exists or cannot be created.
    static void createDatabase(const ConnectionParams &params, int pageSize = 8192);

    // Runs one statement in its own write transaction and commits (auto-commit), retrying
    // the transaction on update conflicts. Returns the rows affected for DML, 0 otherwise.
    qint64 exec(const QString &sql, const QVariantMap &params = {});

    // Firebird's attachment (Firebird::IAttachment*), for the layer's own classes.
    void *nativeAttachment() const;

private:
    friend class Transaction;
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace qv::db
