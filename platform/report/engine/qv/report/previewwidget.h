#pragma once
// A page view for finished reports: one page at a time, zoomed, on a grey desk.
// Used by the program's preview window and by the report-file viewer.
#include "qv/report/document.h"

#include <QScrollArea>
#include <memory>

namespace qv::report {

class PreviewWidget : public QScrollArea
{
    Q_OBJECT
public:
    explicit PreviewWidget(QWidget *parent = nullptr);
    ~PreviewWidget() override;

    // The pages shown; shared so that the caller and the view can both hold them.
    void setDocument(std::shared_ptr<const Document> doc);
    std::shared_ptr<const Document> document() const { return m_doc; }

    int pageNumber() const { return m_page; }     // 1-based; 0 without pages
    int pageCount() const { return m_doc ? m_doc->pageCount() : 0; }
    int zoom() const { return m_zoom; }           // percent of the real size

public slots:
    void setPageNumber(int n);                    // clamped to 1..count
    void firstPage() { setPageNumber(1); }
    void previousPage() { setPageNumber(m_page - 1); }
    void nextPage() { setPageNumber(m_page + 1); }
    void lastPage() { setPageNumber(pageCount()); }
    void setZoom(int percent);                    // clamped to 1..400
    void zoomToWidth();
    void zoomToFit();

signals:
    void pageChanged(int page, int count);
    void zoomChanged(int percent);

private:
    class PageView;
    void relayout();
    QSizeF currentPagePx() const;

    std::shared_ptr<const Document> m_doc;
    PageView *m_view = nullptr;
    int m_page = 0;
    int m_zoom = 100;
};

} // namespace qv::report
