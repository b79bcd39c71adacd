#include "qv/stock/products/filtrovalor.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace qv::stock {

namespace {

class FiltroValor : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        if (ev->type() != QEvent::KeyPress)
            return QObject::eventFilter(obj, ev);
        const auto *k = static_cast<QKeyEvent *>(ev);
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        for (const QChar c : k->text())
            if (c.isPrint() && !c.isDigit() && c != QLatin1Char(','))
                return true; // swallowed
        return false;
    }
};

} // namespace

QLineEdit *somenteDigitosEVirgula(QLineEdit *edit)
{
    if (edit)
        edit->installEventFilter(new FiltroValor(edit));
    return edit;
}

} // namespace qv::stock
