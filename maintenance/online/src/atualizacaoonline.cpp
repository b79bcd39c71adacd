#include "qv/maintenance/online/atualizacaoonline.h"

#include "qv/datahome.h"
#include "qv/mail/transporte.h"
#include "qv/mainwindow/tform1.h"
#include "qv/messages.h"
#include "qv/settings/inifile.h"
#include "qv/wholefile.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include <curl/curl.h>
#include <openssl/evp.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace qv::maintenance::online {

namespace {

const QString kSecaoVersao = QStringLiteral("QUORVEL");

void iniciarCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the transfer thread shares with the window thread.
struct Andamento
{
    std::atomic<qint64> total{0};
    std::atomic<qint64> recebido{0};
};

struct Destino
{
    QFile *arquivo = nullptr;   // null: the content is discarded after the first block
    bool descartou = false;
    bool falhaGravacao = false;
};

size_t aoReceberDados(char *dados, size_t tamanho, size_t n, void *usuario)
{
    auto *d = static_cast<Destino *>(usuario);
    const size_t total = tamanho * n;
    if (!d->arquivo) {
        d->descartou = true;
        return 0;   // the address answers: no need to read the rest
    }
    if (d->arquivo->write(dados, qint64(total)) != qint64(total)) {
        d->falhaGravacao = true;
        return 0;
    }
    return total;
}

int aoProgredir(void *usuario, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
{
    auto *a = static_cast<Andamento *>(usuario);
    a->total = qint64(dltotal);
    a->recebido = qint64(dlnow);
    return 0;
}

QString textoStatus(long status)
{
    return QStringLiteral("HTTP/1.1 %1").arg(status) + (status == 404 ? QStringLiteral(" Not Found") : QString());
}

qv::mainwindow::TForm1 *janelaPrincipal(QWidget *parent)
{
    return qobject_cast<qv::mainwindow::TForm1 *>(parent);
}

void encerrarPadrao(QWidget *parent)
{
    if (parent)
        parent->window()->close();
    QCoreApplication::exit(0);
}

} // namespace

// ---- signature and digest ------------------------------------------------------------------

QByteArray mensagemAssinada(const QString &versao, const QString &sha256Hex)
{
    return QStringLiteral("QUORVEL\nVERSAO=%1\nSHA256=%2\n").arg(versao.trimmed(), sha256Hex.trimmed().toLower()).toUtf8();
}

bool assinaturaValida(const QByteArray &chavePublica, const QByteArray &mensagem, const QString &assinaturaBase64)
{
    const auto dec = QByteArray::fromBase64Encoding(assinaturaBase64.trimmed().toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    if (!dec || dec.decoded.size() != 64 || chavePublica.size() != 32)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> chave(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(chavePublica.constData()), 32),
        &EVP_PKEY_free);
    if (!chave)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, chave.get()) != 1)
        return false;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(dec.decoded.constData()),
                            size_t(dec.decoded.size()), reinterpret_cast<const unsigned char *>(mensagem.constData()),
                            size_t(mensagem.size()))
           == 1;
}

QString sha256Arquivo(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f))
        return {};
    return QString::fromLatin1(h.result().toHex());
}

QByteArray chavePublicaEmbutida()
{
    // the public half of the maker's release key; the private half never leaves the maker
    return QByteArray::fromBase64(QByteArrayLiteral("BgKZz48H1EvPfru1pivS4VLfxRAO+KgEbjBibiQvkJE="));
}

// ---- settings ------------------------------------------------------------------------------------

OperacoesArquivo OperacoesArquivo::padrao()
{
    OperacoesArquivo o;
    o.pastaGravavel = [](const QString &pasta) { return QFileInfo(pasta).isWritable(); };
    o.renomear = [](const QString &de, const QString &para) { return QFile::rename(de, para); };
    o.remover = [](const QString &arquivo) { return !QFileInfo::exists(arquivo) || QFile::remove(arquivo); };
    return o;
}

