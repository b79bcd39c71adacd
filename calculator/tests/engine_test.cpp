/*
 * Drives the calculator engine without a window, feeding it space-separated key names and
 * comparing the tape, display, messages and sounds that result. KeyRun connects the engine's hooks
 * to recorders, and the large table replays each sequence on a fresh engine, so no total, memory
 * or repeated operand passes from one row to the next. The entry, format and memory tests keep one
 * engine over several steps, so their expectations depend on the state the earlier presses left.
 */
#include "calculatorengine.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

using qv::calc::CalculatorEngine;

namespace {

// D14 precedes a total or an average, D15 follows a percentage line, and DIA marks a fresh start,
// by C or by a new number typed after a finished result.
const QString D14 = CalculatorEngine::kTotalDashes;
const QString D15 = CalculatorEngine::kPercentDashes;
const QString DIA = CalculatorEngine::kDiaeresisLine;

struct KeyRun
{
    CalculatorEngine engine;
    QStringList messages;
    int beeps = 0;
    QStringList sounds;
    // The hooks capture this, so a KeyRun has to stay at the address where it was built: a copy's
    // hooks would still write to the first object.
    KeyRun()
    {
        engine.hooks().message = [this](CalculatorEngine::MessageKind, const QString &t) { messages << t; };
        engine.hooks().beep = [this] { ++beeps; };
        engine.hooks().play = [this](CalculatorEngine::Sound s) {
            sounds << (s == CalculatorEngine::Sound::Key ? QStringLiteral("reg3") : QStringLiteral("reg_t"));
        };
    }
};

struct Case
{
    const char *keys;
    QStringList tape;
    const char *display;
    // A row that lists no messages still asserts something: the sequence must show none.
    QStringList messages = {};
};

} // namespace

