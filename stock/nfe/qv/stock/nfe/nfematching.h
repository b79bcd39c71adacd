#pragma once
// Which registered product each invoice item is, and which supplier issued the invoice.
//
// Items are matched by levels, the first level that finds rows deciding: the barcode
// against CODBARRA_PROD, then the supplier's product code against COD_PROD_EXT among the
// issuer's products, then the exact name. Several products at the deciding level leave
// the item without a product (the operator chooses); so does a value longer than its
// column, which could never be stored there.
#include "qv/stock/nfe/nfereader.h"

#include <QList>
#include <QString>

namespace qv::db {
class Connection;
class Transaction;
}

namespace qv::stock::nfe {

enum class NivelCasamento { Nenhum, CodigoBarras, CodigoFornecedor, Nome };

struct CasamentoItem
{
    qint64 codProduto = 0;     // 0: no product
    qint64 codFornecedor = 0;  // CODFOR_PROD of the product found
    NivelCasamento nivel = NivelCasamento::Nenhum;
    bool ambiguo = false;      // several products at the deciding level
    bool encontrado() const { return codProduto > 0; }
};

// Supplier (AUTCOD_FOR) whose CNPJ_FOR is the issuer's document, compared without
// punctuation; 0 when none or when several suppliers share it.
qint64 fornecedorPorCnpj(qv::db::Transaction &tr, const QString &cnpj);
qint64 fornecedorPorCnpj(qv::db::Connection &c, const QString &cnpj);

// One match per item, in the items' order. `fornecedorNota` 0 skips the level of the
// supplier's product code.
QList<CasamentoItem> casarItens(qv::db::Transaction &tr, const QList<NfeItem> &itens, qint64 fornecedorNota);
QList<CasamentoItem> casarItens(qv::db::Connection &c, const QList<NfeItem> &itens, qint64 fornecedorNota);

} // namespace qv::stock::nfe
