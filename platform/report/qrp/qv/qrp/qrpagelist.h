#pragma once
// TQRPageList: the page store of a saved report (.qrp).
//
// File layout (little-endian): a 128-byte header (format version 3 at 0, engine
// version 309 at 2, page count at 8, creation date-time as an OLE automation date at
// 16, compression flag at 25, every other byte 0), then one record per page:
//   int32 page number (from 1), int32 forward link (offset after the record),
//   page data, int32 back link (offset of the record's first byte).
// Page data is the EMF image, or with compression an int32 length followed by the
// TQRCompress code of the image. Old files with a 124-byte header are read too.
//
// Files are read as untrusted: the page count, the links and coded lengths are checked
// against the file when it is opened and when a page is read; a damaged file gives
// lastError() "Arquivo de relatório inválido ou danificado: <name>".
//
// Pages are read on demand: opening reads the header and the first and last records;
// a page between is found by walking the links from the nearest page found before, so
// opening costs the same for 10 pages or 100,000 and paging by one reads one record.
#include "qv/qrp/qrstream.h"

#include <QByteArray>
#include <QDateTime>
#include <QPageSize>
#include <QPageLayout>
#include <QRecursiveMutex>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

namespace qv::qrp {

constexpr int kQrpHeaderSize = 128;
constexpr int kQrpOldHeaderSize = 124;
constexpr qint16 kQrpFormatVersion = 3;
constexpr qint16 kQrpEngineVersion = 309;
constexpr qint64 kQrpMemoryLimit = 100000;

// OLE automation date (days since 30/12/1899, time of day as the fraction) <-> local time.
double toOleDate(const QDateTime &dt);
QDateTime fromOleDate(double d);   // invalid for NaN, infinities and years outside 100..9999

// The header in the current 128-byte layout.
struct QrpHeader {
    QByteArray raw;               // 128 bytes
    qint16 formatVersion() const;
    qint16 engineVersion() const;
    qint32 pageCount() const;
    double oleDate() const;
    QDateTime dateTime() const;
    bool compressed() const;      // byte 25 == 1
};

// Paper of the first page, from the report engine's paper table (1..26).
struct QrpPaper {
    int index = 0;                // 1 Letter ... 9 A4, 10 A4Small ... 26 ESheet
    QString name;                 // "A4Small"
    bool landscape = false;
    QPageSize pageSize() const;   // the Qt page size to print on
    QPageLayout::Orientation orientation() const { return landscape ? QPageLayout::Landscape : QPageLayout::Portrait; }
};
// Matches the page (frame of an EMF image) against the paper table in whole 4 mm
// steps, as measured on a screen of screenDpi; a later entry wins. Nothing when no
// entry matches.
std::optional<QrpPaper> detectPaper(const QByteArray &emfPage, int screenDpi = 96);

class TQRPageList {
public:
    TQRPageList();
    ~TQRPageList();

    TQRPageList(const TQRPageList &) = delete;
    TQRPageList &operator=(const TQRPageList &) = delete;

    // --- writing ---------------------------------------------------------------
    // Starts an empty store for writing (in memory up to memoryLimit bytes).
    void beginWriting(qint64 memoryLimit = kQrpMemoryLimit);
    void setCompression(bool compress) { m_compression = compress; }
    bool compression() const { return m_compression; }
    // Appends one page (an EMF image); the header is written with the first page.
    bool AppendPage(const QByteArray &emf);
    // Rewrites the header with the final page count and the current date-time.
    bool CloseWriting();
    bool WriteHeader();

    // --- reading ---------------------------------------------------------------
    // Opens a saved file for reading (shared, read-only) and checks its structure.
    bool OpenFile(const QString &name);
    // The same for a file already in memory; name is used in messages.
    bool OpenBytes(const QByteArray &data, const QString &name);
    bool ReadHeader();
    // Page n (1..PageCount) as an EMF image; nothing when n is out of range or the
    // page is damaged (see lastError()). A compressed page of length 0 is empty.
    std::optional<QByteArray> ReadPage(int n);
    // Walks and checks the links of every page (opening checks only both ends).
    bool IndexAllPages();
    // Pages read (and decoded) since the file was opened.
    int pagesRead() const { return m_pagesRead; }

    // Copies the whole store to name (created or replaced). Refuses the file the store
    // itself reads. The copy is written to a temporary name and renamed at the end.
    bool CopyToFile(const QString &name);

    int PageCount() const { return m_pageCount; }
    void Clear();   // page count 0, store dropped
    int headerSize() const { return m_headerSize; }
    const QrpHeader &header() const { return m_header; }
    bool oldHeader() const { return m_headerSize == kQrpOldHeaderSize; }
    TQRStream *stream() const { return m_stream.get(); }
    QString lastError() const { return m_error; }
    QString fileName() const { return m_fileName; }

    // Clock for the header's date-time (tests set a fixed one).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // 124 when the 4 bytes at offset 173 read "EMF" (an old header before an
    // uncompressed first page), else 128. The stream position is kept.
    static int DetectHeaderSize(TQRStream &stream);
    // Moves the fields of a 124-byte header into the 128-byte layout.
    static QByteArray WidenOldHeader(const QByteArray &old);

private:
    struct Record { qint64 start; qint64 end; };
    bool damaged(const QString &detail = {});
    bool indexRecords();
    bool stepForward();
    bool stepBackward();
    bool openStream(std::unique_ptr<TQRStream> stream);
    bool locate(int n);

    mutable QRecursiveMutex m_lock;
    std::unique_ptr<TQRStream> m_stream;
    bool m_compression = false;
    int m_pageCount = 0;
    int m_headerSize = kQrpHeaderSize;
    QrpHeader m_header;
    QVector<Record> m_records;   // checked record positions, page n at n - 1
    int m_front = 0;             // pages 1..m_front are found
    int m_back = 0;              // pages m_back..PageCount are found
    int m_pagesRead = 0;
    QString m_fileName;
    QString m_error;
    std::function<QDateTime()> m_clock;
};

} // namespace qv::qrp
