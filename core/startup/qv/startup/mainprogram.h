#pragma once
// The main program's start, in this order: the data module (database path from
// config.ini, connection), the login window (whose creation runs the schema upgrade
// chain; the start's login test-opens the main tables), the main window with the logged
// operator, the message loop. Without a successful login the program ends.
#include "qv/operators/operatorsession.h"

#include <QString>
#include <functional>

class QApplication;
class QMainWindow;
class QWidget;

namespace qv::datamodule { class TDM; }

namespace qv::startup {

inline const QString kTituloAplicacao = QStringLiteral("QUORVEL 3.0 PLUS");

// Folder of the private embedded Firebird root of the programs: qv::dataHome()/firebird.
QString raizFirebird();

// The whole run; returns the process's exit code.
int runMainProgram(QApplication &app);

// Hand-over to the main window once the operator is logged in. Creates and shows the
// application's main window holding `session` (the start keeps dm and session alive
// for the whole run) and returns it. `bancoAtualizado` is TForm_acesso.BancoAtualizado
// (the main window then shows its update panel).
QMainWindow *startMainWindow(qv::datamodule::TDM &dm, qv::operators::OperatorSession &session, int bancoAtualizado = 0);

// The program sets who builds the main window (the start-up library does not depend on
// it). Without a factory the start shows a bare window holding the operator.
using MainWindowFactory = std::function<QMainWindow *(qv::datamodule::TDM &, qv::operators::OperatorSession &, int)>;
void setMainWindowFactory(MainWindowFactory factory);

// The configuration window in the reduced form the data module opens when the database
// cannot be reached (only the database settings).
void abrirConfiguracaoReduzida(QWidget *parent = nullptr);

} // namespace qv::startup
