#include "qv/mail/transporte.h"

#include "qv/datahome.h"
#include "qv/settings/inifile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <curl/curl.h>

#include <mutex>
#include <thread>

namespace qv::mail {

namespace {

void iniciarCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The last reply line the server sent (for the texts of refusals).
struct Registro
{
    QByteArray ultimaResposta;
    QByteArray ultimaRecusa;   // the last 4xx/5xx or -ERR reply
};

int aoDepurar(CURL *, curl_infotype tipo, char *dados, size_t n, void *usuario)
{
    if (tipo != CURLINFO_HEADER_IN)
        return 0;
    auto *r = static_cast<Registro *>(usuario);
    const QByteArray linha = QByteArray(dados, static_cast<qsizetype>(n)).trimmed();
    if (linha.isEmpty())
        return 0;
    r->ultimaResposta = linha;
    if (linha.startsWith('4') || linha.startsWith('5') || linha.startsWith("-ERR"))
        r->ultimaRecusa = linha;
    return 0;
}

int aoProgredir(void *usuario, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<std::atomic<bool> *>(usuario)->load() ? 1 : 0;
}

size_t descartar(char *, size_t tamanho, size_t n, void *)
{
    return tamanho * n;
}

// "550 Sorry, no mailbox ..." -> "Sorry, no mailbox ..."; "550-5.1.1 ..." alike.
QString textoDaResposta(const QByteArray &linha)
{
    QByteArray t = linha;
    if (t.size() >= 4 && std::isdigit(static_cast<unsigned char>(t[0])) && (t[3] == ' ' || t[3] == '-'))
        t = t.mid(4);
    else if (t.startsWith("-ERR"))
        t = t.mid(4);
    return QString::fromUtf8(t).trimmed();
}

bool implicito(Seguranca s, int porta, int portaTls)
{
    return s == Seguranca::TlsImplicito || (s == Seguranca::Automatica && porta == portaTls);
}

void configurarTls(CURL *h, const Conta &c, bool tlsImplicito)
{
    curl_easy_setopt(h, CURLOPT_USE_SSL, tlsImplicito || !c.permitirSemTls ? CURLUSESSL_ALL : CURLUSESSL_TRY);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!c.caArquivo.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, QFile::encodeName(c.caArquivo).constData());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(c.timeoutConexaoMs));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(c.timeoutRespostaS));
    // a server that stops answering in the middle of a message
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(c.timeoutRespostaS));
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
}

Resultado classificar(CURLcode codigo, const char *erro, const Registro &reg)
{
    Resultado r;
    if (codigo == CURLE_OK)
        return r;
    const QString detalhe = QString::fromUtf8(erro && *erro ? erro : curl_easy_strerror(codigo));
    r.texto = detalhe;
    switch (codigo) {
    case CURLE_COULDNT_RESOLVE_HOST:
        r.falha = Falha::HostDesconhecido;
        return r;
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
        r.falha = Falha::Conexao;
        return r;
    case CURLE_USE_SSL_FAILED:
        r.falha = Falha::SemTls;
        r.texto = QStringLiteral("O servidor não oferece conexão segura (TLS).");
        return r;
    case CURLE_LOGIN_DENIED:
        r.falha = Falha::Autorizacao;
        if (!reg.ultimaRecusa.isEmpty())
            r.texto = textoDaResposta(reg.ultimaRecusa);
        return r;
    case CURLE_ABORTED_BY_CALLBACK:
        r.falha = Falha::Cancelado;
        r.texto = QStringLiteral("Envio interrompido.");
        return r;
    case CURLE_READ_ERROR:
    case CURLE_FILE_COULDNT_READ_FILE:
        r.falha = Falha::Anexo;
        return r;
    default:
        break;
    }
    // a refused recipient: "RCPT failed: 550" with the server's text as the last reply
    if (detalhe.startsWith(QLatin1String("RCPT failed: 5"))) {
        r.falha = Falha::DestinatarioRecusado;
        r.texto = textoDaResposta(reg.ultimaRecusa);
        if (r.texto.isEmpty())
            r.texto = detalhe;
        return r;
    }
    r.falha = Falha::Outra;
    if (!reg.ultimaRecusa.isEmpty())
        r.texto = detalhe + QStringLiteral(" (") + QString::fromUtf8(reg.ultimaRecusa) + QLatin1Char(')');
    return r;
}

