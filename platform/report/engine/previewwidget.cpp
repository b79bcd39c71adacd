#include "qv/report/previewwidget.h"

#include "qv/report/report.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace qv::report {

namespace {
constexpr int kFirstSliceMs = 60; // after page 1, before the window shows it
constexpr int kSliceMs = 15;      // between events: the window keeps answering
} // namespace

class PreviewWidget::PageView : public QWidget
{
public:
    explicit PageView(PreviewWidget *owner) : QWidget(nullptr), m_owner(owner) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        const Page *current = m_owner->currentPage();
        if (!current)
            return;
        const Page &page = *current;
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
    m_idle = new QTimer(this);
    m_idle->setInterval(0);
    connect(m_idle, &QTimer::timeout, this, &PreviewWidget::layOutMore);
    relayout();
}

PreviewWidget::~PreviewWidget() = default;

int PreviewWidget::pageCount() const
{
    if (m_layout)
        return m_layout->readyPages();
    return m_doc ? m_doc->pageCount() : 0;
}

const Page *PreviewWidget::currentPage() const
{
    if (m_page < 1 || m_page > pageCount())
        return nullptr;
    const Document &d = m_layout ? m_layout->document() : *m_doc;
    return &d.pages[size_t(m_page - 1)];
}

void PreviewWidget::setDocument(std::shared_ptr<const Document> doc)
{
    m_idle->stop();
    m_layout.reset();
    m_doc = std::move(doc);
    m_page = pageCount() > 0 ? 1 : 0;
    relayout();
    emit pageChanged(m_page, pageCount());
}

void PreviewWidget::setReportLayout(std::unique_ptr<Layout> layout)
{
    m_idle->stop();
    m_doc.reset();
    m_layout = std::move(layout);
    // page 1 at once; a short report is usually whole after a first slice, so its
    // page count is shown from the start
    try {
        m_layout->layOutUntil(1);
        m_layout->layOutFor(kFirstSliceMs);
    } catch (const std::exception &e) {
        fail(e);
        return;
    }
    m_page = pageCount() > 0 ? 1 : 0;
    if (m_layout->finished())
        finishLayout();
    else
        m_idle->start();
    relayout();
    emit pageChanged(m_page, pageCount());
}

// Short slices on the window's thread, so that the window keeps answering.
void PreviewWidget::layOutMore()
{
    if (!m_layout) {
        m_idle->stop();
        return;
    }
    bool done = false;
    try {
        done = m_layout->layOutFor(kSliceMs);
    } catch (const std::exception &e) {
        fail(e);
        return;
    }
    if (done)
        finishLayout();
}

void PreviewWidget::fail(const std::exception &e)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    m_idle->stop();
    m_layout.reset();
    m_doc.reset();
    m_page = 0;
    relayout();
    emit pageChanged(m_page, 0);
    emit layoutFailed(QString::fromUtf8(e.what()));
}

void PreviewWidget::finishLayout()
{
    if (!m_layout)
        return;
    m_idle->stop();
    const bool wait = !m_layout->finished();
    if (wait)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_doc = std::make_shared<const Document>(m_layout->take());
    } catch (const std::exception &e) {
        fail(e);
        return;
    }
    m_layout.reset();
    if (wait)
        QApplication::restoreOverrideCursor();
    if (m_page == 0 && pageCount() > 0)
        m_page = 1;
    relayout();
    emit pageChanged(m_page, pageCount());
    emit layoutDone(pageCount());
}

std::shared_ptr<const Document> PreviewWidget::finishedDocument()
{
    finishLayout();
    return m_doc;
}

void PreviewWidget::lastPage()
{
    finishLayout();
    setPageNumber(pageCount());
}

void PreviewWidget::setPageNumber(int n)
{
    if (m_layout && n > m_layout->readyPages()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            m_layout->layOutUntil(n);
        } catch (const std::exception &e) {
            fail(e);
            return;
        }
        QApplication::restoreOverrideCursor();
        if (m_layout->finished())
            finishLayout();
    }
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
    if (const Page *p = currentPage())
        return p->sizePx();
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
