#pragma once
// The installation's data home: what the shop's users call "the program's folder".
// QUORVEL_HOME when set, else ~/Quorvel. Every program of the suite resolves it here.
#include <QString>

namespace qv {

QString dataHome();                       // absolute, without trailing slash; created on demand
QString dataPath(const QString &relative); // dataHome() + "/" + relative, each part matched case-insensitively when it exists
QString userConfigDir();                  // ~/.config/quorvel (user-level values), created on demand

// Finds an existing entry of `dir` whose name equals `name` ignoring case; returns the
// full path of the existing entry, or dir + "/" + name when there is none.
QString findCaseInsensitive(const QString &dir, const QString &name);

} // namespace qv
