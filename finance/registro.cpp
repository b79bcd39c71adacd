#include "qv/finance/registro.h"

#include "qv/mainwindow/registrojanelas.h"

namespace qv::finance {

void registrarJanelasFinanceiro([[maybe_unused]] qv::mainwindow::RegistroJanelas &r)
{
    // each feature registers its own windows
}

} // namespace qv::finance
