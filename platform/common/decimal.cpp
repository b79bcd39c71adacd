#include "qv/decimal.h"

#include <cmath>
#include <stdexcept>

namespace qv {

namespace {

constexpr std::int64_t pow10(int n)
{
    std::int64_t r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// a / b with halves away from zero.
__int128 divHalfAway(__int128 a, __int128 b)
{
    if (b < 0) { a = -a; b = -b; }
    const bool neg = a < 0;
    if (neg) a = -a;
    __int128 q = a / b;
    const __int128 r = a % b;
    if (r * 2 >= b)
        ++q;
    return neg ? -q : q;
}

__int128 divHalfEven(__int128 a, __int128 b)
{
    if (b < 0) { a = -a; b = -b; }
    const bool neg = a < 0;
    if (neg) a = -a;
    __int128 q = a / b;
    const __int128 r = a % b;
    if (r * 2 > b || (r * 2 == b && (q % 2) == 1))
        ++q;
    return neg ? -q : q;
}

std::int64_t checked(__int128 v)
{
    if (v > INT64_MAX || v < INT64_MIN)
        throw DecimalOverflow();
    return std::int64_t(v);
}

} // namespace

Decimal Decimal::fromScaled(std::int64_t unscaled, int scale)
{
    if (scale < 0 || scale > 18)
        throw std::invalid_argument("scale");
    if (scale <= kScale)
        return fromUnits(checked(__int128(unscaled) * pow10(kScale - scale)));
    return fromUnits(checked(divHalfAway(unscaled, pow10(scale - kScale))));
}

Decimal Decimal::fromDouble(double v, int decimals)
{
    if (!std::isfinite(v))
        throw std::domain_error("not a number");
    if (decimals < 0 || decimals > kScale)
        decimals = kScale;
    const double f = double(pow10(decimals));
    const double r = std::round(v * f); // std::round: halves away from zero
    // Only a double strictly inside ±2^63 converts to an integer; anything else
    // (a stored 1e13, a garbled column) is an error, never a wrapped value.
    if (!(r > -9223372036854775808.0 && r < 9223372036854775808.0))
        throw DecimalOverflow();
    return fromUnits(checked(__int128(static_cast<long long>(r)) * pow10(kScale - decimals)));
}

std::optional<Decimal> Decimal::parse(const QString &input)
{
    QString t = input.trimmed();
    if (t.startsWith(QLatin1String("R$")))
        t = t.mid(2).trimmed();
    bool neg = false;
    if (t.startsWith(QLatin1Char('-'))) { neg = true; t = t.mid(1).trimmed(); }
    else if (t.startsWith(QLatin1Char('+'))) t = t.mid(1).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Decide the decimal separator: the last of '.'/',' when both appear; a lone ','
    // is decimal; a lone '.' is decimal unless it groups thousands ("1.234.567").
    const int lastDot = t.lastIndexOf(QLatin1Char('.'));
    const int lastComma = t.lastIndexOf(QLatin1Char(','));
    QChar dec = QLatin1Char('.');
    QChar group = QChar();
    if (lastDot >= 0 && lastComma >= 0) {
        dec = lastDot > lastComma ? QLatin1Char('.') : QLatin1Char(',');
        group = lastDot > lastComma ? QLatin1Char(',') : QLatin1Char('.');
    } else if (lastComma >= 0) {
        dec = QLatin1Char(',');
    } else if (lastDot >= 0 && t.count(QLatin1Char('.')) > 1) {
        dec = QChar();
        group = QLatin1Char('.');
    }
    __int128 intPart = 0, frac = 0;
    int fracDigits = 0;
    bool inFrac = false, anyDigit = false;
    for (QChar c : t) {
        if (!group.isNull() && c == group && !inFrac)
            continue;
        if (!dec.isNull() && c == dec && !inFrac) { inFrac = true; continue; }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        anyDigit = true;
        const int digit = c.unicode() - '0';
        if (inFrac) {
            if (fracDigits < kScale) { frac = frac * 10 + digit; ++fracDigits; }
            else if (digit != 0) return std::nullopt;
        } else {
            intPart = intPart * 10 + digit;
            if (intPart > INT64_MAX / kOne)
                return std::nullopt;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    __int128 units = intPart * kOne + frac * pow10(kScale - fracDigits);
    if (neg)
        units = -units;
    if (units > INT64_MAX || units < INT64_MIN)
        return std::nullopt;
    return fromUnits(std::int64_t(units));
}

std::int64_t Decimal::scaled(int scale) const
{
    if (scale >= kScale)
        return checked(__int128(m_units) * pow10(scale - kScale));
    return checked(divHalfAway(m_units, pow10(kScale - scale)));
}

QString Decimal::toString(int decimals) const
{
    Decimal v = decimals >= 0 && decimals < kScale ? roundedHalfAwayFromZero(decimals) : *this;
    const bool neg = v.m_units < 0;
    const unsigned long long a = neg ? 0ULL - static_cast<unsigned long long>(v.m_units)
                                     : static_cast<unsigned long long>(v.m_units);
    QString s = QString::number(a / kOne);
    QString f = QStringLiteral("%1").arg(a % kOne, kScale, 10, QLatin1Char('0'));
    if (decimals < 0) {
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
    } else if (decimals <= kScale) {
        f.truncate(decimals);
    } else {
        f += QString(decimals - kScale, QLatin1Char('0'));
    }
    if (!f.isEmpty())
        s += QLatin1Char('.') + f;
    return neg ? QLatin1Char('-') + s : s;
}

Decimal Decimal::roundedHalfEven(int decimals) const
{
    if (decimals >= kScale) return *this;
    const std::int64_t f = pow10(kScale - decimals);
    return fromUnits(checked(divHalfEven(m_units, f) * f));
}

Decimal Decimal::roundedHalfAwayFromZero(int decimals) const
{
    if (decimals >= kScale) return *this;
    const std::int64_t f = pow10(kScale - decimals);
    return fromUnits(checked(divHalfAway(m_units, f) * f));
}

Decimal Decimal::truncated(int decimals) const
{
    if (decimals >= kScale) return *this;
    const std::int64_t f = pow10(kScale - decimals);
    return fromUnits((m_units / f) * f);
}

Decimal operator*(Decimal a, Decimal b)
{
    return Decimal::fromUnits(checked(divHalfAway(__int128(a.m_units) * b.m_units, Decimal::kOne)));
}

Decimal operator/(Decimal a, Decimal b)
{
    if (b.m_units == 0)
        throw std::domain_error("division by zero");
    return Decimal::fromUnits(checked(divHalfAway(__int128(a.m_units) * Decimal::kOne, b.m_units)));
}

} // namespace qv
