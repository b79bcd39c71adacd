#include "qv/db/tablemodel.h"
namespace qv::db {
DatasetTableModel::DatasetTableModel(ClientDataset *ds, QObject *p) : QAbstractTableModel(p), m_ds(ds) {}
void DatasetTableModel::addColumn(const QString &f, const QString &t, const QString &fmt, bool e) { addColumn(ModelColumn{f, t, fmt, e}); }
void DatasetTableModel::addColumn(const ModelColumn &c) { m_columns.append(c); }
void DatasetTableModel::setColumns(const QList<ModelColumn> &c) { m_columns = c; }
const QList<ModelColumn> &DatasetTableModel::columns() const { return m_columns; }
int DatasetTableModel::fieldIndexOfColumn(int) const { return -1; }
ClientDataset *DatasetTableModel::dataset() const { return m_ds; }
int DatasetTableModel::currentRow() const { return -1; }
void DatasetTableModel::setCurrentRow(int) {}
QString DatasetTableModel::displayText(const QVariant &v, FieldType, const QString &) { return v.toString(); }
int DatasetTableModel::rowCount(const QModelIndex &) const { return 0; }
int DatasetTableModel::columnCount(const QModelIndex &) const { return 0; }
QVariant DatasetTableModel::data(const QModelIndex &, int) const { return {}; }
QVariant DatasetTableModel::headerData(int, Qt::Orientation, int) const { return {}; }
Qt::ItemFlags DatasetTableModel::flags(const QModelIndex &) const { return {}; }
bool DatasetTableModel::setData(const QModelIndex &, const QVariant &, int) { return false; }
void DatasetTableModel::rebuildDefaultColumns() {}
}
