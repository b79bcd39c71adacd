#pragma once
// Printer command languages: each turns the label calls into the bytes of its printers,
// following the makers' programming manuals.
//
//   ZPL II  (ZPL II and EscLabel models)  ^XA ... ^XZ, positions in dots
//   EPL2    (Epl2)                        N ... P, positions in dots, LF line ends
//   PPLB    (Pplb)                        the EPL2 command set of its printers
//   PPLA    (Ppla)                        <STX>L ... E, metric mode (0.1 mm), CR line ends
//
// Text is encoded in the chosen code page; characters it lacks become '?'. Data that
// could be read as a command (ZPL's ^ and ~, quotes in EPL, line breaks) is escaped or
// replaced, so a product name never changes the command stream.
#include "qv/labelprinter/types.h"

#include <QByteArray>
#include <memory>

namespace qv::etq {

class LabelLanguage
{
public:
    explicit LabelLanguage(const PrinterConfig &config);
    virtual ~LabelLanguage() = default;

    // Once at the head of every buffer sent (printer set-up commands).
    virtual QByteArray jobStart() const { return {}; }
    virtual QByteArray labelStart() const = 0;
    virtual QByteArray text(const TextField &f) const = 0;
    virtual QByteArray barcode(const BarcodeField &f) const = 0;  // throws LabelPrinterError
    virtual QByteArray box(const BoxField &f) const = 0;
    virtual QByteArray line(const LineField &f) const = 0;
    virtual QByteArray color(const ColorField &) const { return {}; }
    virtual QByteArray labelEnd(int copies, int advance) const = 0;

    const PrinterConfig &config() const { return m_config; }

    // Dots per millimetre of the configured resolution (8, 12, 24).
    int dotsPerMm() const;

protected:
    // Position/size in the configured unit -> dots; x adds the left margin; never negative.
    int dotsX(double h) const;
    int dotsY(double v) const;
    int dots(double size) const;
    // Same in tenths of a millimetre (PPLA metric mode).
    int tenthsX(double h) const;
    int tenthsY(double v) const;
    int tenths(double size) const;

    QByteArray encode(const QString &text) const;

    PrinterConfig m_config;
};

std::unique_ptr<LabelLanguage> makeLanguage(const PrinterConfig &config); // throws for Model::None

// Text in a single-byte code page through iconv ('?' for what it cannot hold); UTF-8 for
// CodePage::None callers that ask for it with utf8 = true.
QByteArray encodeCodePage(const QString &text, CodePage cp, bool utf8 = false);

// Barcode data checks shared by the languages. Returns the digits the printer wants
// (EAN-13: 12 digits, the printer adds the check digit) or throws LabelPrinterError.
QString barcodeData(BarcodeType type, const QString &data);

// True for 13 digits whose last digit is the EAN/GTIN check digit of the first 12.
bool isValidEan13(const QString &code);
int ean13CheckDigit(const QString &first12);

} // namespace qv::etq
