#pragma once
// The windows of the products, stock and purchases area, registered with the main window
// under the class names its menu uses.
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::stock {

void registrarJanelasEstoque(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::stock
