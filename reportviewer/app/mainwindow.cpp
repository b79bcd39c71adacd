#include "mainwindow.h"

#include "qv/messages.h"
#include "qv/qrp/emf.h"
#include "qv/qrp/savedreport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace qv::viewer {

namespace {
constexpr double kScreenDpi = 96.0;

std::function<std::unique_ptr<QPrinter>()> &printerFactory()
{
    static std::function<std::unique_ptr<QPrinter>()> f = [] {
        auto p = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        return p;
    };
    return f;
}

QString saveFailedMessage() { return QStringLiteral("Cannot save Report!\rPlease make sure the selected file is not in use..."); }
} // namespace

// ---------------------------------------------------------------- preview

PagePreview::PagePreview(QWidget *parent) : QScrollArea(parent), m_label(new QLabel)
{
    m_label->setAlignment(Qt::AlignCenter);
    setWidget(m_label);
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
}

void PagePreview::setReport(qv::qrp::SavedReportPages *report)
{
    m_report = report;
    m_page = 1;
    m_emf.clear();
    if (m_report && m_report->pageCount() > 0)
        m_emf = m_report->page(1).value_or(QByteArray());
    render();
}

bool PagePreview::setPageNumber(int n)
{
    if (!m_report)
        return false;
    const std::optional<QByteArray> emf = m_report->page(n);
    if (!emf)
        return false;
    m_page = n;
    m_emf = *emf;
    render();
    return true;
}

QSizeF PagePreview::pageMm()
{
    if (!showingPage())
        return QSizeF(210, 297);
    return qv::qrp::emfPageSizeMm(m_emf).value_or(QSizeF(210, 297));
}

void PagePreview::setZoom(int percent)
{
    m_fit = Fit::None;
    m_zoom = qBound(5, percent, 800);
    render();
    emit zoomChanged(m_zoom);
}

void PagePreview::zoomToWidth()
{
    m_fit = Fit::Width;
    fit();
}

void PagePreview::zoomToFit()
{
    m_fit = Fit::Page;
    fit();
}

// Measured on the scroll area itself, with room kept for the vertical scroll bar, so the
// bars coming and going do not change the fit (and cannot make it swing).
void PagePreview::fit()
{
    const QSizeF mm = pageMm();
    const double pageW = mm.width() / 25.4 * kScreenDpi, pageH = mm.height() / 25.4 * kScreenDpi;
    const int frame = 2 * frameWidth() + 20;
    const int bar = verticalScrollBar()->sizeHint().width();
    double z;
    if (m_fit == Fit::Width) {
        z = (width() - frame - bar) * 100.0 / pageW;
    } else {
        z = qMin((width() - frame) * 100.0 / pageW, (height() - frame) * 100.0 / pageH);
    }
    m_zoom = qBound(5, int(z), 800);
    render();
    emit zoomChanged(m_zoom);
}

void PagePreview::resizeEvent(QResizeEvent *e)
{
    QScrollArea::resizeEvent(e);
    if (m_fit != Fit::None && showingPage())
        fit();
}

void PagePreview::render()
{
    if (!showingPage() || m_emf.isEmpty()) {
        m_label->clear();
        m_label->adjustSize();
        return;
    }
    const QSizeF mm = pageMm();
    const double scale = m_zoom / 100.0 * kScreenDpi / 25.4;
    const QSize px(qMax(1, qRound(mm.width() * scale)), qMax(1, qRound(mm.height() * scale)));
    m_label->setPixmap(QPixmap::fromImage(qv::qrp::renderEmfPage(m_emf, px)));
    m_label->adjustSize();
}

// ---------------------------------------------------------------- orientation dialog

TfrmPDF::TfrmPDF(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("PDF Export"));
    auto *lay = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral(" Page Orientation "), this);
    auto *gl = new QVBoxLayout(group);
    rbPortrait = new QRadioButton(QStringLiteral("Portrait"), group);
    rbLandscape = new QRadioButton(QStringLiteral("Landscape"), group);
    rbPortrait->setChecked(true);
    gl->addWidget(rbPortrait);
    gl->addWidget(rbLandscape);
    lay->addWidget(group);
    auto *buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    lay->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        m_result = rbLandscape->isChecked() ? 1 : 0;
        m_canClose = true;
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        m_result = -1;
        m_canClose = true;
        QDialog::reject();
    });
}

