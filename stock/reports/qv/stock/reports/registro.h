#pragma once
// The product and movement reports' factories for the main window's registry.
namespace qv::mainwindow { class RegistroJanelas; struct ContextoJanela; }

namespace qv::stock::reports {

// "TForm_HistProd": the product history (a code in ContextoJanela::extras["codigo"] opens it
// on that product with the query run); "TForm_RelProdForn" (products, or suppliers for
// "ListadeFornecedores1Click"); "TForm_apoioprint1".
void registrarJanelasRelatorios(qv::mainwindow::RegistroJanelas &r);

// The subclass window's report panels, for its factory: "QUORVEL - Lista de Clientes" with
// Panel_LISTACLI and "QUORVEL - Relatório de Estoque" with Panel_REL_ESTOQMIN, modal.
void abrirJanelaListaClientes(qv::mainwindow::ContextoJanela &c);
void abrirJanelaEstoqueMinimo(qv::mainwindow::ContextoJanela &c);

// The classes window's report panels ("Vendas", "Desempenho de Produtos", "Compras",
// "Serviços", "Desempenho de Clientes"), modal. False when the command is none of them.
bool abrirPainelClasse(qv::mainwindow::ContextoJanela &c);

} // namespace qv::stock::reports