QByteArray enderecoSmtp(const QString &endereco)
{
    return '<' + endereco.trimmed().toUtf8() + '>';
}

QByteArray entreAspas(QByteArray texto)
{
    texto.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + texto + '"';
}

QByteArray nomeEEndereco(const QString &nome, const QString &endereco)
{
    const QString n = nome.trimmed();
    if (n.isEmpty())
        return enderecoSmtp(endereco);
    QByteArray parte = codificarCabecalho(n);
    if (parte == n.toLatin1())
        parte = entreAspas(parte); // plain ASCII: a quoted string
    return parte + ' ' + enderecoSmtp(endereco);
}

QByteArray tipoDoArquivo(const QString &caminho)
{
    const QString ext = QFileInfo(caminho).suffix().toLower();
    if (ext == QLatin1String("htm") || ext == QLatin1String("html"))
        return "text/html";
    if (ext == QLatin1String("pdf"))
        return "application/pdf";
    if (ext == QLatin1String("txt"))
        return "text/plain";
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return "image/jpeg";
    if (ext == QLatin1String("png"))
        return "image/png";
    return "application/octet-stream";
}

// One attachment, its own part of the message. A plain ASCII name goes as a quoted string;
// any other as RFC 2231 (filename*=UTF-8''...) with RFC 2047 words in the type's name= for
// the readers that know only that.
void anexar(curl_mime *mime, const QString &caminho)
{
    curl_mimepart *parte = curl_mime_addpart(mime);
    curl_mime_filedata(parte, QFile::encodeName(caminho).constData());
    const QString nome = QFileInfo(caminho).fileName();
    QByteArray tipo = tipoDoArquivo(caminho);
    QByteArray disposicao = "Content-Disposition: attachment; ";
    const QByteArray palavras = codificarCabecalho(nome);
    if (palavras == nome.toLatin1()) {
        disposicao += "filename=" + entreAspas(palavras);
    } else {
        disposicao += "filename*=UTF-8''" + nome.toUtf8().toPercentEncoding();
        tipo += "; name=\"" + palavras + '"';
    }
    curl_mime_type(parte, tipo.constData());
    curl_mime_headers(parte, curl_slist_append(nullptr, disposicao.constData()), 1);
    curl_mime_encoder(parte, "base64");
}

} // namespace

QStringList Mensagem::destinatarios() const
{
    QStringList lista;
    if (!para.isEmpty())
        lista << para;
    return lista + paraMais;
}

QStringList Mensagem::arquivosAnexos() const
{
    QStringList lista;
    if (!anexo.isEmpty())
        lista << anexo;
    return lista + anexosMais;
}

bool enderecoValido(const QString &endereco)
{
    const QString e = endereco;
    if (e.isEmpty())
        return false;
    for (const QChar ch : e) {
        if (ch.isSpace() || ch == QLatin1Char(',') || ch == QLatin1Char(';') || ch == QLatin1Char('<')
            || ch == QLatin1Char('>') || ch.unicode() < 0x20)
            return false;
    }
    const qsizetype arroba = e.indexOf(QLatin1Char('@'));
    if (arroba <= 0 || arroba != e.lastIndexOf(QLatin1Char('@')))
        return false;
    const QString dominio = e.mid(arroba + 1);
    return !dominio.isEmpty() && dominio.contains(QLatin1Char('.'));
}

QByteArray codificarCabecalho(const QString &valor)
{
    QString v = valor;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    bool ascii = true;
    for (const QChar ch : v)
        if (ch.unicode() >= 0x7f || ch.unicode() < 0x20) {
            ascii = false;
            break;
        }
    if (ascii)
        return v.toLatin1();
    // encoded words of at most 75 characters: 45 bytes of UTF-8 become 60 of base64;
    // a character is never split between two words
    QByteArray saida;
    QByteArray pedaco;
    auto fechar = [&] {
        if (pedaco.isEmpty())
            return;
        if (!saida.isEmpty())
            saida += ' ';
        saida += "=?UTF-8?B?" + pedaco.toBase64() + "?=";
        pedaco.clear();
    };
    for (qsizetype i = 0; i < v.size(); ++i) {
        QString ch(v[i]);
        if (v[i].isHighSurrogate() && i + 1 < v.size())
            ch += v[++i];
        const QByteArray b = ch.toUtf8();
        if (pedaco.size() + b.size() > 45)
            fechar();
        pedaco += b;
    }
    fechar();
    return saida;
}

