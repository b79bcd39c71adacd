#include "qv/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

QString sysError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

QString failure(const QString &target, const QString &why)
{
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QDir::toNativeSeparators(target), why);
}

// fsync of a file or folder by its path; 0 or errno.
int syncPath(const QByteArray &path, bool folder)
{
    const int fd = ::open(path.constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int err = 0;
    if (::fsync(fd) != 0 && !(folder && errno == EINVAL))
        err = errno;
    if (::close(fd) != 0 && err == 0 && errno != EINTR)
        err = errno;
    return err;
}

// The process's umask, read without changing it (umask() would race other threads).
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint m = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(m);
            }
    return 022;
}

} // namespace

bool writeAllToFd(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(std::min<qint64>(size, 1 << 20)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

QString writeFileWhole(const QString &targetPath, const std::function<QString(const QString &)> &write, int permissions)
{
    QString target = QFileInfo(targetPath).absoluteFilePath();
    // a symbolic link keeps pointing where it did: the file it names is replaced
    if (const QFileInfo li(target); li.isSymLink())
        target = li.symLinkTarget();
    const QFileInfo info(target);
    if (info.exists() && !info.isFile())
        return failure(targetPath, QStringLiteral("o caminho não é um arquivo comum"));
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder))
        return failure(targetPath, QStringLiteral("a pasta %1 não pôde ser criada").arg(folder));

    mode_t mode = 0;
    if (permissions >= 0) {
        mode = mode_t(permissions) & 07777;
    } else {
        struct stat st {};
        if (::stat(QFile::encodeName(target).constData(), &st) == 0)
            mode = st.st_mode & 07777;
        else
            mode = 0666 & ~currentUmask();
    }

    QByteArray temp = QFile::encodeName(folder + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return failure(targetPath, sysError(errno));
    ::close(fd);
    const QString tempPath = QFile::decodeName(temp);
    auto abandon = [&](const QString &why) {
        ::unlink(temp.constData());
        return failure(targetPath, why);
    };

    QString why;
    try {
        why = write(tempPath);
    } catch (...) {
        why = QStringLiteral("erro inesperado ao gerar o conteúdo");
    }
    if (!why.isEmpty())
        return abandon(why);
    struct stat st {};
    if (::lstat(temp.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return abandon(QStringLiteral("o arquivo temporário não foi gerado"));
    if (::chmod(temp.constData(), mode) != 0)
        return abandon(sysError(errno));
    if (const int err = syncPath(temp, false))
        return abandon(sysError(err));
    if (::rename(temp.constData(), QFile::encodeName(target).constData()) != 0)
        return abandon(sysError(errno));
    syncPath(QFile::encodeName(folder), true); // the rename itself; the new file is complete either way
    return {};
}

QString writeFileWhole(const QString &target, const QByteArray &contents, int permissions)
{
    return writeFileWhole(
        target,
        [&](const QString &temp) -> QString {
            const int fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0)
                return sysError(errno);
            if (!writeAllToFd(fd, contents.constData(), contents.size())) {
                const int err = errno;
                ::close(fd);
                return sysError(err);
            }
            if (::close(fd) != 0 && errno != EINTR)
                return sysError(errno);
            return {};
        },
        permissions);
}

QString copyFileWhole(const QString &source, const QString &target, int permissions)
{
    return writeFileWhole(
        target,
        [&](const QString &temp) -> QString {
            const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
            if (in < 0)
                return QStringLiteral("%1: %2").arg(source, sysError(errno));
            const int out = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (out < 0) {
                const int err = errno;
                ::close(in);
                return sysError(err);
            }
            QString why;
            QByteArray buf(1 << 20, Qt::Uninitialized);
            for (;;) {
                const ssize_t n = ::read(in, buf.data(), size_t(buf.size()));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0) {
                    why = QStringLiteral("%1: %2").arg(source, sysError(errno));
                    break;
                }
                if (n == 0)
                    break;
                if (!writeAllToFd(out, buf.constData(), n)) {
                    why = sysError(errno);
                    break;
                }
            }
            ::close(in);
            if (::close(out) != 0 && errno != EINTR && why.isEmpty())
                why = sysError(errno);
            return why;
        },
        permissions);
}

} // namespace qv
