#pragma once
// The label program's settings file: Rotulex.ini in the data home.
//
//   [ETQ]    the printer settings, one key per control of the window
//   [BANCO]  CAMINHO_BD  database: empty for DADOS/CONTROLE.FDB of the data home (embedded),
//                        or "server:/path/CONTROLE.FDB", or another local file
//            USUARIO_BD  database user (read default "SYSDBA")
//            SENHA_BD    its password (read default empty: the embedded engine needs none)
//            The program never writes [BANCO]; the shop's technician does, and the file
//            should be readable only by the shop's operating-system users.
#include "qv/labelprinter/types.h"

#include <QString>

namespace qv {
class IniFile;
}

namespace rotulex {

QString settingsPath(); // qv::dataPath("Rotulex.ini")

// The values as the window's controls hold them (texts as typed, combo indexes; -1 when
// no item is chosen).
struct EtqSettings
{
    QString porta = QStringLiteral("LPT1");
    int modelo = int(qv::etq::Model::ZplII);
    QString temperatura = QStringLiteral("10");
    QString margemEsquerda = QStringLiteral("10");
    QString velocidade = QStringLiteral("-1");
    QString avanco;
    int dpi = int(qv::etq::Dpi::Dpi203);
    int backFeed = -1;
    int paginaDeCodigo = int(qv::etq::CodePage::Cp850);
    int origem = -1;
    bool memoria = true;
    QString espacoEntreCol = QStringLiteral("0");
};

// Reads section ETQ over `current` when the file exists: a missing key keeps the current
// value. Returns false when there is no file.
bool loadEtq(const qv::IniFile &ini, EtqSettings &current);
// Writes all twelve keys (creating the file).
void saveEtq(qv::IniFile &ini, const EtqSettings &s);

// Whole number typed in a control, or `fallback` when the text is not one.
int numberOr(const QString &text, int fallback);

// The printer settings of an activation. `base` holds what the printer keeps when a combo
// has no item chosen. Temperature falls back to 10, speed to -1, margin to 0.
qv::etq::PrinterConfig toPrinterConfig(const EtqSettings &s, const qv::etq::PrinterConfig &base);

struct DbSettings
{
    QString path;       // CAMINHO_BD as written (may be empty)
    QString user;
    QString password;
};
DbSettings loadDb(const qv::IniFile &ini);
// The database to open: the CAMINHO_BD given, or DADOS/CONTROLE.FDB of the data home.
QString databasePath(const DbSettings &db);
// True when the path names a database on a server ("host:/path", "host/port:/path").
bool isServerPath(const QString &path);

} // namespace rotulex
