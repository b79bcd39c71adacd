/*
 * Runs the real calculator window, pressing its keys with the mouse and calling its menu and image
 * handlers directly, then checks the display, tape, grid, settings file and exported files.
 * Recorders and prepared answers take the place of sounds, message boxes, the input box and the
 * folder chooser, so a test can run unattended. The fixture gives each test its own home and
 * configuration folders, which lets a test treat its first window as a first start. Within a test
 * the steps build on one another.
 */
#include "calc_test_env.h"

#include "form_calc.h"
#include "calcwidgets.h"

#include "qv/datahome.h"
#include "qv/messages.h"
#include "qv/settings/registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QTableWidget>
#include <QTextEdit>
#include <QTest>

using namespace qv::calc;

namespace {
// Initialising this variable registers the environment before main() runs the tests, so the
// QApplication exists before the first window. GoogleTest owns the object and deletes it.
const auto *const kEnv = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Reads the file anew on each call, so it shows what is on disk now. A missing file gives an empty
// string, which makes the contains() checks fail.
QString userIni()
{
    QFile f(qv::Registry::userFilePath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Each word must name one button, so a number is spelled digit by digit, as in "1 2 5 0".
void clickAll(TForm_calc &w, const QString &keys)
{
    for (const QString &k : keys.split(u' ', Qt::SkipEmptyParts)) {
        CalcKey *key = w.key(k);
        // A fatal assertion leaves only this helper: the calling test goes on with the remaining
        // keys unpressed.
        ASSERT_TRUE(key) << k.toStdString();
        QTest::mouseClick(key, Qt::LeftButton);
    }
}
} // namespace

using CalculatorWindow = CalcHome;

TEST_F(CalculatorWindow, FirstStartWritesTheSettingsAndTheSounds)
{
    TForm_calc w;
    QStringList played;
    // The sink has to be in place before show(), because the start sound expected below is played
    // after construction.
    w.setSoundSink([&played](const QString &f) { played << f; });
    w.show();
    const QString ini = userIni();
    EXPECT_TRUE(ini.contains(QStringLiteral("[Control Panel\\ZRT2]"))) << ini.toStdString();
    for (const char *line : {"Formato=#,##0.00", "FonteTela=9", "CorTela=16777215", "TamanhoTela=Normal", "SCalc=True"})
        EXPECT_TRUE(ini.contains(QString::fromUtf8(line))) << line;
    EXPECT_TRUE(QFile::exists(qv::dataPath(QStringLiteral("reg3.wav"))));
    EXPECT_TRUE(QFile::exists(qv::dataPath(QStringLiteral("reg_t.wav"))));
    EXPECT_EQ(played, QStringList{QStringLiteral("reg_t.wav")});
    EXPECT_EQ(w.displayText(), QStringLiteral("0,00"));
    EXPECT_EQ(w.height(), TForm_calc::kNormalHeight);
    EXPECT_EQ(w.width(), TForm_calc::kNarrowWidth);

    // Keys clicked with the mouse, with their sounds.
    played.clear();
    clickAll(w, QStringLiteral("5 + 3 ="));
    EXPECT_EQ(w.displayText(), QStringLiteral("8,00"));
    EXPECT_EQ(w.tapeLines(), (QStringList{"5,00 <", "3,00 +", CalculatorEngine::kTotalDashes, "T: 8,00 ="}));
    EXPECT_EQ(played, (QStringList{"reg3.wav", "reg_t.wav"}));

    // Sound off: written at once, and nothing plays.
    w.Img_ligaClick();
    // Switching writes lower-case values, while the first start writes "True". The search is
    // case-sensitive, so the later check for "SCalc=true" cannot be met by the initial line.
    EXPECT_TRUE(userIni().contains(QStringLiteral("SCalc=false")));
    played.clear();
    clickAll(w, QStringLiteral("="));
    EXPECT_TRUE(played.isEmpty());
    w.Img_desligaClick();
    EXPECT_TRUE(userIni().contains(QStringLiteral("SCalc=true")));
}

TEST_F(CalculatorWindow, SettingsChangesAreWrittenAndApplied)
{
    {
        // The block destroys this window before the file is read again and before a second window
        // starts, so the settings have to survive on disk.
        TForm_calc w;
        w.setSoundSink([](const QString &) {});
        w.show();
        w.N0Click();
        // Looking for "Formato=" alone would also match the old "Formato=#,##0.00", so the empty
        // value is recognised by the line end or the end of the file.
        EXPECT_TRUE(userIni().contains(QStringLiteral("Formato=\n")) || userIni().endsWith(QStringLiteral("Formato=")));
        clickAll(w, QStringLiteral("2 , 5"));
        EXPECT_EQ(w.displayText(), QStringLiteral("2,5"));
        w.Fonte121Click();
        w.Amarelo1Click();
        w.Ampliada1Click();
        EXPECT_EQ(w.height(), TForm_calc::kEnlargedHeight);
        EXPECT_EQ(w.tapeWidget()->height(), 219);
        EXPECT_EQ(w.key(QStringLiteral("7"))->y(), 186 + 115);
    }
    const QString ini = userIni();
    EXPECT_TRUE(ini.contains(QStringLiteral("FonteTela=12")));
    EXPECT_TRUE(ini.contains(QStringLiteral("CorTela=65535")));
    EXPECT_TRUE(ini.contains(QStringLiteral("TamanhoTela=Ampliada")));

    // The next start reads them back.
    TForm_calc again;
    again.setSoundSink([](const QString &) {});
    again.show();
    EXPECT_TRUE(again.isEnlarged());
    // The empty pattern was read back: with the default one the display would start at 0,00.
    EXPECT_EQ(again.displayText(), QStringLiteral("0"));
    EXPECT_EQ(again.tapeWidget()->font().pointSize(), 12);

    // Unusable values fall back to the defaults instead of stopping the window.
    auto key = qv::Registry::user(CalcSettings::kKeyPath);
    // The three values fail in different ways: a word where a font size belongs, a word that is
    // neither true nor false, and an unknown size name. The font has to return to the default 9,
    // not to the 12 saved before.
    key.writeString(QStringLiteral("FonteTela"), QStringLiteral("grande"));
    key.writeString(QStringLiteral("SCalc"), QStringLiteral("talvez"));
    key.writeString(QStringLiteral("TamanhoTela"), QStringLiteral("Gigante"));
    TForm_calc third;
    third.setSoundSink([](const QString &) {});
    third.show();
    EXPECT_EQ(third.tapeWidget()->font().pointSize(), 9);
    EXPECT_TRUE(third.soundOn());
    EXPECT_FALSE(third.isEnlarged());
}

TEST_F(CalculatorWindow, AmountInWords)
{
    qv::ScriptedMessages msgs;
    TForm_calc w;
    w.setSoundSink([](const QString &) {});
    w.show();
    w.Vporextenso1Click();
    EXPECT_EQ(msgs.last(), TForm_calc::kNoWordsValue);
    // With nothing typed the operator gets a message and the words panel stays closed.
    EXPECT_FALSE(w.wordsPanelVisible());

    clickAll(w, QStringLiteral("1 2 3 4 , 5 6"));
    w.Vporextenso1Click();
    EXPECT_TRUE(w.wordsPanelVisible());
    EXPECT_EQ(w.wordsText(), QStringLiteral("UM MIL E DUZENTOS E TRINTA E QUATRO REAIS, CINQUENTA E SEIS CENTAVOS"));

    // This makes the amount -1234,56, which is refused, so the panel goes on showing the words of
    // the last accepted amount.
    clickAll(w, QStringLiteral("+/-"));
    w.Vporextenso1Click();
    EXPECT_EQ(msgs.last(), QStringLiteral("O valor deve ser sempre maior ou igual a 0,00"));
    EXPECT_EQ(w.wordsText(), QStringLiteral("UM MIL E DUZENTOS E TRINTA E QUATRO REAIS, CINQUENTA E SEIS CENTAVOS"));

    w.Image6Click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Valor por extenso copiado."));
    w.Image7Click();
    EXPECT_FALSE(w.wordsPanelVisible());
    EXPECT_TRUE(w.wordsText().isEmpty());
    // Showing the same amount again shows its words again.
    clickAll(w, QStringLiteral("+/-"));
    w.Vporextenso1Click();
    EXPECT_FALSE(w.wordsText().isEmpty());
}

TEST_F(CalculatorWindow, ErrorsReachTheOperator)
{
    qv::ScriptedMessages msgs;
    TForm_calc w;
    w.setSoundSink([](const QString &) {});
    w.show();
    clickAll(w, QStringLiteral("1 ÷ 0 ="));
    EXPECT_EQ(msgs.last(), CalculatorEngine::kIncompatible);
    // The help of "Média" keeps its carriage-return breaks.
    clickAll(w, QStringLiteral("C Média"));
    EXPECT_EQ(msgs.last(), QStringLiteral("Para usar esse recurso, use somente Adições de valores. \rSubtração, "
                                          "Multiplicação ou Divisão, anula a média.\rEntão faça uma soma dos "
                                          "números desejados e depois do último número incluído na Soma,\raperte "
                                          "neste botão de média"));
}

TEST_F(CalculatorWindow, NamingTableClearAndExport)
{
    TForm_calc w;
    w.setSoundSink([](const QString &) {});
    w.show();
    {
        // The scripted messages live only in this block, around the one call whose message is
        // checked. The same pattern is used for the later boxes.
        qv::ScriptedMessages msgs;
        w.Image2Click();
        EXPECT_EQ(msgs.last(), TForm_calc::kNamingIntro);
    }
    EXPECT_EQ(w.width(), TForm_calc::kWideWidth);
    clickAll(w, QStringLiteral("5 + 3 ="));
    QTableWidget *g = w.grid();
    // Row 0 holds the 5,00 and row 3 the total. Five rows now, against one after clearing, show
    // that the keys filled the grid.
    ASSERT_EQ(g->rowCount(), 5);
    EXPECT_EQ(g->item(0, 1)->text(), QStringLiteral("     5,00"));
    EXPECT_EQ(g->item(3, 0)->text(), QStringLiteral("Total...........:"));
    // The operator names a value in the grid.
    g->item(0, 0)->setText(QStringLiteral("Arroz"));
    // Editing a cell writes through to the engine's table, whose row numbers are one higher: grid
    // row 0 is table row 1.
    EXPECT_EQ(w.engine().table().cell(1, 0), QStringLiteral("Arroz"));

    // Export: title, a name, a folder.
    const QString out = m_dir.path() + QStringLiteral("/saida");
    QDir().mkpath(out);
    // The answers are used in order, title first and file name second. The empty title makes the
    // export use its default title.
    QStringList answers{QString(), QStringLiteral("feira")};
    w.inputBox = [&answers](const QString &, const QString &) -> std::optional<QString> {
        // Answers are captured by reference, so assigning a new list later reloads this same box.
        // When the list runs out the box returns an empty string, which is an empty answer and not
        // a cancelled one.
        return answers.isEmpty() ? QString() : answers.takeFirst();
    };
    w.chooseFolder = [&out](const QString &start) {
        EXPECT_EQ(start, qv::dataHome());
        return out;
    };
    {
        qv::ScriptedMessages msgs;
        w.SalvarpDocTexto1Click();
        EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Arquivo criado com Sucesso."))) << msgs.last().toStdString();
    }
    QFile txt(out + QStringLiteral("/feira.txt"));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    const QString body = QString::fromUtf8(txt.readAll());
    EXPECT_TRUE(body.startsWith(TableExport::kDefaultTitle + u'\n'));
    EXPECT_TRUE(body.contains(QStringLiteral("Arroz"))); 

    // A name that would leave the folder is refused.
    answers = {QStringLiteral("T"), QStringLiteral("../fora")};
    {
        qv::ScriptedMessages msgs;
        w.ParaWord1Click();
        EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Nome de arquivo inválido")));
    }
    // The target folder is "saida" inside the temporary directory, so "../fora" would have landed
    // here.
    EXPECT_FALSE(QFile::exists(m_dir.path() + QStringLiteral("/fora.DOC")));
    answers = {QStringLiteral("T"), QString()};
    {
        qv::ScriptedMessages msgs;
        w.ParaWord1Click();
        EXPECT_EQ(msgs.last(), TableExport::kNoName);
    }

    // "Limpa todos os Valores": No keeps, Yes empties the table but not the tape.
    {
        // The argument is the answer given to the question: false is No, and the table must keep
        // its five rows.
        qv::ScriptedMessages no(false);
        w.Image3Click();
        EXPECT_EQ(no.shown().back().title, QStringLiteral("Limpando Cálculos"));
        EXPECT_EQ(g->rowCount(), 5);
    }
    {
        qv::ScriptedMessages yes(true);
        w.Image3Click();
    }
    EXPECT_EQ(g->rowCount(), 1);
    EXPECT_FALSE(w.tapeLines().isEmpty());
    // "Limpar Tela" empties the tape.
    {
        qv::ScriptedMessages yes(true);
        w.Img_apagar_calcClick();
    }
    EXPECT_TRUE(w.tapeLines().isEmpty());

    // The same handler switches naming off again, and the window returns to its narrow width.
    w.Image2Click();
    EXPECT_EQ(w.width(), TForm_calc::kNarrowWidth);
}

// The value column shows a large amount whole (it used to show "1…").
TEST_F(CalculatorWindow, NamingTableShowsLargeAmountsWhole)
{
    TForm_calc w;
    w.setSoundSink([](const QString &) {});
    w.show();
    {
        qv::ScriptedMessages msgs;
        w.Image2Click();
    }
    // The "+" enters the amount as the first row, and "=" closes the calculation without a second
    // number.
    clickAll(w, QStringLiteral("1 2 3 4 5 6 7 , 8 9 + ="));
    QTableWidget *g = w.grid();
    ASSERT_GE(g->rowCount(), 1);
    const QString valor = g->item(0, 1)->text();
    EXPECT_EQ(valor.trimmed(), QStringLiteral("1.234.567,89"));
    // The untrimmed text is measured, because leading blanks take up width too. Six pixels are
    // added for the cell's margins; a narrower column would cut the amount short.
    EXPECT_LE(QFontMetrics(g->font()).horizontalAdvance(valor) + 6, g->columnWidth(1)) << valor.toStdString();
    // the table keeps its width within the window
    EXPECT_LE(g->columnWidth(0) + g->columnWidth(1) + g->columnWidth(2) + 14, g->width());
    w.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/abacor_nomear.png"));
}

TEST_F(CalculatorWindow, GrabsOfBothLayouts)
{
    TForm_calc w;
    w.setSoundSink([](const QString &) {});
    w.show();
    // This covers a chained result: 1250 + 37,5 is 1.287,50, times 2 is 2.575,00, and then a new 5
    // goes to the memory.
    clickAll(w, QStringLiteral("1 2 5 0 + 3 7 , 5 = X 2 = 5 M+"));
    const QString dir = QCoreApplication::applicationDirPath();
    QImage normal = w.grab().toImage();
    // An image counts device pixels, so this equality holds at a device pixel ratio of 1.
    EXPECT_EQ(normal.width(), TForm_calc::kNarrowWidth);
    EXPECT_TRUE(normal.save(dir + QStringLiteral("/abacor_normal.png")));

    {
        qv::ScriptedMessages msgs;
        w.Image2Click();
    }
    clickAll(w, QStringLiteral("2 + 4 + 6 Média"));
    w.Verde1Click();
    w.Ampliada1Click();
    QImage enlarged = w.grab().toImage();
    EXPECT_EQ(enlarged.height(), TForm_calc::kEnlargedHeight);
    EXPECT_TRUE(enlarged.save(dir + QStringLiteral("/abacor_ampliada.png")));
    // White and normal size are restored while naming mode stays on, so the third picture shows
    // the words panel in the wide window.
    w.Beranco1Click();
    w.Normal1Click();
    clickAll(w, QStringLiteral("5"));
    w.Vporextenso1Click();
    EXPECT_TRUE(w.grab().save(dir + QStringLiteral("/abacor_extenso.png")));
}
