// Statements, parameters and types on a real embedded database.
#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/testing.h"
#include "qv/db/transaction.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace qv::db;
using qv::Decimal;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }
QVariant dec(const char *s) { return QVariant::fromValue(*Decimal::parse(QString::fromLatin1(s))); }

class QueryTest : public ::testing::Test
{
protected:
    TempDatabase db;
    Connection &c = db.connection();
};

} // namespace

TEST_F(QueryTest, NumericRoundTripIsExact)
{
    c.exec("CREATE TABLE N (ID INTEGER NOT NULL PRIMARY KEY, A NUMERIC(15,2), B NUMERIC(18,4), "
           "C NUMERIC(18,2), R NUMERIC(4,2), R2 NUMERIC(2,2), M NUMERIC(9,2))");
    const char *as[] = {"1234567890123.45", "-1234567890123.45", "0.01", "-0.01", "0"};
    const char *bs[] = {"922337203.6854", "-922337203.6854", "0.0001", "-12345.6789", "1"};
    int id = 0;
    for (int i = 0; i < 5; ++i) {
        c.exec("INSERT INTO N (ID, A, B, C, R, R2, M) VALUES (:ID, :A, :B, :C, :R, :R2, :M)",
               {{"ID", ++id}, {"A", dec(as[i])}, {"B", dec(bs[i])}, {"C", dec(as[i])},
                {"R", dec("99")}, {"R2", dec("99")}, {"M", dec("-9999999.99")}});
    }
    Transaction tr(c, TransactionMode::ReadOnly);
    Query q(tr, "SELECT A, B, C, R, R2, M FROM N ORDER BY ID");
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.columnType(0), FieldType::Decimal);
        EXPECT_EQ(q.column(0).scale, 2);
        EXPECT_EQ(q.column(1).scale, 4);
        EXPECT_EQ(q.value("A").value<Decimal>(), dec(as[i]).value<Decimal>()) << as[i];
        EXPECT_EQ(q.value("B").value<Decimal>(), dec(bs[i]).value<Decimal>()) << bs[i];
        EXPECT_EQ(q.value("C").value<Decimal>(), dec(as[i]).value<Decimal>());
        EXPECT_EQ(q.value("R").value<Decimal>().toString(2), QStringLiteral("99.00"));
        EXPECT_EQ(q.value("R2").value<Decimal>().toString(2), QStringLiteral("99.00"));
        EXPECT_EQ(q.value("M").value<Decimal>().toString(2), QStringLiteral("-9999999.99"));
        EXPECT_EQ(q.value("A").toString(), dec(as[i]).value<Decimal>().toString()); // converter to QString
    }
}

TEST_F(QueryTest, NumericBeyondDecimalRangeComesAsExactText)
{
    // qv::Decimal holds about +-9.2e12; NUMERIC(18,4) goes further: such values come as text.
    c.exec("CREATE TABLE N (ID INTEGER, B NUMERIC(18,4), C NUMERIC(18,2))");
    c.exec("INSERT INTO N VALUES (1, :B, :C)", {{"B", "12345678901234.5678"}, {"C", "-92233720368547758.07"}});
    c.exec("INSERT INTO N VALUES (2, :B, :C)", {{"B", "-12345678901234.5678"}, {"C", "1234567890123.45"}});
    Transaction tr(c, TransactionMode::ReadOnly);
    Query q(tr, "SELECT B, C FROM N ORDER BY ID");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("12345678901234.5678"));
    EXPECT_EQ(q.scaledValue(0), std::make_pair(qint64(123456789012345678LL), 4));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("-92233720368547758.07"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("-12345678901234.5678"));
    EXPECT_EQ(q.scaledValue(0), std::make_pair(qint64(-123456789012345678LL), 4));
    EXPECT_EQ(q.value(1).value<Decimal>(), Decimal::fromScaled(123456789012345LL, 2));
}

