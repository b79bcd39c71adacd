#pragma once
// Deletion of old movements: the rows of one kind of movement whose date lies in a period
// (both days included), with the lines that belong to them, in one transaction.
//
//   const qint64 n = qv::maintenance::movements::eliminarMovimento(dm.CONEX, 0, de, ate);
//
// Only the kind's own rows are counted: a sale with its 20 lines counts as 1. Products go
// only when inactive and named by no sale, purchase, order, quote or composition of another
// product (their grid rows and composition go with them, as the product register does).
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace qv::db { class Connection; }

namespace qv::maintenance::movements {

struct TipoMovimento
{
    QString item;        // text of the "Eliminar:" list
    QString tabela;      // the kind's table
    QString condicao;    // WHERE condition on the table (alias M), with :D1 and :D2
    QString chave;       // key column of the table
    QString vinculo;     // column of M that the lines name
    // the kinds of line: "TABLE.COLUMN" naming the row of M by its `vinculo`
    QStringList linhas;
};

// The eleven kinds, in the list's order.
const std::vector<TipoMovimento> &tiposMovimento();

// Counts the rows of kind `tipo` (index into tiposMovimento()) dated from `de` to `ate`,
// deletes them with their lines and commits; returns the count. An inverted period deletes
// nothing and returns 0. Throws qv::db::DbError (everything rolled back) on a failure, and
// std::out_of_range for an unknown kind.
qint64 eliminarMovimento(qv::db::Connection &conexao, int tipo, const QDate &de, const QDate &ate);

} // namespace qv::maintenance::movements
