#include "qv/sales/registro.h"

#include "qv/mainwindow/registrojanelas.h"
#include "qv/sales/counter/tform_vendar.h"

namespace qv::sales {

void registrarJanelasVendas(qv::mainwindow::RegistroJanelas &r)
{
    // each feature registers its own windows
    qv::sales::counter::registrarJanelasBalcao(r);
}

} // namespace qv::sales
