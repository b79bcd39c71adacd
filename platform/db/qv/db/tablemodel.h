#pragma once
// A table model over a ClientDataset for QTableView grids (the data grids of the windows).
//
//   DatasetTableModel m(&cds);
//   m.addColumn("COD_PROD", "Código", "#00000");
//   m.addColumn("NOME_PROD", "Descrição");
//   m.addColumn("PV_VISTA_PROD", "Preço", "R$ #,##0.00");
//   m.addColumn("DATA_CAD", "Cadastro");            // dates: dd/MM/yyyy
//
// Display formats: numbers through qv::formatFloat patterns (pt-BR); dates dd/MM/yyyy,
// times HH:mm:ss; booleans "Sim"/"Não". Without columns every field is shown, titled by its
// name. The current row follows the dataset's cursor (currentRowChanged); setCurrentRow()
// moves the cursor. setData() moves the cursor to the row, puts the dataset in Edit state
// and sets the value (posted when the cursor leaves the row or post() is called), where the
// field and the column are editable. Rows of a dataset read in packets arrive as the view
// scrolls to the end (canFetchMore/fetchMore).
#include "qv/db/clientdataset.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

namespace qv::db {

struct ModelColumn
{
    QString field;
    QString title;
    QString format;            // qv::formatFloat pattern for numbers; empty: default
    bool editable = true;      // also needs the field to be writable
    Qt::Alignment alignment = {}; // empty: right for numbers, left otherwise
};

class DatasetTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DatasetTableModel(ClientDataset *dataset, QObject *parent = nullptr);

    void addColumn(const QString &field, const QString &title = QString(),
                   const QString &format = QString(), bool editable = true);
    void addColumn(const ModelColumn &column);
    void setColumns(const QList<ModelColumn> &columns);
    const QList<ModelColumn> &columns() const;
    int fieldIndexOfColumn(int column) const;
    ClientDataset *dataset() const;

    int currentRow() const;            // 0-based, -1 when empty
    void setCurrentRow(int row);

    // Text shown for a value of `field` with `format` (the model's display rule).
    static QString displayText(const QVariant &value, FieldType type, const QString &format);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // A dataset opened with packets: the view asks for the next packet when it reaches
    // the last row read.
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    void currentRowChanged(int row);

private:
    void rebuildDefaultColumns();
    QPointer<ClientDataset> m_ds;
    QList<ModelColumn> m_columns;
    QList<int> m_fieldIndex;
    bool m_defaultColumns = true;
};

} // namespace qv::db