OpcoesAtualizacao OpcoesAtualizacao::daInstalacao()
{
    OpcoesAtualizacao o;
    const qv::IniFile ini(qv::dataPath(QStringLiteral("config.ini")));
    o.enderecoBase = ini.readString(QStringLiteral("ATUALIZA"), QStringLiteral("ENDERECO")).trimmed();
    if (o.enderecoBase.isEmpty())
        o.enderecoBase = kEnderecoPadrao;
    if (!o.enderecoBase.endsWith(QLatin1Char('/')))
        o.enderecoBase += QLatin1Char('/');
    o.caArquivo = qv::mail::lerConfiguracaoEmail().caArquivo;
    o.pastaDados = qv::dataHome();
    o.executavel = QCoreApplication::applicationFilePath();
    o.chavePublica = chavePublicaEmbutida();
    return o;
}

// ---- the checker ---------------------------------------------------------------------------------

AtualizacaoOnline::AtualizacaoOnline() : m_daInstalacao(true) {}

AtualizacaoOnline::AtualizacaoOnline(OpcoesAtualizacao opcoes) : m_o(std::move(opcoes))
{
    if (!m_o.enderecoBase.isEmpty() && !m_o.enderecoBase.endsWith(QLatin1Char('/')))
        m_o.enderecoBase += QLatin1Char('/');
}

QString AtualizacaoOnline::arquivoVersaoLocal() const
{
    return QDir(m_o.pastaDados).filePath(kArquivoVersao);
}

QString AtualizacaoOnline::arquivoPendente() const
{
    return QDir(m_o.pastaDados).filePath(kPastaAtualizacao + QLatin1Char('/') + kArquivoPrograma);
}

void AtualizacaoOnline::rotulo(QWidget *parent, const QString &texto)
{
    if (aoMostrarRotulo) {
        aoMostrarRotulo(texto);
    } else if (auto *w = janelaPrincipal(parent)) {
        w->LBL_ARQBAIXANDO->setText(texto);
        w->LBL_ARQBAIXANDO->setVisible(!texto.isEmpty());
    }
}

ResultadoHttp AtualizacaoOnline::transferir(const QString &endereco, const QString &destino, QWidget *parent)
{
    ResultadoHttp r;
    if (!endereco.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        r.falha = ResultadoHttp::Falha::Outra;
        r.texto = QStringLiteral("o endereço de atualização precisa ser https: %1").arg(endereco);
        return r;
    }
    QFile arquivo(destino);
    Destino d;
    if (!destino.isEmpty()) {
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            r.falha = ResultadoHttp::Falha::Outra;
            r.texto = arquivo.errorString();
            return r;
        }
        d.arquivo = &arquivo;
    }
    iniciarCurl();
    CURL *h = curl_easy_init();
    char erro[CURL_ERROR_SIZE] = {};
    Andamento andamento;
    const QByteArray url = endereco.toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = QFile::encodeName(m_o.caArquivo);
    if (!ca.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(m_o.timeoutConexaoMs));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(m_o.timeoutSemDadosS));
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &aoReceberDados);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &d);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &aoProgredir);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &andamento);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Quorvel");

    // the gauge of the main window follows the download from the window's own thread
    auto *w = janelaPrincipal(parent);
    const bool comProgresso = !destino.isEmpty();
    auto iniciar = aoIniciar ? aoIniciar
                             : std::function<void(qint64)>([w](qint64 t) { if (w) w->IdHTTP1WorkBegin(t); });
    auto receber = aoReceber ? aoReceber
                             : std::function<void(qint64)>([w](qint64 n) { if (w) w->IdHTTP1Work(n); });
    auto terminar = aoTerminar ? aoTerminar : std::function<void()>([w] { if (w) w->IdHTTP1WorkEnd(); });
    bool iniciado = false;
    qint64 ultimo = -1;
    auto acompanhar = [&] {
        if (!comProgresso)
            return;
        const qint64 total = andamento.total, recebido = andamento.recebido;
        if (!iniciado && (total > 0 || recebido > 0)) {
            iniciado = true;
            iniciar(total);
        }
        if (iniciado && recebido != ultimo) {
            ultimo = recebido;
            receber(recebido);
        }
    };
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, acompanhar);
    relogio.start(50);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CURLcode codigo = CURLE_OK;
    qv::mail::aguardarSemTravar([&] { codigo = curl_easy_perform(h); });
    QApplication::restoreOverrideCursor();
    relogio.stop();
    acompanhar();
    if (iniciado)
        terminar();
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &r.status);
    curl_easy_cleanup(h);
    if (d.arquivo)
        arquivo.close();

    if (codigo == CURLE_WRITE_ERROR && d.descartou && r.status >= 200 && r.status < 300)
        return r;   // the address answered with content: enough for a test of presence
    if (codigo == CURLE_OK) {
        if (d.arquivo && arquivo.error() != QFileDevice::NoError) {
            r.falha = ResultadoHttp::Falha::Outra;
            r.texto = arquivo.errorString();
        }
        return r;
    }
    r.texto = QString::fromUtf8(*erro ? erro : curl_easy_strerror(codigo));
    switch (codigo) {
    case CURLE_HTTP_RETURNED_ERROR:
        r.falha = r.status == 404 ? ResultadoHttp::Falha::NaoEncontrado : ResultadoHttp::Falha::Outra;
        r.texto = textoStatus(r.status);
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
        r.falha = ResultadoHttp::Falha::HostDesconhecido;
        break;
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        r.falha = ResultadoHttp::Falha::Conexao;
        break;
    case CURLE_WRITE_ERROR:
        r.falha = ResultadoHttp::Falha::Outra;
        if (d.falhaGravacao)
            r.texto = arquivo.errorString();
        break;
    default:
        r.falha = ResultadoHttp::Falha::Outra;
        break;
    }
    return r;
}

