// The tax-code lists by the company's regime (also on an upgraded database), the checks of
// the output-tax page and panel, and the default taxes of ArqPadraoTrib.ini.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/schema/testdatabase.h"
#include "qv/schema/upgrade.h"
#include "qv/settings/inifile.h"
#include "qv/stock/tax/tributos.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qv::stock::tax;

namespace {

// Each call opens its own read-only transaction and drops it on return, so the lookup sees only
// what was already committed through the same connection. The arguments pass through fromLatin1,
// so keep them plain ASCII.
bool checa(qv::db::Connection &c, const char *tipo, const char *codigo, const QString &regime)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return checaTributo(tr, QString::fromLatin1(tipo), QString::fromLatin1(codigo), regime);
}

} // namespace

TEST(Tributos, IcmsCodesFollowTheCompanyRegime)
{
    qv::schema::TestDatabase db;
    auto &c = db.connection();
    // The ICMS codes are stored under two list names, one per regime, while the lookups below ask
    // for "CST_ICMS". The IPI list has a single name, which is also the one looked up.
    gravarTributo(c, {}, QStringLiteral("CST ICMS SIMPLES"), QStringLiteral("102"), QStringLiteral("SEM CRÉDITO"), {});
    gravarTributo(c, {}, QStringLiteral("CST ICMS NORMAL"), QStringLiteral("00"), QStringLiteral("INTEGRAL"), {});
    gravarTributo(c, {}, QStringLiteral("CST IPI"), QStringLiteral("50"), QStringLiteral("SAÍDA"), qv::Decimal(10));
    c.exec(QStringLiteral("INSERT INTO EMPRESA (NOME_FANT_EMP, REG_EMP) VALUES ('LOJA', 'Simples Nacional')"));
    QString regime;
    {
        // The block ends this transaction before checa opens its own on the same connection.
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        regime = regimeDaEmpresa(tr);
    }
    EXPECT_EQ(regime, QStringLiteral("Simples Nacional"));
    // "CST_ICMS" is not a stored list name: the regime decides which list is searched. Code 102 is
    // therefore found under Simples Nacional and missed under the normal regime, and 00 the other
    // way round.
    EXPECT_TRUE(checa(c, "CST_ICMS", "102", regime));
    EXPECT_FALSE(checa(c, "CST_ICMS", "00", regime));
    EXPECT_TRUE(checa(c, "CST_ICMS", "00", kRegimeNormal));
    EXPECT_FALSE(checa(c, "CST_ICMS", "102", kRegimeNormal));
    // Blanks around a typed code do not stop the match. The next line shows that the list counts
    // too: 50 exists for IPI, but nothing was stored for PIS.
    EXPECT_TRUE(checa(c, "CST IPI", " 50 ", regime));
    EXPECT_FALSE(checa(c, "CST PIS", "50", regime));
    EXPECT_FALSE(checa(c, "CST IPI", "50' OR '1'='1", regime)); // a parameter, never text of the statement

    // The result is dereferenced unchecked, so tags 1, 2 and 5 must have a destination. For tag 1
    // both the list and the title depend on the regime. Tag 6 has no destination and yields an
    // empty result, which callers must test for first.
    EXPECT_EQ(destinoDoTag(1, regime)->lista, QStringLiteral("CST ICMS SIMPLES"));
    EXPECT_EQ(destinoDoTag(1, regime)->titulo, QStringLiteral("CST DO ICMS - Simples Nacional"));
    EXPECT_EQ(destinoDoTag(1, kRegimeNormal)->lista, QStringLiteral("CST ICMS NORMAL"));
    EXPECT_EQ(destinoDoTag(2, regime)->colunaTaxa, QStringLiteral("IPI_TRIB_SAIDA"));
    EXPECT_EQ(destinoDoTag(5, regime)->titulo, QStringLiteral("CÓDIGOS DO CFOP"));
    EXPECT_FALSE(destinoDoTag(6, regime));
}

