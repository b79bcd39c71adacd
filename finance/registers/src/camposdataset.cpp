#include "camposdataset.h"

#include "qv/db/clientdataset.h"
#include "qv/decimal.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace qv::finance::registers {

CamposDataset::CamposDataset(qv::db::ClientDataset &cds, QObject *parent) : QObject(parent), m_cds(cds) {}

void CamposDataset::edit(QLineEdit *e, const QString &campo, Tipo tipo, const QString &mascara)
{
    m_vinculos.append({e, campo, tipo, mascara});
    connect(e, &QLineEdit::textEdited, this, &CamposDataset::editado);
}

void CamposDataset::lista(QComboBox *c, const QString &campo)
{
    m_vinculos.append({c, campo, Tipo::Texto, QString()});
    connect(c, &QComboBox::activated, this, &CamposDataset::editado);
    if (c->isEditable())
        connect(c, &QComboBox::editTextChanged, this, [this] {
            if (!m_mostrando)
                editado();
        });
}

void CamposDataset::memo(QPlainTextEdit *m, const QString &campo)
{
    m_vinculos.append({m, campo, Tipo::Texto, QString()});
    connect(m, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_mostrando)
            editado();
    });
}

void CamposDataset::editado()
{
    if (m_mostrando || !m_cds.isOpen() || m_cds.isEditing())
        return;
    m_cds.edit();
}

QString CamposDataset::textoNumero(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    const qv::Decimal d = v.canConvert<qv::Decimal>() && v.userType() == qMetaTypeId<qv::Decimal>()
                              ? v.value<qv::Decimal>()
                              : qv::Decimal::fromDouble(v.toDouble(), 4);
    return d.toString().replace(QLatin1Char('.'), QLatin1Char(','));
}

void CamposDataset::mostrar()
{
    m_mostrando = true;
    const bool temLinha = m_cds.isOpen() && !m_cds.isEmpty();
    for (const Vinculo &v : std::as_const(m_vinculos)) {
        const QVariant valor = temLinha ? m_cds.value(v.campo) : QVariant();
        QString texto;
        if (!valor.isNull() && valor.isValid()) {
            if (v.tipo == Tipo::Numero)
                texto = textoNumero(valor);
            else if (v.tipo == Tipo::Inteiro && v.mascara.startsWith(QLatin1Char('#')))
                texto = QStringLiteral("%1").arg(valor.toLongLong(), int(v.mascara.size() - 1), 10, QLatin1Char('0'));
            else
                texto = valor.toString();
        }
        if (auto *e = qobject_cast<QLineEdit *>(v.w))
            e->setText(texto);
        else if (auto *c = qobject_cast<QComboBox *>(v.w)) {
            const int i = c->findText(texto);
            if (c->isEditable())
                c->setEditText(texto);
            else
                c->setCurrentIndex(i);
        } else if (auto *m = qobject_cast<QPlainTextEdit *>(v.w))
            m->setPlainText(texto);
    }
    m_mostrando = false;
}

void CamposDataset::gravar()
{
    for (const Vinculo &v : std::as_const(m_vinculos)) {
        if (m_cds.field(v.campo).readOnly || m_cds.field(v.campo).inKey)
            continue;
        QString texto;
        if (auto *e = qobject_cast<QLineEdit *>(v.w)) {
            if (e->isReadOnly())
                continue;
            texto = e->text();
        } else if (auto *c = qobject_cast<QComboBox *>(v.w))
            texto = c->currentText();
        else if (auto *m = qobject_cast<QPlainTextEdit *>(v.w))
            texto = m->toPlainText();
        const QString t = texto.trimmed();
        QVariant valor;
        if (t.isEmpty())
            valor = QVariant();
        else if (v.tipo == Tipo::Numero) {
            const auto d = qv::Decimal::parse(t);
            valor = d ? QVariant::fromValue(*d) : QVariant();
        } else if (v.tipo == Tipo::Inteiro) {
            bool ok = false;
            const qint64 n = t.toLongLong(&ok);
            valor = ok ? QVariant(n) : QVariant();
        } else
            valor = texto;
        if (m_cds.value(v.campo) != valor || m_cds.isNull(v.campo) != valor.isNull())
            m_cds.setValue(v.campo, valor);
    }
}

} // namespace qv::finance::registers
