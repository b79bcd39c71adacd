#pragma once
// Where the main database is: the [BANCO] section of config.ini, resolved before the
// data module connects.
//
//  - config.ini missing: written with its creation set;
//  - DADOS/CONTROLE.FDB in the data home and TIPO_SYS empty: that file becomes this
//    machine's database (TIPO_SYS "1");
//  - TIPO_SYS empty otherwise: not configured;
//  - TIPO_SYS "1": the local file of CAMINHO_BD_MAQ, which must exist;
//  - any other TIPO_SYS: the server's database "SERVIDOR:CAMINHO_BD_SERV", reached over
//    the network (whether it answers is known only when the connection is tried).
#include <QString>

namespace qv::config { class ConfigIni; struct ConfigBanco; }

namespace qv::datamodule {

enum class DatabasePlace {
    NotConfigured,   // TIPO_SYS empty and no database in the data home
    LocalMissing,    // TIPO_SYS "1" and the file of CAMINHO_BD_MAQ does not exist
    Local,           // TIPO_SYS "1" (also right after the first-installation rule)
    Server,          // client of a server
};

struct DatabaseLocation
{
    DatabasePlace place = DatabasePlace::NotConfigured;
    QString database;  // connection text (empty for NotConfigured / LocalMissing)
    QString user;      // [BANCO] USUARIO_BD
    QString password;  // [BANCO] SENHA_BD
    QString message;   // warning to show (NotConfigured / LocalMissing), empty otherwise
    bool resolved() const { return place == DatabasePlace::Local || place == DatabasePlace::Server; }
};

// Runs the path rules on the config.ini of `ini`; `dataHome` is the installation's folder
// (qv::dataHome()). Writes config.ini where the rules say so; shows nothing.
DatabaseLocation resolveDatabase(qv::config::ConfigIni &ini, const QString &dataHome);

// The messages of the rules.
QString msgBancoNaoConfigurado(const QString &dataHome);
QString msgBancoLocalAusente(const QString &path);
QString msgServidorInacessivel(const QString &address);

// The server address as the operator reads it in messages: "SERVIDOR:CAMINHO_BD_SERV".
QString serverAddress(const qv::config::ConfigBanco &banco);

// A path with its first ':' removed ("C:\pasta" -> "C\pasta"); unchanged without ':'.
QString ObterCaminhoRede(const QString &path);
// A stored photo path made reachable behind a server prefix: with a prefix, the first
// ':' is removed; without one, the path comes back unchanged.
QString AcertoCaminhoFoto(const QString &storedPath, const QString &serverPrefix);

} // namespace qv::datamodule