TEST(Tributos, AnUpgradedDatabaseStoresTheSimplifiedListAndRatesOfOnePercentAndMore)
{
    // Two starting points: 2.0 goes through the upgrade as created, while 3.0.11 is first altered
    // by hand so that the tax columns already exist with too small a precision.
    for (const char *versao : {"2.0", "3.0.11"}) {
        qv::schema::TestDatabase db(QString::fromLatin1(versao));
        auto &c = db.connection();
        if (QLatin1String(versao) == QLatin1String("3.0.11")) {
            // what earlier builds made of the output-tax columns, at the current version
            c.exec(QStringLiteral("ALTER TABLE PRODUTOS ADD REDUZ_BASE_ICMS NUMERIC(2,2), ADD REDUZ_BASE_ICMS_ST "
                                  "NUMERIC(2,2), ADD IPI_TRIB_SAIDA NUMERIC(2,2), ADD ORIGEM_PROD SMALLINT, "
                                  "ADD CEST VARCHAR(8), ADD SNTF CHAR(1)"));
            // Firebird keeps NUMERIC(2,2) as a scaled 16-bit integer, so 12.5 is held as 1250 and
            // fits despite the declared precision of 2. The upgrade thus has to widen a column
            // that already holds data.
            c.exec(QStringLiteral("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, IPI_TRIB_SAIDA) VALUES (1, 'A', 12.5)"));
            c.exec(QStringLiteral("UPDATE VER SET VERSAO = '3.0.14'"));
        }
        // The callback discards the text it is given. A failed upgrade stops the test here,
        // because the checks below need the upgraded tables.
        const auto r = qv::schema::atualizarBanco(c, [](const QString &) {});
        ASSERT_TRUE(r.ok) << versao << " " << r.erro.toStdString();
        gravarTributo(c, {}, QStringLiteral("CST ICMS SIMPLES"), QStringLiteral("500"), QStringLiteral("ST"), {});
        EXPECT_TRUE(checa(c, "CST_ICMS", "500", QStringLiteral("Simples Nacional"))) << versao;
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        // A column's type is kept in RDB$FIELDS under the name in RDB$FIELD_SOURCE, hence the
        // join. Precision 4 with two decimals reaches 99.99; declared precision 2 with two
        // decimals would leave no digit before the point.
        for (const char *col : {"IPI_TRIB_SAIDA", "REDUZ_BASE_ICMS", "REDUZ_BASE_ICMS_ST"})
            EXPECT_EQ(qv::db::selectValue(tr, QStringLiteral("SELECT F.RDB$FIELD_PRECISION FROM RDB$RELATION_FIELDS RF "
                                                             "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                                             "WHERE RF.RDB$RELATION_NAME = 'PRODUTOS' AND "
                                                             "RF.RDB$FIELD_NAME = :C"),
                                          {{QStringLiteral("C"), QLatin1String(col)}})
                          .toInt(),
                      4)
                << versao << " " << col;
    }
}

TEST(Tributos, PageAndPanelChecks)
{
    using T = Checagem::Tipo;
    // inicio is only the start of the expected message, so the rest of the wording may change
    // freely. An empty inicio means that no message at all is expected.
    struct Caso { CampoTaxa campo; const char *texto; T tipo; const char *inicio; };
    // Limits are inclusive and decimals use a comma: PIS 8 is accepted and 8,5 is not, COFINS 2,1
    // is accepted and 2,11 is not. Above the limit, PIS, COFINS and IPI give Zerar, while MVA and
    // the two reductions give Perguntar. Empty text and text that is no number are accepted.
    const Caso casos[] = {
        {CampoTaxa::Pis, "8", T::Aceita, ""},
        {CampoTaxa::Pis, "8,5", T::Zerar, "Normalemente o IPI não ultrapassa aos 8%"},
        {CampoTaxa::Pis, "0", T::Aceita, ""},
        {CampoTaxa::Pis, "", T::Aceita, ""},
        {CampoTaxa::Cofins, "2,1", T::Aceita, ""},
        {CampoTaxa::Cofins, "2,11", T::Zerar, "Normalemente o IPI não ultrapassa aos 2.1%"},
        {CampoTaxa::Ipi, "20", T::Aceita, ""},
        {CampoTaxa::Ipi, "20,01", T::Zerar, "Normalemente o IPI não ultrapassa aos 20%"},
        {CampoTaxa::Mva, "80", T::Aceita, ""},
        {CampoTaxa::Mva, "80,5", T::Perguntar, "A MVA normalmente não ultrapassa 80%"},
        {CampoTaxa::Reducao, "81", T::Perguntar, "A Reduçao normalmente não ultrapassa 80%"},
        {CampoTaxa::ReducaoSt, "90", T::Perguntar, "A Reduçao normalmente não ultrapassa 80%"},
        {CampoTaxa::ReducaoSt, "abc", T::Aceita, ""},
    };
    for (const Caso &c : casos) {
        const Checagem r = checarTaxa(c.campo, QString::fromLatin1(c.texto));
        EXPECT_EQ(r.tipo, c.tipo) << c.texto;
        const QString inicio = QString::fromUtf8(c.inicio);
        EXPECT_EQ(r.mensagem.left(inicio.size()), inicio) << c.texto;
        // The prefix comparison alone would pass for any message when inicio is empty, so this
        // line also requires the message to be empty in exactly those cases.
        EXPECT_EQ(r.mensagem.isEmpty(), inicio.isEmpty()) << c.texto;
    }
    // The returned text is the refusal, and an empty one means accepted. A blank NCM passes, so
    // the length of 8 is demanded only once something is typed.
    EXPECT_EQ(checarNcm(QStringLiteral("1234567")), QStringLiteral("O Código deve conter 8 dígitos"));
    EXPECT_TRUE(checarNcm(QStringLiteral("12345678")).isEmpty());
    EXPECT_TRUE(checarNcm(QString()).isEmpty());
    // The second argument selects the wording: the same six digits are refused either way, with a
    // different message. Seven digits or a blank field pass.
    EXPECT_TRUE(checarCest(QStringLiteral("123456"), false).startsWith(QStringLiteral("O Padrão de CEST deve conter 7 digitos. Caso")));
    EXPECT_EQ(checarCest(QStringLiteral("123456"), true), QStringLiteral("Código CEST deve conter 7 dígitos!"));
    EXPECT_TRUE(checarCest(QStringLiteral("1234567"), true).isEmpty());
    EXPECT_TRUE(checarCest(QString(), false).isEmpty());
}

