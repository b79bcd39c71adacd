#pragma once
// The stock-control windows' factories for the main window's registry: the exclusive stock
// count, the stock position of the search window, the expiry control and the bulk price
// update.
namespace qv::mainwindow { class RegistroJanelas; struct ContextoJanela; }

namespace qv::stock::control {

struct ContextoControle;

void registrarJanelasControle(qv::mainwindow::RegistroJanelas &r);

// The main window's services for these windows (print dialog, export, help, company).
ContextoControle contextoDaJanela(qv::mainwindow::ContextoJanela &c);

} // namespace qv::stock::control
