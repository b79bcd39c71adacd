#pragma once
// Value types that cross the database layer.
//
//  Firebird type                     QVariant out                 notes
//  SMALLINT, INTEGER (scale 0)       int
//  BIGINT (scale 0)                  qint64
//  NUMERIC/DECIMAL (any storage)     qv::Decimal                  exact; a value beyond
//                                                                 qv::Decimal's range (about
//                                                                 +-9.2e12) or with more than
//                                                                 6 significant decimals comes
//                                                                 as QString with its exact
//                                                                 digits ("-12345678901234.5678")
//  DOUBLE PRECISION, FLOAT           double
//  DATE / TIME / TIMESTAMP           QDate / QTime / QDateTime    TIMESTAMP as local time
//  CHAR(n)                           QString, right-trimmed       'S ' reads as "S"; spaces
//                                                                 only, other blanks stay
//  VARCHAR(n)                        QString                      as stored
//  CHAR/VARCHAR CHARACTER SET OCTETS QByteArray
//  BLOB SUB_TYPE TEXT                QString
//  other BLOB                        QByteArray
//  BOOLEAN                           bool
//  NULL (any type)                   QVariant() (invalid, isNull())
//
// Values in (bind): QString, int, qint64, uint, double, bool, QDate, QTime, QDateTime,
// QByteArray (binary BLOB or OCTETS), qv::Decimal, or a null/invalid QVariant for NULL.
// The message type follows the value and Firebird converts it to the parameter's type as
// it converts literals: text to numbers, dates, BLOBs; numbers to text. Text is sent and
// received as UTF-8; text over 32765 bytes is sent as a BLOB. A qv::Decimal is sent exactly
// (BIGINT scaled by 10^-6) and Firebird rounds it to a NUMERIC(p,s) column's s places
// halves away from zero (-0.005 -> -0.01), the same rule as qv::Decimal::scaled(). A bool
// goes to a BOOLEAN parameter as BOOLEAN and to any other as 1/0 (SMALLINT flags).
#include "qv/decimal.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

Q_DECLARE_METATYPE(qv::Decimal)

namespace qv::db {

enum class FieldType {
    Unknown,
    Integer,   // SMALLINT, INTEGER, BIGINT with scale 0
    Decimal,   // NUMERIC/DECIMAL
    Double,    // DOUBLE PRECISION, FLOAT
    Date,
    Time,
    DateTime,  // TIMESTAMP
    String,    // VARCHAR
    FixedString, // CHAR (read right-trimmed)
    Text,      // BLOB SUB_TYPE TEXT
    Binary,    // other BLOB, OCTETS text
    Boolean,
};

QString fieldTypeName(FieldType t);

// Registers qv::Decimal with Qt's meta-type system and its converters to QString, double,
// int and qlonglong (so QVariant::toString()/toDouble() work on it). Called by the layer
// itself; harmless to call again.
void registerMetaTypes();

// Converts a value to the QVariant form the layer uses for `type` (Decimal fields get
// qv::Decimal rounded to `scale` places, Integer qint64, ...). Null stays null. Throws
// std::invalid_argument when the value cannot be converted (e.g. "abc" to Decimal).
QVariant convertValue(const QVariant &value, FieldType type, int scale = 0);

inline QVariant toVariant(qv::Decimal d) { return QVariant::fromValue(d); }
// Reads a QVariant holding qv::Decimal, an integer, a double (rounded to 6 places) or a
// number text as a Decimal; null gives 0.
qv::Decimal toDecimal(const QVariant &v);
bool isDecimal(const QVariant &v);

} // namespace qv::db
