#include "qv/db/testing.h"
#include "qv/db/environment.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <stdexcept>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
namespace qv::db {
QString prepareTestEnvironment()
{
    static QString root = [] {
        // lives until the process ends (removed by the static's destructor at exit)
        static std::unique_ptr<QTemporaryDir> dir(new QTemporaryDir(QDir::tempPath() + QStringLiteral("/qv-fbroot-XXXXXX")));
        if (!dir->isValid())
            throw DbError(QStringLiteral("no temporary folder for the Firebird root"));
        prepareEmbedded(dir->path());
        return embeddedRoot();
    }();
    return root;
}

TempDatabase::TempDatabase(const QString &fileName)
    : m_dir(QDir::tempPath() + QStringLiteral("/qv-db-XXXXXX"))
{
    if (!m_dir.isValid())
        throw DbError(QStringLiteral("no temporary folder for the test database"));
    prepareTestEnvironment();
    m_params.database = m_dir.path() + QLatin1Char('/') + fileName;
    m_params.user = QStringLiteral("SYSDBA");
    m_params.password = QStringLiteral("masterkey");
    m_params.lockTimeoutSeconds = 10;
    Connection::createDatabase(m_params);
    m_connection.open(m_params);
}

TempDatabase::~TempDatabase()
{
    m_connection.close();
}

QString TempDatabase::path() const { return m_params.database; }
QString TempDatabase::dir() const { return m_dir.path(); }
const ConnectionParams &TempDatabase::params() const { return m_params; }
Connection &TempDatabase::connection() { return m_connection; }
Connection TempDatabase::openConnection() const { return Connection(m_params); }
struct TempServer::Impl
{
    QString user, password;
    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<QProcess> proc;
    int port = 0;
    QString error;
};

namespace {

int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    int port = 0;
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

bool canConnect(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

QString isqlBinary()
{
    const QByteArray env = qgetenv("QV_ISQL");
    return env.isEmpty() ? QStringLiteral("/usr/bin/isql-fb") : QString::fromLocal8Bit(env);
}

} // namespace

QString TempServer::serverBinary()
{
    const QByteArray env = qgetenv("QV_FIREBIRD_SERVER");
    return env.isEmpty() ? QStringLiteral("/usr/sbin/firebird") : QString::fromLocal8Bit(env);
}

bool TempServer::available()
{
    return QFileInfo(serverBinary()).isExecutable() && QFileInfo(isqlBinary()).isExecutable();
}

TempServer::TempServer(const QString &user, const QString &password) : d(new Impl)
{
    d->user = user;
    d->password = password;
}

TempServer::~TempServer()
{
    stop();
}

bool TempServer::start()
{
    if (isRunning())
        return true;
    d->error.clear();
    d->root = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qv-fbserver-XXXXXX"));
    if (!d->root->isValid()) {
        d->error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString root = d->root->path();
    QDir().mkpath(root + QStringLiteral("/lock"));
    QDir().mkpath(root + QStringLiteral("/data"));
    const QString sys = systemFirebirdDir();
    for (const char *name : {"plugins", "intl", "UDF", "firebird.msg", "plugins.conf"})
        QFile::link(sys + QLatin1Char('/') + QLatin1String(name), root + QLatin1Char('/') + QLatin1String(name));
    d->port = freePort();
    const QString security = root + QStringLiteral("/security3.fdb");
    {
        QFile conf(root + QStringLiteral("/firebird.conf"));
        if (!conf.open(QIODevice::WriteOnly)) {
            d->error = QStringLiteral("cannot write firebird.conf");
            return false;
        }
        conf.write(QStringLiteral("ServerMode = Super\nRemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n"
                                  "SecurityDatabase = %2\n")
                       .arg(d->port)
                       .arg(security)
                       .toUtf8());
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), root);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), root + QStringLiteral("/lock"));

