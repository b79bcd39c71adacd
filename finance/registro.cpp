#include "qv/finance/registro.h"

#include "qv/finance/boletos/tform_boletos.h"
#include "qv/finance/analysis/registro.h"
#include "qv/finance/cards/registro.h"
#include "qv/finance/conference/registro.h"
#include "qv/finance/employees/registro.h"
#include "qv/finance/carne/registro.h"
#include "qv/finance/payables/registro.h"
#include "qv/finance/cash/registro.h"
#include "qv/finance/receivables/registro.h"
#include "qv/finance/saledetail/registro.h"
#include "qv/finance/registers/registro.h"
#include "qv/finance/settlement/registro.h"
#include "qv/finance/settlementundo/registro.h"
#include "qv/mainwindow/registrojanelas.h"

namespace qv::finance {

void registrarJanelasFinanceiro(qv::mainwindow::RegistroJanelas &r)
{
    // each feature registers its own windows
    qv::finance::cards::registrarJanelasCartoes(r);
    qv::finance::saledetail::registrarJanelasDetalheFinanceiro(r);
    qv::finance::receivables::registrarJanelasReceber(r);
    qv::finance::registers::registrarJanelasCadastros(r);
    qv::finance::boletos::registrarJanelasBoletos(r);
    qv::finance::settlement::registrarJanelasBaixa(r);
    qv::finance::settlementundo::registrarComandosRetirada(r);
    qv::finance::cash::registrarJanelasCaixa(r);
    qv::finance::carne::registrarJanelasCarne(r);
    qv::finance::payables::registrarJanelasPagar(r);
    qv::finance::conference::registrarJanelasConferencia(r);
    qv::finance::employees::registrarJanelasPagtoFunc(r);
    qv::finance::analysis::registrarJanelasAnalise(r);
}

} // namespace qv::finance
