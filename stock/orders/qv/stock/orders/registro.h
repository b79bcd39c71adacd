#pragma once
// The purchase-order window's factory for the main window's registry.
#include "qv/stock/orders/tform_pedidos.h"

namespace qv::datamodule { class TDM; }
namespace qv::mainwindow { class RegistroJanelas; struct EstadoForm1; struct ContextoJanela; }

namespace qv::stock::orders {

// "TForm_pedidos": "PEDIDO DE COMPRAS" (the register, Tag 1) and "Pedidos de Compras" of the
// query menu (straight to the analysis panel), chosen by ContextoJanela::comando.
void registrarJanelasPedidos(qv::mainwindow::RegistroJanelas &r);

// The window's context from the main window's: picker "PRODUTOS_PEDIDOS", grid dialog in
// mode "Pedido", supplier search "PEDIDOS", print dialog, export, activity log, and the
// purchase window of `registro` for the conversion. `janela` gives the order window.
ContextoPedidos contextoPedidos(qv::mainwindow::ContextoJanela &c, qv::mainwindow::RegistroJanelas &registro,
                                std::function<QWidget *()> janela);

} // namespace qv::stock::orders
