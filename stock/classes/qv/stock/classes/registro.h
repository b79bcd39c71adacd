#pragma once
// The class and subclass windows' factories for the main window's registry.
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::stock::classes {

// "TForm_classe": "CLASSES" and both "CATEGORIA" items; "TForm_subclasse": "SUBCLASSES", and
// the customer list and the minimum-stock report; the report commands of "TForm_classe" open
// its report panels (both in qv/stock/reports).
void registrarJanelasClasses(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::stock::classes
