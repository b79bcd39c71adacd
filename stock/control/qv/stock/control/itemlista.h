#pragma once
// An item of a pick list that hands back a code: the text the operator sees and the code
// kept beside it, so a code is never read back out of the text.
#include <QList>
#include <QString>
#include <QVariant>

class QComboBox;

namespace qv::db { class Connection; }

namespace qv::stock::control {

struct ItemLista
{
    QString texto;
    QVariant codigo;
};

// Fills `combo` with the items (the code as each item's data); the selection is cleared.
void preencherCombo(QComboBox *combo, const QList<ItemLista> &itens);

} // namespace qv::stock::control
