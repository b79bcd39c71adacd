/*
 * Registers the windows of the sales features in one registry and links query, exchanges and
 * presales to the counter's shared hooks, and presales to the point of sale's context as well. The
 * order of the calls matters where one link builds on another.
 */
#include "qv/sales/registro.h"

#include "qv/mainwindow/registrojanelas.h"
#include "qv/sales/pdv/tform_pdv.h"
#include "qv/sales/counter/tform_vendar.h"
#include "qv/sales/exchanges/tform_troca.h"
#include "qv/sales/exchanges/trocabalcao.h"
#include "qv/sales/presales/registro.h"
#include "qv/sales/quotes/tform_orca.h"
#include "qv/sales/query/balcao.h"
#include "qv/sales/query/tform_consultavendas.h"
#include "qv/sales/reports/registro.h"

namespace qv::sales {

void registrarJanelasVendas(qv::mainwindow::RegistroJanelas &r)
{
    // each feature registers its own windows
    qv::sales::pdv::registrarJanelasPdv(r);
    qv::sales::counter::registrarJanelasBalcao(r);
    qv::sales::quotes::registrarJanelasOrcamento(r);
    qv::sales::query::registrarJanelasConsulta(r);
    // Must stay ahead of the exchange link, which uses what is set here.
    qv::sales::query::ligarAoBalcao(qv::sales::counter::ganchosDoPrograma(), r);
    // the exchange takes back through the line deletion linked just above
    qv::sales::exchanges::ligarTrocaAoBalcao(qv::sales::counter::ganchosDoPrograma());
    qv::sales::exchanges::registrarJanelasTrocas(r);
    qv::sales::presales::registrarJanelasPreVenda(r);
    // Presales are linked twice, once for each place where a sale is made.
    qv::sales::presales::ligarAoBalcao(qv::sales::counter::ganchosDoPrograma());
    qv::sales::presales::ligarAoPdv(qv::sales::pdv::contextoDoPrograma());
    qv::sales::reports::registrarJanelasRelatoriosVendas(r);
}

} // namespace qv::sales
