#include "qv/controls/barcodecontrols.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <set>

using namespace qv::controls;

namespace {

// Module string of one EAN digit in a given set.
QString eanL(int d)
{
    static const char *L[] = {"0001101", "0011001", "0010011", "0111101", "0100011", "0110001", "0101111", "0111011", "0110111", "0001011"};
    return QString::fromLatin1(L[d]);
}

} // namespace

TEST(Barcode, EanAndUpcCheckDigits)
{
    struct { TBarCodeTipo tipo; const char *text; const char *encoded; } cases[] = {
        {TBarCodeTipo::btCodeEAN13, "789786260021", "7897862600218"},
        {TBarCodeTipo::btCodeEAN13, "12345", "0000000123457"},
        {TBarCodeTipo::btCodeEAN13, "7897862600215", "7897862600218"}, // 13th digit recomputed
        {TBarCodeTipo::btCodeEAN13, "ABC", "0000000000000"},
        {TBarCodeTipo::btCodeEAN13, "400638133393", "4006381333931"},
        {TBarCodeTipo::btCodeEAN8, "9638507", "96385074"},
        {TBarCodeTipo::btCodeEAN8, "5512345", "55123457"},
        {TBarCodeTipo::btCodeEAN8, "123456789", "12345670"},
        {TBarCodeTipo::btCodeUPCA, "03600029145", "036000291452"},
        {TBarCodeTipo::btCodeUPCA, "12345678901", "123456789012"},
        {TBarCodeTipo::btCodeUPCA, "4", "000000000048"},
    };
    for (const auto &c : cases) {
        const BarcodeSymbol s = buildBarcode(QString::fromLatin1(c.text), c.tipo);
        EXPECT_EQ(s.encoded, QString::fromLatin1(c.encoded)) << c.text;
    }
    EXPECT_EQ(buildBarcode("1", TBarCodeTipo::btCodeEAN13).modules.size(), 95);
    EXPECT_EQ(buildBarcode("1", TBarCodeTipo::btCodeEAN8).modules.size(), 67);
    EXPECT_EQ(buildBarcode("1", TBarCodeTipo::btCodeUPCA).modules.size(), 95);
}

TEST(Barcode, Ean13ParityByFirstDigit)
{
    const char *parity[] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG", "LGGLLG", "LGGGLG", "LGLGLG", "LGLGGL", "LGGLGL"};
    for (int first = 0; first <= 9; ++first) {
        const QString text = QString::number(first) + "55555555555";
        const BarcodeSymbol s = buildBarcode(text, TBarCodeTipo::btCodeEAN13);
        QString seen;
        for (int i = 0; i < 6; ++i)
            seen += s.modules.mid(3 + 7 * i, 7) == eanL(5) ? 'L' : 'G';
        EXPECT_EQ(seen, QString::fromLatin1(parity[first])) << first;
        EXPECT_TRUE(s.modules.startsWith("101") && s.modules.endsWith("101"));
        EXPECT_EQ(s.modules.mid(45, 5), QStringLiteral("01010"));
        EXPECT_TRUE(s.longBar[0] && s.longBar[46] && s.longBar[94] && !s.longBar[3]);
    }
}

TEST(Barcode, Code128Checks)
{
    struct { TBarCodeTipo tipo; const char *text; std::vector<int> values; } cases[] = {
        // start, data..., check
        {TBarCodeTipo::btCode128B, "ABC", {104, 33, 34, 35, 1}},
        {TBarCodeTipo::btCode128B, "abc", {104, 65, 66, 67, (104 + 65 + 2 * 66 + 3 * 67) % 103}},
        {TBarCodeTipo::btCode128B, "Ação", {104, 33, 79, (104 + 33 + 2 * 79) % 103}}, // accented letters left out
        {TBarCodeTipo::btCode128A, "ABC", {103, 33, 34, 35, 0}},
        // Subset A carries no lower case: nothing but start and check.
        {TBarCodeTipo::btCode128A, "abc", {103, 0}},
        {TBarCodeTipo::btCode128A, "\t_", {103, 73, 63, (103 + 73 + 2 * 63) % 103}}, // control characters are set A
        {TBarCodeTipo::btCode128C, "123456", {105, 12, 34, 56, (105 + 12 + 68 + 168) % 103}},
        // Odd digit count: the last digit goes after a switch to subset B.
        {TBarCodeTipo::btCode128C, "12345", {105, 12, 34, 100, 21, (105 + 12 + 68 + 300 + 84) % 103}},
        {TBarCodeTipo::btCode128C, "7", {105, 100, 23, (105 + 100 + 46) % 103}},
    };
    for (const auto &c : cases) {
        const BarcodeSymbol s = buildBarcode(QString::fromUtf8(c.text), c.tipo);
        EXPECT_EQ(s.values, c.values) << c.text;
        // 11 modules per symbol and 13 for the stop.
        EXPECT_EQ(s.modules.size(), int(c.values.size()) * 11 + 13) << c.text;
        EXPECT_TRUE(s.modules.endsWith("1100011101011"));
    }
    EXPECT_EQ(buildBarcode("12345", TBarCodeTipo::btCode128C).encoded, QStringLiteral("12345"));
    EXPECT_EQ(buildBarcode("12345", TBarCodeTipo::btCode128C).legend[0].text, QStringLiteral("12345"));
    EXPECT_EQ(buildBarcode("abc", TBarCodeTipo::btCode128A).encoded, QString());
}

