#pragma once
// The windows of the sales and point-of-sale area, registered with the main window under
// the class names its menu uses.
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::sales {

void registrarJanelasVendas(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::sales
