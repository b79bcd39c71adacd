#pragma once
// Test servers of the online update and the daily e-mail, real processes on 127.0.0.1:
//   qv::mail::CertificadoTeste cert;
//   ServidorHttpsTeste https(cert);            // python3 http.server inside ssl
//   https.gravar("arqatual.dll", "...");       // the files it serves
//   ASSERT_TRUE(https.iniciar()) << https.erro();
//   ... https.endereco() ("https://127.0.0.1:PORT/"), https.pedidos() ...
//   ChavesAssinatura chaves;                   // an Ed25519 pair made with openssl
//   chaves.assinar(mensagem)                   // base64 signature (openssl pkeyutl)
//   ServidorSmtpLimite smtp(cert, "u", "s");   // aiosmtpd refusing with "The limit on ..."
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace qv::mail { class CertificadoTeste; }

namespace qvtest {

// A python3 script started with "--port N" added, ready when it prints READY.
class ProcessoTeste
{
public:
    ~ProcessoTeste();
    bool iniciar(const QString &script, const QStringList &args);
    void parar();
    int porta() const { return m_porta; }
    QString erro() const { return m_erro; }

private:
    QProcess m_proc;
    int m_porta = 0;
    QString m_erro;
};

class ServidorHttpsTeste
{
public:
    explicit ServidorHttpsTeste(const qv::mail::CertificadoTeste &cert);
    void gravar(const QString &nome, const QByteArray &conteudo);
    void cortar(const QString &nome) { m_cortar << nome; }   // before iniciar()
    bool iniciar();
    void parar() { m_proc.parar(); }
    QString endereco() const;
    QString pasta() const { return m_dir.filePath(QStringLiteral("www")); }
    QStringList pedidos() const;   // request paths so far
    QString erro() const { return m_proc.erro(); }

private:
    const qv::mail::CertificadoTeste &m_cert;
    QTemporaryDir m_dir;
    QStringList m_cortar;
    ProcessoTeste m_proc;
};

class ChavesAssinatura
{
public:
    ChavesAssinatura();
    bool ok() const { return m_publica.size() == 32; }
    QByteArray publica() const { return m_publica; }
    QString assinar(const QByteArray &mensagem) const;   // base64; empty on failure

private:
    QTemporaryDir m_dir;
    QByteArray m_publica;
};

class ServidorSmtpLimite
{
public:
    ServidorSmtpLimite(const qv::mail::CertificadoTeste &cert, const QString &usuario, const QString &senha);
    bool iniciar();
    int porta() const { return m_proc.porta(); }
    QString erro() const { return m_proc.erro(); }

private:
    const qv::mail::CertificadoTeste &m_cert;
    QString m_usuario, m_senha;
    ProcessoTeste m_proc;
};

} // namespace qvtest
