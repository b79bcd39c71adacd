#pragma once
// The service-order windows the main window opens: "TForm_ordem" and "TForm_garantia".
#include "qv/mainwindow/registrojanelas.h"

namespace qv::customers::serviceorders {

void registrarJanelasOrdens(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::customers::serviceorders
