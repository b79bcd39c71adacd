#pragma once
// Texts the roll and page receipts share.
#include "qv/format.h"
#include "qv/sales/receipts/comprovante.h"

namespace qv::sales::receipts::textos {

// The shortest decimal form, as a quantity or a service total prints: 150 -> "150",
// 2.5 -> "2,5".
inline QString curto(qv::Decimal v) { return qv::formatFloat(QStringLiteral("0.######"), v); }

// The operator: its code "#00" and "-" and the name kept for the receipt; on a reprint
// the code alone.
inline QString operador(const DadosComprovante &d)
{
    const QString cod = qv::formatFloat(QStringLiteral("#00"), qv::Decimal(d.mestre.COD_OPER_VEN));
    return d.reimpressao ? cod : cod + QLatin1Char('-') + d.nomeOperador;
}

} // namespace qv::sales::receipts::textos