int TfrmPDF::ask()
{
    exec();
    return m_result;
}

void TfrmPDF::showEvent(QShowEvent *e)
{
    m_canClose = false;
    m_result = -1;
    QDialog::showEvent(e);
}

void TfrmPDF::closeEvent(QCloseEvent *e)
{
    if (!m_canClose)
        e->ignore();
    else
        QDialog::closeEvent(e);
}

void TfrmPDF::reject()
{
    // Escape does not close it: only its two buttons do.
    if (m_canClose)
        QDialog::reject();
}

// ---------------------------------------------------------------- main window

void TfrmMain::setPrinterFactory(std::function<std::unique_ptr<QPrinter>()> f) { printerFactory() = std::move(f); }

TfrmMain::TfrmMain(const QStringList &args, QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Pagelune"));
    auto *central = new QWidget(this);
    auto *lay = new QVBoxLayout(central);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *pnlTop = new QWidget(central);
    auto *top = new QHBoxLayout(pnlTop);
    auto button = [&](const QString &caption, const QString &hint) {
        auto *b = new QPushButton(caption, pnlTop);
        b->setToolTip(hint);
        b->setFocusPolicy(Qt::NoFocus);
        top->addWidget(b);
        return b;
    };
    btnOpen = button(QStringLiteral("Open"), QStringLiteral("Open Report"));
    btnSave = button(QStringLiteral("Save"), QStringLiteral("Save Report"));
    btnPrint = button(QStringLiteral("Print"), QStringLiteral("Print Report"));
    top->addSpacing(8);
    btnFirstPage = button(QStringLiteral("|◀"), QStringLiteral("First Page"));
    btnPrev = button(QStringLiteral("◀"), QStringLiteral("Previous Page"));
    btnNext = button(QStringLiteral("▶"), QStringLiteral("Next Page"));
    btnLastPage = button(QStringLiteral("▶|"), QStringLiteral("Last Page"));
    top->addSpacing(8);
    lblZoom = new QLabel(pnlTop);
    lblZoom->setToolTip(QStringLiteral("Zoom Level"));
    lblZoom->setMinimumWidth(44);
    top->addWidget(lblZoom);
    btnZoomIn = button(QStringLiteral("+"), QStringLiteral("Zoom In"));
    btnZoomOut = button(QStringLiteral("-"), QStringLiteral("Zoom Out"));
    btnZoomToFit = button(QStringLiteral("[ ]"), QStringLiteral("Zoom To Fit"));
    btnZoomToWidth = button(QStringLiteral("| |"), QStringLiteral("Zoom To Width"));
    top->addSpacing(8);
    btnPDF = button(QStringLiteral("PDF"), QStringLiteral("Export as PDF"));
    btnBMP = button(QStringLiteral("BMP"), QStringLiteral("Export each page as BMP"));
    btnJPG = button(QStringLiteral("JPG"), QStringLiteral("Export each page as JPG"));
    btnEMF = button(QStringLiteral("EMF"), QStringLiteral("Export each page as EMF"));
    btnWMF = button(QStringLiteral("WMF"), QStringLiteral("Export each page as WMF"));
    top->addStretch();
    for (QPushButton *b : {btnFirstPage, btnPrev, btnNext, btnLastPage, btnZoomIn, btnZoomOut, btnZoomToFit, btnZoomToWidth})
        b->setMaximumWidth(36);
    for (QPushButton *b : {btnPDF, btnBMP, btnJPG, btnEMF, btnWMF, btnOpen, btnSave, btnPrint})
        b->setMaximumWidth(52);
    lay->addWidget(pnlTop);

    pnlTitle = new QLabel(QStringLiteral("Pagelune 1.0"), central);
    pnlTitle->setAlignment(Qt::AlignCenter);
    QFont tf = pnlTitle->font();
    tf.setPointSize(28);
    tf.setBold(true);
    pnlTitle->setFont(tf);
    pnlTitle->setStyleSheet(QStringLiteral("color: rgb(0, 128, 192);"));
    lay->addWidget(pnlTitle, 1);
    QR = new PagePreview(central);
    QR->hide();
    lay->addWidget(QR, 1);
    setCentralWidget(central);
    sbMain = new QLabel(QStringLiteral("No file opened"));
    statusBar()->addWidget(sbMain, 1);
    // Resizable: the page fits the width of the window again at every size.
    resize(776, 558);
    setMinimumSize(640, 400);

    chooseOpenFile = [this](const QString &title, const QString &filter) {
        // The dialog starts at the report opened last.
        return QFileDialog::getOpenFileName(this, title, m_fileName, filter);
    };
    chooseSaveFile = [this](const QString &title, const QString &filter, const QString &ext) {
        QFileDialog dlg(this, title, QString(), filter);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        if (!ext.isEmpty())
            dlg.setDefaultSuffix(ext.mid(1));
        return dlg.exec() == QDialog::Accepted ? dlg.selectedFiles().value(0) : QString();
    };
    frmPDF = new TfrmPDF(this);
    askOrientation = [this] { return frmPDF->ask(); };

    connect(btnOpen, &QPushButton::clicked, this, &TfrmMain::btnOpenClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmMain::btnSaveClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmMain::btnPrintClick);
    connect(btnFirstPage, &QPushButton::clicked, this, &TfrmMain::btnFirstPageClick);
    connect(btnPrev, &QPushButton::clicked, this, &TfrmMain::btnPrevClick);
    connect(btnNext, &QPushButton::clicked, this, &TfrmMain::btnNextClick);
    connect(btnLastPage, &QPushButton::clicked, this, &TfrmMain::btnLastPageClick);
    connect(btnZoomIn, &QPushButton::clicked, this, &TfrmMain::btnZoomInClick);
    connect(btnZoomOut, &QPushButton::clicked, this, &TfrmMain::btnZoomOutClick);
    connect(btnZoomToFit, &QPushButton::clicked, this, &TfrmMain::btnZoomToFitClick);
    connect(btnZoomToWidth, &QPushButton::clicked, this, &TfrmMain::btnZoomToWidthClick);
    int tag = 1;
    for (QPushButton *b : {btnPDF, btnBMP, btnJPG, btnEMF, btnWMF}) {
        const int t = tag++;
        connect(b, &QPushButton::clicked, this, [this, t] { DoExport(t); });
    }
    for (QPushButton *b : {btnSave, btnPrint, btnFirstPage, btnPrev, btnNext, btnLastPage, btnZoomIn, btnZoomOut,
                           btnZoomToFit, btnZoomToWidth, btnPDF, btnBMP, btnJPG, btnEMF, btnWMF})
        b->setEnabled(false);
    connect(QR, &PagePreview::zoomChanged, this, [this] { showZoom(); });
    showZoom();
    QR->setToolTip(QStringLiteral("Pagelune\n") + sbMain->text());
    QR->viewport()->installEventFilter(this);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    const QString first = args.value(0);
    if (!first.isEmpty() && QFileInfo(first).suffix().toUpper() == QLatin1String("QRP")) {
        if (OpenReport(first)) {
            UpdateStatus();
            EnableButtons();
        }
    }
    if (args.value(1).toUpper() == QLatin1String("/P") && pageCount() > 0)
        btnPrintClick();
}

