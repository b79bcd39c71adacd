#pragma once
// A data module on a fresh database with a supplier, a class, a subclass and one stored
// product, and the register's logic around TDM::CDS_PRODUTOS.
#include "qv/datamodule/testing.h"
#include "qv/db/clientdataset.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/stock/products/colunasproduto.h"
#include "qv/stock/products/productpricing.h"
#include "qv/stock/products/productsave.h"

#include <QStringList>

namespace prodtest {

struct Cadastro
{
    explicit Cadastro(int mon = 0) : t(mon), precos(t.dm.CDS_PRODUTOS)
    {
        con().exec(QStringLiteral("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR) values (1, 'DISTRIBUIDORA CENTRAL')"));
        con().exec(QStringLiteral("insert into CLASSE (AUTCOD_CLA, NOME_CLA) values (1, 'BEBIDAS')"));
        con().exec(QStringLiteral("insert into SUBCLASSE (AUTCOD_SUB, COD_CLA, NOME_SUB, COD_SUBCLA) values (1, 1, 'GERAL', '001')"));
        inserir(10, QStringLiteral("REFRIGERANTE 2L"), 10);
        opcoes.codOperador = 7;
        opcoes.cfgMon = mon;
    }

    qv::db::Connection &con() { return t.dm.CONEX; }
    qv::db::ClientDataset &cds() { return t.dm.CDS_PRODUTOS; }

    void inserir(int cod, const QString &nome, double estoque, const QString &barras = {})
    {
        con().exec(QStringLiteral("insert into PRODUTOS (COD_PROD, NOME_PROD, CODFOR_PROD, CODCLASSE_PROD, CODSUBCLA_PROD, "
                                  "UND_PROD, ESTOQ_PROD, CUST_PROD, CUSTF_PROD, IPI_PROD, ML_PRAZO_PROD, PV_PRAZO_PROD, "
                                  "PV_VISTA_PROD, DESC_MAX_PROD, CODBARRA_PROD, USAR_PROD, NCM_PROD, CST_ICMS_PROD, "
                                  "PV_PRAZOAT_PROD, COMISSAOAT_AV_PROD, DATA_ATUAL_PC_PROD, DATA_ULT_COMPRA_PROD) values "
                                  "(:C, :N, 1, 1, '001', 'UN', :E, 5, 5.5, 10, 100, 11, 10.45, 5, :B, 'S', '22021000', "
                                  "'060', 9, 3, '2024-01-02', '2024-02-03')"),
                   {{QStringLiteral("C"), cod}, {QStringLiteral("N"), nome}, {QStringLiteral("E"), estoque},
                    {QStringLiteral("B"), barras.isEmpty() ? QVariant() : QVariant(barras)}});
    }

    void abrir() { qv::stock::products::abrirProdutos(cds(), con()); }

    // A new product that passes every check of the save.
    void novoCompleto(const QString &nome = QStringLiteral("SUCO DE UVA 1L"))
    {
        abrir();
        estado.novoRegistro = true;
        cds().append();
        cds().setValue(QStringLiteral("NOME_PROD"), nome);
        cds().setValue(QStringLiteral("UND_PROD"), QStringLiteral("UN"));
        cds().setValue(QStringLiteral("CODFOR_PROD"), 1);
        cds().setValue(QStringLiteral("CODCLASSE_PROD"), 1);
        cds().setValue(QStringLiteral("CODSUBCLA_PROD"), QStringLiteral("001"));
        cds().setValue(QStringLiteral("CUST_PROD"), 4.0);
        cds().setValue(QStringLiteral("CUSTF_PROD"), 4.0);
        cds().setValue(QStringLiteral("PV_PRAZO_PROD"), 6.0);
        cds().setValue(QStringLiteral("DATAC_PROD"), QDate(2025, 3, 4));
    }

    qv::stock::products::ResultadoGravacao gravar()
    {
        opcoes.pai = nullptr;
        qv::stock::products::ProductSave s(t.dm, estado, precos, opcoes);
        s.entregarCodigo = [this](qint64 c) { entregues << c; };
        return s.gravar();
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
    QString logs()
    {
        qv::db::Transaction tr(con(), qv::db::TransactionMode::ReadOnly);
        QStringList l;
        for (const auto &r : qv::db::selectRows(tr, QStringLiteral("SELECT RASTREIO_MON FROM MONIT ORDER BY AUTOCOD_MON")))
            l << r.value(QStringLiteral("RASTREIO_MON")).toString();
        return l.join(QLatin1Char('\n'));
    }

    qv::datamodule::TestDataModule t;
    qv::stock::products::EstadoCadastro estado;
    qv::stock::products::ProductPricing precos;
    qv::stock::products::OpcoesCadastro opcoes;
    QList<qint64> entregues;
};

} // namespace prodtest
