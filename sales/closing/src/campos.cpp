#include "qv/sales/closing/campos.h"

#include "qv/campovalor.h"
#include "qv/format.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace qv::sales::closing {

void aceitarSoNumeros(QLineEdit *e)
{
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), e));
}

QLineEdit *novoCampoValor(QWidget *parent, const QString &nome, bool somenteLeitura)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setAlignment(Qt::AlignRight);
    e->setReadOnly(somenteLeitura);
    if (somenteLeitura)
        e->setFocusPolicy(Qt::ClickFocus);
    // an amount in reais: thousands dots, one comma and two decimals, nothing else
    qv::aplicarRegraValor(e, {12, 2, false});
    // amounts shown by the window read 0,00; entry fields start blank (blank reads as 0)
    if (somenteLeitura)
        mostrarValor(e, {});
    return e;
}

qv::Decimal lerValor(const QString &texto)
{
    // the program's one reading of typed amounts; what it refuses counts as nothing
    // typed (the fields' validator keeps such text out)
    return qv::lerValorDigitado(texto, {13, qv::Decimal::kScale, true}).valor;
}

qv::Decimal lerValor(const QLineEdit *e) { return lerValor(e->text()); }

void mostrarValor(QLineEdit *e, qv::Decimal v) { e->setText(qv::formatNumber(v)); }

} // namespace qv::sales::closing
