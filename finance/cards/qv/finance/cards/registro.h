#pragma once
// Registers the cheques and cards window for the main window's commands "CHEQUES
// PRÉ-DATADOS" (and the cheque panel's double click) and "CARTÕES DE CRÉDITOS".
namespace qv::mainwindow { class RegistroJanelas; struct ContextoJanela; }

namespace qv::finance::cards {

struct ContextoChqCart;

void registrarJanelasCartoes(qv::mainwindow::RegistroJanelas &r);
// The window's context from the main window's state (cards, company, printer, search,
// print and export services).
ContextoChqCart contextoDaJanelaPrincipal(qv::mainwindow::ContextoJanela &c);

} // namespace qv::finance::cards
