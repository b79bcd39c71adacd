// The quote's rules and statements on a real database: the discount blocks, look-ups,
// inclusions, the conclusion in one transaction, removals, deletion, reading back, the
// search by customer name.
#include "loja_orcamento.h"
#include "qv/sales/quotes/orcamento.h"

#include <gtest/gtest.h>

using namespace qv::sales::quotes;
using qv::Decimal;
using testes::LojaOrcamento;

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
// Rows already use "|" between their columns, so the list is joined with " / " to keep the rows
// apart in a failure message.
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '{' << l.join(" / ").toStdString() << '}'; }

namespace {

// Reads a literal with the program's own number reader, which takes a comma as well as a point, as
// "7,5" and "7.5" below show. The result is dereferenced unchecked, so pass only text that is a
// readable number.
Decimal d(const char *s) { return *lerNumero(QString::fromUtf8(s)); }

TEST(BlocoDesconto, PercentualEValorDigitados)
{
    struct Caso { const char *subtotal; bool porValor; const char *digitado; const char *perc; const char *desc; const char *total; };
    // Whichever of percentage and amount is typed, the other is derived from it. For example, 10 %
    // of 33,33 is 3,333, kept as 3,33, which leaves 30,00. An amount of 1 on 300 gives 0,3333...
    // %, shown as 0,333. The percentage is compared as text because an empty entry stays empty,
    // although it counts as zero.
    const Caso casos[] = {
        {"100", false, "10", "10", "10", "90"},
        {"100", true, "7,5", "7,5", "7.5", "92.5"},
        {"33,33", false, "10", "10", "3.33", "30"},       // rounded to cents
        {"33,33", false, "", "", "0", "33.33"},           // empty counts as 0
        {"0", true, "5", "0", "5", "-5"},                 // nothing to divide by: 0 %
        {"300", true, "1", "0,333", "1", "299"},          // three places
    };
    for (const auto &c : casos) {
        BlocoDesconto b;
        // The subtotal comes first, since both entry methods calculate from it.
        b.novoSubtotal(d(c.subtotal));
        if (c.porValor)
            b.valorDigitado(QString::fromUtf8(c.digitado));
        else
            b.percentualDigitado(QString::fromUtf8(c.digitado));
        SCOPED_TRACE(std::string(c.subtotal) + " " + c.digitado);
        EXPECT_EQ(b.percentual, QString::fromUtf8(c.perc));
        EXPECT_EQ(b.valorDesconto, d(c.desc));
        EXPECT_EQ(b.total, d(c.total));
    }
}

TEST(Orcamento, DescontosDosDoisBlocosEOTotalGeral)
{
    Orcamento o = Orcamento::novo(kTipoProdServ);
    ProdutoOrcamento p{1, QStringLiteral("A"), false, Decimal(50), Decimal(40), Decimal(10)};
    // The percentage is typed while the subtotal is still zero. The block must keep it and apply
    // it again when a line comes in, otherwise the discount would stay at 0.
    o.blocoProdutos.percentualDigitado(QStringLiteral("10"));
    o.incluirProduto(p, Decimal(2), Decimal(50), {});       // 100,00 at 10 %: 10,00 off
    EXPECT_EQ(o.blocoProdutos.valorDesconto, Decimal(10));
    EXPECT_EQ(o.blocoProdutos.total, Decimal(90));
    o.blocoServicos.percentualDigitado(QStringLiteral("3"));
    o.incluirServico({7, QStringLiteral("S"), d("11,11")}, 3, d("11,11"));   // 33,33 at 3 %: 0,9999 -> 1,00
    EXPECT_EQ(o.blocoServicos.subtotal, d("33,33"));
    EXPECT_EQ(o.blocoServicos.valorDesconto, Decimal(1));
    EXPECT_EQ(o.blocoServicos.total, d("32,33"));
    // The general total adds the two discounted blocks: 90,00 + 32,33 = 122,33.
    EXPECT_EQ(o.totalGeral(), d("122,33"));
}

TEST(Orcamento, PaineisPorTipo)
{
    struct Caso { QString tipo; int tag; bool prod, serv; int tagFinal; };
    // Tags 0, 1 and 2 stand for products, both and services. A given type also corrects the tag,
    // so products with tag 2 comes back as 0. Without a type, a tag outside that range, such as 7,
    // falls back to products.
    const Caso casos[] = {
        {kTipoProdutos, 2, true, false, 0},      // the typed type wins over the tag
        {kTipoProdServ, 0, true, true, 1},
        {kTipoServicos, 0, false, true, 2},
        {QString(), 1, true, true, 1},           // empty: the tag decides
        {QString(), 2, false, true, 2},
        {QString(), 7, true, false, 0},
    };
    for (const auto &c : casos) {
        const Paineis p = paineisDoTipo(c.tipo, c.tag);
        EXPECT_EQ(p.produtos, c.prod) << c.tipo.toStdString() << c.tag;
        EXPECT_EQ(p.servicos, c.serv) << c.tipo.toStdString() << c.tag;
        EXPECT_EQ(p.tag, c.tagFinal) << c.tipo.toStdString() << c.tag;
    }
}

TEST(Orcamento, ProdutoPeloCodigoDeBarrasTemOPrecoDoCodigo)
{
    LojaOrcamento l;
    const auto porCodigo = buscarProduto(l.con(), QStringLiteral("101"));
    // This barcode is too large for a 32-bit integer, so the look-up must not depend on the typed
    // text fitting a product code.
    const auto porBarra = buscarProduto(l.con(), QStringLiteral("7891000000101"));
    ASSERT_TRUE(porCodigo && porBarra);
    EXPECT_EQ(porBarra->codigo, LojaOrcamento::kArroz);
    for (bool atacado : {false, true})
        EXPECT_EQ(porBarra->preco(atacado), porCodigo->preco(atacado));
    EXPECT_EQ(porBarra->preco(false), Decimal(22));   // the term price, not the cash price
    EXPECT_EQ(porBarra->preco(true), Decimal(20));
    EXPECT_FALSE(buscarProduto(l.con(), QStringLiteral("999")));
    // The typed text has to be compared as a value. Spliced into the statement, it would turn the
    // condition into one that holds for every product.
    EXPECT_FALSE(buscarProduto(l.con(), QStringLiteral("1' OR '1'='1")));
    EXPECT_FALSE(buscarServico(l.con(), QStringLiteral("99")));
    EXPECT_EQ(buscarServico(l.con(), QStringLiteral("7"))->valor, d("45,50"));
    EXPECT_EQ(buscarCliente(l.con(), QStringLiteral("1"))->email, QStringLiteral("maria@exemplo.com.br"));
    EXPECT_FALSE(buscarCliente(l.con(), QStringLiteral("55")));
}

TEST(Orcamento, ProdutoDeGradeDistribuidoDaUmaLinhaPorLinhaDaGrade)
{
    LojaOrcamento l;
    Orcamento o = Orcamento::novo(kTipoProdutos);
    const auto camisa = buscarProduto(l.con(), QStringLiteral("102"));
    ASSERT_TRUE(camisa && camisa->usaGrade);
    // One stored line is made per grid row with a quantity. Here 3 shirts split into 2 "P" and 1
    // "G", while "M" has zero and is skipped, so the call returns 2.
    EXPECT_EQ(o.incluirProduto(*camisa, Decimal(3), Decimal(30),
                               {{11, QStringLiteral("P"), Decimal(2)}, {12, QStringLiteral("G"), Decimal(1)}, {13, QStringLiteral("M"), Decimal()}}),
              2);
    concluir(l.con(), o);
    // The grid description is appended to the product name, and GRADE_ORC keeps the code of the
    // grid row.
    EXPECT_EQ(l.rows(QStringLiteral("SELECT CODPROD_ORC, NOMEPROD_ORC, QUT_ORC, PCUNT_ORC, GRADE_ORC FROM ORCA ORDER BY AUTOCOD_ORC")),
              (QStringList{QStringLiteral("102|CAMISA POLO P|2|30|11"), QStringLiteral("102|CAMISA POLO G|1|30|12")}));
    EXPECT_EQ(o.blocoProdutos.total, Decimal(90));
    // marked as a grid product but without rows: one plain line
    Orcamento semLinhas = Orcamento::novo(kTipoProdutos);
    // A single row with code 0 and no description stands for a grid product without grid rows. The
    // name then gets no suffix and the line's grid code stays 0.
    EXPECT_EQ(semLinhas.incluirProduto(*camisa, Decimal(3), Decimal(30), {{0, QString(), Decimal(3)}}), 1);
    EXPECT_EQ(semLinhas.produtos[0].nome, QStringLiteral("CAMISA POLO"));
    EXPECT_EQ(semLinhas.produtos[0].grade, 0);
}

TEST(Orcamento, ConclusaoGravaUmaVezEAtualizaNaSeguinte)
{
    LojaOrcamento l;
    // A fixed date, so that the stored row can be compared literally below.
    Orcamento o = Orcamento::novo(kTipoProdServ, QDate(2026, 3, 2));
    // Code 0 with a typed name is a customer outside the register; the name must be stored in the
    // quote itself.
    o.codcli = 0;
    o.nomecli = QStringLiteral("CLIENTE AVULSO");
    o.email = QStringLiteral("avulso@exemplo.com.br");
    o.prazo = QStringLiteral("5 dias úteis");
    o.incluirProduto(*buscarProduto(l.con(), QStringLiteral("101")), Decimal(2), Decimal(22), {});
    o.incluirServico(*buscarServico(l.con(), QStringLiteral("7")), 2, d("45,50"));
    // Here the percentage comes after the lines: 2 x 22 = 44,00, 10 % off is 4,40, leaving 39,60.
    // The services come to 2 x 45,50 = 91,00 without discount.
    o.blocoProdutos.percentualDigitado(QStringLiteral("10"));
    ASSERT_EQ(o.numero, 0);   // concluded before being numbered: numbered now
    concluir(l.con(), o);
    EXPECT_GT(o.numero, 0);
    // The conclusion writes the generated keys back into the lines. They are how a later
    // conclusion can tell stored lines from new ones.
    EXPECT_GT(o.produtos[0].autocod, 0);
    EXPECT_GT(o.servicos[0].autocod, 0);
    const QString n = QString::number(o.numero);
    EXPECT_EQ(l.rows(QStringLiteral("SELECT CODCLI_ORCM, NOMECLI_ORCM, DATA_ORCM, DESC_ORCM, IND_DESC_ORCM, TOTAL_G_ORCM, "
                                    "TOTAL_G_SERV_ORCM, TIPO_ORCM, PZ_ENTREGA_ORCM FROM ORCA_M")),
              QStringList{QStringLiteral("0|CLIENTE AVULSO|2026-03-02|4.4|10|39.6|91|") + kTipoProdServ +
                          QStringLiteral("|5 dias úteis")});
    // concluded again with one more service: nothing doubled
    o.incluirServico(*buscarServico(l.con(), QStringLiteral("8")), 1, Decimal(15));
    // The first service line must keep its single row and only the new one be added. Both carry
    // the quote's number in N_ORDSV.
    concluir(l.con(), o);
    EXPECT_EQ(l.rows(QStringLiteral("SELECT COD_SERV, QUT_SERV, VALOR, TOTAL_SERV, N_ORDSV FROM ORCA_SERV ORDER BY AUTOCOD")),
              (QStringList{QStringLiteral("7|2|45.5|91|") + n, QStringLiteral("8|1|15|15|") + n}));
    EXPECT_EQ(l.rows(QStringLiteral("SELECT COUNT(*) FROM ORCA")), QStringList{QStringLiteral("1")});

    // Read back, the services total 91 + 15 = 106,00, and with the products' 39,60 the quote comes
    // to 145,60. The percentage returns as the text "10", as it was typed.
    const auto lido = carregar(l.con(), o.numero);
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->blocoProdutos.percentual, QStringLiteral("10"));
    EXPECT_EQ(lido->blocoProdutos.valorDesconto, d("4,40"));
    EXPECT_EQ(lido->blocoProdutos.total, d("39,60"));
    EXPECT_EQ(lido->blocoServicos.total, Decimal(106));
    EXPECT_EQ(lido->totalGeral(), d("145,60"));
    EXPECT_EQ(lido->servicos.size(), 2u);
    EXPECT_EQ(lido->servicos[0].descricao, QStringLiteral("INSTALAÇÃO"));
}

