// A new database: every column of the data model with its type, keys, generators,
// relations, version and the moving of generators by hand-typed codes.
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/schema/schema.h"
#include "qv/schema/testdatabase.h"

#include <QFile>
#include <QMap>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace qv::schema;
using qv::db::Transaction;

namespace {

// Type of a column as the data model writes it, from the catalogue.
QString typeText(const QVariantMap &r)
{
    const int type = r.value(QStringLiteral("T")).toInt();
    const int sub = r.value(QStringLiteral("SUB")).toInt();
    const int scale = -r.value(QStringLiteral("SCALE")).toInt();
    const int precision = r.value(QStringLiteral("PREC")).toInt();
    const int length = r.value(QStringLiteral("LEN")).toInt();
    if ((type == 7 || type == 8 || type == 16) && (sub == 1 || sub == 2 || scale > 0))
        return QStringLiteral("NUMERIC(%1,%2)").arg(precision).arg(scale);
    switch (type) {
    case 7: return QStringLiteral("SMALLINT");
    case 8: return QStringLiteral("INTEGER");
    case 16: return QStringLiteral("BIGINT");
    case 27: return QStringLiteral("DOUBLE PRECISION");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 35: return QStringLiteral("TIMESTAMP");
    case 14: return QStringLiteral("CHAR(%1)").arg(length);
    case 37: return QStringLiteral("VARCHAR(%1)").arg(length);
    case 261: return QStringLiteral("BLOB");
    default: return QStringLiteral("?%1").arg(type);
    }
}

QMap<QString, QString> catalogueColumns(qv::db::Connection &c)
{
    Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    QMap<QString, QString> out;
    const auto rows = qv::db::selectRows(
        tr, QStringLiteral(
                "SELECT TRIM(RF.RDB$RELATION_NAME) AS TAB, TRIM(RF.RDB$FIELD_NAME) AS COL, "
                "F.RDB$FIELD_TYPE AS T, F.RDB$FIELD_SUB_TYPE AS SUB, F.RDB$FIELD_SCALE AS SCALE, "
                "F.RDB$FIELD_PRECISION AS PREC, F.RDB$CHARACTER_LENGTH AS LEN "
                "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0"));
    for (const auto &r : rows)
        out.insert(r.value(QStringLiteral("TAB")).toString() + QLatin1Char('.') + r.value(QStringLiteral("COL")).toString(),
                   typeText(r));
    return out;
}

QString fixture(const QString &name)
{
    return qEnvironmentVariable("QV_SOURCE_DIR") + QStringLiteral("/core/schema/tests/") + name;
}

} // namespace

