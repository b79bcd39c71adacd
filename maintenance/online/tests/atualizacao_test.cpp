// The online update against a real HTTPS server on 127.0.0.1 (python3 http.server in ssl,
// certificate and Ed25519 keys made by the test with openssl), on real files.
#include "fixture.h"
#include "qv/config/configini.h"
#include "qv/datamodule/testing.h"
#include "qv/mail/servidoresteste.h"
#include "qv/maintenance/online/atualizacaoonline.h"
#include "qv/messages.h"
#include "servidorhttps.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

using namespace qv::maintenance::online;

namespace {

QByteArray ler(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

void escrever(const QString &arquivo, const QByteArray &conteudo)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
}

QString sha(const QByteArray &b)
{
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
}

QStringList textos(const qv::ScriptedMessages &m)
{
    QStringList t;
    for (const auto &r : m.shown())
        t << r.text;
    return t;
}

// What the server publishes for a release.
enum class Publicacao { Assinada, DigestoErrado, OutraChave, SemAssinatura };

// An update server, the program's folder with the running executable, and the checker.
struct Cenario
{
    QString home;
    qv::mail::CertificadoTeste cert;
    qvtest::ServidorHttpsTeste https{cert};
    qvtest::ChavesAssinatura chaves;
    QTemporaryDir programa;
    QByteArray antigo = QByteArray("programa em uso 3.0.14\n").repeated(100);
    QByteArray novo;
    int encerrados = 0;
    qint64 inicio = -1, ultimoRecebido = -1;
    int terminos = 0;

    explicit Cenario(const QString &pastaDados) : home(pastaDados)
    {
        for (int i = 0; i < 3 * 1024 * 1024 / 32; ++i)
            novo += QByteArray::number(i).rightJustified(31, '0') + '\n';
        escrever(executavel(), antigo);
        QFile::setPermissions(executavel(), QFile::permissions(executavel()) | QFileDevice::ExeOwner);
    }
    QString executavel() const { return programa.filePath(kArquivoPrograma); }

    void publicar(const QString &versao, Publicacao p = Publicacao::Assinada)
    {
        https.gravar(kArquivoPrograma, novo);
        QString digesto = sha(novo);
        if (p == Publicacao::DigestoErrado)
            digesto = sha(novo + "x");
        QString assinatura = chaves.assinar(mensagemAssinada(versao, digesto));
        if (p == Publicacao::OutraChave)
            assinatura = qvtest::ChavesAssinatura().assinar(mensagemAssinada(versao, digesto));
        QByteArray ini = "[QUORVEL]\r\nVERSAO=" + versao.toUtf8() + "\r\nSHA256=" + digesto.toUtf8() + "\r\n";
        if (p != Publicacao::SemAssinatura)
            ini += "ASSINATURA=" + assinatura.toUtf8() + "\r\n";
        https.gravar(kArquivoVersao, ini);
    }

    bool publicarEIniciar(const QString &versao, Publicacao p = Publicacao::Assinada)
    {
        publicar(versao, p);
        return https.iniciar();
    }

    OpcoesAtualizacao opcoes() const
    {
        OpcoesAtualizacao o;
        o.enderecoBase = https.endereco();
        o.caArquivo = cert.ca();
        o.pastaDados = home;
        o.executavel = executavel();
        o.chavePublica = chaves.publica();
        o.timeoutSemDadosS = 5;
        return o;
    }

    std::unique_ptr<AtualizacaoOnline> criar(OpcoesAtualizacao o)
    {
        auto a = std::make_unique<AtualizacaoOnline>(std::move(o));
        a->encerrarPrograma = [this] { ++encerrados; };
        a->aoIniciar = [this](qint64 t) { inicio = t; };
        a->aoReceber = [this](qint64 n) { ultimoRecebido = n; };
        a->aoTerminar = [this] { ++terminos; };
        return a;
    }
    std::unique_ptr<AtualizacaoOnline> criar() { return criar(opcoes()); }

    // The program's folder holds only the executable it held before.
    void esperarIntacto() const
    {
        EXPECT_EQ(ler(executavel()), antigo);
        EXPECT_EQ(QDir(programa.path()).entryList(QDir::Files | QDir::Hidden), QStringList{kArquivoPrograma});
        EXPECT_FALSE(QFileInfo::exists(QDir(home).filePath(kPastaAtualizacao + "/" + kArquivoPrograma)));
    }
};

} // namespace

