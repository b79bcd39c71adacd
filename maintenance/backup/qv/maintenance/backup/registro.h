#pragma once
// "TForm_bacrest" (the backup and restore window, by the command that opens it) and
// "MelhoraDesempenho" (the maintenance cycle with its question and messages).
class QWidget;
namespace qv::datamodule { class TDM; }
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::maintenance::backup {

void registrarJanelasBackup(qv::mainwindow::RegistroJanelas &r);
// The maintenance command: the question, the cycle and its message.
void executarManutencao(qv::datamodule::TDM &dm, QWidget *pai);

} // namespace qv::maintenance::backup
