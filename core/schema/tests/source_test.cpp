// The SQL source: splitting, version marks, versions and the chain's table.
#include "qv/schema/schema.h"
#include "qv/schema/upgrade.h"

#include <gtest/gtest.h>

using namespace qv::schema;

namespace {

// One parameter per line between "CREATE PROCEDURE X (" and "AS".
int countParameters(const QString &createProcedure)
{
    const QStringList lines = createProcedure.split(QLatin1Char('\n'));
    int n = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString l = lines[i].trimmed();
        if (l == QLatin1String("AS") || l.startsWith(QLatin1String("RETURNS")))
            break;
        if (!l.isEmpty() && l != QLatin1String(")"))
            ++n;
    }
    return n;
}

} // namespace

TEST(SchemaSource, SplitsStatementsHonouringSetTermStringsAndComments)
{
    const QString script = QStringLiteral(
        "SET SQL DIALECT 3;\n"
        "/* a; comment */ CREATE TABLE A (X VARCHAR(5) DEFAULT ';');\n"
        "-- line; comment\n"
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE P AS BEGIN EXIT; END^\n"
        "SET TERM ; ^\n"
        "INSERT INTO A VALUES ('a;b');\n"
        "COMMIT;\n");
    const QStringList s = dividirComandos(script);
    ASSERT_EQ(s.size(), 3) << s.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(s[0], QStringLiteral("CREATE TABLE A (X VARCHAR(5) DEFAULT ';')"));
    EXPECT_EQ(s[1], QStringLiteral("CREATE PROCEDURE P AS BEGIN EXIT; END"));
    EXPECT_EQ(s[2], QStringLiteral("INSERT INTO A VALUES ('a;b')"));
}

TEST(SchemaSource, VersionMarksGiveOlderTexts)
{
    const QString src = QStringLiteral(
        "CREATE TABLE T (\n"
        "  A INTEGER,\n"
        "  B VARCHAR(20),            --@v 2.0.3 antes: B VARCHAR(15),\n"
        "  C INTEGER                 --@v 3.0.0\n"
        ");\n"
        "--@v 3.0.0 {\n"
        "CREATE TABLE U (X INTEGER);\n"
        "--@}\n"
        "UPDATE T SET A = 1,\n"
        "  C = 2                     --@nova\n"
        "WHERE A = 0;\n");
    EXPECT_EQ(dividirComandos(sqlNaVersao(src, QStringLiteral("2.0"))),
              (QStringList{QStringLiteral("CREATE TABLE T (\n  A INTEGER,\n  B VARCHAR(15)\n)"),
                           QStringLiteral("UPDATE T SET A = 1\nWHERE A = 0")}));
    const QStringList v3 = dividirComandos(sqlNaVersao(src, QStringLiteral("3.0.0")));
    ASSERT_EQ(v3.size(), 3);
    EXPECT_EQ(v3[0], QStringLiteral("CREATE TABLE T (\n  A INTEGER,\n  B VARCHAR(20),\n  C INTEGER\n)"));
    const QString current = sqlNaVersao(src, QString());
    EXPECT_FALSE(current.contains(QLatin1String("--@")));
    EXPECT_TRUE(current.contains(QLatin1String("C = 2")));
}

TEST(SchemaSource, ProcedureTextsOfEachVersionOfTheChain)
{
    struct Case { const char *procedure; const char *version; int parameters; };
    const Case cases[] = {
        {"VENDA_INS", "2.0", 23},        {"VENDA_INS", "2.0.10", 24},     {"VENDA_INS", "3.0.0", 27},
        {"VENDA_INS", "", 27},           {"VENDA_DET_INS", "2.0", 17},    {"VENDA_DET_INS", "2.0.8", 18},
        {"ORDEM_SERV_INS", "2.0.4", 22}, {"ORDEM_SERV_INS", "3.0.0", 24}, {"ORDEM_SERV_INS", "3.0.7", 25},
    };
    for (const Case &c : cases) {
        const QString text = comandoDaFonte(QStringLiteral("CREATE PROCEDURE ") + QLatin1String(c.procedure),
                                            QString::fromLatin1(c.version));
        EXPECT_EQ(countParameters(text), c.parameters) << c.procedure << " " << c.version;
        EXPECT_FALSE(text.contains(QLatin1String("--@"))) << c.procedure << " " << c.version;
    }
    EXPECT_TRUE(comandoDaFonte(QStringLiteral("CREATE PROCEDURE ORDEM_SERV_INS"), QStringLiteral("2.0.4"))
                    .contains(QLatin1String("GARANTIA VARCHAR(220)")));
    EXPECT_TRUE(comandoDaFonte(QStringLiteral("CREATE PROCEDURE CONSCLI_NOMEP"), QStringLiteral("2.0.1"))
                    .contains(QLatin1String("LIKE '%' || :PESQUISA || '%'")));
    EXPECT_THROW(comandoDaFonte(QStringLiteral("CREATE PROCEDURE NAO_EXISTE")), SchemaError);
}

