#include "qv/report/previewwidget.h"

#include <QPainter>
#include <QScrollBar>

namespace qv::report {

class PreviewWidget::PageView : public QWidget
{
public:
    explicit PageView(PreviewWidget *owner) : QWidget(nullptr), m_owner(owner) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        const auto &doc = m_owner->m_doc;
        if (!doc || m_owner->m_page < 1 || m_owner->m_page > doc->pageCount())
            return;
        const Page &page = doc->pages[size_t(m_owner->m_page - 1)];
        const qreal scale = m_owner->m_zoom / 100.0 * logicalDpiX() / kPxPerInch;
        const QSizeF s = page.sizePx() * scale;
        const QRectF paper(kDesk, kDesk, s.width(), s.height());
        p.fillRect(paper.translated(3, 3), QColor(64, 64, 64));
        p.fillRect(paper, Qt::white);
        p.save();
        p.setClipRect(paper);
        p.translate(paper.topLeft());
        page.paint(p, scale);
        p.restore();
    }

public:
    static constexpr int kDesk = 12;

private:
    PreviewWidget *m_owner;
};

PreviewWidget::PreviewWidget(QWidget *parent) : QScrollArea(parent)
{
    m_view = new PageView(this);
    setWidget(m_view);
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    relayout();
}

PreviewWidget::~PreviewWidget() = default;

void PreviewWidget::setDocument(std::shared_ptr<const Document> doc)
{
    m_doc = std::move(doc);
    m_page = pageCount() > 0 ? 1 : 0;
    relayout();
    emit pageChanged(m_page, pageCount());
}

void PreviewWidget::setPageNumber(int n)
{
    const int count = pageCount();
    n = count == 0 ? 0 : qBound(1, n, count);
    if (n == m_page)
        return;
    m_page = n;
    relayout();
    verticalScrollBar()->setValue(0);
    emit pageChanged(m_page, count);
}

void PreviewWidget::setZoom(int percent)
{
    percent = qBound(1, percent, 400);
    if (percent == m_zoom)
        return;
    m_zoom = percent;
    relayout();
    emit zoomChanged(m_zoom);
}

QSizeF PreviewWidget::currentPagePx() const
{
    if (m_doc && m_page >= 1 && m_page <= m_doc->pageCount())
        return m_doc->pages[size_t(m_page - 1)].sizePx();
    return PageSetup().sizePx();
}

void PreviewWidget::zoomToWidth()
{
    const qreal avail = viewport()->width() - 2 * PageView::kDesk - 4;
    const qreal w = currentPagePx().width() * logicalDpiX() / kPxPerInch;
    setZoom(qMax(1, int(avail / w * 100)));
}

void PreviewWidget::zoomToFit()
{
    const QSizeF s = currentPagePx() * (logicalDpiX() / kPxPerInch);
    const qreal zw = (viewport()->width() - 2 * PageView::kDesk - 4) / s.width();
    const qreal zh = (viewport()->height() - 2 * PageView::kDesk - 4) / s.height();
    setZoom(qMax(1, int(qMin(zw, zh) * 100)));
}

void PreviewWidget::relayout()
{
    const QSizeF s = currentPagePx() * (m_zoom / 100.0 * logicalDpiX() / kPxPerInch);
    m_view->resize(int(s.width()) + 2 * PageView::kDesk + 4, int(s.height()) + 2 * PageView::kDesk + 4);
    m_view->update();
}

} // namespace qv::report
