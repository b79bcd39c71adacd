// The folded-name structure on a real database: folding, and staying right while other
// connections insert, rename, re-key and delete rows.
#include "qv/search/indicenomes.h"

#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/schema/testdatabase.h"
#include "qv/schema/upgrade.h"

#include <gtest/gtest.h>

using namespace qv::search;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

const IndiceNomes::Definicao kClientes{QStringLiteral("CLIENTES"), QStringLiteral("COD_CLI"),
                                       QStringLiteral("NOME_CLI"), QStringLiteral("COD_CLI > 0")};

std::vector<qint64> achar(IndiceNomes &i, qv::db::Connection &c, const char *texto)
{
    return i.procurar(c, u(texto)).chaves;
}

void cliente(qv::db::Connection &c, int cod, const char *nome)
{
    c.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI) VALUES (:C, :N)"), {{"C", cod}, {"N", u(nome)}});
}

using V = std::vector<qint64>;

} // namespace

TEST(IndiceNomes, FoldsCaseAccentsAndCedilla)
{
    const struct { const char *de, *para; } casos[] = {
        {"joão", "JOAO"}, {"JOÃO", "JOAO"}, {"Ação Çedilha", "ACAO CEDILHA"}, {"ÀÉÎÕÜ àéîõü", "AEIOU AEIOU"},
        {"d'ávila 10%", "D'AVILA 10%"}, {"Ñandú Øre Æther ß", "NANDU ORE AETHER SS"}, {"ŁÓDŹ", "ŁODZ"},
        {"", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(dobrarNome(u(c.de)), std::string(c.para)) << c.de;
}

TEST(IndiceNomes, RefusesIdentifiersThatAreNotPlain)
{
    EXPECT_THROW(IndiceNomes({QStringLiteral("CLIENTES; DROP"), QStringLiteral("COD_CLI"), QStringLiteral("NOME_CLI"), {}}),
                 std::invalid_argument);
    EXPECT_THROW(IndiceNomes({QStringLiteral("CLIENTES"), QStringLiteral("COD_CLI"), QStringLiteral("nome"), {}}),
                 std::invalid_argument);
}

// Accents and case both ways, name order, the condition, and every kind of change made on
// another connection seen by the next search.
TEST(IndiceNomes, StaysRightAfterChangesOnAnotherConnection)
{
    qv::schema::TestDatabase db;
    qv::db::Connection &c = db.connection();
    cliente(c, -5, "JOÃO RESERVADO");
    cliente(c, 5, "JOAO BATISTA");
    cliente(c, 3, "Maria Joana");
    cliente(c, 4, "JOÃO ALVES");
    IndiceNomes indice(kClientes);
    EXPECT_EQ(achar(indice, c, "joão"), (V{4, 5}));      // code -5 left out by the condition
    EXPECT_EQ(achar(indice, c, "JOAO"), (V{4, 5}));
    EXPECT_EQ(achar(indice, c, "joa"), (V{4, 5, 3}));    // in name order
    EXPECT_EQ(achar(indice, c, ""), V{});
    EXPECT_EQ(indice.tamanho(), 3);

    qv::db::Connection outra = db.openConnection();
    cliente(outra, 9, "JOÃOZINHO NOVO");                  // insert
    EXPECT_EQ(achar(indice, c, "joaoz"), V{9});
    outra.exec(QStringLiteral("UPDATE CLIENTES SET NOME_CLI = 'PEDRO ALVES' WHERE COD_CLI = 4")); // rename
    EXPECT_EQ(achar(indice, c, "joão"), (V{5, 9}));
    EXPECT_EQ(achar(indice, c, "alves"), V{4});
    outra.exec(QStringLiteral("UPDATE CLIENTES SET COD_CLI = 44 WHERE COD_CLI = 4")); // re-keyed
    EXPECT_EQ(achar(indice, c, "alves"), V{44});
    outra.exec(QStringLiteral("UPDATE CLIENTES SET CIDADE_CLI = 'X' WHERE COD_CLI = 44")); // no name change
    outra.exec(QStringLiteral("DELETE FROM CLIENTES WHERE COD_CLI = 5"));                  // delete
    EXPECT_EQ(achar(indice, c, "joão"), V{9});
    outra.exec(QStringLiteral("UPDATE CLIENTES SET COD_CLI = -9 WHERE COD_CLI = 9"));      // out of the condition
    EXPECT_EQ(achar(indice, c, "joão"), V{});
    EXPECT_EQ(indice.tamanho(), 2);

    // a change whose transaction commits after a later one's is still caught
    qv::db::Transaction lenta(outra);
    qv::db::execute(lenta, QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI) VALUES (20, 'DEMORADO')"));
    cliente(c, 21, "RAPIDO");
    EXPECT_EQ(achar(indice, c, "rapido"), V{21});
    EXPECT_EQ(achar(indice, c, "demorado"), V{}); // not committed yet
    lenta.commit();
    EXPECT_EQ(achar(indice, c, "demorado"), V{20});

    // many changes at once: the block is rebuilt and still answers the same
    c.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 100; BEGIN WHILE (I < 3200) DO BEGIN "
                          "INSERT INTO CLIENTES (COD_CLI, NOME_CLI) VALUES (:I, 'CLIENTE ' || :I); I = I + 1; END END"));
    EXPECT_EQ(achar(indice, c, "cliente 3199"), V{3199});
    c.exec(QStringLiteral("DELETE FROM CLIENTES WHERE COD_CLI BETWEEN 100 AND 3000"));
    V esperado;
    for (qint64 k = 3100; k < 3200; ++k)
        esperado.push_back(k);
    EXPECT_EQ(achar(indice, c, "cliente 31"), esperado);
    EXPECT_EQ(achar(indice, c, "cliente 1"), V{});
    EXPECT_EQ(indice.tamanho(), 4 + 199);
}

