#pragma once
// TQRStream: the byte store behind a saved report. While a report is produced it
// lives in memory up to a limit and then moves to a temporary file ("QRP" prefix in
// the temporary folder, removed with the store). Opened on an existing file it only
// reads it (shared with other processes) and never deletes it.
#include <QByteArray>
#include <QFile>
#include <QRecursiveMutex>
#include <QString>
#include <QTemporaryFile>
#include <memory>

class QIODevice;

namespace qv::qrp {

class TQRStream {
public:
    enum class Origin { Begin, Current, End };

    // Store for writing, in memory until it grows past memoryLimit bytes.
    explicit TQRStream(qint64 memoryLimit = 100000);
    // Store reading an existing file; isOpen() tells whether it could be opened. Only a
    // regular file is opened (never a pipe or a device, which could block the reader).
    explicit TQRStream(const QString &fileName);
    // Store reading bytes already in memory (a report received or embedded elsewhere).
    static std::unique_ptr<TQRStream> fromBytes(const QByteArray &data);
    ~TQRStream();

    TQRStream(const TQRStream &) = delete;
    TQRStream &operator=(const TQRStream &) = delete;

    bool isOpen() const;
    bool isReadOnly() const { return m_readOnly; }
    bool inMemory() const;
    QString fileName() const;        // the file read, or the temporary file, or empty
    QString errorString() const { return m_error; }
    bool notRegularFile() const { return m_notRegular; }   // refused: a pipe, device or folder

    qint64 read(char *buffer, qint64 count);          // bytes read (0 at the end, -1 on error)
    qint64 write(const char *buffer, qint64 count);   // bytes written (-1 on error)
    qint64 seek(qint64 offset, Origin origin = Origin::Begin); // new position, -1 on error
    qint64 position() const;
    // Cuts a store being written back to newSize bytes (not beyond its size) and moves
    // the position there.
    bool truncate(qint64 newSize);
    qint64 size() const;

    // Reads exactly count bytes or fails (nothing consumed beyond the end).
    bool readExact(char *buffer, qint64 count);
    bool readInt32(qint32 &value);
    bool writeInt32(qint32 value);

    // Copies the whole store to target from position 0 in chunks of 10240 bytes;
    // the position ends at the end of the store.
    bool copyTo(QIODevice &target);

    QRecursiveMutex &lock() const { return m_lock; }

private:
    bool moveToFile();

    mutable QRecursiveMutex m_lock;
    bool m_readOnly = false;
    bool m_fromBytes = false;   // read-only over m_buffer
    qint64 m_memoryLimit = 100000;
    QByteArray m_buffer;        // in memory
    qint64 m_pos = 0;
    std::unique_ptr<QFile> m_file;            // the file being read
    QString m_fileName;                       // its name
    qint64 m_fileSize = 0;                    // its size when opened (it is only read)
    bool m_notRegular = false;
    std::unique_ptr<QTemporaryFile> m_temp;   // our own temporary file
    QString m_error;
};

} // namespace qv::qrp
