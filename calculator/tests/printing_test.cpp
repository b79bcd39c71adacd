/*
 * Checks printing at two levels: the pure layout functions with a made-up font height, and the
 * form's print commands with a printer that writes a PDF. The form tests replace makePrinter, the
 * sound sink and, for the table, inputBox, then click the command while a ScriptedMessages object
 * in scope answers the questions. The resulting PDF is read back with the poppler command-line
 * tools, so what is compared is the text on each page. Tests that expect no output check that the
 * file was not created or that the error message came last.
 */
#include "calc_test_env.h"

#include "calcprinting.h"
#include "form_calc.h"

#include "qv/messages.h"

#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

using namespace qv::calc;

namespace {
const auto *const kEnv = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // Waits up to 30 seconds; a program that could not start leaves the output empty, which the
    // callers see as missing text.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString &pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    for (const QString &line : info.split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    // Without a "Pages:" line the result is -1, which cannot be mistaken for a real page count.
    return -1;
}

QString pdfPage(const QString &pdf, int page)
{
    // The same number for -f and -l limits the text to one page, and the final "-" sends it to
    // standard output, where run() collects it.
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                QString::number(page), pdf, QStringLiteral("-")});
}

std::unique_ptr<QPrinter> pdfPrinter(const QString &file)
{
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(file);
    return p;
}
} // namespace

TEST(TapePrintLayout, PagesOfFiftyTwoLines)
{
    QStringList tape;
    for (int i = 1; i <= 60; ++i)
        tape << QStringLiteral("%1,00 +").arg(i);
    const int h = 50;
    const auto items = tapePrintLayout(tape, h);
    ASSERT_EQ(items.size(), 1 + 60 + 1);
    EXPECT_EQ(items[0].text, kTapeTitle);
    EXPECT_EQ(items[0].x, 50);
    EXPECT_EQ(items[0].y, 30 + h);
    // With h = 50 the top is 80 and a step is 60, so the first tape line lies at 80 + 2 x 60 =
    // 200.
    EXPECT_EQ(items[1].y, 30 + h + 2 * (h + 10)); // after the empty line
    EXPECT_EQ(items[1].x, 25);
    EXPECT_EQ(items[1].text, QStringLiteral("              1,00 +"));
    // Index 0 is the title and 1 to 52 are the tape lines, so the page line is at 53.
    EXPECT_EQ(items[53].text, QStringLiteral("Página: 1"));
    EXPECT_EQ(items[53].y, items[52].y + h + 10);
    EXPECT_EQ(items[54].page, 1);
    // The second page has no title, so its first tape line takes the top position.
    EXPECT_EQ(items[54].y, 30 + h);
    EXPECT_EQ(items.back().page, 1);
    EXPECT_FALSE(items.back().text.startsWith(QStringLiteral("Página")));
    // Exactly 52 lines: one page, no page line and no empty page after it.
    const auto one = tapePrintLayout(tape.mid(0, 52), h);
    EXPECT_EQ(one.size(), 53);
    EXPECT_EQ(one.back().page, 0);
    EXPECT_EQ(rightAligned20(QString(25, u'x')), QString(25, u'x'));
}

// (2200 - 28 x 10) / 2 = 960.
TEST(TablePrintLayout, TitleIsCentred) { EXPECT_EQ(tableTitleX(QStringLiteral("0123456789")), 960); }

class Printing : public CalcHome
{
};

