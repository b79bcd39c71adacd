#pragma once
// The accessories of the main menu: "TForm_calendario", "TForm_sobre" and the notes pad
// "TForm_anot".
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::maintenance::accessories {

void registrarJanelasAcessorios(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::maintenance::accessories
