#pragma once
// One-dimensional barcodes: the symbol builder shared by the window control
// (TVyxDBBarcode) and the report item (TVyxQrDbBarCode).
//
// Symbologies and what they accept:
//  - Code 128 A: ASCII 0..95 (capitals, digits, punctuation, control characters);
//    anything else is left out of the symbol (never encoded as another character).
//  - Code 128 B: ASCII 32..127.
//  - Code 128 C: digits only, two per symbol; an odd last digit is encoded after a
//    switch to subset B, so a scanner reads exactly the digits given.
//  - Code 39: "0".."9", "A".."Z", "-", ".", space, "$", "/", "+", "%"; no check character.
//  - EAN-13 / EAN-8 / UPC-A: digits; cut or padded with leading zeros to 12 / 7 / 11,
//    the check digit is always computed.
//  - Interleaved 2 of 5: digits, a leading zero when their count is odd.
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>
#include <vector>

class QPainter;

namespace qv::controls {

enum class TBarCodeTipo { btCode128A, btCode128B, btCode128C, btCode39, btCodeEAN13, btCode2e5I, btCodeEAN8, btCodeUPCA };

struct LegendPiece
{
    enum Anchor { AtLegendPos, AfterModule, AtLeftPlusOne };
    QString text;
    Anchor anchor = AtLegendPos;
    int module = 0; // AfterModule: x = left + module * w + dx
    int dx = 0;
};

struct BarcodeSymbol
{
    QString modules;            // one character per module: '1' dark, '0' light
    QVector<bool> longBar;      // per module: guard bars reaching below the others
    std::vector<int> values;    // Code 128: start, data symbols, check (stop not listed)
    QString encoded;            // what a scanner reads (digits with check digit for EAN/UPC)
    std::vector<LegendPiece> legend;
};

BarcodeSymbol buildBarcode(const QString &text, TBarCodeTipo tipo);

// Check digit of EAN-13, EAN-8 and UPC-A over the digits before it.
int eanCheckDigit(const QString &digits);
// Check value of Code 128: (start + sum of value * position) mod 103.
int code128Check(const std::vector<int> &startAndData);

// How a symbol is drawn; the names follow the controls' properties.
struct BarcodeStyle
{
    int esquerda = 10;   // x of the first module; also the right margin
    int superior = 10;   // top of the bars
    int altura = 60;     // bottom of the bars (a coordinate); the legend is written at this y
    bool legenda = false;
    QFont legendaFont;
    int legendaPos = 11;
    int moduleWidth = 1; // pen width
};

struct BarcodeDrawing
{
    std::vector<QRect> bars;                       // dark runs
    std::vector<std::pair<QPoint, QString>> texts; // top-left of each legend piece
    int width = 0;                                 // esquerda + final x
};
BarcodeDrawing layoutBarcode(const BarcodeSymbol &symbol, const BarcodeStyle &style);

// Paints a symbol: white from x 0 to 2000 over `height`, then bars and legend.
void paintBarcode(QPainter &p, const BarcodeDrawing &d, const BarcodeStyle &style, int height);

} // namespace qv::controls
