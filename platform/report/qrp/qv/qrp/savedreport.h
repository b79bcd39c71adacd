#pragma once
// Saving and loading whole reports as .qrp files, and drawing a page as a picture.
//
//   QList<QByteArray> pages;   // EMF images, e.g. EmfRecorder::data() per page
//   QString err;
//   if (!qv::qrp::saveQrp(path, pages, true, &err)) show(err);
//   auto r = qv::qrp::loadQrp(path);
//   if (!r.ok) show(r.error);   // "Arquivo de relatório inválido ou danificado: x.qrp"
//   QImage img = qv::qrp::renderEmfPage(r.report.emfPages[0], QSize(794, 1123));
#include "qv/qrp/emf.h"
#include "qv/qrp/qrpagelist.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <optional>

namespace qv::qrp {

struct SavedReport {
    QList<QByteArray> emfPages;
    QDateTime created;          // the header's date-time (local)
    bool compressed = false;
    bool oldHeader = false;     // read from a 124-byte header
    std::optional<QrpPaper> paper;   // from the first page
};

struct LoadResult {
    bool ok = false;
    QString error;              // Portuguese, for the user
    SavedReport report;
};

// Writes the pages to path (replaced when it exists; written to a temporary name and
// renamed at the end, so a failed save leaves the old file). created defaults to now.
bool saveQrp(const QString &path, const QList<QByteArray> &pages, bool compress,
             QString *error = nullptr, const QDateTime &created = {});

// Reads every page of a .qrp file.
LoadResult loadQrp(const QString &path);

// A saved report opened for reading page by page, as a viewer shows it: opening reads
// the header and the two end records only, and each page is read and decoded when it is
// asked for. The last few pages asked for are kept, so zooming or repainting the page
// shown reads nothing again. The file stays open (read-only, shared) until close().
class SavedReportPages {
public:
    SavedReportPages();
    ~SavedReportPages();
    SavedReportPages(const SavedReportPages &) = delete;
    SavedReportPages &operator=(const SavedReportPages &) = delete;

    // Opens path (only a regular file); false with error() when it cannot be read.
    bool open(const QString &path);
    void close();
    bool isOpen() const;
    int pageCount() const;
    QString fileName() const { return m_fileName; }
    // Page n (1..pageCount()) as an EMF image; nothing with error() when it is damaged.
    std::optional<QByteArray> page(int n);
    QString error() const { return m_error; }
    // Pages read from the file and decoded so far (the kept ones are not counted again).
    int pagesDecoded() const;
    // A byte-for-byte copy of the open file to target (never over the open file itself).
    bool copyTo(const QString &target);

private:
    std::unique_ptr<TQRPageList> m_list;
    QString m_fileName;
    QString m_error;
    QList<QPair<int, QByteArray>> m_kept;   // most recent first
};

// Messages shown for file errors.
QString damagedFileMessage(const QString &path);   // "Arquivo de relatório inválido ou danificado: <nome>"
QString openFileMessage(const QString &path);      // "Não foi possível abrir o arquivo de relatório: <nome>"
QString saveFileMessage(const QString &path);      // "Não foi possível gravar o arquivo de relatório: <nome>"

} // namespace qv::qrp
