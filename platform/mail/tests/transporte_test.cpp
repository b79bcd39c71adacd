// The mail transport against real servers on 127.0.0.1: python3-aiosmtpd for SMTP and
// dovecot for POP3, with a certificate made here by openssl.
#include "qv/mail/servidoresteste.h"
#include "qv/mail/transporte.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

using namespace qv::mail;

namespace {

CertificadoTeste &certificado()
{
    static CertificadoTeste c;
    return c;
}

using Opcoes = ServidorSmtpTeste::Opcoes;
using Modo = ServidorSmtpTeste::Modo;

Conta contaPara(const ServidorSmtpTeste &s, const Opcoes &o)
{
    Conta c;
    c.smtpHost = QStringLiteral("127.0.0.1");
    c.smtpPorta = s.porta();
    c.smtpSeguranca = o.modo == Modo::Implicito ? Seguranca::TlsImplicito : Seguranca::Automatica;
    c.usuario = o.usuario;
    c.senha = o.senha;
    c.autenticar = true;
    c.caArquivo = certificado().ca();
    c.timeoutConexaoMs = 5000;
    c.timeoutRespostaS = 10;
    return c;
}

Mensagem mensagem(const QString &para = QStringLiteral("cliente@exemplo.com.br"))
{
    Mensagem m;
    m.deEndereco = QStringLiteral("loja@teste.com.br");
    m.deNome = QStringLiteral("Loja São João");
    m.para = para;
    m.assunto = QStringLiteral("Orçamento da Loja São João");
    m.corpo = QStringLiteral("Segue em anexo Orçamento solicitado conforme contato\nLinha 2 com acentuação");
    return m;
}

class Smtp : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(certificado().ok()); }

    std::unique_ptr<ServidorSmtpTeste> servidor(const Opcoes &o)
    {
        auto s = std::make_unique<ServidorSmtpTeste>(o, certificado());
        EXPECT_TRUE(s->iniciar()) << s->erro().toStdString();
        return s;
    }
};