TEST(Orcamento, VendaDeProdutosNaoGuardaServicos)
{
    LojaOrcamento l;
    Orcamento o = Orcamento::novo(kTipoProdServ);
    o.incluirProduto(*buscarProduto(l.con(), QStringLiteral("101")), Decimal(1), Decimal(22), {});
    o.incluirServico(*buscarServico(l.con(), QStringLiteral("8")), 1, Decimal(15));
    // What gets stored depends on the type at the moment of conclusion, not on the lines held in
    // memory. The service line is therefore left out, while the product line is written as usual.
    o.tipo = kTipoProdutos;   // the type changed after the service was entered
    concluir(l.con(), o);
    EXPECT_TRUE(l.rows(QStringLiteral("SELECT * FROM ORCA_SERV")).isEmpty());
    EXPECT_EQ(l.rows(QStringLiteral("SELECT COUNT(*) FROM ORCA")), QStringList{QStringLiteral("1")});
}

TEST(Orcamento, FalhaNoServicoDeixaOOrcamentoGravadoComoEstava)
{
    LojaOrcamento l;
    Orcamento o = Orcamento::novo(kTipoProdServ);
    o.incluirProduto(*buscarProduto(l.con(), QStringLiteral("101")), Decimal(1), Decimal(22), {});
    concluir(l.con(), o);
    // The snapshot is taken after a successful conclusion, so the failed one below has existing
    // rows that it could damage.
    const QStringList antes = l.tudo();
    const Orcamento copia = o;

    // the service-line insert fails inside the database
    l.con().exec(QStringLiteral("CREATE EXCEPTION E_ORCA_SERV_TESTE 'falha de teste'"));
    // The trigger raises its exception on each insert into ORCA_SERV, so statements on the other
    // quote tables still succeed and have to be rolled back.
    l.con().exec(QStringLiteral("CREATE TRIGGER ORCA_SERV_FALHA FOR ORCA_SERV ACTIVE BEFORE INSERT POSITION 5 AS "
                                "BEGIN EXCEPTION E_ORCA_SERV_TESTE; END"));
    o.nomecli = QStringLiteral("NOME NOVO");
    // The changed name and the extra product line are valid on their own. If the conclusion were
    // not one transaction, either of them could remain after the service fails.
    o.incluirProduto(*buscarProduto(l.con(), QStringLiteral("103")), Decimal(4), Decimal(8), {});
    o.incluirServico(*buscarServico(l.con(), QStringLiteral("7")), 1, d("45,50"));
    // The attempt works on a copy, so whatever the failed call does to its argument does not reach
    // o.
    Orcamento tentativa = o;
    EXPECT_ANY_THROW(concluir(l.con(), tentativa));
    EXPECT_EQ(l.tudo(), antes);
    // a new quote fails the same way: nothing of it stays
    Orcamento novo = Orcamento::novo(kTipoServicos);
    novo.incluirServico(*buscarServico(l.con(), QStringLiteral("8")), 1, Decimal(15));
    EXPECT_ANY_THROW(concluir(l.con(), novo));
    EXPECT_EQ(l.tudo(), antes);
    // The object must not keep a number or a stored mark after the rollback, or a second attempt
    // would treat it as a quote that already exists.
    EXPECT_EQ(novo.numero, 0);
    EXPECT_FALSE(novo.armazenado);
    (void)copia;
}

