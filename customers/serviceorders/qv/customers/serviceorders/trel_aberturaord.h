#pragma once
// TForm_Rel_AberturaOrd: the opening sheet of a service order on A4, the company's header with
// its logo, the order's data, the problem reported and the check list of the object as it
// came in, closed by the signatures. One copy is QRP_ABERTURA4; two are the company copy
// QRP_ABERTURA4_2V followed by QRP_ABERTURA4 as the customer copy, in one job.
#include "qv/customers/serviceorders/impressaoordem.h"

#include <QList>

namespace qv::db { class Connection; }

namespace qv::customers::serviceorders {

inline const QString kTituloAbertura = QStringLiteral("Relatório de Abertura de Ordem de Serviço");

// One answer of the order's check list (CDS_CHECKLIST).
struct RespostaChecklist
{
    QString nome;    // NOME_ITEM of the item
    QString valor;   // VALOR_ITEM: the position
    QString obs;     // OBS_ITEM
};
// The answers saved for the order and customer, in the order they were saved. Throws
// qv::db::DbError.
QList<RespostaChecklist> respostasChecklist(qv::db::Connection &c, int ordem, int cliente);

// One copy (`viaCliente` false), or the customer copy of two: "Via Cliente", no customer's
// signature, the responsible's signature in the middle. Without answers the check-list block
// prints nothing.
std::unique_ptr<qv::report::Report> QRP_ABERTURA4(const OrdemImpressa &o, const EmpresaImpressa &e,
                                                  const QList<RespostaChecklist> &respostas, bool viaCliente);
// The company copy of two ("Via Empresa"); without answers its closing band is 210 high with
// the closing line at 180.
std::unique_ptr<qv::report::Report> QRP_ABERTURA4_2V(const OrdemImpressa &o, const EmpresaImpressa &e,
                                                     const QList<RespostaChecklist> &respostas);
// The sheet for 1 or 2 copies: QRP_ABERTURA4, or the composite QRCompositeReport1.
std::unique_ptr<qv::report::Report> aberturaOrdem(int vias, const OrdemImpressa &o, const EmpresaImpressa &e,
                                                  const QList<RespostaChecklist> &respostas);

} // namespace qv::customers::serviceorders
