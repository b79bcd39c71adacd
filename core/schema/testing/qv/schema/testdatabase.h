#pragma once
// Test helper (library qv_schema_testing): a fresh CONTROLE.FDB for one test.
//
//   qv::schema::TestDatabase db;             // the current version, empty tables
//   qv::db::Connection &c = db.connection(); // open as SYSDBA
//
// The schema is created once per test process as a template file and copied for each
// TestDatabase, so a test pays for a file copy, not for the DDL. TestDatabase("2.0")
// gives the baseline of the upgrade chain (any version of the chain works).
#include "qv/db/testing.h"

#include <QString>

namespace qv::schema {

class TestDatabase
{
public:
    explicit TestDatabase(const QString &version = QString());
    QString path() const { return m_temp.path(); }
    QString dir() const { return m_temp.dir(); }
    const qv::db::ConnectionParams &params() const { return m_temp.params(); }
    qv::db::Connection &connection() { return m_temp.connection(); }
    qv::db::Connection openConnection() const { return m_temp.openConnection(); }

    // The template file of `version` (empty: current) for this process, created on first use.
    static QString templateFile(const QString &version = QString());

private:
    qv::db::TempDatabase m_temp;
};

} // namespace qv::schema
