#pragma once
// Declaring an invoice item the same as a registered product: the search of the
// equivalence window and what the choice does to the item.
#include "qv/stock/nfe/nfeentrada.h"

#include <QList>
#include <QString>

namespace qv::db { class Connection; }

namespace qv::stock::nfe {

enum class TipoPesquisaEquivalente { NomeProduto, QualquerParte, NomeFornecedor };

struct ProdutoEquivalente
{
    qint64 codigo = 0;
    QString nome;
    qint64 fornecedor = 0;
    QString nomeFornecedor;
    double estoque = 0;
    QString referencia;
};

inline constexpr int kLimiteEquivalentes = 500;

// Name beginning ("Nome do Produto", every text, the empty one included), any part of the
// name or the supplier's name beginning (these two from 3 characters on, and only products
// with a registered supplier). Case and accents do not matter. At most `limite` rows.
QList<ProdutoEquivalente> pesquisarEquivalentes(qv::db::Connection &c, const QString &texto, TipoPesquisaEquivalente tipo,
                                                int limite = kLimiteEquivalentes);

enum class OpcaoNome { DescricaoDaNota, DescricaoDoCadastro };

// The item becomes the product; with DescricaoDoCadastro its description is the register's.
void aplicarEquivalencia(ItemEntrada &item, const ProdutoEquivalente &produto, OpcaoNome opcao);

} // namespace qv::stock::nfe
