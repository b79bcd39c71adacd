#pragma once
// The exit command's safety copies of the database and the close of the main program.
//
// Two copies of the live database are kept as database files that open on their own:
//  - qv::dataPath("copia_seguranca/ctrlseg.fdb"): the machine's copy (the drive-C copy of
//    older installations); refreshed when missing or more than two days old;
//  - DADOS/ctrlseg.fdb beside CONTROLE.FDB of the data home: rewritten whenever the
//    first one is, so its date always tells when its contents were taken.
// A copy is taken with the engine's backup and restore (gbak, through the same private
// embedded root, or through the server for a remote database), so it is consistent while
// other workstations keep writing; it is written to a temporary file first and replaces
// the old copy only when complete.
#include <QDate>
#include <QString>

namespace qv::datamodule { class TDM; }
namespace qv::operators { struct OperatorSession; }

namespace qv::startup {

QString caminhoCopiaMaquina();  // qv::dataPath("copia_seguranca/ctrlseg.fdb")
QString caminhoCopiaDados();    // qv::dataPath("DADOS/ctrlseg.fdb")

// True when the machine's copy is missing or its last write is more than two days
// before `hoje` (dates only).
bool copiaVencida(const QString &copia, const QDate &hoje = QDate::currentDate());

// Copies the database `database` (connection text, as CONEX opened it) into `destino`.
// False on any failure (the old copy, if any, stays as it was); `erro` gets the reason.
bool copiarBanco(const QString &database, const QString &user, const QString &password, const QString &destino,
                 QString *erro = nullptr);

// The exit command: the copies when due; failures are ignored. True when copies were
// written.
bool copiasDeSeguranca(qv::datamodule::TDM &dm, const QDate &hoje = QDate::currentDate());

// Closing the main window: "SAIU DO PROGRAMA" closes the operator's activity-log row when
// logging is on (cfgMon 1), then the connection is released.
void fecharProgramaPrincipal(qv::datamodule::TDM &dm, const qv::operators::OperatorSession &s, int cfgMon);

} // namespace qv::startup
