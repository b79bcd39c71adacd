#pragma once
// The invoice issuer: DADOS/Fiscor of the data home, started as a program (no shell, no
// arguments, not waited for) through iniciarPrograma, so tests replace the starter with
// definirIniciador. The main window's "Módulo Fiscal" and the sale closing's hand-off
// both start it here.
#include <QString>

namespace qv::mainwindow {

QString caminhoModuloFiscal();
// Empty when the issuer was started; otherwise the reason it was not (missing file, not
// an executable file, the start refused).
QString iniciarModuloFiscal();

} // namespace qv::mainwindow
