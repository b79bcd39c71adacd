#include "qv/stock/registro.h"

#include "qv/mainwindow/registrojanelas.h"

namespace qv::stock {

void registrarJanelasEstoque(qv::mainwindow::RegistroJanelas &r)
{
    // each feature registers its own windows
    (void)r;
}

} // namespace qv::stock
