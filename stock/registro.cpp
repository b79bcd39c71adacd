#include "qv/stock/registro.h"

#include "qv/mainwindow/registrojanelas.h"
#include "qv/stock/products/tform_produtos.h"
#include "qv/stock/classes/registro.h"
#include "qv/stock/control/registro.h"
#include "qv/stock/labelsheets/tform_etiquetas.h"
#include "qv/stock/nfe/registro.h"
#include "qv/stock/orders/registro.h"
#include "qv/stock/purchases/registro.h"
#include "qv/stock/purchasequery/registro.h"
#include "qv/stock/reports/registro.h"
#include "qv/stock/picker/tform_consprod.h"
#include "qv/stock/productextras/paginasproduto.h"
#include "qv/stock/suppliers/registro.h"
#include "qv/stock/tax/registro.h"

namespace qv::stock {

void registrarJanelasEstoque(qv::mainwindow::RegistroJanelas &r)
{
    // each feature registers its own windows
    qv::stock::products::registrarJanelasProdutos(r);
    qv::stock::productextras::instalarPaginasProduto(); // grid, composition, photo, fiscal copy, sheet
    qv::stock::suppliers::registrarJanelasFornecedores(r);
    qv::stock::classes::registrarJanelasClasses(r);
    qv::stock::control::registrarJanelasControle(r);
    qv::stock::labelsheets::registrarJanelasEtiquetas(r);
    qv::stock::purchases::registrarJanelasCompras(r);
    qv::stock::nfe::instalarEntradaXml(); // "Entrada Via XML" of the purchase window
    qv::stock::purchasequery::registrarJanelasConsultaCompras(r); // "&LOCALIZAR (F6)", purchase summary
    qv::stock::picker::registrarJanelasSeletor(r);
    qv::stock::tax::registrarJanelasTributos(r); // tax lists; output-tax page, F11, tax burden
    qv::stock::reports::registrarJanelasRelatorios(r); // product history and the product reports
    qv::stock::orders::registrarJanelasPedidos(r);      // purchase orders, their analysis and conversion
    (void)r;
}

} // namespace qv::stock
