#pragma once
// A small shop for the history tests: customers, products, sales with their lines,
// instalments and payment rows written straight into a test database.
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

#include <QDate>
#include <QVariant>

namespace qv::customers::history::teste {

struct Loja
{
    explicit Loja(qv::db::Connection &c) : con(c) {}
    qv::db::Connection &con;

    void sql(const QString &s, const QVariantMap &p = {}) { con.exec(s, p); }

    void cliente(qint64 cod, const QString &nome)
    {
        sql(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI) VALUES (:C, :N)"),
            {{QStringLiteral("C"), cod}, {QStringLiteral("N"), nome}});
    }
    void produto(qint64 cod, const QString &nome, const QString &barra = {})
    {
        sql(QStringLiteral("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, CODBARRA_PROD) VALUES (:C, :N, :B)"),
            {{QStringLiteral("C"), cod}, {QStringLiteral("N"), nome}, {QStringLiteral("B"), barra}});
    }
    // A sale; `pedido` is its order number N_PED_VEN.
    void venda(qint64 autocod, qint64 pedido, qint64 cli, const QDate &data, double total, double entrada = 0,
               double desconto = 0, const QString &forma = QStringLiteral("A VISTA"))
    {
        sql(QStringLiteral("INSERT INTO VENDAS (AUTOCOD_VEN, N_PED_VEN, DATA_VEN, CODCLI_VEN, VLR_TOTAL_VEN, "
                           "VLR_ENT_VEN, VLR_DES_VEN, FORM_PG_VEN, MEIO_PAGTO_VEN, N_PAR_VEN, TIPO_VEN, TOTAL_SERV) "
                           "VALUES (:A, :P, :D, :C, :T, :E, :X, :F, 'DINHEIRO', '1', 'Produtos', 0)"),
            {{QStringLiteral("A"), autocod}, {QStringLiteral("P"), pedido}, {QStringLiteral("D"), data},
             {QStringLiteral("C"), cli}, {QStringLiteral("T"), total}, {QStringLiteral("E"), entrada},
             {QStringLiteral("X"), desconto}, {QStringLiteral("F"), forma}});
    }
    void item(qint64 venda, qint64 prod, double qt, double vlr, const QDate &data, const QVariant &rotativo = {},
              const QString &grade = {})
    {
        sql(QStringLiteral("INSERT INTO VENDAS_DET (COD_VD, CODPROD_VD, QT_VD, VLR_VD, TOTAL_VD, DATA_VD, DESC_VD, "
                           "NUM_CONTROLE_ROT, DESCR_GRADE) VALUES (:V, :P, :Q, :U, :T, :D, 0, :R, :G)"),
            {{QStringLiteral("V"), venda}, {QStringLiteral("P"), prod}, {QStringLiteral("Q"), qt},
             {QStringLiteral("U"), vlr}, {QStringLiteral("T"), qt * vlr}, {QStringLiteral("D"), data},
             {QStringLiteral("R"), rotativo}, {QStringLiteral("G"), grade.isEmpty() ? QVariant() : QVariant(grade)}});
    }
    // An instalment; paid when `pago` is valid.
    void parcela(qint64 lanc, qint64 cli, qint64 venda, qint64 pedido, const QString &parc, const QDate &venc,
                 double valor, const QDate &pago = {}, double totalPago = 0, const QString &rot = {},
                 const QString &cm = {})
    {
        sql(QStringLiteral("INSERT INTO RECEBER (LANC_REC, CODCLI_REC, CODVENDA_REC, CODPED_REC, N_PARC, VENC_REC, "
                           "VLR_REC, DATAPAG_REC, TOTAL_REC, STATUS_ROT, CM, DESCR_REC, DESC_REC, JUROS_REC) "
                           "VALUES (:L, :C, :V, :P, :N, :VE, :VL, :DP, :T, :R, :CM, 'VENDA A PRAZO', 0, 0)"),
            {{QStringLiteral("L"), lanc}, {QStringLiteral("C"), cli}, {QStringLiteral("V"), venda},
             {QStringLiteral("P"), pedido}, {QStringLiteral("N"), parc}, {QStringLiteral("VE"), venc},
             {QStringLiteral("VL"), valor}, {QStringLiteral("DP"), pago.isValid() ? QVariant(pago) : QVariant()},
             {QStringLiteral("T"), totalPago}, {QStringLiteral("R"), rot.isEmpty() ? QVariant() : QVariant(rot)},
             {QStringLiteral("CM"), cm.isEmpty() ? QVariant() : QVariant(cm)}});
    }
    void pix(qint64 pedido, const QDate &data, double valor, const QString &via)
    {
        sql(QStringLiteral("INSERT INTO PIX_TRANSF (PED_VEND, DATA_TRANSF, TIPO, VALOR, GEROU_VIA) "
                           "VALUES (:P, :D, 'PartePix', :V, :G)"),
            {{QStringLiteral("P"), pedido}, {QStringLiteral("D"), data}, {QStringLiteral("V"), valor},
             {QStringLiteral("G"), via}});
    }
    void cartao(qint64 pedido, const QDate &data, double valor)
    {
        sql(QStringLiteral("INSERT INTO CTL_CARTAO (PED_VEND_CCART, EMISSAO_CCART, VALOR_CCART, N_PARC_CCART, "
                           "NOMECAR_CCART) VALUES (:P, :D, :V, 1, 'VISA')"),
            {{QStringLiteral("P"), pedido}, {QStringLiteral("D"), data}, {QStringLiteral("V"), valor}});
    }
    void cheque(qint64 pedido, const QDate &data, double valor)
    {
        sql(QStringLiteral("INSERT INTO CHEQUES_PRE (PED_VEND_CHQ, EMISSAO_CHQ, BOMPARA_CHQ, VALOR_CHQ, N_CHQ) "
                           "VALUES (:P, :D, :D, :V, '000123')"),
            {{QStringLiteral("P"), pedido}, {QStringLiteral("D"), data}, {QStringLiteral("V"), valor}});
    }
};

} // namespace qv::customers::history::teste
