#include "qv/db/servidordados.h"

#include "qv/db/connection.h"
#include "qv/db/environment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QThread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv::db {

namespace servidor {

QString binario()
{
    const QByteArray env = qgetenv("QV_FIREBIRD_SERVER");
    return env.isEmpty() ? QStringLiteral("/usr/sbin/firebird") : QString::fromLocal8Bit(env);
}

QString guardiao()
{
    const QByteArray env = qgetenv("QV_SERVIDOR_DADOS");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
#ifdef QV_SERVIDOR_DADOS_PADRAO
    return QStringLiteral(QV_SERVIDOR_DADOS_PADRAO);
#else
    return QString();
#endif
}

namespace {

QString isql()
{
    const QByteArray env = qgetenv("QV_ISQL");
    return env.isEmpty() ? QStringLiteral("/usr/bin/isql-fb") : QString::fromLocal8Bit(env);
}

sockaddr_in enderecoLocal(int porta)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(porta));
    return a;
}

} // namespace

int portaLivre()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in a = enderecoLocal(0);
    socklen_t len = sizeof a;
    int porta = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        porta = ntohs(a.sin_port);
    ::close(fd);
    return porta;
}

bool portaAtende(int porta)
{
    if (porta <= 0)
        return false;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const sockaddr_in a = enderecoLocal(porta);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

QString prepararRaiz(const QString &raiz, const QString &lockDir, int porta, const QString &usuario, const QString &senha)
{
    if (!QDir().mkpath(raiz) || !QDir().mkpath(lockDir))
        return QStringLiteral("não foi possível criar %1").arg(raiz);
    const QString sys = systemFirebirdDir();
    for (const char *nome : {"plugins", "intl", "UDF", "firebird.msg", "plugins.conf"}) {
        const QString alvo = raiz + QLatin1Char('/') + QLatin1String(nome);
        if (!QFileInfo::exists(alvo))
            QFile::link(sys + QLatin1Char('/') + QLatin1String(nome), alvo);
    }
    const QString seguranca = raiz + QStringLiteral("/security3.fdb");
    // SuperClassic as the embedded programs: both share the file through the lock folder
    QSaveFile conf(raiz + QStringLiteral("/firebird.conf"));
    if (!conf.open(QIODevice::WriteOnly)
        || conf.write(QStringLiteral("ServerMode = SuperClassic\nRemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n"
                                     "SecurityDatabase = %2\n")
                          .arg(porta)
                          .arg(seguranca)
                          .toUtf8())
               < 0
        || !conf.commit())
        return QStringLiteral("não foi possível gravar %1/firebird.conf").arg(raiz);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), raiz);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), lockDir);
    auto rodar = [&](const QStringList &args, const QByteArray &entrada) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(isql(), args);
        if (!p.waitForStarted(10000))
            return QStringLiteral("isql-fb não iniciou");
        p.write(entrada);
        p.closeWriteChannel();
        if (!p.waitForFinished(60000))
            return QStringLiteral("isql-fb não terminou");
        const QString saida = QString::fromUtf8(p.readAll());
        if (p.exitCode() != 0 || saida.contains(QLatin1String("Statement failed")))
            return saida.isEmpty() ? QStringLiteral("isql-fb falhou") : saida;
        return QString();
    };
    QString erro;
    if (!QFileInfo::exists(seguranca)) {
        erro = rodar({QStringLiteral("-q")}, QStringLiteral("CREATE DATABASE '%1' USER SYSDBA;\n").arg(seguranca).toUtf8());
        if (erro.isEmpty())
            erro = rodar({QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), seguranca,
                          QStringLiteral("-i"), QStringLiteral("/usr/share/firebird/3.0/security.sql")},
                         QByteArray());
        if (!erro.isEmpty()) {
            QFile::remove(seguranca);
            return erro;
        }
        QFile::setPermissions(seguranca, QFile::ReadOwner | QFile::WriteOwner);
    }
    // the user with the configured password, kept in step at every start
    const QString u = QString(usuario).replace(QLatin1Char('"'), QLatin1String("\"\""));
    const QString s = QString(senha).replace(QLatin1Char('\''), QLatin1String("''"));
    return rodar({QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), seguranca},
                 QStringLiteral("CREATE OR ALTER USER \"%1\" PASSWORD '%2' USING PLUGIN Srp;\nCOMMIT;\n").arg(u, s).toUtf8());
}

} // namespace servidor

