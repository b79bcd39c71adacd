#pragma once
// Numbers of the calculator: a decimal floating value (coefficient x 10^exponent) with
// 19 significant digits. Every operation is exact or rounded to 19 digits "to odd", so
// rounding a result once more (to the 15 digits of the text form, or to the places of
// a display format) gives the same answer as rounding the exact value: 0,1 + 0,2 is
// 0,3 and 1,005 shows as 1,01, as a desk calculator does.
//
// The calculator keeps its register values as text (decimal comma, no thousands dots)
// and converts at each use, so this type parses and writes that text form.
#include <QString>
#include <optional>
#include <stdexcept>

namespace qv::calc {

// Raised by arithmetic that has no result (division by zero, root of a negative).
class CalcError : public std::runtime_error
{
public:
    explicit CalcError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

class CalcNumber
{
public:
    using Int = __int128;
    static constexpr int kDigits = 19;    // significant digits kept
    static constexpr int kTextDigits = 15; // significant digits of the text form

    CalcNumber() = default;
    CalcNumber(long long v);

    // "12", "-12,5", "12,", ",5", "+3", "1,5E-7" (decimal comma, blanks around allowed).
    // Thousands dots and anything else give nothing.
    static std::optional<CalcNumber> parse(const QString &text);
    // As parse, but raises CalcError with "\"x\" não é um valor numérico válido.".
    static CalcNumber fromText(const QString &text);

    bool isZero() const { return m_coef == 0; }
    bool isNegative() const { return m_coef < 0; }
    int sign() const { return m_coef > 0 ? 1 : (m_coef < 0 ? -1 : 0); }

    // General text form: 15 significant digits, decimal comma, no trailing zeros,
    // scientific ("1E20", "1,5E-7") outside 0,0001 .. 15 integer digits.
    QString text() const;
    // Display pattern such as "#,##0.00", "#,##0.000", "0.0" or empty (the text form).
    // Halves round away from zero; ',' groups thousands with '.'; decimals use ','.
    QString format(const QString &pattern) const;

    // Rounded half away from zero to `places` decimals as a count of 10^-places
    // (nothing when it does not fit in 64 bits).
    std::optional<long long> scaled(int places) const;

    CalcNumber operator-() const;
    friend CalcNumber operator+(const CalcNumber &a, const CalcNumber &b);
    friend CalcNumber operator-(const CalcNumber &a, const CalcNumber &b);
    friend CalcNumber operator*(const CalcNumber &a, const CalcNumber &b);
    // Raises CalcError("Divisão por zero.") when b is zero.
    friend CalcNumber operator/(const CalcNumber &a, const CalcNumber &b);
    // Raises CalcError for a negative value.
    CalcNumber sqrt() const;

    friend bool operator==(const CalcNumber &a, const CalcNumber &b)
    {
        return a.m_coef == b.m_coef && a.m_exp == b.m_exp;
    }
    int compare(const CalcNumber &o) const;

private:
    CalcNumber(Int coef, int exp, bool inexact = false);
    // Rounds the coefficient to at most `digits` significant digits, half away from zero.
    CalcNumber roundedTo(int digits) const;

    Int m_coef = 0; // normalised: no trailing zeros unless inexact; 0 has exponent 0
    int m_exp = 0;
};

} // namespace qv::calc
