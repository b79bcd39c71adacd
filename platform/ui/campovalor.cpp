#include "qv/campovalor.h"

#include <QLineEdit>

namespace qv {

QValidator::State ValidadorValor::validate(QString &texto, int &) const
{
    if (lerValorDigitado(texto, m_regra).valido())
        return Acceptable;
    return comecoDeValorDigitado(texto, m_regra) ? Intermediate : Invalid;
}

void aplicarRegraValor(QLineEdit *campo, const RegraValor &regra)
{
    campo->setValidator(new ValidadorValor(regra, campo));
    campo->setMaxLength(comprimentoMaximo(regra));
}

} // namespace qv
