// The upgrade chain from the 2.0 baseline (and from other versions) to the current one.
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/schema/schema.h"
#include "qv/schema/testdatabase.h"
#include "qv/schema/upgrade.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace qv::schema;
using qv::db::Transaction;

namespace {

struct Rodada
{
    UpgradeResult result;
    QStringList messages;
};

Rodada upgrade(qv::db::Connection &c)
{
    Rodada r;
    r.result = atualizarBanco(c, [&](const QString &m) { r.messages << m; });
    return r;
}

QString version(qv::db::Connection &c)
{
    Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, QStringLiteral("SELECT VERSAO FROM VER")).toString();
}

void setVersion(qv::db::Connection &c, const QString &v)
{
    c.exec(QStringLiteral("UPDATE VER SET VERSAO = :V"), {{QStringLiteral("V"), v}});
}

bool hasColumn(qv::db::Connection &c, const QString &table, const QString &column)
{
    Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T "
                                                  "AND RDB$FIELD_NAME = :C"),
                               {{QStringLiteral("T"), table}, {QStringLiteral("C"), column}})
        .isValid();
}

// The messages of the steps after `from`, as the chain shows them.
QStringList expectedMessages(const QString &from)
{
    QStringList out;
    const auto start = *parseVersion(from);
    for (const auto &s : UpgradeChain::steps()) {
        if (compareVersions(*parseVersion(s.version), start) <= 0)
            continue;
        out << (s.kind == UpgradeChain::Kind::Ddl ? QStringLiteral("Banco de dados Atualizado para versão ") + s.version
                                                  : UpgradeChain::releaseNote(s.version));
    }
    return out;
}

