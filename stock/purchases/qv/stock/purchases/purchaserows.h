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

// A stored purchase whose lines change keeps its payables equal to its total: the unpaid
// instalments (PAGAR rows of the purchase without DATAPAG_PAG) take `diferenca`, spread
// evenly with the cents on the last one by due date. A purchase without payables needs
// nothing (false). A difference that no unpaid instalment can take (all paid, or one would
// fall to zero or below) throws RecusaParcelas and nothing is written. True when the
// purchase has payables (its TOTAL_COM then follows by the same difference).
struct RecusaParcelas
{
    QString mensagem;
};
bool parcelasSeguemTotal(qv::db::Transaction &tr, qint64 compra, qv::Decimal diferenca);

inline const QString kMsgParcelasTodasPagas = QStringLiteral(
    "Todas as parcelas desta compra já foram pagas no Contas a Pagar: o item não pode ser mudado nem excluído, "
    "pois o total da compra deixaria de bater com o que foi pago (diferença de R$ %1).");
inline const QString kMsgParcelasNaoComportam = QStringLiteral(
    "As parcelas em aberto desta compra (R$ %1) não comportam a redução de R$ %2: alguma ficaria zerada ou "
    "negativa. Ajuste primeiro as parcelas no Contas a Pagar.");

inline const QString kMsgProdutoSumiu = QStringLiteral(
    "O produto %1 não existe mais no cadastro de produtos: o saldo do estoque não pôde ser atualizado.");
inline const QString kMsgGradeSumiu = QStringLiteral(
    "A grade %1 do produto %2 não existe mais: o saldo da grade não pôde ser atualizado.");

} // namespace qv::stock::purchases
