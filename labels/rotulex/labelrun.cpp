#include "labelrun.h"

#include "qv/format.h"
#include "qv/labelprinter/language.h"

#include <climits>
#include <cmath>
#include <stdexcept>

namespace rotulex {

using namespace qv::etq;

int labelCountForStock(double stock)
{
    if (!(stock > 0))
        return 0; // zero, negative or not a number
    if (stock >= double(INT_MAX))
        return INT_MAX;
    const double f = std::floor(stock);
    const double frac = stock - f;
    double r = f;
    if (frac > 0.5)
        r = f + 1;
    else if (frac == 0.5)
        r = std::fmod(f, 2.0) == 0 ? f : f + 1; // halves to the even number
    return int(r);
}

LabelPlan planLabels(const std::vector<Product> &products, int columns, bool perStockUnit)
{
    if (columns < 1 || columns > 3)
        throw std::invalid_argument("columns");
    LabelPlan plan;
    plan.columns = columns;

    std::vector<std::pair<int, int>> tags; // product index, labels of it
    long long total = 0;
    for (int i = 0; i < int(products.size()); ++i) {
        const Product &p = products[size_t(i)];
        if (!isValidEan13(p.barcode.trimmed())) {
            plan.skipped.push_back({p.code, p.name, p.barcode});
            continue;
        }
        const int count = perStockUnit ? labelCountForStock(p.stock) : 1;
        if (count <= 0)
            continue;
        tags.emplace_back(i, count);
        // rows this product needs when it starts a row of its own
        total += perStockUnit ? (static_cast<long long>(count) + columns - 1) / columns : 1;
    }
    if (!perStockUnit)
        total = (total + columns - 1) / columns;
    if (total > kMaxLabelsPerRun)
        throw std::length_error(std::to_string(total));

    plan.rows.reserve(size_t(total));
    if (perStockUnit) {
        // each product starts on a new label; its labels fill the columns left to right
        for (const auto &[index, count] : tags) {
            for (int n = 1; n <= count; n += columns) {
                LabelRow row;
                for (int c = 0; c < columns && n + c <= count; ++c) {
                    row.product[c] = index;
                    ++plan.tags;
                }
                plan.rows.push_back(row);
            }
        }
    } else {
        for (size_t t = 0; t < tags.size(); t += size_t(columns)) {
            LabelRow row;
            for (int c = 0; c < columns && t + size_t(c) < tags.size(); ++c) {
                row.product[c] = tags[t + size_t(c)].first;
                ++plan.tags;
            }
            plan.rows.push_back(row);
        }
    }
    return plan;
}

QString priceText(double price) { return qv::formatFloat(QStringLiteral("#,##0.00"), price); }
QString priceMoneyText(double price) { return qv::formatFloat(QStringLiteral("R$ #,##0.00"), price); }

namespace {

class Layout
{
public:
    explicit Layout(LabelPrinter &p) : m_p(p) {}

    void text(const QString &font, int multH, int multV, double v, double h, const QString &value, bool reverse = false)
    {
        TextField f;
        f.font = font;
        f.multH = multH;
        f.multV = multV;
        f.v = v;
        f.h = h;
        f.text = value;
        f.reverse = reverse;
        m_p.printText(f);
    }

    void bar(int wide, int thin, double v, double h, const QString &value, double height, bool shown)
    {
        BarcodeField f;
        f.type = BarcodeType::Ean13;
        f.wide = wide;
        f.thin = thin;
        f.v = v;
        f.h = h;
        f.data = value;
        f.height = height;
        f.show = shown ? ShowCode::Yes : ShowCode::Default;
        m_p.printBarcode(f);
    }

    void box(double v, double h, double width, double height, double thickV, double thickH, int corner)
    {
        m_p.printBox({v, h, width, height, thickV, thickH, corner});
    }