Resultado loginPop3(const Conta &c)
{
    iniciarCurl();
    CURL *h = curl_easy_init();
    if (!h)
        return {Falha::Outra, QStringLiteral("Falha ao iniciar a conexão.")};
    const bool tls = implicito(c.pop3Seguranca, c.pop3Porta, 995);
    const int porta = c.pop3Porta > 0 ? c.pop3Porta : (tls ? 995 : 110);
    const QByteArray url = QByteArray(tls ? "pop3s://" : "pop3://") + c.pop3Host.trimmed().toUtf8() + ':'
                           + QByteArray::number(porta) + '/';
    char erro[CURL_ERROR_SIZE] = {0};
    Registro reg;
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, erro);
    const QByteArray usuario = c.usuario.toUtf8();
    const QByteArray senha = c.senha.toUtf8();
    curl_easy_setopt(h, CURLOPT_USERNAME, usuario.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, senha.constData());
    configurarTls(h, c, tls);
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L); // log in, nothing to list
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, descartar);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, aoDepurar);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &reg);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    const CURLcode rc = curl_easy_perform(h);
    curl_easy_cleanup(h);
    return classificar(rc, erro, reg);
}

struct ClienteSmtp::Dados
{
    Conta conta;
    CURL *h = nullptr;
    std::atomic<bool> cancelado{false};
    long conexoes = 0;
    bool mecanismoPlain = false;   // the server offers PLAIN but not LOGIN
};

ClienteSmtp::ClienteSmtp(const Conta &conta) : d(std::make_unique<Dados>())
{
    d->conta = conta;
}

ClienteSmtp::~ClienteSmtp()
{
    fechar();
}

void ClienteSmtp::cancelar()
{
    d->cancelado = true;
}

long ClienteSmtp::conexoesAbertas() const
{
    return d->conexoes;
}

void ClienteSmtp::fechar()
{
    if (d->h) {
        curl_easy_cleanup(d->h); // QUIT on the open connection
        d->h = nullptr;
    }
}

