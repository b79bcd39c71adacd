#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include <stdexcept>
namespace qv::db {
struct Query::Impl { QString sql; ColumnInfo c; };
Query::Query(Transaction &, const QString &sql) : d(new Impl{sql, {}}) { throw std::logic_error("not implemented"); }
Query::~Query() = default;
Query::Query(Query &&) noexcept = default;
Query &Query::operator=(Query &&) noexcept = default;
const QString &Query::sql() const { return d->sql; }
QStringList Query::parameterNames() const { return {}; }
bool Query::hasParameter(const QString &) const { return false; }
Query &Query::bind(const QString &, const QVariant &) { return *this; }
Query &Query::bindAll(const QVariantMap &) { return *this; }
void Query::clearBindings() {}
qint64 Query::execute() { return 0; }
bool Query::next() { return false; }
bool Query::isSelect() const { return false; }
bool Query::isActive() const { return false; }
void Query::close() {}
int Query::columnCount() const { return 0; }
QString Query::columnName(int) const { return {}; }
FieldType Query::columnType(int) const { return {}; }
const ColumnInfo &Query::column(int) const { return d->c; }
int Query::columnIndex(const QString &) const { return -1; }
QVariant Query::value(int) const { return {}; }
QVariant Query::value(const QString &) const { return {}; }
bool Query::isNull(int) const { return true; }
bool Query::isNull(const QString &) const { return true; }
QVariantMap Query::row() const { return {}; }
std::pair<qint64, int> Query::scaledValue(int) const { return {}; }
qint64 Query::rowsAffected() const { return 0; }
qint64 execute(Transaction &, const QString &, const QVariantMap &) { return 0; }
QVariant selectValue(Transaction &, const QString &, const QVariantMap &) { return {}; }
std::optional<QVariantMap> selectRow(Transaction &, const QString &, const QVariantMap &) { return {}; }
QList<QVariantMap> selectRows(Transaction &, const QString &, const QVariantMap &) { return {}; }
qint64 nextGeneratorValue(Transaction &, const QString &, int) { return 0; }
bool isPlainIdentifier(const QString &) { return false; }
}