TEST(Orcamento, RemoverAUltimaLinhaDeProduto)
{
    LojaOrcamento l;
    // without service lines: the quote goes with it
    Orcamento so = Orcamento::novo(kTipoProdutos);
    so.incluirProduto(*buscarProduto(l.con(), QStringLiteral("101")), Decimal(1), Decimal(22), {});
    so.incluirProduto(*buscarProduto(l.con(), QStringLiteral("103")), Decimal(1), Decimal(8), {});
    concluir(l.con(), so);
    // With true as the last argument, the removal is written at once, and the return value says
    // whether the quote itself was deleted. The first call leaves the line of 8,00, which moves to
    // index 0, so the second call takes the last line and the quote goes too.
    EXPECT_FALSE(removerProduto(l.con(), so, 0, true));
    EXPECT_EQ(l.rows(QStringLiteral("SELECT TOTAL_G_ORCM FROM ORCA_M")), QStringList{QStringLiteral("8")});
    EXPECT_TRUE(removerProduto(l.con(), so, 0, true));
    EXPECT_TRUE(l.tudo().isEmpty());

    // with a service line left: the quote stays with its service
    Orcamento ambos = Orcamento::novo(kTipoProdServ);
    ambos.incluirProduto(*buscarProduto(l.con(), QStringLiteral("101")), Decimal(1), Decimal(22), {});
    ambos.incluirServico(*buscarServico(l.con(), QStringLiteral("8")), 1, Decimal(15));
    concluir(l.con(), ambos);
    // The same removal returns false here, because the service line keeps the quote alive. Its
    // product total falls to 0 and the service total stays 15.
    EXPECT_FALSE(removerProduto(l.con(), ambos, 0, true));
    EXPECT_EQ(l.rows(QStringLiteral("SELECT TOTAL_G_ORCM, TOTAL_G_SERV_ORCM FROM ORCA_M")), QStringList{QStringLiteral("0|15")});
    EXPECT_EQ(l.rows(QStringLiteral("SELECT COUNT(*) FROM ORCA_SERV")), QStringList{QStringLiteral("1")});

    // in edit the line only leaves memory, until the conclusion
    Orcamento ed = Orcamento::novo(kTipoProdutos);
    ed.incluirProduto(*buscarProduto(l.con(), QStringLiteral("101")), Decimal(1), Decimal(22), {});
    ed.incluirProduto(*buscarProduto(l.con(), QStringLiteral("103")), Decimal(1), Decimal(8), {});
    concluir(l.con(), ed);
    // With false, the database still counts two lines afterwards. The next conclusion deletes the
    // stored line that is no longer in memory, leaving only product 101.
    removerProduto(l.con(), ed, 1, false);
    EXPECT_EQ(l.rows(QStringLiteral("SELECT COUNT(*) FROM ORCA WHERE CODORC = ") + QString::number(ed.numero)),
              QStringList{QStringLiteral("2")});
    concluir(l.con(), ed);
    EXPECT_EQ(l.rows(QStringLiteral("SELECT CODPROD_ORC FROM ORCA WHERE CODORC = ") + QString::number(ed.numero)),
              QStringList{QStringLiteral("101")});
}