TEST_F(QueryTest, DecimalParameterIsScaledExactlyToTheColumn)
{
    c.exec("CREATE TABLE N (A NUMERIC(15,2), D DOUBLE PRECISION, I INTEGER)");
    // 0.005 rounds half away from zero to 0.01 (sent as scaled integer, not via double)
    c.exec("INSERT INTO N VALUES (:A, :D, :I)", {{"A", dec("-0.005")}, {"D", dec("0.1")}, {"I", dec("41.5")}});
    Transaction tr(c);
    auto row = selectRow(tr, "SELECT A, D, I FROM N");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("A").value<Decimal>(), Decimal::fromScaled(-1, 2));
    EXPECT_EQ(row->value("D").toDouble(), 0.1);
    EXPECT_EQ(row->value("I").toInt(), 42);
}

TEST_F(QueryTest, DoublePrecisionRoundTrip)
{
    c.exec("CREATE TABLE D (ID INTEGER, V DOUBLE PRECISION)");
    const double vals[] = {0.1, 1.0 / 3.0, -123456789.123456789, 1e-300, 1.7976931348623157e308, -0.0, 4.35};
    int id = 0;
    for (double v : vals)
        c.exec("INSERT INTO D VALUES (:ID, :V)", {{"ID", ++id}, {"V", v}});
    Transaction tr(c, TransactionMode::ReadOnly);
    Query q(tr, "SELECT V FROM D ORDER BY ID");
    for (double v : vals) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.columnType(0), FieldType::Double);
        EXPECT_EQ(q.value(0).toDouble(), v);
        EXPECT_EQ(q.value(0).metaType().id(), QMetaType::Double);
    }
}

TEST_F(QueryTest, PortugueseTextRoundTripAndAccentInsensitiveSearch)
{
    c.exec("CREATE TABLE C (ID INTEGER, NOME VARCHAR(60) NOT NULL COLLATE UNICODE_CI_AI, "
           "UF CHAR(2), FLAG CHAR(1), OBS BLOB SUB_TYPE TEXT, FIXO CHAR(20))");
    const QString text = u("ÇÃO ÀS ação");
    c.exec("INSERT INTO C VALUES (1, :N, :UF, :F, :O, :X)",
           {{"N", u("JOÃO DA SILVA")}, {"UF", "SP"}, {"F", "S"}, {"O", text}, {"X", text}});
    c.exec("INSERT INTO C VALUES (2, :N, 'RJ', 'N', NULL, NULL)", {{"N", text}});
    Transaction tr(c, TransactionMode::ReadOnly);
    Query q(tr, "SELECT ID, NOME, UF, FLAG, OBS, FIXO FROM C WHERE NOME LIKE :P ORDER BY ID");
    q.bind("P", u("joão%"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("NOME").toString(), u("JOÃO DA SILVA"));
    EXPECT_EQ(q.value("UF").toString(), QStringLiteral("SP"));
    EXPECT_EQ(q.value("FLAG").toString(), QStringLiteral("S")); // CHAR read right-trimmed
    EXPECT_EQ(q.columnType(3), FieldType::FixedString);
    EXPECT_EQ(q.column(1).size, 60);
    EXPECT_EQ(q.column(3).size, 1);
    EXPECT_EQ(q.value("OBS").toString(), text);
    EXPECT_EQ(q.columnType(4), FieldType::Text);
    EXPECT_EQ(q.value("FIXO").toString(), text);
    EXPECT_FALSE(q.next());

    // "joao" without accent and in lower case finds both spellings
    EXPECT_EQ(selectValue(tr, "SELECT COUNT(*) FROM C WHERE NOME = :N", {{"N", u("joão da silva")}}).toInt(), 1);
    EXPECT_EQ(selectValue(tr, "SELECT COUNT(*) FROM C WHERE NOME STARTING WITH :N", {{"N", "joao"}}).toInt(), 1);
    EXPECT_EQ(selectValue(tr, "SELECT NOME FROM C WHERE ID = 2").toString(), text);
    EXPECT_EQ(selectValue(tr, "SELECT UPPER(NOME) FROM C WHERE ID = 2").toString(), u("ÇÃO ÀS AÇÃO"));
}

TEST_F(QueryTest, AliasesKeepAccents)
{
    Transaction tr(c, TransactionMode::ReadOnly);
    Query q(tr, u("SELECT 1 AS \"AÇÃO\", 'x' AS \"Descrição\", CURRENT_DATE AS HOJE FROM RDB$DATABASE"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.columnName(0), u("AÇÃO"));
    EXPECT_EQ(q.columnName(1), u("Descrição"));
    EXPECT_EQ(q.value(u("ação")).toInt(), 1);
    EXPECT_EQ(q.value("HOJE").toDate(), QDate::currentDate());
}

TEST_F(QueryTest, LongTextAndBinaryBlobs)
{
    c.exec("CREATE TABLE B (ID INTEGER, T BLOB SUB_TYPE TEXT, B BLOB SUB_TYPE 0)");
    QString big;
    for (int i = 0; i < 20000; ++i)
        big += u("ação-") + QString::number(i) + QLatin1Char('\n');
    QByteArray bin;
    for (int i = 0; i < 100000; ++i)
        bin.append(char(i % 256));
    c.exec("INSERT INTO B VALUES (1, :T, :B)", {{"T", big}, {"B", bin}});
    c.exec("INSERT INTO B VALUES (2, NULL, :B)", {{"B", QByteArray()}});
    Transaction tr(c, TransactionMode::ReadOnly);
    Query q(tr, "SELECT T, B FROM B ORDER BY ID");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), big);
    EXPECT_EQ(q.value(1).toByteArray(), bin);
    EXPECT_EQ(q.columnType(1), FieldType::Binary);
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.isNull(0));
    EXPECT_FALSE(q.value(0).isValid());
    EXPECT_EQ(q.value(1).toByteArray(), QByteArray());
}