TEST(SchemaSource, ColumnDefinitions)
{
    EXPECT_EQ(definicaoDaColuna(QStringLiteral("PAGAR"), QStringLiteral("ESPECIE_PAG"), QStringLiteral("2.0")),
              QStringLiteral("VARCHAR(15)"));
    EXPECT_EQ(definicaoDaColuna(QStringLiteral("PAGAR"), QStringLiteral("ESPECIE_PAG")), QStringLiteral("VARCHAR(20)"));
    EXPECT_EQ(definicaoDaColuna(QStringLiteral("CLIENTES"), QStringLiteral("NOME_CLI")),
              QStringLiteral("VARCHAR(60) COLLATE UNICODE_CI_AI"));
    EXPECT_EQ(definicaoDaColuna(QStringLiteral("OPERADOR"), QStringLiteral("PERM_EXC_VEDIT")),
              QStringLiteral("SMALLINT DEFAULT 0"));
    EXPECT_EQ(definicaoDaColuna(QStringLiteral("CLIENTES"), QStringLiteral("COD_CLI")), QStringLiteral("INTEGER"));
    EXPECT_THROW(definicaoDaColuna(QStringLiteral("VENDAS"), QStringLiteral("FINANCEIRA"), QStringLiteral("2.0.8")),
                 SchemaError);
}

TEST(SchemaSource, VersionsCompareAsNumbers)
{
    struct Case { const char *a; const char *b; int cmp; };
    const Case cases[] = {{"2.0.10", "2.0.8", 1}, {"3.0", "3.0.0", 0}, {"2.0.9", "2.0.10", -1},
                          {"3.0.14", "3.0.2", 1}, {"2.0", "2.0.1", -1}, {" 3.0.1 ", "3.0.1", 0}};
    for (const Case &c : cases) {
        const auto a = parseVersion(QString::fromLatin1(c.a));
        const auto b = parseVersion(QString::fromLatin1(c.b));
        ASSERT_TRUE(a && b) << c.a << " " << c.b;
        EXPECT_EQ(compareVersions(*a, *b), c.cmp) << c.a << " " << c.b;
    }
    for (const char *bad : {"", "abc", "3..0", "3.0.", "v3.0", "3,0"})
        EXPECT_FALSE(parseVersion(QString::fromLatin1(bad))) << bad;
}

TEST(SchemaSource, ChainIsOneLineFrom20ToTheCurrentVersion)
{
    const auto &steps = UpgradeChain::steps();
    ASSERT_EQ(steps.size(), 25);
    EXPECT_EQ(steps.first().from, QStringLiteral("2.0"));
    EXPECT_EQ(steps.last().version, versaoAtual());
    for (qsizetype i = 1; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].from, steps[i - 1].version);
        EXPECT_EQ(compareVersions(*parseVersion(steps[i].from), *parseVersion(steps[i].version)), -1);
    }
    EXPECT_EQ(UpgradeChain::releaseNote(QStringLiteral("3.0.2")),
              QStringLiteral("Sistema Atualizado para versão 3.0.2 com Sucesso!"));
    EXPECT_EQ(UpgradeChain::releaseNote(QStringLiteral("3.0.1")), QStringLiteral("Sistema Atualizado para versão 3.0.1"));
    EXPECT_EQ(UpgradeChain::releaseNote(QStringLiteral("2.0.6")),
              QStringLiteral("Sistema Atualizado para versão 2.0.6\n\nFoi feito correções no sistema de Etiquetas e "
                             "Relatório de Orçamentos!"));
}
