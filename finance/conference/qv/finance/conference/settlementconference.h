#pragma once
// SettlementConference: the settlements recorded in a period, of receivables (RECEBER) and of
// payables (PAGAR), without a window. The period is that of the day the settlement was typed
// in (DATA_BAIXA_REC, DATA_BAIXA_PAG), not of the payment date.
//
//   SettlementConference conf(dm.CONEX);
//   const qv::Money total = conf.consultarReceber(de, ate);   // list open, total of the period
//   conf.baixasReceber() ... rows read in packets as the grid scrolls
//
// Each list is read in packets (the first one at once, the rest as it is walked or asked for)
// through the indexes on the settlement dates; its total is summed by the database over the
// whole period, each row to the cent as the list shows it, so it never waits for the rest of
// the rows. A settlement whose customer or supplier no longer exists is listed too, with an
// empty name. Database failures come out as qv::db::DbError.
#include "qv/db/clientdataset.h"
#include "qv/decimal.h"

#include <QDate>
#include <QString>

namespace qv::db { class Connection; }

namespace qv::finance::conference {

inline constexpr int kPacoteConferencia = 500;

// The statements, parameters DATA1 and DATA2 (both days included).
extern const QString kSqlConfBaixaRec;   // SQL_CONF_BAIXAREC
extern const QString kSqlConfBaixaPag;   // SQL_CONF_BAIXAPAG
extern const QString kSqlTotalBaixaRec;  // the sum of TOTAL_REC of the same rows
extern const QString kSqlTotalBaixaPag;  // the sum of TOTAL_PAG of the same rows

class SettlementConference
{
public:
    explicit SettlementConference(qv::db::Connection &c);

    qv::db::ClientDataset &baixasReceber() { return m_rec; }   // CDS_CONF_BAIXAREC
    qv::db::ClientDataset &baixasPagar() { return m_pag; }     // CDS_CONF_BAIXAPAG
    const qv::db::ClientDataset &baixasReceber() const { return m_rec; }
    const qv::db::ClientDataset &baixasPagar() const { return m_pag; }

    // Closes the list, opens it on the period and returns the total of TOTAL_REC / TOTAL_PAG
    // (0 for a period without settlements). On a failure the list stays closed.
    qv::Money consultarReceber(const QDate &de, const QDate &ate);
    qv::Money consultarPagar(const QDate &de, const QDate &ate);

    void fecharReceber() { m_rec.close(); }
    void fecharPagar() { m_pag.close(); }

    // The totals of the last query (0 before any).
    qv::Money totalReceber() const { return m_totalRec; }
    qv::Money totalPagar() const { return m_totalPag; }

private:
    qv::Money consultar(qv::db::ClientDataset &ds, const QString &soma, const QDate &de, const QDate &ate);

    qv::db::Connection &m_c;
    qv::db::ClientDataset m_rec, m_pag;
    qv::Money m_totalRec, m_totalPag;
};

} // namespace qv::finance::conference
