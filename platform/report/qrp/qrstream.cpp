/*
 * Gives one seekable byte stream over three backings: a file opened read-only, a fixed byte array,
 * or a growing memory buffer that becomes a temporary file once it passes a limit. Reads, writes
 * and seeks go to the open file or temporary file if there is one, and otherwise to the buffer and
 * its own position. The integer, exact-read and copy helpers are built on those primitives. Public
 * methods take the same lock and call one another while holding it, so it has to be recursive.
 */
#include "qv/qrp/qrstream.h"

#include <QDir>
#include <QIODevice>
#include <QMutexLocker>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::qrp {

TQRStream::TQRStream(qint64 memoryLimit) : m_memoryLimit(memoryLimit) {}

TQRStream::TQRStream(const QString &fileName) : m_readOnly(true)
{
    // Opened without waiting and checked before anything is read: a named pipe or a
    // device would block the reader (or never end), so only a regular file is taken.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        m_notRegular = true;
        m_error = QStringLiteral("não é um arquivo comum");
        return;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Unbuffered: the page store reads a few bytes here and there while it walks the
    // records, and whole pages in one read.
    m_file = std::make_unique<QFile>();
    if (!m_file->open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        m_error = m_file->errorString();
        m_file.reset();
        ::close(fd);
        return;
    }
    m_fileName = fileName;
    // Taken once at opening: size() keeps returning this value, and seeks in the file are bounded
    // by it.
    m_fileSize = qint64(st.st_size);
}

std::unique_ptr<TQRStream> TQRStream::fromBytes(const QByteArray &data)
{
    // The limit of 0 never takes effect, because write() refuses a read-only stream before it
    // compares sizes.
    auto s = std::make_unique<TQRStream>(qint64(0));
    s->m_readOnly = true;
    s->m_fromBytes = true;
    s->m_buffer = data;
    return s;
}

TQRStream::~TQRStream()
{
    QMutexLocker l(&m_lock);
    m_file.reset();
    if (m_temp) {
        m_temp->close();
        m_temp->remove();
        m_temp.reset();
    }
}

bool TQRStream::isOpen() const
{
    QMutexLocker l(&m_lock);
    // A read-only stream without a file counts as open only if it came from fromBytes(), so a
    // failed open gives false while an empty byte array still gives true.
    return !m_readOnly || m_file || m_fromBytes;
}

bool TQRStream::inMemory() const
{
    QMutexLocker l(&m_lock);
    return !m_readOnly && !m_temp;
}

QString TQRStream::fileName() const
{
    QMutexLocker l(&m_lock);
    if (m_file)
        return m_fileName;
    if (m_temp)
        return m_temp->fileName();
    return {};
}

static QIODevice *deviceOf(QFile *file, QTemporaryFile *temp)
{
    // Null means that neither file exists and the caller must use the memory buffer.
    return file ? static_cast<QIODevice *>(file) : static_cast<QIODevice *>(temp);
}

qint64 TQRStream::read(char *buffer, qint64 count)
{
    QMutexLocker l(&m_lock);
    if (count <= 0)
        return 0;
    if (QIODevice *d = deviceOf(m_file.get(), m_temp.get())) {
        qint64 n = d->read(buffer, count);
        if (n < 0)
            m_error = d->errorString();
        return n;
    }
    // A stream whose file could not be opened reports an error here, not the 0 that means end of
    // data.
    if (m_readOnly && !m_fromBytes)
        return -1;
    // A seek may have left the position past the end: with 10 bytes and position 15 the difference
    // is -5, which becomes 0 and reads as end of data.
    const qint64 avail = qMax<qint64>(0, m_buffer.size() - m_pos);
    const qint64 n = qMin(avail, count);
    if (n > 0) {
        std::memcpy(buffer, m_buffer.constData() + m_pos, size_t(n));
        m_pos += n;
    }
    return n;
}

