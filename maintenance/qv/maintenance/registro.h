#pragma once
// The windows of the maintenance area, registered with the main window under the class names
// its menu uses.
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::maintenance {

void registrarJanelasManutencao(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::maintenance