TEST_F(QueryTest, DateTimeAndTimestamp)
{
    c.exec("CREATE TABLE T (ID INTEGER, D DATE, H TIME, TS TIMESTAMP)");
    const QDate d(1999, 12, 31);
    const QTime h(23, 59, 58, 123);
    const QDateTime ts(QDate(2024, 2, 29), QTime(8, 5, 3, 7));
    c.exec("INSERT INTO T VALUES (1, :D, :H, :TS)", {{"D", d}, {"H", h}, {"TS", ts}});
    c.exec("INSERT INTO T VALUES (2, :D, :H, :TS)", {{"D", QVariant()}, {"H", QVariant()}, {"TS", QVariant()}});
    c.exec("INSERT INTO T VALUES (3, :D, :H, :TS)", {{"D", QDate(1, 1, 1)}, {"H", QTime(0, 0)}, {"TS", QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))}});
    Transaction tr(c, TransactionMode::ReadOnly);
    Query q(tr, "SELECT D, H, TS FROM T ORDER BY ID");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("D").toDate(), d);
    EXPECT_EQ(q.value("H").toTime(), h);
    EXPECT_EQ(q.value("TS").toDateTime(), ts);
    EXPECT_EQ(q.columnType(0), FieldType::Date);
    EXPECT_EQ(q.columnType(1), FieldType::Time);
    EXPECT_EQ(q.columnType(2), FieldType::DateTime);
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.isNull("D"));
    EXPECT_TRUE(q.isNull("H"));
    EXPECT_TRUE(q.isNull("TS"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("D").toDate(), QDate(1, 1, 1));
    EXPECT_EQ(q.value("H").toTime(), QTime(0, 0));
    EXPECT_EQ(q.value("TS").toDateTime(), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
    // dates compare in SQL as dates
    EXPECT_EQ(selectValue(tr, "SELECT COUNT(*) FROM T WHERE D BETWEEN :A AND :B",
                          {{"A", QDate(1999, 1, 1)}, {"B", QDate(2000, 1, 1)}}).toInt(), 1);
}

TEST_F(QueryTest, IntegersBooleansAndConversions)
{
    c.exec("CREATE TABLE I (S SMALLINT, I INTEGER, B BIGINT, L BOOLEAN, V VARCHAR(10))");
    c.exec("INSERT INTO I VALUES (:S, :I, :B, :L, :V)",
           {{"S", -32768}, {"I", 2147483647}, {"B", qint64(9223372036854775807LL)}, {"L", true}, {"V", 42}});
    Transaction tr(c, TransactionMode::ReadOnly);
    Query q(tr, "SELECT S, I, B, L, V FROM I");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("S").toInt(), -32768);
    EXPECT_EQ(q.value("I").toInt(), 2147483647);
    EXPECT_EQ(q.value("B").toLongLong(), 9223372036854775807LL);
    EXPECT_EQ(q.value("B").metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(q.columnType(0), FieldType::Integer);
    EXPECT_EQ(q.value("L").toBool(), true);
    EXPECT_EQ(q.columnType(3), FieldType::Boolean);
    EXPECT_EQ(q.value("V").toString(), QStringLiteral("42"));
}

TEST_F(QueryTest, NamedParametersRepeatAndIgnoreQuotesAndComments)
{
    c.exec("CREATE TABLE P (ID INTEGER, A VARCHAR(20), B VARCHAR(20))");
    c.exec("INSERT INTO P VALUES (1, ':X', 'x')");
    c.exec("INSERT INTO P VALUES (2, 'y', 'y')");
    Transaction tr(c);
    Query q(tr, "SELECT ID /* :NAO_E */ FROM P -- :TAMBEM_NAO\n"
                "WHERE (A = :v OR B = :V) AND A <> ':NADA' AND \"A\" IS NOT NULL ORDER BY ID");
    EXPECT_EQ(q.parameterNames(), QStringList{"V"});
    q.bind("v", "y");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_FALSE(q.next());
    // re-execute with a new value; the literal ':X' is data, not a parameter
    q.bind("V", ":X");
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    // ':' followed by ':' is nothing special: "::X" is ':' plus parameter X
    Query q2(tr, "SELECT ':' || CAST(:X AS VARCHAR(5)) FROM RDB$DATABASE");
    EXPECT_EQ(q2.parameterNames(), QStringList{"X"});
    q2.bind("X", "a");
    ASSERT_TRUE(q2.next());
    EXPECT_EQ(q2.value(0).toString(), QStringLiteral(":a"));
    EXPECT_THROW(q2.bind("NOPE", 1), std::invalid_argument);
    Query q3(tr, "SELECT ID FROM P WHERE ID = :ID");
    EXPECT_THROW(q3.execute(), std::logic_error); // unbound
}

TEST_F(QueryTest, NullParametersIncludingIsNullTests)
{
    c.exec("CREATE TABLE P (ID INTEGER, A VARCHAR(20))");
    c.exec("INSERT INTO P VALUES (1, NULL)");
    c.exec("INSERT INTO P VALUES (2, 'b')");
    Transaction tr(c);
    Query q(tr, "SELECT COUNT(*) FROM P WHERE (:A IS NULL OR A = :A)");
    q.bind("A", QVariant());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    q.bind("A", "b");
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    execute(tr, "UPDATE P SET A = :A WHERE ID = 2", {{"A", QVariant()}});
    EXPECT_EQ(selectValue(tr, "SELECT COUNT(*) FROM P WHERE A IS NULL").toInt(), 2);
}

TEST_F(QueryTest, ExecutableAndSelectableProcedures)
{
    c.exec("CREATE GENERATOR GEN_VENDAS_ID");
    c.exec("CREATE PROCEDURE SP_GEN_VENDAS_ID RETURNS (ID INTEGER) AS BEGIN ID = GEN_ID(GEN_VENDAS_ID, 1); END");
    c.exec("CREATE PROCEDURE SOMA (A NUMERIC(15,2), B NUMERIC(15,2)) RETURNS (S NUMERIC(15,2), TXT VARCHAR(30)) AS "
           "BEGIN S = :A + :B; TXT = 'ação ' || :S; END");
    c.exec("CREATE PROCEDURE LISTA (N INTEGER) RETURNS (I INTEGER, NOME VARCHAR(20)) AS "
           "BEGIN I = 1; WHILE (I <= :N) DO BEGIN NOME = 'Nº ' || I; SUSPEND; I = I + 1; END END");
    Transaction tr(c);
    {
        Query q(tr, "EXECUTE PROCEDURE SP_GEN_VENDAS_ID");
        q.execute();
        EXPECT_EQ(q.value("ID").toInt(), 1); // current right after execute()
        q.execute();
        EXPECT_EQ(q.value("ID").toInt(), 2);
        ASSERT_TRUE(q.next());               // and next() returns it once
        EXPECT_EQ(q.value("ID").toInt(), 2);
        EXPECT_FALSE(q.next());
    }
    EXPECT_EQ(selectValue(tr, "EXECUTE PROCEDURE SP_GEN_VENDAS_ID").toInt(), 3);
    {
        Query q(tr, "EXECUTE PROCEDURE SOMA(:A, :B)");
        q.bind("A", dec("1234567890.10")).bind("B", dec("0.25"));
        q.execute();
        EXPECT_EQ(q.value("S").value<Decimal>(), *Decimal::parse("1234567890.35"));
        EXPECT_EQ(q.value("TXT").toString(), u("ação 1234567890.35"));
    }
    {
        Query q(tr, "SELECT * FROM LISTA(:N)");
        q.bind("N", 3);
        QStringList names;
        while (q.next())
            names << q.value("NOME").toString();
        EXPECT_EQ(names, (QStringList{u("Nº 1"), u("Nº 2"), u("Nº 3")}));
    }
}

TEST_F(QueryTest, ReturningAndExecuteBlock)
{
    c.exec("CREATE TABLE R (ID INTEGER GENERATED BY DEFAULT AS IDENTITY, N VARCHAR(10))");
    Transaction tr(c);
    Query q(tr, "INSERT INTO R (N) VALUES (:N) RETURNING ID");
    q.bind("N", "a");
    EXPECT_EQ(q.execute(), 1);
    EXPECT_EQ(q.value("ID").toInt(), 1);
    q.bind("N", "b");
    q.execute();
    EXPECT_EQ(q.value("ID").toInt(), 2);

    Query b(tr, "EXECUTE BLOCK (X INTEGER = :X) RETURNS (Y INTEGER) AS DECLARE Z INTEGER; "
                "BEGIN Z = :X * 2; Y = :Z + 1; SUSPEND; END");
    EXPECT_EQ(b.parameterNames(), QStringList{"X"});
    b.bind("X", 20);
    ASSERT_TRUE(b.next());
    EXPECT_EQ(b.value("Y").toInt(), 41);
}

TEST_F(QueryTest, DdlWithPsqlBodyIsSentAsWritten)
{
    c.exec("CREATE TABLE T (ID INTEGER, V INTEGER)");
    // ":NEW"/":X" inside the body belong to PSQL, not to us
    c.exec("CREATE TRIGGER T_BI FOR T BEFORE INSERT AS DECLARE X INTEGER; BEGIN X = 5; "
           "IF (NEW.V IS NULL) THEN NEW.V = :X; END");
    c.exec("INSERT INTO T (ID) VALUES (1)");
    Transaction tr(c);
    EXPECT_EQ(selectValue(tr, "SELECT V FROM T").toInt(), 5);
}

TEST_F(QueryTest, GeneratorsAreNotRolledBack)
{
    c.exec("CREATE SEQUENCE GEN_CLIENTES_ID");
    {
        Transaction tr(c);
        EXPECT_EQ(nextGeneratorValue(tr, "GEN_CLIENTES_ID"), 1);
        EXPECT_EQ(nextGeneratorValue(tr, "GEN_CLIENTES_ID", 10), 11);
        tr.rollback();
    }
    Transaction tr(c);
    EXPECT_EQ(nextGeneratorValue(tr, "GEN_CLIENTES_ID"), 12);
    EXPECT_EQ(nextGeneratorValue(tr, "GEN_CLIENTES_ID", 0), 12);
    EXPECT_THROW(nextGeneratorValue(tr, "GEN_X; DROP TABLE T"), std::invalid_argument);
    EXPECT_THROW(nextGeneratorValue(tr, "gen_lower"), std::invalid_argument);
    EXPECT_FALSE(isPlainIdentifier(""));
    EXPECT_TRUE(isPlainIdentifier("COD_PRODUTO"));
}

TEST_F(QueryTest, ErrorsCarryFirebirdText)
{
    c.exec("CREATE TABLE U (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(5))");
    c.exec("CREATE EXCEPTION E_ESTOQUE 'Estoque insuficiente para a operação'");
    c.exec("CREATE PROCEDURE BAIXA AS BEGIN EXCEPTION E_ESTOQUE; END");
    c.exec("INSERT INTO U VALUES (1, 'a')");
    try {
        c.exec("SELECT * FROM TABELA_QUE_NAO_EXISTE");
        FAIL() << "no error";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains("Table unknown")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("TABELA_QUE_NAO_EXISTE"));
        EXPECT_EQ(e.sqlCode(), -204);
        EXPECT_EQ(e.sqlState(), QStringLiteral("42S02"));
        EXPECT_FALSE(e.isUpdateConflict());
    }
    try {
        c.exec("INSERT INTO U VALUES (1, 'b')");
        FAIL() << "no error";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("violation of PRIMARY or UNIQUE KEY")) << e.message().toStdString();
    }
    try {
        c.exec("EXECUTE PROCEDURE BAIXA");
        FAIL() << "no error";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(u("Estoque insuficiente para a operação"))) << e.message().toStdString();
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(u("operação")));
    }
    try {
        c.exec("INSERT INTO U VALUES (2, :N)", {{"N", u("ãããããã")}});
        FAIL() << "no error";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains("truncation")) << e.message().toStdString();
    }
}

