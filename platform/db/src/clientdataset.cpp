#include "qv/db/clientdataset.h"
#include <stdexcept>
namespace qv::db {
struct ClientDataset::Impl { FieldDef f; };
ClientDataset::ClientDataset(QObject *p) : QObject(p), d(new Impl) {}
ClientDataset::~ClientDataset() = default;
void ClientDataset::setCommandText(const QString &) {}
QString ClientDataset::commandText() const { return {}; }
void ClientDataset::setParam(const QString &, const QVariant &) {}
void ClientDataset::setParams(const QVariantMap &) {}
QVariantMap ClientDataset::params() const { return {}; }
void ClientDataset::setUpdateTable(const QString &) {}
QString ClientDataset::updateTable() const { return {}; }
void ClientDataset::setKeyFields(const QStringList &) {}
QStringList ClientDataset::keyFields() const { return {}; }
void ClientDataset::addCalculatedField(const QString &, FieldType, int, int) {}
void ClientDataset::open(Connection &) {}
void ClientDataset::open(Transaction &) {}
void ClientDataset::open(Connection &, const QString &, const QVariantMap &) {}
void ClientDataset::createDataset(const QList<FieldDef> &) {}
void ClientDataset::close() {}
bool ClientDataset::isOpen() const { return false; }
void ClientDataset::refresh(Connection &) {}
void ClientDataset::refresh(Transaction &) {}
int ClientDataset::fieldCount() const { return 0; }
const FieldDef &ClientDataset::field(int) const { return d->f; }
const FieldDef &ClientDataset::field(const QString &) const { return d->f; }
int ClientDataset::fieldIndex(const QString &) const { return -1; }
bool ClientDataset::hasField(const QString &) const { return false; }
QStringList ClientDataset::fieldNames() const { return {}; }
void ClientDataset::setFieldReadOnly(const QString &, bool) {}
void ClientDataset::setFieldRequired(const QString &, bool) {}
void ClientDataset::setFieldInUpdate(const QString &, bool) {}
int ClientDataset::recordCount() const { return 0; }
bool ClientDataset::isEmpty() const { return true; }
int ClientDataset::recNo() const { return 0; }
bool ClientDataset::bof() const { return true; }
bool ClientDataset::eof() const { return true; }
void ClientDataset::first() {}
void ClientDataset::last() {}
void ClientDataset::next() {}
void ClientDataset::prior() {}
void ClientDataset::setRecNo(int) {}
bool ClientDataset::locate(const QVariantMap &, LocateOptions) { return false; }
bool ClientDataset::locate(const QString &, const QVariant &, LocateOptions) { return false; }
DatasetState ClientDataset::state() const { return DatasetState::Inactive; }
void ClientDataset::edit() {}
void ClientDataset::insert() {}
void ClientDataset::append() {}
void ClientDataset::post() {}
void ClientDataset::cancel() {}
void ClientDataset::deleteRecord() {}
QVariant ClientDataset::value(const QString &) const { return {}; }
QVariant ClientDataset::value(int) const { return {}; }
bool ClientDataset::isNull(const QString &) const { return true; }
void ClientDataset::setValue(const QString &, const QVariant &) {}
QVariant ClientDataset::oldValue(const QString &) const { return {}; }
QVariantMap ClientDataset::record() const { return {}; }
QVariant ClientDataset::valueAt(int, int) const { return {}; }
RecordStatus ClientDataset::recordStatus() const { return {}; }
RecordStatus ClientDataset::recordStatusAt(int) const { return {}; }
QVariant ClientDataset::aggregate(AggregateKind, const QString &) const { return {}; }
qint64 ClientDataset::count(const QString &) const { return 0; }
int ClientDataset::changeCount() const { return 0; }
void ClientDataset::applyUpdates(Transaction &) {}
void ClientDataset::cancelUpdates() {}
void ClientDataset::mergeChangeLog() {}
}
