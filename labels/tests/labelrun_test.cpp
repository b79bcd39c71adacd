// Grouping of products onto labels, label counts and the printer calls of every layout,
// recorded by the recording printer.
#include "rotulex/labelrun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace rotulex;
using qv::etq::Model;
using qv::etq::RecordingLabelPrinter;

// Checks how products become labels, without a real printer. planLabels turns products into rows
// of product indexes, fillLabel draws one row, and printPlan runs a whole plan; a
// RecordingLabelPrinter writes each call down as text, and the tests compare those texts. The
// expected calls are built by small helpers in the same notation, and a table holds the layouts by
// column count, model, stock option, variant and column gap. Number formats and argument order in
// the helpers must match the recorder exactly.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << s.toStdString(); }
QT_END_NAMESPACE

namespace {

// 53 characters, longer than the longest cut of 36, with three accented letters in the first 20,
// so a cut by bytes instead of characters would show.
const QString kName = QStringLiteral("AÇÚCAR CRISTAL UNIÃO PACOTE 5KG PREMIUM ESPECIAL LEVE");
// A valid EAN-13, so products made with the defaults are never skipped by the plan.
const QString kBar = QStringLiteral("7891000315507");

// A stock of 1 gives one label whether or not labels are counted by stock.
Product product(int code, const QString &name = kName, double price = 1234.5, const QString &bar = kBar,
                double stock = 1)
{
    return {code, name, price, bar, QStringLiteral("UN"), stock};
}

// The table notation of the layouts.
QString T(const QString &font, int mh, int mv, double v, double h, const QString &text, bool reverse = false)
{
    // The text and the reverse mark are filled in by one call of arg, so a percent sign in the
    // text would not be taken for a place marker.
    return QStringLiteral("Text(%1, %2, %3, %4, %5, \"%6\"%7)")
        .arg(font).arg(mh).arg(mv).arg(v).arg(h).arg(text, reverse ? QStringLiteral(", reverse") : QString());
}
// The bar widths come first, then the position, with the vertical one before the horizontal. A
// code that is not shown is written as default, which stands for the printer's own choice and not
// for hidden digits.
QString Bar(int wide, int thin, double v, double h, const QString &value, double height, bool shown)
{
    return QStringLiteral("Bar(%1, %2, %3, %4, \"%5\", %6, %7)")
        .arg(wide).arg(thin).arg(v).arg(h).arg(value).arg(height).arg(shown ? "shown" : "default");
}
// Position, then width and height, then the two thicknesses and the corner, the order in which the
// box fields are listed.
QString Box(double v, double h, double w, double ht, double tv, double th, int corner)
{
    return QStringLiteral("Box(%1, %2, %3, %4, %5, %6, %7)").arg(v).arg(h).arg(w).arg(ht).arg(tv).arg(th).arg(corner);
}
QString Colour(const char *front, int fo, const char *back, int bo)
{
    return QStringLiteral("Colour(%1, %2, %3, %4)").arg(QLatin1String(front)).arg(fo).arg(QLatin1String(back)).arg(bo);
}

// Uses a new recorder that is never activated, so the list holds just the field calls of this one
// row, with no start, finish or activation among them.
QStringList layoutCalls(const std::vector<Product> &products, const RunOptions &o, const LabelRow &row)
{
    RecordingLabelPrinter p;
    fillLabel(p, row, products, o);
    return p.calls();
}

// The advance is left at the default of RunOptions; the tests of the whole run set it themselves.
RunOptions options(int columns, Model model, bool ticked, SingleVariant variant = SingleVariant::None, int gap = 0)
{
    RunOptions o;
    o.columns = columns;
    o.model = model;
    o.perStockUnit = ticked;
    o.variant = variant;
    o.columnGap = gap;
    return o;
}

const QString N = kName;
// The cuts the layouts make in long names. They are taken from kName here, so a changed name
// changes the expectations with it, except for the spelled-out texts in the cut test.
const QString N36 = kName.left(36);
const QString N34 = kName.left(34);
const QString N25 = kName.left(25);
const QString N20 = kName.left(20);
// 1234.5 in the Brazilian form, with a point for thousands and a comma for two decimals. Some
// layouts print the currency sign as a field of its own and others within the price, hence two
// texts.
const QString P = QStringLiteral("1.234,50");
const QString RP = QStringLiteral("R$ 1.234,50");
const QString B = kBar;
// Names for the bool arguments of the helpers, so that the tables stay readable: the first two are
// for Bar, the last for T.
constexpr bool shown = true, dflt = false, rev = true;

} // namespace

