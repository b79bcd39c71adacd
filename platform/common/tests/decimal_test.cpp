#include "qv/decimal.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <stdexcept>

using qv::Decimal;

static Decimal D(const char *s) { return *Decimal::parse(QString::fromLatin1(s)); }

TEST(Decimal, ParsesPlainAndBrazilianForms)
{
    struct { const char *in; const char *out; } cases[] = {
        {"1234.5", "1234.5"}, {"-0,25", "-0.25"}, {"1.234,56", "1234.56"},
        {"R$ 10,00", "10"}, {"1.234.567", "1234567"}, {"0.000001", "0.000001"},
        {"1,234.5", "1234.5"},
    };
    for (auto c : cases)
        EXPECT_EQ(D(c.in).toString(), QString::fromLatin1(c.out)) << c.in;
    for (const char *bad : {"", "abc", "1,2,3x", "1.0000001", "-"})
        EXPECT_FALSE(Decimal::parse(QString::fromLatin1(bad))) << bad;
}

TEST(Decimal, SumsAreExactWhereDoublesDrift)
{
    Decimal total;
    for (int i = 0; i < 10; ++i)
        total += D("0.1");
    EXPECT_EQ(total, Decimal(1));
    EXPECT_EQ((D("19.99") * D("3")).toString(2), QStringLiteral("59.97"));
}

TEST(Decimal, RoundingRules)
{
    struct { const char *in; int places; const char *even; const char *away; } cases[] = {
        {"2.345", 2, "2.34", "2.35"}, {"2.355", 2, "2.36", "2.36"},
        {"-2.345", 2, "-2.34", "-2.35"}, {"0.125", 2, "0.12", "0.13"},
        {"2.5", 0, "2", "3"}, {"3.5", 0, "4", "4"}, {"1.23456", 4, "1.2346", "1.2346"},
    };
    for (auto c : cases) {
        EXPECT_EQ(D(c.in).roundedHalfEven(c.places).toString(c.places), QString::fromLatin1(c.even)) << c.in;
        EXPECT_EQ(D(c.in).roundedHalfAwayFromZero(c.places).toString(c.places), QString::fromLatin1(c.away)) << c.in;
    }
}

TEST(Decimal, DivisionAndScaledValues)
{
    EXPECT_EQ((Decimal(10) / Decimal(3)).toString(), QStringLiteral("3.333333"));
    EXPECT_EQ((Decimal(2) / Decimal(3)).toString(), QStringLiteral("0.666667"));
    EXPECT_THROW(Decimal(1) / Decimal(0), std::domain_error);
    EXPECT_EQ(Decimal::fromScaled(123456, 2).toString(), QStringLiteral("1234.56"));
    EXPECT_EQ(Decimal::fromScaled(-12345678, 4).scaled(2), -123457);
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2, 2).toString(), QStringLiteral("0.3"));
}

// Every operation at the edge of the range: a clear error, never a wrapped value.
TEST(Decimal, RefusesOverflowInEveryOperation)
{
    const Decimal max = Decimal::fromUnits(INT64_MAX);
    const Decimal min = Decimal::fromUnits(INT64_MIN);
    const Decimal cinco = D("5000000000000"); // 5e12 + 5e12 once read back as a negative
    const Decimal umCentavo = D("0,01");
    struct { const char *caso; std::function<Decimal()> op; } estouram[] = {
        {"soma", [&] { return cinco + cinco; }},
        {"soma acumulada", [&] { Decimal t = cinco; t += cinco; return t; }},
        {"diferença", [&] { return min - umCentavo; }},
        {"diferença acumulada", [&] { Decimal t = -cinco; t -= cinco; return t; }},
        {"produto", [&] { return cinco * Decimal(2); }},
        {"produto acumulado", [&] { Decimal t = max; t *= D("1,000001"); return t; }},
        {"quociente", [&] { return cinco / D("0,1"); }},
        {"negação do mínimo", [&] { return -min; }},
        {"módulo do mínimo", [&] { return min.abs(); }},
        {"inteiro grande", [&] { return Decimal(10000000000000LL); }},
        {"double grande", [&] { return Decimal::fromDouble(9.3e12); }},
        {"double negativo grande", [&] { return Decimal::fromDouble(-9.3e12, 2); }},
        {"double enorme", [&] { return Decimal::fromDouble(1e300); }},
        {"arredondamento no limite", [&] { return max.roundedHalfAwayFromZero(2); }},
    };
    for (auto &c : estouram)
        EXPECT_THROW(c.op(), qv::DecimalOverflow) << c.caso;

    // Just inside the range every operation still answers exactly.
    EXPECT_EQ((max - umCentavo) + umCentavo, max);
    EXPECT_EQ(min + max, Decimal::fromUnits(-1));
    EXPECT_EQ(Decimal::fromDouble(9.2e12, 2), D("9200000000000"));
    EXPECT_EQ(Decimal::fromDouble(-9.2e12, 2), D("-9200000000000"));
    EXPECT_EQ(Decimal(9223372036854LL).integerPart(), 9223372036854LL);
    EXPECT_THROW(Decimal::fromDouble(std::nan("")), std::domain_error);

    // Text past the range is refused, not wrapped.
    for (const char *bad : {"9223372036854,9", "-9223372036854,9", "99999999999999"})
        EXPECT_FALSE(Decimal::parse(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(*Decimal::parse(QStringLiteral("9223372036854,775807")), max);
}
