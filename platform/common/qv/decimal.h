#pragma once
// Exact decimal numbers for money, quantities and rates.
// Held as a 64-bit count of millionths; products and quotients go through 128 bits.
// Rounding is always explicit and named for the rule it applies.
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace qv {

// Raised by every Decimal operation whose result falls outside the range
// (about ±9.223.372.036.854,77): a clear error instead of a wrapped value.
class DecimalOverflow : public std::overflow_error
{
public:
    DecimalOverflow() : std::overflow_error("Valor fora do limite permitido") {}
};

class Decimal
{
public:
    static constexpr int kScale = 6;
    static constexpr std::int64_t kOne = 1000000;

    constexpr Decimal() = default;
    constexpr Decimal(int v) : m_units(std::int64_t(v) * kOne) {}
    constexpr Decimal(long v) : m_units(checkedScale(v)) {}
    constexpr Decimal(long long v) : m_units(checkedScale(v)) {}

    // value = unscaled / 10^scale (how Firebird hands NUMERIC over); scale 0..18.
    static Decimal fromScaled(std::int64_t unscaled, int scale);
    static constexpr Decimal fromUnits(std::int64_t units) { Decimal d; d.m_units = units; return d; }
    // Nearest decimal with `decimals` places (halves away from zero). For values that
    // arrive as binary floating point from outside; never use doubles for arithmetic.
    // NaN and infinities throw std::domain_error, values out of range DecimalOverflow.
    static Decimal fromDouble(double v, int decimals = kScale);
    // "1234.5", "-0,25", "1.234,56" (pt-BR, with thousands dots) and "R$ 10,00".
    // Returns nothing for anything else (including more than kScale decimals that are not zero).
    static std::optional<Decimal> parse(const QString &text);

    std::int64_t units() const { return m_units; }
    // Value as an integer count of 10^-scale, rounded half away from zero.
    std::int64_t scaled(int scale) const;
    double toDouble() const { return double(m_units) / double(kOne); }
    // Plain text with '.' as separator; `decimals` < 0 gives the shortest exact form.
    QString toString(int decimals = -1) const;

    Decimal roundedHalfEven(int decimals) const;          // banker's rounding (prices from margins)
    Decimal roundedHalfAwayFromZero(int decimals) const;  // commercial rounding
    Decimal truncated(int decimals) const;                 // towards zero

    bool isZero() const { return m_units == 0; }
    int sign() const { return m_units > 0 ? 1 : (m_units < 0 ? -1 : 0); }
    Decimal abs() const { return m_units < 0 ? -*this : *this; }
    std::int64_t integerPart() const { return m_units / kOne; }

    // Every operation throws DecimalOverflow rather than wrap around.
    Decimal operator-() const { return fromUnits(checkedSub(0, m_units)); }
    Decimal &operator+=(Decimal o) { m_units = checkedAdd(m_units, o.m_units); return *this; }
    Decimal &operator-=(Decimal o) { m_units = checkedSub(m_units, o.m_units); return *this; }
    Decimal &operator*=(Decimal o) { return *this = *this * o; }
    Decimal &operator/=(Decimal o) { return *this = *this / o; }
    friend Decimal operator+(Decimal a, Decimal b) { return fromUnits(checkedAdd(a.m_units, b.m_units)); }
    friend Decimal operator-(Decimal a, Decimal b) { return fromUnits(checkedSub(a.m_units, b.m_units)); }
    // Product and quotient keep kScale places, rounded half away from zero.
    friend Decimal operator*(Decimal a, Decimal b);
    // Division by zero throws std::domain_error.
    friend Decimal operator/(Decimal a, Decimal b);
    friend bool operator==(Decimal a, Decimal b) = default;
    friend auto operator<=>(Decimal a, Decimal b) = default;

private:
    static constexpr std::int64_t checkedAdd(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_add_overflow(a, b, &r))
            throw DecimalOverflow();
        return r;
    }
    static constexpr std::int64_t checkedSub(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_sub_overflow(a, b, &r))
            throw DecimalOverflow();
        return r;
    }
    static constexpr std::int64_t checkedScale(long long v)
    {
        std::int64_t r = 0;
        if (__builtin_mul_overflow(std::int64_t(v), kOne, &r))
            throw DecimalOverflow();
        return r;
    }

    std::int64_t m_units = 0;
};

using Money = Decimal;

} // namespace qv
