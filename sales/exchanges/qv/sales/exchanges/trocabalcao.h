#pragma once
// The exchange in the counter sale, given to its hooks: the grid menu's "Efetuar Troca de
// Produto..." (the checks, then the line deletion with its credit), "CONCLUIR TROCA" (the
// TROCAS row, then an empty new sale under the exchanged order) and the confirmation of the
// new sale (the settlement window, then the conclusion with or without payment).
#include "qv/sales/closing/tform_fechavenda.h"

#include <QDate>
#include <functional>

namespace qv::sales::counter { struct GanchosBalcao; class TForm_vendaR; }

namespace qv::sales::exchanges {

class TForm_troca;

struct ContextoTroca
{
    // The grid menu's line deletion; during an exchange it adds the line's credit to the
    // window's ValorTrocado and ProdutosTrocados.
    std::function<void(qv::sales::counter::TForm_vendaR &)> excluirProduto;
    // What the sale-closing window and the direct conclusion get (the TROCAS key is added).
    qv::sales::closing::ContextoFechamento fechamento;
    // The settlement window shown (empty: modally).
    std::function<void(TForm_troca &)> mostrarAcerto;
    QDate hoje;   // empty: the current date
};

// Gives the counter sale's hooks the exchange (its line deletion is `g.excluirProduto`, so
// the deletions are linked first).
void ligarTrocaAoBalcao(qv::sales::counter::GanchosBalcao &g, ContextoTroca ctx = {});

// The hooks themselves (tests call them on a real counter sale).
void efetuarTroca(qv::sales::counter::TForm_vendaR &w, const ContextoTroca &ctx);
bool concluirTroca(qv::sales::counter::TForm_vendaR &w, const ContextoTroca &ctx);
void liquidarTroca(qv::sales::counter::TForm_vendaR &w, const ContextoTroca &ctx);

// 1 shows the panel "CONCLUIR TROCA" and disables the two deletions of the grid menu; 0 the
// reverse.
void Ativa_panel_concluirtroca(qv::sales::counter::TForm_vendaR &w, int ativo);
// The item-entry fields cleared (the consulted sale is kept during an exchange).
void LimparVendas1(qv::sales::counter::TForm_vendaR &w);
// The totals and the payment list back to their start (the sale datasets stay open during
// an exchange).
void LimparVendas2(qv::sales::counter::TForm_vendaR &w);

} // namespace qv::sales::exchanges
