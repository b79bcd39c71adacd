#pragma once
// Test helpers (library qv_db_testing). Not for production code.
//
// TempDatabase: a fresh embedded database in a temporary folder, opened as "SYSDBA".
//   qv::db::TempDatabase db;
//   db.connection().exec("create table T (ID integer not null primary key)");
//
// The embedded environment is prepared once per process in a temporary root that lives
// until the process ends (prepareEmbedded), so every test of a process shares it.
//
// TempServer: a private Firebird server on 127.0.0.1 with its own root, port, security
// database, lock folder and one user; stopped by the destructor. available() is false when
// the server binary is missing (GTEST_SKIP then).
#include "qv/db/connection.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QTemporaryDir>
#include <memory>

namespace qv::db {

class TempDatabase
{
public:
    explicit TempDatabase(const QString &fileName = QStringLiteral("TEST.FDB"));
    ~TempDatabase();
    QString path() const;                 // the .fdb file
    QString dir() const;                  // the temporary folder holding it
    const ConnectionParams &params() const;
    Connection &connection();
    // A further connection to the same file (for concurrency tests).
    Connection openConnection() const;

private:
    QTemporaryDir m_dir;
    ConnectionParams m_params;
    Connection m_connection;
};

// Prepares the process's embedded environment in a temporary root (once) and returns it.
QString prepareTestEnvironment();

// The rows a statement reads, each as "a|b|c" in column order: numbers with 2 places, dates
// dd/MM/yyyy, null empty. For comparing what a test left in the tables with a list.
QStringList rowsAsText(Connection &c, const QString &sql, const QVariantMap &params = {});

class TempServer
{
public:
    TempServer(const QString &user = QStringLiteral("QVTEST"),
               const QString &password = QStringLiteral("segredo1"));
    ~TempServer();                        // stops the server
    static QString serverBinary();        // /usr/sbin/firebird (QV_FIREBIRD_SERVER overrides)
    static bool available();              // the binary and isql-fb exist
    bool start();                         // false (and errorText()) when it does not come up
    void stop();
    bool isRunning() const;
    int port() const;
    qint64 pid() const;
    QString user() const;
    QString password() const;
    QString dir() const;                  // folder for database files of the server
    QString errorText() const;
    // "127.0.0.1/port:" + dir + "/" + fileName
    ConnectionParams params(const QString &fileName) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace qv::db
