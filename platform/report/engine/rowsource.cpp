#include "qv/report/rowsource.h"

#include "qv/format.h"

#include <QDateTime>

namespace qv::report {

void VectorRowSource::setColumns(QStringList columns)
{
    m_columns = std::move(columns);
    m_index.clear();
    for (int i = 0; i < m_columns.size(); ++i)
        m_index.insert(m_columns[i].toUpper(), i);
}

QVariant VectorRowSource::value(const QString &field) const
{
    if (m_pos >= m_rows.size())
        return {};
    const auto it = m_index.constFind(field.toUpper());
    if (it == m_index.constEnd())
        return {};
    const auto &row = m_rows[m_pos];
    return size_t(*it) < row.size() ? row[size_t(*it)] : QVariant();
}

static bool isDecimal(const QVariant &v) { return v.metaType() == QMetaType::fromType<qv::Decimal>(); }

bool variantIsNumber(const QVariant &v)
{
    if (isDecimal(v))
        return true;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool variantIsDate(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

qv::Decimal variantDecimal(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (isDecimal(v))
        return v.value<qv::Decimal>();
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float:
        return qv::Decimal::fromDouble(v.toDouble());
    case QMetaType::QString:
        return qv::Decimal::parse(v.toString()).value_or(qv::Decimal());
    default:
        if (variantIsNumber(v))
            return qv::Decimal(v.toLongLong());
        return {};
    }
}

QDate variantDate(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QString)
        return qv::parseDate(v.toString()).value_or(QDate());
    return {};
}

QString variantText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (isDecimal(v))
        return v.value<qv::Decimal>().toString().replace(QLatin1Char('.'), QLatin1Char(','));
    switch (v.typeId()) {
    case QMetaType::QDate: return qv::formatDate(v.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? qv::formatDate(dt.date()) : qv::formatDateTime(dt);
    }
    case QMetaType::QTime: return qv::formatTime(v.toTime());
    case QMetaType::Double: case QMetaType::Float:
        return qv::Decimal::fromDouble(v.toDouble()).toString().replace(QLatin1Char('.'), QLatin1Char(','));
    default:
        return v.toString();
    }
}

// Classic date masks: d, dd, m, mm, mmm, mmmm, yy, yyyy, h, hh, n, nn, s, ss, any case;
// "mm" right after an hour means minutes. Qt-style "MM"/"HH" read the same way.
static QString formatDateMask(const QDateTime &dt, const QString &mask)
{
    const QLocale &loc = qv::ptBR();
    QString out;
    const QString m = mask.toLower();
    bool afterHour = false;
    for (int i = 0; i < m.size();) {
        const QChar c = m[i];
        int n = 1;
        while (i + n < m.size() && m[i + n] == c)
            ++n;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = m.indexOf(c, i + 1);
            const int stop = end < 0 ? m.size() : end;
            out += mask.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        switch (c.unicode()) {
        case 'd':
            out += n >= 4 ? loc.dayName(dt.date().dayOfWeek()) : n == 3 ? loc.dayName(dt.date().dayOfWeek(), QLocale::ShortFormat)
                 : n == 2 ? QString::asprintf("%02d", dt.date().day()) : QString::number(dt.date().day());
            break;
        case 'm':
            if (afterHour && n <= 2)
                out += n == 2 ? QString::asprintf("%02d", dt.time().minute()) : QString::number(dt.time().minute());
            else
                out += n >= 4 ? loc.monthName(dt.date().month()) : n == 3 ? loc.monthName(dt.date().month(), QLocale::ShortFormat)
                     : n == 2 ? QString::asprintf("%02d", dt.date().month()) : QString::number(dt.date().month());
            break;
        case 'y':
            out += n >= 3 ? QString::asprintf("%04d", dt.date().year()) : QString::asprintf("%02d", dt.date().year() % 100);
            break;
        case 'h':
            out += n == 2 ? QString::asprintf("%02d", dt.time().hour()) : QString::number(dt.time().hour());
            break;
        case 'n':
            out += n == 2 ? QString::asprintf("%02d", dt.time().minute()) : QString::number(dt.time().minute());
            break;
        case 's':
            out += n == 2 ? QString::asprintf("%02d", dt.time().second()) : QString::number(dt.time().second());
            break;
        default:
            out += mask.mid(i, n);
        }
        if (c == QLatin1Char('h'))
            afterHour = true;
        else if (c.isLetter())
            afterHour = false;
        i += n;
    }
    return out;
}

static bool isDateMask(const QString &mask)
{
    const QString m = mask.toLower();
    return m.contains(QLatin1String("dd")) || m.contains(QLatin1String("yy")) || m.contains(QLatin1String("hh"))
        || m.contains(QLatin1String("nn")) || m.contains(QLatin1String("mm"));
}

QString formatValue(const QVariant &v, const QString &mask)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (mask.isEmpty())
        return variantText(v);
    if (variantIsDate(v)) {
        const QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        return isDateMask(mask) ? formatDateMask(dt, mask) : variantText(v);
    }
    if (v.typeId() == QMetaType::QTime)
        return formatDateMask(QDateTime(QDate(2000, 1, 1), v.toTime()), mask);
    if (variantIsNumber(v))
        return qv::formatFloat(mask, variantDecimal(v));
    if (v.typeId() == QMetaType::QString) {
        // Text that reads as a number or a date takes the mask; other text prints as it is.
        if (isDateMask(mask)) {
            if (const auto d = qv::parseDate(v.toString()))
                return formatDateMask(QDateTime(*d, QTime(0, 0)), mask);
            return v.toString();
        }
        if (const auto d = qv::Decimal::parse(v.toString()))
            return qv::formatFloat(mask, *d);
        return v.toString();
    }
    return variantText(v);
}

} // namespace qv::report
