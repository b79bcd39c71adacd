#pragma once
// QRP_ANALISEFIN: the printed monthly financial analysis (no dataset; one detail band with
// the receipts, the expenses and the month's balance).
//
//   auto r = relatorioAnalise("LOJA MODELO", figuras, digitados, totais, legenda);
//   r->setPrinterName(impressora);
//   abrirImpressao(std::move(r), kTituloRelatorioAnalise);
//
// Every amount prints "R$ #,##0.00". The PIX part of the down payments has no line of its
// own: it is part of the printed receipts total. The payables print as one line, paid plus
// due.
#include "qv/finance/analysis/financialanalysis.h"
#include "qv/report/report.h"

#include <memory>

namespace qv::finance::analysis {

inline const QString kTituloRelatorioAnalise = QStringLiteral("Relatorio de Análise Financeira da Empresa");

// The layout, its run-time labels empty.
std::unique_ptr<qv::report::Report> QRP_ANALISEFIN();

// The layout filled: the company label's text, the month's figures, the typed values, the
// totals and the balance caption (legendaSaldo).
std::unique_ptr<qv::report::Report> relatorioAnalise(const QString &empresa, const FigurasMes &f,
                                                     const ValoresDigitados &v, const TotaisAnalise &t,
                                                     const QString &legenda);

} // namespace qv::finance::analysis
