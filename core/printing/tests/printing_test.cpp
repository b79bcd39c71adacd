#include "qv/printing/tform_impressao.h"

#include "qv/messages.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qv::printing;
using namespace qv::report;

namespace {

struct TrackedReport : Report
{
    explicit TrackedReport(bool *gone) : Report(QStringLiteral("LISTA")), m_gone(gone) {}
    ~TrackedReport() override { *m_gone = true; }
    bool *m_gone;
};

std::unique_ptr<TrackedReport> makeReport(bool *gone, int rows = 150)
{
    auto r = std::make_unique<TrackedReport>(gone);
    auto src = std::make_unique<VectorRowSource>(QStringList{"N"});
    for (int i = 1; i <= rows; ++i)
        src->addRow({i});
    r->setDataSource(std::move(src));
    r->pageHeader(30).label(0, 0, 300, 20, "CABEÇALHO");
    r->detail(16).field(0, 0, 100, 16, "N").mask("#00000");
    r->pageFooter(20).sysData(600, 0, 100, 16, SysData::PageNumber).prefix("Pág.: ");
    r->setPrinterName(QStringLiteral("Laser"));
    return r;
}

// Records what would have been printed.
struct PrintSpy
{
    struct Job { QString printer; int pages; };
    std::vector<Job> jobs;
    bool fail = false;
    PrintSpy()
    {
        setPrintHandler([this](const Document &d, const QString &printer, QString *err) {
            if (fail) {
                if (err) *err = QStringLiteral("Impressora fora de linha");
                return false;
            }
            jobs.push_back({printer, d.pageCount()});
            return true;
        });
    }
    ~PrintSpy() { setPrintHandler({}); }
};

// Runs `fn` on the preview window as soon as it is shown, then closes it.
void whenPreviewShows(std::function<void(TForm_impressao_pers &)> fn)
{
    QTimer::singleShot(0, [fn] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<TForm_impressao_pers *>(w); p && p->isVisible()) {
                fn(*p);
                p->BTN_Fechar->click();
                return;
            }
        ADD_FAILURE() << "preview not shown";
    });
}

} // namespace

TEST(PrintDialog, CaptionsAndCancelPrintsNothing)
{
    PrintSpy spy;
    bool gone = false;
    TForm_impressao dlg;
    dlg.Relatorio = makeReport(&gone);
    dlg.Titulo = QStringLiteral("Relatório de Clientes");
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("QUORVEL - Impressão"));
    EXPECT_TRUE(dlg.RB_Visualizar->isChecked());
    EXPECT_EQ(dlg.RB_Visualizar->text(), QStringLiteral("Visualizar em Tela"));
    EXPECT_EQ(dlg.RB_Imprimir->text(), QStringLiteral("Imprimir direto"));
    EXPECT_EQ(dlg.Button2->text(), QStringLiteral("INICIAR (F3)"));
    EXPECT_EQ(dlg.Button1->text(), QStringLiteral("&Cancelar"));
    dlg.show();
    dlg.Button1->click();
    EXPECT_TRUE(gone) << "the report is released";
    EXPECT_TRUE(spy.jobs.empty());
    EXPECT_FALSE(dlg.isVisible());
}

TEST(PrintDialog, DirectPrintOnceOnTheReportsPrinter)
{
    PrintSpy spy;
    bool gone = false;
    TForm_impressao dlg;
    dlg.Relatorio = makeReport(&gone);
    dlg.show();
    dlg.RB_Imprimir->setChecked(true);
    QTest::keyClick(&dlg, Qt::Key_F3);
    QTest::keyClick(&dlg, Qt::Key_F3);
    dlg.Button2Click();
    ASSERT_EQ(spy.jobs.size(), 1u);
    EXPECT_EQ(spy.jobs[0].printer, QStringLiteral("Laser"));
    EXPECT_EQ(spy.jobs[0].pages, 3);
    EXPECT_TRUE(gone);
}

TEST(PrintDialog, FailedPrintKeepsDialogThenCancelReleases)
{
    qv::ScriptedMessages msgs;
    PrintSpy spy;
    spy.fail = true;
    bool gone = false;
    TForm_impressao dlg;
    dlg.Relatorio = makeReport(&gone);
    dlg.show();
    dlg.RB_Imprimir->setChecked(true);
    dlg.Button2->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Impressora fora de linha"));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.started());
    EXPECT_FALSE(gone);
    dlg.Button1->click();
    EXPECT_TRUE(gone);
}