TEST_F(Printing, TapeOfSixtyLinesPrintsOnTwoNumberedPages)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    TForm_calc w;
    w.setSoundSink([](const QString &) {});
    for (int i = 0; i < 60; ++i)
        w.engine().addTapeLine(QStringLiteral("%1,00 +").arg(i + 1));
    const QString pdf = m_dir.path() + QStringLiteral("/fita.pdf");
    // The lambda holds a reference to the path, so `pdf` must live as long as the form may ask for
    // a printer.
    w.makePrinter = [&pdf] { return pdfPrinter(pdf); };
    {
        qv::ScriptedMessages yes(true);
        w.PrintClick();
        ASSERT_EQ(yes.shown().size(), 1u);
        EXPECT_EQ(yes.shown()[0].text, TForm_calc::kAskPrintTape);
        EXPECT_EQ(yes.shown()[0].title, qv::Messages::kTitle);
        EXPECT_FALSE(yes.shown()[0].defaultNo); // Yes is the default answer here
    }
    ASSERT_EQ(pdfPages(pdf), 2);
    const QString first = pdfPage(pdf, 1);
    const QString second = pdfPage(pdf, 2);
    EXPECT_TRUE(first.contains(QStringLiteral("Abacor - Quorvel:")));
    EXPECT_TRUE(first.contains(QStringLiteral("Página: 1"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("52,00 +")));
    EXPECT_FALSE(first.contains(QStringLiteral("53,00 +")));
    EXPECT_TRUE(second.contains(QStringLiteral("60,00 +")));
    EXPECT_FALSE(second.contains(QStringLiteral("Página")));
    EXPECT_FALSE(second.contains(QStringLiteral("Abacor - Quorvel:")));
}

TEST_F(Printing, AnsweringNoOrAnEmptyTapePrintsNothing)
{
    TForm_calc w;
    w.setSoundSink([](const QString &) {});
    const QString pdf = m_dir.path() + QStringLiteral("/nada.pdf");
    w.makePrinter = [&pdf] { return pdfPrinter(pdf); };
    {
        qv::ScriptedMessages no(false);
        w.PrintClick();
    }
    {
        qv::ScriptedMessages yes(true);
        w.PrintClick();
        // The question comes before the check for an empty tape, so the yes is answered first and
        // the notice is the last message.
        EXPECT_EQ(yes.last(), TForm_calc::kEmptyTape);
    }
    // Neither path gets as far as asking for a printer, so no file appears.
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(Printing, UnwritablePrinterReportsTheError)
{
    TForm_calc w;
    w.setSoundSink([](const QString &) {});
    w.engine().addTapeLine(QStringLiteral("1,00 <"));
    // The folder does not exist, so the painter cannot begin and printTape() returns false.
    w.makePrinter = [this] { return pdfPrinter(m_dir.path() + QStringLiteral("/nao/existe/x.pdf")); };
    qv::ScriptedMessages yes(true);
    w.PrintClick();
    EXPECT_EQ(yes.last(), TForm_calc::kPrintError);
}

TEST_F(Printing, TablePrintsWithTitleAndHeading)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    TForm_calc w;
    w.setSoundSink([](const QString &) {});
    w.engine().setNamingMode(true);
    w.engine().pressAll(QStringLiteral("5 + 3 ="));
    w.engine().table().setCell(1, 0, QStringLiteral("Arroz"));
    const QString pdf = m_dir.path() + QStringLiteral("/tabela.pdf");
    w.makePrinter = [&pdf] { return pdfPrinter(pdf); };
    // Stands in for the title dialog, which runs before the confirmation and so is needed even
    // when the answer is no.
    w.inputBox = [](const QString &, const QString &) { return std::optional<QString>(QStringLiteral("Mercado Sol")); };
    {
        qv::ScriptedMessages no(false);
        w.Image4Click();
        EXPECT_EQ(no.last(), QStringLiteral("Impressão cancelada"));
    }
    EXPECT_FALSE(QFile::exists(pdf));
    {
        qv::ScriptedMessages yes(true);
        w.Image4Click();
    }
    const QString text = pdfPage(pdf, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Mercado Sol")));
    EXPECT_TRUE(text.contains(QStringLiteral("DESCRIÇÃO")));
    EXPECT_TRUE(text.contains(QStringLiteral("Arroz")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total...........:")));
    EXPECT_TRUE(text.contains(QStringLiteral("8,00")));
}
