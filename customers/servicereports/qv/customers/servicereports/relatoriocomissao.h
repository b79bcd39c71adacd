#pragma once
// The commission printout QRP_COMISS_SERV ("RELATÓRIO DE COMISSÃO DE SERVIÇOS") of the rows the
// commission window lists. Layout only: the caller sets the printer and hands it to the
// main window's print dialog with the title "Relatório de Comissão".
#include "qv/customers/servicereports/comissaoservicos.h"
#include "qv/report/report.h"

#include <memory>

namespace qv::customers::servicereports {

struct CabecalhoComissao
{
    QString empresa;    // QRL_NOME_EMPRE_RES1: the trade name shown on the main window
    QString razao;      // QRL_RAZAOCOMISSAO
    QString tecnico;    // QRL_NOMETEC: the technician item as shown
    QString de, ate;    // QRP_DATA1, QRP_DATA2: the dates as typed
};

inline const QString kTituloComissao = QStringLiteral("Relatório de Comissão");

std::unique_ptr<qv::report::Report> QRP_COMISS_SERV(const QList<LinhaComissao> &linhas, const CabecalhoComissao &c);

} // namespace qv::customers::servicereports