// Roots and squares go to the tape only. After "9 Raiz" the tape says 3 but the display keeps
// 9,00, and a following "+ 1 =" works on that 9 and gives 10,00. The average divides the sum by
// the items counted since the last fresh start: "2 + 4 = 7 + 1 + Média" counts only 7 and 1, so 8
// / 2 = 4,00, whereas "5 + 3 = + 2 Média" carries the total on and counts three, so 10 / 3 = 3,33.
TEST(CalculatorEngine, KeySequencesGiveTheirTapeAndDisplay)
{
    // A repeated "=" applies the last operator and operand again: 5 + 3 gives 8, then 8 + 3 gives
    // 11, then 14. The percentage for "+" and "-" is taken of the first value: 10 % of 200 is 20,
    // hence 220 and 180, while "X" shows the 20 itself.
    const Case cases[] = {
        {"5 + 3 =", {"5,00 <", "3,00 +", D14, "T: 8,00 ="}, "8,00"},
        {"5 + 3 = =", {"5,00 <", "3,00 +", D14, "T: 8,00 =", "", "8,00 <", "3,00 +", D14, "T: 11,00 ="}, "11,00"},
        {"5 + 3 = = =",
         {"5,00 <", "3,00 +", D14, "T: 8,00 =", "", "8,00 <", "3,00 +", D14, "T: 11,00 =", "", "11,00 <", "3,00 +", D14,
          "T: 14,00 ="},
         "14,00"},
        {"5 + 3 + 2 = =",
         {"5,00 <", "3,00 +", "2,00 +", D14, "T: 10,00 =", "", "10,00 <", "2,00 +", D14, "T: 12,00 ="}, "12,00"},
        {"5 + =", {"5,00 <", D14, "T: 5,00 ="}, "5,00"},
        {"6 X 2 + 3 =", {"6,00 <", "2,00 X", "3,00 +", D14, "T: 15,00 ="}, "15,00"},
        // changing the operator before the next number writes nothing
        {"5 + X 3 =", {"5,00 <", "3,00 X", D14, "T: 15,00 ="}, "15,00"},
        {"200 + 10 %", {"200,00 <", "+ 10 %", D15, "T: 220,00 ="}, "220,00"},
        {"200 X 10 %", {"200,00 <", "X 10 %", D15, "T: 20,00 ="}, "20,00"},
        {"200 - 10 %", {"200,00 <", "- 10 %", D15, "T: 180,00 ="}, "180,00"},
        {"200 ÷ 10 %", {"200,00 <", "÷ 10 %", D15, "T: 0,10 ="}, "0,10"},
        {"9 Raiz", {"9 Raiz=3"}, "9,00"},
        {"9 Raiz + 1 =", {"9 Raiz=3", "9,00 <", "1,00 +", D14, "T: 10,00 ="}, "10,00"},
        {"3 x²", {"3²=9"}, "3,00"},
        {"3 x² + 1 =", {"3²=9", "9,00 <", "1,00 +", D14, "T: 10,00 ="}, "10,00"},
        {"2 + 4 + 6 Média",
         {"2,00 <", "4,00 +", "6,00 +", D14, "T: 12,00 =", "Itens.: 3", "Média.: 4,00", "  "}, "12,00"},
        {"2 + 4 + 6 + Média", {"2,00 <", "4,00 +", "6,00 +", D14, "Soma..: 12,00", "Itens.: 3", "Média.: 4,00"},
         "12,00"},
        {"2 + 4 + 6 = Média",
         {"2,00 <", "4,00 +", "6,00 +", D14, "T: 12,00 =", "", D14, "Soma..: 12,00", "Itens.: 3", "Média.: 4,00",
          "  "},
         "12,00"},
        {"2 X 4 Média", {"2,00 <"}, "4,00"},
        {"5 + 3 = 7", {"5,00 <", "3,00 +", D14, "T: 8,00 =", DIA}, "7,00"},
        {"1 ÷ 0 =", {"1,00 <", "0,00 ÷"}, "1,00", {CalculatorEngine::kIncompatible}},
        {"1 ÷ 0 +", {"1,00 <", "0,00 ÷"}, "0,00"},
        {"5 + 3 = M+ MR + 3 =",
         {"5,00 <", "3,00 +", D14, "T: 8,00 =", "8,00 m+", "MR: 8,00  ", "3,00 +", D14, "T: 11,00 ="}, "11,00"},
        {"5 M+ 2 M- MR", {"5,00 m+", DIA, "2,00 m-", "MR: 3,00  "}, "3,00"},
        {"5 M+ C MR", {"5,00 m+", DIA, "MR: 5,00  "}, "5,00"},
        {"0,1 + 0,2 =", {"0,10 <", "0,20 +", D14, "T: 0,30 ="}, "0,30"},
        {"1 ÷ 3 X 3 =", {"1,00 <", "3,00 ÷", "3,00 X", D14, "T: 1,00 ="}, "1,00"},
        {"1234 + 1 =", {"1.234,00 <", "1,00 +", D14, "T: 1.235,00 ="}, "1.235,00"},
        {"2,5 + 1 =", {"2,50 <", "1,00 +", D14, "T: 3,50 ="}, "3,50"},
        // a comma that opens the next value starts it at "0,"
        {"5 + ,5 =", {"5,00 <", "0,50 +", D14, "T: 5,50 ="}, "5,50"},
        {"10 - 4 =", {"10,00 <", "4,00 -", D14, "T: 6,00 ="}, "6,00"},
        // a new calculation after a total starts a new count for the average
        {"2 + 4 = 7 + 1 + Média",
         {"2,00 <", "4,00 +", D14, "T: 6,00 =", DIA, "7,00 <", "1,00 +", D14, "Soma..: 8,00", "Itens.: 2",
          "Média.: 4,00"},
         "8,00"},
        // continuing a total keeps counting
        {"5 + 3 = + 2 Média",
         {"5,00 <", "3,00 +", D14, "T: 8,00 =", "  ", "8,00 <", "2,00 +", D14, "T: 10,00 =", "Itens.: 3",
          "Média.: 3,33", "  "},
         "10,00"},
        {"Média", {}, "0,00", {CalculatorEngine::kAverageHelp}},
        {"9 +/- Raiz", {}, "-9,00", {"Não é possível calcular a raiz quadrada de um número negativo."}},
        {"Raiz", {}, "0,00", {"Nenhum valor foi digitado."}},
        {"5 C", {DIA}, "0,00"},
        // "=" with no operator keeps the recalled value whole (thousands included)
        {"1234 M+ C 1 MR =", {"1.234,00 m+", DIA, "MR: 1.234,00  ", "1,00 ", D14, "T: 1.234,00 ="}, "1.234,00"},
    };
    for (const Case &c : cases) {
        KeyRun r;
        r.engine.pressAll(QString::fromUtf8(c.keys));
        // These are non-fatal checks labelled with the key sequence, so one bad row reports all
        // its differences and the remaining rows still run.
        EXPECT_EQ(r.engine.tape(), c.tape) << c.keys;
        EXPECT_EQ(r.engine.display(), QString::fromUtf8(c.display)) << c.keys;
        EXPECT_EQ(r.messages, c.messages) << c.keys;
    }
}

