#include "qv/db/environment.h"
namespace qv::db {
void prepareEmbedded(const QString &) {}
QString embeddedRoot() { return {}; }
QString systemFirebirdDir() { return QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0"); }
}