TEST(Barcode, Code39And2of5)
{
    const BarcodeSymbol empty39 = buildBarcode("abc", TBarCodeTipo::btCode39);
    EXPECT_EQ(empty39.modules.size(), 2 * 17) << "only the two start/stop patterns";
    const BarcodeSymbol s39 = buildBarcode("A-1", TBarCodeTipo::btCode39);
    EXPECT_EQ(s39.modules.size(), 5 * 17);
    EXPECT_EQ(s39.encoded, QStringLiteral("A-1"));
    // light module, then "*": narrow bar, wide space, narrow bar, narrow space, wide bar, narrow space, wide bar, narrow space, narrow bar
    EXPECT_EQ(s39.modules.left(17), QStringLiteral("01000101110111010"));

    const BarcodeSymbol i25 = buildBarcode("123", TBarCodeTipo::btCode2e5I);
    EXPECT_EQ(i25.encoded, QStringLiteral("0123"));
    EXPECT_TRUE(i25.modules.startsWith("1010"));
    EXPECT_TRUE(i25.modules.endsWith("11101"));
    EXPECT_EQ(i25.modules.size(), 4 + 2 * 18 + 5);
}

TEST(Barcode, TipoMovesLegendPosAndWidgetDraws)
{
    TVyxDBBarcode bc;
    EXPECT_EQ(bc.Texto(), QStringLiteral("789786260021"));
    EXPECT_EQ(bc.Tipo(), TBarCodeTipo::btCode128A);
    EXPECT_EQ(bc.width(), 260);
    EXPECT_EQ(bc.height(), 75);
    bc.setEsquerda(15);
    bc.setTipo(TBarCodeTipo::btCodeUPCA);
    EXPECT_EQ(bc.LegendaPos(), 2);
    bc.setTipo(TBarCodeTipo::btCode39);
    EXPECT_EQ(bc.LegendaPos(), 15);

    bc.setTipo(TBarCodeTipo::btCodeEAN13);
    bc.setEsquerda(10);
    bc.setLegenda(true);
    bc.setPenWidth(2);
    const QImage img = bc.grab().toImage();
    // First module is dark (guard "101"), the second light; modules are 2 pixels wide.
    EXPECT_EQ(img.pixelColor(10, 30), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(11, 30), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(12, 30), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(14, 30), QColor(Qt::black));
    // Guard bars reach below the others.
    EXPECT_EQ(img.pixelColor(10, 65), QColor(Qt::black));

    qv::report::VectorRowSource rows(QStringList{"C3"}, {{QStringLiteral("12345")}});
    rows.first();
    bc.setDataSource(&rows);
    bc.setDataField("C3");
    bc.recordChanged();
    EXPECT_EQ(bc.Texto(), QStringLiteral("12345"));
}

TEST(Barcode, ReportItem)
{
    qv::report::Report r;
    auto rows = std::make_unique<qv::report::VectorRowSource>(QStringList{"C3"});
    rows->addRow({QStringLiteral("789786260021")});
    rows->addRow({QStringLiteral("  ")});
    r.setDataSource(std::move(rows));
    auto &item = r.detail(80).add(std::make_unique<TVyxQrDbBarCode>());
    item.setDataField("C3");
    item.setTipo(TBarCodeTipo::btCodeEAN13);
    item.setLegenda(true);
    const qv::report::Document doc = r.render();
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList t = doc.pages[0].texts();
    EXPECT_EQ(t, (QStringList{"7", "897862", "600218"})) << "a blank second row prints nothing";
    const QImage img = qv::report::renderPageImage(doc.pages[0], 96);
    const int x0 = qRound(qv::report::mmToPx(10)) + 10, y0 = qRound(qv::report::mmToPx(10)) + 30;
    EXPECT_EQ(img.pixelColor(x0, y0), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(x0 + 1, y0), QColor(Qt::white));
}

TEST(Barcode, Interleaved2of5TextPosition)
{
    // The window control writes the text at Esquerda + 1, the report item at LegendaPos.
    BarcodeStyle st;
    st.esquerda = 10;
    st.legendaPos = 40;
    st.legenda = true;
    const BarcodeDrawing win = layoutBarcode(buildBarcode("123", TBarCodeTipo::btCode2e5I), st);
    ASSERT_EQ(win.texts.size(), 1u);
    EXPECT_EQ(win.texts[0].first.x(), 11);

    qv::report::Report r;
    r.setPage(qv::report::PageSetup::a4().margins(0));
    r.printDetailWithoutData = true;
    auto &item = r.detail(80).add(std::make_unique<TVyxQrDbBarCode>());
    item.setTipo(TBarCodeTipo::btCode2e5I);
    item.setTexto("123");
    item.setLegenda(true);
    item.setLegendaPos(40);
    const qv::report::Document doc = r.render();
    const auto found = doc.pages[0].findTexts("123");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_DOUBLE_EQ(found[0]->rect.left(), 40.0);
}
