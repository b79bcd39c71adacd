/*
 * Decimal arithmetic for a calculator: a number is a signed whole coefficient times a power of
 * ten, so 12,5 is 125 x 10^-1. New values are built through the three-argument constructor, which
 * limits the digits, strips trailing zeros and checks the range. Division and square root compute
 * extra digits and tell it whether something was left over. parse reads text with a decimal comma,
 * while text and format write it. Arithmetic that fails throws CalcError with a message for the
 * user; parse returns nothing instead.
 */
#include "calcnumber.h"

#include <QRegularExpression>
#include <cmath>

namespace qv::calc {

namespace {

using Int = CalcNumber::Int;

constexpr int kMaxExponent = 4932; // the range of the desk calculator's register

// Has no overflow check of its own; the callers limit k before they call.
Int pow10(int k)
{
    Int p = 1;
    for (int i = 0; i < k; ++i)
        p *= 10;
    return p;
}

Int absInt(Int v) { return v < 0 ? -v : v; }

// Zero counts as one digit, and the sign is ignored.
int digitCount(Int v)
{
    v = absInt(v);
    int n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

QString digitsOf(Int v)
{
    v = absInt(v);
    if (v == 0)
        return QStringLiteral("0");
    QString s;
    while (v > 0) {
        s.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    }
    return s;
}

const QString kOverflow = QStringLiteral("Valor fora do limite da calculadora.");

} // namespace

CalcNumber::CalcNumber(long long v) : CalcNumber(Int(v), 0) {}

// Normalises coef x 10^exp. `inexact` says the true value lies a little further from
// zero than coef x 10^exp (less than one unit of the last digit): a digit is appended
// and the result is rounded to odd, which keeps later roundings exact.
CalcNumber::CalcNumber(Int coef, int exp, bool inexact)
{
    // Example: 3333 x 10^-4 marked inexact becomes 33331 x 10^-5. The extra digit takes the
    // coefficient's sign, so it also points away from zero for negative values.
    if (inexact && coef != 0) {
        coef = coef * 10 + (coef < 0 ? -1 : 1);
        exp -= 1;
    }
    // Zero has a single form, exponent 0, so the methods can test for it by the coefficient alone.
    if (coef == 0) {
        m_coef = 0;
        m_exp = 0;
        return;
    }
    const int n = digitCount(coef);
    if (n > kDigits) {
        const int k = n - kDigits;
        const Int p = pow10(k);
        Int q = coef / p;
        const Int r = coef % p;
        if (r != 0 && q % 10 % 2 == 0)
            q += coef < 0 ? -1 : 1;
        coef = q;
        exp += k;
    }
    // 1500 x 10^-2 becomes 15 x 10^0, which gives equal values equal fields. The loop ends because
    // the coefficient is not zero here.
    while (coef % 10 == 0) {
        coef /= 10;
        ++exp;
    }
    // The number of digits before the comma. 1 x 10^4932 gives 4933 and is accepted; 1 x 10^4933
    // throws. A value too small for the range quietly becomes zero.
    const int top = exp + digitCount(coef);
    if (top > kMaxExponent + 1)
        throw CalcError(kOverflow);
    if (top < -kMaxExponent) {
        coef = 0;
        exp = 0;
    }
    m_coef = coef;
    m_exp = exp;
}

// Accepts an optional sign, digits with at most one comma, and an optional exponent, with blanks
// around it. "-1,5E3" collects digits 15, fraction 1 and exponent 3, which makes -15 x 10^2. A dot
// is refused.
std::optional<CalcNumber> CalcNumber::parse(const QString &input)
{
    const QString t = input.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    QString digits;
    int fraction = 0;
    bool comma = false;
    bool anyDigit = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            anyDigit = true;
            // Leading zeros are not stored but still count as decimals after the comma: "0,05"
            // gives digits 5 and fraction 2.
            if (!(digits.isEmpty() && c == u'0'))
                digits.append(c);
            if (comma)
                ++fraction;
        } else if (c == u',' && !comma) {
            comma = true;
        } else {
            break;
        }
    }
    // "5," and ",5" pass, while a lone sign or comma does not.
    if (!anyDigit)
        return std::nullopt;
    long long exponent = 0;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
            expNegative = t[i] == u'-';
            ++i;
        }
        bool expDigit = false;
        for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) {
            expDigit = true;
            exponent = exponent * 10 + (t[i].unicode() - u'0');
            // Stops the sum long before it could overflow, however many exponent digits follow.
            if (exponent > 100000)
                return std::nullopt;
        }
        if (!expDigit)
            return std::nullopt;
        if (expNegative)
            exponent = -exponent;
    }
    if (i != t.size())
        return std::nullopt;
    if (digits.isEmpty())
        return CalcNumber();
    // Leading zeros were dropped; keep 38 digits at most, the rest only as "inexact".
    long long exp = exponent - fraction;
    bool inexact = false;
    // 37 rather than 38, because the constructor may append one digit for an inexact value. A
    // 40-digit whole number keeps 37 digits and gets exponent 3.
    if (digits.size() > 37) {
        const QString rest = digits.mid(37);
        exp += rest.size();
        inexact = rest.contains(QRegularExpression(QStringLiteral("[1-9]")));
        digits.truncate(37);
    }
    // Checked while exp is still a long long, before the cast to int. The lower bound is looser
    // than the constructor's: "1e-4960" passes and becomes zero, "1e-5000" is refused.
    if (exp + digits.size() > kMaxExponent + 1 || exp < -kMaxExponent - 60)
        return std::nullopt;
    Int coef = 0;
    for (QChar c : digits)
        coef = coef * 10 + (c.unicode() - u'0');
    if (negative)
        coef = -coef;
    try {
        return CalcNumber(coef, int(exp), inexact);
    } catch (const CalcError &) {
        return std::nullopt;
    }
}