// What the catalogue says of the schema: columns with their types, procedures with their
// parameters, triggers, generators, constraints and indexes.
QSet<QString> catalogue(qv::db::Connection &c)
{
    Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    QSet<QString> out;
    const QStringList queries = {
        QStringLiteral("SELECT 'C ' || TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME) || ' ' || "
                       "F.RDB$FIELD_TYPE || '/' || COALESCE(F.RDB$FIELD_SUB_TYPE, 0) || '/' || "
                       "COALESCE(F.RDB$CHARACTER_LENGTH, 0) || '/' || COALESCE(F.RDB$FIELD_SCALE, 0) || '/' || "
                       "COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0) || '/' || "
                       "COALESCE(RF.RDB$NULL_FLAG, 0) AS X "
                       "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                       "WHERE RF.RDB$SYSTEM_FLAG = 0"),
        QStringLiteral("SELECT 'P ' || TRIM(P.RDB$PROCEDURE_NAME) || '.' || P.RDB$PARAMETER_TYPE || '.' || "
                       "P.RDB$PARAMETER_NUMBER || ' ' || TRIM(P.RDB$PARAMETER_NAME) || ' ' || F.RDB$FIELD_TYPE || '/' || "
                       "COALESCE(F.RDB$CHARACTER_LENGTH, 0) AS X FROM RDB$PROCEDURE_PARAMETERS P "
                       "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE WHERE P.RDB$SYSTEM_FLAG = 0"),
        QStringLiteral("SELECT 'T ' || TRIM(RDB$TRIGGER_NAME) || ' ' || TRIM(RDB$RELATION_NAME) AS X "
                       "FROM RDB$TRIGGERS WHERE RDB$SYSTEM_FLAG = 0"),
        QStringLiteral("SELECT 'G ' || TRIM(RDB$GENERATOR_NAME) AS X FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0"),
        QStringLiteral("SELECT 'K ' || TRIM(RDB$CONSTRAINT_NAME) || ' ' || TRIM(RDB$RELATION_NAME) AS X "
                       "FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"),
        QStringLiteral("SELECT 'I ' || TRIM(RDB$INDEX_NAME) AS X FROM RDB$INDICES WHERE RDB$SYSTEM_FLAG = 0 "
                       "AND RDB$INDEX_NAME NOT STARTING WITH 'RDB$'"),
    };
    for (const QString &q : queries)
        for (const auto &r : qv::db::selectRows(tr, q))
            out.insert(r.value(QStringLiteral("X")).toString());
    return out;
}

// "TABLE: COLUMN, COLUMN" of an index, empty when there is no such index.
QString indexSegments(qv::db::Connection &c, const char *index)
{
    Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto rows = qv::db::selectRows(
        tr, QStringLiteral("SELECT TRIM(I.RDB$RELATION_NAME) AS TAB, TRIM(S.RDB$FIELD_NAME) AS COL FROM RDB$INDICES I "
                           "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                           "WHERE I.RDB$INDEX_NAME = :N ORDER BY S.RDB$FIELD_POSITION"),
        {{QStringLiteral("N"), QLatin1String(index)}});
    QStringList cols;
    for (const auto &r : rows)
        cols << r.value(QStringLiteral("COL")).toString();
    return rows.isEmpty() ? QString() : rows.first().value(QStringLiteral("TAB")).toString() + QStringLiteral(": ")
                                            + cols.join(QStringLiteral(", "));
}

} // namespace

TEST(UpgradeChain, From20ToTheCurrentVersionWithItsMessagesInOrder)
{
    TestDatabase db(QStringLiteral("2.0"));
    auto &c = db.connection();
    EXPECT_FALSE(hasColumn(c, QStringLiteral("COMPRAS_DET"), QStringLiteral("VLRIPI_CD")));
    const Rodada run = upgrade(c);
    ASSERT_TRUE(run.result.ok) << run.result.erro.toStdString();
    EXPECT_EQ(run.messages.size(), 25);
    EXPECT_EQ(run.messages, expectedMessages(QStringLiteral("2.0")));
    EXPECT_EQ(run.messages.first(), QStringLiteral("Banco de dados Atualizado para versão 2.0.1"));
    EXPECT_EQ(run.messages.last(), QStringLiteral("Sistema Atualizado para versão 3.0.14 com Sucesso!"));
    EXPECT_EQ(run.result.versaoInicial, QStringLiteral("2.0"));
    EXPECT_EQ(run.result.versaoFinal, QStringLiteral("3.0.14"));
    EXPECT_EQ(run.result.passos.size(), 25);
    EXPECT_TRUE(run.result.bancoAtualizado);
    EXPECT_EQ(version(c), QStringLiteral("3.0.14"));

    // the upgraded database has the schema of a new one, but for the five stock-count
    // columns that the stock count adds when it first opens
    c.close();
    c.open(db.params());
    TestDatabase fresh;
    QSet<QString> missing = catalogue(fresh.connection()) - catalogue(c);
    QSet<QString> extra = catalogue(c) - catalogue(fresh.connection());
    QStringList missingList(missing.begin(), missing.end());
    missingList.sort();
    EXPECT_EQ(missingList.size(), 5) << missingList.join(QLatin1Char('\n')).toStdString();
    for (const QString &m : missingList)
        EXPECT_TRUE(m.contains(QLatin1String("PRODUTOS.CONT_")) || m.contains(QLatin1String("PRODUTOS.DIFER_EXC"))
                    || m.contains(QLatin1String("PRODUTOS.DATA_EXC")) || m.contains(QLatin1String("PRODUTOS.HORA_EXC")))
            << m.toStdString();
    EXPECT_TRUE(extra.isEmpty()) << QStringList(extra.begin(), extra.end()).join(QLatin1Char('\n')).toStdString();
    // the settlement conference's indexes, on the settlement day then the key
    EXPECT_EQ(indexSegments(c, "RECEBER_DATA_BAIXA"), QStringLiteral("RECEBER: DATA_BAIXA_REC, LANC_REC"));
    EXPECT_EQ(indexSegments(c, "PAGAR_DATA_BAIXA"), QStringLiteral("PAGAR: DATA_BAIXA_PAG, LANC_PAG"));

    // a second start finds nothing to do
    const Rodada again = upgrade(c);
    EXPECT_TRUE(again.result.ok);
    EXPECT_TRUE(again.messages.isEmpty());
    EXPECT_FALSE(again.result.bancoAtualizado);
}

TEST(UpgradeChain, From302GrantsTheNewRightsToLevel1)
{
    TestDatabase db(QStringLiteral("3.0.2"));
    auto &c = db.connection();
    c.exec(QStringLiteral("INSERT INTO OPERADOR (USUARIO, NIVEL) VALUES ('ADM', 1)"));
    c.exec(QStringLiteral("INSERT INTO OPERADOR (USUARIO, NIVEL) VALUES ('DIRETOR', 1)"));
    c.exec(QStringLiteral("INSERT INTO OPERADOR (USUARIO, NIVEL) VALUES ('CAIXA', 4)"));
    const Rodada run = upgrade(c);
    ASSERT_TRUE(run.result.ok) << run.result.erro.toStdString();
    EXPECT_EQ(run.messages, expectedMessages(QStringLiteral("3.0.2")));
    EXPECT_EQ(run.messages.size(), 12);
    Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto rows = qv::db::selectRows(tr, QStringLiteral("SELECT NIVEL, PERM_EXC_VEDIT, PERM_ACES_COMPRA, "
                                                            "PERM_ACES_RES_VEND_COMP FROM OPERADOR"));
    ASSERT_EQ(rows.size(), 3);
    for (const auto &r : rows) {
        const bool admin = r.value(QStringLiteral("NIVEL")).toInt() == 1;
        for (const char *col : {"PERM_EXC_VEDIT", "PERM_ACES_COMPRA", "PERM_ACES_RES_VEND_COMP"})
            EXPECT_EQ(r.value(QLatin1String(col)).toInt() == 1, admin) << col;
    }
}

TEST(UpgradeChain, VersionsOutsideTheChainRunEveryLaterStep)
{
    // a database recorded at "3.0" that lacks the purchase-order line columns
    {
        TestDatabase db(QStringLiteral("3.0.2"));
        auto &c = db.connection();
        c.exec(QStringLiteral("ALTER TABLE PEDIDOS DROP IPI_PED, DROP FRETE_PED, DROP OUTROS_PED"));
        setVersion(c, QStringLiteral("3.0"));
        const Rodada run = upgrade(c);
        ASSERT_TRUE(run.result.ok) << run.result.erro.toStdString();
        for (const char *col : {"IPI_PED", "FRETE_PED", "OUTROS_PED"})
            EXPECT_TRUE(hasColumn(c, QStringLiteral("PEDIDOS"), QLatin1String(col))) << col;
        EXPECT_EQ(run.messages, expectedMessages(QStringLiteral("3.0")));
        EXPECT_EQ(run.messages.size(), 14);
        EXPECT_EQ(version(c), QStringLiteral("3.0.14"));
    }
    // "2.0.9" never existed: it compares between 2.0.8 and 2.0.10
    {
        TestDatabase db(QStringLiteral("2.0.8"));
        auto &c = db.connection();
        setVersion(c, QStringLiteral("2.0.9"));
        const Rodada run = upgrade(c);
        ASSERT_TRUE(run.result.ok) << run.result.erro.toStdString();
        EXPECT_EQ(run.messages.first(), QStringLiteral("Banco de dados Atualizado para versão 2.0.10"));
        EXPECT_EQ(version(c), QStringLiteral("3.0.14"));
    }
}

TEST(UpgradeChain, AnUnreadableVersionStopsWithoutRecordingAny)
{
    struct Case { const char *name; const char *statement; };
    const Case cases[] = {{"empty", "UPDATE VER SET VERSAO = ''"},
                          {"blank", "UPDATE VER SET VERSAO = '   '"},
                          {"not a number", "UPDATE VER SET VERSAO = 'três'"},
                          {"no row", "DELETE FROM VER"}};
    for (const Case &k : cases) {
        TestDatabase db(QStringLiteral("2.0"));
        auto &c = db.connection();
        c.exec(QString::fromUtf8(k.statement));
        const Rodada run = upgrade(c);
        EXPECT_FALSE(run.result.ok) << k.name;
        ASSERT_EQ(run.messages.size(), 1) << k.name;
        EXPECT_TRUE(run.messages[0].startsWith(
            QStringLiteral("O sistema não está conseguindo identificar a versão atual do Sistema. Falha: ")))
            << k.name;
        EXPECT_FALSE(run.result.erro.isEmpty());
        Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        const auto rows = qv::db::selectRows(tr, QStringLiteral("SELECT VERSAO FROM VER"));
        EXPECT_TRUE(rows.isEmpty() || rows[0].value(QStringLiteral("VERSAO")).toString() != QStringLiteral("3.0.13"))
            << k.name;
        EXPECT_FALSE(hasColumn(c, QStringLiteral("COMPRAS_DET"), QStringLiteral("VLRIPI_CD")));
    }
}

TEST(UpgradeChain, AFailureInsideAStepKeepsThePreviousVersionAndASecondRunCompletes)
{
    TestDatabase db(QStringLiteral("2.0.8"));
    auto &c = db.connection();
    // a view under the name of the table that step 3.0.0 creates after its first statements
    c.exec(QStringLiteral("CREATE VIEW OS_GARANTIA AS SELECT 1 AS X FROM RDB$DATABASE"));
    const Rodada first = upgrade(c);
    EXPECT_FALSE(first.result.ok);
    ASSERT_EQ(first.messages.size(), 3);
    EXPECT_EQ(first.messages.last(),
              QStringLiteral("Não foi possível atualizar o banco de dados para versão 3.0.0. Houve Falha"));
    EXPECT_TRUE(first.result.erro.contains(QLatin1String("DETALHE:")));
    EXPECT_TRUE(first.result.bancoAtualizado);
    EXPECT_EQ(version(c), QStringLiteral("2.0.12"));
    EXPECT_TRUE(hasColumn(c, QStringLiteral("EMPRESA"), QStringLiteral("USAR_OS"))); // applied before the failure

    c.exec(QStringLiteral("DROP VIEW OS_GARANTIA"));
    const Rodada second = upgrade(c);
    ASSERT_TRUE(second.result.ok) << second.result.erro.toStdString();
    EXPECT_EQ(second.messages, expectedMessages(QStringLiteral("2.0.12")));
    EXPECT_EQ(version(c), QStringLiteral("3.0.14"));
    c.exec(QStringLiteral("INSERT INTO OS_GARANTIA (TITULO_GAR) VALUES ('PADRÃO')"));
}

TEST(UpgradeChain, Step307ShowsTheErrorOfItsFailure)
{
    TestDatabase db(QStringLiteral("3.0.2"));
    auto &c = db.connection();
    // a computed column cannot be written by the service-order procedure of 3.0.7
    c.exec(QStringLiteral("ALTER TABLE ORDEM_SERV ADD HORA_ABERT COMPUTED BY (CURRENT_TIME)"));
    const Rodada first = upgrade(c);
    EXPECT_FALSE(first.result.ok);
    ASSERT_EQ(first.messages.size(), 5); // 3.0.3 to 3.0.6, then the failure
    EXPECT_TRUE(first.messages[4].startsWith(
        QStringLiteral("Não foi possível atualizar o banco de dados para versão 3.0.7. Houve Falha. ERRO: \n\n")));
    EXPECT_GT(first.messages[4].size(), 80);
    EXPECT_EQ(version(c), QStringLiteral("3.0.6"));

    c.exec(QStringLiteral("ALTER TABLE ORDEM_SERV DROP HORA_ABERT"));
    const Rodada second = upgrade(c);
    ASSERT_TRUE(second.result.ok) << second.result.erro.toStdString();
    EXPECT_EQ(version(c), QStringLiteral("3.0.14"));
}

TEST(UpgradeChain, WidensWhatThisProgramNeedsOnOlderDatabases)
{
    // an older installation's database at the current version keeps the shipped widths
    TestDatabase db(QStringLiteral("3.0.2"));
    auto &c = db.connection();
    setVersion(c, QStringLiteral("3.0.14"));
    auto length = [&](const char *table, const char *column) {
        Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        return qv::db::selectValue(
                   tr, QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                                      "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = :T "
                                      "AND RF.RDB$FIELD_NAME = :C"),
                   {{QStringLiteral("T"), QLatin1String(table)}, {QStringLiteral("C"), QLatin1String(column)}})
            .toInt();
    };
    EXPECT_EQ(length("OPERADOR", "SENHA"), 8);
    c.exec(QStringLiteral("INSERT INTO OPERADOR (USUARIO, SENHA, NIVEL) VALUES ('ADM', 'abc', 1)"));
    const Rodada run = upgrade(c);
    ASSERT_TRUE(run.result.ok) << run.result.erro.toStdString();
    EXPECT_TRUE(run.messages.isEmpty());
    EXPECT_EQ(length("OPERADOR", "SENHA"), 128);
    EXPECT_EQ(length("COMPRAS", "NOMFOR_COM"), 80);
    EXPECT_EQ(length("PEDIDO_M", "NOMEFOR_PEDM"), 80);
    EXPECT_EQ(length("PAGAR", "CATEGORIA_PAG"), 40);
    EXPECT_EQ(length("VENDAS", "FINANCEIRA"), 60);
    Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    EXPECT_EQ(qv::db::selectValue(tr, QStringLiteral("SELECT SENHA FROM OPERADOR")).toString(), QStringLiteral("abc"));
}

