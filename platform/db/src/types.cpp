#include "qv/db/types.h"
namespace qv::db {
QString fieldTypeName(FieldType) { return {}; }
QVariant convertValue(const QVariant &v, FieldType, int) { return v; }
qv::Decimal toDecimal(const QVariant &v) { return v.value<qv::Decimal>(); }
bool isDecimal(const QVariant &v) { return v.metaType() == QMetaType::fromType<qv::Decimal>(); }
}
