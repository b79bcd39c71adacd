#pragma once
// What the general views of payables and receivables share: the month chosen by name with
// its year, and the distribution panel's bars (each share of the total as a bar of 1 to 101
// pixels and its text "R$ 1.250,00 - 33,33%").
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <utility>

namespace qv::finance {

// "JANEIRO" ... "DEZEMBRO", the month list of the general views.
const QStringList &nomesDosMeses();
// First and last day of month `mes` (1 to 12) of `ano`; February of a leap year ends on 29.
std::pair<QDate, QDate> periodoDoMes(int mes, int ano);

// The text of a bar in its reset state.
inline const QString kRotuloZerado = QStringLiteral("R$ 0,00 | 0%");

struct BarraDistribuicao
{
    int largura = 1;
    QString rotulo = kRotuloZerado;
};

// The amount with "R$ #,##0.00", " - ", the share rounded to two decimals in its shortest
// form with a decimal comma, and "%".
QString rotuloBarra(qv::Decimal valor, qv::Decimal percentual);
// The bar of `valor` in `total` (total above 0): the share as a percentage rounded to a whole
// number, halves to even, plus 1 pixel.
BarraDistribuicao barraDistribuicao(qv::Decimal valor, qv::Decimal total);

} // namespace qv::finance