TEST_F(QueryTest, RowsAffectedAndHelpers)
{
    c.exec("CREATE TABLE A (ID INTEGER, V DOUBLE PRECISION)");
    for (int i = 1; i <= 5; ++i)
        c.exec("INSERT INTO A VALUES (:I, :V)", {{"I", i}, {"V", i * 1.5}});
    EXPECT_EQ(c.exec("UPDATE A SET V = V - :Q WHERE ID > :M", {{"Q", 1}, {"M", 2}}), 3);
    EXPECT_EQ(c.exec("DELETE FROM A WHERE ID = 99"), 0);
    Transaction tr(c, TransactionMode::ReadOnly);
    EXPECT_FALSE(selectValue(tr, "SELECT V FROM A WHERE ID = 99").isValid());
    EXPECT_FALSE(selectRow(tr, "SELECT V FROM A WHERE ID = 99").has_value());
    EXPECT_EQ(selectRows(tr, "SELECT ID FROM A ORDER BY ID").size(), 5);
    EXPECT_EQ(selectValue(tr, "SELECT V FROM A WHERE ID = 5").toDouble(), 6.5);
}

TEST_F(QueryTest, ValuesOfEveryKindConvertToTheParameterType)
{
    c.exec("CREATE TABLE V (ID INTEGER, FLAG SMALLINT, B BOOLEAN, N NUMERIC(9,2), R NUMERIC(4,2), "
           "TXT BLOB SUB_TYPE TEXT, BIN BLOB SUB_TYPE 0, LONGO VARCHAR(5000), D DATE, C CHAR(3))");
    Transaction tr(c);
    Query ins(tr, "INSERT INTO V VALUES (:ID, :FLAG, :B, :N, :R, :TXT, :BIN, :LONGO, :D, :C)");
    QString longText;
    for (int i = 0; i < 4000; ++i)
        longText += QChar(0x00E7); // 'ç' (two bytes each in UTF-8)
    // the same statement executed with values of growing size and other kinds
    const QVariantList longos = {QStringLiteral("a"), longText, QString(), QVariant()};
    for (int i = 0; i < longos.size(); ++i) {
        ins.bind("ID", i).bind("FLAG", i % 2 == 0).bind("B", i % 2 == 1).bind("N", 12 + i).bind("R", 99.0)
            .bind("TXT", u("curto ação")).bind("BIN", QByteArray("\x00\x01\x02", 3)).bind("LONGO", longos[i])
            .bind("D", "2024-02-29").bind("C", "S");
        EXPECT_EQ(ins.execute(), 1);
    }
    Query q(tr, "SELECT * FROM V ORDER BY ID");
    for (int i = 0; i < longos.size(); ++i) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value("FLAG").toInt(), i % 2 == 0 ? 1 : 0);
        EXPECT_EQ(q.value("B").toBool(), i % 2 == 1);
        EXPECT_EQ(q.value("N").value<Decimal>(), Decimal(12 + i));
        EXPECT_EQ(q.value("R").value<Decimal>(), Decimal(99));
        EXPECT_EQ(q.value("TXT").toString(), u("curto ação"));
        EXPECT_EQ(q.value("BIN").toByteArray(), QByteArray("\x00\x01\x02", 3));
        EXPECT_EQ(q.value("LONGO"), longos[i].isNull() ? QVariant() : QVariant(longos[i].toString()));
        EXPECT_EQ(q.value("D").toDate(), QDate(2024, 2, 29));
        EXPECT_EQ(q.value("C").toString(), QStringLiteral("S"));
    }
    EXPECT_THROW(Query(tr, "SELECT * FROM V WHERE ID = ?"), DbError); // positional: refused
    EXPECT_THROW(execute(tr, "UPDATE V SET N = :N", {{"N", 100000000}}), DbError); // overflow from Firebird
}

