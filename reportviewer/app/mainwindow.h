#pragma once
// The viewer's single window: opens a saved report, pages and zooms through it,
// prints it, saves a copy and exports its pages.
#include "pageexport.h"
#include "qv/qrp/savedreport.h"

#include <QDialog>
#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QScrollArea>
#include <functional>

class QPrinter;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace qv::viewer {

// Shows one page of the open report at a zoom (percent of its size on a 96 dpi screen).
// Fitted to the page width or to the whole page, it fits again whenever it is resized;
// a zoom set by hand stays as it is.
class PagePreview : public QScrollArea
{
    Q_OBJECT
public:
    explicit PagePreview(QWidget *parent = nullptr);
    // The report whose pages it shows (read on demand); nullptr shows nothing.
    void setReport(qv::qrp::SavedReportPages *report);
    // Shows page n; false (and the page shown stays) when the page cannot be read.
    bool setPageNumber(int n);
    int pageNumber() const { return m_page; }
    int zoom() const { return m_zoom; }
    void setZoom(int percent);
    void zoomToWidth();
    void zoomToFit();
    bool showingPage() const { return m_report && m_report->pageCount() > 0; }
    // The picture of the page shown (for tests).
    const QLabel *pageLabel() const { return m_label; }

signals:
    void zoomChanged(int percent);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    enum class Fit { None, Width, Page };
    void fit();
    void render();
    QSizeF pageMm();
    qv::qrp::SavedReportPages *m_report = nullptr;
    QByteArray m_emf;   // the page shown
    QLabel *m_label;
    int m_page = 1;
    int m_zoom = 100;
    Fit m_fit = Fit::None;
};

// Orientation question before a PDF export: 0 portrait, 1 landscape, -1 cancelled.
class TfrmPDF : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPDF(QWidget *parent = nullptr);
    int result() const { return m_result; }
    int ask();
    QRadioButton *rbPortrait;
    QRadioButton *rbLandscape;
    QPushButton *btnOK;
    QPushButton *btnCancel;

protected:
    void showEvent(QShowEvent *) override;
    void closeEvent(QCloseEvent *) override;
    void reject() override;

private:
    int m_result = -1;
    bool m_canClose = false;
};

class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    // args: the command line after the program name (file name, "/P").
    explicit TfrmMain(const QStringList &args = {}, QWidget *parent = nullptr);

    QPushButton *btnOpen, *btnSave, *btnPrint;
    QPushButton *btnFirstPage, *btnPrev, *btnNext, *btnLastPage;
    QLabel *lblZoom;
    QPushButton *btnZoomIn, *btnZoomOut, *btnZoomToFit, *btnZoomToWidth;
    QPushButton *btnPDF, *btnBMP, *btnJPG, *btnEMF, *btnWMF;
    QLabel *pnlTitle;
    QLabel *sbMain; // the status line (one simple panel)
    PagePreview *QR;
    TExportQR QRExport;

    int currentPage() const { return m_page; }
    int pageCount() const { return m_report ? m_report->pageCount() : 0; }
    // The open report (nullptr while none is open); pages are read from it on demand.
    qv::qrp::SavedReportPages *report() const { return m_report.get(); }
    QString statusText() const;
    QString openFileName() const { return m_fileName; }
    bool OpenReport(const QString &fileName);

    // Where "Print" goes; by default the system's default printer. Tests point it at a PDF.
    static void setPrinterFactory(std::function<std::unique_ptr<QPrinter>()> f);
    // File choosers (tests replace them): return an empty string for Cancel.
    std::function<QString(const QString &title, const QString &filter)> chooseOpenFile;
    std::function<QString(const QString &title, const QString &filter, const QString &defaultExt)> chooseSaveFile;
    std::function<int()> askOrientation;
    // The orientation question, made once for the run: it keeps its last answer selected.
    TfrmPDF *frmPDF;

    void btnOpenClick();
    void btnSaveClick();
    void btnPrintClick();
    void btnFirstPageClick();
    void btnPrevClick();
    void btnNextClick();
    void btnLastPageClick();
    void btnZoomInClick();
    void btnZoomOutClick();
    void btnZoomToFitClick();
    void btnZoomToWidthClick();
    void DoExport(int tag);

protected:
    void wheelEvent(QWheelEvent *e) override;
    // The wheel zooms wherever it turns in the window, also over the page.
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    bool FormMouseWheel(QWheelEvent *e);
    void UpdateStatus();
    void EnableButtons(bool enabled = true);
    void closeReport();
    void showZoom();
    void goTo(int page);
    std::unique_ptr<qv::qrp::SavedReportPages> m_report;
    QString m_fileName;
    int m_page = 1;
};

// Makes this program the desktop's handler of .qrp files (MIME type and .desktop entry
// under the user's XDG data folder). Failures are ignored: the viewer works without it.
void RegisterAssociation(const QString &programPath);

} // namespace qv::viewer