bool AtualizacaoOnline::ExisteArquivoOnline(const QString &endereco, QWidget *parent)
{
    const ResultadoHttp r = transferir(endereco, QString(), parent);
    if (r.ok())
        return true;
    switch (r.falha) {
    case ResultadoHttp::Falha::NaoEncontrado:
        Messages::error(kArquivoInexistente, parent);
        break;
    case ResultadoHttp::Falha::HostDesconhecido:
        Messages::error(kSemInternet, parent);
        break;
    default:
        Messages::error(kFalhaComunicacao + r.texto, parent);
        break;
    }
    return false;
}

void AtualizacaoOnline::BaixarArquivoOnline(const QString &nome, QWidget *parent)
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    rotulo(parent, QStringLiteral("Baixando...") + nome);
    ArquivoBaixado = 1;
    if (!ExisteArquivoOnline(m_o.enderecoBase + nome, parent)) {
        Messages::error(kNaoEncontrado, parent);
        ArquivoBaixado = 0;
        rotulo(parent, QString());
        return;
    }
    const bool ok = nome == kArquivoVersao ? baixarVersao(parent) : baixarPrograma(parent);
    ArquivoBaixado = ok ? 1 : 0;
    rotulo(parent, QString());
}

namespace {
// The failed fetch of `nome` as the operator sees it.
void avisarFalhaDownload(const ResultadoHttp &r, const QString &nome, QWidget *parent)
{
    if (r.falha == ResultadoHttp::Falha::NaoEncontrado)
        Messages::error(kFalhaDownload404 + nome + QStringLiteral("\n\n") + r.texto, parent);
    else
        Messages::error(kFalhaComunicacao + r.texto, parent);
}
} // namespace

bool AtualizacaoOnline::baixarVersao(QWidget *parent)
{
    ResultadoHttp r;
    const QString falha = qv::writeFileWhole(arquivoVersaoLocal(), [&](const QString &temp) {
        r = transferir(m_o.enderecoBase + kArquivoVersao, temp, parent);
        return r.ok() ? QString() : r.texto;
    });
    if (falha.isEmpty())
        return true;
    if (r.ok())   // the transfer went well, the file could not take its place
        r = {ResultadoHttp::Falha::Outra, 0, falha};
    avisarFalhaDownload(r, kArquivoVersao, parent);
    return false;
}