TEST(NewDatabase, EveryColumnOfTheDataModelWithItsType)
{
    TestDatabase db;
    const QMap<QString, QString> have = catalogueColumns(db.connection());
    // Deliberately wider than the data model: they receive values of wider columns,
    // and the operator's password is stored as a salted digest.
    const QMap<QString, QString> widened = {
        {QStringLiteral("OPERADOR.SENHA"), QStringLiteral("VARCHAR(128)")},
        {QStringLiteral("COMPRAS.NOMFOR_COM"), QStringLiteral("VARCHAR(80)")},
        {QStringLiteral("PEDIDO_M.NOMEFOR_PEDM"), QStringLiteral("VARCHAR(80)")},
        {QStringLiteral("PAGAR.CATEGORIA_PAG"), QStringLiteral("VARCHAR(40)")},
        {QStringLiteral("VENDAS.FINANCEIRA"), QStringLiteral("VARCHAR(60)")},
        // the e-mail account's password, stored protected
        {QStringLiteral("REG_EMAIL.SENHA_ID"), QStringLiteral("VARCHAR(255)")},
        // bought quantities of weighed goods keep their fractions
        {QStringLiteral("CTRL_VENCPROD.QTCOMPRADA_CV"), QStringLiteral("DOUBLE PRECISION")},
        // the stock count keeps the operator's whole name (OPERADOR.USUARIO is 30 long)
        {QStringLiteral("PRODUTOS.CONT_POR_EXC"), QStringLiteral("VARCHAR(30)")},
        // output tax rates declared with room for their whole part; "CST ICMS SIMPLES" is 16 long
        {QStringLiteral("PRODUTOS.IPI_TRIB_SAIDA"), QStringLiteral("NUMERIC(4,2)")},
        {QStringLiteral("PRODUTOS.REDUZ_BASE_ICMS"), QStringLiteral("NUMERIC(4,2)")},
        {QStringLiteral("PRODUTOS.REDUZ_BASE_ICMS_ST"), QStringLiteral("NUMERIC(4,2)")},
        {QStringLiteral("TAB_TRIB.NOME_IMP"), QStringLiteral("VARCHAR(20)")},
    };
    QFile f(fixture(QStringLiteral("columns.tsv")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << f.fileName().toStdString();
    QTextStream in(&f);
    int checked = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList p = line.split(QLatin1Char('\t'));
        ASSERT_EQ(p.size(), 3) << line.toStdString();
        const QString key = p[0] + QLatin1Char('.') + p[1];
        ASSERT_TRUE(have.contains(key)) << "missing " << key.toStdString();
        EXPECT_EQ(have.value(key), widened.value(key, p[2])) << key.toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 700);
}

TEST(NewDatabase, VersionKeysAndRelations)
{
    TestDatabase db;
    Transaction tr(db.connection());
    EXPECT_EQ(currentVersion(tr), QStringLiteral("3.0.14"));

    // every table but the version row, the label scratch rows and the mail account has a primary key
    const auto noKey = qv::db::selectRows(
        tr, QStringLiteral("SELECT TRIM(R.RDB$RELATION_NAME) AS TAB FROM RDB$RELATIONS R "
                           "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL "
                           "AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS C WHERE "
                           "C.RDB$RELATION_NAME = R.RDB$RELATION_NAME AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY') "
                           "ORDER BY 1"));
    QStringList names;
    for (const auto &r : noKey)
        names << r.value(QStringLiteral("TAB")).toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("REG_EMAIL"), QStringLiteral("TEMP"), QStringLiteral("VER")}));

    for (const char *c : {"PK_PIX_TRANSF", "PK_OS_GARANTIA"})
        EXPECT_TRUE(qv::db::selectValue(tr, QStringLiteral("SELECT 1 FROM RDB$RELATION_CONSTRAINTS WHERE "
                                                            "RDB$CONSTRAINT_NAME = :N"),
                                        {{QStringLiteral("N"), QString::fromLatin1(c)}})
                        .isValid())
            << c;
    for (const char *i : {"IDX_CODBARRA", "IDX_DATAPAGREC", "IDX_DATAPAG", "IDX_BOMPARA", "IDX_DATAVENCREC", "IDX_DATAVENC",
                          "RECEBER_DATA_BAIXA", "PAGAR_DATA_BAIXA"})
        EXPECT_TRUE(qv::db::selectValue(tr, QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :N"),
                                        {{QStringLiteral("N"), QString::fromLatin1(i)}})
                        .isValid())
            << i;
    // the relations the program reads: the columns their readers use
    EXPECT_NO_THROW(qv::db::selectRows(tr, QStringLiteral("SELECT LANC_REC, STATUS_ROT, CODCLI_REC FROM ROT")));
    EXPECT_NO_THROW(qv::db::selectRows(
        tr, QStringLiteral("SELECT AUTCOD_VDD, NOME_VDD, LIMIT_DESC_VDD, COMIS_AV_VDD, COMIS_AP_VDD FROM VENDEDOR")));
    EXPECT_NO_THROW(qv::db::selectRows(tr, QStringLiteral("SELECT COD_PROD FROM PESQ_CODPROD")));
    // a new installation has no operator: the login window asks for the first one
    EXPECT_EQ(qv::db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM OPERADOR")).toInt(), 0);
    // the standard cash categories booked by number
    EXPECT_EQ(qv::db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM CATEGORIA_DESP WHERE AUTOCOD BETWEEN 16 "
                                                     "AND 19 AND USO = 1"))
                  .toInt(),
              4);
}

