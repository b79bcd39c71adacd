#include "qv/format.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(Format, NumberPatterns)
{
    struct { const char *pattern; const char *value; const char *out; } cases[] = {
        {"R$ #,##0.00", "1234.5", "R$ 1.234,50"},
        {"R$ #,##0.00", "0", "R$ 0,00"},
        {"R$ #,##0.00", "-1234567.891", "-R$ 1.234.567,89"},
        {"#00000", "42", "00042"},
        {"#00000", "123456", "123456"},
        {"#,##0.000", "1.0005", "1,001"},
        {"0.00%", "0.125", "12,50%"},
        {"#,##0.##", "3.1", "3,1"},
        {"#,##0.##", "3", "3"},
    };
    for (auto c : cases)
        EXPECT_EQ(formatFloat(QString::fromLatin1(c.pattern), *Decimal::parse(QString::fromLatin1(c.value))),
                  QString::fromUtf8(c.out)) << c.pattern << " " << c.value;
    EXPECT_EQ(formatCode(7), QStringLiteral("00007"));
    EXPECT_EQ(formatMoney(Decimal(5)), QStringLiteral("R$ 5,00"));
}

TEST(Format, Dates)
{
    EXPECT_EQ(formatDate(QDate(2026, 3, 7)), QStringLiteral("07/03/2026"));
    EXPECT_EQ(formatDate(QDate()), QString());
    EXPECT_EQ(parseDate(QStringLiteral("07/03/2026")), QDate(2026, 3, 7));
    EXPECT_EQ(parseDate(QStringLiteral("07/03/26")), QDate(2026, 3, 7));
    EXPECT_FALSE(parseDate(QStringLiteral("31/02/2026")));
}

// A double beyond the money range (a garbled column) is shown as it is, never wrapped.
TEST(Format, DoublesBeyondTheMoneyRangeAreNotWrapped)
{
    EXPECT_EQ(qv::formatFloat(QStringLiteral("#,##0.00"), 1e13), QStringLiteral("10.000.000.000.000,00"));
    EXPECT_EQ(qv::formatFloat(QStringLiteral("#,##0.00"), -9.3e12), QStringLiteral("-9.300.000.000.000,00"));
    EXPECT_EQ(qv::formatFloat(QStringLiteral("#,##0.00"), 1234.5), QStringLiteral("1.234,50"));
}
