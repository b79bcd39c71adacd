// The quote page in its three forms against expected files, its bytes (Latin-1, CR LF,
// escaped values), and its e-mail through a stand-in sender installed as the program's.
#include "loja_orcamento.h"
#include "qv/mainwindow/envioemail.h"
#include "qv/messages.h"
#include "qv/sales/quotes/paginaorcamento.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace qv::sales::quotes;
using qv::Decimal;
using testes::LojaOrcamento;

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The values are chosen to strain the page's encoding: "&" and "<Vendas>" must be escaped, the
// accents fit in one Latin-1 byte, and "€" does not exist in Latin-1.
DadosPagina dados()
{
    DadosPagina d;
    d.empresa.EmpNomeFantasia = QStringLiteral("LOJA SÃO JOÃO");
    d.empresa.EmpRazao = QStringLiteral("SÃO JOÃO & FILHOS LTDA");
    d.empresa.EmpEndereco = QStringLiteral("RUA DAS FLORES, 10");
    d.empresa.EmpBairro = QStringLiteral("CENTRO");
    d.empresa.EmpCidadeUf = QStringLiteral("CAMPINAS/SP");
    d.empresa.EmpCep = QStringLiteral("13010-000");
    d.empresa.EmpFone = QStringLiteral("(19) 3333-4444");
    d.empresa.EmpCnpj = QStringLiteral("12.345.678/0001-90");
    d.empresa.EmpInscEst = QStringLiteral("123.456.789.110");
    d.emissor = QStringLiteral("José <Vendas>");
    d.cargo = QStringLiteral("Gerente €");
    return d;
}

// Builds a quote in memory, with a fixed number and date so that the page is the same on each run.
// An empty type passes both tests below and gets products and services, so an empty page for it is
// due to the type and not to missing lines.
Orcamento orcamento(const QString &tipo)
{
    Orcamento o = Orcamento::novo(tipo, QDate(2026, 12, 18));
    o.numero = 42;
    o.nomecli = QStringLiteral("ANA <b>& JOÃO");
    o.email = QStringLiteral("ana@exemplo.com.br");
    o.prazo = QStringLiteral("5 dias úteis");
    // Mixes a bare LF with a CR LF, since the page must turn both into the same line break.
    o.obs = QStringLiteral("Entrega pela manhã\nMontagem inclusa\r\nPagamento à vista");
    if (tipo != kTipoServicos) {
        o.incluirProduto({101, QStringLiteral("ARROZ 5KG"), false, Decimal(22), Decimal(20), Decimal(50)}, Decimal(2),
                         Decimal(22), {});
        // The typed unit price 1234,50 differs from the catalogue's 1234, and the grid row's
        // quantity of 1,5 is the one used, not the 1 passed before it. The line comes to 1,5 x
        // 1234,50 = 1851,75.
        o.incluirProduto({102, QStringLiteral("CAMISA POLO"), true, Decimal(1234), Decimal(28), Decimal(10)}, Decimal(1),
                         *Decimal::parse(QStringLiteral("1234.5")),
                         {{11, QStringLiteral("P"), *Decimal::parse(QStringLiteral("1.5"))}});
        o.blocoProdutos.percentualDigitado(QStringLiteral("10"));
    }
    if (tipo != kTipoProdutos) {
        o.incluirServico({7, QStringLiteral("INSTALAÇÃO"), *Decimal::parse(QStringLiteral("45.5"))}, 2,
                         *Decimal::parse(QStringLiteral("45.5")));
        // Services use a typed amount where the products use a percentage, so the pages cover both
        // kinds of discount: 91,00 less 1,00 is 90,00.
        o.blocoServicos.valorDigitado(QStringLiteral("1,00"));
    }
    // Only the services form gets a validity date, which leaves the other two to show the text for
    // a missing one.
    if (tipo == kTipoServicos)
        o.validade = QDate(2027, 1, 15);
    return o;
}

