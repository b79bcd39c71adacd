/*
 * Stores the table's rows separately from how many are shown: writes through row() extend only the
 * storage, cell() returns empty text past the shown rows, and grow() sets the height from the
 * counter. With T = 4, grow() leaves row 3 as the last one, put() fills that row and select()
 * picks row 2.
 */
#include "namingtable.h"

namespace qv::calc {

NamingTable::NamingTable() { writeHeading(); }

std::array<QString, NamingTable::kColumns> &NamingTable::row(int r)
{
    if (r >= int(m_cells.size()))
        m_cells.resize(r + 1);
    return m_cells[r];
}

QString NamingTable::cell(int r, int c) const
{
    if (r < 0 || c < 0 || c >= kColumns || r >= int(m_cells.size()) || r >= m_rowCount)
        return {};
    return m_cells[r][c];
}

void NamingTable::setCell(int r, int c, const QString &text)
{
    if (r < 1 || c < 0 || c >= kColumns)
        return;
    row(r)[c] = text;
}

void NamingTable::moveRow(int from, int to)
{
    if (from < 1 || to < 1 || from >= m_rowCount || to >= m_rowCount || from == to)
        return;
    // A shown row may have no storage yet, so both ends must exist before the iterators are taken.
    row(std::max(from, to));
    auto moved = m_cells[from];
    // The target index counts after the removal: moving 1 to 3 turns A B C into B C A.
    m_cells.erase(m_cells.begin() + from);
    m_cells.insert(m_cells.begin() + to, moved);
}

void NamingTable::writeHeading()
{
    row(0) = {kHeadName, kHeadValue, kHeadOp};
}

void NamingTable::ensureBody()
{
    if (m_counter < 2)
        m_counter = 2;
}

void NamingTable::grow()
{
    ensureBody();
    if (m_counter < m_rowCount) {
        // Rows cut off by a lower counter are blanked, or their old text would return when the
        // table grows again.
        for (int r = m_counter; r < int(m_cells.size()); ++r)
            m_cells[r] = {};
    }
    m_rowCount = m_counter;
    row(m_rowCount - 1);
}

void NamingTable::put(int column, const QString &text)
{
    ensureBody();
    if (column >= 0 && column < kColumns)
        row(m_counter - 1)[column] = text;
}

void NamingTable::select()
{
    const int r = m_counter - 2;
    if (r >= 1 && r < m_rowCount)
        m_current = r;
}

void NamingTable::clearAll()
{
    m_cells.resize(1);
    writeHeading();
    m_counter = 1;
    m_rowCount = 2;
    m_current = 1;
    row(1);
}

QString NamingTable::pad9(const QString &x)
{
    return pad9Blanks(x) + x;
}

// Three characters get 6 blanks; nine or more get none, so pad9 never cuts a long text.
QString NamingTable::pad9Blanks(const QString &x)
{
    if (x.isEmpty())
        return QString(8, u' ');
    if (x.size() >= 9)
        return {};
    return QString(9 - x.size(), u' ');
}

} // namespace qv::calc
