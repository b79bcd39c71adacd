#pragma once
// The windows of every subsystem that is part of this build, registered in the program's
// window registry (RegistroJanelas::global()) as the menu opens them. The program's start
// and its tests call this; the second call does nothing.
namespace qv::app {

void registrarJanelasDoPrograma();

} // namespace qv::app
