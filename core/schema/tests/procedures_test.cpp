// The stored procedures: what their callers rely on.
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/schema/testdatabase.h"

#include <QDate>
#include <QTime>
#include <gtest/gtest.h>

using qv::db::Transaction;
using qv::schema::TestDatabase;

namespace {

QVariantMap vendaParams(int key, const QString &financeira, double total)
{
    return {{"AUTOCOD_VEN", key},        {"N_PED_VEN", 77},           {"N_NF_VEN", 0},
            {"DATA_VEN", QDate(2024, 5, 2)}, {"CODVENDOR_VEN", 3},    {"TIPO_VEN", QStringLiteral("Serviços")},
            {"CODCLI_VEN", 0},           {"FORM_PG_VEN", "A VISTA"},  {"MEIO_PAGTO_VEN", "Dinheiro"},
            {"N_PAR_VEN", "1"},          {"VLR_ENT_VEN", 0.0},        {"ID_CAIXA_VEN", 5},
            {"IND_DESC_VEN", 0.0},       {"VLR_DES_VEN", 0.0},        {"VLR_TOTAL_VEN", total},
            {"T_COMISSAO_VEN", 1.5},     {"TOTAL_SERV", 0.0},         {"COD_OPER_VEN", 1},
            {"CLIENTE_AVULSO_VEN", QStringLiteral("JOSÉ AVULSO")},   {"END_ENTREGA_VEN", QString()},
            {"OBS_VEN", QString()},      {"MODO_VEN", "VAR"},         {"STATUS_VEN", "CONCLUIDA"},
            {"FINANCEIRA", financeira},  {"VLR_DESC_VEN_SERV", 0.0},  {"IND_DESC_VEN_SERV", 0.0},
            {"HORA_VEN", QTime(10, 30)}};
}

QString placeholders(const QVariantMap &params, const QStringList &order)
{
    Q_UNUSED(params);
    QStringList p;
    for (const QString &k : order)
        p << QLatin1Char(':') + k;
    return p.join(QStringLiteral(", "));
}

void executeProcedure(qv::db::Connection &c, const QString &name, const QStringList &order, const QVariantMap &params)
{
    c.exec(QStringLiteral("EXECUTE PROCEDURE %1(%2)").arg(name, placeholders(params, order)), params);
}

const QStringList kVendaOrder = {"AUTOCOD_VEN", "N_PED_VEN", "N_NF_VEN", "DATA_VEN", "CODVENDOR_VEN", "TIPO_VEN",
                                 "CODCLI_VEN", "FORM_PG_VEN", "MEIO_PAGTO_VEN", "N_PAR_VEN", "VLR_ENT_VEN",
                                 "ID_CAIXA_VEN", "IND_DESC_VEN", "VLR_DES_VEN", "VLR_TOTAL_VEN", "T_COMISSAO_VEN",
                                 "TOTAL_SERV", "COD_OPER_VEN", "CLIENTE_AVULSO_VEN", "END_ENTREGA_VEN", "OBS_VEN",
                                 "MODO_VEN", "STATUS_VEN", "FINANCEIRA", "VLR_DESC_VEN_SERV", "IND_DESC_VEN_SERV",
                                 "HORA_VEN"};

int intOf(qv::db::Connection &c, const QString &sql, const QVariantMap &p = {})
{
    Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, sql, p).toInt();
}

int keyFrom(qv::db::Connection &c, const QString &procedure)
{
    Transaction tr(c);
    qv::db::Query q(tr, QStringLiteral("EXECUTE PROCEDURE ") + procedure);
    q.execute();
    const int id = q.value(QStringLiteral("ID")).toInt();
    tr.commit();
    return id;
}

} // namespace

