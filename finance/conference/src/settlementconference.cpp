#include "qv/finance/conference/settlementconference.h"

#include "qv/db/query.h"
#include "qv/db/transaction.h"

namespace qv::finance::conference {

// Both lists walk the index on (settlement day, key): the first packet comes without sorting
// the period, and rows of one day keep one order from query to query.
const QString kSqlConfBaixaRec = QStringLiteral(
    "SELECT R.LANC_REC, R.CODPED_REC, R.CODCLI_REC, R.FORM_PAG, R.N_PARC, R.VLR_REC, R.DESC_REC, R.JUROS_REC, "
    "R.MEIO_PAGTO_REC, C.NOME_CLI, R.VENC_REC, R.DATAPAG_REC, R.TOTAL_REC, R.DATA_BAIXA_REC "
    "FROM RECEBER R LEFT JOIN CLIENTES C ON C.COD_CLI = R.CODCLI_REC "
    "WHERE R.DATA_BAIXA_REC BETWEEN :DATA1 AND :DATA2 ORDER BY R.DATA_BAIXA_REC, R.LANC_REC");

const QString kSqlConfBaixaPag = QStringLiteral(
    "SELECT P.LANC_PAG, F.NOME_FOR, P.COD_FOR_PAG, P.N_DOC_PAG, P.DESCR_PAG, P.N_PARC_PAG, P.VENC_PAG, P.VLR_PAG, "
    "P.JUROS_PAG, P.DESC_PAG, P.TOTAL_PAG, P.ESPECIE_PAG, P.DATAPAG_PAG, P.DATA_BAIXA_PAG "
    "FROM PAGAR P LEFT JOIN FORNECEDOR F ON F.AUTCOD_FOR = P.COD_FOR_PAG "
    "WHERE P.DATA_BAIXA_PAG BETWEEN :DATA1 AND :DATA2 ORDER BY P.DATA_BAIXA_PAG, P.LANC_PAG");

// each row to the cent, as the list shows it
const QString kSqlTotalBaixaRec = QStringLiteral(
    "SELECT COALESCE(SUM(CAST(R.TOTAL_REC AS NUMERIC(18,2))), 0) FROM RECEBER R "
    "WHERE R.DATA_BAIXA_REC BETWEEN :DATA1 AND :DATA2");

const QString kSqlTotalBaixaPag = QStringLiteral(
    "SELECT COALESCE(SUM(CAST(P.TOTAL_PAG AS NUMERIC(18,2))), 0) FROM PAGAR P "
    "WHERE P.DATA_BAIXA_PAG BETWEEN :DATA1 AND :DATA2");

SettlementConference::SettlementConference(qv::db::Connection &c)
    : m_c(c)
{
    m_rec.setObjectName(QStringLiteral("CDS_CONF_BAIXAREC"));
    m_pag.setObjectName(QStringLiteral("CDS_CONF_BAIXAPAG"));
    // read-only lists: their tables and keys are named here, not looked up at every open
    m_rec.setCommandText(kSqlConfBaixaRec);
    m_rec.setUpdateTable(QStringLiteral("RECEBER"));
    m_rec.setKeyFields({QStringLiteral("LANC_REC")});
    m_pag.setCommandText(kSqlConfBaixaPag);
    m_pag.setUpdateTable(QStringLiteral("PAGAR"));
    m_pag.setKeyFields({QStringLiteral("LANC_PAG")});
    for (qv::db::ClientDataset *ds : {&m_rec, &m_pag}) {
        ds->setPacketRecords(kPacoteConferencia);
        ds->setStatementsKept(true); // the same two statements, query after query
    }
}

qv::Money SettlementConference::consultar(qv::db::ClientDataset &ds, const QString &soma, const QDate &de,
                                          const QDate &ate)
{
    ds.close();
    const QVariantMap p{{QStringLiteral("DATA1"), de}, {QStringLiteral("DATA2"), ate}};
    qv::Money total;
    {
        qv::db::Transaction tr(m_c, qv::db::TransactionMode::ReadOnly);
        const QVariant v = qv::db::selectValue(tr, soma, p);
        total = v.isNull() ? qv::Money() : v.value<qv::Decimal>();
        tr.commit();
    }
    ds.setParams(p);
    ds.open(m_c);
    return total;
}

qv::Money SettlementConference::consultarReceber(const QDate &de, const QDate &ate)
{
    m_totalRec = {};
    m_totalRec = consultar(m_rec, kSqlTotalBaixaRec, de, ate);
    return m_totalRec;
}

qv::Money SettlementConference::consultarPagar(const QDate &de, const QDate &ate)
{
    m_totalPag = {};
    m_totalPag = consultar(m_pag, kSqlTotalBaixaPag, de, ate);
    return m_totalPag;
}

} // namespace qv::finance::conference
