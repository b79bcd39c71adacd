#pragma once
// Routines every window of the main program calls: rounding to n decimals, the interest
// on an overdue instalment, and the date of a file.
#include "qv/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace qv {

// Rounds to `decimais` places, halves away from zero (2.675 -> 2.68, -2.675 -> -2.68).
// The double form first writes value x 10^decimais with 15 significant digits, which
// removes binary noise (2.675 x 100 is 267.49999999999997 as a double, taken as 267.5).
// Negative `decimais` round to tens, hundreds...
double ArredondaPorDecimal(int decimais, double valor);
Decimal ArredondaPorDecimal(int decimais, Decimal valor);

// How long an instalment is overdue, in whole months and odd days (months of 30 days
// for the rate; February counts as 30 days).
struct PrazoAtraso
{
    int meses = 0;
    int dias = 0;
    friend bool operator==(const PrazoAtraso &, const PrazoAtraso &) = default;
};
// Nothing (0, 0) when `vencimento` is not before `calculo`.
PrazoAtraso PrazoEmAtraso(const QDate &vencimento, const QDate &calculo);

// Interest on `valor` due on `vencimento`, computed on `calculo`, at `taxaMensal` percent a
// month (the company's TX_JUROS); the odd days add taxaMensal / 30 percent each.
// `tipoJuros` is the company's TIPO_JUR: 0 compound (month on month), anything else
// simple. 0 when the due date is not before the date of calculation. Not rounded to the
// cent: callers round what they show or store.
// The Decimal form keeps 6 decimal places at each step and throws std::overflow_error for
// results beyond the decimal type (trillions); the double form never throws.
Money CalcularJuros(const QDate &vencimento, const QDate &calculo, Decimal taxaMensal, Money valor, int tipoJuros);
double CalcularJuros(const QDate &vencimento, const QDate &calculo, double taxaMensal, double valor, int tipoJuros);

// Date of the file's last write as "dd/MM/yyyy"; empty when the file does not exist.
QString DataArquivo(const QString &arquivo);
// The same as a date (null when the file does not exist).
QDate DataUltimaGravacao(const QString &arquivo);
// Sets the file's last-write date and time. False when the file does not exist, cannot
// be opened for writing, or the date could not be set.
bool DefineDataHoraArq(const QString &arquivo, const QDateTime &dataHora);

} // namespace qv
