#pragma once
// The purchase window's factory for the main window's registry.
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::stock::purchases {

// "TForm_compras": "COMPRAS" and the toolbar's "Compras" open the purchase window.
void registrarJanelasCompras(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::stock::purchases
