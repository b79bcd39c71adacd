// Deletion of old movements on a real database: every kind, its lines, the limits of the
// period and a failure that rolls the kind back.
#include "qv/datamodule/testing.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/testing.h"
#include "qv/db/transaction.h"
#include "qv/maintenance/movements/oldmovementdeletion.h"

#include <gtest/gtest.h>

using namespace qv::maintenance::movements;

namespace {

const QDate kDe(2024, 1, 1), kAte(2024, 1, 31);
// before, first day, inside, last day, after: rows 1..5 of every kind
const QDate kDias[] = {QDate(2023, 12, 31), kDe, QDate(2024, 1, 15), kAte, QDate(2024, 2, 1)};

struct Caso
{
    int tipo;
    const char *mestre;          // insert of the kind's row with :K and :D
    const char *contar;          // count of the kind's rows still there
    std::vector<const char *> linhas;        // inserts of its lines, with :L (line key) and :K
    std::vector<const char *> contarLinhas;  // counts of its lines still there
};

const std::vector<Caso> &casos()
{
    static const std::vector<Caso> c = {
        {0, "INSERT INTO VENDAS (AUTOCOD_VEN, DATA_VEN) VALUES (:K, :D)", "SELECT COUNT(*) FROM VENDAS",
         {"INSERT INTO VENDAS_DET (AUTOCOD_VD, COD_VD) VALUES (:L, :K)"}, {"SELECT COUNT(*) FROM VENDAS_DET"}},
        {1, "INSERT INTO COMPRAS (AUTOCOD_COM, DATAC_COM) VALUES (:K, :D)", "SELECT COUNT(*) FROM COMPRAS",
         {"INSERT INTO COMPRAS_DET (AUTOCOD_CD, CODCOMPRA_CD) VALUES (:L, :K)"}, {"SELECT COUNT(*) FROM COMPRAS_DET"}},
        {2, "INSERT INTO ORDEM_SERV (AUTOCOD, ORDEM, DATA_ABR, DATA_CON) VALUES (:K, :K, :D, :D)",
         "SELECT COUNT(*) FROM ORDEM_SERV",
         {"INSERT INTO SERVICO (AUTOCOD, N_ORDSV) VALUES (:L, :K)",
          "INSERT INTO ORDEM_CHECKLIST (AUTOCOD, COD_ORDEM_ITEM) VALUES (:L, :K)"},
         {"SELECT COUNT(*) FROM SERVICO", "SELECT COUNT(*) FROM ORDEM_CHECKLIST"}},
        {3, "INSERT INTO PEDIDO_M (AUTOCOD_PEDM, DATA_PEDM) VALUES (:K, :D)", "SELECT COUNT(*) FROM PEDIDO_M",
         {"INSERT INTO PEDIDOS (AUTOCOD_PED, ID_PEDM) VALUES (:L, :K)"}, {"SELECT COUNT(*) FROM PEDIDOS"}},
        {4, "INSERT INTO ORCA_M (COD_ORCM, DATA_ORCM) VALUES (:K, :D)", "SELECT COUNT(*) FROM ORCA_M",
         {"INSERT INTO ORCA (AUTOCOD_ORC, CODORC) VALUES (:L, :K)",
          "INSERT INTO ORCA_SERV (AUTOCOD, N_ORDSV) VALUES (:L, :K)"},
         {"SELECT COUNT(*) FROM ORCA", "SELECT COUNT(*) FROM ORCA_SERV"}},
        {5, "INSERT INTO CAIXA (SEQ, DT_CAIXA) VALUES (:K, :D)", "SELECT COUNT(*) FROM CAIXA", {}, {}},
        {6, "INSERT INTO RECEBER (LANC_REC, VENC_REC, DATAPAG_REC) VALUES (:K, :D, :D)",
         "SELECT COUNT(*) FROM RECEBER WHERE DATAPAG_REC IS NOT NULL", {}, {}},
        {7, "INSERT INTO PAGAR (LANC_PAG, VENC_PAG, DATAPAG_PAG) VALUES (:K, :D, :D)",
         "SELECT COUNT(*) FROM PAGAR WHERE DATAPAG_PAG IS NOT NULL", {}, {}},
        {8, "INSERT INTO PAGTO_FUNC (AUTCOD_PG, DATAFECHA) VALUES (:K, :D)", "SELECT COUNT(*) FROM PAGTO_FUNC",
         {"INSERT INTO PAGTO_FUNC_DET (AUTCOD_PGD, CODPG_PGD) VALUES (:L, :K)"},
         {"SELECT COUNT(*) FROM PAGTO_FUNC_DET"}},
        {9, "INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, DATAC_PROD, USAR_PROD) VALUES (:K, 'VELHO', :D, 'N')",
         "SELECT COUNT(*) FROM PRODUTOS WHERE USAR_PROD = 'N'",
         {"INSERT INTO GRADE (AUTOCOD_GD, CODPROD_GD) VALUES (:L, :K)"}, {"SELECT COUNT(*) FROM GRADE"}},
        {10, "INSERT INTO MONIT (AUTOCOD_MON, CODUSU_MON, DATALOG_MON) VALUES (:K, 1, :D)",
         "SELECT COUNT(*) FROM MONIT", {}, {}},
    };
    return c;
}

qint64 contar(qv::db::Connection &c, const char *sql)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, QString::fromLatin1(sql)).toLongLong();
}

