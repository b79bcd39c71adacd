#include "qv/db/types.h"

#include "fb_private.h"

#include "qv/format.h"

#include <QDateTime>
#include <cmath>
#include <mutex>
#include <stdexcept>

namespace qv::db {

void registerMetaTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<qv::Decimal>("qv::Decimal");
        QMetaType::registerConverter<qv::Decimal, QString>([](const qv::Decimal &d) { return d.toString(); });
        QMetaType::registerConverter<qv::Decimal, double>([](const qv::Decimal &d) { return d.toDouble(); });
        QMetaType::registerConverter<qv::Decimal, qlonglong>(
            [](const qv::Decimal &d) { return qlonglong(d.roundedHalfAwayFromZero(0).integerPart()); });
        QMetaType::registerConverter<qv::Decimal, int>(
            [](const qv::Decimal &d) { return int(d.roundedHalfAwayFromZero(0).integerPart()); });
    });
}

namespace {
struct AutoRegister { AutoRegister() { registerMetaTypes(); } } g_autoRegister;

[[noreturn]] void bad(const QVariant &v, const char *what)
{
    throw std::invalid_argument(QStringLiteral("'%1' não é um valor válido para %2")
                                    .arg(v.toString(), QLatin1String(what))
                                    .toStdString());
}

bool isFloatType(int id)
{
    return id == QMetaType::Double || id == QMetaType::Float;
}

std::optional<QTime> parseTime(const QString &s)
{
    for (const char *f : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm", "H:mm"}) {
        QTime t = QTime::fromString(s.trimmed(), QLatin1String(f));
        if (t.isValid())
            return t;
    }
    return std::nullopt;
}

} // namespace

bool isDecimal(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<qv::Decimal>();
}

qv::Decimal toDecimal(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (isDecimal(v))
        return v.value<qv::Decimal>();
    const int id = v.metaType().id();
    if (isIntegerType(id))
        return qv::Decimal(v.toLongLong());
    if (isFloatType(id)) {
        try {
            return qv::Decimal::fromDouble(v.toDouble());
        } catch (const std::exception &) {
            // a stored 1e13 or a NaN: refused, never read back wrapped around
            bad(v, "um número dentro do limite");
        }
    }
    if (id == QMetaType::Bool)
        return qv::Decimal(v.toBool() ? 1 : 0);
    if (id == QMetaType::QString) {
        if (v.toString().trimmed().isEmpty())
            return {};
        if (auto d = qv::Decimal::parse(v.toString()))
            return *d;
    }
    bad(v, "um número");
}

QString fieldTypeName(FieldType t)
{
    switch (t) {
    case FieldType::Unknown: return QStringLiteral("Unknown");
    case FieldType::Integer: return QStringLiteral("Integer");
    case FieldType::Decimal: return QStringLiteral("Decimal");
    case FieldType::Double: return QStringLiteral("Double");
    case FieldType::Date: return QStringLiteral("Date");
    case FieldType::Time: return QStringLiteral("Time");
    case FieldType::DateTime: return QStringLiteral("DateTime");
    case FieldType::String: return QStringLiteral("String");
    case FieldType::FixedString: return QStringLiteral("FixedString");
    case FieldType::Text: return QStringLiteral("Text");
    case FieldType::Binary: return QStringLiteral("Binary");
    case FieldType::Boolean: return QStringLiteral("Boolean");
    }
    return {};
}

