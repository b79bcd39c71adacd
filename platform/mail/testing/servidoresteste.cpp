#include "qv/mail/servidoresteste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv::mail {

namespace {

QString python()
{
    const QString env = qEnvironmentVariable("QV_PYTHON");
    return env.isEmpty() ? QStringLiteral("/usr/bin/python3") : env;
}

bool escutando(int porta)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(porta));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

bool gravar(const QString &arquivo, const QByteArray &texto)
{
    QFile f(arquivo);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(texto) == texto.size();
}

} // namespace

void pararProcesso(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(2000);
    }
}

bool iniciarServidorPython(QProcess &proc, const QStringList &args, int &porta, QString &erro)
{
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
        porta = portaLivre();
        proc.setProcessChannelMode(QProcess::SeparateChannels);
        proc.start(python(), args + QStringList{QStringLiteral("--port"), QString::number(porta)});
        if (!proc.waitForStarted(5000)) {
            erro = proc.errorString();
            return false;
        }
        QElapsedTimer t;
        t.start();
        QByteArray saida;
        while (t.elapsed() < 15000 && proc.state() == QProcess::Running) {
            proc.waitForReadyRead(100);
            saida += proc.readAllStandardOutput();
            if (saida.contains("READY"))
                return true;
        }
        erro = QString::fromUtf8(proc.readAllStandardError());
        pararProcesso(proc);
    }
    return false;
}

int portaLivre()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = 0;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int porta = 0;
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &n) == 0)
        porta = ntohs(a.sin_port);
    ::close(s);
    return porta;
}

// ---- certificate ------------------------------------------------------------------------

