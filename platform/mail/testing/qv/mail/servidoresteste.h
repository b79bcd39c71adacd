#pragma once
// Test helpers (library qv_mail_testing): real mail servers on 127.0.0.1, started and
// stopped by the test, with a certificate the test makes with openssl.
//
//   qv::mail::CertificadoTeste cert;                     // cert.pem / key.pem for 127.0.0.1
//   qv::mail::ServidorSmtpTeste smtp({.usuario = "loja", .senha = "s1"}, cert);
//   ASSERT_TRUE(smtp.iniciar()) << smtp.erro();
//   ... send to 127.0.0.1:smtp.porta() with conta.caArquivo = cert.ca() ...
//   auto recebidas = smtp.recebidas();                   // parsed back by the server
//
//   qv::mail::ServidorPop3Teste pop("loja", "s1", cert); // dovecot, private configuration
//   ASSERT_TRUE(pop.iniciar()) << pop.erro();            // pop.portaStls(), pop.portaTls()
//
// Both stop in their destructors (the process by its pid, waits bounded).
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace qv::mail {

class CertificadoTeste
{
public:
    CertificadoTeste();          // makes a self-signed certificate for localhost/127.0.0.1
    bool ok() const { return m_ok; }
    QString ca() const;          // the certificate (its own authority)
    QString chave() const;
    QString pasta() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// A free TCP port on 127.0.0.1 (bound and released).
int portaLivre();

// Starts a test server written in Python (`args`: its script and options) on a free port
// of 127.0.0.1 (passed as "--port N") and waits until it prints "READY"; a port taken in
// between is tried again, three times in all. True with `porta` set; false with the
// server's error output in `erro`.
bool iniciarServidorPython(QProcess &proc, const QStringList &args, int &porta, QString &erro);
// Ends a process started for a test (terminate, then kill).
void pararProcesso(QProcess &p);

struct MensagemRecebida
{
    QString mailFrom;
    QStringList rcptTo;
    QString auth;          // SASL mechanism used ("LOGIN", "PLAIN"), empty without login
    bool tls = false;
    QString deNome, deEndereco, para, assunto;
    QString confirmacao;   // Disposition-Notification-To
    QString corpo;         // decoded text, line ends as LF
    QString tipoCorpo;     // text/plain, text/html
    struct Anexo
    {
        QString nome, tipo;
        QByteArray dados;
    };
    QList<Anexo> anexos;
};

class ServidorSmtpTeste
{
public:
    enum class Modo { StartTls, Implicito, SemTls };
    struct Opcoes
    {
        Modo modo = Modo::StartTls;
        QString usuario = QStringLiteral("loja@teste.com.br");
        QString senha = QStringLiteral("s3nh@Forte");
        QString mecanismos = QStringLiteral("LOGIN PLAIN");
        QStringList recusar;  // recipients answered with 550
    };
    ServidorSmtpTeste(const Opcoes &o, const CertificadoTeste &cert);
    ~ServidorSmtpTeste();
    bool iniciar();
    void parar();
    int porta() const { return m_porta; }
    QString erro() const { return m_erro; }
    QList<MensagemRecebida> recebidas() const;   // in the order taken

private:
    Opcoes m_o;
    const CertificadoTeste &m_cert;
    QTemporaryDir m_dir;
    QProcess m_proc;
    int m_porta = 0;
    QString m_erro;
};

class ServidorPop3Teste
{
public:
    ServidorPop3Teste(const QString &usuario, const QString &senha, const CertificadoTeste &cert);
    ~ServidorPop3Teste();
    static bool disponivel();   // dovecot installed
    bool iniciar();
    void parar();
    int portaStls() const { return m_portaStls; }
    int portaTls() const { return m_portaTls; }
    QString erro() const { return m_erro; }
    int logins() const;         // successful logins so far (from the server's log)

private:
    QString m_usuario, m_senha;
    const CertificadoTeste &m_cert;
    QTemporaryDir m_dir;
    QProcess m_proc;
    int m_portaStls = 0, m_portaTls = 0;
    QString m_erro;
};

} // namespace qv::mail
