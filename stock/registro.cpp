#include "qv/stock/registro.h"

#include "qv/mainwindow/registrojanelas.h"
#include "qv/stock/products/tform_produtos.h"

namespace qv::stock {

void registrarJanelasEstoque(qv::mainwindow::RegistroJanelas &r)
{
    // each feature registers its own windows
    qv::stock::products::registrarJanelasProdutos(r);
    (void)r;
}

} // namespace qv::stock
