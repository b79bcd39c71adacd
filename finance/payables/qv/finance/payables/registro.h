#pragma once
// Registers the payables' windows with the main window: the payables (TForm_pagar, first tab)
// for "Cadastro/Consulta (F5)", F5 and "C. Pagar", and the settlement of payables
// (TForm_baixaPag) for "Dá Baixa (F9)", F9 and "Baixa Fornecedor".
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::finance::payables {

void registrarJanelasPagar(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::finance::payables