TEST(NewDatabase, RowsWithoutKeyTakeTheGeneratorsNextValue)
{
    TestDatabase db;
    auto &c = db.connection();
    c.exec(QStringLiteral("INSERT INTO PIX_TRANSF (VALOR, GEROU_VIA) VALUES (10, 'VD')"));
    c.exec(QStringLiteral("INSERT INTO PIX_TRANSF (VALOR, GEROU_VIA) VALUES (20, 'CX')"));
    c.exec(QStringLiteral("INSERT INTO OS_GARANTIA (TITULO_GAR) VALUES ('90 DIAS')"));
    Transaction tr(c);
    const auto pix = qv::db::selectRows(tr, QStringLiteral("SELECT COD_TRANSF FROM PIX_TRANSF ORDER BY VALOR"));
    ASSERT_EQ(pix.size(), 2);
    EXPECT_EQ(pix[0].value(QStringLiteral("COD_TRANSF")).toInt(), 1);
    EXPECT_EQ(pix[1].value(QStringLiteral("COD_TRANSF")).toInt(), 2);
    EXPECT_EQ(qv::db::nextGeneratorValue(tr, QStringLiteral("GEN_PIX_TRANSF_ID"), 0), 2);
    EXPECT_EQ(qv::db::selectValue(tr, QStringLiteral("SELECT COD_GAR FROM OS_GARANTIA")).toInt(), 1);
}

TEST(NewDatabase, HandTypedCodeMovesTheGeneratorAndTheNextKeyFollows)
{
    TestDatabase db;
    auto &c = db.connection();
    struct Case { const char *generator; const char *keyProcedure; const char *insert; const char *key; };
    const Case cases[] = {
        {"GEN_CLIENTES_ID", "SP_GEN_CLIENTES_ID", "INSERT INTO CLIENTES (NOME_CLI) VALUES ('X')", "COD_CLI"},
        {"COD_PRODUTO", "SP_GEN_PRODUTOS_ID", "INSERT INTO PRODUTOS (NOME_PROD) VALUES ('X')", "COD_PROD"},
        {"GEN_CLASSE_ID", nullptr, "INSERT INTO CLASSE (NOME_CLA) VALUES ('X')", "AUTCOD_CLA"},
        {"GEN_FORNECEDOR_ID", nullptr, "INSERT INTO FORNECEDOR (NOME_FOR) VALUES ('X')", "AUTCOD_FOR"},
    };
    for (const Case &k : cases) {
        const QString gen = QString::fromLatin1(k.generator);
        qv::db::runInTransaction(c, [&](Transaction &tr) { EXPECT_TRUE(moverGerador(tr, gen, 500)) << k.generator; });
        // a code below the generator leaves it where it is
        qv::db::runInTransaction(c, [&](Transaction &tr) { EXPECT_FALSE(moverGerador(tr, gen, 120)); });
        Transaction tr(c);
        if (k.keyProcedure) {
            qv::db::Query q(tr, QStringLiteral("EXECUTE PROCEDURE ") + QLatin1String(k.keyProcedure));
            q.execute();
            EXPECT_EQ(q.value(QStringLiteral("ID")).toInt(), 501) << k.keyProcedure;
        }
        const QString table = QString::fromLatin1(k.insert).section(QLatin1Char(' '), 2, 2);
        qv::db::execute(tr, QString::fromLatin1(k.insert));
        const int expected = k.keyProcedure ? 502 : 501;
        EXPECT_EQ(qv::db::selectValue(tr, QStringLiteral("SELECT MAX(%1) FROM %2").arg(QLatin1String(k.key), table)).toInt(),
                  expected)
            << k.generator;
        tr.commit();
    }
}

TEST(NewDatabase, MovingAGeneratorGoesWithTheTransaction)
{
    // the restart is part of the transaction: a register that rolls back its save
    // leaves the generator where it was, a commit moves it
    TestDatabase db;
    auto &c = db.connection();
    const QString gen = QStringLiteral("GEN_CLIENTES_ID");
    {
        Transaction tr(c);
        EXPECT_TRUE(moverGerador(tr, gen, 300));
        EXPECT_EQ(qv::db::nextGeneratorValue(tr, gen, 0), 300);
        tr.rollback();
    }
    {
        Transaction tr(c);
        EXPECT_EQ(qv::db::nextGeneratorValue(tr, gen, 0), 0);
        EXPECT_TRUE(moverGerador(tr, gen, 300));
        tr.commit();
    }
    Transaction tr(c);
    EXPECT_EQ(qv::db::nextGeneratorValue(tr, gen, 0), 300);
}

