/*
 * Turns a text into a barcode in three steps that are called in order. buildBarcode picks the
 * encoder for the requested type, which fills a BarcodeSymbol with a string of modules ('1' dark,
 * '0' light) and the pieces of readable text. layoutBarcode converts that into pixel rectangles
 * and text positions, and paintBarcode draws them, so both should be given the same style.
 * Characters a type cannot hold are dropped and short numbers are padded, not reported. The steps
 * share nothing but constant tables.
 */
#include "qv/controls/barcode.h"

#include <QFontMetrics>
#include <QPainter>
#include <array>

namespace qv::controls {

namespace {

// Code 128 symbols 0..105 as bar/space widths, bar first; the stop symbol apart.
const std::array<const char *, 106> kCode128 = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232"};
// The stop has seven elements and 13 modules where the other symbols have six and 11, because it
// must end with a bar.
const char *const kCode128Stop = "2331112";
// These are symbol values and so also indexes into kCode128. kCodeB is the value that, inside
// subset C, switches to subset B.
constexpr int kStartA = 103, kStartB = 104, kStartC = 105, kCodeB = 100;

// A character's position here is its index in kCode39, so both tables must keep the same order.
// The '*' at 43 is the start and stop mark.
const char *const kCode39Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
// Nine elements (bar, space, ...); 1 = wide.
const std::array<const char *, 44> kCode39 = {
    "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000", "000100101",
    "100100100", "001100100", "100001001", "001001001", "101001000", "000011001", "100011000", "001011000",
    "000001101", "100001100", "001001100", "000011100", "100000011", "001000011", "101000010", "000010011",
    "100010010", "001010010", "000000111", "100000110", "001000110", "000010110", "110000001", "011000001",
    "111000000", "010010001", "110010000", "011010000", "010000101", "110000100", "011000100", "010101000",
    "010100010", "010001010", "000101010", "010010100"};

// Seven modules per digit for the left half. The right-hand and G forms are computed from these by
// eanR and eanG, so there is one table to maintain.
const std::array<const char *, 10> kEanL = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                            "0110001", "0101111", "0111011", "0110111", "0001011"};
// Indexed by the first digit of an EAN-13, which gets no bars of its own: it is carried by which
// of the next six digits use L and which use G.
const std::array<const char *, 10> kEanParity = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                                 "LGGLLG", "LGGGLG", "LGLGLG", "LGLGGL", "LGGLGL"};
// Interleaved 2 of 5: five elements per digit, 1 = wide.
const std::array<const char *, 10> k2of5 = {"00110", "10001", "01001", "11000", "00101",
                                            "10100", "01100", "00011", "10010", "01010"};

// Swaps dark and light. For 0, "0001101" becomes "1110010", and eanG then reverses that to
// "0100111".
QString eanR(int d)
{
    QString s = QString::fromLatin1(kEanL[size_t(d)]);
    for (QChar &c : s)
        c = c == QLatin1Char('1') ? QLatin1Char('0') : QLatin1Char('1');
    return s;
}
QString eanG(int d)
{
    QString r = eanR(d);
    std::reverse(r.begin(), r.end());
    return r;
}