// A statement kept prepared: the connection keeps it when the query goes and the next query
// of the same text takes it, in another transaction, with other values; two at once each
// have their own; closing the connection frees them (a query that outlives it too), and
// after a reopen the text is prepared again.
TEST_F(QueryTest, KeptStatementIsPreparedOncePerConnection)
{
    c.exec("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))");
    for (int i = 1; i <= 5; ++i)
        c.exec("INSERT INTO T VALUES (:I, 'N' || :I)", {{"I", i}});
    const QString texto = QStringLiteral("SELECT ID AS MARCA_GUARDADA FROM T WHERE ID >= :DE ORDER BY ID");
    // statements of this connection with that text, prepared and still held
    const auto preparados = [&] {
        Transaction tr(c, TransactionMode::ReadOnly);
        return selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = "
                                              "CURRENT_CONNECTION AND MON$SQL_TEXT CONTAINING 'MARCA_' || 'GUARDADA'"))
            .toInt();
    };
    const auto ler = [&](int de, Query::Preparation p) {
        Transaction tr(c, TransactionMode::ReadOnly);
        Query q(tr, texto, p);
        q.bind("DE", de);
        QList<int> r;
        while (q.next())
            r << q.value(0).toInt();
        return r;
    };
    EXPECT_EQ(ler(4, Query::Preparation::Fresh), (QList<int>{4, 5}));
    EXPECT_EQ(preparados(), 0);
    EXPECT_EQ(ler(4, Query::Preparation::Kept), (QList<int>{4, 5}));
    EXPECT_EQ(preparados(), 1);
    EXPECT_EQ(ler(2, Query::Preparation::Kept), (QList<int>{2, 3, 4, 5}));
    EXPECT_EQ(preparados(), 1) << "taken again, not prepared again";
    {
        // two at once, one left with its cursor open
        Transaction tr(c, TransactionMode::ReadOnly);
        Query a(tr, texto, Query::Preparation::Kept);
        Query b(tr, texto, Query::Preparation::Kept);
        a.bind("DE", 5);
        b.bind("DE", 1);
        ASSERT_TRUE(a.next());
        ASSERT_TRUE(b.next());
        EXPECT_EQ(a.value(0).toInt(), 5);
        EXPECT_EQ(b.value(0).toInt(), 1);
        EXPECT_FALSE(a.next());
    }
    EXPECT_EQ(preparados(), 2);
    EXPECT_EQ(ler(3, Query::Preparation::Kept), (QList<int>{3, 4, 5}));
    // a cursor left open when its transaction ended: that statement is not kept
    {
        Transaction tr(c, TransactionMode::ReadOnly);
        Query q(tr, texto, Query::Preparation::Kept);
        q.bind("DE", 1);
        ASSERT_TRUE(q.next());
        tr.commit();
    }
    EXPECT_EQ(ler(1, Query::Preparation::Kept).size(), 5);
    // closing frees them, also under a query still alive
    {
        Transaction tr(c, TransactionMode::ReadOnly);
        auto vivo = std::make_unique<Query>(tr, texto, Query::Preparation::Kept);
        vivo->bind("DE", 1);
        ASSERT_TRUE(vivo->next());
        c.close();
        vivo.reset();
    }
    c.open(db.params());
    EXPECT_EQ(preparados(), 0);
    EXPECT_EQ(ler(5, Query::Preparation::Kept), (QList<int>{5}));
    EXPECT_EQ(preparados(), 1);
}