TEST(Procedures, VendaInsTwiceUpdatesTheOneRow)
{
    TestDatabase db;
    auto &c = db.connection();
    const int key = keyFrom(c, QStringLiteral("SP_GEN_VENDAS_ID"));
    EXPECT_EQ(key, 1);
    const QString longName = QString(60, QLatin1Char('F')); // the parameter's full width
    executeProcedure(c, "VENDA_INS", kVendaOrder, vendaParams(key, QStringLiteral("BANCO UM"), 10.0));
    executeProcedure(c, "VENDA_INS", kVendaOrder, vendaParams(key, longName, 25.5));
    Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto rows = qv::db::selectRows(tr, QStringLiteral("SELECT * FROM VENDAS"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("FINANCEIRA").toString(), longName);
    EXPECT_DOUBLE_EQ(rows[0].value("VLR_TOTAL_VEN").toDouble(), 25.5);
    EXPECT_EQ(rows[0].value("TIPO_VEN").toString(), QStringLiteral("Serviços"));
    EXPECT_EQ(rows[0].value("HORA_VEN").toTime(), QTime(10, 30));
}

TEST(Procedures, VendaDetInsAndOrdemServInsAreUpserts)
{
    TestDatabase db;
    auto &c = db.connection();
    const QStringList det = {"AUTOCOD_VD", "COD_VD", "CODPROD_VD", "QT_VD", "VLR_VD", "TOTAL_VD", "AT_ESTOQ",
                             "N_ORDS", "DATA_VD", "HORA_VD", "DESC_VD", "CODVENDEDOR_VD", "COMISSAO_VD", "GRADE_VD",
                             "DESCR_GRADE", "USA_COMPOS", "CODBARRA_VD", "NUM_CONTROLE_ROT"};
    QVariantMap p;
    for (const QString &k : det)
        p.insert(k, QVariant());
    p["AUTOCOD_VD"] = keyFrom(c, QStringLiteral("SP_GEN_VENDASDETALHE_ID"));
    p["COD_VD"] = 1;
    p["QT_VD"] = 2.0;
    p["DESCR_GRADE"] = QStringLiteral("AZUL M");
    executeProcedure(c, "VENDA_DET_INS", det, p);
    p["QT_VD"] = 3.0;
    executeProcedure(c, "VENDA_DET_INS", det, p);
    EXPECT_EQ(intOf(c, QStringLiteral("SELECT COUNT(*) FROM VENDAS_DET")), 1);
    EXPECT_EQ(intOf(c, QStringLiteral("SELECT QT_VD FROM VENDAS_DET")), 3);

    const QStringList os = {"AUTOCOD", "CODCLI_ORD", "CODVEND_ORD", "ORDEM", "DATA_ABR", "DATA_CON", "TIPO",
                            "CONCLUIDO", "TOTAL_PROD", "TOTAL_SERV", "DESC_PROD", "DESC_SERV", "PROB_SERV",
                            "SOLUC_SERV", "VIS_SERV", "ID_ORD", "GARANTIA", "CLIENTE_AVULSO_ORD", "MARCA_ORD",
                            "MODELO_ORD", "NOMEPROD_ORD", "OUTRASINFO_ORD", "ID_GARANTIA", "CONTATO", "HORA_ABERT"};
    QVariantMap o;
    for (const QString &k : os)
        o.insert(k, QVariant());
    o["AUTOCOD"] = 7;
    o["CODCLI_ORD"] = 0;
    o["CLIENTE_AVULSO_ORD"] = QStringLiteral("MARIA SEM CADASTRO");
    o["GARANTIA"] = QString(220, QLatin1Char('G'));
    o["DESC_PROD"] = 99;
    executeProcedure(c, "ORDEM_SERV_INS", os, o);
    o["CONCLUIDO"] = QStringLiteral("SIM");
    o["HORA_ABERT"] = QTime(8, 0);
    executeProcedure(c, "ORDEM_SERV_INS", os, o);
    Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto rows = qv::db::selectRows(tr, QStringLiteral("SELECT * FROM ORDEM_SERV"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("CONCLUIDO").toString(), QStringLiteral("SIM"));
    EXPECT_EQ(rows[0].value("GARANTIA").toString().size(), 220);
    EXPECT_EQ(rows[0].value("CODCLI_ORD").toInt(), 0);
    EXPECT_DOUBLE_EQ(rows[0].value("DESC_PROD").toDouble(), 99.0);
}

TEST(Procedures, AtSldcredTakesTheSignedAmountOffTheAvailableCredit)
{
    TestDatabase db;
    auto &c = db.connection();
    c.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI, SALDO_CRED) VALUES (1, 'A', 300)"));
    c.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI) VALUES (2, 'B')")); // balance never set
    struct Step { int cli; double amount; double expected; };
    const Step steps[] = {{1, -100, 400}, {1, 250, 150}, {1, -0.5, 150.5}, {2, -100, 100}, {2, 40, 60}};
    for (const Step &s : steps) {
        c.exec(QStringLiteral("EXECUTE PROCEDURE AT_SLDCRED(:C, :V)"), {{"C", s.cli}, {"V", s.amount}});
        Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        EXPECT_DOUBLE_EQ(qv::db::selectValue(tr, QStringLiteral("SELECT SALDO_CRED FROM CLIENTES WHERE COD_CLI = :C"),
                                             {{"C", s.cli}})
                             .toDouble(),
                         s.expected)
            << s.cli << " " << s.amount;
    }
}