CalcNumber CalcNumber::fromText(const QString &text)
{
    if (auto n = parse(text))
        return *n;
    if (text.trimmed().isEmpty())
        throw CalcError(QStringLiteral("Nenhum valor foi digitado."));
    throw CalcError(QStringLiteral("\"%1\" não é um valor numérico válido.").arg(text));
}

// Rounds half away from zero: 12345 to three digits gives 123 x 10^2, 12355 gives 124 x 10^2. A
// carry such as 999 to 1000 is tidied by the constructor.
CalcNumber CalcNumber::roundedTo(int digits) const
{
    if (m_coef == 0)
        return *this;
    const int n = digitCount(m_coef);
    if (n <= digits)
        return *this;
    const int k = n - digits;
    const Int p = pow10(k);
    Int q = m_coef / p;
    const Int r = absInt(m_coef % p);
    if (r * 2 >= p)
        q += m_coef < 0 ? -1 : 1;
    return CalcNumber(q, m_exp + k);
}

QString CalcNumber::text() const
{
    if (m_coef == 0)
        return QStringLiteral("0");
    // Rounded before the layout is chosen, because a carry can change both the digit count and the
    // exponent.
    const CalcNumber r = roundedTo(kTextDigits);
    const QString s = digitsOf(r.m_coef);
    const int n = s.size();
    // 125 x 10^-1 has point 2 and prints "12,5"; 15 x 10^2 has point 4 and prints "1500"; 5 x
    // 10^-4 has point -3 and prints "0,0005". One place smaller, it becomes "5E-5".
    const int point = n + r.m_exp; // digits before the decimal comma
    QString out = r.m_coef < 0 ? QStringLiteral("-") : QString();
    if (point > kTextDigits || point < -3) {
        out += s.left(1);
        if (n > 1)
            out += u',' + s.mid(1);
        out += u'E' + QString::number(point - 1);
    } else if (point <= 0) {
        out += QStringLiteral("0,") + QString(-point, u'0') + s;
    } else if (point >= n) {
        out += s + QString(point - n, u'0');
    } else {
        out += s.left(point) + u',' + s.mid(point);
    }
    return out;
}

// The value times 10^places as a whole number, rounded half away from zero: 12,345 with two places
// gives 1235. Returns nothing when the result does not fit.
std::optional<long long> CalcNumber::scaled(int places) const
{
    if (m_coef == 0)
        return 0;
    const int shift = m_exp + places;
    Int q;
    if (shift >= 0) {
        // A long long has at most 19 digits; testing first keeps the power of ten small.
        if (shift + digitCount(m_coef) > 19)
            return std::nullopt;
        q = m_coef * pow10(shift);
    } else {
        const int k = -shift;
        // With more places dropped than there are digits, the value is under a tenth of a unit.
        // With exactly as many it may still round up to 1.
        if (k > digitCount(m_coef))
            return 0;
        const Int p = pow10(k);
        q = m_coef / p;
        if (absInt(m_coef % p) * 2 >= p)
            q += m_coef < 0 ? -1 : 1;
    }
    if (q > Int(9223372036854775807LL) || q < -Int(9223372036854775807LL))
        return std::nullopt;
    return static_cast<long long>(q);
}

