#pragma once
// What the windows of this folder share: the database failure box and their common keys.
#include "qv/db/aplicacaoprotegida.h"
#include "qv/db/error.h"
#include "qv/messages.h"

#include <QKeyEvent>
#include <functional>

namespace qv::customers::servicereports {

inline void falhaBanco(const qv::db::DbError &e, QWidget *pai)
{
    qv::Messages::error(qv::db::textoFalhaComunicacao(e), pai);
}

// F1 opens the help; Enter never closes the window. True when the key was taken.
inline bool teclaComum(const QKeyEvent *e, const std::function<void()> &abrirAjuda)
{
    if (e->key() == Qt::Key_F1) {
        if (abrirAjuda)
            abrirAjuda();
        return true;
    }
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

} // namespace qv::customers::servicereports
