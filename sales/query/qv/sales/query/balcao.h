#pragma once
// The counter sale's F6 and its grid menu's deletions: the sales query loading the chosen
// sale into the counter sale (with the customer's receipt lines and the caption), and the
// line and whole-sale deletions with their rights, questions and messages around
// SaleDeletion.
namespace qv::mainwindow { class RegistroJanelas; }
namespace qv::sales::counter { struct GanchosBalcao; class TForm_vendaR; }

namespace qv::sales::query {

void ligarAoBalcao(qv::sales::counter::GanchosBalcao &g, qv::mainwindow::RegistroJanelas &registro);

// The hooks themselves (tests call them on a real counter sale).
void consultarParaBalcao(qv::sales::counter::TForm_vendaR &w, qv::mainwindow::RegistroJanelas &registro);
void excluirProdutoDoBalcao(qv::sales::counter::TForm_vendaR &w);
void excluirVendaDoBalcao(qv::sales::counter::TForm_vendaR &w);
// What the sales query fills of the counter sale after loading a sale: the customer's
// receipt lines and the caption "QUORVEL - VENDA RÁPIDA / COMPLETA [ Pedido n]  name  EM date".
void aposCarregar(qv::sales::counter::TForm_vendaR &w);

} // namespace qv::sales::query
