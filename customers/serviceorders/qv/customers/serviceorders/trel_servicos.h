#pragma once
// The conclusion sheet of a service order (report form TRel_servicos): QRP_SERV_PROD_A4, the
// header with the products used and their totals, then QRP_SERV_SERV_A4, the services with
// their totals, the grand total, problem, solution and warranty, as one composite job.
#include "qv/customers/serviceorders/impressaoordem.h"

namespace qv::customers::serviceorders {

inline const QString kTituloConclusao = QStringLiteral("Relatório de Conclusão de Ordem de Serviço");

// An order without products keeps only the header on this page.
std::unique_ptr<qv::report::Report> QRP_SERV_PROD_A4(const OrdemImpressa &o, const EmpresaImpressa &e);
// "Garantia.:" only with a warranty text.
std::unique_ptr<qv::report::Report> QRP_SERV_SERV_A4(const OrdemImpressa &o);
// Both, in that order, `vias` copies in one job.
std::unique_ptr<qv::report::CompositeReport> QRCompositeReport2(const OrdemImpressa &o, const EmpresaImpressa &e,
                                                                int vias);

} // namespace qv::customers::serviceorders