TEST(Procedures, CustomerSearchContainsVersusBeginsWith)
{
    TestDatabase db;
    auto &c = db.connection();
    c.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI) VALUES (1, 'ANA MARIA SOUZA')"));
    c.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI) VALUES (2, 'MARIANA LIMA')"));
    c.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI) VALUES (3, 'JOSÉ MARIA')"));
    // codes 0 and below are not customers: the begins-with search leaves them out; the
    // contains search keeps the text the upgrade chain installs (the search window filters)
    c.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI) VALUES (0, 'MARIA CONSUMIDOR')"));
    c.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI) VALUES (-1, 'ANA AVULSA')"));
    struct Case { const char *text; QList<int> nomep; QList<int> nome; };
    const Case cases[] = {
        {"MARIA", {0, 1, 2, 3}, {2}}, {"ANA", {-1, 1, 2}, {1}}, {"jose", {3}, {3}}, {"SOUZA", {1}, {}},
        {"", {-1, 0, 1, 2, 3}, {1, 3, 2}},
    };
    for (const Case &k : cases) {
        for (const char *proc : {"CONSCLI_NOMEP", "CONSCLI_NOME"}) {
            Transaction tr(c, qv::db::TransactionMode::ReadOnly);
            const auto rows = qv::db::selectRows(
                tr, QStringLiteral("SELECT * FROM %1(:PESQUISA)").arg(QLatin1String(proc)),
                {{"PESQUISA", QString::fromUtf8(k.text)}});
            QList<int> got;
            for (const auto &r : rows)
                got << r.value("COD_CLI").toInt();
            if (QLatin1String(proc) == QLatin1String("CONSCLI_NOMEP"))
                std::sort(got.begin(), got.end());
            EXPECT_EQ(got, QLatin1String(proc) == QLatin1String("CONSCLI_NOMEP") ? k.nomep : k.nome)
                << proc << " '" << k.text << "'";
            if (!rows.isEmpty())
                EXPECT_EQ(rows[0].size(), 8);
        }
    }
}

