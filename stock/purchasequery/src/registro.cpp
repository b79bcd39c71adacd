#include "qv/stock/purchasequery/registro.h"

#include "qv/datamodule/tdm.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/stock/control/registro.h"
#include "qv/stock/purchasequery/tform_consultacompras.h"
#include "qv/stock/purchasequery/tform_rescompra.h"
#include "qv/stock/purchases/registro.h"
#include "qv/stock/purchases/tform_compras.h"

namespace qv::stock::purchasequery {

using qv::mainwindow::ContextoJanela;

void abrirConsultaCompras(qv::stock::purchases::TForm_compras &compras, std::function<void(TForm_consultacompras &)> mostrar)
{
    TForm_consultacompras w(compras.draft().conexao(), compras, &compras);
    if (mostrar)
        mostrar(w);
    else
        w.exec();
}

void registrarJanelasConsultaCompras(qv::mainwindow::RegistroJanelas &r)
{
    qv::stock::purchases::definirLocalizarCompra(
        [](qv::stock::purchases::TForm_compras &compras, qv::datamodule::TDM &, qv::mainwindow::EstadoForm1 &) {
            abrirConsultaCompras(compras);
        });
    // the main window has checked the level and the summaries permission
    r.registrar(QStringLiteral("TFORM_RESCOMPRA"), [](ContextoJanela &c) {
        TFORM_RESCOMPRA w(c.dm.CONEX, qv::stock::control::contextoDaJanela(c), c.estado.EmpRazao, c.pai);
        w.exec();
    });
}

} // namespace qv::stock::purchasequery