QString TfrmMain::statusText() const { return sbMain->text(); }

bool TfrmMain::OpenReport(const QString &fileName)
{
    // The previous report is closed first, also when the new one cannot be read.
    closeReport();
    auto report = std::make_unique<qv::qrp::SavedReportPages>();
    if (!report->open(fileName)) {
        qv::Messages::error(report->error(), this, QStringLiteral("Pagelune"));
        return false;
    }
    // Page 1 is read here and nothing more: the other pages when they are shown.
    if (report->pageCount() > 0 && !report->page(1)) {
        qv::Messages::error(report->error(), this, QStringLiteral("Pagelune"));
        return false;
    }
    m_report = std::move(report);
    pnlTitle->hide();
    QR->show();
    m_fileName = fileName;
    m_page = 1;
    QR->setReport(m_report.get());
    QRExport.setReport(m_report.get());
    return true;
}

// Back to the empty window: no report, title panel, every button but "Open" disabled.
void TfrmMain::closeReport()
{
    QR->setReport(nullptr);
    QR->setZoom(100);
    QRExport.setReport(nullptr);
    m_report.reset();
    m_fileName.clear();
    m_page = 1;
    QR->hide();
    pnlTitle->show();
    sbMain->setText(QStringLiteral("No file opened"));
    QR->setToolTip(QStringLiteral("Pagelune\n") + sbMain->text());
    EnableButtons(false);
}