TEST_F(QueryTest, StatementTypeComesFromTheServerNotFromWordsOfTheText)
{
    c.exec("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))");
    c.exec("CREATE GENERATOR G_T");
    c.exec("CREATE PROCEDURE P_T RETURNS (N INTEGER) AS BEGIN N = 1; SUSPEND; END");
    c.exec("INSERT INTO T (ID, NOME) VALUES (1, 'DELETE')");
    struct Caso { const char *sql; StatementType tipo; };
    const Caso casos[] = {
        {"SELECT NOME FROM T WHERE NOME = 'UPDATE'", StatementType::Select},
        {"  /* x */ select * from T for update", StatementType::Select},
        {"WITH X AS (SELECT ID FROM T) SELECT * FROM X", StatementType::Select},
        {"SELECT * FROM P_T", StatementType::Select},
        {"INSERT INTO T (ID, NOME) VALUES (2, 'SELECT')", StatementType::Insert},
        {"INSERT INTO T (ID) VALUES (3) RETURNING ID", StatementType::Insert},
        {"UPDATE T SET NOME = 'DELETE'", StatementType::Update},
        {"DELETE FROM T WHERE ID = 9", StatementType::Delete},
        {"UPDATE OR INSERT INTO T (ID, NOME) VALUES (1, 'A') MATCHING (ID)", StatementType::UpdateOrInsert},
        {"MERGE INTO T USING (SELECT 5 AS ID FROM RDB$DATABASE) S ON T.ID = S.ID "
         "WHEN NOT MATCHED THEN INSERT (ID) VALUES (S.ID)", StatementType::Merge},
        {"DROP TABLE T", StatementType::Ddl},
        {"CREATE TABLE T2 (A INTEGER)", StatementType::Ddl},
        {"EXECUTE PROCEDURE P_T", StatementType::Procedure},
        {"EXECUTE BLOCK AS BEGIN END", StatementType::Procedure},
        {"EXECUTE BLOCK RETURNS (A INTEGER) AS BEGIN A = 1; SUSPEND; END", StatementType::Procedure},
        {"COMMIT", StatementType::TransactionControl},
        {"ROLLBACK", StatementType::TransactionControl},
        {"SET TRANSACTION READ ONLY", StatementType::TransactionControl},
        {"SAVEPOINT S1", StatementType::TransactionControl},
        {"SET GENERATOR G_T TO 5", StatementType::Other},
    };
    Transaction tr(c);
    for (const Caso &k : casos) {
        Query q(tr, QString::fromUtf8(k.sql));
        EXPECT_EQ(q.statementType(), k.tipo) << k.sql;
    }
}

