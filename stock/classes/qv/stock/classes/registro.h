#pragma once
// The class and subclass windows' factories for the main window's registry.
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::stock::classes {

// "TForm_classe": "CLASSES" and both "CATEGORIA" items; "TForm_subclasse": "SUBCLASSES", and
// the customer list and the minimum-stock report (qv/stock/reports). The report commands of
// "TForm_classe" still say the module is not available.
void registrarJanelasClasses(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::stock::classes
