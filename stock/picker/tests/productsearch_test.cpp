// The picker's searches on a real database: each mode, the rewritten procedures against
// the one-statement procedure they replace, and an upgraded database getting them.
#include "fixture.h"
#include "qv/schema/upgrade.h"
#include "qv/stock/picker/productsearch.h"

#include <gtest/gtest.h>

using namespace qv::stock::picker;
using pickertest::codigos;

namespace {

using L = QList<qint64>;

// Runs a table of typed texts through abrirProcedimento on one reused dataset and compares the
// codes found. The lower-case and accent-free texts show that the caller need not normalise
// anything: "acucar" has to find AÇÚCAR CRISTAL, code 4.
TEST(ProductSearch, EachProcedureFindsFromTheStartIgnoringCaseAndAccents)
{
    pickertest::Catalogo k;
    struct Caso { Procedimento p; const char *texto; L esperado; };
    const Caso casos[] = {
        {Procedimento::Nome, "joão", {1}},
        {Procedimento::Nome, "JOAO DE", {1}},
        {Procedimento::Nome, "  jo", {1, 2}},
        {Procedimento::Nome, "acucar", {4}},
        {Procedimento::Nome, "cafe", {3}},        // supplier row missing: still listed
        {Procedimento::Nome, "BARRO", {}},        // from the start only
        {Procedimento::Referencia, "abc", {1, 4}},
        {Procedimento::Referencia, "ABD", {2}},
        {Procedimento::Referencia, "xy", {3}},
        {Procedimento::Fornecedor, "agua", {2} },
        {Procedimento::Fornecedor, "dist", {1, 4}},
        {Procedimento::Classe, "1", {1, 3}},
        {Procedimento::Classe, "LIVRARIA", {}},  // a class code, not a name
        {Procedimento::Subclasse, "002", {2, 4}},
        {Procedimento::Subclasse, "9", {}},
        {Procedimento::Nome, "   ", {}},          // blank: the result stays closed
    };
    qv::db::ClientDataset cds;
    for (const Caso &c : casos) {
        // The dataset is reopened for each case without being closed first, so a result left from
        // the previous case would show up as a wrong list here.
        abrirProcedimento(cds, k.con(), c.p, QString::fromUtf8(c.texto), kPacote);
        L achados = codigos(cds);
        // The fixture's bulk products have codes above 1000 and would drown the few that matter.
        // The supplier search for "agua" matches 151 products, and after this filter only code 2
        // is left to compare.
        achados.erase(std::remove_if(achados.begin(), achados.end(), [](qint64 x) { return x > 1000; }), achados.end());
        EXPECT_EQ(achados, c.esperado) << c.texto;
    }
    // the supplier search over the bulk supplier lists every one of its products
    abrirProcedimento(cds, k.con(), Procedimento::Fornecedor, QStringLiteral("ÁGUA"), -1);
    // With -1 as the packet size there is no limit, so the count goes past kPacote: product 2 plus
    // the 150 bulk products.
    EXPECT_EQ(cds.recordCount(), 151);
    abrirProcedimento(cds, k.con(), Procedimento::Nome, QStringLiteral("café"), kPacote);
    ASSERT_EQ(cds.recordCount(), 1);
    // Product 3 points to a supplier that has no row. It must still come back, with a null
    // supplier name, so the join may not drop it. The column check after it fixes the names and
    // order that colunasResultado promises.
    EXPECT_TRUE(cds.isNull(QStringLiteral("NOME_FOR")));
    EXPECT_EQ(cds.fieldNames(), colunasResultado());
}

TEST(ProductSearch, TextsNeverFailByTheirLength)
{
    pickertest::Catalogo k;
    qv::db::ClientDataset cds;
    // 19 characters of a real product name plus 200 more, 219 in all. Because the text begins with
    // the full name of product 1, a cut that kept only those 19 characters would find that
    // product, and the empty result below would fail.
    const QString longo = QStringLiteral("JOÃO DE BARRO LIVRO") + QString(200, QLatin1Char('X'));
    for (Procedimento p : {Procedimento::Nome, Procedimento::Referencia, Procedimento::Fornecedor, Procedimento::Classe,
                           Procedimento::Subclasse}) {
        // The same text goes through all five modes, since each one compares it with a different
        // column and any of them could raise a database error for a text that is too long.
        EXPECT_NO_THROW(abrirProcedimento(cds, k.con(), p, longo, kPacote));
        EXPECT_TRUE(codigos(cds).isEmpty());
    }
    // textoPesquisa cuts to kTamPesquisa, trims and turns to upper case, but it keeps the accents:
    // " são joão " becomes "SÃO JOÃO". Matching without accents is therefore left to the search
    // itself.
    EXPECT_EQ(textoPesquisa(longo).size(), kTamPesquisa);
    EXPECT_EQ(textoPesquisa(QStringLiteral(" são joão ")), QStringLiteral("SÃO JOÃO"));
    EXPECT_FALSE(abrirCodigoBarras(cds, k.con(), QString(120, QLatin1Char('7'))));
    // 99999999999 does not fit in a 32-bit integer, whose largest value is 2147483647. It has to
    // count as a code not found and not as a conversion error.
    EXPECT_FALSE(abrirCodigo(cds, k.con(), QStringLiteral("99999999999")));
}

TEST(ProductSearch, CodeBarcodeAllAndAnyPart)
{
    pickertest::Catalogo k;
    qv::db::ClientDataset cds;
    // The blanks around the code are ignored, and the return value tells whether a product was
    // found.
    EXPECT_TRUE(abrirCodigo(cds, k.con(), QStringLiteral(" 3 ")));
    EXPECT_EQ(codigos(cds), L{3});
    EXPECT_FALSE(abrirCodigo(cds, k.con(), QStringLiteral("77")));
    EXPECT_FALSE(abrirCodigo(cds, k.con(), QStringLiteral("ABC"))); // no database error
    EXPECT_TRUE(abrirCodigoBarras(cds, k.con(), QStringLiteral("789abc")));
    EXPECT_EQ(codigos(cds), L{3});
    EXPECT_FALSE(abrirCodigoBarras(cds, k.con(), QStringLiteral("000")));

    abrirTodos(cds, k.con());
    // The four products made by hand plus the 150 bulk ones.
    EXPECT_EQ(cds.recordCount(), 154);
    EXPECT_TRUE(cds.allFetched());
    EXPECT_TRUE(codigos(cds).contains(3));
    // a first packet by name, the rest in larger packets
    abrirTodos(cds, k.con(), 10);
    EXPECT_EQ(cds.recordCount(), 10);
    EXPECT_FALSE(cds.allFetched());
    EXPECT_EQ(cds.value(QStringLiteral("NOME_PROD")).toString(), QStringLiteral("AÇÚCAR CRISTAL"));
    // After the small first packet the dataset is switched to kPacoteTodosResto, so a single
    // fetchMore brings the other 144 of the 154 rows. Had the packet size stayed at 10, it would
    // bring only 10.
    EXPECT_EQ(cds.packetRecords(), kPacoteTodosResto);
    EXPECT_EQ(cds.fetchMore(), 144);
    EXPECT_TRUE(cds.allFetched());
    // By name the rows are AÇÚCAR, CAFÉ, JOÃO, JOGO and then the 150 screws, so PARAFUSO 150
    // stands at index 4 + 149 = 153.
    const int iNome = cds.fieldIndex(QStringLiteral("NOME_PROD"));
    EXPECT_EQ(cds.valueAt(2, iNome).toString(), QStringLiteral("JOÃO DE BARRO LIVRO")); // before JOGO, accents folded
    EXPECT_EQ(cds.valueAt(3, iNome).toString(), QStringLiteral("JOGO DE COPOS"));
    EXPECT_EQ(cds.valueAt(153, iNome).toString(), QStringLiteral("PARAFUSO 150"));

    // "de" occurs inside the names of products 1 and 2, yet two characters are too few: the call
    // returns 0 and leaves the dataset closed, not open and empty.
    EXPECT_EQ(abrirQualquerParte(cds, k.con(), QStringLiteral("de")), 0); // from the third character
    EXPECT_FALSE(cds.isOpen());
    // The return value is the number of rows found. "barro" stands in the middle of the name,
    // where the Nome procedure finds nothing.
    EXPECT_EQ(abrirQualquerParte(cds, k.con(), QStringLiteral("barro")), 1);
    EXPECT_EQ(codigos(cds), L{1});
    // The typed text has a cedilla but no accent on the u, and the name has both. Each side must
    // be folded before they are compared.
    EXPECT_EQ(abrirQualquerParte(cds, k.con(), QStringLiteral("çuc")), 1);
    EXPECT_EQ(codigos(cds), L{4});
    EXPECT_EQ(abrirQualquerParte(cds, k.con(), QStringLiteral("torr")), 1); // no supplier row
    EXPECT_EQ(codigos(cds), L{3});
    // All 150 rows are counted at once, more than one kPacote, so this mode is not held to the
    // packet of the other searches.
    EXPECT_EQ(abrirQualquerParte(cds, k.con(), QStringLiteral("fuso")), 150);

    // a product saved a moment ago is found by the next search
    k.inserir(5, QStringLiteral("MARTELO DE BORRACHA"), QStringLiteral("M1"), 1, 3, QStringLiteral("001"), 1);
    // The searches above have already read the products. A name list kept from them and not
    // refreshed would miss code 5.
    EXPECT_EQ(abrirQualquerParte(cds, k.con(), QStringLiteral("borrach")), 1);
    EXPECT_EQ(codigos(cds), L{5});
}

TEST(ProductSearch, ABroadNameSearchReadsOnePacketFirst)
{
    pickertest::Catalogo k;
    qv::db::ClientDataset cds;
    // "para" matches the 150 bulk products. The first packet must stop at kPacote with allFetched
    // still false, and fetchAll then brings the rest.
    abrirProcedimento(cds, k.con(), Procedimento::Nome, QStringLiteral("para"), kPacote);
    EXPECT_EQ(cds.recordCount(), kPacote);
    EXPECT_FALSE(cds.allFetched());
    cds.fetchAll();
    EXPECT_EQ(cds.recordCount(), 150);
}

TEST(ProductSearch, ClassListsAndTheRegisterWindowOfCodes)
{
    pickertest::Catalogo k;
    // The entries are code, hyphen, name, and they are sorted by name: that is why 2-BAZAR comes
    // before 1-LIVRARIA. Passing true gives the subclasses, whose codes keep their leading zeros.
    EXPECT_EQ(itensClasse(k.con(), false),
              (QStringList{QStringLiteral("2-BAZAR"), QStringLiteral("3-FERRAGENS"), QStringLiteral("1-LIVRARIA")}));
    EXPECT_EQ(itensClasse(k.con(), true), (QStringList{QStringLiteral("002-CASA"), QStringLiteral("001-GERAL")}));
    // The code ends at the first hyphen, so a name with a hyphen of its own does not spoil it.
    EXPECT_EQ(codigoDoItem(QStringLiteral("002-CASA-NOVA")), QStringLiteral("002"));
    // The register loads a window of codes and not the whole table: starting at 40, the upper
    // limit is 40 + 100 = 140.
    EXPECT_EQ(parametrosJanelaCodigos(40).value(QStringLiteral("ATE")).toLongLong(), 140);
}

// The procedures as they were: one statement for the five modes.
TEST(ProductSearch, RewrittenProceduresGiveTheRowsOfTheOldOne)
{
    pickertest::Catalogo k;
    // The position in this list plus one is the mode number that CONSPROD_BASE expects, so the
    // order must not change.
    const char *const nomes[] = {"CONSPROD_NOME", "CONSPROD_REF", "CONSPROD_FOR", "CONSPROD_CLAS", "CONSPROD_SUBCLAS"};
    const QStringList textos{QStringLiteral("J"), QStringLiteral("JOÃO"), QStringLiteral("ABC"), QStringLiteral("A"),
                             QStringLiteral("DIST"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                             QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("PARA"), QStringLiteral("X"),
                             QStringLiteral("ÁGUA"), QString()};
    // Reads all rows of a statement as maps from column name to value and sorts them by product
    // code. The comparison then covers each column returned but not the order of the rows, which
    // may differ between the two procedures.
    const auto linhas = [&](const QString &sql, const QString &texto) {
        qv::db::Transaction tr(k.con(), qv::db::TransactionMode::ReadOnly);
        QList<QVariantMap> r = qv::db::selectRows(tr, sql, {{QStringLiteral("P"), texto}});
        std::sort(r.begin(), r.end(), [](const QVariantMap &a, const QVariantMap &b) {
            return a.value(QStringLiteral("COD_PROD")).toLongLong() < b.value(QStringLiteral("COD_PROD")).toLongLong();
        });
        return r;
    };
    for (int modo = 1; modo <= 5; ++modo)
        for (const QString &t : textos) {
            // Five modes by 14 texts give 70 pairs. The texts go straight to the procedures
            // without textoPesquisa, so they are written in upper case, the form it would produce.
            const auto novo = linhas(QStringLiteral("SELECT * FROM %1(:P)").arg(QLatin1String(nomes[modo - 1])), t);
            const auto velho = linhas(QStringLiteral("SELECT * FROM CONSPROD_BASE(%1, :P)").arg(modo), t);
            EXPECT_EQ(novo, velho) << nomes[modo - 1] << " " << t.toStdString();
        }
}

TEST(ProductSearch, AnUpgradedDatabaseGetsTheRewrittenProcedures)
{
    pickertest::Catalogo k;
    auto &c = k.con();
    // Returns the body of a procedure as Firebird stores it. Each call opens its own transaction,
    // so that a body read after an ALTER does not come from an older snapshot.
    const auto fonte = [&](const char *nome) {
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        return qv::db::selectValue(tr, QStringLiteral("SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE "
                                                      "RDB$PROCEDURE_NAME = :N"),
                                   {{QStringLiteral("N"), QLatin1String(nome)}})
            .toString();
    };
    // Puts a procedure back to the old form, which only passes on the rows of CONSPROD_BASE. %1 is
    // the procedure's name and %2 its mode. INTO assigns by position, so the variables must follow
    // the column order of CONSPROD_BASE.
    const QString cabecalho = QStringLiteral(
        "ALTER PROCEDURE %1 (PESQUISA VARCHAR(100)) RETURNS (COD_PROD INTEGER, NOME_PROD VARCHAR(70), CODFOR_PROD INTEGER, "
        "FOTO_PROD VARCHAR(512), NOME_FOR VARCHAR(80), ESTOQ_PROD DOUBLE PRECISION, PV_VISTA_PROD DOUBLE PRECISION, "
        "PV_PRAZO_PROD DOUBLE PRECISION, PROMOCAO DOUBLE PRECISION, CUST_PROD DOUBLE PRECISION, USA_GRADE CHAR(1), "
        "PV_VISTAAT_PROD DOUBLE PRECISION, PV_PRAZOAT_PROD DOUBLE PRECISION, PROMOCAOAT DOUBLE PRECISION, "
        "REF_PROD VARCHAR(30), NOME_FAN VARCHAR(45)) AS BEGIN FOR SELECT * FROM CONSPROD_BASE(%2, :PESQUISA) INTO "
        ":COD_PROD, :NOME_PROD, :CODFOR_PROD, :FOTO_PROD, :NOME_FOR, :ESTOQ_PROD, :PV_VISTA_PROD, :PV_PRAZO_PROD, "
        ":PROMOCAO, :CUST_PROD, :USA_GRADE, :PV_VISTAAT_PROD, :PV_PRAZOAT_PROD, :PROMOCAOAT, :REF_PROD, :NOME_FAN DO "
        "SUSPEND; END");
    const char *const nomes[] = {"CONSPROD_NOME", "CONSPROD_REF", "CONSPROD_FOR", "CONSPROD_CLAS", "CONSPROD_SUBCLAS"};
    QStringList atuais;
    // Keeps the current body, replaces it with the old one and checks that the replacement took
    // effect. Without that last check the final comparison could pass even if the upgrade changed
    // nothing.
    for (int i = 0; i < 5; ++i) {
        atuais << fonte(nomes[i]);
        EXPECT_FALSE(atuais.last().contains(QStringLiteral("CONSPROD_BASE")));
        c.exec(cabecalho.arg(QLatin1String(nomes[i])).arg(i + 1));
        EXPECT_TRUE(fonte(nomes[i]).contains(QStringLiteral("CONSPROD_BASE")));
    }
    // The upgrade must leave each body equal, character by character, to the one saved above. The
    // search after it proves that the procedures also run on this same connection.
    const auto r = qv::schema::atualizarBanco(c);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(fonte(nomes[i]), atuais[i]) << nomes[i];
    qv::db::ClientDataset cds;
    abrirProcedimento(cds, c, Procedimento::Nome, QStringLiteral("joão"));
    EXPECT_EQ(codigos(cds), L{1});
}

} // namespace
