/*
 * Sets up the data the label tests share: a test database filled with two label sheets and two
 * suppliers, and helpers that insert one product, customer or instalment at a time. Products,
 * customers and instalments start out empty, so each test adds the rows it needs before it runs a
 * query. A second type plays the source of customers, returning whatever the test has put in its
 * public fields.
 */
#pragma once
// A data module on a fresh database with label sheets, products, suppliers, customers and
// instalments for the label tests.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/stock/labelsheets/labelrun.h"

#include <QDate>

namespace etiqtest {

struct Base
{
    Base()
    {
        // sheet 1: 3 columns; sheet 2: 2 columns (fonts 8 and 10)
        exec("insert into ETIQUETAS (AUTCOD_ETI, NOME_ETI, COL_ETI, ESP_ETI, ALT_ETI, LARG_ETI, M_PAG_DIR_ETI, "
             "M_PAG_ESQ_ETI, M_PAG_SUP_ETI, M_PAG_INF_ETI, FONT_ETI) values "
             "(1, 'PIMACO 3 COLUNAS', 3, 2.5, 25.4, 63.5, 5, 7, 10.5, 10, 8)");
        exec("insert into ETIQUETAS (AUTCOD_ETI, NOME_ETI, COL_ETI, ESP_ETI, ALT_ETI, LARG_ETI, M_PAG_DIR_ETI, "
             "M_PAG_ESQ_ETI, M_PAG_SUP_ETI, M_PAG_INF_ETI, FONT_ETI) values "
             "(2, 'ROLO 2 COLUNAS', 2, 2, 25.5, 38, 1, 1, 2, 2, 10)");
        exec("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR, END_FOR, BAIRRO_FOR, CEP_FOR, CIDADE_FOR, UF_FOR) values "
             "(1, 'DISTRIBUIDORA CENTRAL', 'RUA DAS FLORES, 10', 'CENTRO', '01001-000', 'SÃO PAULO', 'SP')");
        exec("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR, END_FOR, BAIRRO_FOR, CEP_FOR, CIDADE_FOR, UF_FOR) values "
             "(2, 'ATACADO NORTE', 'AV. BRASIL, 500', 'JARDIM', '69000-000', 'MANAUS', 'AM')");
    }

    // The SQL is read as UTF-8 because the literals hold accented text such as 'SÃO PAULO'.
    void exec(const char *sql, const QVariantMap &p = {}) { con().exec(QString::fromUtf8(sql), p); }
    // The reference points into t, so it is valid only as long as this Base lives.
    qv::db::Connection &con() { return t.dm.CONEX; }

    // An empty barcode is stored as NULL, and a null QVariant as price gives a product without
    // one. The default registration date lies in March 2025, which lets a test pick out a product
    // by giving it a later date; usar "N" marks it as not in use.
    void produto(int cod, const QString &nome, double estoque, const QVariant &preco, const QString &barras = {},
                 const QDate &cadastro = QDate(2025, 3, 10), const QString &usar = QStringLiteral("S"))
    {
        con().exec(QStringLiteral("insert into PRODUTOS (COD_PROD, NOME_PROD, ESTOQ_PROD, PV_PRAZO_PROD, CODBARRA_PROD, "
                                  "DATAC_PROD, USAR_PROD) values (:C, :N, :E, :P, :B, :D, :U)"),
                   {{QStringLiteral("C"), cod}, {QStringLiteral("N"), nome}, {QStringLiteral("E"), estoque},
                    {QStringLiteral("P"), preco}, {QStringLiteral("B"), barras.isEmpty() ? QVariant() : QVariant(barras)},
                    {QStringLiteral("D"), cadastro}, {QStringLiteral("U"), usar}});
    }

    void cliente(int cod, const QString &nome, const QString &cidade)
    {
        con().exec(QStringLiteral("insert into CLIENTES (COD_CLI, NOME_CLI, END_CLI, BAIRRO_CLI, CEP_CLI, CIDADE_CLI, "
                                  "ESTADO_CLI) values (:C, :N, 'RUA A, 1', 'CENTRO', '30000-000', :CI, 'MG')"),
                   {{QStringLiteral("C"), cod}, {QStringLiteral("N"), nome}, {QStringLiteral("CI"), cidade}});
    }

    // Leaving out the payment date stores NULL, which is how an instalment counts as unpaid. The
    // amount is a fixed 50.
    void parcela(int lanc, int cli, const QDate &venc, const QDate &pago = {})
    {
        con().exec(QStringLiteral("insert into RECEBER (LANC_REC, CODCLI_REC, VENC_REC, DATAPAG_REC, VLR_REC) "
                                  "values (:L, :C, :V, :P, 50)"),
                   {{QStringLiteral("L"), lanc}, {QStringLiteral("C"), cli}, {QStringLiteral("V"), venc},
                    {QStringLiteral("P"), pago.isValid() ? QVariant(pago) : QVariant()}});
    }

    qv::datamodule::TestDataModule t;
};

// What the letters window hands over, standing in for it.
struct CartasStandIn : qv::stock::labelsheets::OrigemClientes
{
    QString filtroTexto;
    QList<QVariantMap> lista;
    QDate d1, d2;
    int dias = 0;
    QString filtro() const override { return filtroTexto; }
    QList<QVariantMap> clientesFiltrados() const override { return lista; }
    QDate dataInicial() const override { return d1; }
    QDate dataFinal() const override { return d2; }
    int diasAtraso() const override { return dias; }
};

} // namespace etiqtest
