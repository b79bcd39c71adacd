#pragma once
// The data-exchange windows: TForm_importar and TForm_exportar.
#include "qv/mainwindow/registrojanelas.h"

namespace qv::maintenance::dataexchange {

void registrarJanelasTrocaDados(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::maintenance::dataexchange
