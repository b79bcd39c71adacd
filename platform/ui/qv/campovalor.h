#pragma once
// The keystroke side of the typed-amount reading (qv/valordigitado.h): a field takes
// only what can still become an accepted amount, and no more characters than its rule's
// longest value ("1,2,3", "1..5" and a barcode in a quantity field never get in).
#include "qv/valordigitado.h"

#include <QValidator>

class QLineEdit;

namespace qv {

class ValidadorValor : public QValidator
{
public:
    explicit ValidadorValor(const RegraValor &regra, QObject *parent = nullptr) : QValidator(parent), m_regra(regra) {}
    State validate(QString &texto, int &pos) const override;
    const RegraValor &regra() const { return m_regra; }

private:
    RegraValor m_regra;
};

// Installs the validator and the length limit on `campo`.
void aplicarRegraValor(QLineEdit *campo, const RegraValor &regra);

} // namespace qv
