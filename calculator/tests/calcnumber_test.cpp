/*
 * Pins down the decimal arithmetic of the calculator: reading comma-decimal text, writing it back
 * in plain or patterned form, and throwing on impossible operations. Values go in as text and
 * nearly all results are compared as text, so no binary floating-point literal can blur an
 * expectation.
 */
#include "calcnumber.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

using qv::calc::CalcError;
using qv::calc::CalcNumber;

namespace {
// Bad text throws CalcError here, so a mistyped literal fails its test at once.
CalcNumber n(const char *t) { return CalcNumber::fromText(QString::fromUtf8(t)); }
}

TEST(CalcNumber, ParsesTheRegisterTextForms)
{
    struct Case { const char *in; const char *text; } cases[] = {
        {"12", "12"}, {"-12,5", "-12,5"}, {"12,", "12"}, {",5", "0,5"}, {"+3", "3"}, {"  7 ", "7"},
        {"0,000", "0"}, {"1,5E-7", "1,5E-7"}, {"1E20", "1E20"}, {"007,50", "7,5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(n(c.in).text(), QString::fromUtf8(c.text)) << c.in;
    // "1.000" is refused although format() writes such grouping points: they belong to output
    // only.
    for (const char *bad : {"", "-", ",", "1.000", "abc", "1,2,3", "1E", "--1"})
        EXPECT_FALSE(CalcNumber::parse(QString::fromUtf8(bad))) << bad;
    EXPECT_THROW(CalcNumber::fromText(QStringLiteral("x")), CalcError);
}

TEST(CalcNumber, TextFormKeepsFifteenSignificantDigits)
{
    EXPECT_EQ((n("1") / n("3")).text(), QStringLiteral("0,333333333333333"));
    EXPECT_EQ((n("2") / n("3")).text(), QStringLiteral("0,666666666666667"));
    EXPECT_EQ((n("0,1") + n("0,2")).text(), QStringLiteral("0,3"));
    EXPECT_EQ((n("1,1") * n("1,1")).text(), QStringLiteral("1,21"));
    // The sum needs sixteen digits, so it turns to exponent form, while the fifteen-digit value on
    // the next line stays plain.
    EXPECT_EQ((n("999999999999999") + n("1")).text(), QStringLiteral("1E15"));
    EXPECT_EQ(n("123456789012345").text(), QStringLiteral("123456789012345"));
    EXPECT_EQ(n("0,0001").text(), QStringLiteral("0,0001"));
    EXPECT_EQ(n("0,00001").text(), QStringLiteral("1E-5"));
    EXPECT_EQ((n("5") - n("8")).text(), QStringLiteral("-3"));
    EXPECT_EQ((n("10") / n("4")).text(), QStringLiteral("2,5"));
}

TEST(CalcNumber, FormatsWithTheDisplayPatterns)
{
    // Halves round away from zero: 1,005 gives 1,01 and -1,005 gives -1,01. A value that rounds to
    // zero loses its sign, so -0,001 shows as 0,00.
    struct Case { const char *value; const char *pattern; const char *out; } cases[] = {
        {"0", "#,##0.00", "0,00"},        {"8", "#,##0.00", "8,00"},
        {"1234567,5", "#,##0.00", "1.234.567,50"}, {"1,005", "#,##0.00", "1,01"},
        {"-1,005", "#,##0.00", "-1,01"},  {"-0,001", "#,##0.00", "0,00"},
        {"2,5", "", "2,5"},               {"2,5", "#,##0.000", "2,500"},
        {"0,1", "#,##0.00", "0,10"},      {"999,995", "#,##0.00", "1.000,00"},
        {"0,3333333", "#,##0.000", "0,333"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(n(c.value).format(QString::fromUtf8(c.pattern)), QString::fromUtf8(c.out)) << c.value;
}

TEST(CalcNumber, DivisionByZeroAndNegativeRootsAreErrors)
{
    EXPECT_THROW(n("1") / n("0"), CalcError);
    EXPECT_THROW(n("-4").sqrt(), CalcError);
    EXPECT_EQ(n("9").sqrt().text(), QStringLiteral("3"));
    // Fifteen digits of the root are 1,41421356237310, and the trailing zero is dropped.
    EXPECT_EQ(n("2").sqrt().text(), QStringLiteral("1,4142135623731"));
    EXPECT_EQ(n("0,25").sqrt().text(), QStringLiteral("0,5"));
}

TEST(CalcNumber, RoundsOnlyOnceAcrossOperations)
{
    // 2/3 kept to 19 digits "to odd" then shown with 2 and 15 places.
    const CalcNumber twoThirds = n("2") / n("3");
    EXPECT_EQ(twoThirds.format(QStringLiteral("#,##0.00")), QStringLiteral("0,67"));
    EXPECT_EQ((twoThirds * n("3")).text(), QStringLiteral("2"));
    // Far-apart magnitudes keep the larger value exact.
    EXPECT_EQ((n("1E30") + n("1E-10")).text(), QStringLiteral("1E30"));
    EXPECT_EQ((n("1E30") - n("1E-10")).text(), QStringLiteral("1E30"));
    // scaled(2) counts hundredths as an integer: 12,345 is 1234,5 hundredths, which rounds up to
    // 1235.
    EXPECT_EQ(n("12,345").scaled(2).value(), 1235);
}
