#include "qv/sales/closing/campos.h"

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
    aceitarSoNumeros(e);
    // amounts shown by the window read 0,00; entry fields start blank (blank reads as 0)
    if (somenteLeitura)
        mostrarValor(e, {});
    return e;
}

qv::Decimal lerValor(const QString &texto)
{
    QString t = texto.trimmed();
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty())
        return {};
    return qv::Decimal::parse(t).value_or(qv::Decimal());
}

qv::Decimal lerValor(const QLineEdit *e) { return lerValor(e->text()); }

void mostrarValor(QLineEdit *e, qv::Decimal v) { e->setText(qv::formatNumber(v)); }

} // namespace qv::sales::closing
