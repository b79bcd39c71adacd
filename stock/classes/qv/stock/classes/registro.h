#pragma once
// The class and subclass windows' factories for the main window's registry.
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::stock::classes {

// "TForm_classe": "CLASSES" and both "CATEGORIA" items; "TForm_subclasse": "SUBCLASSES".
// The report commands that name the same windows still say the module is not available.
void registrarJanelasClasses(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::stock::classes
