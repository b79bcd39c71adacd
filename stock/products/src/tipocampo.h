#pragma once
// How each edit of the products window is bound to its column: shown, typed and written back.

#include "qv/stock/products/tform_produtos.h"

#include <QString>
#include <functional>

class QLineEdit;

namespace qv::stock::products {

enum TipoCampo { Texto, Inteiro, Codigo, Numero, Dinheiro, Percentual, Data };

struct TForm_produtos::Ligacao
{
    QLineEdit *e = nullptr;
    QString coluna;
    int tipo = Texto;
    bool alterado = false;
    std::function<void()> aoSair; // the operator changed the field and left it
};

} // namespace qv::stock::products
