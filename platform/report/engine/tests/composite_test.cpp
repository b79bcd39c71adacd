// Composite reports: parts printed one after the other into one document and one job, each
// with its own page numbers and count, under the composite's title, printer and copies;
// laid out by steps as the preview does; taken by the preview as any report.
#include "qv/report/previewwidget.h"
#include "qv/report/report.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace qv::report;

namespace {

// `linhas` detail rows "<nome> n" under a header naming the part, "PÁG.: x de y" below.
std::unique_ptr<Report> parte(const QString &nome, int linhas, int copias = 1)
{
    auto rows = std::make_unique<VectorRowSource>(QStringList{"N"});
    for (int i = 1; i <= linhas; ++i)
        rows->addRow({i});
    auto r = std::make_unique<Report>(nome);
    r->setPrinterName(QStringLiteral("da parte"));
    r->setCopies(copias);
    r->setDataSource(std::move(rows));
    r->pageHeader(30).label(0, 4, 400, 20, nome);
    r->detail(20).expr(0, 0, 300, 18, [nome](const Context &c) { return nome + QLatin1Char(' ') + c.text("N"); });
    auto &pf = r->pageFooter(20);
    pf.sysData(500, 2, 100, 16, SysData::PageNumber).prefix("PÁG.: ").suffix(" de ");
    pf.sysData(610, 2, 40, 16, SysData::PageCount);
    return r;
}

// The first text of every page (the part's header) with the page's footer texts.
QStringList cabecalhos(const Document &d)
{
    QStringList out;
    for (const Page &p : d.pages) {
        const QStringList t = p.texts();
        out << t.first() + QLatin1Char('|') + t.mid(t.size() - 2).join(QString());
    }
    return out;
}

std::vector<QStringList> textos(const Document &d)
{
    std::vector<QStringList> out;
    for (const Page &p : d.pages)
        out.push_back(p.texts());
    return out;
}

} // namespace

TEST(CompositeReport, PartsInOrderWithTheirOwnPageCountsInOneJob)
{
    CompositeReport c(QStringLiteral("Ordem"));
    c.setPrinterName(QStringLiteral("Laser"));
    c.setCopies(2);
    c.add(parte(QStringLiteral("PRODUTOS"), 60, 3));   // 60 rows of 20 px: two pages
    c.add(parte(QStringLiteral("SERVIÇOS"), 3));
    ASSERT_EQ(c.partCount(), 2);
    EXPECT_EQ(c.part(1).title(), QStringLiteral("SERVIÇOS"));

    const Document d = c.render();
    EXPECT_EQ(d.title, QStringLiteral("Ordem"));
    EXPECT_EQ(d.printerName, QStringLiteral("Laser")) << "the composite's printer, not the parts'";
    EXPECT_EQ(d.copies, 2) << "the composite's copies, not the parts'";
    EXPECT_EQ(cabecalhos(d), (QStringList{"PRODUTOS|PÁG.: 1 de 2", "PRODUTOS|PÁG.: 2 de 2", "SERVIÇOS|PÁG.: 1 de 1"}));
    EXPECT_TRUE(d.pages[2].texts().contains(QStringLiteral("SERVIÇOS 3")));

    // rendered again the same (the parts' totals reset)
    EXPECT_EQ(textos(c.render()), textos(d));
}

TEST(CompositeReport, EmptyNestedAndOnePart)
{
    CompositeReport vazio;
    EXPECT_EQ(vazio.render().pageCount(), 0);
    Layout lv(vazio);
    EXPECT_TRUE(lv.finished());
    EXPECT_EQ(lv.take().pageCount(), 0);

    // a composite inside a composite prints its parts in its place
    auto dentro = std::make_unique<CompositeReport>();
    dentro->add(parte(QStringLiteral("B"), 1));
    dentro->add(parte(QStringLiteral("C"), 1));
    CompositeReport fora;
    fora.add(parte(QStringLiteral("A"), 1));
    fora.add(std::move(dentro));
    fora.add(parte(QStringLiteral("D"), 1));
    EXPECT_EQ(cabecalhos(fora.render()),
              (QStringList{"A|PÁG.: 1 de 1", "B|PÁG.: 1 de 1", "C|PÁG.: 1 de 1", "D|PÁG.: 1 de 1"}));
    Layout lf(fora);
    EXPECT_EQ(cabecalhos(lf.take()), cabecalhos(fora.render()));
}

// The preview's way: the first part shows once it is laid out, the rest follows.
TEST(CompositeReport, LayoutByStepsPartByPart)
{
    CompositeReport c(QStringLiteral("Ordem"));
    c.setCopies(2);
    c.add(parte(QStringLiteral("PRIMEIRA"), 60));
    c.add(parte(QStringLiteral("SEGUNDA"), 200));
    const Document whole = c.render();
    ASSERT_GT(whole.pageCount(), 5);

    Layout l(c);
    EXPECT_EQ(l.readyPages(), 0);
    EXPECT_TRUE(l.layOutUntil(1));
    EXPECT_FALSE(l.finished());
    EXPECT_EQ(l.readyPages(), 2) << "the first part whole, nothing of the second";
    EXPECT_EQ(l.document().pages[1].texts(), whole.pages[1].texts());
    EXPECT_TRUE(l.layOutUntil(3));
    EXPECT_TRUE(l.finished()) << "the second part is shown once laid out";
    const Document stepped = l.take();
    EXPECT_EQ(textos(stepped), textos(whole));
    EXPECT_EQ(stepped.copies, 2);
    EXPECT_EQ(stepped.title, QStringLiteral("Ordem"));
}

TEST(CompositeReport, PreviewTakesItAsAReport)
{
    auto c = std::make_unique<CompositeReport>(QStringLiteral("Ordem"));
    c->add(parte(QStringLiteral("PRIMEIRA"), 1));
    c->add(parte(QStringLiteral("SEGUNDA"), 1));
    c->setCopies(2);
    std::unique_ptr<Report> comoRelatorio = std::move(c);   // what the print dialog holds
    PreviewWidget w;
    w.setReportLayout(std::make_unique<Layout>(*comoRelatorio));
    w.finishLayout();
    ASSERT_TRUE(w.layoutFinished());
    EXPECT_EQ(w.pageCount(), 2);
    const auto doc = w.finishedDocument();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->copies, 2);
    EXPECT_EQ(cabecalhos(*doc), (QStringList{"PRIMEIRA|PÁG.: 1 de 1", "SEGUNDA|PÁG.: 1 de 1"}));
}
