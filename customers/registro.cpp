#include "qv/customers/registro.h"

#include "qv/customers/register/registrocadastro.h"
#include "qv/customers/email/registro.h"
#include "qv/customers/serviceorders/registroordens.h"
#include "qv/customers/history/registro.h"
#include "qv/customers/letters/tform_cartas.h"
#include "qv/customers/servicereports/tform_comiss_sev.h"

#include "qv/mainwindow/registrojanelas.h"

namespace qv::customers {

void registrarJanelasClientes(qv::mainwindow::RegistroJanelas &r)
{
    // each feature registers its own windows
    registrarJanelasCadastro(r);
    email::registrarJanelasEmail(r);
    serviceorders::registrarJanelasOrdens(r);
    history::registrarJanelasHistorico(r);
    letters::registrarJanelasCartas(r);
    servicereports::registrarJanelasRelatoriosServico(r);
}

} // namespace qv::customers
