#pragma once
// Sending e-mail through the shop's own account, on libcurl.
//
//   qv::mail::Conta conta;                  // servers, login, security
//   conta.smtpHost = "smtp.loja.com.br"; conta.smtpPorta = 587; conta.autenticar = true; ...
//   if (auto r = qv::mail::loginPop3(conta); !r.ok()) ...   // POP before SMTP, when wanted
//   qv::mail::ClienteSmtp smtp(conta);
//   qv::mail::Resultado r = smtp.enviar(mensagem);          // the connection stays open
//   r = smtp.enviar(outra);                                 // ... and is reused
//
// Every login and message travels inside TLS (STARTTLS, or TLS from the first byte on
// ports 465 and 995) with the server's certificate checked against the system's
// authorities or `caArquivo`; a plain connection only when `permitirSemTls` is set.
// The SMTP login is LOGIN, or PLAIN when the server offers only that.
//
// Calls block; ClienteSmtp::cancelar() may be called from another thread and makes the
// transfer in progress end with Falha::Cancelado. aguardarSemTravar() runs a call on a
// worker thread while the calling (window) thread keeps processing its events.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

namespace qv::mail {

enum class Seguranca {
    Automatica,   // TLS from the first byte on 465 (SMTP) and 995 (POP3), STARTTLS/STLS otherwise
    ExigirStartTls,
    TlsImplicito
};

struct Conta
{
    QString smtpHost;
    int smtpPorta = 25;
    Seguranca smtpSeguranca = Seguranca::Automatica;
    QString pop3Host;          // empty: no POP3 login
    int pop3Porta = 0;         // 0: 110, or 995 with TLS from the first byte
    Seguranca pop3Seguranca = Seguranca::Automatica;
    QString usuario;
    QString senha;             // clear, only in memory
    bool autenticar = false;   // the SMTP server wants a login
    bool permitirSemTls = false;
    QString caArquivo;         // authorities that sign the servers' certificates; empty: the system's
    int timeoutConexaoMs = 30000;
    int timeoutRespostaS = 60;
};

// One message: "To:" lists every recipient and each gets its own RCPT TO; the attachments
// follow the body, each its own part, in order (`anexo` first), under their files' names.
struct Mensagem
{
    QString deEndereco;
    QString deNome;            // display name
    QString para;              // an address
    QStringList paraMais;      // further recipients, after `para`
    QString assunto;
    QString corpo;
    bool html = false;         // the body is HTML
    QString anexo;             // path of a file; empty: none
    QStringList anexosMais;    // further files to attach, after `anexo`
    bool confirmacaoLeitura = false; // Disposition-Notification-To the sender

    QStringList destinatarios() const;   // `para` (when given), then `paraMais`
    QStringList arquivosAnexos() const;  // `anexo` (when given), then `anexosMais`
};

enum class Falha {
    Nenhuma,
    HostDesconhecido,      // the name gives no address
    Conexao,               // could not connect, time-out, TLS refused or certificate not trusted
    SemTls,                // the server offers no STARTTLS and plain connections are not allowed
    Autorizacao,           // the server refused the login
    DestinatarioRecusado,  // the server refused a recipient (5xx to RCPT): nothing is sent
    Anexo,                 // a file to attach cannot be read: nothing is sent
    Cancelado,
    Outra
};

struct Resultado
{
    Falha falha = Falha::Nenhuma;
    QString texto;          // the failure's text (the server's reply when it gave one)
    bool ok() const { return falha == Falha::Nenhuma; }
};

// An address the system sends to: something before and after one "@", a "." after it,
// and no blank, comma, semicolon, CR or LF anywhere.
bool enderecoValido(const QString &endereco);

// RFC 2047 "encoded words" (UTF-8, base64) for a header value that is not plain ASCII;
// plain ASCII comes back as it is. CR and LF become blanks.
QByteArray codificarCabecalho(const QString &valor);

// POP3 login (USER/PASS or SASL inside STLS or TLS from the first byte), then quit.
Resultado loginPop3(const Conta &conta);

class ClienteSmtp
{
public:
    explicit ClienteSmtp(const Conta &conta);
    ~ClienteSmtp();
    ClienteSmtp(const ClienteSmtp &) = delete;
    ClienteSmtp &operator=(const ClienteSmtp &) = delete;

    // Connects (when not yet connected), logs in once per connection, sends one message.
    // Every address and every attachment is checked before anything goes out.
    Resultado enviar(const Mensagem &m);
    void cancelar();   // any thread
    void fechar();     // QUIT and close the connection

    // Connections opened so far (a reused connection is not counted again).
    long conexoesAbertas() const;

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};

// Runs `trabalho` on a worker thread; meanwhile the calling thread processes its events
// (repaints, timers; user input too unless `semEntrada`). Without an application object the
// work runs directly.
void aguardarSemTravar(const std::function<void()> &trabalho, bool semEntrada = true);

// Settings of [EMAIL] in config.ini of the data home.
struct ConfiguracaoEmail
{
    bool permitirSemTls = false;   // PERMITIR_SEM_TLS (default 0)
    QString caArquivo;             // CA_ARQUIVO (empty: the system's certificates)
};
ConfiguracaoEmail lerConfiguracaoEmail();

} // namespace qv::mail
