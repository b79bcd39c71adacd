#pragma once
// The texts of a window that do not fit their widget: visible labels, buttons, check and
// radio boxes, combo boxes, date and number boxes and line edits (each with its own text), as "objectName: text".
// An empty list means every text is shown whole at the window's present size.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace qv::teste {

inline QStringList textosCortados(QWidget &janela)
{
    QStringList out;
    auto cabe = [&](QWidget *w, const QString &texto, int precisa) {
        if (!w->isVisibleTo(&janela) || texto.isEmpty())
            return;
        if (w->width() < precisa)
            out << QStringLiteral("%1: %2 (%3 < %4)").arg(w->objectName(), texto).arg(w->width()).arg(precisa);
    };
    for (QLabel *l : janela.findChildren<QLabel *>())
        if (!l->wordWrap() && l->pixmap().isNull())
            cabe(l, l->text(), l->minimumSizeHint().width());
    for (QAbstractButton *b : janela.findChildren<QAbstractButton *>())
        cabe(b, b->text(), b->sizeHint().width());
    for (QComboBox *c : janela.findChildren<QComboBox *>())
        cabe(c, c->currentText(),
             c->fontMetrics().horizontalAdvance(c->currentText()) + 24);
    for (QAbstractSpinBox *b : janela.findChildren<QAbstractSpinBox *>())
        cabe(b, b->text(), b->minimumSizeHint().width());
    for (QLineEdit *e : janela.findChildren<QLineEdit *>())
        if (!qobject_cast<QComboBox *>(e->parentWidget()) && !qobject_cast<QAbstractSpinBox *>(e->parentWidget()))
            cabe(e, e->text(), e->fontMetrics().horizontalAdvance(e->text()) + 6);
    return out;
}

} // namespace qv::teste
