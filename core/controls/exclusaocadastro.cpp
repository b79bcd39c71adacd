#include "qv/controls/exclusaocadastro.h"

#include "qv/db/clientdataset.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"

namespace qv::controls {

bool excluirRegistro(qv::db::ClientDataset &c, qv::db::Connection &con, const ExclusaoCadastro &e, QWidget *parent)
{
    if (!c.isOpen() || c.isEmpty() || c.isEditing())
        return false;
    if (!qv::Messages::ask(e.pergunta, parent)) {
        qv::Messages::info(e.cancelada, parent);
        return false;
    }
    try {
        const QString recusa = e.recusa ? e.recusa() : QString();
        if (!recusa.isEmpty()) {
            qv::Messages::warning(recusa, parent);
            return false;
        }
        c.deleteRecord();
        qv::db::runInTransaction(con, [&](qv::db::Transaction &tr) {
            if (e.junto)
                e.junto(tr);
            c.applyUpdates(tr);
        });
    } catch (const std::exception &ex) {
        // the row comes back: a deletion the database refused is not left half done
        if (c.changeCount() > 0)
            c.cancelUpdates();
        qv::Messages::error(QString::fromUtf8(ex.what()), parent);
        return false;
    }
    return true;
}

} // namespace qv::controls
