#pragma once
// Embedded Firebird environment of one process.
//
// Call prepareEmbedded() before the first Firebird client call of the process. It creates
// a private Firebird root at `rootDir`:
//   rootDir/firebird.conf   ServerMode = SuperClassic (so several processes - the main
//                           program and the label program - can open one file at once)
//   rootDir/plugins, intl, UDF, firebird.msg, plugins.conf  -> symlinks to the system's
//                           /usr/lib/x86_64-linux-gnu/firebird/3.0 entries
//   rootDir/lock/           the lock folder shared by every process using this root
// and sets FIREBIRD=rootDir and FIREBIRD_LOCK=rootDir/lock.
//
// Idempotent within a process: a second call with the same folder does nothing; a call
// with another folder after the first one is ignored (libfbclient reads the environment
// once) and logged with qWarning. Safe against another process preparing the same folder
// at the same time. Throws DbError when the folder cannot be prepared.
#include <QString>

namespace qv::db {

void prepareEmbedded(const QString &rootDir);

// The root prepared in this process (empty before prepareEmbedded()).
QString embeddedRoot();

// Folder of the system's Firebird files (plugins, intl, ...), overridable with the
// environment variable QV_FIREBIRD_SYSTEM_DIR.
QString systemFirebirdDir();

} // namespace qv::db
