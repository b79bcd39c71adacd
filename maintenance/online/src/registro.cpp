#include "qv/maintenance/online/registro.h"

#include "qv/datamodule/tdm.h"
#include "qv/maintenance/online/panel_transweb.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"

namespace qv::maintenance::online {

void registrarJanelasOnline(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TransmitirDados"), [](qv::mainwindow::ContextoJanela &c) {
        Panel_TransWeb w(c.dm.CONEX, c.estado.EmpNomeFantasia, {c.estado.EmpRazao, c.estado.EmpCnpj}, c.pai);
        w.exec();
    });
}

} // namespace qv::maintenance::online
