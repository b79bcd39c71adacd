#include "qv/stock/control/controlevencimento.h"

#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

namespace qv::stock::control {

QStringList ControleVencimento::dias()
{
    return {QStringLiteral("1"),  QStringLiteral("2"),  QStringLiteral("3"),  QStringLiteral("4"),
            QStringLiteral("5"),  QStringLiteral("6"),  QStringLiteral("7"),  QStringLiteral("8"),
            QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("15"),
            QStringLiteral("18"), QStringLiteral("20"), QStringLiteral("25"), QStringLiteral("30"),
            QStringLiteral("45"), QStringLiteral("60"), QStringLiteral("75"), QStringLiteral("90"),
            QStringLiteral("120")};
}

void ControleVencimento::consultar(qv::db::Connection &c, qv::db::ClientDataset &cds, int dias, const QDate &hoje)
{
    cds.close();
    cds.open(c,
             QStringLiteral("SELECT V.COD_PROD_CV, P.NOME_PROD, P.UND_PROD, P.ESTOQ_PROD, F.NOME_FOR, V.DATACOMPRA_CV, "
                            "V.QTCOMPRADA_CV, V.NF_CV, V.LOTE_CV, V.VENCPROD_CV, "
                            "CAST(V.VENCPROD_CV - CAST(:HOJE AS DATE) AS INTEGER) AS N_DIAS "
                            "FROM CTRL_VENCPROD V JOIN PRODUTOS P ON P.COD_PROD = V.COD_PROD_CV "
                            "JOIN FORNECEDOR F ON F.AUTCOD_FOR = V.COD_FOR_CV "
                            "WHERE V.VENCPROD_CV <= :LIMITE AND P.ESTOQ_PROD > 0 "
                            "ORDER BY V.VENCPROD_CV, P.NOME_PROD, V.AUTOCOD_CV"),
             {{QStringLiteral("HOJE"), hoje}, {QStringLiteral("LIMITE"), hoje.addDays(dias)}});
}

int ControleVencimento::limpar(qv::db::Connection &c)
{
    return qv::db::runInTransaction(c, [](qv::db::Transaction &tr) {
        return int(qv::db::execute(tr, QStringLiteral("DELETE FROM CTRL_VENCPROD V WHERE EXISTS (SELECT 1 FROM PRODUTOS P "
                                                      "WHERE P.COD_PROD = V.COD_PROD_CV AND P.ESTOQ_PROD <= 0)")));
    });
}

} // namespace qv::stock::control
