#include "qv/rotulo.h"

#include <QLabel>

namespace qv::ui {

QLabel *rotulo(const QString &texto, QWidget *pai, bool negrito)
{
    auto *l = new QLabel(texto, pai);
    if (negrito) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

} // namespace qv::ui
