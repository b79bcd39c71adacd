#pragma once
// Settings and field descriptions of the label-printer layer.
//
// Positions and sizes are in the printer's unit (millimetres by default); the layer turns
// them into the dots (or tenths of a millimetre) of the printer language. The left margin
// is added to every horizontal position.
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace qv::etq {

// Printer languages, in the order the label program lists them (the index is stored).
enum class Model { None, Ppla, Pplb, ZplII, Epl2, EscLabel };
enum class Dpi { Dpi203, Dpi300, Dpi600 };
enum class BackFeed { None, On, Off };
enum class Origin { None, Top, Bottom };
enum class CodePage { None, Cp437, Cp850, Cp852, Cp860, Cp1250, Cp1252 };
enum class Unit { Millimetres, Dots };

enum class Orientation { Normal, Rotate270, Rotate180, Rotate90 };
enum class BarcodeType { Ean13, Ean8, Code128, Code39 };
enum class ShowCode { Default, Yes, No };

// Names as the label program lists them in its combos.
QStringList modelNames();     // "etqNenhum", "etqPpla", "etqPplb", "etqZPLII", "etqEpl2", "etqEscLabel"
QStringList dpiNames();       // "dpi203", "dpi300", "dpi600"
QStringList backFeedNames();  // "bfNone", "bfOn", "bfOff"
QStringList originNames();    // "ogNone", "ogTop", "ogBottom"
QStringList codePageNames();  // "pceNone", "pce437", "pce850", "pce852", "pce860", "pce1250", "pce1252"

// ZPL II and the EscLabel model share one command language.
inline bool isZplFamily(Model m) { return m == Model::ZplII || m == Model::EscLabel; }

struct PrinterConfig
{
    Model model = Model::None;
    QString port = QStringLiteral("LPT1");
    int temperature = 10;       // darkness/heat in the language's own scale (clamped)
    int speed = -1;             // -1: the printer's own printing rate
    bool clearMemory = true;
    int leftMargin = 0;         // in `unit`
    Dpi dpi = Dpi::Dpi203;
    BackFeed backFeed = BackFeed::None;
    Origin origin = Origin::Top;
    CodePage codePage = CodePage::None;
    Unit unit = Unit::Millimetres;
    double labelWidth = 0;      // 0: the printer's own setting
    double labelHeight = 0;     // 0: the printer's own setting (gap sensing)
};

struct TextField
{
    Orientation orientation = Orientation::Normal;
    QString font;               // a letter or digit of the language's fonts
    int multH = 1;              // ZPL family: character width in dots; others: magnification
    int multV = 1;              // ZPL family: character height in dots; others: magnification
    double v = 0;               // vertical position
    double h = 0;               // horizontal position (the margin is added)
    QString text;
    int subFont = 0;
    bool reverse = false;       // white on black
};

struct BarcodeField
{
    Orientation orientation = Orientation::Normal;
    BarcodeType type = BarcodeType::Ean13;
    int wide = 2;               // wide bar, in dots
    int thin = 2;               // narrow bar (module), in dots
    double v = 0;
    double h = 0;
    QString data;
    double height = 10;         // bar height
    ShowCode show = ShowCode::Default;
};

struct BoxField
{
    double v = 0;
    double h = 0;
    double width = 0;
    double height = 0;
    double thickV = 0;          // thickness of the vertical sides
    double thickH = 0;          // thickness of the horizontal sides
    int corner = 0;             // rounding 0..8 where the language has it
};

struct LineField
{
    double v = 0;
    double h = 0;
    double width = 0;
    double height = 0;          // a horizontal line is wide and thin, a vertical one narrow and tall
};

// Colours as $BBGGRR values, opacities 0..255. Thermal printers print in one colour:
// the command languages ignore them.
struct ColorField
{
    quint32 front = 0;
    int frontOpacity = 255;
    quint32 back = 0xFFFFFF;
    int backOpacity = 0;
};

// Failures of the printer layer, in Portuguese for the operator. labelsSent tells how many
// labels had reached the port when a send failed.
class LabelPrinterError : public std::runtime_error
{
public:
    explicit LabelPrinterError(const QString &message, int labelsSent = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_labelsSent(labelsSent) {}
    QString message() const { return m_message; }
    int labelsSent() const { return m_labelsSent; }
    void setLabelsSent(int n) { m_labelsSent = n; }

private:
    QString m_message;
    int m_labelsSent = 0;
};

} // namespace qv::etq
