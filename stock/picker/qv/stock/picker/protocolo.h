#pragma once
// What the product picker hands to the window that called it.
//
// A caller names itself with its key in EstadoForm1::ModoPesquisa and gives the picker a
// callback; on a pick (double click or Enter on a row) the picker hands the product to that
// callback the way the key's row of tabelaDestinosProdutos() says, and the callback writes
// into the caller's own fields and runs the caller's own handlers and focus:
//
//   SeletorProdutos seletor(dm, estado, QStringLiteral("ORCAMENTO"), this);    // kept by the quote
//   seletor.abrir([this](const ProdutoEscolhido &p) {
//       E_CODPROD->setText(p.codigoTexto); E_CODPRODExit(); E_QUANT->setFocus(); });
//   ...                                                                        // and when it closes:
//   seletor.chamadorFechou();
#include "qv/decimal.h"

#include <QString>
#include <functional>
#include <vector>

namespace qv::mainwindow { struct EstadoForm1; }

namespace qv::stock::picker {

struct ProdutoEscolhido
{
    qint64 codigo = 0;
    QString codigoTexto;     // the code written as text
    // besides the code, for "PRODUTOS_PEDIDOS" (filled for every key)
    QString nome;            // NOME_PROD
    qv::Decimal custo;       // CUST_PROD
    QString usaGrade;        // USA_GRADE ("S": the product uses a size/colour grid)
};

using AoEscolherProduto = std::function<void(const ProdutoEscolhido &)>;

enum class EntregaProduto {
    AntesDeFechar,  // the callback runs, then the picker closes
    DepoisDeFechar, // the picker closes, then the callback runs (queued: the point of sale)
    Cadastro,       // needs the product right; the picker closes, then the callback reloads the
                    // register that called it on the picked code's window of codes
    CadastroModal,  // needs the product right; the register opens on the window of codes with
                    // "&LOCALIZAR (F7)" disabled; the picker stays open
};

struct DestinoProduto
{
    QString chave;    // EstadoForm1::ModoPesquisa (exact, case-sensitive)
    QString janela;   // the caller
    EntregaProduto entrega = EntregaProduto::AntesDeFechar;
    QString recebe;   // what the caller takes, for the reader
};

// The keys of the callers, in order; the last row (empty key) is every other key.
const std::vector<DestinoProduto> &tabelaDestinosProdutos();
// The row of a key (the default row for an unknown or empty key).
const DestinoProduto &destinoProduto(const QString &chave);

// The product right: TForm1.PermAcCadProd or a temporary authorisation.
bool podeAcessarProdutos(const qv::mainwindow::EstadoForm1 &estado);

// The point of sale's code field after a pick: the code replaces the text unless the text
// holds "*" (a quantity prefix such as "3*"), then the code is appended.
QString textoCodigoPDV(const QString &atual, const QString &codigo);

} // namespace qv::stock::picker
