#pragma once
// Reading and writing the rows of one purchase (COMPRAS, COMPRAS_DET) and moving the stock
// of its lines, inside the caller's transaction. Used by the draft, the conclusion and the
// deletion.
#include "qv/stock/purchases/purchasedraft.h"

#include <QVariant>
#include <optional>
#include <vector>

namespace qv::db { class Transaction; }

namespace qv::stock::purchases {

// A DOUBLE or NUMERIC column as a decimal (6 places); null is 0.
qv::Decimal decimalDe(const QVariant &v);

std::optional<CabecalhoCompra> lerCabecalho(qv::db::Transaction &tr, qint64 autocod);
std::vector<LinhaCompra> lerLinhasCompra(qv::db::Transaction &tr, qint64 autocod);

void inserirCabecalho(qv::db::Transaction &tr, const CabecalhoCompra &c);
// Inserts the line (its key from the table's trigger) and returns the key.
qint64 inserirLinha(qv::db::Transaction &tr, qint64 compra, const LinhaCompra &l);
void atualizarLinha(qv::db::Transaction &tr, const LinhaCompra &l);

// ESTOQ_PROD += quantidade and, for a grid line, QT_GD += quantidade, both relative. A
// product or grid row that is not there (no row updated) throws DbError with the message
// for the operator.
void moverEstoque(qv::db::Transaction &tr, qint64 produto, qint64 grade, qv::Decimal quantidade);

inline const QString kMsgProdutoSumiu = QStringLiteral(
    "O produto %1 não existe mais no cadastro de produtos: o saldo do estoque não pôde ser atualizado.");
inline const QString kMsgGradeSumiu = QStringLiteral(
    "A grade %1 do produto %2 não existe mais: o saldo da grade não pôde ser atualizado.");

} // namespace qv::stock::purchases
