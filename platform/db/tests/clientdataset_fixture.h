#pragma once
// The products table that the client dataset tests read and change.
#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/testing.h"
#include "qv/db/transaction.h"

#include <QDate>
#include <gtest/gtest.h>

namespace dataset_tests {

using namespace qv::db;
using qv::Decimal;

inline QString u(const char *s) { return QString::fromUtf8(s); }
inline QVariant dec(const char *s) { return QVariant::fromValue(*Decimal::parse(QString::fromLatin1(s))); }

class DatasetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        c.exec("CREATE TABLE PRODUTOS (COD_PROD INTEGER NOT NULL PRIMARY KEY, NOME_PROD VARCHAR(70) NOT NULL, "
               "PV_VISTA_PROD DOUBLE PRECISION, COMISSAO_AV_PROD NUMERIC(9,2), USAR_PROD CHAR(1), "
               "DATA_CAD DATE, OBS BLOB SUB_TYPE TEXT, COD_CLA INTEGER)");
        c.exec("CREATE TABLE CLASSE (AUTCOD_CLA INTEGER NOT NULL PRIMARY KEY, NOME_CLA VARCHAR(40))");
        c.exec("INSERT INTO CLASSE VALUES (1, 'BEBIDAS')");
        const char *names[] = {"ÁGUA", "CAFÉ", "AÇÚCAR", "PÃO", "LEITE"};
        for (int i = 0; i < 5; ++i)
            c.exec("INSERT INTO PRODUTOS VALUES (:C, :N, :P, :M, 'S', :D, NULL, 1)",
                   {{"C", (i + 1) * 10}, {"N", u(names[i])}, {"P", 1.5 * (i + 1)},
                    {"M", QVariant::fromValue(Decimal::fromScaled(250 * (i + 1), 2))}, {"D", QDate(2024, 1, i + 1)}});
    }
    int rows(const char *where = "1=1")
    {
        Transaction tr(c, TransactionMode::ReadOnly);
        return selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE %1").arg(QLatin1String(where))).toInt();
    }
    QVariant val(const char *sql)
    {
        Transaction tr(c, TransactionMode::ReadOnly);
        return selectValue(tr, QString::fromUtf8(sql));
    }
    void openProducts(ClientDataset &ds)
    {
        ds.setCommandText("SELECT * FROM PRODUTOS WHERE COD_PROD > :MIN ORDER BY COD_PROD");
        ds.setParam("MIN", 0);
        ds.open(c);
    }
    TempDatabase db;
    Connection &c = db.connection();
};

} // namespace dataset_tests
