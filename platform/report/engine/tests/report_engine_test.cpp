#include "qv/report/previewwidget.h"
#include "qv/report/report.h"
#include "qv/testing/filesizelimit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

using namespace qv::report;
using qv::Decimal;

namespace {

QString buildDir()
{
    return QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
}

QVariant money(const char *v) { return QVariant::fromValue(*Decimal::parse(QString::fromLatin1(v))); }

// 95 sales lines in three cities (in order), amounts 1,00 .. 95,00.
std::unique_ptr<VectorRowSource> salesRows(int n = 95)
{
    auto rows = std::make_unique<VectorRowSource>(QStringList{"COD", "NOME", "CIDADE", "VALOR", "DATA"});
    for (int i = 1; i <= n; ++i) {
        const QString city = i <= 40 ? QStringLiteral("ARACAJU") : i <= 70 ? QStringLiteral("ITABAIANA") : QStringLiteral("LAGARTO");
        rows->addRow({i, QStringLiteral("CLIENTE %1").arg(i), city, QVariant::fromValue(Decimal(i)),
                      QDate(2024, 1, 1).addDays(i)});
    }
    return rows;
}

// A tabular layout as the lists are built: header, column heads, detail, summary, footer.
std::unique_ptr<Report> tabular(std::unique_ptr<VectorRowSource> rows, bool groups)
{
    auto r = std::make_unique<Report>(QStringLiteral("LISTA DE VENDAS"));
    r->setPage(PageSetup::a4().margins(10));
    r->setDataSource(std::move(rows));
    auto &ph = r->pageHeader(60);
    ph.label(0, 4, 718, 20, QString()).name("QRL_EMPRESA").bold().center().size(16);
    ph.label(0, 28, 718, 18, "LISTA DE VENDAS").center().size(15);
    ph.sysData(560, 44, 158, 14, SysData::Date).prefix("Emissão: ").alignRight();
    auto &ch = r->columnHeader(20);
    ch.label(0, 2, 60, 16, "CÓD.").bold();
    ch.label(70, 2, 300, 16, "NOME DO CLIENTE").bold();
    ch.label(600, 2, 118, 16, "VALOR").bold().alignRight();
    ch.hline(0, 19, 718);
    auto &d = r->detail(16);
    d.field(0, 0, 60, 16, "COD").mask("#00000");
    d.field(70, 0, 300, 16, "NOME");
    d.field(380, 0, 100, 16, "DATA").mask("dd/mm/yyyy");
    d.field(600, 0, 118, 16, "VALOR").mask("#,##0.00").alignRight();
    if (groups) {
        auto &g = r->group("CIDADE");
        g.header(20).field(0, 2, 300, 16, "CIDADE").bold();
        auto &f = g.footer(20);
        f.label(400, 2, 150, 16, "Sub-Total:").bold();
        f.sum(600, 2, 118, 16, "VALOR").mask("R$ #,##0.00").alignRight().name("SUBTOTAL");
        f.field(200, 2, 150, 16, "CIDADE").name("CIDADE_RODAPE");
    }
    auto &s = r->summary(24);
    s.label(400, 4, 150, 16, "TOTAL..:").bold();
    s.sum(600, 4, 118, 16, "VALOR").mask("R$ #,##0.00").alignRight();
    s.count(0, 4, 200, 16).prefix("Registros: ");
    auto &pf = r->pageFooter(20);
    pf.expr(0, 2, 300, 16, [](const Context &c) { return c.lineNumber(); }).prefix("Linhas até aqui: ");
    pf.sysData(560, 2, 158, 16, SysData::PageNumber).prefix("PÁG.: ").suffix(" de ");
    pf.sysData(680, 2, 38, 16, SysData::PageCount);
    r->label("QRL_EMPRESA")->setText(QStringLiteral("LOJA MODELO LTDA"));
    return r;
}

int countTexts(const Page &p, const QString &needle)
{
    return int(p.findTexts(needle).size());
}

} // namespace