TEST(TribPadrao, RefusalsInOrderAndARoundTripOfTheFourteenKeys)
{
    qv::datamodule::TestHome home;
    TribPadrao t;
    // The return value is the first refusal found, or empty after saving. CEST is checked before
    // the other fields, and unlike in checarCest a blank one is refused here.
    EXPECT_EQ(GravarTribPadrao(t), QStringLiteral("O Padrão de CEST deve conter 7 digitos!")); // empty CEST
    t.cest = QStringLiteral("1234567");
    // Both codes are four characters long, one over the maximum. ICMS is reported first, and IPI
    // only once ICMS is corrected, which fixes the order of the checks.
    t.cstIcms = QStringLiteral("1020");
    t.cstIpi = QStringLiteral("5000");
    EXPECT_EQ(GravarTribPadrao(t), QStringLiteral("O Padrão de CST do ICMS de Saída é do máximo 3 digitos!"));
    t.cstIcms = QStringLiteral("102");
    EXPECT_EQ(GravarTribPadrao(t), QStringLiteral("O Padrão de CST do IPI de Saída é do máximo 3 digitos!"));
    t.cstIpi = QStringLiteral("50");
    // Both rates exceed 99, so PIS must be reported before MVA.
    t.indicePis = QStringLiteral("99,5");
    t.mva = QStringLiteral("100");
    EXPECT_EQ(GravarTribPadrao(t), QStringLiteral("O Valor máximo do índice do PIS é 99%"));
    t.indicePis = QStringLiteral("1,65");
    EXPECT_EQ(GravarTribPadrao(t), QStringLiteral("O Valor máximo do índice do MVA é 99%"));
    t.mva = QStringLiteral("40");
    // One hundredth over the limit is enough for a refusal, so the comparison is made on the
    // decimals and not on a rounded value.
    t.redBaseIcmsSubst = QStringLiteral("99,01");
    EXPECT_EQ(GravarTribPadrao(t), QStringLiteral("O Valor máximo do índice de REDUÇÃO DO ICMS SUBSTSITUTO é 99%"));
    // None of the refusals above may leave a file behind: checking is finished before anything is
    // written.
    EXPECT_FALSE(QFile::exists(arquivoTribPadrao()));

    // The values are matched to the fields by position, in the same order as the keys listed
    // below. Reordering the fields of TribPadrao would shift values silently, since text would
    // still be assigned to text.
    t = TribPadrao{QStringLiteral("102"), QStringLiteral("50"), QStringLiteral("10"), QStringLiteral("01"),
                   QStringLiteral("1,65"), QStringLiteral("01"), QStringLiteral("2"), QStringLiteral("5102"),
                   QStringLiteral("22030000"), QStringLiteral("33,33"), QStringLiteral("40"), QStringLiteral("10"),
                   QStringLiteral("1"), QStringLiteral("0302100")};
    EXPECT_EQ(GravarTribPadrao(t), QString());
    const qv::IniFile ini(arquivoTribPadrao());
    // Comparing lists checks the order of the keys as well as their names.
    EXPECT_EQ(ini.keys(QStringLiteral("TRIBUTACAO")),
              (QStringList{"CST_ICMS", "CST_IPI", "INDICE_IPI", "CST_PIS", "INDICE_PIS", "CST_CONFINS", "INDICE_CONFINS",
                           "CFOP", "NCM", "RED_BASE_ICMS", "MVA", "RED_BASE_ICMS_SUBST", "ORIGEM_PROD", "CEST"}));
    const TribPadrao lido = LerTribPadrao();
    EXPECT_EQ(lido.cstIcms, t.cstIcms);
    EXPECT_EQ(lido.indicePis, t.indicePis);
    EXPECT_EQ(lido.ncm, t.ncm);
    EXPECT_EQ(lido.origemProd, QStringLiteral("1"));
    EXPECT_EQ(lido.cest, t.cest);

    // a file of the old program, in Windows-1252 and without the origin
    QFile f(arquivoTribPadrao());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // In Windows-1252 the ç is a single byte that is not valid UTF-8 in this place, so the reader
    // has to cope with the older encoding. Truncating the file removed the keys saved above,
    // leaving just two.
    f.write(qv::encodeCp1252(QStringLiteral("[TRIBUTACAO]\r\nCST_ICMS=102\r\nCFOP=5102\r\n; comentário ç\r\n")));
    f.close();
    const TribPadrao antigo = LerTribPadrao();
    EXPECT_EQ(antigo.cstIcms, QStringLiteral("102"));
    // A missing origin is read as "0", whereas a missing CEST stays empty.
    EXPECT_EQ(antigo.origemProd, QStringLiteral("0"));
    EXPECT_EQ(antigo.cest, QString());
}

