#pragma once
// The printed lists of the cheques and cards window: the cheques listed (TQRP_CHEQUES), the
// card sales of a month (QRP_VENDACARTAO) and the card amounts to receive in a month
// (QRP_REC_CARTAO). Each is built on the list the window shows, A4 portrait.
#include "qv/report/report.h"

#include <QString>
#include <memory>

namespace qv::db { class ClientDataset; }

namespace qv::finance::cards {

inline const QString kTituloVendasCartao = QStringLiteral("Relatório de Vendas à Cartão");
inline const QString kTituloRecCartao = QStringLiteral("Relatório de vendas à cartão");

// `cheques`: CDS_CONSCHEQ; `titulo`: the kind's title; `empresa`: the main window's company label.
std::unique_ptr<qv::report::Report> relatorioCheques(const qv::db::ClientDataset &cheques, const QString &titulo,
                                                     const QString &empresa);

// `vendas`: the month's card sales; `mes`: "NOVEMBRO/2026"; `razao`: the company's legal name.
std::unique_ptr<qv::report::Report> relatorioVendasCartao(const qv::db::ClientDataset &vendas, const QString &empresa,
                                                          const QString &mes, const QString &razao);

// `recebimentos`: CDS_CONSCARTAO; `tipo`: "Crédito"/"Débito"; `total`: LBL_TOTALARECEBER's text.
std::unique_ptr<qv::report::Report> relatorioRecCartao(const qv::db::ClientDataset &recebimentos, const QString &empresa,
                                                       const QString &mes, const QString &tipo, const QString &total,
                                                       const QString &razao);

} // namespace qv::finance::cards
