#pragma once
// The receivable layouts of TForm_rel_rec_pag, built over the receivables window's lists:
//
//   auto r = QRP_TODAS(qv::report::linhasDoDataset(CDS_CONSLANC));
//   r->label("QRL_NOMELOJA_TODAS")->setText(empresa);
//   ...
//   abrirImpressao(std::move(r), kTituloImpressaoReceber);
//
// The customer list (QRP_RECEBER, QRP_TODAS, QRP_REBIDO, QRP_RECATRASO) carries N_PARC,
// DESCR_REC, VLR_REC, VENC_REC, DESC_REC, JUROS_REC, DATAPAG_REC, TOTAL_REC and the days of
// delay ATRASO; the general list (QRP_RECGERAL) CODCLI_REC and NOME_CLI as well. The
// discount prints as a whole number of at least two digits ("#00"). QRP_RECGERAL's period
// connector "E" is QRLabel57, and its distribution block (QRShape_rc/AR/AT/DP, QRLBL_RC/AR/
// AT/DP, QRL_RC/AR/AT/DP and QRL_DETALHAMENTO) starts switched off.
#include "qv/finance/listreports/trel_rec_pag.h"

namespace qv::finance::listreports {

inline const QString kTituloImpressaoReceber = QStringLiteral("Relatório do Contas a Receber");

std::unique_ptr<qv::report::Report> QRP_RECEBER(std::unique_ptr<qv::report::RowSource> linhas);
std::unique_ptr<qv::report::Report> QRP_TODAS(std::unique_ptr<qv::report::RowSource> linhas);
std::unique_ptr<qv::report::Report> QRP_REBIDO(std::unique_ptr<qv::report::RowSource> linhas);
std::unique_ptr<qv::report::Report> QRP_RECATRASO(std::unique_ptr<qv::report::RowSource> linhas);
std::unique_ptr<qv::report::Report> QRP_RECGERAL(std::unique_ptr<qv::report::RowSource> linhas);

// Copies the four bars of the general view's chart (received, to receive, overdue, within
// term) into QRP_RECGERAL and switches them, their texts and captions on. "DETALHAMENTO"
// is the caller's to switch on (it prints with or without the bars).
void ligarDistribuicaoReceber(qv::report::Report &r, const BarraImpressa &rc, const BarraImpressa &ar,
                              const BarraImpressa &at, const BarraImpressa &dp);

// The receivable layouts by name; nothing for a name it does not hold.
QStringList layoutsReceber();
std::unique_ptr<qv::report::Report> layoutReceber(const QString &nome, std::unique_ptr<qv::report::RowSource> linhas);

} // namespace qv::finance::listreports