QString AtualizacaoOnline::conferir(const QString &arquivo) const
{
    const qv::IniFile ini(arquivoVersaoLocal());
    const QString versao = ini.readString(kSecaoVersao, QStringLiteral("VERSAO")).trimmed();
    const QString sha = ini.readString(kSecaoVersao, QStringLiteral("SHA256")).trimmed().toLower();
    const QString assinatura = ini.readString(kSecaoVersao, QStringLiteral("ASSINATURA")).trimmed();
    if (versao.isEmpty() || sha.size() != 64 || assinatura.isEmpty())
        return kAssinaturaNaoConfere;
    if (!assinaturaValida(m_o.chavePublica, mensagemAssinada(versao, sha), assinatura))
        return kAssinaturaNaoConfere;
    if (sha256Arquivo(arquivo) != sha)
        return kAssinaturaNaoConfere;
    return {};
}

bool AtualizacaoOnline::baixarPrograma(QWidget *parent)
{
    const QString pasta = QFileInfo(m_o.executavel).absolutePath();
    const bool gravavel = arquivos.pastaGravavel(pasta);
    QString estagio;
    if (gravavel) {
        estagio = QDir(pasta).filePath(kArquivoPrograma + QStringLiteral(".novo"));
    } else {
        QDir().mkpath(QFileInfo(arquivoPendente()).absolutePath());
        estagio = arquivoPendente();
    }
    ResultadoHttp r;
    bool naoConfere = false;
    // the download lands under a temporary name and takes the staging name only when checked
    const QString falha = qv::writeFileWhole(
        estagio,
        [&](const QString &temp) {
            r = transferir(m_o.enderecoBase + kArquivoPrograma, temp, parent);
            if (!r.ok())
                return r.texto;
            const QString c = conferir(temp);
            naoConfere = !c.isEmpty();
            return c;
        },
        0755);
    if (!falha.isEmpty()) {
        if (naoConfere)
            Messages::error(kAssinaturaNaoConfere, parent);
        else
            avisarFalhaDownload(r.ok() ? ResultadoHttp{ResultadoHttp::Falha::Outra, 0, falha} : r, kArquivoPrograma,
                                parent);
        return false;
    }
    if (!gravavel) {
        Messages::warning(kPastaSemGravacao.arg(QDir::toNativeSeparators(pasta), QDir::toNativeSeparators(estagio)),
                          parent);
        return true;
    }
    const QString antigo = QDir(pasta).filePath(kProgramaAntigo);
    if (!arquivos.remover(antigo) || !arquivos.renomear(m_o.executavel, antigo)) {
        arquivos.remover(estagio);
        Messages::error(kFalhaSubstituir + QStringLiteral("o programa atual não pôde ser renomeado para ") + antigo,
                        parent);
        return false;
    }
    if (!arquivos.renomear(estagio, m_o.executavel)) {
        arquivos.renomear(antigo, m_o.executavel);
        arquivos.remover(estagio);
        Messages::error(kFalhaSubstituir + QStringLiteral("a nova versão não pôde tomar o nome ") + m_o.executavel,
                        parent);
        return false;
    }
    Messages::info(kSeraEncerrado, parent, QStringLiteral("Quorvel"));
    rotulo(parent, QString());
    if (encerrarPrograma)
        encerrarPrograma();
    else
        encerrarPadrao(parent);
    return true;
}

void AtualizacaoOnline::ChecarNovaVersao(QWidget *parent, const QString &versaoAtual)
{
    if (m_daInstalacao)
        m_o = OpcoesAtualizacao::daInstalacao();
    BaixarArquivoOnline(kArquivoVersao, parent);
    if (ArquivoBaixado != 1)
        return;
    const qv::IniFile ini(arquivoVersaoLocal());
    const QString versao = ini.readString(kSecaoVersao, QStringLiteral("VERSAO")).trimmed();
    if (versao.isEmpty() || versao == versaoAtual) {
        Messages::info(kUltimaVersao, parent, kTituloUltimaVersao);
        return;
    }
    if (Messages::ask(kPerguntaAtualizar, parent, true))
        BaixarArquivoOnline(kArquivoPrograma, parent);
}

void AtualizacaoOnline::verificarAgora(QWidget *parent, const QString &versaoAtual)
{
    // every transfer puts the normal cursor back itself
    ChecarNovaVersao(parent, versaoAtual);
}

std::shared_ptr<qv::mainwindow::VerificadorAtualizacao> criarAtualizacaoOnline()
{
    return std::make_shared<AtualizacaoOnline>();
}

} // namespace qv::maintenance::online