// Compares with '0' and '9' instead of using isDigit(), which also accepts digits of other
// scripts. Callers use the result as table indexes.
QString digitsOnly(const QString &text)
{
    QString out;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

// Widths string (bar first) into modules.
void appendWidths(QString &modules, const char *widths)
{
    // Colours alternate from a bar, so "212" gives "11011". The flag starts again on each call, so
    // a symbol that is followed by another must have an even number of elements.
    bool dark = true;
    for (const char *p = widths; *p; ++p, dark = !dark)
        modules += QString(*p - '0', dark ? QLatin1Char('1') : QLatin1Char('0'));
}

// Keeps the first n digits and pads on the left: "123" with n = 7 gives "0000123". A full 13-digit
// EAN cut to 12 loses its check digit, which the caller then computes again.
QString fitDigits(const QString &text, int n)
{
    QString d = digitsOnly(text).left(n);
    return QString(n - d.size(), QLatin1Char('0')) + d;
}

// Ranges count modules from 1 and include both ends, hence the m - 1 when storing.
void markLong(BarcodeSymbol &s, std::initializer_list<std::pair<int, int>> ranges)
{
    s.longBar = QVector<bool>(s.modules.size(), false);
    for (auto [from, to] : ranges)
        for (int m = from; m <= to && m <= s.modules.size(); ++m)
            s.longBar[m - 1] = true;
}

void buildCode128(BarcodeSymbol &s, const QString &text, TBarCodeTipo tipo)
{
    std::vector<int> v;
    // Subset C packs two digits into one value. "123" gives 105, 12, then 100 to switch and 19 for
    // '3' (51 - 32); the check is (105 + 12 + 200 + 57) % 103 = 65.
    if (tipo == TBarCodeTipo::btCode128C) {
        const QString d = digitsOnly(text);
        v.push_back(kStartC);
        int i = 0;
        for (; i + 1 < d.size(); i += 2)
            v.push_back(d.mid(i, 2).toInt());
        if (i < d.size()) { // odd last digit: switch to subset B for it
            v.push_back(kCodeB);
            v.push_back(d[i].unicode() - 32);
        }
        s.encoded = d;
        s.legend.push_back({d, LegendPiece::AtLegendPos});
    } else {
        const bool a = tipo == TBarCodeTipo::btCode128A;
        v.push_back(a ? kStartA : kStartB);
        for (QChar ch : text) {
            const int c = ch.unicode();
            // Subset A puts control characters after the printable ones: codes 0 to 31 become 64
            // to 95, while 32 to 95 become 0 to 63.
            if (a && c >= 0 && c < 32)
                v.push_back(c + 64);
            else if (c >= 32 && c < (a ? 96 : 128))
                v.push_back(c - 32);
            else
                continue; // not in this subset: left out
            s.encoded += ch;
        }
        // The legend shows the text as given, while encoded holds just the characters that made it
        // into the bars.
        s.legend.push_back({text, LegendPiece::AtLegendPos});
    }
    // The check value covers the start symbol and all data, so it is computed before it is
    // appended itself. The stop symbol never enters values.
    v.push_back(code128Check(v));
    s.values = v;
    for (int x : v)
        appendWidths(s.modules, kCode128[size_t(x)]);
    appendWidths(s.modules, kCode128Stop);
    s.longBar = QVector<bool>(s.modules.size(), false);
}

void buildCode39(BarcodeSymbol &s, const QString &text)
{
    // Even elements are bars, and a wide one takes three modules. The light module on each side
    // leaves a gap of two between characters, and makes each one 17 modules wide.
    auto put = [&s](int idx) {
        const char *p = kCode39[size_t(idx)];
        s.modules += QLatin1Char('0');
        for (int e = 0; e < 9; ++e)
            s.modules += QString(p[e] == '1' ? 3 : 1, e % 2 == 0 ? QLatin1Char('1') : QLatin1Char('0'));
        s.modules += QLatin1Char('0');
    };
    const QString chars = QString::fromLatin1(kCode39Chars);
    put(43);
    for (QChar c : text) {
        const int idx = chars.indexOf(c);
        // A '*' inside the text is skipped because a scanner would take it as the end. Lower-case
        // letters are not in the table and are dropped as well.
        if (idx < 0 || idx == 43)
            continue;
        put(idx);
        s.encoded += c;
    }
    put(43);
    s.longBar = QVector<bool>(s.modules.size(), false);
    s.legend.push_back({text, LegendPiece::AtLegendPos});
}

void build2of5(BarcodeSymbol &s, const QString &text)
{
    QString d = digitsOnly(text);
    // Digits are encoded in pairs, so an odd count gets a leading zero: "123" is encoded as
    // "0123", while the legend keeps the original text.
    if (d.size() % 2)
        d.prepend(QLatin1Char('0'));
    s.modules = QStringLiteral("1010");
    for (int i = 0; i + 1 < d.size(); i += 2) {
        // The first digit of a pair sets the widths of the five bars and the second those of the
        // five spaces between them.
        const char *bars = k2of5[size_t(d[i].digitValue())];
        const char *spaces = k2of5[size_t(d[i + 1].digitValue())];
        for (int e = 0; e < 5; ++e) {
            s.modules += QString(bars[e] == '1' ? 3 : 1, QLatin1Char('1'));
            s.modules += QString(spaces[e] == '1' ? 3 : 1, QLatin1Char('0'));
        }
    }
    s.modules += QStringLiteral("11101");
    s.encoded = d;
    s.longBar = QVector<bool>(s.modules.size(), false);
    s.legend.push_back({text, LegendPiece::AtLeftPlusOne});
}

void buildEan13(BarcodeSymbol &s, const QString &text)
{
    QString d = fitDigits(text, 12);
    d += QString::number(eanCheckDigit(d));
    const QString parity = QString::fromLatin1(kEanParity[size_t(d[0].digitValue())]);
    s.modules = QStringLiteral("101");
    for (int i = 1; i <= 6; ++i)
        s.modules += parity[i - 1] == QLatin1Char('L') ? QString::fromLatin1(kEanL[size_t(d[i].digitValue())]) : eanG(d[i].digitValue());
    s.modules += QStringLiteral("01010");
    for (int i = 7; i <= 12; ++i)
        s.modules += eanR(d[i].digitValue());
    s.modules += QStringLiteral("101");
    // The 95 modules are 3 + 42 + 5 + 42 + 3, which puts the guard bars at 1 to 3, 46 to 50 and 93
    // to 95.
    markLong(s, {{1, 3}, {46, 50}, {93, 95}});
    s.encoded = d;
    s.legend = {{d.left(1), LegendPiece::AtLegendPos}, {d.mid(1, 6), LegendPiece::AfterModule, 3, 3},
                {d.mid(7, 6), LegendPiece::AfterModule, 50, 2}};
}

void buildEan8(BarcodeSymbol &s, const QString &text)
{
    QString d = fitDigits(text, 7);
    d += QString::number(eanCheckDigit(d));
    s.modules = QStringLiteral("101");
    for (int i = 0; i < 4; ++i)
        s.modules += QString::fromLatin1(kEanL[size_t(d[i].digitValue())]);
    s.modules += QStringLiteral("01010");
    for (int i = 4; i < 8; ++i)
        s.modules += eanR(d[i].digitValue());
    s.modules += QStringLiteral("101");
    markLong(s, {{1, 3}, {33, 36}, {65, 67}});
    s.encoded = d;
    s.legend = {{d.left(4), LegendPiece::AfterModule, 3, 3}, {d.mid(4, 4), LegendPiece::AfterModule, 36, 2}};
}

// Same 95-module frame as EAN-13, but all six left digits use the L set, so no parity pattern is
// needed. The first and last digits are separate legend pieces, so they can stand outside the
// bars.
void buildUpcA(BarcodeSymbol &s, const QString &text)
{
    QString d = fitDigits(text, 11);
    d += QString::number(eanCheckDigit(d));
    s.modules = QStringLiteral("101");
    for (int i = 0; i < 6; ++i)
        s.modules += QString::fromLatin1(kEanL[size_t(d[i].digitValue())]);
    s.modules += QStringLiteral("01010");
    for (int i = 6; i < 12; ++i)
        s.modules += eanR(d[i].digitValue());
    s.modules += QStringLiteral("101");
    markLong(s, {{1, 3}, {46, 50}, {93, 95}});
    s.encoded = d;
    s.legend = {{d.left(1), LegendPiece::AtLegendPos}, {d.mid(1, 5), LegendPiece::AfterModule, 3, 3},
                {d.mid(6, 5), LegendPiece::AfterModule, 50, 2}, {d.mid(11, 1), LegendPiece::AfterModule, 95, 1}};
}

} // namespace

