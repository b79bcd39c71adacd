#pragma once
// The purchase window's factory for the main window's registry.
#include "qv/stock/purchases/purchasedraft.h"

#include <optional>
#include <vector>

class QWidget;
namespace qv::db { class Connection; }
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::stock::purchases {

// "TForm_compras": "COMPRAS" and the toolbar's "Compras" open the purchase window.
void registrarJanelasCompras(qv::mainwindow::RegistroJanelas &r);

// The grid dialog for a purchase item (stock column hidden, so no stock cap): the quantities
// per grid row; an empty list for a product without grid rows (one plain line); nothing
// when no quantity was distributed.
std::optional<std::vector<QuantidadeGrade>> gradeDaCompra(qv::db::Connection &conexao, qint64 produto,
                                                          const QString &quantidade, int cfgEstZero,
                                                          QWidget *pai = nullptr);

} // namespace qv::stock::purchases