// A file that cannot be opened gives an empty array, so the comparison fails instead of the test
// being skipped.
QByteArray esperado(const QString &nome)
{
    QFile f(QStringLiteral(QV_ESPERADO_DIR "/") + nome);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

TEST(PaginaOrcamento, AsTresFormasComoOsArquivosEsperados)
{
    const struct { QString tipo; const char *arquivo; } casos[] = {
        {kTipoProdutos, "orcamento_produtos.htm"},
        {kTipoServicos, "orcamento_servicos.htm"},
        {kTipoProdServ, "orcamento_prodserv.htm"},
    };
    for (const auto &c : casos) {
        const QByteArray b = paginaOrcamento(orcamento(c.tipo), dados());
        // With the variable set, the expected files are rewritten from the current page, for use
        // after an intended change of layout. The file object closes at the end of this block, so
        // the bytes are on disk before esperado() reads them back.
        if (qEnvironmentVariableIsSet("QV_GRAVAR_ESPERADO")) {
            QFile f(QStringLiteral(QV_ESPERADO_DIR "/") + QString::fromLatin1(c.arquivo));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(b);
        }
        EXPECT_EQ(b, esperado(QString::fromLatin1(c.arquivo))) << c.arquivo;
    }
    EXPECT_TRUE(paginaOrcamento(orcamento(QString()), dados()).isEmpty());   // no quote open: no page
}

TEST(PaginaOrcamento, BytesLatin1ComCrLfEValoresEscapados)
{
    for (const QString &tipo : {kTipoProdutos, kTipoServicos, kTipoProdServ}) {
        const QByteArray b = paginaOrcamento(orcamento(tipo), dados());
        SCOPED_TRACE(tipo.toStdString());
        // Each CR LF also contains one LF, so equal counts mean that no LF stands alone.
        EXPECT_EQ(b.count("\n"), b.count("\r\n"));        // every line ends in CR LF
        EXPECT_TRUE(b.contains("charset=iso-8859-1"));
        EXPECT_TRUE(b.contains("ANA &lt;b&gt;&amp; JO\xC3" "O"));   // Ã as one Latin-1 byte
        EXPECT_FALSE(b.contains("<b>&"));
        EXPECT_TRUE(b.contains("Jos\xE9 &lt;Vendas&gt;"));
        EXPECT_TRUE(b.contains("Gerente &#8364;"));        // outside Latin-1: a reference
        EXPECT_TRUE(b.contains("S\xC3O JO\xC3O &amp; FILHOS LTDA"));
        // The LF and the CR LF in the notes both become "<br>" followed by CR LF, with no stray CR
        // left.
        EXPECT_TRUE(b.contains("Entrega pela manh\xE3<br>\r\nMontagem inclusa<br>\r\nPagamento \xE0 vista"));
        EXPECT_FALSE(QString::fromLatin1(b).contains(QChar(0xFFFD)));
    }
    const QByteArray prod = paginaOrcamento(orcamento(kTipoProdutos), dados());
    EXPECT_TRUE(prod.contains("N\xE3o Definido"));         // no validity date
    EXPECT_TRUE(prod.contains("1851,75"));                 // a product line total: no thousands separator
    EXPECT_TRUE(prod.contains("1.234,50"));                // its unit price
    EXPECT_TRUE(prod.contains(">1,5<"));                   // quantity in general format
    // The date is written day first with a two-digit year.
    EXPECT_TRUE(paginaOrcamento(orcamento(kTipoServicos), dados()).contains("15/01/27"));
}

// Records what the program's sender is handed.
struct Substituto : qv::mainwindow::EnvioEmail
{
    std::vector<qv::mainwindow::PedidoEmail> recebidos;
    // Holds only the latest attachment. It is read during the call because the next quote
    // overwrites the file at the same path.
    QByteArray anexoLido;
    qv::mainwindow::ResultadoEmail enviar(qv::datamodule::TDM &, const qv::mainwindow::PedidoEmail &p, QWidget *) override
    {
        recebidos.push_back(p);
        QFile f(p.anexo);
        if (f.open(QIODevice::ReadOnly))
            anexoLido = f.readAll();
        return qv::mainwindow::ResultadoEmail::Enviado;
    }
};

TEST(EnvioOrcamento, SemContaESemEnderecoNadaSaiEComContaSaiAMensagem)
{
    LojaOrcamento l;
    // The test keeps its own shared pointer, so it can look at the recorded requests after handing
    // the sender over.
    auto sub = std::make_shared<Substituto>();
    qv::mainwindow::definirEnvioEmail(sub);
    qv::ScriptedMessages msgs;
    // The page has a fixed path, so a file left by an earlier test would spoil the checks that
    // none was written.
    QFile::remove(caminhoPaginaOrcamento());

    Orcamento o = orcamento(kTipoProdutos);
    // The account is checked before anything else happens: with no row in REG_EMAIL the user gets
    // a message and no page is written.
    EXPECT_EQ(enviarOrcamento(l.t.dm, o, dados(), false), Envio::SemConta);
    EXPECT_EQ(msgs.last(), kMsgSemContaOrcamento);
    EXPECT_FALSE(QFile::exists(caminhoPaginaOrcamento()));

    const QString segredo = QStringLiteral("s3gr3d0-da-conta");
    l.con().exec(QStringLiteral("INSERT INTO REG_EMAIL (SMTP_ID, USUARIO_ID, SENHA_ID, NOME_EMAIL, AUTENTICA, PORTA) "
                                "VALUES ('127.0.0.1', 'loja', :S, 'loja@exemplo.com.br', 1, '2525')"),
                 {{QStringLiteral("S"), segredo}});
    // Spaces alone count as no address. With the account now stored, this second check is the one
    // that stops the sending.
    o.email = QStringLiteral("   ");
    EXPECT_EQ(enviarOrcamento(l.t.dm, o, dados(), false), Envio::SemEmail);
    EXPECT_EQ(msgs.last(), kMsgSemEmail);
    EXPECT_TRUE(sub->recebidos.empty());
    EXPECT_FALSE(QFile::exists(caminhoPaginaOrcamento()));

    Orcamento semTipo = orcamento(kTipoProdutos);
    // Clearing only the type leaves the product lines in place, so the refusal comes from the type
    // alone.
    semTipo.tipo.clear();
    EXPECT_EQ(enviarOrcamento(l.t.dm, semTipo, dados(), false), Envio::SemTipo);
    EXPECT_TRUE(sub->recebidos.empty());

    o.email = QStringLiteral("ana@exemplo.com.br");
    // The last argument asks for a read receipt. It is true here and false for the second quote,
    // and the recorded requests must show that difference.
    EXPECT_EQ(enviarOrcamento(l.t.dm, o, dados(), true), Envio::Enviado);
    // a second quote overwrites the page: the attachment is always the one on show
    const Orcamento servicos = orcamento(kTipoServicos);
    EXPECT_EQ(enviarOrcamento(l.t.dm, servicos, dados(), false), Envio::Enviado);
    ASSERT_EQ(sub->recebidos.size(), 2u);
    const auto &p = sub->recebidos[0];
    EXPECT_EQ(p.destinatario, QStringLiteral("ana@exemplo.com.br"));
    EXPECT_EQ(p.nomeRemetente, QStringLiteral("LOJA SÃO JOÃO"));
    EXPECT_EQ(p.assunto, QStringLiteral("Orçamento da LOJA SÃO JOÃO"));
    EXPECT_EQ(p.corpo, QStringLiteral("Segue em anexo Orçamento solicitado conforme contato"));
    EXPECT_EQ(p.anexo, caminhoPaginaOrcamento());
    EXPECT_TRUE(p.confirmacaoLeitura);
    EXPECT_FALSE(sub->recebidos[1].confirmacaoLeitura);
    // The last attachment read must equal the services page, which proves that the second sending
    // rewrote the file first.
    EXPECT_EQ(sub->anexoLido, paginaOrcamento(servicos, dados()));
    // The account's password may appear in no text field of either request, nor in the attached
    // page.
    for (const auto &r : sub->recebidos)
        for (const QString &campo : {r.destinatario, r.nomeRemetente, r.assunto, r.corpo, r.anexo})
            EXPECT_FALSE(campo.contains(segredo));
    EXPECT_FALSE(sub->anexoLido.contains(segredo.toLatin1()));
    qv::mainwindow::definirEnvioEmail(nullptr);
}

TEST(EnvioOrcamento, SemRemetenteInstaladoDizQueOModuloNaoEstaDisponivel)
{
    LojaOrcamento l;
    qv::mainwindow::definirEnvioEmail(nullptr);
    qv::ScriptedMessages msgs;
    // An account row is needed here, otherwise the sending would already stop with SemConta and
    // never reach the absent sender.
    l.con().exec(QStringLiteral("INSERT INTO REG_EMAIL (SMTP_ID, NOME_EMAIL) VALUES ('127.0.0.1', 'loja@exemplo.com.br')"));
    EXPECT_EQ(enviarOrcamento(l.t.dm, orcamento(kTipoProdServ), dados(), false), Envio::Falhou);
    EXPECT_EQ(msgs.last(), qv::mainwindow::kModuloIndisponivel);
}

} // namespace
