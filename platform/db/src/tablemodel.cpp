#include "qv/db/tablemodel.h"

#include "qv/format.h"

namespace qv::db {

DatasetTableModel::DatasetTableModel(ClientDataset *dataset, QObject *parent)
    : QAbstractTableModel(parent), m_ds(dataset)
{
    rebuildDefaultColumns();
    if (!m_ds)
        return;
    connect(m_ds, &ClientDataset::datasetReset, this, [this] {
        beginResetModel();
        if (m_defaultColumns) {
            rebuildDefaultColumns();
        } else {
            m_fieldIndex.clear(); // fields may have changed with the statement
            for (const ModelColumn &c : m_columns)
                m_fieldIndex << m_ds->fieldIndex(c.field);
        }
        endResetModel();
    });
    connect(m_ds, &ClientDataset::rowInserted, this, [this](int row) {
        beginInsertRows(QModelIndex(), row, row);
        endInsertRows();
    });
    connect(m_ds, &ClientDataset::rowRemoved, this, [this](int row) {
        beginRemoveRows(QModelIndex(), row, row);
        endRemoveRows();
    });
    connect(m_ds, &ClientDataset::rowChanged, this, [this](int row) {
        if (row >= 0 && !m_columns.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    });
    connect(m_ds, &ClientDataset::rowsAboutToBeFetched, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(m_ds, &ClientDataset::rowsFetched, this, [this](int, int) { endInsertRows(); });
    connect(m_ds, &ClientDataset::currentChanged, this, &DatasetTableModel::currentRowChanged);
}

bool DatasetTableModel::canFetchMore(const QModelIndex &parent) const
{
    // read from the end, the rows left come in at the top (qv/db/leituradofim.h)
    return !parent.isValid() && m_ds && m_ds->isOpen() && !m_ds->allFetched() && !m_ds->readingFromEnd();
}

void DatasetTableModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        m_ds->fetchMore();
}

void DatasetTableModel::rebuildDefaultColumns()
{
    m_columns.clear();
    m_fieldIndex.clear();
    if (!m_ds)
        return;
    for (int i = 0; i < m_ds->fieldCount(); ++i) {
        ModelColumn c;
        c.field = m_ds->field(i).name;
        c.title = c.field;
        m_columns << c;
        m_fieldIndex << i;
    }
}

void DatasetTableModel::addColumn(const QString &field, const QString &title, const QString &format, bool editable)
{
    ModelColumn c;
    c.field = field;
    c.title = title.isEmpty() ? field : title;
    c.format = format;
    c.editable = editable;
    addColumn(c);
}

void DatasetTableModel::addColumn(const ModelColumn &column)
{
    QList<ModelColumn> cols = m_defaultColumns ? QList<ModelColumn>() : m_columns;
    cols << column;
    setColumns(cols);
}

void DatasetTableModel::setColumns(const QList<ModelColumn> &columns)
{
    beginResetModel();
    m_defaultColumns = false;
    m_columns = columns;
    m_fieldIndex.clear();
    for (ModelColumn &c : m_columns) {
        if (c.title.isEmpty())
            c.title = c.field;
        m_fieldIndex << (m_ds ? m_ds->fieldIndex(c.field) : -1);
    }
    endResetModel();
}

const QList<ModelColumn> &DatasetTableModel::columns() const { return m_columns; }

int DatasetTableModel::fieldIndexOfColumn(int column) const { return m_fieldIndex.value(column, -1); }

ClientDataset *DatasetTableModel::dataset() const { return m_ds; }

int DatasetTableModel::currentRow() const { return m_ds && !m_ds->isEmpty() ? m_ds->recNo() - 1 : -1; }

void DatasetTableModel::setCurrentRow(int row)
{
    if (m_ds && m_ds->isOpen() && row >= 0 && row < m_ds->recordCount())
        m_ds->setRecNo(row + 1);
}

QString DatasetTableModel::displayText(const QVariant &value, FieldType type, const QString &format)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (isDecimal(value)) {
        const qv::Decimal d = value.value<qv::Decimal>();
        return format.isEmpty() ? qv::formatNumber(d, 2) : qv::formatFloat(format, d);
    }
    switch (type) {
    case FieldType::Decimal:
        // out-of-range NUMERIC arrives as exact text
        return value.toString();
    case FieldType::Double:
        if (format.isEmpty()) {
            try {
                return qv::formatNumber(qv::Decimal::fromDouble(value.toDouble(), 2), 2);
            } catch (const std::exception &) {
                return qv::formatFloat(QStringLiteral("#,##0.00"), value.toDouble()); // beyond the money range
            }
        }
        return qv::formatFloat(format, value.toDouble());
    case FieldType::Integer:
        return format.isEmpty() ? QString::number(value.toLongLong()) : qv::formatFloat(format, double(value.toLongLong()));
    case FieldType::Date:
        return format.isEmpty() ? qv::formatDate(value.toDate()) : value.toDate().toString(format);
    case FieldType::Time:
        return format.isEmpty() ? qv::formatTime(value.toTime()) : value.toTime().toString(format);
    case FieldType::DateTime:
        return format.isEmpty() ? qv::formatDateTime(value.toDateTime()) : value.toDateTime().toString(format);
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("Sim") : QString::fromUtf8("Não");
    case FieldType::Binary:
        return QStringLiteral("(BLOB)");
    default:
        return value.toString();
    }
}

int DatasetTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_ds || !m_ds->isOpen())
        return 0;
    return m_ds->recordCount();
}

int DatasetTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_ds)
        return QVariant();
    const int fi = m_fieldIndex.value(index.column(), -1);
    if (fi < 0)
        return QVariant();
    const FieldDef &f = m_ds->field(fi);
    const ModelColumn &c = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return displayText(m_ds->valueAt(index.row(), fi), f.type, c.format);
    case Qt::EditRole:
        return m_ds->valueAt(index.row(), fi);
    case Qt::TextAlignmentRole: {
        if (c.alignment)
            return QVariant::fromValue(c.alignment);
        const bool number = f.type == FieldType::Decimal || f.type == FieldType::Double || f.type == FieldType::Integer;
        return QVariant::fromValue(Qt::Alignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    default:
        return QVariant();
    }
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? QVariant(m_columns[section].title) : QVariant();
    return QVariant(section + 1);
}

Qt::ItemFlags DatasetTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const int fi = m_fieldIndex.value(index.column(), -1);
    if (fi >= 0 && m_ds && m_columns[index.column()].editable) {
        const FieldDef &f = m_ds->field(fi);
        if (!f.readOnly && !f.calculated)
            fl |= Qt::ItemIsEditable;
    }
    return fl;
}

bool DatasetTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int fi = m_fieldIndex.value(index.column(), -1);
    try {
        if (m_ds->recNo() - 1 != index.row())
            m_ds->setRecNo(index.row() + 1);
        if (!m_ds->isEditing())
            m_ds->edit();
        m_ds->setValue(m_ds->field(fi).name, value);
    } catch (const std::invalid_argument &) {
        return false;
    }
    return true;
}

} // namespace qv::db
