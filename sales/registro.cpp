#include "qv/sales/registro.h"

#include "qv/mainwindow/registrojanelas.h"

namespace qv::sales {

void registrarJanelasVendas(qv::mainwindow::RegistroJanelas &r)
{
    // each feature registers its own windows
    (void)r;
}

} // namespace qv::sales