// Products and suppliers are served by the same structure.
TEST(IndiceNomes, ProductsAndSuppliersToo)
{
    qv::schema::TestDatabase db;
    qv::db::Connection &c = db.connection();
    c.exec(QStringLiteral("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD) VALUES (1, :N)"), {{"N", u("AÇÚCAR CRISTAL 1KG")}});
    c.exec(QStringLiteral("INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR) VALUES (7, :N)"), {{"N", u("Usina Açucareira")}});
    IndiceNomes produtos({QStringLiteral("PRODUTOS"), QStringLiteral("COD_PROD"), QStringLiteral("NOME_PROD"), {}});
    IndiceNomes fornecedores({QStringLiteral("FORNECEDOR"), QStringLiteral("AUTCOD_FOR"), QStringLiteral("NOME_FOR"), {}});
    EXPECT_EQ(achar(produtos, c, "acucar"), V{1});
    EXPECT_EQ(achar(fornecedores, c, "AÇUCA"), V{7});
    c.exec(QStringLiteral("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD) VALUES (2, 'ACUCAR MASCAVO')"));
    EXPECT_EQ(achar(produtos, c, "açúcar"), (V{1, 2}));
    EXPECT_EQ(achar(fornecedores, c, "acucar"), V{7}); // the other table's changes are not its own
}

// A database made by an earlier build gets the change log and its triggers at start.
TEST(IndiceNomes, AnUpgradedDatabaseLogsItsChanges)
{
    qv::schema::TestDatabase db(QStringLiteral("2.0"));
    qv::db::Connection &c = db.connection();
    ASSERT_TRUE(qv::schema::atualizarBanco(c).ok);
    ASSERT_TRUE(qv::schema::atualizarBanco(c).ok); // once there, nothing more to do
    IndiceNomes indice(kClientes);
    EXPECT_EQ(achar(indice, c, "silva"), V{});
    cliente(c, 12, "ANA SILVA");
    EXPECT_EQ(achar(indice, c, "silva"), V{12});
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    for (const char *i : {"CLIENTES_CIDADE_CI", "FORNECEDOR_CNPJ_CI", "CLIENTES_NOMEFANT"})
        EXPECT_TRUE(qv::db::selectValue(tr, QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :N"),
                                        {{QStringLiteral("N"), QString::fromLatin1(i)}})
                        .isValid())
            << i;
}
