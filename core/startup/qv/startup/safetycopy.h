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
// other workstations keep writing; it is written to a temporary file beside the old copy
// and replaces it only when complete (a failure, a time-out, a full disk or a killed
// program leave the old copy as it was).
//
// The wait for gbak is bounded: config.ini [BANCO] TEMPO_COPIA_SEGURANCA, in minutes
// (a fraction allowed, "0,5"; 10 when missing or not a positive number; at least a second). While it copies the exit command shows a
// small window saying so (the main window keeps painting); when the copy cannot be made
// the operator is told and the previous copy stays.
#include <QDate>
#include <QString>
#include <functional>

namespace qv::datamodule { class TDM; struct DatabaseLocation; }
namespace qv::db { struct ConnectionParams; }
namespace qv::operators { struct OperatorSession; }

namespace qv::startup {

QString caminhoCopiaMaquina();  // qv::dataPath("copia_seguranca/ctrlseg.fdb")
QString caminhoCopiaDados();    // qv::dataPath("DADOS/ctrlseg.fdb")

// True when the machine's copy is missing or its last write is more than two days
// before `hoje` (dates only).
bool copiaVencida(const QString &copia, const QDate &hoje = QDate::currentDate());

inline constexpr int kTempoCopiaPadraoMin = 10;

// config.ini [BANCO] TEMPO_COPIA_SEGURANCA in milliseconds (the default when missing,
// not a number or not positive).
int tempoLimiteCopiaMs();

// Called about ten times a second while a copy runs, with the milliseconds gone by; a
// window uses it to keep painting. Returning false stops the copy (the program is ending).
using AndamentoCopia = std::function<bool(qint64 decorridoMs)>;

// Copies the database `database` (connection text, as CONEX opened it) into `destino`,
// waiting for gbak at most `limiteMs` (the setting when negative). False on any failure
// or time-out (gbak is stopped; the old copy, if any, stays as it was); `erro` gets the
// reason.
bool copiarBanco(const QString &database, const QString &user, const QString &password, const QString &destino,
                 QString *erro = nullptr, qint64 limiteMs = -1, const AndamentoCopia &andamento = {});

// What gbak reads: the database as the connection reached it. A file of the data home
// opened through the data home's server is read through that server (with the server's
// user and password), so that the copy never opens the file with the embedded engine
// beside the tills; anything else as the configuration names it.
struct OrigemCopia
{
    QString database, user, password;
};
OrigemCopia origemDaCopia(const qv::datamodule::DatabaseLocation &loc, const qv::db::ConnectionParams &conexao);

enum class ResultadoCopias { NaoVencidas, Feitas, Falhou };

// The copies when due, without any window: what happened, and in `erro` why a copy
// failed.
ResultadoCopias atualizarCopias(qv::datamodule::TDM &dm, const QDate &hoje, QString *erro = nullptr,
                                const AndamentoCopia &andamento = {});

// The exit command: the copies when due, with the small "copying" window when there is a
// screen; a failure is told to the operator (qv::Messages) and the previous copies stay.
// True when copies were written.
bool copiasDeSeguranca(qv::datamodule::TDM &dm, const QDate &hoje = QDate::currentDate());

// Closing the main window: "SAIU DO PROGRAMA" closes the operator's activity-log row when
// logging is on (cfgMon 1), then the connection is released.
void fecharProgramaPrincipal(qv::datamodule::TDM &dm, const qv::operators::OperatorSession &s, int cfgMon);

} // namespace qv::startup
