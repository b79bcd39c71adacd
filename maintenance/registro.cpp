#include "qv/maintenance/registro.h"

#include "qv/maintenance/accessories/registro.h"
#include "qv/maintenance/activitylog/tform_monitora.h"
#include "qv/maintenance/backup/registro.h"
#include "qv/maintenance/charts/tform_grafico.h"
#include "qv/maintenance/dataexchange/registro.h"
#include "qv/maintenance/movements/tform_eliminar.h"
#include "qv/maintenance/online/registro.h"
#include "qv/maintenance/queries/tform_constec.h"
#include "qv/mainwindow/registrojanelas.h"

namespace qv::maintenance {

void registrarJanelasManutencao(qv::mainwindow::RegistroJanelas &r)
{
    // each feature registers its own windows
    movements::registrarJanelasEliminar(r);
    activitylog::registrarJanelasMonitora(r);
    backup::registrarJanelasBackup(r);
    charts::registrarJanelasGraficos(r);
    accessories::registrarJanelasAcessorios(r);
    dataexchange::registrarJanelasTrocaDados(r);
    queries::registrarJanelasConsultas(r);
    online::registrarJanelasOnline(r);
}

} // namespace qv::maintenance