TEST(AtualizacaoOnline, VersaoComparadaComoTextoNaoOfereceAMesmaEPerguntaPorQualquerOutra)
{
    struct Caso
    {
        QString servidor;
        bool pergunta;
    };
    for (const Caso &c : {Caso{"3.0.14", false}, Caso{"3.0.15", true}, Caso{"3.0.13", true}, Caso{"", false}}) {
        SCOPED_TRACE(c.servidor.toStdString());
        qv::datamodule::TestHome home;
        Cenario s(home.path());
        ASSERT_TRUE(s.chaves.ok());
        s.publicar(c.servidor);
        ASSERT_TRUE(s.https.iniciar()) << s.https.erro().toStdString();
        qv::ScriptedMessages m(false);   // No to the question
        auto a = s.criar();
        a->ChecarNovaVersao(nullptr, "3.0.14");
        EXPECT_EQ(a->ArquivoBaixado, 1);
        ASSERT_EQ(m.shown().size(), 1u);
        if (c.pergunta) {
            EXPECT_TRUE(m.shown()[0].question);
            EXPECT_EQ(m.shown()[0].text, kPerguntaAtualizar);
        } else {
            EXPECT_EQ(m.shown()[0].text, kUltimaVersao);
            EXPECT_EQ(m.shown()[0].title, kTituloUltimaVersao);
        }
        // No (or nothing to offer): only the version file changed
        s.esperarIntacto();
        EXPECT_EQ(ler(a->arquivoVersaoLocal()), ler(QDir(s.https.pasta()).filePath(kArquivoVersao)));
        EXPECT_EQ(s.encerrados, 0);
        EXPECT_EQ(s.https.pedidos().filter("Quorvel").filter(QRegularExpression("Quorvel$")).size(), 0);
    }
}

TEST(AtualizacaoOnline, SimSubstituiOExecutavelGuardaOAntigoEEncerraSoEsteProgramaComProgresso)
{
    qv::datamodule::TestHome home;
    Cenario s(home.path());
    ASSERT_TRUE(s.publicarEIniciar("3.0.15")) << s.https.erro().toStdString();
    qv::ScriptedMessages m(true);
    auto a = s.criar();
    QStringList rotulos;
    a->aoMostrarRotulo = [&](const QString &t) { rotulos << t; };
    a->ChecarNovaVersao(nullptr, "3.0.14");
    EXPECT_EQ(textos(m), (QStringList{kPerguntaAtualizar, kSeraEncerrado}));
    EXPECT_EQ(m.shown().back().title, "Quorvel");
    EXPECT_EQ(ler(s.executavel()), s.novo);
    EXPECT_TRUE(QFileInfo(s.executavel()).isExecutable());
    EXPECT_EQ(ler(s.programa.filePath(kProgramaAntigo)), s.antigo);
    EXPECT_EQ(QDir(s.programa.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{kArquivoPrograma, kProgramaAntigo}));
    EXPECT_EQ(s.encerrados, 1);
    // the gauge: the size announced, the bytes received, the end, for both files
    EXPECT_EQ(s.inicio, s.novo.size());
    EXPECT_EQ(s.ultimoRecebido, s.novo.size());
    EXPECT_EQ(s.terminos, 2);
    EXPECT_EQ(rotulos, (QStringList{"Baixando..." + kArquivoVersao, "", "Baixando..." + kArquivoPrograma, "", ""}));

    // a second update keeps only the last replaced executable as QuorvelAntigo
    const QByteArray segundo = s.novo;
    s.novo = QByteArray("versão 3.0.16\n").repeated(1000);
    s.publicar("3.0.16");
    a->ChecarNovaVersao(nullptr, "3.0.15");
    EXPECT_EQ(ler(s.executavel()), s.novo);
    EXPECT_EQ(ler(s.programa.filePath(kProgramaAntigo)), segundo);
    EXPECT_EQ(s.encerrados, 2);
}

TEST(AtualizacaoOnline, DownloadQueNaoConfereNaoSubstituiNadaEApagaOArquivo)
{
    for (const Publicacao p : {Publicacao::DigestoErrado, Publicacao::OutraChave, Publicacao::SemAssinatura}) {
        SCOPED_TRACE(int(p));
        qv::datamodule::TestHome home;
        Cenario s(home.path());
        ASSERT_TRUE(s.publicarEIniciar("3.0.15", p)) << s.https.erro().toStdString();
        qv::ScriptedMessages m(true);
        auto a = s.criar();
        a->ChecarNovaVersao(nullptr, "3.0.14");
        EXPECT_EQ(textos(m), (QStringList{kPerguntaAtualizar, kAssinaturaNaoConfere}));
        EXPECT_EQ(a->ArquivoBaixado, 0);
        EXPECT_EQ(s.encerrados, 0);
        s.esperarIntacto();
        // the download was fetched whole and then thrown away
        EXPECT_EQ(s.https.pedidos().filter(QRegularExpression("/Quorvel$")).size(), 2);
    }
}