TEST(ReportFormat, Masks)
{
    struct { QVariant v; const char *mask; const char *out; } cases[] = {
        {money("1234.5"), "R$ #,##0.00", "R$ 1.234,50"},
        {money("0"), "R$ #,##0.00", "R$ 0,00"},
        {42, "#00000", "00042"},
        {3.5, "#,##0.00", "3,50"},
        {7, "#00", "07"},
        {QDate(2024, 3, 7), "dd/MM/yyyy", "07/03/2024"},
        {QDate(2024, 3, 7), "DD/MM/YY", "07/03/24"},
        {QDate(2024, 3, 7), "dd/mm/yyyy", "07/03/2024"},
        {QDate(2024, 3, 7), "dd \"de\" mmmm \"de\" yyyy", "07 de março de 2024"},
        {QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)), "hh:nn:ss", "14:05:09"},
        {QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)), "dd/mm/yyyy hh:mm", "07/03/2024 14:05"},
        {QString("12,5"), "#,##0.00", "12,50"},
        {QString("ABC"), "#,##0.00", "ABC"},
        {QVariant(), "R$ #,##0.00", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatValue(c.v, QString::fromUtf8(c.mask)), QString::fromUtf8(c.out)) << c.mask;
    EXPECT_EQ(variantText(money("12.50")), QStringLiteral("12,5"));
    EXPECT_EQ(variantText(QDate(2024, 1, 2)), QStringLiteral("02/01/2024"));
}

TEST(ReportEngine, TabularReportPaginates)
{
    auto r = tabular(salesRows(95), false);
    const Document doc = r->render();
    // Rows per page from the layout: content height less header, column heads and footer.
    const qreal content = mmToPx(297 - 20);
    const int perPage = int((content - 60 - 20 - 20) / 16);
    const int pages = (95 + perPage - 1) / perPage;
    ASSERT_EQ(doc.pageCount(), pages);
    int detailRows = 0;
    for (int i = 0; i < doc.pageCount(); ++i) {
        const Page &p = doc.pages[size_t(i)];
        EXPECT_EQ(countTexts(p, "LOJA MODELO LTDA"), 1) << "page header on page " << i + 1;
        EXPECT_EQ(countTexts(p, "NOME DO CLIENTE"), 1) << "column header on page " << i + 1;
        EXPECT_TRUE(p.texts().contains(QStringLiteral("PÁG.: %1 de ").arg(i + 1)));
        EXPECT_TRUE(p.texts().contains(QString::number(pages))) << "page count";
        detailRows += countTexts(p, "CLIENTE ");
    }
    EXPECT_EQ(detailRows, 95);
    EXPECT_EQ(countTexts(doc.pages[0], "CLIENTE "), perPage);
    EXPECT_TRUE(doc.pages[0].texts().contains(QStringLiteral("00001")));
    EXPECT_TRUE(doc.pages[0].texts().contains(QStringLiteral("02/01/2024")));
    EXPECT_TRUE(doc.pages[0].texts().contains(QStringLiteral("Linhas até aqui: %1").arg(perPage)));
    // Summary only on the last page, with the total of 1..95.
    const QStringList last = doc.pages.back().texts();
    EXPECT_TRUE(last.contains(QStringLiteral("R$ 4.560,00")));
    EXPECT_TRUE(last.contains(QStringLiteral("Registros: 95")));
    EXPECT_FALSE(doc.pages[0].texts().contains(QStringLiteral("TOTAL..:")));

    const QImage img = renderPageImage(doc.pages[0], 96);
    EXPECT_EQ(img.width(), qRound(mmToPx(210)));
    img.save(buildDir() + "/report_page1.png");
}

TEST(ReportEngine, GroupFootersSumPerGroup)
{
    auto r = tabular(salesRows(95), true);
    const Document doc = r->render();
    QStringList all;
    for (const Page &p : doc.pages)
        all += p.texts();
    // 1..40 = 820, 41..70 = 1665, 71..95 = 2075.
    const QStringList subtotals = all.filter(QStringLiteral("R$ "));
    ASSERT_EQ(subtotals.size(), 4);
    EXPECT_EQ(subtotals[0], QStringLiteral("R$ 820,00"));
    EXPECT_EQ(subtotals[1], QStringLiteral("R$ 1.665,00"));
    EXPECT_EQ(subtotals[2], QStringLiteral("R$ 2.075,00"));
    EXPECT_EQ(subtotals[3], QStringLiteral("R$ 4.560,00"));
    // Footers print with their own group's last row, not the next group's first.
    EXPECT_EQ(all.count(QStringLiteral("ARACAJU")), 2);
    EXPECT_EQ(all.count(QStringLiteral("LAGARTO")), 2);
}

