#pragma once
// Registers the settlement of receivables (TForm_baixarec) for the main window's "Dá Baixa
// (F8)", F8 and "Baixa Cliente", and for the windows that open it pre-filled for one
// instalment (SettlementPrefill in ContextoJanela::extras).
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::finance::settlement {

void registrarJanelasBaixa(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::finance::settlement