Resultado ClienteSmtp::enviar(const Mensagem &m)
{
    const QStringList destinatarios = m.destinatarios();
    const QStringList anexos = m.arquivosAnexos();
    bool enderecosValidos = enderecoValido(m.deEndereco) && !destinatarios.isEmpty();
    for (const QString &e : destinatarios)
        enderecosValidos = enderecosValidos && enderecoValido(e);
    if (!enderecosValidos)
        return {Falha::Outra, QStringLiteral("Endereço de e-mail inválido.")};
    for (const QString &a : anexos) {
        QFile f(a);
        if (a.isEmpty() || !f.open(QIODevice::ReadOnly))
            return {Falha::Anexo, QStringLiteral("Não foi possível ler o arquivo anexo %1: %2").arg(a, f.errorString())};
    }
    iniciarCurl();
    const Conta &c = d->conta;
    if (!d->h) {
        d->h = curl_easy_init();
        if (!d->h)
            return {Falha::Outra, QStringLiteral("Falha ao iniciar a conexão.")};
    }
    CURL *h = d->h;
    curl_easy_reset(h); // keeps the open connection
    const bool tls = implicito(c.smtpSeguranca, c.smtpPorta, 465);
    const QByteArray url = QByteArray(tls ? "smtps://" : "smtp://") + c.smtpHost.trimmed().toUtf8() + ':'
                           + QByteArray::number(c.smtpPorta) + '/';
    char erro[CURL_ERROR_SIZE] = {0};
    Registro reg;
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, erro);
    configurarTls(h, c, tls);
    const QByteArray usuario = c.usuario.toUtf8();
    const QByteArray senha = c.senha.toUtf8();
    if (c.autenticar) {
        curl_easy_setopt(h, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, senha.constData());
        curl_easy_setopt(h, CURLOPT_LOGIN_OPTIONS, d->mecanismoPlain ? "AUTH=PLAIN" : "AUTH=LOGIN");
    }
    const QByteArray de = enderecoSmtp(m.deEndereco);
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, de.constData());
    // one RCPT TO each; a refusal of any of them ends the transfer before DATA
    curl_slist *rcpt = nullptr;
    QByteArray paraCabecalho;
    for (const QString &e : destinatarios) {
        rcpt = curl_slist_append(rcpt, enderecoSmtp(e).constData());
        if (!paraCabecalho.isEmpty())
            paraCabecalho += ",\r\n "; // one address a line: long lists stay within the line limit
        paraCabecalho += enderecoSmtp(e);
    }
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt);

    // headers
    curl_slist *cab = nullptr;
    auto cabecalho = [&](const QByteArray &linha) { cab = curl_slist_append(cab, linha.constData()); };
    cabecalho("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    cabecalho("From: " + nomeEEndereco(m.deNome, m.deEndereco));
    cabecalho("To: " + paraCabecalho);
    cabecalho("Subject: " + codificarCabecalho(m.assunto));
    const QByteArray dominio = m.deEndereco.mid(m.deEndereco.indexOf(QLatin1Char('@')) + 1).toUtf8();
    cabecalho("Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' + dominio + '>');
    if (m.confirmacaoLeitura)
        cabecalho("Disposition-Notification-To: " + enderecoSmtp(m.deEndereco));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, cab);

    // body and attachments
    curl_mime *mime = curl_mime_init(h);
    curl_mimepart *texto = curl_mime_addpart(mime);
    QByteArray corpo = m.corpo.toUtf8();
    corpo.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
    curl_mime_data(texto, corpo.constData(), static_cast<size_t>(corpo.size()));
    curl_mime_type(texto, m.html ? "text/html; charset=UTF-8" : "text/plain; charset=UTF-8");
    curl_mime_encoder(texto, "quoted-printable");
    for (const QString &a : anexos)
        anexar(mime, a);
    curl_easy_setopt(h, CURLOPT_MIMEPOST, mime);

    d->cancelado = false;
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, aoProgredir);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &d->cancelado);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, aoDepurar);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &reg);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);

    const CURLcode rc = curl_easy_perform(h);
    long novas = 0;
    curl_easy_getinfo(h, CURLINFO_NUM_CONNECTS, &novas);
    d->conexoes += novas;
    curl_mime_free(mime);
    curl_slist_free_all(cab);
    curl_slist_free_all(rcpt);
    // the options point at locals: clear them before they go
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(h, CURLOPT_MIMEPOST, nullptr);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, nullptr);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 0L);
    Resultado r = classificar(rc, erro, reg);
    if (!r.ok() && r.falha != Falha::DestinatarioRecusado)
        fechar(); // a broken or refused session is not reused
    // LOGIN not offered (no refusal came from the server, its last reply was the greeting's
    // 250): the server offers only PLAIN; once more with it
    if (r.falha == Falha::Autorizacao && c.autenticar && !d->mecanismoPlain && reg.ultimaRecusa.isEmpty()) {
        d->mecanismoPlain = true;
        return enviar(m);
    }
    return r;
}

void aguardarSemTravar(const std::function<void()> &trabalho, bool semEntrada)
{
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        trabalho();
        return;
    }
    std::atomic<bool> pronto{false};
    std::exception_ptr falha;
    std::thread t([&] {
        try {
            trabalho();
        } catch (...) {
            falha = std::current_exception();
        }
        pronto = true;
    });
    QEventLoop laco;
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, &laco, [&] {
        if (pronto)
            laco.quit();
    });
    relogio.start(10);
    if (!pronto)
        laco.exec(semEntrada ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
    t.join();
    if (falha)
        std::rethrow_exception(falha);
}

ConfiguracaoEmail lerConfiguracaoEmail()
{
    const qv::IniFile ini(qv::dataPath(QStringLiteral("config.ini")));
    ConfiguracaoEmail c;
    c.permitirSemTls = ini.readInteger(QStringLiteral("EMAIL"), QStringLiteral("PERMITIR_SEM_TLS"), 0) == 1;
    c.caArquivo = ini.readString(QStringLiteral("EMAIL"), QStringLiteral("CA_ARQUIVO")).trimmed();
    return c;
}

} // namespace qv::mail
