#pragma once
// What the order window's source files share: the sale-closing context of the order's sale.
#include "qv/customers/serviceorders/serviceorderdeletion.h"
#include "qv/customers/serviceorders/tform_ordem.h"
#include "qv/sales/closing/tform_fechavenda.h"
#include "qv/sales/model/saledraft.h"

namespace qv::customers::serviceorders {

// The order's sale loaded into `venda` and the closing's context over it (its receipt's
// order values); false when the sale is not stored.
bool contextoFechamentoOrdem(TForm_ordem &o, qv::sales::SaleDraft &venda, qv::sales::closing::ContextoFechamento &ctx);

} // namespace qv::customers::serviceorders
