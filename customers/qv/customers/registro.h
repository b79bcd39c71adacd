#pragma once
// The windows of the customers, service orders and communication area, registered with
// the main window under the class names its menu uses.
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::customers {

void registrarJanelasClientes(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::customers
