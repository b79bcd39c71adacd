#include "qv/stock/tax/registro.h"

#include "qv/mainwindow/registrojanelas.h"
#include "qv/stock/tax/tform_trib.h"

namespace qv::stock::tax {

void registrarJanelasTributos(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_trib"), [](qv::mainwindow::ContextoJanela &c) {
        TForm_trib w(c.dm, c.pai);
        w.exec();
    });
}

} // namespace qv::stock::tax