CertificadoTeste::CertificadoTeste()
{
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    p.start(QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
             QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
             QStringLiteral("-keyout"), chave(), QStringLiteral("-out"), ca(), QStringLiteral("-days"),
             QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
             QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1")});
    m_ok = p.waitForFinished(20000) && p.exitCode() == 0 && QFile::exists(ca());
    // dovecot's login processes read the key as another user
    QFile::setPermissions(chave(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                       | QFileDevice::ReadGroup);
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup
                                            | QFileDevice::ExeGroup);
}

QString CertificadoTeste::ca() const
{
    return m_dir.filePath(QStringLiteral("cert.pem"));
}

QString CertificadoTeste::chave() const
{
    return m_dir.filePath(QStringLiteral("key.pem"));
}

// ---- SMTP -------------------------------------------------------------------------------

ServidorSmtpTeste::ServidorSmtpTeste(const Opcoes &o, const CertificadoTeste &cert) : m_o(o), m_cert(cert) {}

ServidorSmtpTeste::~ServidorSmtpTeste()
{
    parar();
}

bool ServidorSmtpTeste::iniciar()
{
    QStringList args = {QStringLiteral(QV_SERVIDOR_SMTP_PY), QStringLiteral("--out"), m_dir.path(),
                        QStringLiteral("--cert"), m_cert.ca(), QStringLiteral("--key"), m_cert.chave(),
                        QStringLiteral("--user"), m_o.usuario, QStringLiteral("--password"), m_o.senha,
                        QStringLiteral("--mechs"), m_o.mecanismos, QStringLiteral("--mode"),
                        m_o.modo == Modo::StartTls ? QStringLiteral("starttls")
                        : m_o.modo == Modo::Implicito ? QStringLiteral("implicit")
                                                       : QStringLiteral("plain")};
    for (const QString &r : m_o.recusar)
        args << QStringLiteral("--refuse") << r;
    return iniciarServidorPython(m_proc, args, m_porta, m_erro);
}

void ServidorSmtpTeste::parar()
{
    pararProcesso(m_proc);
}

QList<MensagemRecebida> ServidorSmtpTeste::recebidas() const
{
    QList<MensagemRecebida> lista;
    const QDir d(m_dir.path());
    for (const QString &nome : d.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile f(d.filePath(nome));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        MensagemRecebida m;
        m.mailFrom = o.value(QStringLiteral("mail_from")).toString();
        for (const auto &v : o.value(QStringLiteral("rcpt_to")).toArray())
            m.rcptTo << v.toString();
        m.auth = o.value(QStringLiteral("auth")).toString();
        m.tls = o.value(QStringLiteral("tls")).toBool();
        m.deNome = o.value(QStringLiteral("from_name")).toString();
        m.deEndereco = o.value(QStringLiteral("from_addr")).toString();
        m.para = o.value(QStringLiteral("to")).toString();
        m.assunto = o.value(QStringLiteral("subject")).toString();
        m.confirmacao = o.value(QStringLiteral("dnt")).toString();
        m.corpo = o.value(QStringLiteral("body")).toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        m.tipoCorpo = o.value(QStringLiteral("body_type")).toString();
        for (const auto &v : o.value(QStringLiteral("attachments")).toArray()) {
            const QJsonObject a = v.toObject();
            m.anexos.append({a.value(QStringLiteral("filename")).toString(), a.value(QStringLiteral("type")).toString(),
                             QByteArray::fromBase64(a.value(QStringLiteral("data")).toString().toLatin1())});
        }
        lista.append(m);
    }
    return lista;
}

// ---- POP3 -------------------------------------------------------------------------------

ServidorPop3Teste::ServidorPop3Teste(const QString &usuario, const QString &senha, const CertificadoTeste &cert)
    : m_usuario(usuario), m_senha(senha), m_cert(cert)
{
}

ServidorPop3Teste::~ServidorPop3Teste()
{
    parar();
}

bool ServidorPop3Teste::disponivel()
{
    return QFile::exists(QStringLiteral("/usr/sbin/dovecot"))
           && QFile::exists(QStringLiteral("/usr/lib/dovecot/pop3-login"));
}

bool ServidorPop3Teste::iniciar()
{
    const QString raiz = m_dir.path();
    QFile::setPermissions(raiz, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                    | QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup
                                    | QFileDevice::ExeGroup);
    QDir(raiz).mkpath(QStringLiteral("run"));
    QDir(raiz).mkpath(QStringLiteral("state"));
    QDir(raiz).mkpath(QStringLiteral("home/u"));
    // run as the current user; root may not run the login processes, so under root they
    // run as Debian's dovecot users and the mailbox belongs to dovenull
    QString interno, grupoInterno, login;
    uid_t uid = ::getuid();
    gid_t gid = ::getgid();
    if (uid == 0) {
        const passwd *dn = ::getpwnam("dovenull");
        if (!dn || !::getpwnam("dovecot") || !::getgrnam("dovecot")) {
            m_erro = QStringLiteral("users dovecot/dovenull missing");
            return false;
        }
        interno = QStringLiteral("dovecot");
        grupoInterno = QStringLiteral("dovecot");
        login = QStringLiteral("dovenull");
        uid = dn->pw_uid;
        gid = dn->pw_gid;
        const QByteArray casa = QFile::encodeName(raiz + QStringLiteral("/home/u"));
        if (::chown(casa.constData(), uid, gid) != 0) {
            m_erro = QStringLiteral("chown failed");
            return false;
        }
    } else {
        const passwd *eu = ::getpwuid(uid);
        const group *g = ::getgrgid(gid);
        interno = login = QString::fromLocal8Bit(eu ? eu->pw_name : "");
        grupoInterno = QString::fromLocal8Bit(g ? g->gr_name : "");
    }
    // passwd-file: user:{PLAIN}password:uid:gid::home
    if (!gravar(raiz + QStringLiteral("/passwd"),
                QStringLiteral("%1:{PLAIN}%2:%3:%4::%5/home/u\n")
                    .arg(m_usuario, m_senha)
                    .arg(uid)
                    .arg(gid)
                    .arg(raiz)
                    .toUtf8())) {
        m_erro = QStringLiteral("cannot write passwd");
        return false;
    }
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
        m_portaStls = portaLivre();
        m_portaTls = portaLivre();
        if (m_portaTls == m_portaStls)
            continue;
        const QString conf = QStringLiteral(
                                 "base_dir = %1/run\n"
                                 "state_dir = %1/state\n"
                                 "log_path = %1/dovecot.log\n"
                                 "protocols = pop3\n"
                                 "listen = 127.0.0.1\n"
                                 "ssl = yes\n"
                                 "ssl_cert = <%2\n"
                                 "ssl_key = <%3\n"
                                 "auth_mechanisms = plain login\n"
                                 "auth_failure_delay = 0\n"
                                 "first_valid_uid = 1\n"
                                 "default_internal_user = %4\n"
                                 "default_internal_group = %5\n"
                                 "default_login_user = %6\n"
                                 "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN %1/passwd\n}\n"
                                 "userdb {\n  driver = passwd-file\n  args = %1/passwd\n}\n"
                                 "mail_location = maildir:%1/home/u/Maildir\n"
                                 "service pop3-login {\n  chroot =\n"
                                 "  inet_listener pop3 {\n    address = 127.0.0.1\n    port = %7\n  }\n"
                                 "  inet_listener pop3s {\n    address = 127.0.0.1\n    port = %8\n    ssl = yes\n  }\n}\n"
                                 "service imap-login {\n  chroot =\n}\n"
                                 "service anvil {\n  chroot =\n}\n"
                                 "service stats {\n  chroot =\n}\n")
                                 .arg(raiz, m_cert.ca(), m_cert.chave(), interno, grupoInterno, login)
                                 .arg(m_portaStls)
                                 .arg(m_portaTls);
        gravar(raiz + QStringLiteral("/dovecot.conf"), conf.toUtf8());
        m_proc.start(QStringLiteral("/usr/sbin/dovecot"),
                     {QStringLiteral("-F"), QStringLiteral("-c"), raiz + QStringLiteral("/dovecot.conf")});
        if (!m_proc.waitForStarted(5000)) {
            m_erro = m_proc.errorString();
            return false;
        }
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000 && m_proc.state() == QProcess::Running) {
            if (escutando(m_portaStls) && escutando(m_portaTls))
                return true;
            QThread::msleep(20);
        }
        QFile log(raiz + QStringLiteral("/dovecot.log"));
        log.open(QIODevice::ReadOnly);
        m_erro = QString::fromUtf8(m_proc.readAllStandardError()) + QString::fromUtf8(log.readAll());
        pararProcesso(m_proc);
    }
    return false;
}

void ServidorPop3Teste::parar()
{
    pararProcesso(m_proc);
}

int ServidorPop3Teste::logins() const
{
    QFile log(m_dir.filePath(QStringLiteral("dovecot.log")));
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    return static_cast<int>(log.readAll().count("pop3-login: Info: Login:"));
}

} // namespace qv::mail
