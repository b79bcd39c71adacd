#include "qv/format.h"

#include <cmath>

namespace qv {

const QLocale &ptBR()
{
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

QString formatFloat(const QString &fullPattern, Decimal value)
{
    // Sections: positive;negative;zero as in the classic format strings.
    const QStringList sections = fullPattern.split(QLatin1Char(';'));
    QString pattern = sections.value(0);
    bool negSection = false;
    if (value.sign() < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        pattern = sections[1];
        negSection = true;
    } else if (value.isZero() && sections.size() > 2 && !sections[2].isEmpty()) {
        pattern = sections[2];
    }

    // Split into literal prefix, the digit mask, and literal suffix.
    int first = -1, last = -1;
    bool quoted = false;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) { quoted = !quoted; continue; }
        if (quoted) continue;
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (first < 0) first = i;
            last = i;
        }
    }
    auto literal = [](const QString &s) {
        QString out;
        for (QChar c : s)
            if (c != QLatin1Char('"') && c != QLatin1Char('\''))
                out += c;
        return out;
    };
    if (first < 0)
        return literal(pattern);
    const QString prefix = literal(pattern.left(first));
    const QString suffix = literal(pattern.mid(last + 1));
    const QString mask = pattern.mid(first, last - first + 1);

    const int dot = mask.indexOf(QLatin1Char('.'));
    const QString intMask = dot >= 0 ? mask.left(dot) : mask;
    const QString fracMask = dot >= 0 ? mask.mid(dot + 1) : QString();
    const bool grouping = intMask.contains(QLatin1Char(','));
    const int minInt = intMask.count(QLatin1Char('0'));
    const int minFrac = fracMask.count(QLatin1Char('0'));
    const int maxFrac = minFrac + fracMask.count(QLatin1Char('#'));

    if (suffix.contains(QLatin1Char('%')))
        value = value * Decimal(100);
    const Decimal rounded = value.roundedHalfAwayFromZero(maxFrac);
    const QString plain = rounded.abs().toString(maxFrac); // "1234.50"
    QString intDigits = plain.section(QLatin1Char('.'), 0, 0);
    QString fracDigits = plain.contains(QLatin1Char('.')) ? plain.section(QLatin1Char('.'), 1, 1) : QString();
    while (fracDigits.size() > minFrac && fracDigits.endsWith(QLatin1Char('0')))
        fracDigits.chop(1);
    if (intDigits == QLatin1String("0") && minInt == 0)
        intDigits.clear();
    while (intDigits.size() < minInt)
        intDigits.prepend(QLatin1Char('0'));
    if (grouping) {
        for (int i = intDigits.size() - 3; i > 0; i -= 3)
            intDigits.insert(i, QLatin1Char('.'));
    }
    QString body = intDigits;
    if (!fracDigits.isEmpty())
        body += QLatin1Char(',') + fracDigits;
    if (body.isEmpty())
        body = QStringLiteral("0");
    const bool showMinus = rounded.sign() < 0 && !negSection;
    return (showMinus ? QStringLiteral("-") : QString()) + prefix + body + suffix;
}

QString formatFloat(const QString &pattern, double value)
{
    if (std::isfinite(value) && std::abs(value) < 9.2e12)
        return formatFloat(pattern, Decimal::fromDouble(value));
    // beyond what Decimal holds (a garbled or foreign value): shown as it is, never wrapped
    return ptBR().toString(value, 'f', 2);
}

QString formatMoney(Decimal value) { return formatFloat(QStringLiteral("R$ #,##0.00"), value); }

QString formatNumber(Decimal value, int decimals)
{
    QString p = QStringLiteral("#,##0");
    if (decimals > 0)
        p += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return formatFloat(p, value);
}

QString formatCode(qint64 code) { return formatFloat(QStringLiteral("#00000"), Decimal(static_cast<long long>(code))); }

QString formatDate(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QString formatTime(const QTime &t) { return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QString(); }
QString formatDateTime(const QDateTime &dt)
{
    return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

std::optional<QDate> parseDate(const QString &text)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    if (!d.isValid()) {
        d = QDate::fromString(t, QStringLiteral("dd/MM/yy"));
        if (d.isValid() && d.year() < 2000)
            d = d.addYears(100);
    }
    if (!d.isValid())
        return std::nullopt;
    return d;
}

} // namespace qv
