#include "qv/datamodule/pix.h"
#include "qv/datamodule/testing.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

#include <gtest/gtest.h>

using namespace qv::datamodule;

namespace {

TEST(Pix, SettlementWritesOneRow)
{
    TestDataModule t;
    PixMovement m;
    m.pedVend = 1234;
    m.tipo = "PIX";
    m.data = QDate(2026, 3, 14);
    m.hora = QTime(15, 9, 26);
    m.valor = *qv::Decimal::parse("150,75");
    m.codOperador = 300; // codes above 255 stay as they are
    m.gerouVia = "REC";
    m.obs = "BAIXA C.RECEBER";
    qv::db::runInTransaction(t.dm.CONEX, [&](qv::db::Transaction &tr) { TDM::GravarPix(tr, m); });

    qv::db::Transaction tr(t.dm.CONEX, qv::db::TransactionMode::ReadOnly);
    const auto rows = qv::db::selectRows(tr, "SELECT * FROM PIX_TRANSF");
    ASSERT_EQ(rows.size(), 1);
    const auto &r = rows[0];
    EXPECT_GT(r["COD_TRANSF"].toInt(), 0);
    EXPECT_EQ(r["PED_VEND"].toInt(), 1234);
    EXPECT_EQ(r["DATA_TRANSF"].toDate(), QDate(2026, 3, 14));
    EXPECT_EQ(r["HORA_TRANSF"].toTime(), QTime(15, 9, 26));
    EXPECT_EQ(r["TIPO"].toString(), "PIX");
    EXPECT_DOUBLE_EQ(r["VALOR"].toDouble(), 150.75);
    EXPECT_EQ(r["COD_OPERADOR"].toInt(), 300);
    EXPECT_EQ(r["GEROU_VIA"].toString(), "REC");
    EXPECT_EQ(r["OBS"].toString(), "BAIXA C.RECEBER");
}

TEST(Pix, AFailedWriteFailsTheCallersTransaction)
{
    TestDataModule t;
    t.dm.CONEX.exec("DROP TABLE PIX_TRANSF");
    PixMovement m;
    m.pedVend = 1;
    m.tipo = "PIX";
    m.data = QDate::currentDate();
    m.hora = QTime::currentTime();
    m.valor = 10;
    m.gerouVia = "VD";
    QString message;
    try {
        qv::db::runInTransaction(t.dm.CONEX, [&](qv::db::Transaction &tr) {
            // a write of the same operation before the PIX row
            qv::db::execute(tr, "INSERT INTO MONIT (CODUSU_MON, RASTREIO_MON) VALUES (1, 'VENDA')");
            TDM::GravarPix(tr, m);
        });
        FAIL() << "the PIX failure must reach the caller";
    } catch (const qv::db::DbError &e) {
        message = e.message();
    }
    EXPECT_TRUE(message.startsWith("Erro na gravação da dados na tabela de PIX. Falha: ")) << message.toStdString();
    EXPECT_GT(message.size(), kMsgFalhaPix.size());
    qv::db::Transaction tr(t.dm.CONEX, qv::db::TransactionMode::ReadOnly);
    EXPECT_EQ(qv::db::selectValue(tr, "SELECT COUNT(*) FROM MONIT").toInt(), 0); // rolled back with it
}

} // namespace