QVariant convertValue(const QVariant &v, FieldType type, int scale)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    const int id = v.metaType().id();
    switch (type) {
    case FieldType::Unknown:
        return v;
    case FieldType::Integer: {
        if (isIntegerType(id))
            return QVariant(v.toLongLong());
        if (id == QMetaType::Bool)
            return QVariant(qint64(v.toBool() ? 1 : 0));
        if (isFloatType(id)) {
            const double x = v.toDouble();
            if (!std::isfinite(x))
                bad(v, "um número inteiro");
            return QVariant(qint64(std::llround(x)));
        }
        if (isDecimal(v))
            return QVariant(qint64(v.value<qv::Decimal>().roundedHalfAwayFromZero(0).integerPart()));
        if (id == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            bool ok = false;
            const qint64 n = s.toLongLong(&ok);
            if (ok)
                return QVariant(n);
        }
        bad(v, "um número inteiro");
    }
    case FieldType::Decimal: {
        const int places = std::clamp(scale, 0, qv::Decimal::kScale);
        qv::Decimal d;
        if (isFloatType(id)) {
            const double x = v.toDouble();
            if (!std::isfinite(x))
                bad(v, "um número");
            // via 6 places first, so 1.005 (binary 1.00499999...) rounds as written: 1.01
            try {
                d = qv::Decimal::fromDouble(x).roundedHalfAwayFromZero(places);
            } catch (const qv::DecimalOverflow &) {
                bad(v, "um número dentro do limite");
            }
        } else {
            if (id == QMetaType::QString && v.toString().trimmed().isEmpty())
                return QVariant();
            d = toDecimal(v);
        }
        if (scale >= 0 && scale < qv::Decimal::kScale)
            d = d.roundedHalfAwayFromZero(scale);
        return QVariant::fromValue(d);
    }
    case FieldType::Double: {
        if (isDecimal(v))
            return QVariant(v.value<qv::Decimal>().toDouble());
        if (isIntegerType(id) || isFloatType(id) || id == QMetaType::Bool)
            return QVariant(v.toDouble());
        if (id == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            bool ok = false;
            const double x = s.toDouble(&ok);
            if (ok)
                return QVariant(x);
            if (auto d = qv::Decimal::parse(s))
                return QVariant(d->toDouble());
        }
        bad(v, "um número");
    }
    case FieldType::Date: {
        if (id == QMetaType::QDate)
            return v;
        if (id == QMetaType::QDateTime)
            return QVariant(v.toDateTime().date());
        if (id == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            if (auto d = qv::parseDate(s))
                return QVariant(*d);
            const QDate iso = QDate::fromString(s, Qt::ISODate);
            if (iso.isValid())
                return QVariant(iso);
        }
        bad(v, "uma data");
    }
    case FieldType::Time: {
        if (id == QMetaType::QTime)
            return v;
        if (id == QMetaType::QDateTime)
            return QVariant(v.toDateTime().time());
        if (id == QMetaType::QString) {
            if (v.toString().trimmed().isEmpty())
                return QVariant();
            if (auto t = parseTime(v.toString()))
                return QVariant(*t);
        }
        bad(v, "uma hora");
    }
    case FieldType::DateTime: {
        if (id == QMetaType::QDateTime)
            return v;
        if (id == QMetaType::QDate)
            return QVariant(QDateTime(v.toDate(), QTime(0, 0)));
        if (id == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            QDateTime dt = QDateTime::fromString(s, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            if (!dt.isValid())
                dt = QDateTime::fromString(s, Qt::ISODate);
            if (dt.isValid())
                return QVariant(dt);
        }
        bad(v, "data e hora");
    }
    case FieldType::String:
    case FieldType::Text:
        if (isDecimal(v))
            return QVariant(v.value<qv::Decimal>().toString());
        if (id == QMetaType::QByteArray)
            return QVariant(QString::fromUtf8(v.toByteArray()));
        return QVariant(v.toString());
    case FieldType::FixedString: {
        QString s = isDecimal(v) ? v.value<qv::Decimal>().toString() : v.toString();
        int n = s.size();
        while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
            --n;
        s.truncate(n);
        return QVariant(s);
    }
    case FieldType::Binary:
        if (id == QMetaType::QByteArray)
            return v;
        return QVariant(v.toString().toUtf8());
    case FieldType::Boolean: {
        if (id == QMetaType::Bool)
            return v;
        if (isIntegerType(id) || isFloatType(id))
            return QVariant(v.toDouble() != 0);
        if (id == QMetaType::QString) {
            const QString s = v.toString().trimmed().toUpper();
            if (s.isEmpty())
                return QVariant();
            if (s == QLatin1String("S") || s == QLatin1String("SIM") || s == QLatin1String("TRUE") || s == QLatin1String("1"))
                return QVariant(true);
            if (s == QLatin1String("N") || s == QString::fromUtf8("NÃO") || s == QLatin1String("NAO")
                || s == QLatin1String("FALSE") || s == QLatin1String("0"))
                return QVariant(false);
        }
        bad(v, "um valor lógico");
    }
    }
    return v;
}

// Whether a QVariant of type `id` holds a whole number (any width, signed or not).
bool isIntegerType(int id)
{
    switch (id) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

} // namespace qv::db