namespace {

// this process's shared lock on each data home's servidor.uso
QHash<QString, int> &usos()
{
    static QHash<QString, int> h;
    return h;
}
QMutex g_usos;

// flock with a bound: true once held.
bool travar(int fd, int modo, int esperaMs)
{
    QElapsedTimer t;
    t.start();
    while (::flock(fd, modo | LOCK_NB) != 0) {
        if (t.elapsed() > esperaMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

int lerPorta(const QString &raiz)
{
    QFile f(raiz + QStringLiteral("/servidor.porta"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().split(' ').value(0).trimmed().toInt();
}

// The password the server takes: the configured one, or one drawn once for this data home.
QString senhaEfetiva(const QString &raiz, const QString &senha)
{
    if (!senha.isEmpty())
        return senha;
    const QString arquivo = raiz + QStringLiteral("/servidor.senha");
    QFile f(arquivo);
    if (f.open(QIODevice::ReadOnly)) {
        const QString s = QString::fromUtf8(f.readAll()).trimmed();
        if (!s.isEmpty())
            return s;
        f.close();
    }
    QString s;
    for (int i = 0; i < 24; ++i)
        s += QLatin1Char("abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789"[QRandomGenerator::system()->bounded(56)]);
    QSaveFile novo(arquivo);
    if (novo.open(QIODevice::WriteOnly)) {
        novo.write(s.toUtf8());
        if (novo.commit())
            QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner);
    }
    return s;
}

} // namespace

bool servidorDadosDisponivel()
{
    const QString g = servidor::guardiao();
    return !g.isEmpty() && QFileInfo(g).isExecutable() && QFileInfo(servidor::binario()).isExecutable();
}

std::optional<ServidorDados> garantirServidorDados(const QString &raiz, const QString &lockDir, const QString &usuario,
                                                   const QString &senha, QString *erro, int esperaMs)
{
    auto falha = [&](const QString &m) -> std::optional<ServidorDados> {
        if (erro)
            *erro = m;
        return std::nullopt;
    };
    if (!QDir().mkpath(raiz))
        return falha(QStringLiteral("não foi possível criar %1").arg(raiz));
    QElapsedTimer tempo;
    tempo.start();
    // in use from now until this process ends: the keeper keeps the server while any
    // program holds this lock (a keeper stopping the server holds it exclusively meanwhile)
    QMutexLocker trava(&g_usos);
    if (!usos().contains(raiz)) {
        const int fd = ::open(QFile::encodeName(raiz + QStringLiteral("/servidor.uso")).constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return falha(QStringLiteral("não foi possível abrir %1/servidor.uso").arg(raiz));
        if (!travar(fd, LOCK_SH, esperaMs)) {
            ::close(fd);
            return falha(QStringLiteral("o servidor de dados está sendo encerrado; tente novamente"));
        }
        usos().insert(raiz, fd);
    }
    // one program starts the server at a time
    const int inicio = ::open(QFile::encodeName(raiz + QStringLiteral("/servidor.inicio")).constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (inicio < 0 || !travar(inicio, LOCK_EX, esperaMs)) {
        if (inicio >= 0)
            ::close(inicio);
        return falha(QStringLiteral("outro programa está iniciando o servidor de dados há mais de %1 s").arg(esperaMs / 1000));
    }
    ServidorDados r;
    r.senha = senhaEfetiva(raiz, senha);
    int porta = lerPorta(raiz);
    if (!servidor::portaAtende(porta)) {
        QFile::remove(raiz + QStringLiteral("/servidor.porta"));
        QProcess guardiao;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QV_DADOS_SENHA"), r.senha); // never on the command line
        guardiao.setProcessEnvironment(env);
        guardiao.setProgram(servidor::guardiao());
        guardiao.setArguments({raiz, lockDir, usuario});
        guardiao.setStandardOutputFile(raiz + QStringLiteral("/servidor.log"), QIODevice::Append);
        guardiao.setStandardErrorFile(raiz + QStringLiteral("/servidor.log"), QIODevice::Append);
        if (!guardiao.startDetached()) {
            ::close(inicio);
            return falha(QStringLiteral("não foi possível iniciar %1").arg(servidor::guardiao()));
        }
        while (!servidor::portaAtende(porta = lerPorta(raiz))) {
            if (tempo.elapsed() > esperaMs) {
                ::close(inicio);
                return falha(QStringLiteral("o servidor de dados não respondeu em %1 s (veja %2/servidor.log)")
                                 .arg(esperaMs / 1000)
                                 .arg(raiz));
            }
            QThread::msleep(50);
        }
    }
    ::close(inicio);
    r.prefixo = QStringLiteral("127.0.0.1/%1:").arg(porta);
    return r;
}

bool usarServidorDados(ConnectionParams &p, const QString &raizServidor, const QString &raizEmbutida)
{
    if (raizEmbutida.isEmpty() || qEnvironmentVariableIntValue("QV_EMBUTIDO") == 1 || !servidorDadosDisponivel())
        return false;
    if (p.user.isEmpty())
        p.user = QStringLiteral("SYSDBA");
    QString erro;
    const auto s = garantirServidorDados(raizServidor, raizEmbutida + QStringLiteral("/lock"), p.user, p.password, &erro);
    if (!s) {
        qWarning("Servidor de dados indisponível (%s); o banco é aberto diretamente.", qPrintable(erro));
        return false;
    }
    p.database = QFileInfo(p.database).absoluteFilePath();
    p.viaServidor = s->prefixo;
    p.password = s->senha;
    return true;
}

void soltarServidorDados()
{
    QMutexLocker trava(&g_usos);
    for (const int fd : std::as_const(usos()))
        ::close(fd);
    usos().clear();
}

} // namespace qv::db
