#include "qv/schema/testdatabase.h"

#include "qv/schema/schema.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

namespace qv::schema {

QString TestDatabase::templateFile(const QString &version)
{
    static QMutex mutex;
    static std::unique_ptr<QTemporaryDir> dir;
    static QHash<QString, QString> files;
    QMutexLocker lock(&mutex);
    if (const auto it = files.constFind(version); it != files.constEnd())
        return *it;
    qv::db::prepareTestEnvironment();
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid())
            throw std::runtime_error("TestDatabase: cannot create a temporary folder");
    }
    qv::db::ConnectionParams params;
    params.database = dir->filePath(QStringLiteral("MODELO_%1.FDB")
                                        .arg(version.isEmpty() ? QStringLiteral("ATUAL") : version));
    params.user = QStringLiteral("SYSDBA");
    createDatabaseAtVersion(params, version);
    files.insert(version, params.database);
    return params.database;
}

TestDatabase::TestDatabase(const QString &version)
{
    const QString model = templateFile(version);
    m_temp.connection().close();
    QFile::remove(m_temp.path());
    if (!QFile::copy(model, m_temp.path()))
        throw std::runtime_error("TestDatabase: cannot copy the template database");
    QFile::setPermissions(m_temp.path(), QFile::ReadOwner | QFile::WriteOwner);
    m_temp.connection().open(m_temp.params());
}

} // namespace qv::schema