TEST(Procedures, AtualPromoEndsExpiredPromotionsOnly)
{
    TestDatabase db;
    auto &c = db.connection();
    const QDate today = QDate::currentDate();
    struct Row { int cod; QDate validity; };
    const Row rows[] = {{1, today.addDays(-1)}, {2, today}, {3, today.addDays(5)}, {4, QDate()}};
    for (const Row &r : rows)
        c.exec(QStringLiteral("INSERT INTO PRODUTOS (COD_PROD, PROMOCAO, VALIDADE_PROMO, PROMOCAOAT, VALIDADEAT_PROMO) "
                              "VALUES (:C, 9.9, :V, 8.8, :V)"),
               {{"C", r.cod}, {"V", r.validity.isValid() ? QVariant(r.validity) : QVariant()}});
    for (const char *proc : {"ATUAL_PROMO", "ATUAL_PROMO_ATAC"})
        c.exec(QStringLiteral("EXECUTE PROCEDURE %1(NULL, NULL, :HOJE)").arg(QLatin1String(proc)), {{"HOJE", today}});
    Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto got = qv::db::selectRows(tr, QStringLiteral("SELECT COD_PROD, PROMOCAO, PROMOCAOAT, VALIDADE_PROMO "
                                                           "FROM PRODUTOS ORDER BY COD_PROD"));
    ASSERT_EQ(got.size(), 4);
    EXPECT_DOUBLE_EQ(got[0].value("PROMOCAO").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(got[0].value("PROMOCAOAT").toDouble(), 0.0);
    EXPECT_TRUE(got[0].value("VALIDADE_PROMO").isNull());
    for (int i = 1; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(got[i].value("PROMOCAO").toDouble(), 9.9) << i;
        EXPECT_DOUBLE_EQ(got[i].value("PROMOCAOAT").toDouble(), 8.8) << i;
    }
}

TEST(Procedures, InsertProceduresWriteTheirRows)
{
    TestDatabase db;
    auto &c = db.connection();
    const int seq = keyFrom(c, QStringLiteral("SP_GEN_CAIXA_ID"));
    c.exec(QStringLiteral("EXECUTE PROCEDURE CAIXA_INS(:SEQ, :D, 0, :D, 'VENDA', '77', 10, 10, 'Dinheiro', 17, 'C', 1)"),
           {{"SEQ", seq}, {"D", QDate(2024, 1, 2)}});
    EXPECT_EQ(intOf(c, QStringLiteral("SELECT SEQ FROM CAIXA WHERE CATEGORIA = 17 AND TIPO = 'C'")), seq);

    c.exec(QStringLiteral("EXECUTE PROCEDURE CHEQUE_INS(NULL, 77, :D, 'FULANO', :D, 50, 'BANCO', '000123')"),
           {{"D", QDate(2024, 1, 2)}});
    c.exec(QStringLiteral("EXECUTE PROCEDURE CTRL_VENCPROD_INS(1, 2, :D, :D, 5, 100, 'L1')"), {{"D", QDate(2024, 1, 2)}});
    c.exec(QStringLiteral("EXECUTE PROCEDURE ORCA_SERV_INS(NULL, 3, 2, 15, 30, 9)"));
    c.exec(QStringLiteral("EXECUTE PROCEDURE ORDEM_CHECKLIST_INS(NULL, 4, 0, 1, 'TELA', 1, 'OK', NULL, 'RISCO')"));
    c.exec(QStringLiteral("EXECUTE PROCEDURE SERVICO_INS(3, 1, 40, 40, 4, 2, 10, 4, 0, 'S', 12)"));
    c.exec(QStringLiteral("EXECUTE PROCEDURE TROCAS_INS(77, :D, :D, 1, 'CAMISA AZUL M')"), {{"D", QDate(2024, 1, 2)}});
    c.exec(QStringLiteral("EXECUTE PROCEDURE VENDAS_DET_INS(1, 2, 1, 5, 5, 'S', 0, NULL, NULL, 0, 0, 0, 9)"));
    for (const char *check : {"SELECT COUNT(*) FROM CHEQUES_PRE WHERE AUTCOD_CHQ = 1 AND N_CHQ = '000123'",
                              "SELECT COUNT(*) FROM CTRL_VENCPROD WHERE LOTE_CV = 'L1' AND AUTOCOD_CV = 1",
                              "SELECT COUNT(*) FROM ORCA_SERV WHERE AUTOCOD = 1 AND N_ORDSV = 9",
                              "SELECT COUNT(*) FROM ORDEM_CHECKLIST WHERE AUTOCOD = 1 AND OBS_ITEM = 'RISCO'",
                              "SELECT COUNT(*) FROM SERVICO WHERE AUTOCOD = 1 AND COD_VD = 12",
                              "SELECT COUNT(*) FROM TROCAS WHERE AUTCOD = 1 AND PROD_TROCADO = 'CAMISA AZUL M'",
                              "SELECT COUNT(*) FROM VENDAS_DET WHERE AUTOCOD_VD = 9"})
        EXPECT_EQ(intOf(c, QString::fromLatin1(check)), 1) << check;
}

TEST(Procedures, CompositionAndProductSearches)
{
    TestDatabase db;
    auto &c = db.connection();
    c.exec(QStringLiteral("INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR, NOME_FAN) VALUES (1, 'ACME LTDA', 'ACME')"));
    c.exec(QStringLiteral("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, REF_PROD, CODFOR_PROD, CODCLASSE_PROD, "
                          "CODSUBCLA_PROD, ESTOQ_PROD) VALUES (1, 'CESTA BÁSICA', 'R-100', 1, 2, 'A01', 3)"));
    c.exec(QStringLiteral("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, REF_PROD, CODFOR_PROD, CODCLASSE_PROD, "
                          "CODSUBCLA_PROD, ESTOQ_PROD) VALUES (2, 'ARROZ 5KG', 'R-200', 0, 5, 'B02', 10)"));
    c.exec(QStringLiteral("EXECUTE PROCEDURE COMPOSI_INS(NULL, 1, 2, 2.5, 20)"));
    {
        Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        const auto parts = qv::db::selectRows(tr, QStringLiteral("SELECT * FROM CONSCOMPOSI(:CODIGOPRODUTO)"),
                                              {{"CODIGOPRODUTO", 1}});
        ASSERT_EQ(parts.size(), 1);
        EXPECT_EQ(parts[0].value("COD_PROD_INC").toInt(), 2);
        EXPECT_DOUBLE_EQ(parts[0].value("QT_COMP").toDouble(), 2.5);
    }
    struct Case { const char *proc; const char *text; QList<int> codes; };
    const Case cases[] = {{"CONSPROD_NOME", "cesta basica", {1}}, {"CONSPROD_NOME", "", {2, 1}},
                          {"CONSPROD_REF", "R-2", {2}},           {"CONSPROD_FOR", "ACME", {1}},
                          {"CONSPROD_CLAS", "5", {2}},            {"CONSPROD_CLAS", "X", {}},
                          {"CONSPROD_SUBCLAS", "A01", {1}}};
    for (const Case &k : cases) {
        Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        const auto rows = qv::db::selectRows(tr, QStringLiteral("SELECT * FROM %1(:PESQUISA)").arg(QLatin1String(k.proc)),
                                             {{"PESQUISA", QString::fromUtf8(k.text)}});
        QList<int> got;
        for (const auto &r : rows)
            got << r.value("COD_PROD").toInt();
        EXPECT_EQ(got, k.codes) << k.proc << " '" << k.text << "'";
        if (!rows.isEmpty()) {
            EXPECT_EQ(rows[0].size(), 16);
            EXPECT_TRUE(rows[0].contains("NOME_FAN"));
        }
    }
}

TEST(Procedures, ImportedProductMovesTheProductGenerator)
{
    TestDatabase db;
    auto &c = db.connection();
    QStringList names = {"COD_PROD", "NOME_PROD", "DATAC_PROD", "CODFOR_PROD", "UND_PROD", "FOTO_PROD", "ESTOQ_PROD",
                         "CUST_PROD", "IPI_PROD", "C_EXTRA_PROD", "FRETE_PROD", "CUSTF_PROD", "ML_PRAZO_PROD",
                         "PV_VISTA_PROD", "PV_PRAZO_PROD", "ML_PRAZOAT_PROD", "PV_VISTAAT_PROD", "PV_PRAZOAT_PROD",
                         "DESC_MAX_PROD", "DESC_MAXAT_PROD", "CODCLASSE_PROD", "CODSUBCLA_PROD", "REF_PROD",
                         "USAR_PROD", "ESTOQ_MIN_PROD", "CODBARRA_PROD", "COMISSAO_AV_PROD", "COMISSAO_AP_PROD",
                         "COMISSAOAT_AP_PROD", "COMISSAOAT_AV_PROD", "DATA_VENC_PROD"};
    QVariantMap p;
    for (const QString &n : names)
        p.insert(n, QVariant());
    p["COD_PROD"] = 250;
    p["NOME_PROD"] = QStringLiteral("IMPORTADO");
    executeProcedure(c, "PROD_IMPORT", names, p);
    p["NOME_PROD"] = QStringLiteral("IMPORTADO DE NOVO");
    executeProcedure(c, "PROD_IMPORT", names, p); // same code: updated, not duplicated
    p["COD_PROD"] = QVariant();
    executeProcedure(c, "PROD_IMPORT", names, p); // no code: the next one
    EXPECT_EQ(intOf(c, QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")), 2);
    EXPECT_EQ(intOf(c, QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE COD_PROD = 250 AND NOME_PROD = "
                                      "'IMPORTADO DE NOVO'")),
              1);
    EXPECT_EQ(intOf(c, QStringLiteral("SELECT MAX(COD_PROD) FROM PRODUTOS")), 251);
}

TEST(Procedures, DuePanelsAndReadOnlyRelations)
{
    TestDatabase db;
    auto &c = db.connection();
    const QDate d(2024, 3, 10);
    c.exec(QStringLiteral("INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR) VALUES (4, 'DISTRIBUIDORA')"));
    c.exec(QStringLiteral("INSERT INTO PAGAR (COD_FOR_PAG, VENC_PAG, VLR_PAG, N_DOC_PAG) VALUES (4, :D, 100, 'A')"), {{"D", d}});
    c.exec(QStringLiteral("INSERT INTO PAGAR (COD_FOR_PAG, VENC_PAG, VLR_PAG, DATAPAG_PAG) VALUES (4, :D, 50, :D)"), {{"D", d}});
    c.exec(QStringLiteral("INSERT INTO PAGAR (COD_FOR_PAG, VENC_PAG, VLR_PAG) VALUES (4, :D, 70)"), {{"D", d.addDays(9)}});
    c.exec(QStringLiteral("INSERT INTO CHEQUES_PRE (BOMPARA_CHQ, VALOR_CHQ) VALUES (:D, 30)"), {{"D", d}});
    c.exec(QStringLiteral("INSERT INTO CHEQUES_PRE (BOMPARA_CHQ, VALOR_CHQ, DATA_COMPEN) VALUES (:D, 40, :D)"), {{"D", d}});
    c.exec(QStringLiteral("INSERT INTO RECEBER (CODCLI_REC, STATUS_ROT, VLR_REC) VALUES (8, 'S', 10)"));
    c.exec(QStringLiteral("INSERT INTO RECEBER (CODCLI_REC, STATUS_ROT, VLR_REC) VALUES (8, 'N', 10)"));
    c.exec(QStringLiteral("INSERT INTO FUNCIONARIO (NOME_VDD, CARGO_VDD) VALUES ('ANA', 'Vendedor')"));
    c.exec(QStringLiteral("INSERT INTO FUNCIONARIO (NOME_VDD, CARGO_VDD) VALUES ('BETO', 'Gerente')"));
    Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto due = qv::db::selectRows(tr, QStringLiteral("SELECT * FROM PAGAR_SEL(:DATA1, :DATA2)"),
                                        {{"DATA1", d}, {"DATA2", d}});
    ASSERT_EQ(due.size(), 1);
    EXPECT_EQ(due[0].value("NOME_FOR").toString(), QStringLiteral("DISTRIBUIDORA"));
    EXPECT_DOUBLE_EQ(due[0].value("VLR_PAG").toDouble(), 100);
    const auto cheques = qv::db::selectRows(tr, QStringLiteral("SELECT * FROM CHEQUES_SEL(:DATA, :DATA2)"),
                                            {{"DATA", d}, {"DATA2", d}});
    ASSERT_EQ(cheques.size(), 1);
    EXPECT_DOUBLE_EQ(cheques[0].value("VALOR_CHQ").toDouble(), 30);
    EXPECT_EQ(qv::db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM ROT WHERE STATUS_ROT = 'S' AND CODCLI_REC = 8")).toInt(), 1);
    EXPECT_EQ(qv::db::selectValue(tr, QStringLiteral("SELECT NOME_VDD FROM VENDEDOR")).toString(), QStringLiteral("ANA"));
}

TEST(Procedures, KeyProceduresGiveIncreasingKeys)
{
    TestDatabase db;
    auto &c = db.connection();
    for (const char *p : {"SP_GEN_VENDAS_ID", "SP_GEN_VENDASDETALHE_ID", "SP_GEN_CAIXA_ID", "SP_GEN_CLIENTES_ID",
                          "SP_GEN_PRODUTOS_ID", "SP_GEN_COMPRAS_ID", "SP_GEN_PEDIDO_M_ID", "SP_GEN_ORCA_M_ID",
                          "SP_GEN_PAGTO_FUNC_ID", "SP_GEN_PAGTOFUNCDET_ID"}) {
        EXPECT_EQ(keyFrom(c, QString::fromLatin1(p)), 1) << p;
        EXPECT_EQ(keyFrom(c, QString::fromLatin1(p)), 2) << p;
    }
}
