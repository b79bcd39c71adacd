#include "qv/maintenance/registro.h"

#include "qv/mainwindow/registrojanelas.h"

namespace qv::maintenance {

void registrarJanelasManutencao([[maybe_unused]] qv::mainwindow::RegistroJanelas &r)
{
    // each feature registers its own windows
}

} // namespace qv::maintenance
