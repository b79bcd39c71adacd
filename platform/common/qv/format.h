#pragma once
// Fixed pt-BR formats used on every screen and printout: decimal comma, thousands
// dot, day/month/year, regardless of the machine's own locale.
#include "qv/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <optional>

namespace qv {

const QLocale &ptBR();

// Number patterns of the kind "R$ #,##0.00", "#00000", "#,##0.000", "0.00%":
// '0' a digit always shown, '#' a digit shown when needed, ',' anywhere before the
// decimal point groups thousands, '.' the decimal point; other characters (and text
// inside quotes) are copied. Output uses ',' for decimals and '.' for thousands.
// Rounds half away from zero.
QString formatFloat(const QString &pattern, Decimal value);
QString formatFloat(const QString &pattern, double value);

QString formatMoney(Decimal value);          // "R$ 1.234,56"
QString formatNumber(Decimal value, int decimals = 2); // "1.234,56"
QString formatCode(qint64 code);             // "#00000": 42 -> "00042"

QString formatDate(const QDate &d);          // "dd/MM/yyyy", empty for a null date
QString formatTime(const QTime &t);          // "HH:mm:ss"
QString formatDateTime(const QDateTime &dt); // "dd/MM/yyyy HH:mm:ss"
std::optional<QDate> parseDate(const QString &text); // "dd/MM/yyyy" or "dd/MM/yy" (2000+)

} // namespace qv
