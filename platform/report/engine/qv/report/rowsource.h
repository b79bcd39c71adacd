#pragma once
// Where a report's rows come from. The engine walks a source with first/next/eof and
// reads fields of the current row by name, so it does not depend on the database layer.
//
// Values are QVariant: text (QString), integers, double, qv::Decimal (exact money and
// quantities, QVariant::fromValue), QDate, QDateTime, or null. An adapter for the
// database layer's client dataset is one small class implementing these five calls.
#include "qv/decimal.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <vector>

namespace qv::report {

class RowSource
{
public:
    virtual ~RowSource() = default;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // Field of the current row; an unknown field or a position past the end gives null.
    virtual QVariant value(const QString &field) const = 0;
    virtual bool hasField(const QString &field) const = 0;
    // Names of the fields, when known: group footers then print with their group's
    // last row (otherwise they see the row that opened the next group).
    virtual QStringList fields() const { return {}; }
};

// Rows held in memory: column names and one vector of values per row (tests, run-time
// lists built by a window, the technical queries). Field names match without case.
class VectorRowSource : public RowSource
{
public:
    VectorRowSource() = default;
    explicit VectorRowSource(QStringList columns) { setColumns(std::move(columns)); }
    VectorRowSource(QStringList columns, std::vector<std::vector<QVariant>> rows)
        : VectorRowSource(std::move(columns)) { m_rows = std::move(rows); }

    void setColumns(QStringList columns);
    void addRow(std::vector<QVariant> row) { m_rows.push_back(std::move(row)); }
    void clear() { m_rows.clear(); m_pos = 0; }
    int rowCount() const { return int(m_rows.size()); }
    const QStringList &columns() const { return m_columns; }

    void first() override { m_pos = 0; }
    void next() override { if (m_pos < m_rows.size()) ++m_pos; }
    bool eof() const override { return m_pos >= m_rows.size(); }
    QVariant value(const QString &field) const override;
    bool hasField(const QString &field) const override { return m_index.contains(field.toUpper()); }
    QStringList fields() const override { return m_columns; }

private:
    QStringList m_columns;
    QHash<QString, int> m_index;
    std::vector<std::vector<QVariant>> m_rows;
    size_t m_pos = 0;
};

// Conversions the engine and the layouts use on field values.
QString variantText(const QVariant &v);            // plain text: dates dd/MM/yyyy, numbers pt-BR
qv::Decimal variantDecimal(const QVariant &v);     // null and non-numbers are 0
QDate variantDate(const QVariant &v);
bool variantIsNumber(const QVariant &v);
bool variantIsDate(const QVariant &v);

// Formats a value with a display mask as the layouts write them: number masks such as
// "R$ #,##0.00", "#,##0.00", "#00000", "#00"; date masks such as "dd/MM/yyyy", "DD/MM/YY",
// "dd/mm/yyyy", "hh:nn". An empty mask gives variantText. A null value prints empty.
QString formatValue(const QVariant &v, const QString &mask);

} // namespace qv::report
