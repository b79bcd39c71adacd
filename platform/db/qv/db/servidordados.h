#pragma once
// The data home's own database server.
//
// Programs that open a database file of the data home with the embedded engine share the
// engine's lock table in shared memory; a program killed while it holds that table's mutex
// leaves every other program, and every program started afterwards, waiting forever. So
// the programs reach the data home's file through a private Firebird server instead, started
// on demand and shared by them:
//
//   <raiz>/firebird.conf      SuperClassic, port on 127.0.0.1 only, its own security database
//   <raiz>/security3.fdb      the configured database user, with its password (or, when the
//                             configuration has none, one drawn once and kept in
//                             <raiz>/servidor.senha, readable by the owner only)
//   <raiz>/servidor.porta     "<port> <pid>" of the running server, written once it answers
//   <raiz>/servidor.uso       every program holds a shared lock on it while it runs; the
//                             kernel lets it go when a program ends in any way, killed too
//
// The server runs under a small keeper (quorvel-dados) in a session of its own: it starts
// the server, and stops it a few seconds after no program holds servidor.uso. A killed
// program only drops its TCP connection, which the server rolls back. The server uses the
// embedded programs' lock folder, so embedded tools (gbak, the database creator) still share
// the file with it.
#include <QString>

#include <optional>

namespace qv::db {

struct ConnectionParams;

struct ServidorDados
{
    QString prefixo;  // "127.0.0.1/<port>:" to put before the file's path
    QString senha;    // the password the server takes for the user
};

// Whether the server binary and the keeper are installed (else the programs stay embedded).
bool servidorDadosDisponivel();

// Makes sure the data home's server runs and answers, starting it when needed, waiting at
// most `esperaMs`. `lockDir` is the embedded programs' lock folder. Returns nothing, with
// the reason in `erro`, when it cannot be had in time.
std::optional<ServidorDados> garantirServidorDados(const QString &raiz, const QString &lockDir, const QString &usuario,
                                                   const QString &senha, QString *erro = nullptr, int esperaMs = 20000);

// Points `p` (a file of the data home) at the data home's server: `raizServidor` its root,
// `raizEmbutida` the embedded programs' root (whose lock folder the server shares). Leaves
// `p` as it is, embedded, when the server is not installed, QV_EMBUTIDO=1 is set or the
// server cannot be had (said on the error output). True when `p` goes through the server.
bool usarServidorDados(ConnectionParams &p, const QString &raizServidor, const QString &raizEmbutida);

// Lets go of this process's use of the server (tests; programs keep it until they end).
void soltarServidorDados();

// Pieces shared with the keeper and the tests' servers.
namespace servidor {
QString binario();         // /usr/sbin/firebird (QV_FIREBIRD_SERVER overrides)
QString guardiao();        // the keeper (QV_SERVIDOR_DADOS overrides)
int portaLivre();          // a free TCP port on 127.0.0.1
bool portaAtende(int porta);
// The server's root: firebird.conf for `porta`, links to the system's files, and the
// security database with `usuario` and `senha` (made or brought up to date with isql-fb).
// Returns the reason of a failure, empty on success.
QString prepararRaiz(const QString &raiz, const QString &lockDir, int porta, const QString &usuario, const QString &senha);
} // namespace servidor

} // namespace qv::db
