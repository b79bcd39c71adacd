#include "servidorhttps.h"

#include "qv/mail/servidoresteste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace qvtest {

ProcessoTeste::~ProcessoTeste()
{
    parar();
}

bool ProcessoTeste::iniciar(const QString &script, const QStringList &args)
{
    return qv::mail::iniciarServidorPython(m_proc, QStringList{script} + args, m_porta, m_erro);
}

void ProcessoTeste::parar()
{
    qv::mail::pararProcesso(m_proc);
}

ServidorHttpsTeste::ServidorHttpsTeste(const qv::mail::CertificadoTeste &cert) : m_cert(cert)
{
    QDir().mkpath(pasta());
}

void ServidorHttpsTeste::gravar(const QString &nome, const QByteArray &conteudo)
{
    QFile f(QDir(pasta()).filePath(nome));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(conteudo);
}

bool ServidorHttpsTeste::iniciar()
{
    QStringList args{QStringLiteral("--dir"), pasta(), QStringLiteral("--cert"), m_cert.ca(), QStringLiteral("--key"),
                     m_cert.chave(), QStringLiteral("--log"), m_dir.filePath(QStringLiteral("pedidos.log"))};
    for (const QString &c : m_cortar)
        args << QStringLiteral("--cut") << c;
    return m_proc.iniciar(QStringLiteral(QV_SERVIDOR_HTTPS_PY), args);
}

QString ServidorHttpsTeste::endereco() const
{
    return QStringLiteral("https://127.0.0.1:%1/").arg(m_proc.porta());
}

QStringList ServidorHttpsTeste::pedidos() const
{
    QFile f(m_dir.filePath(QStringLiteral("pedidos.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

ChavesAssinatura::ChavesAssinatura()
{
    const QString priv = m_dir.filePath(QStringLiteral("chave.pem"));
    if (QProcess::execute(QStringLiteral("openssl"),
                          {QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"),
                           QStringLiteral("-out"), priv})
        != 0)
        return;
    QProcess p;
    p.start(QStringLiteral("openssl"), {QStringLiteral("pkey"), QStringLiteral("-in"), priv, QStringLiteral("-pubout"),
                                        QStringLiteral("-outform"), QStringLiteral("DER")});
    if (p.waitForFinished(10000) && p.exitCode() == 0)
        m_publica = p.readAllStandardOutput().right(32);   // the raw key ends the DER structure
}

QString ChavesAssinatura::assinar(const QByteArray &mensagem) const
{
    const QString msg = m_dir.filePath(QStringLiteral("msg.bin")), sig = m_dir.filePath(QStringLiteral("sig.bin"));
    QFile f(msg);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    f.write(mensagem);
    f.close();
    if (QProcess::execute(QStringLiteral("openssl"),
                          {QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-inkey"),
                           m_dir.filePath(QStringLiteral("chave.pem")), QStringLiteral("-rawin"), QStringLiteral("-in"),
                           msg, QStringLiteral("-out"), sig})
        != 0)
        return {};
    QFile s(sig);
    if (!s.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(s.readAll().toBase64());
}

ServidorSmtpLimite::ServidorSmtpLimite(const qv::mail::CertificadoTeste &cert, const QString &usuario,
                                       const QString &senha)
    : m_cert(cert), m_usuario(usuario), m_senha(senha)
{
}

bool ServidorSmtpLimite::iniciar()
{
    return m_proc.iniciar(QStringLiteral(QV_SMTP_LIMITE_PY),
                          {QStringLiteral("--cert"), m_cert.ca(), QStringLiteral("--key"), m_cert.chave(),
                           QStringLiteral("--user"), m_usuario, QStringLiteral("--password"), m_senha});
}

} // namespace qvtest