// Weights run 3, 1, 3 from the right, so one routine serves 7, 11 and 12 digits. "1234567" sums to
// 60, and the outer % 10 turns the resulting 10 into 0.
int eanCheckDigit(const QString &digits)
{
    int sum = 0;
    int weight = 3;
    for (int i = digits.size() - 1; i >= 0; --i, weight = 4 - weight)
        sum += digits[i].digitValue() * weight;
    return (10 - sum % 10) % 10;
}

int code128Check(const std::vector<int> &v)
{
    if (v.empty())
        return 0;
    // The start symbol counts with weight 1, the same as the first data value; after that the
    // weight is the position.
    long sum = v[0];
    for (size_t i = 1; i < v.size(); ++i)
        sum += long(v[i]) * long(i);
    return int(sum % 103);
}

BarcodeSymbol buildBarcode(const QString &text, TBarCodeTipo tipo)
{
    BarcodeSymbol s;
    switch (tipo) {
    case TBarCodeTipo::btCode128A:
    case TBarCodeTipo::btCode128B:
    case TBarCodeTipo::btCode128C: buildCode128(s, text, tipo); break;
    case TBarCodeTipo::btCode39: buildCode39(s, text); break;
    case TBarCodeTipo::btCodeEAN13: buildEan13(s, text); break;
    case TBarCodeTipo::btCode2e5I: build2of5(s, text); break;
    case TBarCodeTipo::btCodeEAN8: buildEan8(s, text); break;
    case TBarCodeTipo::btCodeUPCA: buildUpcA(s, text); break;
    }
    return s;
}

