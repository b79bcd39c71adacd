#pragma once
// Deleting the current record of a register: the operator confirms, a reason for refusing
// is shown instead of deleting, and the deletion (with whatever goes with it) is applied in
// one transaction; on any failure the row comes back, so nothing is left half done.
//
//   ExclusaoCadastro e{msg::PerguntaExcluir, msg::TentativaCancelada,
//                      [&] { return recusaExclusao(codigo); }, {}};
//   if (excluirRegistro(cds(), m_dm.CONEX, e, parent)) ...

#include <QString>
#include <functional>

class QWidget;

namespace qv::db {
class ClientDataset;
class Connection;
class Transaction;
}

namespace qv::controls {

struct ExclusaoCadastro
{
    QString pergunta;                                // the Yes/No question
    QString cancelada;                               // shown when the answer is No
    std::function<QString()> recusa;                 // why the record may not go (empty: it may)
    std::function<void(qv::db::Transaction &)> junto; // done in the same transaction, before the record goes
};

// False when nothing was deleted (no record, still being edited, answered No, refused, or
// the database failed: its message is shown).
bool excluirRegistro(qv::db::ClientDataset &c, qv::db::Connection &con, const ExclusaoCadastro &e, QWidget *parent);

} // namespace qv::controls
