#include "qv/maiusculas.h"

#include <QLineEdit>
#include <QLocale>

namespace qv::ui {

QString maiusculas(const QString &texto)
{
    static const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
    return ptBR.toUpper(texto);
}

QLineEdit *tornarMaiusculas(QLineEdit *edit)
{
    if (!edit)
        return edit;
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &t) {
        const QString up = maiusculas(t);
        if (up == t)
            return;
        const int pos = edit->cursorPosition();
        edit->setText(up);
        edit->setCursorPosition(qMin(pos, int(up.size())));
    });
    // text set by the program (a dataset, a paste through setText) is left alone: fields
    // bound to data show what is stored
    return edit;
}

} // namespace qv::ui
