#include "qv/guardafechamento.h"

#include <QCloseEvent>

namespace qv::ui {

GuardaFechamento::GuardaFechamento(QDialog *janela, std::function<bool()> podeFechar)
    : QObject(janela), m_janela(janela), m_podeFechar(std::move(podeFechar))
{
    janela->installEventFilter(this);
}

bool GuardaFechamento::permitir()
{
    if (m_fechando)
        return true;
    if (m_podeFechar && !m_podeFechar())
        return false;
    m_fechando = true;
    return true;
}

void GuardaFechamento::rejeitar()
{
    if (permitir())
        m_janela->QDialog::reject();
}

bool GuardaFechamento::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_janela) {
        if (e->type() == QEvent::Show) {
            m_fechando = false;
        } else if (e->type() == QEvent::Close && !permitir()) {
            // refused: the window stays as it is. An allowed closing goes on to the window's
            // closeEvent(), and QDialog's reaches reject(), which passes without asking again.
            e->ignore();
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}

DialogoGuardado::DialogoGuardado(QWidget *parent)
    : QDialog(parent), m_guarda(new GuardaFechamento(this, [this] { return podeFechar(); }))
{
}

void DialogoGuardado::reject() { m_guarda->rejeitar(); }

} // namespace qv::ui
