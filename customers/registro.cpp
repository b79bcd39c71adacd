#include "qv/customers/registro.h"

#include "qv/mainwindow/registrojanelas.h"

namespace qv::customers {

void registrarJanelasClientes(qv::mainwindow::RegistroJanelas &r)
{
    // each feature registers its own windows
    (void)r;
}

} // namespace qv::customers
