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

namespace qv::qrp {

namespace {
constexpr int kKeptPages = 4;
}

SavedReportPages::SavedReportPages() = default;
SavedReportPages::~SavedReportPages() = default;

bool SavedReportPages::open(const QString &path)
{
    close();
    auto list = std::make_unique<TQRPageList>();
    if (!list->OpenFile(path)) {
        m_error = list->lastError();
        return false;
    }
    m_list = std::move(list);
    m_fileName = path;
    return true;
}

void SavedReportPages::close()
{
    m_list.reset();
    m_kept.clear();
    m_fileName.clear();
    m_error.clear();
}

bool SavedReportPages::isOpen() const { return m_list != nullptr; }
int SavedReportPages::pageCount() const { return m_list ? m_list->PageCount() : 0; }
int SavedReportPages::pagesDecoded() const { return m_list ? m_list->pagesRead() : 0; }

std::optional<QByteArray> SavedReportPages::page(int n)
{
    if (!m_list) {
        m_error = QStringLiteral("Nenhum relatório aberto.");
        return std::nullopt;
    }
    for (qsizetype i = 0; i < m_kept.size(); ++i) {
        if (m_kept[i].first == n) {
            if (i > 0)
                m_kept.move(i, 0);
            return m_kept.first().second;
        }
    }
    auto p = m_list->ReadPage(n);
    if (!p) {
        m_error = m_list->lastError();
        return std::nullopt;
    }
    m_kept.prepend({n, *p});
    while (m_kept.size() > kKeptPages)
        m_kept.removeLast();
    return p;
}

bool SavedReportPages::copyTo(const QString &target)
{
    if (!m_list) {
        m_error = saveFileMessage(target);
        return false;
    }
    if (!m_list->CopyToFile(target)) {
        m_error = m_list->lastError();
        return false;
    }
    return true;
}

} // namespace qv::qrp