void TfrmMain::showZoom() { lblZoom->setText(QString::number(QR->zoom()) + QLatin1Char('%')); }

void TfrmMain::UpdateStatus()
{
    QR->zoomToWidth();
    showZoom();
    sbMain->setText(QStringLiteral("%1 (page %2 of %3)").arg(m_fileName).arg(m_page).arg(pageCount()));
    // The hint shows the status from the file name on.
    const QString status = sbMain->text();
    QR->setToolTip(QStringLiteral("Pagelune\n") + status.mid(status.lastIndexOf(QLatin1Char('/')) + 1));
}

void TfrmMain::EnableButtons(bool enabled)
{
    for (QPushButton *b : {btnSave, btnPrint, btnFirstPage, btnPrev, btnNext, btnLastPage, btnZoomIn, btnZoomOut,
                           btnZoomToFit, btnZoomToWidth, btnPDF, btnBMP, btnJPG, btnEMF, btnWMF})
        b->setEnabled(enabled);
}

void TfrmMain::btnOpenClick()
{
    const QString f = chooseOpenFile(QStringLiteral("Open Report"), QStringLiteral("QuickReport Files (*.qrp)"));
    if (f.isEmpty() || !QFileInfo::exists(f))
        return;
    if (OpenReport(f)) {
        UpdateStatus();
        EnableButtons();
    }
}

void TfrmMain::btnSaveClick()
{
    const QString target = chooseSaveFile(QStringLiteral("Save"), QStringLiteral("QuickReport Files (*.qrp)"), QStringLiteral(".qrp"));
    if (target.isEmpty() || !m_report)
        return;
    // A byte-for-byte copy of the file being shown, from the copy held open: written under
    // a temporary name beside the target and renamed at the end, so a failed save leaves
    // the old file; a copy over the report being shown is refused.
    const bool ok = m_report->copyTo(target);
    if (ok)
        qv::Messages::info(QStringLiteral("Report saved!"), this, QStringLiteral("Pagelune"));
    else
        qv::Messages::error(saveFailedMessage(), this, QStringLiteral("Pagelune"));
}

void TfrmMain::btnPrintClick()
{
    if (pageCount() == 0)
        return;
    std::unique_ptr<QPrinter> printer = printerFactory()();
    if (!printer)
        return;
    printer->setDocName(QFileInfo(m_fileName).fileName());
    QPainter painter;
    for (int i = 0; i < pageCount(); ++i) {
        const std::optional<QByteArray> page = m_report->page(i + 1);
        if (!page) {
            if (painter.isActive())
                painter.end();
            qv::Messages::error(m_report->error(), this, QStringLiteral("Pagelune"));
            return;
        }
        const QByteArray &emf = *page;
        const QSizeF mm = qv::qrp::emfPageSizeMm(emf).value_or(QSizeF(210, 297));
        const QPageLayout::Orientation o = mm.width() > mm.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
        const QSizeF portraitMm = o == QPageLayout::Landscape ? mm.transposed() : mm;
        printer->setPageLayout(QPageLayout(QPageSize(portraitMm, QPageSize::Millimeter), o, QMarginsF()));
        if (i == 0) {
            if (!painter.begin(printer.get())) {
                qv::Messages::error(QStringLiteral("Cannot print Report!"), this, QStringLiteral("Pagelune"));
                return;
            }
        } else {
            printer->newPage();
        }
        qv::qrp::playEmf(emf, painter, QRectF(QPointF(0, 0), QSizeF(printer->width(), printer->height())));
    }
    painter.end();
}

