#include "qv/customers/register/fieldbinding.h"

#include "qv/company/empresa.h"
#include "qv/db/clientdataset.h"
#include "qv/db/types.h"
#include "qv/format.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace qv::customers {

namespace {

class FiltroTeclas : public QObject
{
public:
    FiltroTeclas(QObject *parent, QString permitidos) : QObject(parent), m_permitidos(std::move(permitidos)) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        const QString t = k->text();
        if (t.isEmpty() || !t.at(0).isPrint())
            return false; // backspace, Tab, Enter, arrows, function keys
        for (QChar c : t)
            if (!m_permitidos.contains(c))
                return true;
        return false;
    }

private:
    QString m_permitidos;
};

bool semConteudo(const QString &t)
{
    for (QChar c : t)
        if (!c.isSpace() && c != QLatin1Char('/') && c != QLatin1Char('_'))
            return false;
    return true;
}

} // namespace

bool emailAceito(const QString &texto)
{
    const QString t = texto.trimmed();
    return t.isEmpty() || (t.contains(QLatin1Char('@')) && t.contains(QLatin1Char('.')));
}

void voltarFoco(QWidget *w)
{
    QTimer::singleShot(0, w, [w] { w->setFocus(); });
}

void filtrarTeclas(QWidget *edit, const QString &permitidos)
{
    edit->installEventFilter(new FiltroTeclas(edit, permitidos));
}

VinculoCampos::VinculoCampos(qv::db::ClientDataset &cds, QObject *parent) : QObject(parent), m_cds(cds)
{
    auto recarregar = [this] {
        if (m_gravando == 0)
            carregar();
    };
    connect(&m_cds, &qv::db::ClientDataset::currentChanged, this, recarregar);
    connect(&m_cds, &qv::db::ClientDataset::datasetReset, this, recarregar);
    connect(&m_cds, &qv::db::ClientDataset::stateChanged, this, recarregar);
    connect(&m_cds, &qv::db::ClientDataset::rowChanged, this, [this, recarregar](int row) {
        if (row == m_cds.recNo() - 1)
            recarregar();
    });
}

void VinculoCampos::ligar(Ligacao l)
{
    QWidget *w = l.w;
    w->installEventFilter(this);
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        if (l.maiusc == Maiusculas::Sim)
            qv::ui::tornarMaiusculas(e);
        connect(e, &QLineEdit::textEdited, this, [this, w] { usuarioEditou(w); });
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        connect(c, &QComboBox::activated, this, [this, w] { usuarioEditou(w); });
        if (c->isEditable() && c->lineEdit()) {
            if (l.maiusc == Maiusculas::Sim)
                qv::ui::tornarMaiusculas(c->lineEdit());
            connect(c->lineEdit(), &QLineEdit::textEdited, this, [this, w] { usuarioEditou(w); });
        }
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(w)) {
        connect(m, &QPlainTextEdit::textChanged, this, [this, w] { usuarioEditou(w); });
    }
    m_ligacoes.push_back(std::move(l));
}

void VinculoCampos::texto(QLineEdit *e, const QString &campo, Maiusculas m)
{
    Ligacao l{e, campo, Tipo::Texto};
    l.maiusc = m;
    ligar(std::move(l));
}

void VinculoCampos::data(QLineEdit *e, const QString &campo)
{
    e->setInputMask(QStringLiteral("99/99/9999;_"));
    ligar({e, campo, Tipo::Data});
}

void VinculoCampos::numero(QLineEdit *e, const QString &campo, int casas)
{
    Ligacao l{e, campo, Tipo::Numero};
    l.casas = casas;
    e->setAlignment(Qt::AlignRight);
    ligar(std::move(l));
}

void VinculoCampos::inteiro(QLineEdit *e, const QString &campo, const QString &mascara)
{
    Ligacao l{e, campo, Tipo::Inteiro};
    l.mascara = mascara;
    filtrarTeclas(e, QStringLiteral("0123456789"));
    ligar(std::move(l));
}

void VinculoCampos::lista(QComboBox *c, const QString &campo, Maiusculas m)
{
    Ligacao l{c, campo, Tipo::Lista};
    l.maiusc = m;
    ligar(std::move(l));
}

void VinculoCampos::memo(QPlainTextEdit *m, const QString &campo)
{
    ligar({m, campo, Tipo::Memo});
}

void VinculoCampos::exibicao(QLineEdit *e, std::function<QString(const QString &)> fn)
{
    if (Ligacao *l = achar(e))
        l->exibir = std::move(fn);
    carregar(e);
}

VinculoCampos::Ligacao *VinculoCampos::achar(QWidget *w)
{
    for (Ligacao &l : m_ligacoes)
        if (l.w == w)
            return &l;
    return nullptr;
}

QString VinculoCampos::campo(QWidget *w) const
{
    for (const Ligacao &l : m_ligacoes)
        if (l.w == w)
            return l.campo;
    return {};
}

QString VinculoCampos::textoDoValor(const Ligacao &l) const
{
    if (!m_cds.isOpen() || m_cds.isEmpty() || !m_cds.hasField(l.campo))
        return {};
    const QVariant v = m_cds.value(l.campo);
    if (v.isNull())
        return {};
    switch (l.tipo) {
    case Tipo::Data:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case Tipo::Numero: {
        const qv::Decimal d = v.typeId() == QMetaType::Double ? qv::Decimal::fromDouble(v.toDouble(), l.casas)
                                                               : qv::db::toDecimal(v);
        return qv::formatNumber(d, l.casas);
    }
    case Tipo::Inteiro:
        return l.mascara == QLatin1String("#00000") ? qv::formatCode(v.toLongLong())
               : l.mascara == QLatin1String("#000") ? QStringLiteral("%1").arg(v.toLongLong(), 3, 10, QLatin1Char('0'))
                                                    : QString::number(v.toLongLong());
    default: {
        QString t = v.toString();
        if (l.tipo != Tipo::Memo)
            t = t.trimmed();
        return t;
    }
    }
}

