#pragma once
// The purchase query behind the purchase window's "&LOCALIZAR (F6)" and the purchase
// summary "TFORM_RESCOMPRA" ("Resumo de compras (F12)" and F12 of the main window).
#include <functional>

namespace qv::mainwindow { class RegistroJanelas; }
namespace qv::stock::purchases { class TForm_compras; }
namespace qv::stock::purchasequery {

class TForm_consultacompras;

// Opens the query over the purchase window, modal; `mostrar` replaces exec() (tests).
void abrirConsultaCompras(qv::stock::purchases::TForm_compras &compras,
                          std::function<void(TForm_consultacompras &)> mostrar = {});

// Registers "TFORM_RESCOMPRA" and installs the query in the purchase window.
void registrarJanelasConsultaCompras(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::stock::purchasequery
