#include "qv/app/janelasdoprograma.h"

#include "qv/mainwindow/registrojanelas.h"
#ifdef QV_COM_CUSTOMERS
#include "qv/customers/registro.h"
#endif
#ifdef QV_COM_SALES
#include "qv/sales/registro.h"
#endif
#ifdef QV_COM_STOCK
#include "qv/stock/registro.h"
#endif
#ifdef QV_COM_FINANCE
#include "qv/finance/registro.h"
#endif
#ifdef QV_COM_MAINTENANCE
#include "qv/maintenance/registro.h"
#endif

namespace qv::app {

void registrarJanelasDoPrograma()
{
    static bool feito = false;
    if (feito)
        return;
    feito = true;
    [[maybe_unused]] auto &registro = qv::mainwindow::RegistroJanelas::global();
#ifdef QV_COM_STOCK
    qv::stock::registrarJanelasEstoque(registro);
#endif
#ifdef QV_COM_SALES
    qv::sales::registrarJanelasVendas(registro);
#endif
#ifdef QV_COM_CUSTOMERS
    qv::customers::registrarJanelasClientes(registro);
#endif
#ifdef QV_COM_FINANCE
    qv::finance::registrarJanelasFinanceiro(registro);
#endif
#ifdef QV_COM_MAINTENANCE
    qv::maintenance::registrarJanelasManutencao(registro);
#endif
}

} // namespace qv::app
