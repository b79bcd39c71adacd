#pragma once
// The purchase window's factory for the main window's registry.
#include "qv/stock/purchases/purchasedraft.h"

#include <QMetaType>
#include <functional>
#include <optional>
#include <vector>

class QWidget;
namespace qv::db { class Connection; }
namespace qv::datamodule { class TDM; }
namespace qv::mainwindow { class RegistroJanelas; struct EstadoForm1; }

namespace qv::stock::purchases {

struct ContextoCompras;
class TForm_compras;

// The supplier-invoice entry behind "Entrada Via XML", installed by the stock registration
// (its library builds on this one); until then the button says the module is not available.
using AbrirEntradaXml = std::function<void(TForm_compras &, qv::datamodule::TDM &, qv::mainwindow::EstadoForm1 &)>;
void definirEntradaXml(AbrirEntradaXml abrir);
// The purchase query behind "&LOCALIZAR (F6)", installed the same way.
void definirLocalizarCompra(AbrirEntradaXml abrir);

// "TForm_compras": "COMPRAS" and the toolbar's "Compras" open the purchase window.
void registrarJanelasCompras(qv::mainwindow::RegistroJanelas &r);

// Another window that fills a new purchase before it shows (the purchase-order conversion)
// hands this in ContextoJanela::extras["preencherCompra"]; false: filling failed and the
// window is released without showing.
using PreencherCompra = std::function<bool(TForm_compras &)>;

// The grid dialog for a purchase item (stock column hidden, so no stock cap): the quantities
// per grid row; an empty list for a product without grid rows (one plain line); nothing
// when no quantity was distributed.
std::optional<std::vector<QuantidadeGrade>> gradeDaCompra(qv::db::Connection &conexao, qint64 produto,
                                                          const QString &quantidade, int cfgEstZero,
                                                          QWidget *pai = nullptr);

// Item entry through the product picker (mode "PRODUTOS_COMPRAS", kept while the window is
// open and freed when it closes) and the grid dialog above. `janela` gives the purchase window.
void ligarSeletorEGrade(ContextoCompras &ctx, qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado,
                        std::function<QWidget *()> janela);

} // namespace qv::stock::purchases

Q_DECLARE_METATYPE(qv::stock::purchases::PreencherCompra)
