#include "qv/finance/saledetail/detalhefinanceiro.h"

#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/format.h"

namespace qv::finance::saledetail {

namespace {

qv::Decimal dec(const QVariant &v)
{
    return v.isNull() ? qv::Decimal() : qv::db::toDecimal(v).roundedHalfEven(2);
}

} // namespace

void DetalheFinanceiroVenda::somar()
{
    totalCrediario = totalCartao = totalCheque = totalPix = qv::Decimal();
    for (const auto &p : crediario)
        totalCrediario += p.valor;
    for (const auto &p : cartoes)
        totalCartao += p.valor;
    for (const auto &p : cheques)
        totalCheque += p.valor;
    for (const auto &p : pix)
        totalPix += p.valor;
}

std::optional<DetalheFinanceiroVenda> lerDetalheVenda(qv::db::Connection &c, qint64 autocod)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto v = qv::db::selectRow(
        tr,
        QStringLiteral("SELECT V.N_PED_VEN, V.DATA_VEN, V.VLR_ENT_VEN, "
                       "CAST(CASE WHEN COALESCE(TRIM(V.CLIENTE_AVULSO_VEN), '') <> '' THEN V.CLIENTE_AVULSO_VEN "
                       "ELSE C.NOME_CLI END AS VARCHAR(60)) AS NOMECLI_VEN "
                       "FROM VENDAS V LEFT JOIN CLIENTES C ON C.COD_CLI = V.CODCLI_VEN WHERE V.AUTOCOD_VEN = :A"),
        {{QStringLiteral("A"), autocod}});
    if (!v)
        return std::nullopt;
    DetalheFinanceiroVenda d;
    const qint64 pedido = v->value(QStringLiteral("N_PED_VEN")).toLongLong();
    const QDate data = v->value(QStringLiteral("DATA_VEN")).toDate();
    d.pedido = qv::formatCode(pedido);
    d.cliente = v->value(QStringLiteral("NOMECLI_VEN")).toString();
    d.entrada = dec(v->value(QStringLiteral("VLR_ENT_VEN")));
    for (const auto &r : qv::db::selectRows(tr,
                                            QStringLiteral("SELECT N_PARC, VLR_REC, VENC_REC FROM RECEBER WHERE "
                                                           "CODVENDA_REC = :A AND COALESCE(N_PARC, '') <> 'ENT' AND "
                                                           "COALESCE(N_PARC, '') <> 'PIX' ORDER BY VENC_REC, LANC_REC"),
                                            {{QStringLiteral("A"), autocod}}))
        d.crediario.push_back({r.value(QStringLiteral("N_PARC")).toString(), dec(r.value(QStringLiteral("VLR_REC"))),
                               r.value(QStringLiteral("VENC_REC")).toDate()});
    const QVariantMap pd{{QStringLiteral("P"), pedido}, {QStringLiteral("D"), data}};
    for (const auto &r : qv::db::selectRows(tr,
                                            QStringLiteral("SELECT N_PARC_CCART, VALOR_CCART, NOMECAR_CCART FROM CTL_CARTAO "
                                                           "WHERE PED_VEND_CCART = :P AND EMISSAO_CCART = :D "
                                                           "ORDER BY AUTCOD_CCART"),
                                            pd))
        d.cartoes.push_back({r.value(QStringLiteral("N_PARC_CCART")).toInt(), dec(r.value(QStringLiteral("VALOR_CCART"))),
                             r.value(QStringLiteral("NOMECAR_CCART")).toString()});
    for (const auto &r : qv::db::selectRows(tr,
                                            QStringLiteral("SELECT N_CHQ, VALOR_CHQ, BOMPARA_CHQ FROM CHEQUES_PRE WHERE "
                                                           "PED_VEND_CHQ = :P AND EMISSAO_CHQ = :D ORDER BY BOMPARA_CHQ"),
                                            pd))
        d.cheques.push_back({r.value(QStringLiteral("N_CHQ")).toString(), dec(r.value(QStringLiteral("VALOR_CHQ"))),
                             r.value(QStringLiteral("BOMPARA_CHQ")).toDate()});
    for (const auto &r : qv::db::selectRows(tr,
                                            QStringLiteral("SELECT DATA_TRANSF, HORA_TRANSF, TIPO, VALOR FROM PIX_TRANSF "
                                                           "WHERE PED_VEND = :P AND DATA_TRANSF = :D"),
                                            pd))
        d.pix.push_back({r.value(QStringLiteral("DATA_TRANSF")).toDate(), r.value(QStringLiteral("HORA_TRANSF")).toTime(),
                         r.value(QStringLiteral("TIPO")).toString(), dec(r.value(QStringLiteral("VALOR")))});
    tr.commit();
    d.somar();
    return d;
}

} // namespace qv::finance::saledetail