TEST(Orcamento, RemoverServicoEExcluirOrcamento)
{
    LojaOrcamento l;
    Orcamento o = Orcamento::novo(kTipoServicos);
    // The percentage is set before any service is entered and must survive both the inclusions and
    // the later removal.
    o.blocoServicos.percentualDigitado(QStringLiteral("10"));
    o.incluirServico(*buscarServico(l.con(), QStringLiteral("7")), 2, d("45,50"));
    o.incluirServico(*buscarServico(l.con(), QStringLiteral("8")), 1, Decimal(15));
    concluir(l.con(), o);
    // The removal stores the new totals itself, without another conclusion. Before it the services
    // were 91 + 15 = 106,00; with 15,00 left, 10 % is 1,50 and the total 13,50.
    removerServico(l.con(), o, 0);
    EXPECT_EQ(l.rows(QStringLiteral("SELECT COD_SERV FROM ORCA_SERV")), QStringList{QStringLiteral("8")});
    EXPECT_EQ(l.rows(QStringLiteral("SELECT TOTAL_G_SERV_ORCM, DESC_SERV_ORCM FROM ORCA_M")), QStringList{QStringLiteral("13.5|1.5")});
    // Deleting needs only the number, and it has to take the remaining service line along with the
    // quote row.
    excluir(l.con(), o.numero);
    EXPECT_TRUE(l.tudo().isEmpty());
}

