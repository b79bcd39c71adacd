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
#include <QString>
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

// Messages shown for file errors.
QString damagedFileMessage(const QString &path);   // "Arquivo de relatório inválido ou danificado: <nome>"
QString openFileMessage(const QString &path);      // "Não foi possível abrir o arquivo de relatório: <nome>"
QString saveFileMessage(const QString &path);      // "Não foi possível gravar o arquivo de relatório: <nome>"

} // namespace qv::qrp
