#pragma once
// A page view for finished reports: one page at a time, zoomed, on a grey desk.
// Used by the program's preview window and by the report-file viewer. Given a layout in
// progress, it shows the first page as soon as it is ready and lays out the rest between
// events (pages asked for before that are laid out on demand).
#include "qv/report/document.h"

#include <QScrollArea>
#include <exception>
#include <memory>

class QTimer;

namespace qv::report {

class Layout;

class PreviewWidget : public QScrollArea
{
    Q_OBJECT
public:
    explicit PreviewWidget(QWidget *parent = nullptr);
    ~PreviewWidget() override;

    // The pages shown; shared so that the caller and the view can both hold them.
    void setDocument(std::shared_ptr<const Document> doc);
    // A layout just begun: page 1 is shown once ready, the rest laid out between events.
    void setReportLayout(std::unique_ptr<Layout> layout);
    // Null while a layout is in progress: see finishedDocument().
    std::shared_ptr<const Document> document() const { return m_doc; }
    // Finishes a layout in progress first (print, export).
    std::shared_ptr<const Document> finishedDocument();
    bool layoutFinished() const { return !m_layout; }

    int pageNumber() const { return m_page; }     // 1-based; 0 without pages
    // Pages that can be shown; the report's page count once the layout is finished.
    int pageCount() const;
    int zoom() const { return m_zoom; }           // percent of the real size

public slots:
    void setPageNumber(int n);                    // clamped to 1..count
    void firstPage() { setPageNumber(1); }
    void previousPage() { setPageNumber(m_page - 1); }
    void nextPage() { setPageNumber(m_page + 1); }
    void lastPage();
    void finishLayout();
    void setZoom(int percent);                    // clamped to 1..400
    void zoomToWidth();
    void zoomToFit();

signals:
    void pageChanged(int page, int count);
    void zoomChanged(int percent);
    void layoutDone(int count);
    // The rest of the layout failed: the pages are dropped.
    void layoutFailed(const QString &detail);

private:
    class PageView;
    void relayout();
    QSizeF currentPagePx() const;
    const Page *currentPage() const;
    void layOutMore();
    void fail(const std::exception &e);

    std::shared_ptr<const Document> m_doc;
    std::unique_ptr<Layout> m_layout;
    QTimer *m_idle = nullptr;
    PageView *m_view = nullptr;
    int m_page = 0;
    int m_zoom = 100;
};

} // namespace qv::report
