#include "qv/stock/control/itemlista.h"

#include <QComboBox>

namespace qv::stock::control {

void preencherCombo(QComboBox *combo, const QList<ItemLista> &itens)
{
    combo->clear();
    for (const ItemLista &i : itens)
        combo->addItem(i.texto, i.codigo);
    combo->setCurrentIndex(-1);
}

} // namespace qv::stock::control
