#include "qv/qrp/savedreport.h"

#include <QFileInfo>

namespace qv::qrp {

QString damagedFileMessage(const QString &path)
{
    return QStringLiteral("Arquivo de relatório inválido ou danificado: %1").arg(QFileInfo(path).fileName());
}

QString openFileMessage(const QString &path)
{
    return QStringLiteral("Não foi possível abrir o arquivo de relatório: %1").arg(QFileInfo(path).fileName());
}

QString saveFileMessage(const QString &path)
{
    return QStringLiteral("Não foi possível gravar o arquivo de relatório: %1").arg(QFileInfo(path).fileName());
}

bool saveQrp(const QString &path, const QList<QByteArray> &pages, bool compress, QString *error,
             const QDateTime &created)
{
    TQRPageList list;
    list.beginWriting();
    list.setCompression(compress);
    if (created.isValid())
        list.setClock([created] { return created; });
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    for (const QByteArray &page : pages)
        if (!list.AppendPage(page))
            return fail(saveFileMessage(path) + QStringLiteral(" (") + list.lastError() + QLatin1Char(')'));
    if (!list.CloseWriting())
        return fail(saveFileMessage(path));
    if (!list.CopyToFile(path))
        return fail(list.lastError());
    return true;
}

LoadResult loadQrp(const QString &path)
{
    LoadResult r;
    TQRPageList list;
    if (!list.OpenFile(path)) {
        r.error = list.lastError();
        return r;
    }
    r.report.created = list.header().dateTime();
    r.report.compressed = list.compression();
    r.report.oldHeader = list.oldHeader();
    r.report.emfPages.reserve(list.PageCount());
    for (int n = 1; n <= list.PageCount(); ++n) {
        auto page = list.ReadPage(n);
        if (!page) {
            r.error = list.lastError();
            r.report.emfPages.clear();
            return r;
        }
        r.report.emfPages.append(std::move(*page));
    }
    if (!r.report.emfPages.isEmpty())
        r.report.paper = detectPaper(r.report.emfPages.first());
    r.ok = true;
    return r;
}

} // namespace qv::qrp
