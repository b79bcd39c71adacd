#pragma once
// The value-naming table beside the calculator: every value of a calculation gets a row
// (value and operation) that the operator can name. Row 0 is the heading; the row
// counter T says where the next value goes (it writes row T - 1). Cells may be written
// ahead of the visible rows and show up when the table grows.
#include <QString>
#include <array>
#include <vector>

namespace qv::calc {

class NamingTable
{
public:
    static constexpr int kColumns = 3;
    static inline const QString kHeadName = QStringLiteral("DÊ NOME AO VALOR");
    static inline const QString kHeadValue = QStringLiteral("VALOR");
    static inline const QString kHeadOp = QStringLiteral("OP");

    NamingTable();

    int rowCount() const { return m_rowCount; }   // including the heading
    int counter() const { return m_counter; }     // T
    int currentRow() const { return m_current; }
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text); // the operator's own typing
    void moveRow(int from, int to);                           // rows below the heading

    void writeHeading();
    // The steps the calculator uses (see the window's table operations).
    void grow();                               // make the table T rows tall
    void put(int column, const QString &text); // write row T - 1
    void advance() { ++m_counter; }
    void select();                             // row T - 2 becomes current (when it can)
    void setCounter(int t) { m_counter = t; }
    // Every cell below the heading emptied, T := 1, two rows tall.
    void clearAll();

    // x preceded by blanks up to 9 characters (8 blanks for an empty text).
    static QString pad9(const QString &x);
    // Only the leading blanks of pad9(x).
    static QString pad9Blanks(const QString &x);

private:
    // The heading is never written by the steps: a counter still at 0 or 1 moves to 2.
    void ensureBody();
    std::array<QString, kColumns> &row(int r);

    std::vector<std::array<QString, kColumns>> m_cells;
    int m_rowCount = 2;
    int m_counter = 0;
    int m_current = 1;
};

} // namespace qv::calc