TEST(TribPadrao, AppliedToAProductKeepsTheCostIpiAndANcmOfZero)
{
    qv::datamodule::TestDataModule t;
    auto &c = t.dm.CONEX;
    // The product starts with its own NCM, a cost IPI of 5 and a cost of 10.5, so that any
    // overwriting by the defaults shows up below.
    c.exec(QStringLiteral("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, NCM_PROD, IPI_PROD, CUSTF_PROD) "
                          "VALUES (1, 'CERVEJA', '22030000', 5, 10.5)"));
    qv::db::ClientDataset p;
    p.setCommandText(QStringLiteral("SELECT * FROM PRODUTOS"));
    // The table and key tell the dataset which row to update when the edited record is written
    // back.
    p.setUpdateTable(QStringLiteral("PRODUTOS"));
    p.setKeyFields({QStringLiteral("COD_PROD")});
    p.open(c);
    TribPadrao d{QStringLiteral("102"), QStringLiteral("50"), QStringLiteral("12,5"), QStringLiteral("01"),
                 QStringLiteral("1,65"), QStringLiteral("01"), QStringLiteral("2"), QStringLiteral("5102"),
                 QStringLiteral("0"), QStringLiteral("33,33"), QStringLiteral("40"), QStringLiteral("10"),
                 QStringLiteral("1"), QStringLiteral("0302100")};
    p.edit();
    EXPECT_FALSE(aplicarTribPadrao(p, d)); // NCM "0": the product's stays
    // The edit is posted to the dataset first and then written to the database. This transaction
    // must end before the read-only one below opens, or the read would not see the changes.
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) { p.post(); p.applyUpdates(tr); });
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto r = *qv::db::selectRow(tr, QStringLiteral("SELECT * FROM PRODUTOS WHERE COD_PROD = 1"));
    EXPECT_EQ(r.value(QStringLiteral("NCM_PROD")).toString(), QStringLiteral("22030000"));
    // The default "12,5" lands in the output column as the decimal 12.5, while the cost column
    // IPI_PROD keeps its 5.
    EXPECT_EQ(r.value(QStringLiteral("IPI_TRIB_SAIDA")).value<qv::Decimal>(), qv::Decimal::parse(QStringLiteral("12.5")).value());
    EXPECT_EQ(r.value(QStringLiteral("IPI_PROD")).value<qv::Decimal>(), qv::Decimal(5));
    EXPECT_DOUBLE_EQ(r.value(QStringLiteral("CUSTF_PROD")).toDouble(), 10.5);
    EXPECT_EQ(r.value(QStringLiteral("REDUZ_BASE_ICMS")).value<qv::Decimal>(), qv::Decimal::parse(QStringLiteral("33.33")).value());
    EXPECT_EQ(r.value(QStringLiteral("CFOP_PROD")).toInt(), 5102);
    EXPECT_EQ(r.value(QStringLiteral("ORIGEM_PROD")).toInt(), 1);
    // CEST is stored as text, so its leading zero survives; CFOP and the origin are read back as
    // integers.
    EXPECT_EQ(r.value(QStringLiteral("CEST")).toString(), QStringLiteral("0302100"));
    EXPECT_EQ(r.value(QStringLiteral("CST_ICMS_PROD")).toString(), QStringLiteral("102"));
}
