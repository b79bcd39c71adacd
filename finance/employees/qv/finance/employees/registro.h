#pragma once
// The factory of this feature's windows for the main window's registry.
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::finance::employees {

// "TForm_PagtoFunc"
void registrarJanelasPagtoFunc(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::finance::employees
