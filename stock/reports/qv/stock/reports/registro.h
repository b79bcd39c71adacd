#pragma once
// The product and movement reports' factories for the main window's registry.
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::stock::reports {

// "TForm_HistProd": the product history (a code in ContextoJanela::extras["codigo"] opens it
// on that product with the query run); "TForm_RelProdForn" (products, or suppliers for
// "ListadeFornecedores1Click"); "TForm_apoioprint1".
void registrarJanelasRelatorios(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::stock::reports
