#pragma once
// Registers TForm_receber for "Cadastro/Consultas (F4)", F4 and the toolbar's "C. Receber"
// (page 0), and for callers that name page 1 in ContextoJanela::extras["tag"] (the
// spreadsheet import).
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::finance::receivables {

void registrarJanelasReceber(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::finance::receivables
