#pragma once
// The sales reports in the main window's registry: "TFORM_RESVENDA" (the sales summary,
// "Resumo de vendas (F11)"), "Panel_lucro" (the gross-profit panel: created inside the
// window named by ContextoJanela::extras["hospedeiro"], handed back in extras["painel"];
// without a host shown in a window of its own) and, for a build without the customer
// register, a "TForm_cliente" that serves only "Lucros Bruto em Vendas".
namespace qv::mainwindow { class RegistroJanelas; struct ContextoJanela; }

namespace qv::sales::reports {

void registrarJanelasRelatoriosVendas(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::sales::reports