TEST(Enderecos, ValidOnlyWithOneAtADotAfterItAndNothingThatBreaksAHeader)
{
    const struct
    {
        const char *endereco;
        bool valido;
    } casos[] = {
        {"cliente@exemplo.com.br", true},  {"a.b@c.d", true},
        {"", false},                       {"semarroba.com.br", false},
        {"sem@ponto", false},              {"@exemplo.com", false},
        {"dois@@exemplo.com", false},      {"a b@exemplo.com", false},
        {"a@exemplo.com\r\nBcc: x@y.z", false}, {"a@exemplo.com\n", false},
        {"a@exemplo.com,b@exemplo.com", false}, {"a@exemplo.com;b@exemplo.com", false},
        {"nome <a@exemplo.com>", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(enderecoValido(QString::fromUtf8(c.endereco)), c.valido) << c.endereco;
}

TEST(Cabecalhos, AsciiStaysAccentsBecomeEncodedWordsOfAtMost75)
{
    EXPECT_EQ(codificarCabecalho(QStringLiteral("Teste simples")), QByteArray("Teste simples"));
    EXPECT_EQ(codificarCabecalho(QStringLiteral("linha\r\nBcc: x@y.z")), QByteArray("linha  Bcc: x@y.z"));
    const QString longo = QStringLiteral("Orçamento nº 123 — promoção de verão para clientes da Loja São João ção ção");
    const QByteArray c = codificarCabecalho(longo);
    QString junto;
    for (const QByteArray &palavra : c.split(' ')) {
        EXPECT_LE(palavra.size(), 75) << palavra.constData();
        ASSERT_TRUE(palavra.startsWith("=?UTF-8?B?") && palavra.endsWith("?="));
        junto += QString::fromUtf8(QByteArray::fromBase64(palavra.mid(10, palavra.size() - 12)));
    }
    EXPECT_EQ(junto, longo);
}

TEST_F(Smtp, StartTlsLoginAndTheMessageAsTheReaderSeesIt)
{
    Opcoes o;
    auto s = servidor(o);
    QTemporaryDir dir;
    const QString anexo = dir.filePath(QStringLiteral("orcamento.htm"));
    QByteArray bytes("<html><body>Orçamento</body></html>\n");
    bytes.append('\0').append("\xff\xfe binário");
    {
        QFile f(anexo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    ClienteSmtp cli(contaPara(*s, o));
    Mensagem m = mensagem();
    m.anexo = anexo;
    m.confirmacaoLeitura = true;
    const Resultado r = cli.enviar(m);
    ASSERT_TRUE(r.ok()) << r.texto.toStdString();
    // a second message on the same connection carries its own body and no attachment
    Mensagem m2 = mensagem(QStringLiteral("outro@exemplo.com.br"));
    m2.corpo = QStringLiteral("Só o segundo");
    ASSERT_TRUE(cli.enviar(m2).ok());
    EXPECT_EQ(cli.conexoesAbertas(), 1);
    cli.fechar();

    const auto rec = s->recebidas();
    ASSERT_EQ(rec.size(), 2);
    EXPECT_TRUE(rec[0].tls);
    EXPECT_EQ(rec[0].auth, QStringLiteral("LOGIN"));
    EXPECT_EQ(rec[0].mailFrom, QStringLiteral("loja@teste.com.br"));
    EXPECT_EQ(rec[0].rcptTo, QStringList{QStringLiteral("cliente@exemplo.com.br")});
    EXPECT_EQ(rec[0].deNome, QStringLiteral("Loja São João"));
    EXPECT_EQ(rec[0].deEndereco, QStringLiteral("loja@teste.com.br"));
    EXPECT_EQ(rec[0].assunto, QStringLiteral("Orçamento da Loja São João"));
    EXPECT_EQ(rec[0].corpo.trimmed(), m.corpo);
    EXPECT_EQ(rec[0].confirmacao, QStringLiteral("<loja@teste.com.br>"));
    ASSERT_EQ(rec[0].anexos.size(), 1);
    EXPECT_EQ(rec[0].anexos[0].nome, QStringLiteral("orcamento.htm"));
    EXPECT_EQ(rec[0].anexos[0].dados, bytes);

    EXPECT_EQ(rec[1].corpo.trimmed(), QStringLiteral("Só o segundo"));
    EXPECT_TRUE(rec[1].anexos.isEmpty());
    EXPECT_TRUE(rec[1].confirmacao.isEmpty());
}

QString escrever(const QTemporaryDir &dir, const QString &nome, const QByteArray &bytes)
{
    const QString caminho = dir.filePath(nome);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << caminho.toStdString();
    return caminho;
}

TEST_F(Smtp, OneMessageToEveryRecipientWithEachAttachmentInOrder)
{
    Opcoes o;
    auto s = servidor(o);
    QTemporaryDir dir;
    const struct
    {
        QString nome, tipo;
        QByteArray dados;
    } arquivos[] = {
        {QStringLiteral("pedido.pdf"), QStringLiteral("application/pdf"), QByteArray("%PDF-1.4\n\0\x01\xff fim")},
        {QStringLiteral("relatório de caixa – São João.htm"), QStringLiteral("text/html"),
         QByteArray("<html><body>CR\xC9" "DITO</body></html>")},
        {QStringLiteral("notas \"do\" dia.txt"), QStringLiteral("text/plain"), QByteArray("linha 1\r\nlinha 2\r\n")},
    };
    Mensagem m = mensagem(QStringLiteral("dono@loja.com.br"));
    m.paraMais = {QStringLiteral("gerente@loja.com.br")};
    m.anexo = escrever(dir, arquivos[0].nome, arquivos[0].dados);
    m.anexosMais = {escrever(dir, arquivos[1].nome, arquivos[1].dados),
                    escrever(dir, arquivos[2].nome, arquivos[2].dados)};
    ClienteSmtp cli(contaPara(*s, o));
    const Resultado r = cli.enviar(m);
    ASSERT_TRUE(r.ok()) << r.texto.toStdString();
    // the next message on the same connection has only its own recipient and attachment
    Mensagem m2 = mensagem(QStringLiteral("outro@exemplo.com.br"));
    m2.anexosMais = {m.anexosMais[1]};
    ASSERT_TRUE(cli.enviar(m2).ok());
    EXPECT_EQ(cli.conexoesAbertas(), 1);

    const auto rec = s->recebidas();
    ASSERT_EQ(rec.size(), 2);
    EXPECT_EQ(rec[0].rcptTo, (QStringList{QStringLiteral("dono@loja.com.br"), QStringLiteral("gerente@loja.com.br")}));
    EXPECT_EQ(rec[0].para, QStringLiteral("dono@loja.com.br, gerente@loja.com.br"));   // "To:" as read
    EXPECT_EQ(rec[0].corpo.trimmed(), m.corpo);
    ASSERT_EQ(rec[0].anexos.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rec[0].anexos[i].nome, arquivos[i].nome);
        EXPECT_EQ(rec[0].anexos[i].tipo, arquivos[i].tipo);
        EXPECT_EQ(rec[0].anexos[i].dados, arquivos[i].dados);
    }
    EXPECT_EQ(rec[1].rcptTo, QStringList{QStringLiteral("outro@exemplo.com.br")});
    EXPECT_EQ(rec[1].para, QStringLiteral("outro@exemplo.com.br"));
    ASSERT_EQ(rec[1].anexos.size(), 1);
    EXPECT_EQ(rec[1].anexos[0].nome, arquivos[2].nome);
}

TEST_F(Smtp, AnUnreadableAttachmentAmongSeveralSendsNothingAndTheCorrectedMessageGoes)
{
    Opcoes o;
    auto s = servidor(o);
    QTemporaryDir dir;
    Mensagem m = mensagem();
    m.paraMais = {QStringLiteral("gerente@loja.com.br")};
    m.anexo = escrever(dir, QStringLiteral("caixa.htm"), "caixa");
    m.anexosMais = {escrever(dir, QStringLiteral("vendas.htm"), "vendas"), dir.filePath(QStringLiteral("sumiu.htm"))};
    ClienteSmtp cli(contaPara(*s, o));
    const Resultado r = cli.enviar(m);
    EXPECT_EQ(r.falha, Falha::Anexo) << r.texto.toStdString();
    EXPECT_TRUE(r.texto.contains(QStringLiteral("sumiu.htm"))) << r.texto.toStdString();
    EXPECT_EQ(cli.conexoesAbertas(), 0);   // checked before connecting
    EXPECT_TRUE(s->recebidas().isEmpty());

    escrever(dir, QStringLiteral("sumiu.htm"), "voltou");
    ASSERT_TRUE(cli.enviar(m).ok());
    const auto rec = s->recebidas();
    ASSERT_EQ(rec.size(), 1);
    ASSERT_EQ(rec[0].anexos.size(), 3);
    EXPECT_EQ(rec[0].anexos[2].dados, QByteArray("voltou"));
}

TEST_F(Smtp, ARefusedOrInvalidSecondRecipientSendsToNobody)
{
    Opcoes o;
    o.recusar = {QStringLiteral("ninguem@exemplo.com.br")};
    auto s = servidor(o);
    ClienteSmtp cli(contaPara(*s, o));
    Mensagem m = mensagem(QStringLiteral("dono@loja.com.br"));
    m.paraMais = {QStringLiteral("ninguem@exemplo.com.br"), QStringLiteral("gerente@loja.com.br")};
    Resultado r = cli.enviar(m);
    EXPECT_EQ(r.falha, Falha::DestinatarioRecusado) << r.texto.toStdString();
    EXPECT_EQ(r.texto, QStringLiteral("Sorry, no mailbox here by that name. (#5.1.1)"));
    EXPECT_TRUE(s->recebidas().isEmpty());

    for (const QString &ruim : {QString(), QStringLiteral("gerente arroba loja"), QStringLiteral("a@b.com\r\nBcc: x@y.z")}) {
        m.paraMais = {QStringLiteral("gerente@loja.com.br"), ruim};
        r = cli.enviar(m);
        EXPECT_EQ(r.falha, Falha::Outra) << ruim.toStdString();
        EXPECT_EQ(r.texto, QStringLiteral("Endereço de e-mail inválido."));
    }
    EXPECT_TRUE(s->recebidas().isEmpty());

    // the operator takes the refused address out: the same client sends to the others
    m.paraMais = {QStringLiteral("gerente@loja.com.br")};
    r = cli.enviar(m);
    ASSERT_TRUE(r.ok()) << r.texto.toStdString();
    const auto rec = s->recebidas();
    ASSERT_EQ(rec.size(), 1);
    EXPECT_EQ(rec[0].rcptTo, (QStringList{QStringLiteral("dono@loja.com.br"), QStringLiteral("gerente@loja.com.br")}));
}

TEST_F(Smtp, LoginMechanismLoginUnlessTheServerOffersOnlyPlain)
{
    for (const QString &mecs : {QStringLiteral("LOGIN"), QStringLiteral("PLAIN")}) {
        Opcoes o;
        o.mecanismos = mecs;
        o.modo = Modo::Implicito;
        auto s = servidor(o);
        ClienteSmtp cli(contaPara(*s, o));
        const Resultado r = cli.enviar(mensagem());
        ASSERT_TRUE(r.ok()) << mecs.toStdString() << ": " << r.texto.toStdString();
        ASSERT_TRUE(cli.enviar(mensagem()).ok());
        const auto rec = s->recebidas();
        ASSERT_EQ(rec.size(), 2);
        EXPECT_EQ(rec[0].auth, mecs);
        EXPECT_EQ(rec[1].auth, mecs);
        EXPECT_TRUE(rec[0].tls);
    }
}

TEST_F(Smtp, FailuresAreClassified)
{
    Opcoes o;
    o.recusar = {QStringLiteral("ninguem@exemplo.com.br")};
    auto s = servidor(o);
    Opcoes semTls;
    semTls.modo = Modo::SemTls;
    auto plano = servidor(semTls);
    CertificadoTeste outro;
    ASSERT_TRUE(outro.ok());

    struct Caso
    {
        const char *nome;
        std::function<void(Conta &, Mensagem &)> ajuste;
        Falha esperada;
        bool entregue;
    };
    const Caso casos[] = {
        {"wrong password", [](Conta &c, Mensagem &) { c.senha = QStringLiteral("errada"); }, Falha::Autorizacao, false},
        {"no login", [](Conta &c, Mensagem &) { c.autenticar = false; }, Falha::Nenhuma, true},
        {"unknown host", [](Conta &c, Mensagem &) { c.smtpHost = QStringLiteral("servidor-que-nao-existe.invalid"); },
         Falha::HostDesconhecido, false},
        {"nothing listens", [](Conta &c, Mensagem &) { c.smtpPorta = portaLivre(); }, Falha::Conexao, false},
        {"certificate of another authority",
         [&](Conta &c, Mensagem &) { c.caArquivo = outro.ca(); }, Falha::Conexao, false},
        {"refused recipient", [](Conta &, Mensagem &m) { m.para = QStringLiteral("ninguem@exemplo.com.br"); },
         Falha::DestinatarioRecusado, false},
        {"unreadable attachment", [](Conta &, Mensagem &m) { m.anexo = QStringLiteral("/nao/existe.pdf"); },
         Falha::Anexo, false},
        {"server without STARTTLS",
         [&](Conta &c, Mensagem &) { c.smtpPorta = plano->porta(); c.autenticar = false; }, Falha::SemTls, false},
        {"server without STARTTLS, plain allowed",
         [&](Conta &c, Mensagem &) {
             c.smtpPorta = plano->porta();
             c.autenticar = false;
             c.permitirSemTls = true;
         },
         Falha::Nenhuma, false},
    };
    for (const Caso &k : casos) {
        Conta c = contaPara(*s, o);
        Mensagem m = mensagem();
        k.ajuste(c, m);
        const int antes = static_cast<int>(s->recebidas().size());
        ClienteSmtp cli(c);
        const Resultado r = cli.enviar(m);
        EXPECT_EQ(r.falha, k.esperada) << k.nome << ": " << r.texto.toStdString();
        EXPECT_EQ(static_cast<int>(s->recebidas().size()), antes + (k.entregue ? 1 : 0)) << k.nome;
        if (k.esperada == Falha::DestinatarioRecusado)
            EXPECT_EQ(r.texto, QStringLiteral("Sorry, no mailbox here by that name. (#5.1.1)"));
        if (k.esperada != Falha::Nenhuma)
            EXPECT_FALSE(r.texto.isEmpty()) << k.nome;
    }
    EXPECT_EQ(plano->recebidas().size(), 1);
}

TEST_F(Smtp, ARefusedRecipientDoesNotStopTheNextOnes)
{
    Opcoes o;
    o.recusar = {QStringLiteral("b@exemplo.com.br")};
    auto s = servidor(o);
    ClienteSmtp cli(contaPara(*s, o));
    EXPECT_TRUE(cli.enviar(mensagem(QStringLiteral("a@exemplo.com.br"))).ok());
    EXPECT_EQ(cli.enviar(mensagem(QStringLiteral("b@exemplo.com.br"))).falha, Falha::DestinatarioRecusado);
    EXPECT_TRUE(cli.enviar(mensagem(QStringLiteral("c@exemplo.com.br"))).ok());
    const auto rec = s->recebidas();
    ASSERT_EQ(rec.size(), 2);
    EXPECT_EQ(rec[0].rcptTo, QStringList{QStringLiteral("a@exemplo.com.br")});
    EXPECT_EQ(rec[1].rcptTo, QStringList{QStringLiteral("c@exemplo.com.br")});
}

TEST_F(Smtp, CancelEndsTheTransferInProgress)
{
    Opcoes o;
    auto s = servidor(o);
    QTemporaryDir dir;
    const QString anexo = dir.filePath(QStringLiteral("grande.bin"));
    {
        QFile f(anexo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(40 * 1024 * 1024, 'x'));
    }
    ClienteSmtp cli(contaPara(*s, o));
    cli.cancelar(); // a cancel before the send does not stick to it
    Mensagem m = mensagem();
    ASSERT_TRUE(cli.enviar(m).ok());
    m.anexo = anexo;
    std::thread t([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        cli.cancelar();
    });
    const Resultado r = cli.enviar(m);
    t.join();
    EXPECT_EQ(r.falha, Falha::Cancelado) << r.texto.toStdString();
    EXPECT_EQ(s->recebidas().size(), 1);
}

TEST(SemTravar, TheCallingThreadKeepsProcessingEvents)
{
    int argc = 1;
    char nome[] = "mail_tests";
    char *argv[] = {nome};
    QCoreApplication app(argc, argv);
    int batidas = 0;
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&] { ++batidas; });
    relogio.start(5);
    bool feito = false;
    aguardarSemTravar([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        feito = true;
    });
    EXPECT_TRUE(feito);
    EXPECT_GE(batidas, 5);
    EXPECT_THROW(aguardarSemTravar([] { throw std::runtime_error("x"); }), std::runtime_error);
}

TEST(Pop3, LoginInsideStlsOrTlsAndARefusedPassword)
{
    if (!ServidorPop3Teste::disponivel())
        GTEST_SKIP() << "dovecot-pop3d not installed";
    ASSERT_TRUE(certificado().ok());
    ServidorPop3Teste pop(QStringLiteral("loja@teste.com.br"), QStringLiteral("p0p-s3nha"), certificado());
    ASSERT_TRUE(pop.iniciar()) << pop.erro().toStdString();
    Conta c;
    c.pop3Host = QStringLiteral("127.0.0.1");
    c.usuario = QStringLiteral("loja@teste.com.br");
    c.senha = QStringLiteral("p0p-s3nha");
    c.caArquivo = certificado().ca();
    c.timeoutConexaoMs = 5000;

    c.pop3Porta = pop.portaStls();
    Resultado r = loginPop3(c);
    EXPECT_TRUE(r.ok()) << r.texto.toStdString();

    c.pop3Porta = pop.portaTls();
    c.pop3Seguranca = Seguranca::TlsImplicito;
    r = loginPop3(c);
    EXPECT_TRUE(r.ok()) << r.texto.toStdString();

    c.senha = QStringLiteral("errada");
    r = loginPop3(c);
    EXPECT_EQ(r.falha, Falha::Autorizacao) << r.texto.toStdString();

    CertificadoTeste outro;
    c.senha = QStringLiteral("p0p-s3nha");
    c.caArquivo = outro.ca();
    EXPECT_EQ(loginPop3(c).falha, Falha::Conexao);
}

} // namespace