TEST(AtualizacaoOnline, PastaDoProgramaSemGravacaoDeixaOArquivoConferidoEmAtualizacao)
{
    qv::datamodule::TestHome home;
    Cenario s(home.path());
    ASSERT_TRUE(s.publicarEIniciar("3.0.15")) << s.https.erro().toStdString();
    qv::ScriptedMessages m(true);
    auto a = s.criar();
    a->arquivos.pastaGravavel = [](const QString &) { return false; };
    a->ChecarNovaVersao(nullptr, "3.0.14");
    const QString pendente = QDir(home.path()).filePath("atualizacao/Quorvel");
    ASSERT_EQ(m.shown().size(), 2u);
    EXPECT_EQ(m.shown()[1].text, kPastaSemGravacao.arg(s.programa.path(), pendente));
    EXPECT_EQ(ler(pendente), s.novo);
    EXPECT_TRUE(QFileInfo(pendente).isExecutable());
    EXPECT_EQ(ler(s.executavel()), s.antigo);
    EXPECT_EQ(QDir(s.programa.path()).entryList(QDir::Files | QDir::Hidden), QStringList{kArquivoPrograma});
    EXPECT_EQ(s.encerrados, 0);
}

TEST(AtualizacaoOnline, RenomearQueFalhaDevolveONomeAoProgramaAtual)
{
    qv::datamodule::TestHome home;
    Cenario s(home.path());
    ASSERT_TRUE(s.publicarEIniciar("3.0.15")) << s.https.erro().toStdString();
    qv::ScriptedMessages m(true);
    auto a = s.criar();
    const auto real = a->arquivos.renomear;
    a->arquivos.renomear = [&](const QString &de, const QString &para) {
        return de.endsWith(".novo") ? false : real(de, para);   // the new file cannot take the name
    };
    a->ChecarNovaVersao(nullptr, "3.0.14");
    ASSERT_EQ(m.shown().size(), 2u);
    EXPECT_TRUE(m.shown()[1].text.startsWith(kFalhaSubstituir));
    EXPECT_EQ(ler(s.executavel()), s.antigo);
    EXPECT_FALSE(QFileInfo::exists(s.programa.filePath(kProgramaAntigo)));
    EXPECT_EQ(s.encerrados, 0);
}

TEST(AtualizacaoOnline, ServidorQueInterrompeNoMeioDeixaOExecutavelIntacto)
{
    qv::datamodule::TestHome home;
    Cenario s(home.path());
    s.publicar("3.0.15");
    s.https.cortar(kArquivoPrograma);
    ASSERT_TRUE(s.https.iniciar()) << s.https.erro().toStdString();
    qv::ScriptedMessages m(true);
    auto a = s.criar();
    a->ChecarNovaVersao(nullptr, "3.0.14");
    ASSERT_EQ(m.shown().size(), 2u);
    EXPECT_TRUE(m.shown()[1].text.startsWith(kFalhaComunicacao)) << m.shown()[1].text.toStdString();
    EXPECT_EQ(a->ArquivoBaixado, 0);
    EXPECT_EQ(s.encerrados, 0);
    s.esperarIntacto();
}