// Five rows of the kind (one per day of kDias, keys 1..5), each with two lines of every kind
// of line (keys 10k+1, 10k+2).
void semear(qv::db::Connection &c, const Caso &k)
{
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        for (int i = 0; i < 5; ++i) {
            const int chave = i + 1;
            qv::db::execute(tr, QString::fromLatin1(k.mestre), {{"K", chave}, {"D", kDias[i]}});
            for (const char *l : k.linhas)
                for (int j = 1; j <= 2; ++j)
                    qv::db::execute(tr, QString::fromLatin1(l), {{"L", chave * 10 + j}, {"K", chave}});
        }
    });
}

} // namespace

TEST(OldMovementDeletion, EveryKindDeletesItsPeriodWithItsLines)
{
    qv::datamodule::TestDataModule t;
    auto &c = t.dm.CONEX;
    ASSERT_EQ(tiposMovimento().size(), 11u);
    for (const Caso &k : casos()) {
        SCOPED_TRACE(tiposMovimento()[size_t(k.tipo)].item.toStdString());
        const qint64 antes = contar(c, k.contar);
        semear(c, k);
        std::vector<qint64> linhasAntes;
        for (const char *cl : k.contarLinhas)
            linhasAntes.push_back(contar(c, cl));
        // the three rows of the period (both limit days included) and nothing else
        EXPECT_EQ(eliminarMovimento(c, k.tipo, kDe, kAte), 3);
        EXPECT_EQ(contar(c, k.contar), antes + 2);
        for (size_t i = 0; i < k.contarLinhas.size(); ++i)
            EXPECT_EQ(contar(c, k.contarLinhas[i]), linhasAntes[i] - 6) << k.contarLinhas[i];
        // a second run finds nothing left
        EXPECT_EQ(eliminarMovimento(c, k.tipo, kDe, kAte), 0);
    }
    // the lines of the rows outside the period are still theirs
    EXPECT_EQ(contar(c, "SELECT COUNT(*) FROM VENDAS_DET WHERE COD_VD IN (1, 5)"), 4);
}

TEST(OldMovementDeletion, OpenInstalmentsAndUsedOrActiveProductsStay)
{
    qv::datamodule::TestDataModule t;
    auto &c = t.dm.CONEX;
    // receivables and payables: open ones stay whatever their due date
    c.exec("INSERT INTO RECEBER (LANC_REC, VENC_REC) VALUES (1, '2024-01-10')");
    c.exec("INSERT INTO RECEBER (LANC_REC, VENC_REC, DATAPAG_REC) VALUES (2, '2023-06-10', '2024-01-10')");
    c.exec("INSERT INTO PAGAR (LANC_PAG, VENC_PAG) VALUES (1, '2024-01-10')");
    EXPECT_EQ(eliminarMovimento(c, 6, kDe, kAte), 1);
    EXPECT_EQ(eliminarMovimento(c, 7, kDe, kAte), 0);
    EXPECT_EQ(contar(c, "SELECT LANC_REC FROM RECEBER"), 1);
    EXPECT_EQ(contar(c, "SELECT COUNT(*) FROM PAGAR"), 1);

    // products: only inactive ones that nothing names
    c.exec("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, DATAC_PROD, USAR_PROD) VALUES (1, 'ATIVO', '2024-01-05', 'S')");
    c.exec("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, DATAC_PROD, USAR_PROD) VALUES (2, 'VENDIDO', '2024-01-05', 'N')");
    c.exec("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, DATAC_PROD, USAR_PROD) VALUES (3, 'NO KIT', '2024-01-05', 'N')");
    c.exec("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, DATAC_PROD, USAR_PROD) VALUES (4, 'LIVRE', '2024-01-05', NULL)");
    c.exec("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, DATAC_PROD, USAR_PROD) VALUES (5, 'KIT', '2024-01-05', 'N')");
    c.exec("INSERT INTO VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD) VALUES (1, 1, 2)");
    c.exec("INSERT INTO COMPOSI (AUTCOD_COMP, CODPROD_COMP, COD_PROD_INC) VALUES (1, 5, 3)");
    // 4 (free) and 5 (a kit: its own composition goes with it) are deleted
    EXPECT_EQ(eliminarMovimento(c, 9, kDe, kAte), 2);
    EXPECT_EQ(qv::db::rowsAsText(c, "SELECT COD_PROD FROM PRODUTOS ORDER BY 1"), QStringList({"1", "2", "3"}));
    EXPECT_EQ(contar(c, "SELECT COUNT(*) FROM COMPOSI"), 0);
}

TEST(OldMovementDeletion, InvertedPeriodAndFailureRollBack)
{
    qv::datamodule::TestDataModule t;
    auto &c = t.dm.CONEX;
    semear(c, casos()[0]);
    EXPECT_EQ(eliminarMovimento(c, 0, kAte, kDe), 0);
    EXPECT_EQ(contar(c, "SELECT COUNT(*) FROM VENDAS"), 5);

    // a line that refuses to go takes the whole kind back
    c.exec("CREATE EXCEPTION E_TESTE 'recusado'");
    c.exec("CREATE TRIGGER VDET_BD FOR VENDAS_DET BEFORE DELETE AS BEGIN IF (OLD.AUTOCOD_VD = 31) THEN "
            "EXCEPTION E_TESTE; END");
    EXPECT_THROW(eliminarMovimento(c, 0, kDe, kAte), qv::db::DbError);
    EXPECT_EQ(contar(c, "SELECT COUNT(*) FROM VENDAS"), 5);
    EXPECT_EQ(contar(c, "SELECT COUNT(*) FROM VENDAS_DET"), 10);
    EXPECT_THROW(eliminarMovimento(c, 11, kDe, kAte), std::out_of_range);
}
