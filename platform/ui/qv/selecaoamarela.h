#pragma once
// The lists whose selected row is filled light yellow and keeps its own text colour (the
// customer history, the settlement conference).
#include <QColor>
#include <QStyledItemDelegate>

namespace qv::ui {

inline const QColor kAmareloSelecao(0xFF, 0xFF, 0x80);

class SelecaoAmarela : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        if (o->state & QStyle::State_Selected) {
            o->state &= ~QStyle::State_Selected;
            o->backgroundBrush = kAmareloSelecao;
        }
    }
};

} // namespace qv::ui