TEST(ReportEngine, NewPagePerGroupAndEmptyData)
{
    auto r = tabular(salesRows(10), false);
    auto &g = r->group([](const Context &c) { return c.value("COD").toInt() <= 3; });
    g.newPagePerGroup();
    g.header(18).label(0, 0, 100, 16, "GRUPO");
    EXPECT_EQ(r->render().pageCount(), 2);

    // An empty list still prints header, column heads, zero totals and the footer.
    auto empty = tabular(salesRows(0), true);
    const Document doc = empty->render();
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList t = doc.pages[0].texts();
    EXPECT_TRUE(t.contains(QStringLiteral("LOJA MODELO LTDA")));
    EXPECT_TRUE(t.contains(QStringLiteral("R$ 0,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("Registros: 0")));
    EXPECT_TRUE(t.contains(QStringLiteral("PÁG.: 1 de ")));
}

TEST(ReportEngine, BeforePrintHooksChildAndSubDetail)
{
    auto rows = std::make_unique<VectorRowSource>(QStringList{"TIPO", "VALOR"});
    rows->addRow({"C", money("10")});
    rows->addRow({"C", money("5.5")});
    rows->addRow({"D", money("3")});
    Report r;
    r.setDataSource(std::move(rows));
    auto &g = r.group("TIPO");
    auto &caption = g.header(18).label(0, 0, 100, 16, QString());
    g.header().onBeforePrint([&caption](Band &, const Context &c) {
        caption.setText(c.text("TIPO") == "C" ? QStringLiteral("CRÉDITO") : QStringLiteral("DÉBITO"));
        return true;
    });
    auto &d = r.detail(16);
    d.field(0, 0, 100, 16, "VALOR").mask("#,##0.00");
    d.onBeforePrint([](Band &, const Context &c) { return c.decimal("VALOR") != Decimal(3); });
    d.child(14).expr(0, 0, 200, 14, [](const Context &c) { return QVariant::fromValue(c.decimal("VALOR") * Decimal(2)); })
        .mask("#,##0.00").prefix("dobro ");
    VectorRowSource items(QStringList{"ITEM"});
    items.addRow({"PARAFUSO"});
    items.addRow({"PORCA"});
    auto &sd = r.subDetail(14, [&items](const Context &m) -> RowSource * {
        return m.text("TIPO") == "C" ? &items : nullptr;
    });
    sd.band->field(20, 0, 200, 14, "ITEM");
    sd.footer(14).count(20, 0, 100, 14).prefix("itens: ");
    auto &memo = r.summary(20).memo(0, 0, 120, 16, QStringLiteral("texto longo que quebra em várias linhas dentro da caixa"));
    memo.stretch();
    const Document doc = r.render();
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList t = doc.pages[0].texts();
    EXPECT_EQ(t.count(QStringLiteral("CRÉDITO")), 1);
    EXPECT_EQ(t.count(QStringLiteral("DÉBITO")), 1);
    EXPECT_TRUE(t.contains(QStringLiteral("10,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("dobro 11,00")));
    EXPECT_FALSE(t.contains(QStringLiteral("3,00"))) << "hidden by its hook";
    EXPECT_FALSE(t.contains(QStringLiteral("dobro 6,00"))) << "child goes with its parent";
    EXPECT_EQ(t.count(QStringLiteral("PARAFUSO")), 2);
    EXPECT_EQ(t.count(QStringLiteral("itens: 2")), 2) << "sub-detail footer counts per master row";
    const auto memos = doc.pages[0].findTexts(QStringLiteral("texto longo"));
    ASSERT_EQ(memos.size(), 1u);
    EXPECT_GT(memos[0]->rect.height(), 32) << "memo stretched over several lines";
}

TEST(ReportEngine, FontsPicturesAndLogo)
{
    EXPECT_EQ(reportFont("Arial", 13).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(reportFont("Courier New", 13).family(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(QFontInfo(reportFont("Arial", 13)).family(), QStringLiteral("Liberation Sans"));

    QTemporaryDir home;
    qputenv("QUORVEL_HOME", home.path().toUtf8());
    Report r;
    auto &logo = r.pageHeader(60).logo(0, 0, 100, 50).name("QR_LOGO");
    EXPECT_TRUE(logo.image.isNull()) << "no logo file: an empty picture";
    QDir(home.path()).mkpath("dados");
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(home.path() + "/dados/logo_empresa.bmp", "BMP"));
    Report r2;
    auto &logo2 = r2.pageHeader(60).logo(0, 0, 100, 50);
    EXPECT_FALSE(logo2.image.isNull()) << "found without regard to case";
    r2.pageHeader(60).shape(0, 0, 200, 55).pen(2);
    const Document doc = r2.render();
    const QImage page = renderPageImage(doc.pages[0], 96);
    const QPoint inside(qRound(mmToPx(10)) + 50, qRound(mmToPx(10)) + 12);
    EXPECT_EQ(page.pixelColor(inside), QColor(Qt::red));
    qunsetenv("QUORVEL_HOME");
}

TEST(ReportEngine, PdfAndSavedReport)
{
    auto r = tabular(salesRows(95), true);
    r->page().landscape = true;
    const Document doc = r->render();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("lista.pdf");
    QString err;
    ASSERT_TRUE(exportPdf(doc, pdf, &err)) << err.toStdString();
    QProcess qpdf;
    qpdf.start("qpdf", {"--check", pdf});
    ASSERT_TRUE(qpdf.waitForFinished(30000));
    EXPECT_EQ(qpdf.exitCode(), 0) << qpdf.readAllStandardOutput().toStdString();

    const QString qrp = dir.filePath("lista.qrp");
    ASSERT_TRUE(saveQrp(doc, qrp, &err)) << err.toStdString();
    Document back;
    ASSERT_TRUE(loadQrp(qrp, &back, &err)) << err.toStdString();
    EXPECT_EQ(back.pageCount(), doc.pageCount());
    EXPECT_NEAR(back.pages[0].sizeMm().width(), 297, 1);
    // A loaded page paints and exports like a rendered one.
    const QImage img = renderPageImage(back.pages[0], 48);
    const QImage direct = renderPageImage(doc.pages[0], 48);
    ASSERT_EQ(img.size(), direct.size());
    int inked = 0, directInked = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            inked += img.pixelColor(x, y).lightness() < 200;
            directInked += direct.pixelColor(x, y).lightness() < 200;
        }
    EXPECT_GT(directInked, 500);
    EXPECT_NEAR(inked, directInked, directInked / 5) << "the saved page draws like the rendered one";
    ASSERT_TRUE(exportPdf(back, dir.filePath("copia.pdf"), &err)) << err.toStdString();
}

TEST(ReportEngine, PdfToAFullDiskKeepsThePreviousFile)
{
    const Document doc = tabular(salesRows(95), true)->render();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("lista.pdf");
    QString err;
    ASSERT_TRUE(exportPdf(doc, pdf, &err)) << err.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray anterior = f.readAll();
    f.close();
    {
        qv::testing::FileSizeLimit cheio(2048);
        EXPECT_FALSE(exportPdf(doc, pdf, &err));
    }
    EXPECT_TRUE(err.startsWith("Não foi possível gravar o arquivo ")) << err.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), anterior);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"lista.pdf"});
}

TEST(ReportEngine, RichTextLetterBody)
{
    Report r;
    r.printDetailWithoutData = true;
    auto &d = r.detail(20);
    auto &body = d.richText(0, 0, 300, 20,
                            QStringLiteral("<p>Prezado <b>cliente</b>, consta em aberto o valor abaixo relacionado "
                                           "que pedimos regularizar o quanto antes.</p>"
                                           "<p align=\"center\"><span style=\"font-size:12pt\">Atenciosamente</span></p>"));
    body.stretch();
    d.label(0, 0, 100, 16, QString()); // the band grows with the text
    r.summary(16).label(0, 0, 100, 16, QStringLiteral("FIM"));
    const Document doc = r.render();
    ASSERT_EQ(doc.pageCount(), 1);
    const Page &p = doc.pages[0];
    const auto bold = p.findTexts(QStringLiteral("cliente"));
    ASSERT_EQ(bold.size(), 1u);
    EXPECT_TRUE(bold[0]->font.bold());
    EXPECT_FALSE(p.findTexts(QStringLiteral("Prezado"))[0]->font.bold());
    const auto closing = p.findTexts(QStringLiteral("Atenciosamente"));
    ASSERT_EQ(closing.size(), 1u);
    EXPECT_EQ(closing[0]->font.pixelSize(), 16) << "12 points at 96 pixels per inch";
    EXPECT_GT(closing[0]->rect.left(), mmToPx(10) + 60) << "centred paragraph";
    // The text wraps inside its 300 pixels and the band stretches: the summary comes below.
    qreal right = 0, bottom = 0;
    for (const PaintOp &op : p.ops())
        if (auto t = std::get_if<TextOp>(&op); t && t->text != QStringLiteral("FIM")) {
            right = qMax(right, t->rect.left() + QFontMetricsF(t->font).horizontalAdvance(t->text));
            bottom = qMax(bottom, t->rect.bottom());
        }
    EXPECT_LE(right, mmToPx(10) + 301);
    EXPECT_GT(bottom, mmToPx(10) + 60);
    EXPECT_GE(p.findTexts(QStringLiteral("FIM"))[0]->rect.top(), bottom - 1);

    // Plain text keeps its line breaks.
    Report plain;
    plain.printDetailWithoutData = true;
    plain.detail(60).richText(0, 0, 400, 60, QStringLiteral("linha um\nlinha dois"));
    const Page pp = plain.render().pages[0];
    ASSERT_EQ(pp.texts(), (QStringList{"linha um", "linha dois"}));
    EXPECT_GT(pp.findTexts("linha dois")[0]->rect.top(), pp.findTexts("linha um")[0]->rect.top());
}

// Laid out by steps, a report gives the pages render() gives; pages are ready as soon as
// the next one is begun, except where they print the page count, which waits for the end.
TEST(ReportEngine, LayoutByStepsMatchesRender)
{
    auto texts = [](const Document &d) {
        std::vector<QStringList> out;
        for (const Page &p : d.pages)
            out.push_back(p.texts());
        return out;
    };
    for (const bool withCount : {false, true}) {
        SCOPED_TRACE(withCount ? "page count in the footer" : "no page count");
        auto r = tabular(salesRows(400), true);
        if (!withCount)
            r->pageFooterBand()->enabled = false;
        const Document whole = r->render();
        ASSERT_GT(whole.pageCount(), 5);

        Layout layout(*r);
        EXPECT_EQ(layout.readyPages(), 0);
        if (withCount) {
            EXPECT_TRUE(layout.layOutUntil(1));
            EXPECT_TRUE(layout.finished()) << "page 1 shows the total: everything is laid out first";
        } else {
            EXPECT_TRUE(layout.layOutUntil(1));
            EXPECT_FALSE(layout.finished());
            EXPECT_EQ(layout.readyPages(), 1);
            EXPECT_EQ(layout.document().pageCount(), 2) << "page 2 begun, nothing further";
            EXPECT_EQ(layout.document().pages[0].texts(), whole.pages[0].texts());
            EXPECT_TRUE(layout.layOutUntil(3));
            EXPECT_EQ(layout.readyPages(), 3);
        }
        EXPECT_FALSE(layout.layOutUntil(whole.pageCount() + 1)) << "no such page";
        EXPECT_TRUE(layout.finished());
        EXPECT_EQ(layout.readyPages(), whole.pageCount());
        const Document stepped = layout.take();
        EXPECT_EQ(texts(stepped), texts(whole));
        // the report renders the same again after a layout by steps (totals reset)
        EXPECT_EQ(texts(r->render()), texts(whole));
    }
}

// The preview shows page 1 of a long report at once, lays out the rest between events or
// when a page further on is asked for, and gives the whole document for print and export.
TEST(ReportEngine, PreviewLaysOutOnDemandAndBetweenEvents)
{
    auto r = tabular(salesRows(8000), false);
    r->pageFooterBand()->enabled = false;
    const int total = r->render().pageCount();
    ASSERT_GT(total, 100);

    PreviewWidget view;
    std::vector<std::pair<int, int>> shown;
    int done = -1;
    QObject::connect(&view, &PreviewWidget::pageChanged, [&](int p, int c) { shown.emplace_back(p, c); });
    QObject::connect(&view, &PreviewWidget::layoutDone, [&](int c) { done = c; });
    view.setReportLayout(std::make_unique<Layout>(*r));
    ASSERT_FALSE(view.layoutFinished());
    EXPECT_EQ(view.pageNumber(), 1);
    EXPECT_GE(view.pageCount(), 1);
    EXPECT_LT(view.pageCount(), total);
    EXPECT_EQ(view.document(), nullptr);

    const int ahead = view.pageCount() + 5;
    view.setPageNumber(ahead); // laid out on demand
    EXPECT_EQ(view.pageNumber(), ahead);

    QElapsedTimer t;
    t.start();
    while (!view.layoutFinished() && t.elapsed() < 30000)
        QApplication::processEvents();
    ASSERT_TRUE(view.layoutFinished());
    EXPECT_EQ(done, total);
    EXPECT_EQ(view.pageCount(), total);
    EXPECT_EQ(view.pageNumber(), ahead);
    EXPECT_EQ(shown.back(), std::make_pair(ahead, total));
    ASSERT_NE(view.document(), nullptr);
    EXPECT_EQ(view.document()->pageCount(), total);

    // "last page" and print/export finish a layout in progress first
    PreviewWidget other;
    other.setReportLayout(std::make_unique<Layout>(*r));
    ASSERT_FALSE(other.layoutFinished());
    other.lastPage();
    EXPECT_TRUE(other.layoutFinished());
    EXPECT_EQ(other.pageNumber(), total);
    PreviewWidget third;
    third.setReportLayout(std::make_unique<Layout>(*r));
    const auto doc = third.finishedDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->pageCount(), total);
}