TEST(Preview, NavigationZoomPdfAndSavedReport)
{
    qv::ScriptedMessages msgs;
    PrintSpy spy;
    QTemporaryDir dir;
    QTemporaryDir home;
    qputenv("QUORVEL_HOME", home.path().toUtf8());
    QString nextFile;
    QStringList suggested;
    setFileChooser([&](QWidget *, const QString &, const QString &, const QString &name) {
        suggested << name;
        return nextFile;
    });
    bool gone = false;
    TForm_impressao dlg;
    dlg.Relatorio = makeReport(&gone);
    dlg.Titulo = QStringLiteral("Relatório de Clientes");
    dlg.Empresa = QStringLiteral("LOJA MODELO");
    dlg.show();
    bool ran = false;
    whenPreviewShows([&](TForm_impressao_pers &p) {
        ran = true;
        EXPECT_EQ(p.windowTitle(), QStringLiteral("QUORVEL - Sistema Comercial"));
        EXPECT_EQ(p.lbl_Titulo->text(), QStringLiteral("LOJA MODELO"));
        EXPECT_EQ(p.Lbl_SubTitulo->text(), QStringLiteral("Relatório de Clientes"));
        EXPECT_EQ(p.T_Zoom->text(), QStringLiteral("155 %"));
        EXPECT_EQ(p.TrackBar1->value(), 155);
        EXPECT_EQ(p.QRPreview1->zoom(), 155);
        EXPECT_EQ(p.txtPagina->text(), QStringLiteral("1 / 3"));
        EXPECT_EQ(p.BTN_Pdf->toolTip(), QStringLiteral("Exporte Para PDF"));
        EXPECT_EQ(p.BTN_Fechar->toolTip(), QStringLiteral("Sair"));
        p.BTN_Ultima->click();
        EXPECT_EQ(p.txtPagina->text(), QStringLiteral("3 / 3"));
        p.BTN_Proxima->click();
        EXPECT_EQ(p.txtPagina->text(), QStringLiteral("3 / 3"));
        p.BTN_Anterior->click();
        EXPECT_EQ(p.txtPagina->text(), QStringLiteral("2 / 3"));
        p.BTN_Primeira->click();
        EXPECT_EQ(p.txtPagina->text(), QStringLiteral("1 / 3"));
        p.BTN_Zoom100->click();
        EXPECT_EQ(p.T_Zoom->text(), QStringLiteral("100%"));
        EXPECT_EQ(p.TrackBar1->value(), 100);
        p.TrackBar1->setValue(80);
        EXPECT_EQ(p.QRPreview1->zoom(), 80);
        EXPECT_EQ(p.T_Zoom->text(), QStringLiteral("80%"));
        p.BTN_PaginaInteira->click();
        EXPECT_LT(p.QRPreview1->zoom(), 155);
        p.grab().save(QString::fromLocal8Bit(qgetenv("QV_PREVIEW_PNG")));

        // PDF: cancelled chooser does nothing; a file passes qpdf's check.
        nextFile.clear();
        p.BTN_Pdf->click();
        nextFile = dir.filePath("rel.pdf");
        p.BTN_Pdf->click();
        QProcess qpdf;
        qpdf.start("qpdf", {"--check", nextFile});
        qpdf.waitForFinished(30000);
        EXPECT_EQ(qpdf.exitCode(), 0) << qpdf.readAllStandardOutput().toStdString();

        EXPECT_EQ(msgs.last(), QStringLiteral("Relatório exportado para o arquivo:\r") + nextFile);

        nextFile = dir.filePath("rel.qrp");
        p.BTN_Salvar->click();
        EXPECT_EQ(msgs.last(), QStringLiteral("Relatório salvo no arquivo:\r") + nextFile);
        // both dialogs open in the data home's report folder, not the working folder
        ASSERT_EQ(suggested.size(), 3);
        for (const QString &s : suggested)
            EXPECT_TRUE(s.startsWith(pastaRelatorios() + QLatin1Char('/'))) << s.toStdString();
        EXPECT_TRUE(suggested[2].endsWith(QStringLiteral(".qrp")));
        EXPECT_TRUE(QFileInfo(pastaRelatorios()).isDir());

        p.BTN_Imprimir->click();
    });
    dlg.Button2->click();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(dlg.isVisible());
    ASSERT_EQ(spy.jobs.size(), 1u);
    EXPECT_EQ(spy.jobs[0].printer, QStringLiteral("Laser")) << "PDF export leaves the report's printer";
    Document back;
    QString err;
    ASSERT_TRUE(loadQrp(dir.filePath("rel.qrp"), &back, &err)) << err.toStdString();
    EXPECT_EQ(back.pageCount(), 3);
    setFileChooser({});
    qunsetenv("QUORVEL_HOME");
}

TEST(Preview, ConfigurarWithoutPrintersWarns)
{
    qv::ScriptedMessages msgs;
    TForm_impressao_pers p;
    bool gone = false;
    auto r = makeReport(&gone, 3);
    auto doc = std::make_shared<Document>(r->render());
    p.setReport(r.get(), doc);
    setPrinterChooser([](QWidget *, const QStringList &, const QString &) { return QStringLiteral("Matricial"); });
    p.ConfigurarClick();
    if (printerNames().isEmpty())
        EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Não está sendo possível localizar impressoras")));
    else
        EXPECT_EQ(r->printerName(), QStringLiteral("Matricial"));
    setPrinterChooser({});
}

// A long report shows page 1 before the rest is laid out, with the total left open until
// known; printing from the preview sends every page.
TEST(Preview, LongReportShowsPageOneFirstAndPrintsEveryPage)
{
    qv::ScriptedMessages msgs;
    PrintSpy spy;
    bool gone = false, gone2 = false;
    const int total = makeReport(&gone2, 120000)->render().pageCount();
    TForm_impressao dlg;
    dlg.Relatorio = makeReport(&gone, 120000);
    dlg.show();
    bool ran = false;
    whenPreviewShows([&](TForm_impressao_pers &p) {
        ran = true;
        ASSERT_FALSE(p.QRPreview1->layoutFinished());
        EXPECT_EQ(p.txtPagina->text(), QStringLiteral("1 / ..."));
        p.BTN_Proxima->click();
        EXPECT_EQ(p.txtPagina->text(), QStringLiteral("2 / ..."));
        p.BTN_Imprimir->click();
        ASSERT_EQ(spy.jobs.size(), 1u);
        EXPECT_EQ(spy.jobs[0].pages, total);
        EXPECT_TRUE(p.QRPreview1->layoutFinished());
        EXPECT_EQ(p.txtPagina->text(), QStringLiteral("2 / %1").arg(total));
    });
    dlg.Button2->click();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(gone);
}