TEST_F(QueryTest, PlanNamesTheTablesReadAndAffectedCountsAreByKind)
{
    c.exec("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))");
    c.exec("CREATE TABLE S (ID INTEGER)");
    c.exec("CREATE VIEW V AS SELECT ID FROM S");
    Transaction tr(c);
    {
        Query q(tr, "SELECT A.ID FROM T A WHERE A.ID IN (SELECT B.ID FROM V B)");
        const QString plano = q.plan(true);
        EXPECT_TRUE(plano.contains("\"T\"")) << plano.toStdString();
        EXPECT_TRUE(plano.contains("\"S\"")) << plano.toStdString(); // the view's table
        EXPECT_TRUE(q.plan().startsWith("PLAN")) << q.plan().toStdString();
    }
    EXPECT_TRUE(Query(tr, "CREATE TABLE X (A INTEGER)").plan().isEmpty());

    Query ins(tr, "INSERT INTO T (ID, NOME) SELECT 1, 'A' FROM RDB$DATABASE UNION ALL SELECT 2, 'B' FROM RDB$DATABASE");
    EXPECT_EQ(ins.execute(), 2);
    EXPECT_EQ(ins.affectedCounts().inserted, 2);
    EXPECT_EQ(ins.affectedCounts().updated, 0);
    Query ui(tr, "UPDATE OR INSERT INTO T (ID, NOME) VALUES (:ID, 'C') MATCHING (ID)");
    ui.bind("ID", 1).execute();
    EXPECT_EQ(ui.affectedCounts().updated, 1);
    EXPECT_EQ(ui.affectedCounts().inserted, 0);
    ui.bind("ID", 3).execute();
    EXPECT_EQ(ui.affectedCounts().inserted, 1);
    EXPECT_EQ(ui.affectedCounts().updated, 0);
    Query del(tr, "DELETE FROM T WHERE ID > 1");
    del.execute();
    EXPECT_EQ(del.affectedCounts().deleted, 2);
    EXPECT_EQ(Query(tr, "SELECT * FROM T").affectedCounts().selected, 0); // not executed
}
