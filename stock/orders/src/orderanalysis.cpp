/*
 * Reads what the order analysis shows: the orders of a period with their instalment values and
 * totals, the lines of one order, and the suppliers offered as a filter. Every function works
 * alone, opening its own read-only transaction, copying the rows into plain structs and committing
 * before it returns. Nothing is kept between calls, so the results are a snapshot and a new call
 * is needed to see later changes.
 */
#include "qv/stock/orders/orderanalysis.h"

#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/stock/purchases/purchaserows.h"

#include <QVariant>

namespace qv::stock::orders {

using qv::stock::purchases::decimalDe;

Analise OrderAnalysis::consultar(qv::db::Connection &conexao, const FiltroAnalise &filtro)
{
    // BETWEEN takes in both end dates, so the same day given twice selects that one day.
    QString sql = QStringLiteral("SELECT AUTOCOD_PEDM, DATA_PEDM, N_PEDM, NOMEFOR_PEDM, VLRFRETE_PEDM, N_PARC_PEDM, "
                                 "TOTAL_PEDM, DATA_CHEG_PEDM FROM PEDIDO_M WHERE DATA_PEDM BETWEEN :D1 AND :D2");
    QVariantMap p{{QStringLiteral("D1"), filtro.inicio}, {QStringLiteral("D2"), filtro.fim}};
    // An order counts as arrived once DATA_CHEG_PEDM is filled; any other relation adds no
    // condition and brings both kinds.
    if (filtro.relacao == Relacao::Chegaram)
        sql += QStringLiteral(" AND DATA_CHEG_PEDM IS NOT NULL");
    else if (filtro.relacao == Relacao::NaoChegaram)
        sql += QStringLiteral(" AND DATA_CHEG_PEDM IS NULL");
    if (filtro.fornecedor) {
        // The :F marker and its value are added in the same branch, so the text and the bound
        // values stay in step.
        sql += QStringLiteral(" AND CODFOR_PEDM = :F");
        p.insert(QStringLiteral("F"), *filtro.fornecedor);
    }
    sql += QStringLiteral(" ORDER BY DATA_PEDM, AUTOCOD_PEDM");

    Analise a;
    qv::db::Transaction tr(conexao, qv::db::TransactionMode::ReadOnly);
    for (const QVariantMap &r : qv::db::selectRows(tr, sql, p)) {
        LinhaAnalise l;
        l.AUTOCOD_PEDM = r.value(QStringLiteral("AUTOCOD_PEDM")).toLongLong();
        l.DATA_PEDM = r.value(QStringLiteral("DATA_PEDM")).toDate();
        l.N_PEDM = r.value(QStringLiteral("N_PEDM")).toString();
        l.NOMEFOR_PEDM = r.value(QStringLiteral("NOMEFOR_PEDM")).toString();
        l.VLRFRETE_PEDM = decimalDe(r.value(QStringLiteral("VLRFRETE_PEDM")));
        l.N_PARC_PEDM = r.value(QStringLiteral("N_PARC_PEDM")).toInt();
        l.TOTAL_PEDM = decimalDe(r.value(QStringLiteral("TOTAL_PEDM")));
        l.DATA_CHEG_PEDM = r.value(QStringLiteral("DATA_CHEG_PEDM")).toDate();
        // Orders without instalments skip the division by zero: their two instalment values stay
        // empty and they enter only the freight and general totals. With a total of 1000, freight
        // 100 and 4 instalments, the values are 250 with freight and 225 without.
        if (l.N_PARC_PEDM > 0) {
            const qv::Decimal n(l.N_PARC_PEDM);
            l.Parc_comfrete = l.TOTAL_PEDM / n;
            l.Parc_semfrete = (l.TOTAL_PEDM - l.VLRFRETE_PEDM) / n;
            a.totalParcComFrete += *l.Parc_comfrete;
            a.totalParcSemFrete += *l.Parc_semfrete;
        }
        a.totalFrete += l.VLRFRETE_PEDM;
        a.totalGeral += l.TOTAL_PEDM;
        a.linhas.push_back(l);
    }
    tr.commit();
    return a;
}

std::vector<LinhaDetalhe> OrderAnalysis::linhasDoPedido(qv::db::Connection &conexao, qint64 autocod)
{
    qv::db::Transaction tr(conexao, qv::db::TransactionMode::ReadOnly);
    std::vector<LinhaDetalhe> out;
    // The struct is filled by position, with the code before the description, although the SELECT
    // names them the other way round.
    for (const QVariantMap &r : qv::db::selectRows(
             tr,
             QStringLiteral("SELECT DESCPROD_PED, CODPROD_PED, QT_PED, CUST_PED, CUSTF_PED, VLR_FRETE_PED FROM PEDIDOS "
                            "WHERE ID_PEDM = :K ORDER BY AUTOCOD_PED"),
             {{QStringLiteral("K"), autocod}}))
        out.push_back({r.value(QStringLiteral("CODPROD_PED")).toLongLong(), r.value(QStringLiteral("DESCPROD_PED")).toString(),
                       decimalDe(r.value(QStringLiteral("QT_PED"))), decimalDe(r.value(QStringLiteral("CUST_PED"))),
                       decimalDe(r.value(QStringLiteral("CUSTF_PED"))), decimalDe(r.value(QStringLiteral("VLR_FRETE_PED")))});
    tr.commit();
    return out;
}

std::vector<FornecedorEscolha> OrderAnalysis::fornecedores(qv::db::Connection &conexao)
{
    qv::db::Transaction tr(conexao, qv::db::TransactionMode::ReadOnly);
    std::vector<FornecedorEscolha> out;
    // The code breaks ties between suppliers of the same name, which keeps the list order stable.
    for (const QVariantMap &r :
         qv::db::selectRows(tr, QStringLiteral("SELECT AUTCOD_FOR, NOME_FOR FROM FORNECEDOR ORDER BY NOME_FOR, AUTCOD_FOR")))
        out.push_back({r.value(QStringLiteral("AUTCOD_FOR")).toLongLong(), r.value(QStringLiteral("NOME_FOR")).toString()});
    tr.commit();
    return out;
}

} // namespace qv::stock::orders
