#pragma once
// DADOS/REC.INI: the correspondent texts of the manual receipt ("Correspondente:"), one a
// line. A new installation gets the usual ones; the shop edits the file as it likes.
#include <QString>
#include <QStringList>

namespace qv::receipt {

// The texts a new REC.INI holds.
QStringList correspondentesPadrao();

// Writes REC.INI with the texts above into `pastaDados` (the DADOS folder) when that
// folder has no file of that name in any case. True when a file is there afterwards.
bool garantirRecIni(const QString &pastaDados, QString *erro = nullptr);

} // namespace qv::receipt
