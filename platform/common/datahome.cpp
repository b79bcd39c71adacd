#include "qv/datahome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace qv {

QString dataHome()
{
    QString home = qEnvironmentVariable("QUORVEL_HOME");
    if (home.isEmpty())
        home = QDir::homePath() + QStringLiteral("/Quorvel");
    home = QDir::cleanPath(QFileInfo(home).absoluteFilePath());
    if (!QFileInfo::exists(home)) {
        // the home holds the database password (config.ini) and the shop's data: only its
        // owner enters a new one (a shop group is given access by hand, 0750)
        QDir().mkpath(QFileInfo(home).absolutePath());
        if (QDir().mkdir(home))
            QFile::setPermissions(home, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return home;
}

QString findCaseInsensitive(const QString &dir, const QString &name)
{
    QDir d(dir);
    if (d.exists(name))
        return d.filePath(name);
    const QStringList entries = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return d.filePath(e);
    return d.filePath(name);
}

QString dataPath(const QString &relative)
{
    QString path = dataHome();
    const QStringList parts = QDir::fromNativeSeparators(relative).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &p : parts)
        path = findCaseInsensitive(path, p);
    return path;
}

QString userConfigDir()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    const QString dir = base + QStringLiteral("/quorvel");
    if (!QFileInfo::exists(dir) && QDir().mkpath(dir))
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return dir;
}

} // namespace qv