QString CalcNumber::format(const QString &pattern) const
{
    if (pattern.isEmpty())
        return text();
    static const QString kPatternChars = QStringLiteral("#0.,");
    int first = -1, last = -1;
    for (int i = 0; i < pattern.size(); ++i) {
        if (kPatternChars.contains(pattern[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // A pattern without placeholders is returned as it stands, without the number.
    if (first < 0)
        return pattern;
    const QString prefix = pattern.left(first);
    const QString suffix = pattern.mid(last + 1);
    const QString body = pattern.mid(first, last - first + 1);
    // In the pattern the dot marks decimals and the comma asks for grouping; the output uses them
    // the other way round. 1234,5 with "#,##0.00" becomes digits 123450, split into 1234 and 50,
    // printed "1.234,50".
    const int pointAt = body.indexOf(u'.');
    const QString intPattern = pointAt < 0 ? body : body.left(pointAt);
    const QString fracPattern = pointAt < 0 ? QString() : body.mid(pointAt + 1);
    const bool grouping = intPattern.contains(u',');
    const int minInt = int(intPattern.count(u'0'));
    const int maxDec = int(fracPattern.count(u'0') + fracPattern.count(u'#'));
    const int minDec = int(fracPattern.count(u'0'));

    // Too large for a fixed pattern: the general form, as the classic FormatFloat does.
    if (m_coef != 0 && digitCount(m_coef) + m_exp > 18)
        return text();

    QString scaledDigits;
    bool negative = m_coef < 0;
    if (m_coef == 0) {
        scaledDigits = QStringLiteral("0");
    } else if (m_exp + maxDec >= 0) {
        scaledDigits = digitsOf(m_coef) + QString(m_exp + maxDec, u'0');
    } else {
        const int k = -(m_exp + maxDec);
        const int n = digitCount(m_coef);
        Int q = 0;
        if (k <= n) {
            const Int p = pow10(k);
            q = absInt(m_coef) / p;
            if ((absInt(m_coef) % p) * 2 >= p)
                q += 1;
        }
        scaledDigits = digitsOf(q);
    }
    // Guarantees at least one digit before the decimals: 5 with two decimals becomes 005, split
    // into 0 and 05.
    if (scaledDigits.size() <= maxDec)
        scaledDigits = QString(maxDec + 1 - scaledDigits.size(), u'0') + scaledDigits;
    QString intDigits = scaledDigits.left(scaledDigits.size() - maxDec);
    QString decDigits = scaledDigits.right(maxDec);
    // A negative value that rounds to zero loses its minus sign.
    if (scaledDigits.count(u'0') == scaledDigits.size())
        negative = false;
    // Zeros are stripped and then refilled only as far as the pattern demands, so 0,5 with "#.00"
    // prints ",50".
    while (intDigits.size() > 0 && intDigits[0] == u'0')
        intDigits.remove(0, 1);
    if (intDigits.size() < minInt)
        intDigits = QString(minInt - intDigits.size(), u'0') + intDigits;
    while (decDigits.size() > minDec && decDigits.endsWith(u'0'))
        decDigits.chop(1);
    if (grouping) {
        // Works from the right, so positions still to come are not shifted: 1234567 gets dots at 4
        // and then at 1.
        for (int i = intDigits.size() - 3; i > 0; i -= 3)
            intDigits.insert(i, u'.');
    }
    QString out = negative ? QStringLiteral("-") : QString();
    out += prefix + intDigits;
    if (!decDigits.isEmpty())
        out += u',' + decDigits;
    return out + suffix;
}

CalcNumber CalcNumber::operator-() const
{
    CalcNumber r = *this;
    r.m_coef = -r.m_coef;
    return r;
}

CalcNumber operator+(const CalcNumber &a, const CalcNumber &b)
{
    if (a.m_coef == 0)
        return b;
    if (b.m_coef == 0)
        return a;
    // x: the operand with the larger exponent, y: the other one.
    const CalcNumber &x = a.m_exp >= b.m_exp ? a : b;
    const CalcNumber &y = a.m_exp >= b.m_exp ? b : a;
    const long long shift = (long long)x.m_exp - y.m_exp;
    // If both fit in 37 digits at the smaller exponent, the sum is exact: 12 + 0,5 is 120 + 5 at
    // 10^-1.
    if (digitCount(x.m_coef) + shift <= 37)
        return CalcNumber(x.m_coef * pow10(int(shift)) + y.m_coef, y.m_exp);
    // y lies wholly below x's digits: bring x to 36 digits and y to that exponent,
    // keeping what falls off y as "inexact" in y's direction.
    const int k = 36 - digitCount(x.m_coef);
    const long long commonExp = (long long)x.m_exp - k;
    const long long drop = commonExp - y.m_exp;
    // Example: 10^40 + 1 gives k 35 and common exponent 5. The 1 falls off entirely, so yPart is 0
    // and yRest is true, and the sum becomes 10^36 + 1 at 10^4.
    Int yPart = 0;
    bool yRest = true;
    // With a larger drop nothing of y reaches the kept digits, and the power of ten is not
    // computed at all.
    if (drop <= 37) {
        const Int p = pow10(int(drop));
        yPart = y.m_coef / p;
        yRest = y.m_coef % p != 0;
    }
    Int sum = x.m_coef * pow10(k) + yPart;
    int exp = int(commonExp);
    if (yRest) {
        // The true value is sum + (a fraction of a unit with y's sign).
        sum = sum * 10 + (y.m_coef < 0 ? -1 : 1);
        exp -= 1;
    }
    return CalcNumber(sum, exp);
}

CalcNumber operator-(const CalcNumber &a, const CalcNumber &b) { return a + (-b); }

CalcNumber operator*(const CalcNumber &a, const CalcNumber &b)
{
    if (a.m_coef == 0 || b.m_coef == 0)
        return CalcNumber();
    return CalcNumber(a.m_coef * b.m_coef, a.m_exp + b.m_exp);
}

CalcNumber operator/(const CalcNumber &a, const CalcNumber &b)
{
    // Tested before the zero dividend, so 0 / 0 is an error too.
    if (b.m_coef == 0)
        throw CalcError(QStringLiteral("Divisão por zero."));
    if (a.m_coef == 0)
        return CalcNumber();
    const Int divisor = absInt(b.m_coef);
    // Widens the dividend to 37 digits to get as many quotient digits as possible: 1 / 3 uses
    // 10^36 and yields 36 threes with remainder 1, passed on as inexact.
    const int k = 37 - digitCount(a.m_coef);
    const Int numerator = absInt(a.m_coef) * pow10(k);
    Int q = numerator / divisor;
    Int r = numerator % divisor;
    int exp = a.m_exp - k - b.m_exp;
    // A long divisor leaves a short quotient, so three more digits are taken from the remainder.
    if (digitCount(q) < 22 && r != 0) {
        q = q * 1000 + (r * 1000) / divisor;
        r = (r * 1000) % divisor;
        exp -= 3;
    }
    const bool negative = (a.m_coef < 0) != (b.m_coef < 0);
    return CalcNumber(negative ? -q : q, exp, r != 0);
}

CalcNumber CalcNumber::sqrt() const
{
    if (m_coef < 0)
        throw CalcError(QStringLiteral("Não é possível calcular a raiz quadrada de um número negativo."));
    if (m_coef == 0)
        return CalcNumber();
    int k = 36 - digitCount(m_coef);
    // The exponent must be even to be halved. For 2, k goes from 35 to 36, n is 2 x 10^36 and the
    // root's exponent is -18.
    if ((m_exp - k) % 2 != 0)
        k += 1;
    const Int n = m_coef * pow10(k);
    const int exp = (m_exp - k) / 2;
    // The floating-point root is only an estimate; the two loops move it until x is the largest
    // whole number whose square does not exceed n.
    Int x = Int(std::sqrt(static_cast<long double>(n)));
    while (x > 0 && x * x > n)
        --x;
    while ((x + 1) * (x + 1) <= n)
        ++x;
    return CalcNumber(x, exp, x * x != n);
}

int CalcNumber::compare(const CalcNumber &o) const { return (*this - o).sign(); }

} // namespace qv::calc
