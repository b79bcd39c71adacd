#pragma once
// The totals of the rows selected in an instalment list (F3, "Obter Total de Duplicatas
// Selecionadas"): value, interest, discount and amount paid, each row's value rounded to
// 1/10000 before it is added (fixed point with four decimals), and the message that shows
// them.
#include "qv/decimal.h"

#include <QString>

namespace qv::finance {

struct TotaisSelecao
{
    int linhas = 0;
    qv::Decimal valor, juros, desconto, pago;

    void somar(qv::Decimal v, qv::Decimal j, qv::Decimal d, qv::Decimal p);
    // "******* Total referente a N duplicatas Selecionadas *******", then one line per field;
    // the lines are separated by a single carriage return.
    QString mensagem() const;
};

} // namespace qv::finance