    // security database with one user, made embedded before the server holds it
    auto isql = [&](const QStringList &args, const QByteArray &input) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(isqlBinary(), args);
        if (!p.waitForStarted(10000))
            return QStringLiteral("isql-fb did not start");
        p.write(input);
        p.closeWriteChannel();
        p.waitForFinished(60000);
        const QString out = QString::fromUtf8(p.readAll());
        if (p.exitCode() != 0 || out.contains(QLatin1String("Statement failed")))
            return out.isEmpty() ? QStringLiteral("isql-fb failed") : out;
        return QString();
    };
    const QString sqlUser = QString(d->user).replace(QLatin1Char('"'), QLatin1String("\"\""));
    const QString sqlPass = QString(d->password).replace(QLatin1Char('\''), QLatin1String("''"));
    QString err = isql({QStringLiteral("-q")},
                       QStringLiteral("CREATE DATABASE '%1' USER SYSDBA;\n").arg(security).toUtf8());
    if (err.isEmpty())
        err = isql({QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), security,
                    QStringLiteral("-i"), QStringLiteral("/usr/share/firebird/3.0/security.sql")},
                   QByteArray());
    if (err.isEmpty())
        err = isql({QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), security},
                   QStringLiteral("CREATE USER \"%1\" PASSWORD '%2' USING PLUGIN Srp;\n"
                                  "GRANT CREATE DATABASE TO USER \"%1\";\nCOMMIT;\n")
                       .arg(sqlUser, sqlPass)
                       .toUtf8());
    if (!err.isEmpty()) {
        d->error = err;
        return false;
    }

    // the server, in a session of its own (setsid), as our child so we can wait for it
    d->proc = std::make_unique<QProcess>();
    d->proc->setProcessEnvironment(env);
    d->proc->setProcessChannelMode(QProcess::MergedChannels);
    d->proc->setStandardOutputFile(root + QStringLiteral("/server.out"));
    d->proc->setChildProcessModifier([] { ::setsid(); });
    d->proc->start(serverBinary(), {});
    if (!d->proc->waitForStarted(10000)) {
        d->error = QStringLiteral("the server did not start: ") + d->proc->errorString();
        d->proc.reset();
        return false;
    }
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000) {
        if (canConnect(d->port))
            return true;
        if (d->proc->state() == QProcess::NotRunning)
            break;
        QThread::msleep(20);
    }
    QFile log(root + QStringLiteral("/firebird.log"));
    d->error = QStringLiteral("the server does not answer on port %1").arg(d->port);
    if (log.open(QIODevice::ReadOnly))
        d->error += QLatin1Char('\n') + QString::fromUtf8(log.readAll());
    stop();
    return false;
}

void TempServer::stop()
{
    if (!d->proc)
        return;
    const qint64 pid = d->proc->processId();
    // it sometimes ignores the first SIGTERM: repeat, then insist
    for (int attempt = 0; attempt < 20 && d->proc->state() != QProcess::NotRunning; ++attempt) {
        if (pid > 0)
            ::kill(pid_t(pid), attempt < 16 ? SIGTERM : SIGKILL);
        d->proc->waitForFinished(250);
    }
    d->proc.reset();
}

bool TempServer::isRunning() const { return d->proc && d->proc->state() != QProcess::NotRunning; }
int TempServer::port() const { return d->port; }
qint64 TempServer::pid() const { return d->proc ? d->proc->processId() : 0; }
QString TempServer::user() const { return d->user; }
QString TempServer::password() const { return d->password; }
QString TempServer::dir() const { return d->root ? d->root->path() + QStringLiteral("/data") : QString(); }
QString TempServer::errorText() const { return d->error; }

ConnectionParams TempServer::params(const QString &fileName) const
{
    ConnectionParams p;
    p.database = QStringLiteral("127.0.0.1/%1:%2/%3").arg(d->port).arg(dir(), fileName);
    p.user = d->user;
    p.password = d->password;
    return p;
}

QStringList rowsAsText(Connection &c, const QString &sql, const QVariantMap &params)
{
    QStringList out;
    Transaction tr(c, TransactionMode::ReadOnly);
    Query q(tr, sql);
    if (!params.isEmpty())
        q.bindAll(params);
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < q.columnCount(); ++i) {
            const QVariant v = q.value(i);
            switch (q.columnType(i)) {
            case FieldType::Double:
            case FieldType::Decimal: cols << (v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 2)); break;
            case FieldType::Date: cols << v.toDate().toString(QStringLiteral("dd/MM/yyyy")); break;
            default: cols << v.toString(); break;
            }
        }
        out << cols.join(QLatin1Char('|'));
    }
    tr.commit();
    return out;
}

} // namespace qv::db
