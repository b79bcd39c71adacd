// TForm_ordem: the window's keys and what each field does with Enter, Tab and typed letters.
#include "tform_ordem_interno.h"

namespace qv::customers::serviceorders {

using namespace detail;

bool TForm_ordem::tecla(int key, Qt::KeyboardModifiers mod, QObject *foco)
{
    const bool ctrl = mod & Qt::ControlModifier;
    if (ctrl) {
        switch (key) {
        case Qt::Key_F5: autorizacao(); return true;
        case Qt::Key_A:
        case Qt::Key_F: m_g.imprimir(*this, 0); return true;
        case Qt::Key_P: m_g.imprimir(*this, 1); return true;
        case Qt::Key_Delete: return foco == DBGrid1 || foco == DBGrid2;
        default: return false;
        }
    }
    switch (key) {
    case Qt::Key_F1: m_g.abrirAjuda(); return true;
    case Qt::Key_F2: close(); return true;
    case Qt::Key_F3: if (BTN_CHECKLIST->isEnabled()) checkListClick(); return true;
    case Qt::Key_F4: btn_novoClick(); return true;
    case Qt::Key_F5: if (BTN_SALVAR->isEnabled()) BTN_SALVARClick(); return true;
    case Qt::Key_F6: if (BTN_LOCALIZAR->isEnabled()) m_g.localizar(*this); return true;
    case Qt::Key_F7:
        if (foco == DBEdit2) IMG_CLIENTE->click();
        else if (foco == E_CODPROD) IMG_PRODUTO->click();
        else if (foco == E_CODSERV) IMG_SERVICO->click();
        return true;
    case Qt::Key_F8:
        if (foco == CMB_PAGTO || foco == ED_APOIOPAGARCOM) btn_pagarClick();
        else if (CMB_PAGTO->isEnabled()) CMB_PAGTO->setFocus();
        return true;
    case Qt::Key_F10: if (E_CODPROD->isEnabled()) E_CODPROD->setFocus(); return true;
    case Qt::Key_F11:
        panel_reimprimir->move(152, 269);
        panel_reimprimir->raise();
        panel_reimprimir->show();
        return true;
    case Qt::Key_Escape: {
        const QList<QObject *> paraServ = {DBEdit1, DATA_ABR, DBComboBox1, DBMemo1, DBEdit2, E_CODSERV, CURR_PRECOSERV};
        const QList<QObject *> paraProd = {IDDESC_SERV, VLR_DESCSERV, E_CODPROD, E_QUANT, E_QUTSERV, CURR_PRECO};
        if (paraServ.contains(foco)) IDDESC_SERV->setFocus();
        else if (paraProd.contains(foco)) IDDESC_PROD->setFocus();
        else if (foco == DBMemo2) ComboBox1->setFocus();
        return true;   // Esc never closes the order (F2 does)
    }
    default: return false;
    }
}

bool TForm_ordem::teclaDoCampo(QObject *o, QKeyEvent *k)
{
    const int key = k->key();
    // code, quantity and percent fields: digits, comma and period only
    if ((o == DBEdit2 || o == E_CODPROD || o == E_QUANT || o == E_CODSERV || o == E_QUTSERV || o == IDDESC_PROD ||
         o == IDDESC_SERV) && !k->text().isEmpty() && k->text().at(0).isPrint()) {
        const QChar c = k->text().at(0);
        if (!c.isDigit() && c != QLatin1Char(',') && c != QLatin1Char('.'))
            return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if (o == DBMemo1 || o == DBMemo2)
        return false;   // a new line in the memos
    if (o == DBComboBox1) DB_ID_ORDEM->setFocus();
    else if (o == DBC_VISITA) DBMemo1->setFocus();
    else if (o == ED_NOMECLI) DB_CONTATO->setFocus();
    else if (o == DBEdit2) {
        if (DBEdit2Exit() && DBEdit2->text().trimmed() != QLatin1String("0"))
            DB_CONTATO->setFocus();
    } else if (o == E_CODPROD) {
        E_CODPRODExit();
    } else if (o == E_QUANT) CURR_PRECO->setFocus();
    else if (o == CURR_PRECO) Button2->setFocus();
    else if (o == E_CODSERV) {
        E_CODSERVExit();
        if (m_servico) E_QUTSERV->setFocus();
    } else if (o == E_QUTSERV) CURR_PRECOSERV->setFocus();
    else if (o == CURR_PRECOSERV) Button1->setFocus();
    else if (o == IDDESC_PROD) VLR_DESCPROD->setFocus();
    else if (o == VLR_DESCPROD) BTN_SALVAR->setFocus();
    else if (o == IDDESC_SERV) VLR_DESCSERV->setFocus();
    else if (o == VLR_DESCSERV) IDDESC_PROD->setFocus();
    else if (auto *w = qobject_cast<QWidget *>(o)) w->nextInFocusChain()->setFocus();
    return true;
}

bool TForm_ordem::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (tecla(k->key(), k->modifiers(), o))
            return true;
        if (teclaDoCampo(o, k))
            return true;
    } else if (e->type() == QEvent::FocusOut) {
        if (o == IDDESC_PROD && IDDESC_PROD->text().trimmed().isEmpty()) {
            IDDESC_PROD->setText(QStringLiteral("0"));
            m_ordem.descProdutos.percentual = QStringLiteral("0");
        } else if (o == IDDESC_SERV && IDDESC_SERV->text().trimmed().isEmpty()) {
            IDDESC_SERV->setText(QStringLiteral("0"));
            m_ordem.descServicos.percentual = QStringLiteral("0");
        } else if ((o == DBEdit2 || o == E_CODPROD || o == E_CODSERV) && !m_programa) {
            // leaving by Tab runs the field's look-up as Enter does
            const auto motivo = static_cast<QFocusEvent *>(e)->reason();
            if (motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason)
                QMetaObject::invokeMethod(this, [this, o] {
                    if (o == DBEdit2) DBEdit2Exit();
                    else if (o == E_CODPROD) E_CODPRODExit();
                    else E_CODSERVExit();
                }, Qt::QueuedConnection);
        } else if (o == Mask_hora) {
            const QString h = Mask_hora->text();
            if (h != QLatin1String(":") && !QTime::fromString(h, QStringLiteral("HH:mm")).isValid()) {
                qv::Messages::error(kMsgHoraInvalida, this);
                Mask_hora->setFocus();
            }
        }
    }
    return DialogoGuardado::eventFilter(o, e);
}

void TForm_ordem::keyPressEvent(QKeyEvent *e)
{
    if (tecla(e->key(), e->modifiers(), focusWidget()))
        return;
    DialogoGuardado::keyPressEvent(e);
}

} // namespace qv::customers::serviceorders
