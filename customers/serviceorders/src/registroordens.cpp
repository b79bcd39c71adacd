#include "qv/customers/serviceorders/registroordens.h"

#include "qv/customers/serviceorders/tform_garantia.h"
#include "qv/customers/serviceorders/tform_ordem.h"
#include "qv/customers/serviceorders/tform_servico.h"

namespace qv::customers::serviceorders {

void registrarJanelasOrdens(qv::mainwindow::RegistroJanelas &r)
{
    registrarJanelasOrdem(r);
    registrarJanelasGarantia(r);
    registrarJanelasServico(r);
}

} // namespace qv::customers::serviceorders
