/*
 * Sends a report to the screen or straight to a printer, and lets the on-screen preview print it,
 * export it as PDF or save it. TForm_impressao asks for the destination: Button2Click either lays
 * out the first page and hands the layout to a TForm_impressao_pers, or renders the whole report
 * and prints it. In the preview window QRPreview1 does the paging and zooming, and its signals
 * drive the labels. The print, PDF and save handlers first call documentoPronto, which puts the
 * complete document in m_doc. The preview gets a bare pointer to the report, so Relatorio is
 * released only after that window is gone.
 */
#include "qv/printing/tform_impressao.h"

#include "qv/datahome.h"
#include "qv/messages.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::printing {

QString choosePrinter(QWidget *parent, const QStringList &printers, const QString &current);

// ---------------------------------------------------------------- preview window

static QToolButton *toolButton(QWidget *parent, QStyle::StandardPixmap icon, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setText(text);
    b->setToolTip(hint);
    // An empty caption, as the page buttons pass, gives an icon alone; a caption such as "PDF"
    // stands beside its icon.
    b->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
}

// Builds the widgets first and connects them last, so the starting values set here trigger no
// handler. Every child has the dialog or one of its widgets as parent, and Qt deletes them with
// it.
TForm_impressao_pers::TForm_impressao_pers(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm_impressao_pers"));
    setWindowTitle(QStringLiteral("QUORVEL - Sistema Comercial"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(1024, 720);

    auto *top = new QWidget(this);
    top->setAutoFillBackground(true);
    auto *topLay = new QHBoxLayout(top);
    IMG_Logo = new QLabel(top);
    // A null logo leaves the label empty. Otherwise the image is fitted into 120 x 48 with its
    // proportions kept: a 600 x 100 logo becomes 120 x 20, a 300 x 300 one 48 x 48.
    const QImage logo = qv::report::companyLogo();
    if (!logo.isNull())
        IMG_Logo->setPixmap(QPixmap::fromImage(logo.scaled(120, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    auto *titles = new QVBoxLayout;
    lbl_Titulo = new QLabel(QStringLiteral("Título"), top);
    QFont tf = lbl_Titulo->font();
    tf.setPointSize(14);
    tf.setBold(true);
    lbl_Titulo->setFont(tf);
    Lbl_SubTitulo = new QLabel(QStringLiteral("Relatório - Visualização Padrão"), top);
    titles->addWidget(lbl_Titulo);
    titles->addWidget(Lbl_SubTitulo);
    topLay->addWidget(IMG_Logo);
    topLay->addLayout(titles, 1);

    auto *bar = new QWidget(this);
    auto *barLay = new QHBoxLayout(bar);
    barLay->setContentsMargins(4, 2, 4, 2);
    BTN_Imprimir = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&Imprimir"), bar);
    BTN_Imprimir->setToolTip(QStringLiteral("Imprimir"));
    BTN_Primeira = toolButton(bar, QStyle::SP_MediaSkipBackward, {}, QStringLiteral("Primeira Página"));
    BTN_Anterior = toolButton(bar, QStyle::SP_MediaSeekBackward, {}, QStringLiteral("Página Anterior"));
    BTN_Proxima = toolButton(bar, QStyle::SP_MediaSeekForward, {}, QStringLiteral("Próxima Página"));
    BTN_Ultima = toolButton(bar, QStyle::SP_MediaSkipForward, {}, QStringLiteral("Última Página"));
    BTN_PaginaInteira = toolButton(bar, QStyle::SP_TitleBarNormalButton, {}, QStringLiteral("Página Inteira"));
    BTN_LarguraPagina = toolButton(bar, QStyle::SP_TitleBarMaxButton, {}, QStringLiteral("Largura da Página"));
    BTN_Zoom100 = toolButton(bar, QStyle::SP_FileDialogDetailedView, QStringLiteral("100 %"), QStringLiteral("100 %"));
    BTN_Configurar = new QPushButton(QStringLiteral("Configurar"), bar);
    BTN_Pdf = toolButton(bar, QStyle::SP_DialogSaveButton, QStringLiteral("PDF"), QStringLiteral("Exporte Para PDF"));
    BTN_Salvar = toolButton(bar, QStyle::SP_DriveFDIcon, QStringLiteral("Salvar"), QStringLiteral("Salvar Relatório"));
    BTN_Fechar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Fechar"), bar);
    BTN_Fechar->setToolTip(QStringLiteral("Sair"));
    txtPagina = new QLabel(QStringLiteral("0 / 0"), bar);
    txtPagina->setMinimumWidth(70);
    txtPagina->setAlignment(Qt::AlignCenter);
    T_Zoom = new QLabel(QStringLiteral("0 %"), bar);
    T_Zoom->setToolTip(QStringLiteral("Zoom Atual"));
    T_Zoom->setMinimumWidth(50);
    TrackBar1 = new QSlider(Qt::Horizontal, bar);
    // The range has to come before the value: a new QSlider ends at 99 and would cut the 100 down
    // to that.
    TrackBar1->setRange(0, 200);
    TrackBar1->setValue(100);
    TrackBar1->setToolTip(QStringLiteral("zoom"));
    TrackBar1->setMaximumWidth(200);
    // The order of this list is the order of the controls on the bar. The element type is spelled
    // out because the pointers are of different widget classes.
    for (QWidget *w : std::initializer_list<QWidget *>{BTN_Imprimir, BTN_Primeira, BTN_Anterior, BTN_Proxima, BTN_Ultima,
                                                       BTN_PaginaInteira, BTN_LarguraPagina, BTN_Zoom100, BTN_Configurar,
                                                       BTN_Pdf, BTN_Salvar, BTN_Fechar, txtPagina, T_Zoom, TrackBar1})
        barLay->addWidget(w);
    barLay->addStretch(1);

    QRPreview1 = new qv::report::PreviewWidget(this);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(top);
    lay->addWidget(bar);
    lay->addWidget(QRPreview1, 1);

    connect(BTN_Primeira, &QToolButton::clicked, QRPreview1, &qv::report::PreviewWidget::firstPage);
    connect(BTN_Anterior, &QToolButton::clicked, QRPreview1, &qv::report::PreviewWidget::previousPage);
    connect(BTN_Proxima, &QToolButton::clicked, QRPreview1, &qv::report::PreviewWidget::nextPage);
    connect(BTN_Ultima, &QToolButton::clicked, QRPreview1, &qv::report::PreviewWidget::lastPage);
    connect(BTN_PaginaInteira, &QToolButton::clicked, QRPreview1, &qv::report::PreviewWidget::zoomToFit);
    connect(BTN_LarguraPagina, &QToolButton::clicked, QRPreview1, &qv::report::PreviewWidget::zoomToWidth);
    connect(BTN_Zoom100, &QToolButton::clicked, QRPreview1, [this] { QRPreview1->setZoom(100); });
    // Slider and preview follow each other: moving the slider sets the zoom, and zoomChanged comes
    // back through showZoom, which blocks the slider's signal to end the circle.
    connect(TrackBar1, &QSlider::valueChanged, QRPreview1, &qv::report::PreviewWidget::setZoom);
    connect(QRPreview1, &qv::report::PreviewWidget::pageChanged, this, &TForm_impressao_pers::showPage);
    connect(QRPreview1, &qv::report::PreviewWidget::zoomChanged, this, &TForm_impressao_pers::showZoom);
    // Pages may still be laid out while the window is open, so a failure can arrive long after
    // Button2Click's own try block. The message is shown first, then the preview closes itself.
    connect(QRPreview1, &qv::report::PreviewWidget::layoutFailed, this, [this](const QString &detail) {
        qv::Messages::error(QStringLiteral("Falha ao preparar o relatório. DETALHE: ") + detail, this);
        reject();
    });
    connect(BTN_Imprimir, &QPushButton::clicked, this, &TForm_impressao_pers::ImprimirClick);
    connect(BTN_Pdf, &QToolButton::clicked, this, &TForm_impressao_pers::PdfClick);
    connect(BTN_Salvar, &QToolButton::clicked, this, &TForm_impressao_pers::SalvarClick);
    connect(BTN_Configurar, &QPushButton::clicked, this, &TForm_impressao_pers::ConfigurarClick);
    connect(BTN_Fechar, &QPushButton::clicked, this, &QDialog::accept);
    // Override cursors form a stack, so one restore may not be enough; the loop empties it however
    // the dialog ends.
    connect(this, &QDialog::finished, this, [] {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    });

    // Each shortcut belongs to the dialog, so the keys work whichever control of the window has
    // the focus.
    auto key = [this](QKeySequence k, auto fn) { connect(new QShortcut(k, this), &QShortcut::activated, this, fn); };
    key(QKeySequence(Qt::Key_PageDown), [this] { QRPreview1->nextPage(); });
    key(QKeySequence(Qt::Key_PageUp), [this] { QRPreview1->previousPage(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { QRPreview1->firstPage(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_End), [this] { QRPreview1->lastPage(); });
}

// Takes a document that is already complete. The report stays the caller's and must outlive this
// window, because ImprimirClick and ConfigurarClick use it later; it may be null, and both check
// for that.
void TForm_impressao_pers::setReport(qv::report::Report *report, std::shared_ptr<const qv::report::Document> doc)
{
    m_report = report;
    m_doc = doc;
    // The pointer is moved only after m_doc has taken its copy; the other way round m_doc would be
    // left null.
    QRPreview1->setDocument(std::move(doc));
}

// Takes a layout that may still have pages to do. The preview widget becomes its owner, and m_doc
// stays empty until documentoPronto asks for the finished document.
void TForm_impressao_pers::setReport(qv::report::Report *report, std::unique_ptr<qv::report::Layout> layout)
{
    m_report = report;
    m_doc.reset();
    QRPreview1->setReportLayout(std::move(layout));
}

// Overwrites m_doc with what the preview returns, null included, so the handlers must test the
// result before they use *m_doc. On false they leave without a message of their own.
bool TForm_impressao_pers::documentoPronto()
{
    m_doc = QRPreview1->finishedDocument();
    return m_doc != nullptr;
}

// Sets the opening zoom. Button2Click calls it after show(), when the widgets have their real size
// for the width calculation. The fixed 155 comes after zoomToWidth and is therefore the zoom asked
// for last.
void TForm_impressao_pers::prepareView()
{
    QRPreview1->zoomToWidth();
    TrackBar1->setValue(155);
    // The slider emits valueChanged only when its value really changes. If it already stood at 155
    // the line above would do nothing, so the zoom is also set directly.
    QRPreview1->setZoom(155);
    showZoom(QRPreview1->zoom());
    // The opening zoom is shown with a blank before the sign; later changes without it.
    T_Zoom->setText(QStringLiteral("%1 %").arg(QRPreview1->zoom()));
}

// While the layout is running, page 3 reads "3 / ..."; once it has finished with 12 pages the same
// page reads "3 / 12".
void TForm_impressao_pers::showPage(int page, int count)
{
    // the total is shown once known
    if (QRPreview1->layoutFinished())
        txtPagina->setText(QStringLiteral("%1 / %2").arg(page).arg(count));
    else
        txtPagina->setText(QStringLiteral("%1 / ...").arg(page));
}

void TForm_impressao_pers::showZoom(int zoom)
{
    // Without the blocker the slider would call setZoom from inside the zoom notification. It also
    // stops at 200, so a zoom of 250 would be pulled back to 200; blocked, the slider rests at its
    // end while the label says 250%.
    const QSignalBlocker block(TrackBar1);
    TrackBar1->setValue(zoom);
    T_Zoom->setText(QStringLiteral("%1%").arg(zoom));
}

// Prints to the printer stored in the report, which ConfigurarClick may have changed. With no
// report the printer name passed is empty.
void TForm_impressao_pers::ImprimirClick()
{
    if (!documentoPronto())
        return;
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = printToPrinter(*m_doc, m_report ? m_report->printerName() : QString(), &error);
    // The wait cursor is taken off before the message box opens, so the user does not answer it
    // under an hourglass. The export handlers keep the same order.
    QApplication::restoreOverrideCursor();
    if (!ok)
        qv::Messages::error(error, this);
}

QString pastaRelatorios()
{
    const QString pasta = qv::dataPath(QStringLiteral("Relatorios"));
    // mkpath creates missing parent folders too and does nothing when the folder is already there,
    // so this can run on each call.
    QDir().mkpath(pasta);
    return pasta;
}

// The file the save dialogs start on: the report's title in the data home's report
// folder (never the process's working folder).
static QString suggestedName(const qv::report::Document &doc, const QString &ext)
{
    // The title " Vendas 01/02 " with ".pdf" gives "Vendas 01_02.pdf". Slashes and colons are
    // replaced because they would be read as part of a path; a blank title falls back to
    // "relatorio".
    QString base = doc.title.trimmed();
    if (base.isEmpty())
        base = QStringLiteral("relatorio");
    for (QChar &c : base)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            c = QLatin1Char('_');
    return pastaRelatorios() + QLatin1Char('/') + base + ext;
}

void TForm_impressao_pers::PdfClick()
{
    if (!documentoPronto())
        return;
    QString path = chooseSaveFile(this, QStringLiteral("Exporte Para PDF"), QStringLiteral("Arquivo PDF (*.pdf)"),
                                  suggestedName(*m_doc, QStringLiteral(".pdf")));
    // An empty path means no file was chosen, so nothing is written or reported.
    if (path.isEmpty())
        return;
    // Only a name without a suffix gets one: "vendas" becomes "vendas.pdf", while "vendas.old"
    // stays as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = qv::report::exportPdf(*m_doc, path, &error);
    QApplication::restoreOverrideCursor();
    if (!ok)
        qv::Messages::error(QStringLiteral("Falha ao gerar o arquivo PDF. DETALHE: ") + error, this);
    else
        qv::Messages::info(QStringLiteral("Relatório exportado para o arquivo:\r") + QDir::toNativeSeparators(path), this);
}

void TForm_impressao_pers::SalvarClick()
{
    if (!documentoPronto())
        return;
    QString path = chooseSaveFile(this, QStringLiteral("Salvar Relatório"),
                                  QStringLiteral("Relatório (*.qrp);;Arquivo PDF (*.pdf)"),
                                  suggestedName(*m_doc, QStringLiteral(".qrp")));
    if (path.isEmpty())
        return;
    // The suffix of the chosen name decides the format, not the filter picked in the dialog. It is
    // lowered so that "X.PDF" also counts as PDF; anything else, no suffix included, goes to
    // saveQrp.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty())
        path += QStringLiteral(".qrp");
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = suffix == QLatin1String("pdf") ? qv::report::exportPdf(*m_doc, path, &error)
                                                   : qv::report::saveQrp(*m_doc, path, &error);
    QApplication::restoreOverrideCursor();
    // An empty error text would give a blank message box, so a general message with the path takes
    // its place.
    if (!ok)
        qv::Messages::error(error.isEmpty() ? QStringLiteral("Não foi possível gravar o arquivo ") + path : error, this);
    else
        qv::Messages::info(QStringLiteral("Relatório salvo no arquivo:\r") + QDir::toNativeSeparators(path), this);
}

// Stores the chosen printer in the report, where the next ImprimirClick reads it. An empty choice
// leaves the present printer as it was.
void TForm_impressao_pers::ConfigurarClick()
{
    const QStringList printers = printerNames();
    if (printers.isEmpty()) {
        qv::Messages::warning(QStringLiteral("Não está sendo possível localizar impressoras em seu computador. Favor instale alguma ou reinicie o computador para que as mesmas fiquem disponíveis!"), this);
        return;
    }
    const QString chosen = choosePrinter(this, printers, m_report ? m_report->printerName() : QString());
    if (!chosen.isEmpty() && m_report)
        m_report->setPrinterName(chosen);
}

// ---------------------------------------------------------------- destination dialog

TForm_impressao::TForm_impressao(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm_impressao"));
    setWindowTitle(QStringLiteral("QUORVEL - Impressão"));
    auto *lay = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Impressão Preparada! Escolha como deseja:"), this);
    QFont hf = heading->font();
    hf.setBold(true);
    heading->setFont(hf);
    RB_Visualizar = new QRadioButton(QStringLiteral("Visualizar em Tela"), this);
    RB_Imprimir = new QRadioButton(QStringLiteral("Imprimir direto"), this);
    // Preview is the preselected choice, so Enter or F3 straight away opens the window and prints
    // nothing.
    RB_Visualizar->setChecked(true);
    Button2 = new QPushButton(QStringLiteral("INICIAR (F3)"), this);
    Button1 = new QPushButton(QStringLiteral("&Cancelar"), this);
    Button2->setDefault(true);
    lay->addWidget(heading);
    lay->addWidget(RB_Visualizar);
    lay->addWidget(RB_Imprimir);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    lay->addLayout(buttons);
    connect(Button2, &QPushButton::clicked, this, &TForm_impressao::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TForm_impressao::Button1Click);
    connect(new QShortcut(QKeySequence(Qt::Key_F3), this), &QShortcut::activated, this, &TForm_impressao::Button2Click);
}

TForm_impressao::~TForm_impressao() = default;

// Runs the chosen destination once. Relatorio is released and the dialog accepted only on success.
void TForm_impressao::Button2Click()
{
    // The preview runs its own event loop inside this method, and a click or F3 can be repeated.
    // The flag goes up before any work, so a second start returns here.
    if (m_started)
        return;
    m_started = true;
    // With no report there is nothing to show or print, and the dialog simply ends as accepted.
    if (!Relatorio) {
        accept();
        return;
    }
    bool ok = true;
    QString error;
    std::shared_ptr<qv::report::Document> doc;
    std::unique_ptr<qv::report::Layout> layout;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // the preview lays out the pages as they are wanted; printing needs them all
        if (RB_Visualizar->isChecked()) {
            // The first page is laid out inside the try block, so a report that fails at once is
            // reported here and opens no empty preview.
            layout = std::make_unique<qv::report::Layout>(*Relatorio);
            layout->layOutUntil(1);
        } else {
            doc = std::make_shared<qv::report::Document>(Relatorio->render());
        }
    } catch (const std::exception &e) {
        ok = false;
        error = QStringLiteral("Falha ao preparar o relatório. DETALHE: ") + QString::fromUtf8(e.what());
    }
    // Reached after success and after a caught exception alike, which keeps the override set above
    // balanced.
    QApplication::restoreOverrideCursor();
    if (ok) {
        // The window lives on the stack of this block, so it is destroyed before Relatorio.reset()
        // below frees the report it points to.
        TForm_impressao_pers preview(this);
        preview.lbl_Titulo->setText(Empresa);
        preview.Lbl_SubTitulo->setText(Titulo);
        if (RB_Visualizar->isChecked()) {
            preview.setReport(Relatorio.get(), std::move(layout));
            preview.setWindowState(Qt::WindowMaximized);
            // show() comes first so that prepareView works on the visible, maximized window;
            // exec() then waits until it is closed. Its result is not used: either way of closing
            // counts as done.
            preview.show();
            preview.prepareView();
            preview.exec();
        } else {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            ok = printToPrinter(*doc, Relatorio->printerName(), &error);
            QApplication::restoreOverrideCursor();
        }
    }
    if (!ok) {
        // The dialog stays open with INICIAR spent; Cancelar releases the report.
        qv::Messages::error(error, this);
        return;
    }
    Relatorio.reset();
    accept();
}

// Gives up: clears any override cursors still stacked, frees the report and rejects, so the caller
// can tell this from a completed run.
void TForm_impressao::Button1Click()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    Relatorio.reset();
    reject();
}

} // namespace qv::printing
