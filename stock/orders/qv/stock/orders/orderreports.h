#pragma once
// The printed purchase order (TRel_pedidos) and the order-analysis report
// (QRP_ANALISEPEDIDO), laid out on the report engine. The caller hands them to the print
// dialog (TForm1.AbrirImpressao) with their titles.
#include "qv/company/empresa.h"
#include "qv/report/report.h"
#include "qv/stock/orders/orderanalysis.h"
#include "qv/stock/orders/purchaseorder.h"

#include <memory>

namespace qv::stock::orders {

inline const QString kTituloRelPedido = QStringLiteral("Relatório de Pedidos");
inline const QString kTituloRelAnalise = QStringLiteral("Relatório de Análise de Pedidos");

// `empresa`: the company name the main window shows (LBL_EMPRESA); `dados`: address,
// CNPJ and the rest of the company block. The logo is DADOS/LOGO_EMPRESA.BMP when present.
std::unique_ptr<qv::report::Report> relatorioPedido(const PurchaseOrder &pedido, const QString &empresa,
                                                    const qv::company::EmpresaPrincipal &dados);

// The analysis rows with the period as shown in the date fields and the four totals.
std::unique_ptr<qv::report::Report> relatorioAnalise(const Analise &analise, const QString &empresa,
                                                     const QString &data1, const QString &data2);

} // namespace qv::stock::orders
