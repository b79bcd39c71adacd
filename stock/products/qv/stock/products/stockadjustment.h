#pragma once
// The stock panel of the product register: adds to or takes off the stock shown. Nothing
// is stored here: the save stores the difference by a relative update (ProductSave).
#include "qv/stock/products/productsave.h"

#include <QString>

namespace qv::stock::products {

class StockAdjustment
{
public:
    StockAdjustment(qv::datamodule::TDM &dm, EstadoCadastro &estado, OpcoesCadastro opcoes);

    // May the panel open for the current product? Shows the refusal when not (a product
    // with grid rows; an operator without the right to change stock).
    bool podeAbrir(int permAltSldEstoque);
    // "&Acrescentar" / "&Subtrair" with the quantity typed. True when the stock shown
    // changed (the product is then in editing); false after a message.
    bool acrescentar(const QString &quantidade);
    bool subtrair(const QString &quantidade);

private:
    bool ajustar(const QString &quantidade, int sinal);

    qv::datamodule::TDM &m_dm;
    EstadoCadastro &m_estado;
    OpcoesCadastro m_op;
};

} // namespace qv::stock::products
