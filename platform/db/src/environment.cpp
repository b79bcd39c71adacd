#include "qv/db/environment.h"

#include "qv/db/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QtGlobal>

namespace qv::db {

namespace {

QMutex g_mutex;
QString g_root;

const char kConf[] =
    "# Private Firebird root of Quorvel (written by qv::db::prepareEmbedded).\n"
    "# SuperClassic lets several processes of this machine open one database file at once.\n"
    "ServerMode = SuperClassic\n"
    "# Each connection keeps its own page cache in this mode, and the engine's default for it\n"
    "# (256 pages) is far smaller than the tables a list reads: pages were read again and again,\n"
    "# and pages cleaned of old row versions were written back one at a time. 8192 pages of\n"
    "# 8 KiB hold the product and customer tables of a large shop.\n"
    "DefaultDbCachePages = 8192\n";

void fail(const QString &what)
{
    throw DbError(QStringLiteral("Não foi possível preparar o Firebird embutido: ") + what);
}

// Creates `link` -> `target` unless an entry of that name exists already.
void ensureLink(const QString &target, const QString &link)
{
    QFileInfo li(link);
    if (li.exists() || li.isSymLink()) {
        if (li.isSymLink() && li.symLinkTarget() != target && !QFileInfo::exists(li.symLinkTarget())) {
            QFile::remove(link); // dangling link from another installation
        } else {
            return;
        }
    }
    if (!QFileInfo::exists(target))
        return; // the system lacks it (e.g. no UDF); Firebird copes
    if (!QFile::link(target, link) && !QFileInfo(link).isSymLink())
        fail(QStringLiteral("link %1 -> %2").arg(link, target));
}

} // namespace

QString systemFirebirdDir()
{
    const QByteArray env = qgetenv("QV_FIREBIRD_SYSTEM_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
}

QString embeddedRoot()
{
    QMutexLocker lock(&g_mutex);
    return g_root;
}

void prepareEmbedded(const QString &rootDir)
{
    QMutexLocker lock(&g_mutex);
    const QString root = QDir(rootDir).absolutePath();
    if (!g_root.isEmpty()) {
        if (g_root != root)
            qWarning("qv::db::prepareEmbedded: already prepared in %s; %s ignored",
                     qPrintable(g_root), qPrintable(root));
        return;
    }
    QDir dir;
    if (!dir.mkpath(root))
        fail(root);
    const QString lockDir = root + QStringLiteral("/lock");
    if (!dir.mkpath(lockDir))
        fail(lockDir);

    const QString confPath = root + QStringLiteral("/firebird.conf");
    QFile existing(confPath);
    bool write = true;
    if (existing.open(QIODevice::ReadOnly)) {
        write = existing.readAll() != QByteArray(kConf);
        existing.close();
    }
    if (write) {
        QSaveFile f(confPath); // atomic: a second process never reads half a file
        if (!f.open(QIODevice::WriteOnly) || f.write(kConf) < 0 || !f.commit())
            fail(confPath);
    }
    const QString sys = systemFirebirdDir();
    for (const char *name : {"plugins", "intl", "UDF", "firebird.msg", "plugins.conf"})
        ensureLink(sys + QLatin1Char('/') + QLatin1String(name), root + QLatin1Char('/') + QLatin1String(name));

    qputenv("FIREBIRD", QFile::encodeName(root));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(lockDir));
    g_root = root;
}

} // namespace qv::db
