/*
 * Drives CalculatorEngine with key strings through pressAll() and checks what reaches its
 * NamingTable, cell by cell. Each test that presses keys builds its own engine, so no state passes
 * from one to the next. The tests that expect rows call setNamingMode(true) first, because keys
 * pressed with the table closed write nothing into it. Whole tables are compared through rows(),
 * single cells through cell(row, column).
 */
#include "calculatorengine.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

using qv::calc::CalculatorEngine;
using qv::calc::NamingTable;

namespace {
using Row = std::array<QString, 3>;
// Skips row 0, which holds the headings, so index 0 of the result is table row 1.
std::vector<Row> rows(const NamingTable &t)
{
    std::vector<Row> out;
    for (int r = 1; r < t.rowCount(); ++r)
        out.push_back({t.cell(r, 0), t.cell(r, 1), t.cell(r, 2)});
    return out;
}
} // namespace

TEST(NamingTable, SumWithTheTableOpen)
{
    CalculatorEngine e;
    e.setNamingMode(true);
    e.pressAll(QStringLiteral("5 + 3 ="));
    const std::vector<Row> expected = {
        {"", "     5,00", "<"},
        {"", "     3,00", "+"},
        {"", "---------", ""},
        {"Total...........:", "     8,00", "="},
        {"", "", ""},
    };
    EXPECT_EQ(rows(e.table()), expected);
    EXPECT_EQ(e.table().cell(0, 0), QStringLiteral("DÊ NOME AO VALOR"));
    // Two values, the dashes and then the total make row 4; the empty row 5 already exists below
    // it.
    EXPECT_EQ(e.table().currentRow(), 4);

    // + right after the total leaves one empty row before the continued value.
    e.pressAll(QStringLiteral("+ 2 ="));
    EXPECT_EQ(e.table().cell(5, 1), QString());
    EXPECT_EQ(e.table().cell(6, 1), QStringLiteral("     8,00"));
    EXPECT_EQ(e.table().cell(6, 2), QStringLiteral("<"));
}

TEST(NamingTable, ClosedTableWritesNothing)
{
    CalculatorEngine e;
    e.pressAll(QStringLiteral("5 + 3 ="));
    // An untouched table has the heading row and one empty row.
    EXPECT_EQ(e.table().rowCount(), 2);
    EXPECT_EQ(e.table().cell(1, 1), QString());
}

TEST(NamingTable, AverageAndNameRows)
{
    CalculatorEngine e;
    e.setNamingMode(true);
    e.nameCalculation(QStringLiteral("Feira"));
    e.pressAll(QStringLiteral("2 + 4 + 6 Média"));
    EXPECT_EQ(e.tape().first(), QStringLiteral("[Feira]"));
    const std::vector<Row> t = rows(e.table());
    // Ends the test when rows are missing, since the indexing below would run outside the vector.
    ASSERT_GE(t.size(), 7u);
    EXPECT_EQ(t[0], (Row{"[Feira]", "", ""}));
    EXPECT_EQ(t.back(), (Row{"Média.........:", "     4,00", ""}));
    // The three items add up to 12, and 12 / 3 gives the 4,00 of the last row.
    EXPECT_EQ(t[t.size() - 2], (Row{"Itens.........:", "    3", ""}));

    e.clearTable();
    EXPECT_EQ(e.table().rowCount(), 2);
    EXPECT_EQ(e.table().counter(), 1);
    EXPECT_EQ(e.table().cell(1, 0), QString());
    EXPECT_EQ(e.tape().last(), CalculatorEngine::kDiaeresisLine); // C ran; the tape stays
}

TEST(NamingTable, PercentRows)
{
    CalculatorEngine e;
    e.setNamingMode(true);
    e.pressAll(QStringLiteral("200 X 10 %"));
    const std::vector<Row> t = rows(e.table());
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0], (Row{"", "   200,00", "<"}));
    EXPECT_EQ(t[1], (Row{"", "   x10 %", ""}));
    EXPECT_EQ(t[2], (Row{"", "    20,00", ""}));
}

TEST(NamingTable, Pad9)
{
    EXPECT_EQ(NamingTable::pad9(QStringLiteral("5,00")), QStringLiteral("     5,00"));
    // Empty text becomes 8 blanks, not 9.
    EXPECT_EQ(NamingTable::pad9(QString()), QString(8, u' '));
    EXPECT_EQ(NamingTable::pad9(QStringLiteral("12.345,00")), QStringLiteral("12.345,00"));
    // Gives just the padding: 9 - 4 characters = 5 blanks.
    EXPECT_EQ(NamingTable::pad9Blanks(QStringLiteral("8,00")), QString(5, u' '));
}

TEST(NamingTable, RowsMoveAndKeepTheirNames)
{
    CalculatorEngine e;
    e.setNamingMode(true);
    e.pressAll(QStringLiteral("5 + 3 ="));
    e.table().setCell(1, 0, QStringLiteral("Arroz"));
    e.table().moveRow(1, 2);
    EXPECT_EQ(e.table().cell(2, 0), QStringLiteral("Arroz"));
    EXPECT_EQ(e.table().cell(2, 1), QStringLiteral("     5,00"));
    EXPECT_EQ(e.table().cell(1, 1), QStringLiteral("     3,00"));
}
