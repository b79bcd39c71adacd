#pragma once
// The service-order windows the main window opens: "TForm_ordem", "TForm_garantia" and "TForm_Servico".
#include "qv/mainwindow/registrojanelas.h"

namespace qv::customers::serviceorders {

void registrarJanelasOrdens(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::customers::serviceorders
