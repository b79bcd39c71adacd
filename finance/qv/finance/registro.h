#pragma once
// The windows of the finance area, registered with the main window under the class names
// its menu uses.
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::finance {

void registrarJanelasFinanceiro(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::finance
