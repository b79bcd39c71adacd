#pragma once
// The supplier-invoice entry opened from the purchase window's "Entrada Via XML".
#include "qv/stock/nfe/tform_entradanf.h"

#include <functional>

namespace qv::stock::purchases { class TForm_compras; }
namespace qv::stock::suppliers { class TForm_fornecedor; }
namespace qv::datamodule { class TDM; }
namespace qv::mainwindow { struct EstadoForm1; }

namespace qv::stock::nfe {

// Opens TForm_entradaNF over the purchase window (modal unless `mostrar` drives it); the
// hand-over fills the window's purchase and shows it.
void abrirEntradaXml(qv::stock::purchases::TForm_compras &compras, ContextoEntradaNF ctx,
                     std::function<void(TForm_entradaNF &)> mostrar = {});

// "Criar Novo Fornecedor": the supplier register on a new record filled from the issuer
// (modal unless `mostrar` drives it).
void criarFornecedorDoEmitente(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &e, const NfeEmitente &emitente,
                               std::function<void(qv::stock::suppliers::TForm_fornecedor &)> mostrar = {});

// Installs the entry behind the purchase window's button (called by the stock registration):
// the product register's creation entry, the supplier search in mode "ENTRADA_XML" and the
// supplier register on a new record filled from the issuer.
void instalarEntradaXml();

} // namespace qv::stock::nfe