TEST(UpgradeChain, TheChequesPanelProcedureTakesItsDatesInEitherOrder)
{
    TestDatabase db;
    auto &c = db.connection();
    const auto fonte = [&] {
        Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        return qv::db::selectRow(tr, QStringLiteral("SELECT RDB$PROCEDURE_SOURCE AS FONTE, RDB$RECORD_VERSION AS VERSAO "
                                                    "FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'CHEQUES_SEL'"))
            .value();
    };
    const auto cheques = [&](const QDate &a, const QDate &b) {
        Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        return qv::db::selectRows(tr, QStringLiteral("SELECT AUTCOD_CHQ FROM CHEQUES_SEL(:A, :B)"),
                                  {{QStringLiteral("A"), a}, {QStringLiteral("B"), b}})
            .size();
    };
    const QDate hoje(2025, 6, 10);
    c.exec(QStringLiteral("INSERT INTO CHEQUES_PRE (AUTCOD_CHQ, BOMPARA_CHQ, VALOR_CHQ) VALUES (1, :D, 10)"),
           {{QStringLiteral("D"), hoje.addDays(-1)}});
    c.exec(QStringLiteral("INSERT INTO CHEQUES_PRE (AUTCOD_CHQ, BOMPARA_CHQ, VALOR_CHQ) VALUES (2, :D, 20)"),
           {{QStringLiteral("D"), hoje.addDays(-3)}});
    // a new database: either order
    EXPECT_EQ(cheques(hoje, hoje.addDays(-2)), 1u);
    EXPECT_EQ(cheques(hoje.addDays(-2), hoje), 1u);

    // an earlier build's body, which took the earlier date first only
    const QString novo = fonte().value(QStringLiteral("FONTE")).toString();
    c.exec(QStringLiteral("ALTER PROCEDURE CHEQUES_SEL (DATA DATE, DATA2 DATE) RETURNS (EMISSAO_CHQ DATE, "
                          "PROPRI_CHQ VARCHAR(60), BOMPARA_CHQ DATE, VALOR_CHQ DOUBLE PRECISION, BANCO VARCHAR(30), "
                          "N_CHQ VARCHAR(10), STATUS_CHQ VARCHAR(15), DATA_POSTADO DATE, AUTCOD_CHQ INTEGER) AS "
                          "BEGIN FOR SELECT EMISSAO_CHQ, PROPRI_CHQ, BOMPARA_CHQ, VALOR_CHQ, BANCO, N_CHQ, STATUS_CHQ, "
                          "DATA_POSTADO, AUTCOD_CHQ FROM CHEQUES_PRE WHERE BOMPARA_CHQ BETWEEN :DATA AND :DATA2 AND "
                          "DATA_COMPEN IS NULL INTO :EMISSAO_CHQ, :PROPRI_CHQ, :BOMPARA_CHQ, :VALOR_CHQ, :BANCO, "
                          ":N_CHQ, :STATUS_CHQ, :DATA_POSTADO, :AUTCOD_CHQ DO SUSPEND; END"));
    EXPECT_EQ(cheques(hoje, hoje.addDays(-2)), 0u);

    // the start brings the current body, without a message
    const Rodada primeira = upgrade(c);
    ASSERT_TRUE(primeira.result.ok) << primeira.result.erro.toStdString();
    EXPECT_TRUE(primeira.messages.isEmpty());
    const QVariantMap depois = fonte();
    EXPECT_EQ(depois.value(QStringLiteral("FONTE")).toString(), novo);
    EXPECT_EQ(cheques(hoje, hoje.addDays(-2)), 1u);

    // the next start finds it current and leaves the row alone
    const Rodada segunda = upgrade(c);
    ASSERT_TRUE(segunda.result.ok) << segunda.result.erro.toStdString();
    EXPECT_EQ(fonte().value(QStringLiteral("VERSAO")), depois.value(QStringLiteral("VERSAO")));
}

TEST(UpgradeChain, ADatabaseAtTheCurrentVersionGetsTheSettlementConferenceIndexesAtTheNextStart)
{
    TestDatabase db;
    auto &c = db.connection();
    c.exec(QStringLiteral("DROP INDEX RECEBER_DATA_BAIXA"));
    c.exec(QStringLiteral("DROP INDEX PAGAR_DATA_BAIXA"));
    c.close();
    c.open(db.params());
    EXPECT_TRUE(indexSegments(c, "RECEBER_DATA_BAIXA").isEmpty());
    const Rodada run = upgrade(c);
    ASSERT_TRUE(run.result.ok) << run.result.erro.toStdString();
    EXPECT_TRUE(run.messages.isEmpty());
    EXPECT_EQ(indexSegments(c, "RECEBER_DATA_BAIXA"), QStringLiteral("RECEBER: DATA_BAIXA_REC, LANC_REC"));
    EXPECT_EQ(indexSegments(c, "PAGAR_DATA_BAIXA"), QStringLiteral("PAGAR: DATA_BAIXA_PAG, LANC_PAG"));
}