TEST(Orcamento, PesquisaPorNomeNumeroECodigo)
{
    LojaOrcamento l;
    const char *nomes[] = {"JOÃO DA SILVA", "JOANA PRADO", "MARIA JOSÉ", "joão pequeno"};
    QList<int> numeros;
    for (const char *n : nomes) {
        Orcamento o = Orcamento::novo(kTipoProdutos);
        o.nomecli = QString::fromUtf8(n);
        // On the third pass two numbers are already collected, so only "MARIA JOSÉ" is tied to
        // customer 1.
        o.codcli = numeros.size() == 2 ? 1 : 0;
        o.incluirProduto(*buscarProduto(l.con(), QStringLiteral("101")), Decimal(1), Decimal(22), {});
        concluir(l.con(), o);
        numeros << o.numero;
    }
    // Keeps the names in result order, so the comparisons below check the order of the rows as
    // well as their presence.
    auto nomesDe = [](const QList<QVariantMap> &r) {
        QStringList s;
        for (const auto &m : r)
            s << m.value(QStringLiteral("NOMECLI_ORCM")).toString();
        return s;
    };
    EXPECT_EQ(nomesDe(pesquisar(l.con(), CampoPesquisa::NomeCliente, QStringLiteral("joão"))),
              (QStringList{QStringLiteral("JOÃO DA SILVA"), QStringLiteral("joão pequeno")}));
    // The search ignores case and accents: "JOA" finds "JOÃO" and "joão" as well as "JOANA". The
    // longer "joão" above leaves "JOANA" out, since its fourth letter differs.
    EXPECT_EQ(nomesDe(pesquisar(l.con(), CampoPesquisa::NomeCliente, QStringLiteral("JOA"))),
              (QStringList{QStringLiteral("JOÃO DA SILVA"), QStringLiteral("JOANA PRADO"), QStringLiteral("joão pequeno")}));
    // A quote mark in the search text is part of the name looked for, so nothing matches.
    EXPECT_EQ(nomesDe(pesquisar(l.con(), CampoPesquisa::NomeCliente, QStringLiteral("' OR 1=1 --"))), QStringList{});
    EXPECT_EQ(nomesDe(pesquisar(l.con(), CampoPesquisa::Numero, QString::number(numeros[1]))),
              QStringList{QStringLiteral("JOANA PRADO")});
    // Customer 1 is registered as "MARIA DA SILVA", but the result shows the name stored in the
    // quote.
    EXPECT_EQ(nomesDe(pesquisar(l.con(), CampoPesquisa::CodCliente, QStringLiteral("1"))), QStringList{QStringLiteral("MARIA JOSÉ")});
    // Text that is not a number finds nothing instead of raising an error, while an empty text
    // lists all the quotes.
    EXPECT_TRUE(pesquisar(l.con(), CampoPesquisa::Numero, QStringLiteral("abc")).isEmpty());
    const auto todos = pesquisar(l.con(), CampoPesquisa::Numero, QString());
    ASSERT_EQ(todos.size(), 4);
    EXPECT_EQ(todos[0].value(QStringLiteral("TOTALORCA")).toDouble(), 22.0);
}

} // namespace
