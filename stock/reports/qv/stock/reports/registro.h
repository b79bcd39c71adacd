#pragma once
// The product and movement reports' factories for the main window's registry.
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::stock::reports {

// "TForm_HistProd": the product history; a code in ContextoJanela::extras["codigo"] opens it
// on that product with the query run.
void registrarJanelasRelatorios(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::stock::reports
