#pragma once
// The supplier-invoice entry opened from the purchase window's "Entrada Via XML".
#include <functional>

namespace qv::stock::purchases { class TForm_compras; }

namespace qv::stock::nfe {

class TForm_entradaNF;

// Opens TForm_entradaNF over the purchase window (modal unless `mostrar` drives it); the
// hand-over fills the window's purchase and shows it. `aoFechar` runs when it closes.
void abrirEntradaXml(qv::stock::purchases::TForm_compras &compras, bool usarVencimento, std::function<void()> aoFechar,
                     std::function<void(TForm_entradaNF &)> mostrar = {});

// Installs the entry behind the purchase window's button (called by the stock registration).
void instalarEntradaXml();

} // namespace qv::stock::nfe