BarcodeDrawing layoutBarcode(const BarcodeSymbol &s, const BarcodeStyle &st)
{
    BarcodeDrawing d;
    // A module width of zero or less would give empty or inverted rectangles, so at least one
    // pixel is used.
    const int w = qMax(1, st.moduleWidth);
    int x = st.esquerda;
    for (int m = 0; m < s.modules.size(); ++m, x += w) {
        if (s.modules[m] != QLatin1Char('1'))
            continue;
        // altura is the y where normal bars end, not a height measured from superior. Long bars go
        // 12 pixels further, and value(m) gives false for a missing entry.
        const int bottom = st.altura + (s.longBar.value(m) ? 12 : 0);
        // Runs of dark modules of the same length become one bar.
        if (!d.bars.empty() && d.bars.back().right() + 1 == x && d.bars.back().bottom() + 1 == bottom)
            d.bars.back().setRight(x + w - 1);
        else
            d.bars.emplace_back(QPoint(x, st.superior), QPoint(x + w - 1, bottom - 1));
    }
    // x already includes the left margin, so adding esquerda again leaves the same margin on the
    // right: 10 + (10 + 95) = 115 for 95 one-pixel modules.
    d.width = st.esquerda + x;
    if (st.legenda) {
        for (const LegendPiece &p : s.legend) {
            int px = st.legendaPos;
            // Only the module count is scaled by w; dx stays in pixels. Module 3 with w = 2,
            // margin 10 and dx 3 gives 19.
            if (p.anchor == LegendPiece::AfterModule)
                px = st.esquerda + p.module * w + p.dx;
            else if (p.anchor == LegendPiece::AtLeftPlusOne)
                px = st.esquerda + 1;
            d.texts.emplace_back(QPoint(px, st.altura), p.text);
        }
    }
    return d;
}

void paintBarcode(QPainter &p, const BarcodeDrawing &d, const BarcodeStyle &st, int height)
{
    p.save();
    // The background is painted first, at a fixed width of 2000 rather than d.width, so old
    // content to the right of a shorter barcode is covered too.
    p.fillRect(QRect(0, 0, 2000, height), Qt::white);
    for (const QRect &r : d.bars)
        p.fillRect(r, Qt::black);
    if (!d.texts.empty()) {
        p.setFont(st.legendaFont);
        p.setPen(Qt::black);
        p.setBackgroundMode(Qt::OpaqueMode);
        p.setBackground(Qt::white);
        const QFontMetrics fm(st.legendaFont);
        // drawText expects the baseline, while the layout stored the top of the text, so the
        // font's ascent is added here.
        for (const auto &[pt, text] : d.texts)
            p.drawText(QPoint(pt.x(), pt.y() + fm.ascent()), text);
    }
    p.restore();
}

} // namespace qv::controls
