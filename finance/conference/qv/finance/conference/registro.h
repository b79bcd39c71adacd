#pragma once
// The factory of this feature's windows for the main window's registry.
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::finance::conference {

// "TFORM_CONFBAIXA"
void registrarJanelasConferencia(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::finance::conference
