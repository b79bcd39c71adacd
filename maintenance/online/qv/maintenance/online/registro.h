#pragma once
// "TransmitirDados" (the daily pages' panel, by the command that opens it).
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::maintenance::online {

void registrarJanelasOnline(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::maintenance::online
