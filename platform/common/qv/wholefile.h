#pragma once
// Files written whole or not at all.
//
// The new contents go to a temporary file in the target's own folder (so the final step
// is a rename on one file system); every write is checked, the file is flushed to the
// disk (fsync) and only then renamed over the target, and the folder is synced. When any
// step fails the temporary file is removed, the previous target stays as it was and the
// reason comes back as a text for the operator. A crash or a kill at any moment leaves
// either the old file or the new one, never a half-written target.
#include <QByteArray>
#include <QString>
#include <functional>

namespace qv {

// Permissions of the written file: kKeepPermissions keeps those of the file it replaces
// (0666 less the umask for a new file); otherwise the mode bits to set (e.g. 0600).
inline constexpr int kKeepPermissions = -1;

// Writes `target` through `write`, which is given the path of an empty temporary file
// beside the target (mode 0600, may be removed and recreated by the writer) and returns
// an empty text on success or the reason of its failure. Returns an empty text when the
// target now holds what was written, else the reason (in Portuguese) with the target
// left untouched.
QString writeFileWhole(const QString &target, const std::function<QString(const QString &tempPath)> &write,
                       int permissions = kKeepPermissions);

// The same for contents held in memory.
QString writeFileWhole(const QString &target, const QByteArray &contents, int permissions = kKeepPermissions);

// Copies `source` over `target` whole or not at all (checked reads and writes).
QString copyFileWhole(const QString &source, const QString &target, int permissions = kKeepPermissions);

// Writes all of `size` bytes to the open descriptor `fd` (retrying short writes and
// interrupted calls); false with errno set on failure.
bool writeAllToFd(int fd, const char *data, qint64 size);

} // namespace qv