void TfrmMain::goTo(int page)
{
    if (page < 1 || page > pageCount())
        return;
    if (!QR->setPageNumber(page)) {
        // A damaged page is said once; the page shown stays.
        qv::Messages::error(m_report->error(), this, QStringLiteral("Pagelune"));
        return;
    }
    m_page = page;
    UpdateStatus();
}

void TfrmMain::btnFirstPageClick() { goTo(1); }
void TfrmMain::btnPrevClick() { if (m_page >= 2) goTo(m_page - 1); }
void TfrmMain::btnNextClick() { if (m_page < pageCount()) goTo(m_page + 1); }
void TfrmMain::btnLastPageClick() { goTo(pageCount()); }
void TfrmMain::btnZoomInClick() { QR->setZoom(QR->zoom() + 25); showZoom(); }
void TfrmMain::btnZoomOutClick() { QR->setZoom(QR->zoom() - 25); showZoom(); }
void TfrmMain::btnZoomToFitClick() { QR->zoomToFit(); showZoom(); }
void TfrmMain::btnZoomToWidthClick() { QR->zoomToWidth(); showZoom(); }

bool TfrmMain::FormMouseWheel(QWheelEvent *e)
{
    if (!QR->showingPage())
        return false;
    const int notches = e->angleDelta().y() / 120;
    if (notches != 0) {
        QR->setZoom(QR->zoom() + 2 * notches);
        showZoom();
    }
    return true;
}

void TfrmMain::wheelEvent(QWheelEvent *e)
{
    if (FormMouseWheel(e))
        e->accept();
    else
        e->ignore();
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == QR->viewport() && e->type() == QEvent::Wheel)
        return FormMouseWheel(static_cast<QWheelEvent *>(e));
    return QMainWindow::eventFilter(watched, e);
}

void TfrmMain::DoExport(int tag)
{
    if (pageCount() == 0)
        return;
    if (tag == 1) {
        const int orientation = askOrientation();
        if (orientation < 0)
            return;
        const QString f = chooseSaveFile(QStringLiteral("Export as PDF"), QStringLiteral("PDF File (*.pdf)"), QStringLiteral(".pdf"));
        if (f.isEmpty())
            return;
        QCoreApplication::processEvents();
        QRExport.ExportPDF(f, orientation == 1);
        return;
    }
    static const char *const titles[] = {"BMP", "JPG", "EMF", "WMF"};
    const QString kind = QString::fromLatin1(titles[tag - 2]);
    const QString f = chooseSaveFile(QStringLiteral("Export each page as ") + kind,
                                     kind + QStringLiteral(" Files (*.") + kind.toLower() + QLatin1Char(')'), QString());
    if (f.isEmpty())
        return;
    QCoreApplication::processEvents();
    switch (tag) {
    case 2: QRExport.ExportBMP(f); break;
    case 3: QRExport.ExportJPG(f); break;
    case 4: QRExport.ExportEMF(f); break;
    case 5: QRExport.ExportWMF(f); break;
    }
}

void RegisterAssociation(const QString &programPath)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return;
    QDir().mkpath(data + QStringLiteral("/mime/packages"));
    QDir().mkpath(data + QStringLiteral("/applications"));
    QFile mime(data + QStringLiteral("/mime/packages/pagelune-qrp.xml"));
    if (mime.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        mime.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                   "  <mime-type type=\"application/x-pagelune-qrp\">\n"
                   "    <comment>Relatório salvo (QRP)</comment>\n"
                   "    <glob pattern=\"*.qrp\" case-sensitive=\"false\"/>\n"
                   "  </mime-type>\n"
                   "</mime-info>\n");
    }
    QFile desktop(data + QStringLiteral("/applications/pagelune.desktop"));
    if (desktop.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QString quoted = programPath;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        const QString text = QStringLiteral(
            "[Desktop Entry]\nType=Application\nName=Pagelune\nComment=Visualizador de relatórios salvos\n"
            "Exec=\"%1\" %f\nMimeType=application/x-pagelune-qrp;\nTerminal=false\nCategories=Office;Viewer;\n"
            "Actions=print;\n\n[Desktop Action print]\nName=Imprimir\nExec=\"%1\" %f /p\n").arg(quoted);
        desktop.write(text.toUtf8());
    }
}

} // namespace qv::viewer
