#pragma once
// "&DUPLICAR": a copy of a stored product under a new name, written in one statement.
// The copy keeps costs, prices, classes and taxes, takes the initial stock and barcode
// typed in the panel, is active and has no grid rows or composition.
#include "qv/stock/products/productsave.h"

#include <QString>

namespace qv::stock::products {

struct PedidoDuplicacao
{
    qint64 origem = 0;         // the product copied
    QString nome;              // the copy's name (put in capitals here)
    QString estoqueInicial;    // as typed ("0", "2,5")
    QString codigoBarras;      // may be empty
    int permAltSldEstoque = 0; // an initial stock other than 0 needs the stock right
};

struct ResultadoDuplicacao
{
    bool duplicado = false;
    qint64 codigo = 0;         // the copy's code
    CampoProduto foco = CampoProduto::Nenhum;
};

// Checks, inserts and shows "Duplicação concluída com sucesso!"; refusals and failures
// are shown and leave the database as it was.
ResultadoDuplicacao duplicarProduto(qv::db::Connection &c, const PedidoDuplicacao &pedido, QWidget *pai = nullptr);

} // namespace qv::stock::products
