#pragma once
// Texts the roll and page receipts share.
#include "qv/format.h"
#include "qv/sales/receipts/comprovante.h"

namespace qv::sales::receipts::textos {

// The shortest decimal form, as a quantity or a service total prints: 150 -> "150",
// 2.5 -> "2,5".
inline QString curto(qv::Decimal v)
{
    QString s = v.toString();
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

// The operator: its code "#00" and "-" and the name kept for the receipt; on a reprint
// the code alone.
inline QString operador(const DadosComprovante &d)
{
    const QString cod = qv::formatFloat(QStringLiteral("#00"), qv::Decimal(d.mestre.COD_OPER_VEN));
    return d.reimpressao ? cod : cod + QLatin1Char('-') + d.nomeOperador;
}

} // namespace qv::sales::receipts::textos