TEST(AtualizacaoOnline, FalhasDeRedeMostramAsDuasMensagensENadaMuda)
{
    qv::datamodule::TestHome home;
    struct Caso
    {
        const char *nome;
        std::function<void(Cenario &, OpcoesAtualizacao &)> preparar;
        QString primeira;   // the start of the first message
    };
    const int portaFechada = qv::mail::portaLivre();
    const std::vector<Caso> casos{
        {"404", [](Cenario &, OpcoesAtualizacao &) {}, kArquivoInexistente},
        {"sem servidor",
         [&](Cenario &, OpcoesAtualizacao &o) { o.enderecoBase = QStringLiteral("https://127.0.0.1:%1/").arg(portaFechada); },
         kFalhaComunicacao},
        {"host desconhecido", [](Cenario &, OpcoesAtualizacao &o) { o.enderecoBase = "https://atualiza.invalid/"; },
         kSemInternet},
        {"certificado não confiável", [](Cenario &, OpcoesAtualizacao &o) { o.caArquivo.clear(); }, kFalhaComunicacao},
        {"http sem TLS",
         [](Cenario &, OpcoesAtualizacao &o) { o.enderecoBase.replace("https://", "http://"); }, kFalhaComunicacao},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Cenario s(home.path());
        QFile::remove(QDir(home.path()).filePath(kArquivoVersao));
        ASSERT_TRUE(s.https.iniciar()) << s.https.erro().toStdString();   // publishes nothing
        OpcoesAtualizacao o = s.opcoes();
        c.preparar(s, o);
        qv::ScriptedMessages m(true);
        auto a = s.criar(o);
        a->ChecarNovaVersao(nullptr, "3.0.14");
        ASSERT_EQ(m.shown().size(), 2u) << textos(m).join(" | ").toStdString();
        EXPECT_TRUE(m.shown()[0].text.startsWith(c.primeira)) << m.shown()[0].text.toStdString();
        EXPECT_EQ(m.shown()[1].text, kNaoEncontrado);
        EXPECT_EQ(a->ArquivoBaixado, 0);
        EXPECT_FALSE(QFileInfo::exists(QDir(home.path()).filePath(kArquivoVersao)));
        s.esperarIntacto();
    }
}

TEST(AtualizacaoOnline, AssinaturaConferidaComAChaveEmbutida)
{
    qvtest::ChavesAssinatura k;
    ASSERT_TRUE(k.ok());
    const QByteArray msg = mensagemAssinada(" 3.0.15 ", QString(64, 'A'));
    EXPECT_EQ(msg, "QUORVEL\nVERSAO=3.0.15\nSHA256=" + QByteArray(64, 'a') + "\n");
    const QString sig = k.assinar(msg);
    EXPECT_TRUE(assinaturaValida(k.publica(), msg, sig));
    EXPECT_FALSE(assinaturaValida(k.publica(), msg + "x", sig));
    EXPECT_FALSE(assinaturaValida(chavePublicaEmbutida(), msg, sig));   // not the maker's key
    EXPECT_FALSE(assinaturaValida(k.publica(), msg, "não é base64"));
    EXPECT_FALSE(assinaturaValida(k.publica(), msg, ""));
    EXPECT_EQ(chavePublicaEmbutida().size(), 32);
}

// ---- the main window's weekly check and menu command with the real checker ---------------

TEST(AtualizacaoSemanal, SeisDiasNenhumaSeteDiasUmaDuasAtivacoesNoMesmoDiaUma)
{
    qvtest::Ambiente amb;
    amb.logar(1);
    qv::mainwindow::TForm1 &w = amb.criar();
    amb.t.dm.PrimeiraCarga = 0;
    const QDate hoje(2026, 12, 18);
    w.definirHoje(hoje);
    Cenario s(amb.t.home.path());
    s.publicar(w.estado().Versao);
    ASSERT_TRUE(s.https.iniciar()) << s.https.erro().toStdString();
    auto v = std::make_shared<AtualizacaoOnline>(s.opcoes());   // the main window's own gauge
    qv::mainwindow::definirVerificadorAtualizacao(v);
    const auto checagens = [&] { return s.https.pedidos().filter(QRegularExpression("/arqatual.dll$")).size() / 2; };

    qv::config::ConfigIni ini;
    ini.arquivo().writeDate("ATUALIZA", "DataUltimaChecagem", hoje.addDays(-6));
    w.FormActivate();
    EXPECT_EQ(checagens(), 0);
    ini.arquivo().writeDate("ATUALIZA", "DataUltimaChecagem", hoje.addDays(-7));
    w.FormActivate();
    EXPECT_EQ(checagens(), 1);
    w.FormActivate();   // the same day again
    EXPECT_EQ(checagens(), 1);
    EXPECT_EQ(qv::config::ConfigIni().dataUltimaChecagem(), hoje);
    EXPECT_EQ(textos(amb.mensagens), QStringList{kUltimaVersao});
    EXPECT_EQ(w.estado().TamanhoDownload, ler(v->arquivoVersaoLocal()).size());
    EXPECT_TRUE(w.LBL_ARQBAIXANDO->isHidden());
    EXPECT_TRUE(w.Gauge1->isHidden());

    // "Verificar Atualizações" runs it at once, whatever the date
    EXPECT_TRUE(w.executar("VerificarAtualizaes1Click"));
    EXPECT_EQ(checagens(), 2);
    EXPECT_EQ(textos(amb.mensagens), (QStringList{kUltimaVersao, kUltimaVersao}));
    qv::mainwindow::definirVerificadorAtualizacao(nullptr);
}