TEST(NewDatabase, MovingAGeneratorRefusesUnknownNamesAndBadCodes)
{
    TestDatabase db;
    Transaction tr(db.connection());
    EXPECT_THROW(moverGerador(tr, QStringLiteral("GEN_CLIENTES_ID; DROP TABLE X"), 5), SchemaError);
    EXPECT_THROW(moverGerador(tr, QStringLiteral("GEN_VENDAS_ID"), 5), SchemaError);
    EXPECT_THROW(moverGerador(tr, QStringLiteral("GEN_CLIENTES_ID"), 0), SchemaError);
    EXPECT_THROW(moverGerador(tr, QStringLiteral("GEN_CLIENTES_ID"), -7), SchemaError);
    EXPECT_THROW(moverGerador(tr, QStringLiteral("GEN_CLIENTES_ID"), 2147483648LL), SchemaError);
    EXPECT_EQ(qv::db::nextGeneratorValue(tr, QStringLiteral("GEN_CLIENTES_ID"), 0), 0);
}

TEST(NewDatabase, RateOf99PercentReadsBackUnchanged)
{
    TestDatabase db;
    auto &c = db.connection();
    c.exec(QStringLiteral("INSERT INTO PRODUTOS (COD_PROD, IPI_PROD, REDUZ_BASE_ICMS) VALUES (1, :A, :B)"),
           {{QStringLiteral("A"), 99}, {QStringLiteral("B"), 99.0}});
    c.exec(QStringLiteral("INSERT INTO PEDIDOS (AUTOCOD_PED, IPI_PED, FRETE_PED) VALUES (1, :A, :B)"),
           {{QStringLiteral("A"), QStringLiteral("99")}, {QStringLiteral("B"), -327.68}});
    Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, QStringLiteral("SELECT P.IPI_PROD, P.REDUZ_BASE_ICMS, D.IPI_PED, D.FRETE_PED "
                                       "FROM PRODUTOS P, PEDIDOS D"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.scaledValue(0), std::make_pair(qint64(9900), 2));
    EXPECT_EQ(q.scaledValue(1), std::make_pair(qint64(9900), 2));
    EXPECT_EQ(q.scaledValue(2), std::make_pair(qint64(9900), 2));
    EXPECT_EQ(q.scaledValue(3), std::make_pair(qint64(-32768), 2));
}

TEST(NewDatabase, SearchedNamesIgnoreCaseAndAccents)
{
    TestDatabase db;
    auto &c = db.connection();
    c.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI) VALUES (1, 'JOÃO CONCEIÇÃO')"));
    c.exec(QStringLiteral("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD) VALUES (1, 'Pão de Açúcar')"));
    Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    EXPECT_EQ(qv::db::selectValue(tr, QStringLiteral("SELECT COD_CLI FROM CLIENTES WHERE NOME_CLI = :N"),
                                  {{QStringLiteral("N"), QStringLiteral("joao conceicao")}})
                  .toInt(),
              1);
    EXPECT_EQ(qv::db::selectValue(tr, QStringLiteral("SELECT NOME_PROD FROM PRODUTOS WHERE NOME_PROD STARTING WITH :N"),
                                  {{QStringLiteral("N"), QStringLiteral("PAO DE A")}})
                  .toString(),
              QStringLiteral("Pão de Açúcar"));
}

TEST(NewDatabase, VersionThatCannotBeReadIsAnError)
{
    TestDatabase db;
    auto &c = db.connection();
    c.exec(QStringLiteral("UPDATE VER SET VERSAO = '  '"));
    {
        Transaction tr(c);
        EXPECT_THROW(currentVersion(tr), SchemaError);
    }
    c.exec(QStringLiteral("DELETE FROM VER"));
    Transaction tr(c);
    EXPECT_THROW(currentVersion(tr), SchemaError);
}

TEST(NewDatabase, CreatingOverAnExistingFileIsRefusedAndKeepsIt)
{
    TestDatabase db;
    db.connection().close();
    const qint64 size = QFile(db.path()).size();
    EXPECT_THROW(createDatabase(db.params()), qv::db::DbError);
    EXPECT_EQ(QFile(db.path()).size(), size);
    db.connection().open(db.params());
    Transaction tr(db.connection());
    EXPECT_EQ(currentVersion(tr), QStringLiteral("3.0.14"));
}
