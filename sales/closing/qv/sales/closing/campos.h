#pragma once
// Money fields of the sale-closing windows: digits, comma, Backspace, Tab and Enter only;
// read as pt-BR text ("1.234,56"), blank as 0; shown "#,##0.00".
#include "qv/decimal.h"

#include <QString>

class QLineEdit;
class QWidget;

namespace qv::sales::closing {

QLineEdit *novoCampoValor(QWidget *parent, const QString &nome, bool somenteLeitura = false);
// Digits and comma only (codes and amounts): the validator the money and code fields use.
void aceitarSoNumeros(QLineEdit *e);
qv::Decimal lerValor(const QLineEdit *e);
qv::Decimal lerValor(const QString &texto);
void mostrarValor(QLineEdit *e, qv::Decimal v);

} // namespace qv::sales::closing