qint64 TQRStream::write(const char *buffer, qint64 count)
{
    QMutexLocker l(&m_lock);
    if (m_readOnly) {
        m_error = QStringLiteral("somente leitura");
        return -1;
    }
    if (count <= 0)
        return 0;
    if (m_temp) {
        qint64 n = m_temp->write(buffer, count);
        if (n != count)
            m_error = m_temp->errorString();
        return n;
    }
    // Writing overwrites in place and grows only by the excess: 4 bytes at position 8 of a 10-byte
    // buffer replace two and extend it to 12.
    const qint64 end = m_pos + count;
    if (end > m_buffer.size())
        m_buffer.resize(end, '\0');   // a gap left by a seek past the end reads as zeros
    std::memcpy(m_buffer.data() + m_pos, buffer, size_t(count));
    m_pos = end;
    // Checked after the copy, so the bytes just written move to the file too. A buffer of exactly
    // the limit stays in memory.
    if (m_buffer.size() > m_memoryLimit && !moveToFile())
        return -1;
    return count;
}

bool TQRStream::moveToFile()
{
    auto temp = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/QRPXXXXXX.tmp"));
    temp->setAutoRemove(true);
    if (!temp->open()) {
        m_error = temp->errorString();
        return false;
    }
    // The file must continue at the same position as the buffer, which need not be its end.
    if (temp->write(m_buffer) != m_buffer.size() || !temp->seek(m_pos)) {
        m_error = temp->errorString();
        return false;
    }
    // Handed over only once the content and position are in place. On an earlier failure the local
    // object removes its file and the buffer remains in use.
    m_temp = std::move(temp);
    m_buffer = QByteArray();
    return true;
}

qint64 TQRStream::seek(qint64 offset, Origin origin)
{
    QMutexLocker l(&m_lock);
    qint64 base = 0;
    if (origin == Origin::Current)
        base = position();
    else if (origin == Origin::End)
        base = size();
    const qint64 target = base + offset;
    if (target < 0)
        return -1;
    if (QIODevice *d = deviceOf(m_file.get(), m_temp.get())) {
        // Reading past the end of a file is refused rather than left to the read.
        if (m_readOnly && target > size())
            return -1;
        if (!d->seek(target))
            return -1;
        return target;
    }
    // For a byte array the end itself is a valid target, one byte further is not.
    if (m_readOnly && (!m_fromBytes || target > m_buffer.size()))
        return -1;
    // Past the end only the position moves; the size changes with the next write.
    m_pos = target;
    return target;
}

bool TQRStream::truncate(qint64 newSize)
{
    QMutexLocker l(&m_lock);
    // Only shrinks, or keeps the size; in both cases the position ends up at the new end.
    if (m_readOnly || newSize < 0 || newSize > size())
        return false;
    if (m_temp) {
        if (!m_temp->resize(newSize) || !m_temp->seek(newSize)) {
            m_error = m_temp->errorString();
            return false;
        }
        return true;
    }
    m_buffer.truncate(newSize);
    m_pos = newSize;
    return true;
}

qint64 TQRStream::position() const
{
    QMutexLocker l(&m_lock);
    if (QIODevice *d = deviceOf(m_file.get(), m_temp.get()))
        return d->pos();
    return m_pos;
}

qint64 TQRStream::size() const
{
    QMutexLocker l(&m_lock);
    if (m_file)
        return m_fileSize;
    if (QIODevice *d = deviceOf(m_file.get(), m_temp.get()))
        return d->size();
    return m_buffer.size();
}

// Repeats read() until count bytes have arrived. On false, the bytes read so far are consumed and
// the position is not restored.
bool TQRStream::readExact(char *buffer, qint64 count)
{
    QMutexLocker l(&m_lock);
    qint64 done = 0;
    while (done < count) {
        qint64 n = read(buffer + done, count - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool TQRStream::readInt32(qint32 &value)
{
    char b[4];
    if (!readExact(b, 4))
        return false;
    // Assigned only after all four bytes arrived, so value is untouched on failure. Bytes 2C 01 00
    // 00 give 300.
    value = qFromLittleEndian<qint32>(b);
    return true;
}

bool TQRStream::writeInt32(qint32 value)
{
    char b[4];
    qToLittleEndian<qint32>(value, b);
    return write(b, 4) == 4;
}

bool TQRStream::copyTo(QIODevice &target)
{
    // Held for the whole copy, so no other thread can move the position between chunks. The
    // position is left where reading stopped, not where it was before the call.
    QMutexLocker l(&m_lock);
    if (seek(0) != 0)
        return false;
    char chunk[10240];
    for (;;) {
        const qint64 n = read(chunk, sizeof chunk);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        // A short write counts as failure, and the target's message becomes this stream's error.
        if (target.write(chunk, n) != n) {
            m_error = target.errorString();
            return false;
        }
    }
    return true;
}

} // namespace qv::qrp
