#pragma once
// A data module on a fresh database with two suppliers, two classes, a subclass and the
// products each test inserts.
#include "qv/datamodule/testing.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"

#include <QDate>
#include <QTemporaryDir>

namespace ctltest {

struct Loja
{
    Loja()
    {
        qputenv("XDG_CONFIG_HOME", cfg.path().toUtf8());
        con().exec(QStringLiteral("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR) values (1, 'DISTRIBUIDORA CENTRAL')"));
        con().exec(QStringLiteral("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR) values (1234567, 'ATACADO SETE-DIGITOS')"));
        con().exec(QStringLiteral("insert into CLASSE (AUTCOD_CLA, NOME_CLA) values (1, 'BEBIDAS')"));
        con().exec(QStringLiteral("insert into CLASSE (AUTCOD_CLA, NOME_CLA) values (2, 'LIMPEZA')"));
        con().exec(QStringLiteral("insert into SUBCLASSE (AUTCOD_SUB, COD_CLA, NOME_SUB, COD_SUBCLA) values (1, 1, 'GERAL', '001')"));
        con().exec(QStringLiteral("insert into SUBCLASSE (AUTCOD_SUB, COD_CLA, NOME_SUB, COD_SUBCLA) values (2, 2, 'CASA-LAR', '002')"));
    }
    ~Loja() { qunsetenv("XDG_CONFIG_HOME"); }

    qv::db::Connection &con() { return t.dm.CONEX; }

    void produto(int cod, const QString &nome, double estoque, int fornecedor = 1, int classe = 1,
                 const QString &sub = QStringLiteral("001"), double custoFinal = 10, double margem = 50,
                 double desconto = 10, const QDate &ultCompra = QDate(2024, 2, 3))
    {
        con().exec(QStringLiteral("insert into PRODUTOS (COD_PROD, NOME_PROD, CODFOR_PROD, CODCLASSE_PROD, CODSUBCLA_PROD, "
                                  "UND_PROD, ESTOQ_PROD, CUST_PROD, CUSTF_PROD, ML_PRAZO_PROD, DESC_MAX_PROD, "
                                  "PV_PRAZO_PROD, PV_VISTA_PROD, DATA_ULT_COMPRA_PROD) values "
                                  "(:C, :N, :F, :CL, :S, 'UN', :E, :CF, :CF, :M, :D, 7, 6, :U)"),
                   {{QStringLiteral("C"), cod}, {QStringLiteral("N"), nome}, {QStringLiteral("E"), estoque},
                    {QStringLiteral("F"), fornecedor}, {QStringLiteral("CL"), classe}, {QStringLiteral("S"), sub},
                    {QStringLiteral("CF"), custoFinal}, {QStringLiteral("M"), margem}, {QStringLiteral("D"), desconto},
                    {QStringLiteral("U"), ultCompra}});
    }

    QVariant valor(const QString &sql, const QVariantMap &p = {})
    {
        qv::db::Transaction tr(con(), qv::db::TransactionMode::ReadOnly);
        return qv::db::selectValue(tr, sql, p);
    }
    double estoque(int cod)
    {
        return valor(QStringLiteral("SELECT ESTOQ_PROD FROM PRODUTOS WHERE COD_PROD = :C"), {{QStringLiteral("C"), cod}})
            .toDouble();
    }
    QVariant coluna(int cod, const QString &col)
    {
        return valor(QStringLiteral("SELECT ") + col + QStringLiteral(" FROM PRODUTOS WHERE COD_PROD = :C"),
                     {{QStringLiteral("C"), cod}});
    }
    // A trigger that refuses updates of product `cod` (a failing row in the middle of a run).
    void recusarAtualizacao(int cod)
    {
        con().exec(QStringLiteral("CREATE EXCEPTION E_TESTE 'recusado pelo teste'"));
        con().exec(QStringLiteral("CREATE TRIGGER T_TESTE FOR PRODUTOS BEFORE UPDATE AS BEGIN IF (NEW.COD_PROD = %1) "
                                  "THEN EXCEPTION E_TESTE; END")
                       .arg(cod));
    }

    QTemporaryDir cfg;
    qv::datamodule::TestDataModule t;
};

} // namespace ctltest