// ---------------------------------------------------------------------------------------

TEST(LabelCount, StockRoundsHalfToEvenAndNothingForZeroOrLess)
{
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, and 0.5 gives no label at all.
    // Negative stock and NaN give 0, so they never reach the conversion as a count.
    const struct { double stock; int labels; } cases[] = {
        {2.5, 2}, {3.5, 4}, {-1, 0}, {0, 0}, {0.5, 0}, {1.5, 2}, {0.49, 0}, {2.51, 3},
        {5, 5}, {4.4999, 4}, {-0.5, 0}, {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(labelCountForStock(c.stock), c.labels) << c.stock;
}

TEST(LabelPlan, CutsCountCharactersAndShortNamesPrintWhole)
{
    EXPECT_EQ(N36, QStringLiteral("AÇÚCAR CRISTAL UNIÃO PACOTE 5KG PREM"));
    EXPECT_EQ(N20, QStringLiteral("AÇÚCAR CRISTAL UNIÃO"));
    const std::vector<Product> short1 = {product(1, QStringLiteral("SAL"))};
    // A row holds indexes into the product list, and -1 marks a column that stays empty.
    const QStringList calls = layoutCalls(short1, options(3, Model::ZplII, false), LabelRow{{0, -1, -1}});
    EXPECT_EQ(calls.value(0), T("Q", 15, 30, 2, 3, QStringLiteral("SAL")));
}

TEST(LabelPlan, ThreeProductsInTwoColumnsLeaveTheLastRightColumnEmpty)
{
    const std::vector<Product> ps = {product(1), product(2), product(3)};
    const LabelPlan plan = planLabels(ps, 2, false);
    ASSERT_EQ(plan.rows.size(), 2u);
    EXPECT_EQ(plan.rows[0].product[0], 0);
    EXPECT_EQ(plan.rows[0].product[1], 1);
    EXPECT_EQ(plan.rows[1].product[0], 2);
    EXPECT_EQ(plan.rows[1].product[1], -1);
    // Counts the filled places, not the columns of the labels: two rows of two have room for 4,
    // but 3 are used.
    EXPECT_EQ(plan.tags, 3);

    // and the second label prints only its left column
    const QStringList calls = layoutCalls(ps, options(2, Model::Epl2, false), plan.rows[1]);
    // A filled column of this layout makes three calls, name, bar code and price, so a total of 3
    // proves that the empty one drew nothing.
    EXPECT_EQ(calls.size(), 3);
    EXPECT_TRUE(calls.value(0).endsWith(QStringLiteral("2, 3, \"%1\")").arg(N)));
}

TEST(LabelPlan, PerStockUnitStartsEveryProductOnANewLabel)
{
    // stock 5 in two columns: two full labels and one with the left column only
    {
        // 5 units in two columns give the rows 0 0, 0 0 and 0 -1.
        const std::vector<Product> ps = {product(1, N, 1, kBar, 5)};
        const LabelPlan plan = planLabels(ps, 2, true);
        ASSERT_EQ(plan.rows.size(), 3u);
        EXPECT_EQ(plan.rows[2].product[0], 0);
        EXPECT_EQ(plan.rows[2].product[1], -1);
        EXPECT_EQ(plan.tags, 5);
    }
    // three columns, stock 4 and 2: a full label, one with column 1, then columns 1 and 2
    {
        // The two places left after the fourth unit stay empty, and the second product opens the
        // next label.
        const std::vector<Product> ps = {product(1, N, 1, kBar, 4), product(2, N, 1, kBar, 2)};
        const LabelPlan plan = planLabels(ps, 3, true);
        ASSERT_EQ(plan.rows.size(), 3u);
        const int expected[3][3] = {{0, 0, 0}, {0, -1, -1}, {1, 1, -1}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(plan.rows[size_t(r)].product[c], expected[r][c]) << r << "," << c;
    }
    // one column: fractional and negative stock
    {
        // 2.5 gives 2 labels, 3.5 gives 4 and -1 none: rows 0 and 1 are the first product, rows 2
        // to 5 the second, and the third does not appear.
        const std::vector<Product> ps = {product(1, N, 1, kBar, 2.5), product(2, N, 1, kBar, 3.5),
                                         product(3, N, 1, kBar, -1)};
        const LabelPlan plan = planLabels(ps, 1, true);
        ASSERT_EQ(plan.rows.size(), 6u);
        EXPECT_EQ(plan.rows[1].product[0], 0);
        EXPECT_EQ(plan.rows[2].product[0], 1);
        EXPECT_EQ(plan.rows[5].product[0], 1);
    }
    // not ticked, stock does not matter
    {
        // Without the stock option a product gets one label even with negative or zero stock.
        const std::vector<Product> ps = {product(1, N, 1, kBar, -3), product(2, N, 1, kBar, 0)};
        EXPECT_EQ(planLabels(ps, 1, false).rows.size(), 2u);
    }
}

// The plan wants all 13 digits, with a right check digit, once spaces around them are removed; 12
// digits are not completed here.
TEST(LabelPlan, BarcodesThatAreNotEan13AreSkippedAndListed)
{
    const std::vector<Product> ps = {
        product(1, N, 1, QStringLiteral("7891000315508")),     // wrong check digit
        product(2, N, 1, QString()),                            // none
        product(3, N, 1, QStringLiteral("789100031550")),      // 12 digits
        product(4, N, 1, QStringLiteral("78910003155A7")),     // not digits
        product(5, N, 1, QStringLiteral(" 7891000315507 ")),   // padded: fine
        product(6, N, 1, QStringLiteral("7891234567895")),
    };
    const LabelPlan plan = planLabels(ps, 2, false);
    ASSERT_EQ(plan.skipped.size(), 4u);
    EXPECT_EQ(plan.skipped[0].code, 1);
    EXPECT_EQ(plan.skipped[3].code, 4);
    ASSERT_EQ(plan.rows.size(), 1u);
    // Indexes still refer to the full product list: the two accepted products are 4 and 5, not 0
    // and 1. Whoever fills the labels must therefore pass the same list that was planned.
    EXPECT_EQ(plan.rows[0].product[0], 4);
    EXPECT_EQ(plan.rows[0].product[1], 5);
}

// The count is checked before rows are allocated, so a mistyped stock costs an exception and not
// the memory. Without the stock option the same product is one label and passes.
TEST(LabelPlan, HugeStockIsRefusedBeforeAnythingIsBuilt)
{
    const std::vector<Product> ps = {product(1, N, 1, kBar, 1e12)};
    EXPECT_THROW(planLabels(ps, 1, true), std::length_error);
    EXPECT_NO_THROW(planLabels(ps, 1, false));
    // the refusal tells how many labels the run would have, in every column count
    const struct { int columns; const char *labels; } cases[] = {
        {1, "2147483647"}, {2, "1073741824"}, {3, "715827883"}};
    for (const auto &c : cases) {
        try {
            planLabels(ps, c.columns, true);
            ADD_FAILURE() << "not refused in " << c.columns << " columns";
        } catch (const std::length_error &e) {
            EXPECT_STREQ(e.what(), c.labels) << c.columns;
        }
    }
}

// ---------------------------------------------------------------------------------------
// layouts

struct LayoutCase
{
    // Not unique, since the loops add one name for several models; the failure message therefore
    // adds the model and the stock option.
    const char *name;
    int columns;
    Model model;
    bool ticked;
    SingleVariant variant;
    int gap;
    // The complete calls of one label in order; an extra, missing or moved call fails the case.
    QStringList expected;
};

// The parameter is an index into the table, not the case itself. cases is static because the
// number of cases is needed before a fixture object exists.
class Layouts : public ::testing::TestWithParam<int>
{
public:
    static std::vector<LayoutCase> cases()
    {
        using SV = SingleVariant;
        std::vector<LayoutCase> c;
        // Shared by the next two cases: with this variant the stock option changes the number of
        // labels but not their look. The filled box comes before the reversed name that is cut out
        // of it.
        const QStringList zplModeloI = {Box(3, 3, 90, 5, 5, 0, 4), T("T", 10, 10, 3, 3, N36, rev),
                                        Bar(2, 2, 13, 5, B, 10, shown), T("G", 40, 80, 16, 30, "R$"),
                                        T("G", 55, 100, 13, 46, P)};
        c.push_back({"zpl_modelo1_ticked", 1, Model::ZplII, true, SV::ModeloI, 0, zplModeloI});
        c.push_back({"zpl_modelo1", 1, Model::ZplII, false, SV::ModeloI, 0, zplModeloI});
        c.push_back({"zpl_modelo2_ticked", 1, Model::ZplII, true, SV::ModeloII, 0,
                     {T("S", 10, 10, 2, 3, N36), Bar(2, 2, 8, 5, B, 10, shown), T("S", 55, 90, 10, 33, RP)}});
        c.push_back({"zpl_modelo2", 1, Model::ZplII, false, SV::ModeloII, 0,
                     {Box(3, 3, 80, 5, 5, 0, 4), T("S", 10, 10, 3, 6, N36, rev), Bar(1, 2, 10, 4, B, 8, shown),
                      T("T", 5, 100, 9, 32, RP)}});
        // Colours stay in force until the next Colour call, so each one must come before the
        // fields it is meant for, and the order of the list matters.
        c.push_back({"esclabel_ticked", 1, Model::EscLabel, true, SV::ModeloII, 0,
                     {Colour("$FF0000", 255, "$00FFFF", 200), Box(2, 1, 85, 7, 7, 0, 4),
                      Colour("$000000", 255, "$FFFFFF", 0), T("T", 9, 9, 3, 3, N34, rev),
                      Colour("$0000FF", 255, "$FFFFFF", 0), Bar(2, 2, 15, 5, B, 10, shown),
                      Colour("$000000", 255, "$008000", 150), Box(13, 32, 56, 17, 1, 1, 0),
                      Colour("$000000", 255, "$FFFFFF", 0), T("G", 55, 100, 15, 50, RP)}});
        c.push_back({"esclabel", 1, Model::EscLabel, false, SV::ModeloI, 0,
                     {Colour("$FF0000", 0, "$000000", 0), T("2", 2, 2, 3, 3, N, rev), Bar(2, 2, 13, 5, B, 10, shown),
                      Box(10, 32, 56, 13, 1, 1, 0), T("3", 4, 4, 12, 50, RP)}});
        // These four models share one layout. The stock option cuts the name to 34 characters;
        // without it the name is printed whole.
        for (Model m : {Model::None, Model::Ppla, Model::Pplb, Model::Epl2}) {
            for (bool ticked : {true, false}) {
                c.push_back({"other_one_column", 1, m, ticked, SV::ModeloII, 0,
                             {Colour("$FF0000", 0, "$000000", 0), T("2", 2, 2, 3, 3, ticked ? N34 : N, rev),
                              Bar(2, 2, 13, 5, B, 10, shown), Box(10, 32, 56, 13, 1, 1, 0),
                              T("3", 3, 2, 16, 35, "R$"), T("3", 4, 4, 12, 50, P)}});
            }
        }
        // The two columns are not exact copies: the left bar code has a wide value of 20 and the
        // right one 2, and the offsets from left to right are 44, 44, 45 and 46. The right column
        // has to be checked field by field.
        for (Model m : {Model::ZplII, Model::EscLabel}) {
            for (bool ticked : {true, false}) {
                c.push_back({"zpl_two_columns", 2, m, ticked, SV::None, 0,
                             {T("Q", 35, 20, 2, -3, N25), Bar(20, 2, 6, 0, B, 9, shown), T("2", 15, 40, 20, -3, "R$"),
                              T("2", 15, 40, 20, 3, P), T("Q", 35, 20, 2, 41, N25), Bar(2, 2, 6, 44, B, 9, shown),
                              T("2", 15, 40, 20, 42, "R$"), T("2", 15, 40, 20, 49, P)}});
            }
            // "Espaço Entre Colunas" 5 moves the right column to 46, 49, 47 and 54
            c.push_back({"zpl_two_columns_gap5", 2, m, false, SV::None, 5,
                         {T("Q", 35, 20, 2, -3, N25), Bar(20, 2, 6, 0, B, 9, shown), T("2", 15, 40, 20, -3, "R$"),
                          T("2", 15, 40, 20, 3, P), T("Q", 35, 20, 2, 46, N25), Bar(2, 2, 6, 49, B, 9, shown),
                          T("2", 15, 40, 20, 47, "R$"), T("2", 15, 40, 20, 54, P)}});
            // and the three-column columns to 39 and 75
            for (int gap : {0, 5}) {
                QStringList e;
                // The gap is added once for the second column and twice for the third: gap 5 gives
                // 3, 39 and 75, gap 0 gives 3, 34 and 65.
                for (int h : {3, gap + 34, 2 * gap + 65})
                    e << T("Q", 15, 30, 2, h, N20) << T("R", 25, 20, 6, h, P) << Bar(2, 2, 10, h, B, 10, shown);
                // The stock option is switched along with the gap, so both of its values are
                // covered without doubling the cases.
                c.push_back({"zpl_three_columns", 3, m, gap == 5, SV::None, gap, e});
            }
        }
        for (Model m : {Model::None, Model::Ppla, Model::Pplb, Model::Epl2}) {
            // Here the stock option changes the layout itself: ticked, the left price stands above
            // the bar code and has no currency sign; unticked, it follows the bar code and has
            // one.
            c.push_back({"other_two_columns_ticked", 2, m, true, SV::None, 5,
                         {T("2", 1, 2, 2, 3, N), T("2", 1, 1, 6, 3, P), Bar(2, 2, 10, 3, B, 10, dflt),
                          T("2", 1, 2, 2, 37, N), Bar(2, 2, 6, 37, B, 10, dflt), T("2", 2, 2, 15, 37, P)}});
            c.push_back({"other_two_columns", 2, m, false, SV::None, 0,
                         {T("2", 1, 2, 2, 3, N), Bar(1, 1, 6, 3, B, 10, dflt), T("2", 2, 2, 8, 3, RP),
                          T("2", 1, 2, 2, 32, N), Bar(1, 1, 6, 32, B, 10, dflt), T("2", 2, 2, 15, 32, P)}});
            // the gap is not used by the three-column label of these models
            for (bool ticked : {true, false}) {
                // The gap of 7 leaves the columns at 3, 32 and 61.
                c.push_back({"other_three_columns", 3, m, ticked, SV::None, 7,
                             {T("2", 1, 2, 2, 3, N20), T("2", 1, 1, 6, 3, P), Bar(2, 2, 8, 3, B, 10, shown),
                              T("2", 1, 2, 3, 32, N20), T("2", 1, 1, 7, 32, P), Bar(2, 2, 9, 32, B, 10, shown),
                              T("2", 1, 2, 3, 61, N20), T("2", 1, 1, 7, 61, P), Bar(2, 2, 9, 61, B, 10, shown)}});
            }
        }
        return c;
    }
};

TEST_P(Layouts, CallSequenceOfOneLabel)
{
    const LayoutCase c = cases().at(size_t(GetParam()));
    // The products differ in their code only, which is not printed, so one expected text serves
    // each column.
    const std::vector<Product> ps = {product(1), product(2), product(3)};
    LabelRow row;
    for (int i = 0; i < c.columns; ++i)
        row.product[i] = i;
    const RunOptions o = options(c.columns, c.model, c.ticked, c.variant, c.gap);
    // Joined with line breaks and compared as standard strings, so that a failure shows which call
    // differs.
    EXPECT_EQ(layoutCalls(ps, o, row).join(u'\n').toStdString(), c.expected.join(u'\n').toStdString())
        << c.name << " model " << int(c.model) << " ticked " << c.ticked;
}

// The range ends before the size, and the size is taken from the table, so a new case is run
// without a change here.
INSTANTIATE_TEST_SUITE_P(AllVariants, Layouts, ::testing::Range(0, int(Layouts::cases().size())));

// ---------------------------------------------------------------------------------------
// the run around the labels

TEST(PrintPlan, OneColumnRunOpensFillsClosesPrintsAndDeactivates)
{
    const std::vector<Product> ps = {product(1, QStringLiteral("SAL"), 2, kBar, 2)};
    RunOptions o = options(1, Model::Epl2, true, SingleVariant::ModeloI);
    // The advance must reach both the finish of each label and the final print, as the calls below
    // show.
    o.advance = 3;
    RecordingLabelPrinter p;
    // printPlan is handed a printer that is already active and deactivates it itself at the end.
    p.activate();
    const RunResult r = printPlan(p, planLabels(ps, 1, true), ps, o);
    EXPECT_EQ(r.labels, 2);
    EXPECT_EQ(r.sent, 2);
    const QStringList calls = p.calls();
    EXPECT_EQ(calls.count(QStringLiteral("Start")), 2);
    EXPECT_EQ(calls.count(QStringLiteral("Finish(1, 3)")), 2);
    EXPECT_EQ(calls.mid(calls.size() - 3),
              QStringList({QStringLiteral("Finish(1, 3)"), QStringLiteral("Print(1, 3)"), QStringLiteral("Deactivate")}));
    EXPECT_FALSE(p.isActive());
}

TEST(PrintPlan, EmptyRangeStillMakesTheClosingCalls)
{
    const std::vector<Product> none;
    for (int columns : {1, 2, 3}) {
        RecordingLabelPrinter p;
        // The activation is part of the expected list and is recorded with the model name, so a
        // model has to be set.
        qv::etq::PrinterConfig c;
        c.model = Model::ZplII;
        p.setConfig(c);
        p.activate();
        RunOptions o = options(columns, Model::ZplII, false, SingleVariant::ModeloI);
        o.advance = 4;
        printPlan(p, planLabels(none, columns, false), none, o);
        // With one column a label is closed as soon as it is drawn, so an empty run has nothing to
        // finish. With two or three columns the closing finish is made even without labels, and
        // with advance 0; the 4 goes to print alone.
        const QStringList expected = columns == 1
            ? QStringList{QStringLiteral("Activate(etqZPLII)"), QStringLiteral("Print(1, 4)"), QStringLiteral("Deactivate")}
            : QStringList{QStringLiteral("Activate(etqZPLII)"), QStringLiteral("Finish(1, 0)"), QStringLiteral("Print(1, 4)"),
                          QStringLiteral("Deactivate")};
        EXPECT_EQ(p.calls(), expected) << columns;
    }
}

TEST(PrintPlan, PrinterFailureReportsTheLabelsThatWentOutAndDeactivates)
{
    const std::vector<Product> ps = {product(1), product(2), product(3)};
    RecordingLabelPrinter p;
    // Makes print throw after two labels, with this message.
    p.failPrintAfter(2, QStringLiteral("Conexão perdida"));
    p.activate();
    // The error must reach the caller with its count and message unchanged, and still leave the
    // printer deactivated, or the port would stay open after a failed run.
    try {
        printPlan(p, planLabels(ps, 1, false), ps, options(1, Model::ZplII, false, SingleVariant::ModeloI));
        FAIL() << "no error";
    } catch (const qv::etq::LabelPrinterError &e) {
        EXPECT_EQ(e.labelsSent(), 2);
        EXPECT_EQ(e.message(), QStringLiteral("Conexão perdida"));
    }
    EXPECT_FALSE(p.isActive());
    EXPECT_EQ(p.calls().last(), QStringLiteral("Deactivate"));
}

TEST(PrintPlan, PriceTexts)
{
    // Two decimals are always written, the third is rounded away, and each group of three digits
    // gets its point.
    EXPECT_EQ(priceText(0), QStringLiteral("0,00"));
    EXPECT_EQ(priceText(1234567.891), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(priceMoneyText(9.9), QStringLiteral("R$ 9,90"));
}