TEST(CalculatorEngine, EntryKeys)
{
    KeyRun r;
    r.engine.pressAll(QStringLiteral("123 <=="));
    // The display pads the number by its pattern, while entry() holds just the typed characters.
    EXPECT_EQ(r.engine.display(), QStringLiteral("12,00"));
    EXPECT_EQ(r.engine.entry(), QStringLiteral("12"));
    // Three backspaces meet only two digits, so the last one acts on an entry that is already
    // empty.
    r.engine.pressAll(QStringLiteral("<== <== <=="));
    EXPECT_EQ(r.engine.display(), QStringLiteral("0,00"));
    EXPECT_EQ(r.engine.entry(), QString());

    r.engine.pressAll(QStringLiteral("5 +/-"));
    EXPECT_EQ(r.engine.display(), QStringLiteral("-5,00"));
    EXPECT_EQ(r.engine.entry(), QStringLiteral("-5"));
    r.engine.press(QStringLiteral("+/-"));
    EXPECT_EQ(r.engine.display(), QStringLiteral("5,00"));
    EXPECT_EQ(r.engine.entry(), QStringLiteral("5"));

    // Taking the last digit off "-5" leaves no number: the display goes back to zero.
    r.engine.pressAll(QStringLiteral("+/- <=="));
    EXPECT_EQ(r.engine.display(), QStringLiteral("0,00"));
    EXPECT_EQ(r.engine.entry(), QString());

    r.engine.pressAll(QStringLiteral("CE"));
    EXPECT_EQ(r.engine.display(), QStringLiteral("0,00"));
    EXPECT_EQ(r.engine.entry(), QString());

    // Backspace after a total only beeps.
    r.engine.pressAll(QStringLiteral("C 5 + 3 = <=="));
    // The counter covers the whole test, so a beep from the surplus backspace further up would
    // make it 2.
    EXPECT_EQ(r.beeps, 1);
    EXPECT_EQ(r.engine.display(), QStringLiteral("8,00"));
}

TEST(CalculatorEngine, SoundsFollowTheKeys)
{
    KeyRun r;
    r.engine.pressAll(QStringLiteral("5 + 3 ="));
    // Four keys give two sounds: the digits are silent, "+" plays the key sound and "=" the total
    // sound.
    EXPECT_EQ(r.sounds, (QStringList{"reg3", "reg_t"}));
}

TEST(CalculatorEngine, GeneralFormatKeepsTypedZeros)
{
    KeyRun r;
    r.engine.setNumberFormat(QString());
    EXPECT_EQ(r.engine.display(), QStringLiteral("0"));
    r.engine.pressAll(QStringLiteral("2,5"));
    EXPECT_EQ(r.engine.display(), QStringLiteral("2,5"));
    r.engine.press(QStringLiteral("0"));
    // The typed text itself is shown here. Going through a number would drop the final zero and
    // leave 2,5, and the operator could not see the key take effect.
    EXPECT_EQ(r.engine.display(), QStringLiteral("2,50"));
    // A new pattern applies to the number still being typed, without waiting for another key.
    r.engine.setNumberFormat(QStringLiteral("#,##0.000"));
    EXPECT_EQ(r.engine.display(), QStringLiteral("2,500"));
    r.engine.pressAll(QStringLiteral("+ 1 ="));
    EXPECT_EQ(r.engine.tape().last(), QStringLiteral("T: 3,500 ="));
}

TEST(CalculatorEngine, MemoryIndicator)
{
    KeyRun r;
    EXPECT_FALSE(r.engine.memoryIndicator());
    r.engine.pressAll(QStringLiteral("4 M+"));
    EXPECT_TRUE(r.engine.memoryIndicator());
    r.engine.press(QStringLiteral("MC"));
    EXPECT_FALSE(r.engine.memoryIndicator());
    // The memory is read back in plain text form, so a cleared memory is "0" and not "0,00".
    EXPECT_EQ(r.engine.memory(), QStringLiteral("0"));
}