void VinculoCampos::carregar()
{
    ++m_carregando;
    for (const Ligacao &l : m_ligacoes)
        carregar(l.w);
    --m_carregando;
}

void VinculoCampos::carregar(QWidget *w)
{
    Ligacao *l = achar(w);
    if (!l || !l->w)
        return;
    ++m_carregando;
    QString t = textoDoValor(*l);
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        if (l->exibir && !e->hasFocus())
            t = l->exibir(t);
        if (e->text() != t)
            e->setText(t);
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        if (c->isEditable())
            c->setEditText(t);
        else
            c->setCurrentIndex(c->findText(t));
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(w)) {
        if (m->toPlainText() != t)
            m->setPlainText(t);
    }
    --m_carregando;
}

QString VinculoCampos::textoDe(const Ligacao &l) const
{
    if (auto *e = qobject_cast<QLineEdit *>(l.w.data()))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(l.w.data()))
        return c->currentText();
    if (auto *m = qobject_cast<QPlainTextEdit *>(l.w.data()))
        return m->toPlainText();
    return {};
}

bool VinculoCampos::valido(const Ligacao &l, QVariant *valor) const
{
    const QString t = textoDe(l);
    switch (l.tipo) {
    case Tipo::Data: {
        if (semConteudo(t)) {
            *valor = QVariant();
            return true;
        }
        const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            return false;
        *valor = d;
        return true;
    }
    case Tipo::Numero: {
        if (t.trimmed().isEmpty()) {
            *valor = QVariant();
            return true;
        }
        const auto d = qv::Decimal::parse(t.trimmed());
        if (!d)
            return false;
        *valor = qv::db::toVariant(*d);
        return true;
    }
    case Tipo::Inteiro: {
        if (t.trimmed().isEmpty()) {
            *valor = QVariant();
            return true;
        }
        bool ok = false;
        const qint64 n = t.trimmed().toLongLong(&ok);
        if (!ok || n > 2147483647)
            return false;
        *valor = n;
        return true;
    }
    default: {
        QString v = l.maiusc == Maiusculas::Sim ? qv::ui::maiusculas(t) : t;
        if (l.tipo != Tipo::Memo && v.trimmed().isEmpty())
            *valor = QVariant();
        else
            *valor = v;
        return true;
    }
    }
}

bool VinculoCampos::garantirEdicao()
{
    if (!m_cds.isOpen())
        return false;
    if (!m_cds.isEditing()) {
        ++m_gravando;
        try {
            m_cds.edit();
        } catch (...) {
            --m_gravando;
            return false;
        }
        --m_gravando;
    }
    return true;
}

bool VinculoCampos::gravar(QWidget *w)
{
    Ligacao *l = achar(w);
    if (!l)
        return true;
    QVariant v;
    if (!valido(*l, &v))
        return false;
    if (!m_cds.isOpen() || !m_cds.hasField(l->campo))
        return true;
    if (!m_cds.isEditing()) {
        // nothing typed: only a changed value starts an edit
        if (m_cds.isEmpty() || m_cds.value(l->campo) == v || (v.isNull() && m_cds.isNull(l->campo)))
            return true;
        if (!garantirEdicao())
            return false;
    }
    ++m_gravando;
    try {
        m_cds.setValue(l->campo, v);
    } catch (...) {
        --m_gravando;
        return false;
    }
    --m_gravando;
    return true;
}

bool VinculoCampos::sair(QWidget *w, const QString &mensagem, QWidget *janela)
{
    if (gravar(w))
        return true;
    Messages::warning(mensagem, janela);
    voltarFoco(w);
    return false;
}

bool VinculoCampos::sairDoDocumento(QLineEdit *e, QWidget *janela)
{
    gravar(e);
    const qv::company::DocumentoVerificado d = qv::company::verificarDocumento(e->text());
    if (d.tipo == qv::company::Documento::Vazio)
        return true;
    if (!d.valido()) {
        Messages::warning(d.mensagem(), janela);
        voltarFoco(e);
        return false;
    }
    // stored as digits, shown with its points
    const QString c = campo(e);
    if (m_cds.isOpen() && m_cds.value(c).toString() != d.numero && garantirEdicao()) {
        ++m_gravando;
        m_cds.setValue(c, d.numero);
        --m_gravando;
    }
    if (!e->hasFocus())
        e->setText(d.exibido);
    return true;
}

bool VinculoCampos::sairDoEmail(QLineEdit *e, QWidget *janela)
{
    if (emailAceito(e->text()))
        return true;
    Messages::warning(kEmailInvalido, janela);
    voltarFoco(e);
    return false;
}

QWidget *VinculoCampos::pendente()
{
    for (const Ligacao &l : m_ligacoes) {
        QVariant v;
        if (l.w && !valido(l, &v))
            return l.w;
    }
    return nullptr;
}

void VinculoCampos::usuarioEditou(QWidget *w)
{
    if (m_carregando > 0)
        return;
    if (!garantirEdicao())
        return;
    gravar(w);
    emit editado(w);
}

bool VinculoCampos::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        auto *w = qobject_cast<QWidget *>(o);
        if (Ligacao *l = achar(w); l && l->exibir && m_gravando == 0) {
            if (e->type() == QEvent::FocusOut)
                gravar(w);
            // shown bare while typed, formatted otherwise
            QMetaObject::invokeMethod(this, [this, w] { carregar(w); }, Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(o, e);
}

} // namespace qv::customers
