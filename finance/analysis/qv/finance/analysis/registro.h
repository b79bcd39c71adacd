#pragma once
// The factory of this feature's windows for the main window's registry.
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::finance::analysis {

// "TForm_analiseFinanc"
void registrarJanelasAnalise(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::finance::analysis