    void colour(quint32 front, int frontOpacity, quint32 back, int backOpacity)
    {
        m_p.setColor({front, frontOpacity, back, backOpacity});
    }

private:
    LabelPrinter &m_p;
};

constexpr bool kShown = true;
constexpr bool kDefault = false;
constexpr bool kReverse = true;

struct Values
{
    QString n, b, p, rp;
    QString cut(int chars) const { return n.left(chars); }
};

Values valuesOf(const Product &p)
{
    return {p.name, p.barcode.trimmed(), priceText(p.price), priceMoneyText(p.price)};
}

void singleColumn(Layout &l, const Values &x, const RunOptions &o)
{
    const bool ticked = o.perStockUnit;
    if (o.model == Model::ZplII) {
        if (o.variant == SingleVariant::ModeloII) {
            if (ticked) {
                l.text("S", 10, 10, 2, 3, x.cut(36));
                l.bar(2, 2, 8, 5, x.b, 10, kShown);
                l.text("S", 55, 90, 10, 33, x.rp);
            } else {
                l.box(3, 3, 80, 5, 5, 0, 4);
                l.text("S", 10, 10, 3, 6, x.cut(36), kReverse);
                l.bar(1, 2, 10, 4, x.b, 8, kShown);
                l.text("T", 5, 100, 9, 32, x.rp);
            }
        } else {
            l.box(3, 3, 90, 5, 5, 0, 4);
            l.text("T", 10, 10, 3, 3, x.cut(36), kReverse);
            l.bar(2, 2, 13, 5, x.b, 10, kShown);
            l.text("G", 40, 80, 16, 30, QStringLiteral("R$"));
            l.text("G", 55, 100, 13, 46, x.p);
        }
    } else if (o.model == Model::EscLabel) {
        if (ticked) {
            l.colour(0xFF0000, 255, 0x00FFFF, 200);
            l.box(2, 1, 85, 7, 7, 0, 4);
            l.colour(0x000000, 255, 0xFFFFFF, 0);
            l.text("T", 9, 9, 3, 3, x.cut(34), kReverse);
            l.colour(0x0000FF, 255, 0xFFFFFF, 0);
            l.bar(2, 2, 15, 5, x.b, 10, kShown);
            l.colour(0x000000, 255, 0x008000, 150);
            l.box(13, 32, 56, 17, 1, 1, 0);
            l.colour(0x000000, 255, 0xFFFFFF, 0);
            l.text("G", 55, 100, 15, 50, x.rp);
        } else {
            l.colour(0xFF0000, 0, 0x000000, 0);
            l.text("2", 2, 2, 3, 3, x.n, kReverse);
            l.bar(2, 2, 13, 5, x.b, 10, kShown);
            l.box(10, 32, 56, 13, 1, 1, 0);
            l.text("3", 4, 4, 12, 50, x.rp);
        }
    } else {
        l.colour(0xFF0000, 0, 0x000000, 0);
        l.text("2", 2, 2, 3, 3, ticked ? x.cut(34) : x.n, kReverse);
        l.bar(2, 2, 13, 5, x.b, 10, kShown);
        l.box(10, 32, 56, 13, 1, 1, 0);
        l.text("3", 3, 2, 16, 35, QStringLiteral("R$"));
        l.text("3", 4, 4, 12, 50, x.p);
    }
}

void twoColumns(Layout &l, const Values *col[2], const RunOptions &o)
{
    const int e = o.columnGap;
    if (isZplFamily(o.model)) {
        if (const Values *x = col[0]) {
            l.text("Q", 35, 20, 2, -3, x->cut(25));
            l.bar(20, 2, 6, 0, x->b, 9, kShown);
            l.text("2", 15, 40, 20, -3, QStringLiteral("R$"));
            l.text("2", 15, 40, 20, 3, x->p);
        }
        if (const Values *x = col[1]) {
            l.text("Q", 35, 20, 2, e + 41, x->cut(25));
            l.bar(2, 2, 6, e + 44, x->b, 9, kShown);
            l.text("2", 15, 40, 20, e + 42, QStringLiteral("R$"));
            l.text("2", 15, 40, 20, e + 49, x->p);
        }
        return;
    }
    const int h2 = e + 32;
    if (o.perStockUnit) {
        if (const Values *x = col[0]) {
            l.text("2", 1, 2, 2, 3, x->n);
            l.text("2", 1, 1, 6, 3, x->p);
            l.bar(2, 2, 10, 3, x->b, 10, kDefault);
        }
        if (const Values *x = col[1]) {
            l.text("2", 1, 2, 2, h2, x->n);
            l.bar(2, 2, 6, h2, x->b, 10, kDefault);
            l.text("2", 2, 2, 15, h2, x->p);
        }
    } else {
        if (const Values *x = col[0]) {
            l.text("2", 1, 2, 2, 3, x->n);
            l.bar(1, 1, 6, 3, x->b, 10, kDefault);
            l.text("2", 2, 2, 8, 3, x->rp);
        }
        if (const Values *x = col[1]) {
            l.text("2", 1, 2, 2, h2, x->n);
            l.bar(1, 1, 6, h2, x->b, 10, kDefault);
            l.text("2", 2, 2, 15, h2, x->p);
        }
    }
}

void threeColumns(Layout &l, const Values *col[3], const RunOptions &o)
{
    const int e = o.columnGap;
    if (isZplFamily(o.model)) {
        const int hs[3] = {3, e + 34, 2 * e + 65};
        for (int c = 0; c < 3; ++c) {
            if (const Values *x = col[c]) {
                l.text("Q", 15, 30, 2, hs[c], x->cut(20));
                l.text("R", 25, 20, 6, hs[c], x->p);
                l.bar(2, 2, 10, hs[c], x->b, 10, kShown);
            }
        }
        return;
    }
    const int hs[3] = {3, 32, 61};
    for (int c = 0; c < 3; ++c) {
        if (const Values *x = col[c]) {
            const int v0 = c == 0 ? 2 : 3;
            l.text("2", 1, 2, v0, hs[c], x->cut(20));
            l.text("2", 1, 1, v0 + 4, hs[c], x->p);
            l.bar(2, 2, v0 + 6, hs[c], x->b, 10, kShown);
        }
    }
}

} // namespace

void fillLabel(LabelPrinter &printer, const LabelRow &row, const std::vector<Product> &products, const RunOptions &options)
{
    Layout l(printer);
    Values values[3];
    const Values *col[3] = {nullptr, nullptr, nullptr};
    for (int c = 0; c < 3; ++c) {
        if (row.product[c] >= 0) {
            values[c] = valuesOf(products.at(size_t(row.product[c])));
            col[c] = &values[c];
        }
    }
    switch (options.columns) {
    case 1:
        if (col[0])
            singleColumn(l, *col[0], options);
        break;
    case 2:
        twoColumns(l, col, options);
        break;
    default:
        threeColumns(l, col, options);
        break;
    }
}

RunResult printPlan(LabelPrinter &printer, const LabelPlan &plan, const std::vector<Product> &products,
                    const RunOptions &options)
{
    RunResult result;
    result.labels = int(plan.rows.size());
    try {
        for (const LabelRow &row : plan.rows) {
            printer.startLabel();
            fillLabel(printer, row, products, options);
            printer.finishLabel(1, options.advance);
        }
        if (options.columns != 1)
            printer.finishLabel(1, 0);
        result.sent = printer.print(1, options.advance);
        printer.deactivate();
    } catch (LabelPrinterError &) {
        printer.deactivate();
        throw;
    }
    return result;
}

} // namespace rotulex
