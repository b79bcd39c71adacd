/*
 * Turns label fields into the command bytes of three printer languages: ZPL II, EPL2 (also used
 * for PPLB) and PPLA. makeLanguage picks the class by model; set-up bytes come from jobStart and
 * labelStart, then one string per field, then labelEnd with the quantity and the print command.
 * The methods build byte arrays from the field and the shared m_config and send nothing
 * themselves. Sizes pass through the base conversions, text through encodeCodePage and barcode
 * values through barcodeData, which throws on bad input. The code page command and the text
 * encoding must agree, so change them together.
 */
#include "qv/labelprinter/language.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <iconv.h>

namespace qv::etq {

// ---------------------------------------------------------------------------------------
// names of the combos

QStringList modelNames()
{
    return {QStringLiteral("etqNenhum"), QStringLiteral("etqPpla"), QStringLiteral("etqPplb"),
            QStringLiteral("etqZPLII"), QStringLiteral("etqEpl2"), QStringLiteral("etqEscLabel")};
}
QStringList dpiNames() { return {QStringLiteral("dpi203"), QStringLiteral("dpi300"), QStringLiteral("dpi600")}; }
QStringList backFeedNames() { return {QStringLiteral("bfNone"), QStringLiteral("bfOn"), QStringLiteral("bfOff")}; }
QStringList originNames() { return {QStringLiteral("ogNone"), QStringLiteral("ogTop"), QStringLiteral("ogBottom")}; }
QStringList codePageNames()
{
    return {QStringLiteral("pceNone"), QStringLiteral("pce437"), QStringLiteral("pce850"), QStringLiteral("pce852"),
            QStringLiteral("pce860"), QStringLiteral("pce1250"), QStringLiteral("pce1252")};
}

// ---------------------------------------------------------------------------------------
// text and barcode data

namespace {

// CodePage::None leaves the switch and shares the CP850 result, so callers that want another
// default must replace None before they encode.
const char *iconvName(CodePage cp)
{
    switch (cp) {
    case CodePage::Cp437: return "CP437";
    case CodePage::Cp850: return "CP850";
    case CodePage::Cp852: return "CP852";
    case CodePage::Cp860: return "CP860";
    case CodePage::Cp1250: return "CP1250";
    case CodePage::Cp1252: return "CP1252";
    case CodePage::None: break;
    }
    return "CP850";
}

int clampInt(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

QByteArray num(int v) { return QByteArray::number(v); }

// Fills with zeros on the left but does not cut: pad(7, 4) gives 0007, while pad(12345, 4) stays
// five digits long. Callers cap the value first, because an extra digit would shift the rest of a
// fixed-width record.
QByteArray pad(int v, int width)
{
    return QByteArray::number(v).rightJustified(width, '0');
}

// Accepts ASCII 0 to 9 alone, since the check digit sums subtract u'0' from the character; digits
// of other scripts would give wrong values. An empty string is false.
bool allDigits(const QString &s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

// Gives one output byte per character in the single-byte pages, with '?' for what the page lacks,
// so one foreign letter does not lose the whole text. With utf8 set, cp is ignored.
QByteArray encodeCodePage(const QString &text, CodePage cp, bool utf8)
{
    QString clean = text;
    for (QChar &c : clean) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' '; // a line break would end the command
    }
    if (utf8)
        return clean.toUtf8();
    QByteArray out;
    out.reserve(clean.size());
    iconv_t cd = iconv_open(iconvName(cp), "UTF-8");
    // Without a converter the ASCII part of the text still prints and the rest becomes '?'.
    if (cd == iconv_t(-1)) {
        for (QChar c : clean)
            out.append(c.unicode() < 0x80 ? char(c.unicode()) : '?');
        return out;
    }
    // Goes by code point rather than by QChar, so a character stored as a surrogate pair gives a
    // single '?' and not two.
    for (char32_t ucs : clean.toUcs4()) {
        if (ucs < 0x80) {
            out.append(char(ucs));
            continue;
        }
        QByteArray in = QString::fromUcs4(&ucs, 1).toUtf8();
        char buf[8];
        char *inPtr = in.data();
        size_t inLeft = size_t(in.size());
        char *outPtr = buf;
        size_t outLeft = sizeof buf;
        // Puts the converter back in its initial state, so a character that failed before does not
        // affect this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // A call that succeeds but writes nothing also counts as a failure; otherwise the
        // character would vanish without a trace.
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1) || outPtr == buf)
            out.append('?');
        else
            out.append(buf, int(outPtr - buf));
    }
    iconv_close(cd);
    return out;
}

// Weights run 1, 3, 1, 3 from the left. For 123456789012 the sum is 92, so the digit is 10 - 2 =
// 8. The outer % 10 turns a 10 into 0 when the sum is a multiple of ten. The caller must make sure
// that there are at least 12 digits, as nothing is checked here.
int ean13CheckDigit(const QString &first12)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        const int d = first12.at(i).unicode() - u'0';
        sum += (i % 2 == 0) ? d : 3 * d;
    }
    return (10 - sum % 10) % 10;
}

bool isValidEan13(const QString &code)
{
    // The order of the tests matters: length and digits are settled before ean13CheckDigit and
    // at(12) index into the string.
    return code.size() == 13 && allDigits(code) && ean13CheckDigit(code) == code.at(12).unicode() - u'0';
}

namespace {
// The weights start with 3 here, the reverse of EAN-13. For 1234567 the sum is 60, and the outer %
// 10 makes the digit 0. Needs at least seven digits.
int ean8CheckDigit(const QString &first7)
{
    int sum = 0;
    for (int i = 0; i < 7; ++i) {
        const int d = first7.at(i).unicode() - u'0';
        sum += (i % 2 == 0) ? 3 * d : d;
    }
    return (10 - sum % 10) % 10;
}
} // namespace

// Checks the data and returns it in the form the languages send. EAN codes come back without their
// check digit: 1234567890128 and 123456789012 both give 123456789012, while a 13-digit code with a
// wrong last digit throws. What is returned is plain ASCII, so the later toLatin1 calls lose
// nothing.
QString barcodeData(BarcodeType type, const QString &data)
{
    const QString s = data.trimmed();
    switch (type) {
    case BarcodeType::Ean13:
        if (allDigits(s) && s.size() == 12)
            return s;
        if (isValidEan13(s))
            return s.left(12);
        throw LabelPrinterError(QStringLiteral("Código de barras EAN-13 inválido: \"%1\".").arg(s));
    case BarcodeType::Ean8:
        if (allDigits(s) && s.size() == 7)
            return s;
        if (allDigits(s) && s.size() == 8 && ean8CheckDigit(s) == s.at(7).unicode() - u'0')
            return s.left(7);
        throw LabelPrinterError(QStringLiteral("Código de barras EAN-8 inválido: \"%1\".").arg(s));
    case BarcodeType::Code128:
        // Printable ASCII, from space to '~'. Characters with a meaning in a command, such as '^'
        // or a quote, pass here and are escaped by the language that needs it.
        if (!s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; }))
            return s;
        throw LabelPrinterError(QStringLiteral("Código de barras Code 128 inválido: \"%1\".").arg(s));
    case BarcodeType::Code39: {
        // Code 39 has no lower case, so letters are raised before the test. The asterisk is
        // missing from the allowed set because it is the start and stop character of the
        // symbology.
        const QString u = s.toUpper();
        static const QString allowed = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
        if (!u.isEmpty() && std::all_of(u.begin(), u.end(), [](QChar c) { return allowed.contains(c); }))
            return u;
        throw LabelPrinterError(QStringLiteral("Código de barras Code 39 inválido: \"%1\".").arg(s));
    }
    }
    throw LabelPrinterError(QStringLiteral("Tipo de código de barras não suportado."));
}

// ---------------------------------------------------------------------------------------
// base

LabelLanguage::LabelLanguage(const PrinterConfig &config) : m_config(config) {}

// Whole dots per millimetre, rounded from the nominal resolution: 203 / 25.4 is about 7.99, 300
// gives 11.8 and 600 gives 23.6. Positions therefore drift slightly from true millimetres at the
// two higher resolutions.
int LabelLanguage::dotsPerMm() const
{
    switch (m_config.dpi) {
    case Dpi::Dpi300: return 12;
    case Dpi::Dpi600: return 24;
    case Dpi::Dpi203: break;
    }
    return 8;
}

// A size in millimetres is multiplied by the resolution; in the other unit it is taken as dots
// already. At 203 dpi 2.5 mm gives 20 dots. Negative results become 0, as the commands carry no
// negative positions.
int LabelLanguage::dots(double size) const
{
    const double d = m_config.unit == Unit::Millimetres ? size * dotsPerMm() : size;
    return std::max(0, int(std::lround(d)));
}
// The left margin is in the same unit as the field and is added before rounding, so the sum is
// rounded once. There is no matching margin for the vertical axis.
int LabelLanguage::dotsX(double h) const { return dots(h + m_config.leftMargin); }
int LabelLanguage::dotsY(double v) const { return dots(v); }

// The counterpart of dots for PPLA. Dots are turned back into length: 20 dots at 8 per millimetre
// give 20 * 10 / 8 = 25 tenths.
int LabelLanguage::tenths(double size) const
{
    const double t = m_config.unit == Unit::Millimetres ? size * 10.0 : size * 10.0 / dotsPerMm();
    return std::max(0, int(std::lround(t)));
}
int LabelLanguage::tenthsX(double h) const { return tenths(h + m_config.leftMargin); }
int LabelLanguage::tenthsY(double v) const { return tenths(v); }

QByteArray LabelLanguage::encode(const QString &text) const
{
    return encodeCodePage(text, m_config.codePage);
}

namespace {

// =======================================================================================
// ZPL II. One format per label: ^XA, set-up, fields (^FO origin, ^A font, ^FD data, ^FS),
// ^PQ quantity, ^XZ. Dots; fonts by letter with height and width in dots.

class ZplLanguage : public LabelLanguage
{
public:
    using LabelLanguage::LabelLanguage;

    QByteArray jobStart() const override
    {
        QByteArray s;
        // Darkness is sent as two digits, so 5 becomes ~SD05. The three languages clamp the same
        // setting to different ranges: 0 to 30 here, 0 to 15 in EPL2 and 0 to 20 in PPLA.
        s += "~SD" + pad(clampInt(m_config.temperature, 0, 30), 2) + '\n';
        // Any other back feed value sends nothing, which leaves the printer on its own setting.
        if (m_config.backFeed == BackFeed::On)
            s += "~JSA\n";
        else if (m_config.backFeed == BackFeed::Off)
            s += "~JSO\n";
        return s;
    }

    QByteArray labelStart() const override
    {
        QByteArray s = "^XA\n";
        // Must match encodeZpl: the pages that select ^CI28 here are the ones encoded as UTF-8
        // there. If the two lists differ, accented letters print as other characters.
        switch (m_config.codePage) {
        case CodePage::None: break;
        case CodePage::Cp850: s += "^CI13\n"; break;
        case CodePage::Cp1252: s += "^CI27\n"; break;
        case CodePage::Cp1250: s += "^CI31\n"; break;
        case CodePage::Cp437: case CodePage::Cp852: case CodePage::Cp860:
            s += "^CI28\n"; // no single-byte table of these in ZPL: UTF-8 prints the same letters
            break;
        }
        // A negative speed means that the printer keeps its own; 0 is sent as 1. EPL2 and PPLA
        // treat negative speeds alike.
        if (m_config.speed >= 0)
            s += "^PR" + num(clampInt(m_config.speed, 1, 14)) + '\n';
        if (m_config.origin == Origin::Top)
            s += "^PON\n";
        else if (m_config.origin == Origin::Bottom)
            s += "^POI\n";
        s += m_config.clearMemory ? "^MCY\n" : "^MCN\n";
        if (m_config.labelWidth > 0)
            s += "^PW" + num(dots(m_config.labelWidth)) + '\n';
        if (m_config.labelHeight > 0)
            s += "^LL" + num(dots(m_config.labelHeight)) + '\n';
        return s;
    }

    // multV and multH are read in two ways: as magnifications for numbered fonts when both are
    // under 10, otherwise as height and width in dots.
    QByteArray text(const TextField &f) const override
    {
        QChar font = f.font.isEmpty() ? u'0' : f.font.at(0).toUpper();
        int h = f.multV;
        int w = f.multH;
        if (font >= u'1' && font <= u'9') {
            // numbered fonts are the small bitmap fonts of the other languages: given as
            // magnifications (under 10) they scale a base size; the scalable font prints them
            if (h < 10 && w < 10) {
                static const int baseH[] = {12, 16, 20, 24, 48, 16, 16, 16, 16};
                static const int baseW[] = {8, 10, 12, 14, 32, 10, 10, 10, 10};
                const int i = font.unicode() - u'1';
                // The base sizes are for 8 dots per millimetre and are scaled to the resolution.
                // Font 2 with multV 2 and multH 1 at 300 dpi gives 16 * 2 * 12 / 8 = 48 dots high
                // and 10 * 1 * 12 / 8 = 15 wide. Multiplying before dividing keeps the integer
                // rounding to the last step.
                h = baseH[i] * std::max(1, h) * dotsPerMm() / 8;
                w = baseW[i] * std::max(1, w) * dotsPerMm() / 8;
            }
            // Applies to sizes given in dots as well, so a numbered font is printed with font 0 in
            // either case.
            font = u'0';
        }
        h = clampInt(h, 1, 32000);
        w = clampInt(w, 1, 32000);
        QByteArray s = fieldOrigin(f.h, f.v);
        s += "^A" + QByteArray(1, char(font.unicode())) + orientation(f.orientation) + ',' + num(h) + ',' + num(w);
        if (f.reverse)
            s += "^FR";
        s += fieldData(encodeZpl(f.text));
        return s;
    }

    QByteArray barcode(const BarcodeField &f) const override
    {
        const QString data = barcodeData(f.type, f.data);
        const int thin = clampInt(f.thin, 1, 10);
        // ZPL takes the wide bar as a ratio to the narrow one, from 2.0 to 3.0. Wide 5 over thin 2
        // gives 2.5; wide 3 over thin 3 would be 1.0 and is raised to 2.0.
        const double ratio = std::clamp(double(std::max(1, f.wide)) / thin, 2.0, 3.0);
        const int h = std::max(1, dots(f.height));
        const QByteArray o = orientation(f.orientation);
        const QByteArray hr = f.show == ShowCode::No ? "N" : "Y";
        QByteArray s = fieldOrigin(f.h, f.v);
        s += "^BY" + num(thin) + ',' + QByteArray::number(ratio, 'f', 1) + ',' + num(h);
        switch (f.type) {
        case BarcodeType::Ean13: s += "^BE" + o + ',' + num(h) + ',' + hr + ",N"; break;
        case BarcodeType::Ean8: s += "^B8" + o + ',' + num(h) + ',' + hr + ",N"; break;
        case BarcodeType::Code128: s += "^BC" + o + ',' + num(h) + ',' + hr + ",N,N"; break;
        case BarcodeType::Code39: s += "^B3" + o + ",N," + num(h) + ',' + hr + ",N"; break;
        }
        s += fieldData(data.toLatin1());
        return s;
    }

    QByteArray box(const BoxField &f) const override
    {
        // ^GB has a single thickness, so the larger of the two is used for all sides. Width and
        // height are then kept at least that large.
        const int t = std::max({1, dots(f.thickV), dots(f.thickH)});
        const int w = std::max(t, dots(f.width));
        const int h = std::max(t, dots(f.height));
        return fieldOrigin(f.h, f.v) + "^GB" + num(w) + ',' + num(h) + ',' + num(t) + ",B,"
               + num(clampInt(f.corner, 0, 8)) + "^FS\n";
    }

    QByteArray line(const LineField &f) const override
    {
        const int w = std::max(1, dots(f.width));
        const int h = std::max(1, dots(f.height));
        // The thickness equals the shorter side, which fills the box into a solid bar: 40 mm by
        // 0.5 mm at 203 dpi is 320 by 4 dots with thickness 4.
        return fieldOrigin(f.h, f.v) + "^GB" + num(w) + ',' + num(h) + ',' + num(std::min(w, h)) + "^FS\n";
    }

    QByteArray labelEnd(int copies, int) const override
    {
        return "^PQ" + num(std::max(1, copies)) + "\n^XZ\n";
    }

private:
    QByteArray fieldOrigin(double h, double v) const
    {
        return "^FO" + num(dotsX(h)) + ',' + num(dotsY(v));
    }

    static QByteArray orientation(Orientation o)
    {
        switch (o) {
        case Orientation::Rotate90: return "R";
        case Orientation::Rotate180: return "I";
        case Orientation::Rotate270: return "B";
        case Orientation::Normal: break;
        }
        return "N";
    }

    // The three pages without a ZPL table go out as UTF-8, in step with the ^CI28 of labelStart;
    // the others use their own single-byte page.
    QByteArray encodeZpl(const QString &text) const
    {
        const CodePage cp = m_config.codePage;
        const bool utf8 = cp == CodePage::Cp437 || cp == CodePage::Cp852 || cp == CodePage::Cp860;
        return encodeCodePage(text, cp, utf8);
    }

    // ^ and ~ start commands: such data goes through ^FH as _5E, _7E (and _ itself as _5F).
    static QByteArray fieldData(const QByteArray &data)
    {
        if (!data.contains('^') && !data.contains('~') && !data.contains('_'))
            return "^FD" + data + "^FS\n";
        // Runs on bytes that are already encoded. A_B^ becomes A_5FB_5E. The multi-byte sequences
        // of UTF-8 contain no ASCII bytes, so an accented letter is not mistaken for one of the
        // three signs.
        QByteArray esc;
        for (char c : data) {
            if (c == '^')
                esc += "_5E";
            else if (c == '~')
                esc += "_7E";
            else if (c == '_')
                esc += "_5F";
            else
                esc += c;
        }
        return "^FH_^FD" + esc + "^FS\n";
    }
};

// =======================================================================================
// EPL2 (and PPLB, its command set on the PPLB printers). One command per line ending in
// LF: N clears the image buffer, A text, B barcode, X box, LO line, P prints.

class Epl2Language : public LabelLanguage
{
public:
    using LabelLanguage::LabelLanguage;

    QByteArray labelStart() const override
    {
        // The leading line feed ends a line that may still be open in the printer, so that N is
        // read as a command of its own.
        QByteArray s = "\nN\n";
        if (m_config.labelWidth > 0)
            s += "q" + num(dots(m_config.labelWidth)) + '\n';
        if (m_config.labelHeight > 0)
            s += "Q" + num(dots(m_config.labelHeight)) + ',' + num(dots(3)) + '\n';
        s += "D" + num(clampInt(m_config.temperature, 0, 15)) + '\n';
        if (m_config.speed >= 0)
            s += "S" + num(clampInt(m_config.speed, 1, 6)) + '\n';
        if (m_config.origin == Origin::Top)
            s += "ZT\n";
        else if (m_config.origin == Origin::Bottom)
            s += "ZB\n";
        const char *table = nullptr;
        switch (m_config.codePage) {
        case CodePage::None: break;
        case CodePage::Cp437: table = "0"; break;
        case CodePage::Cp850: table = "1"; break;
        case CodePage::Cp852: table = "2"; break;
        case CodePage::Cp860: table = "3"; break;
        case CodePage::Cp1250: table = "B"; break;
        case CodePage::Cp1252: table = "A"; break;
        }
        if (table)
            s += QByteArray("I8,") + table + ",001\n";
        if (m_config.backFeed == BackFeed::On)
            s += "JF\n";
        else if (m_config.backFeed == BackFeed::Off)
            s += "JB\n";
        return s;
    }

    // Multipliers are true magnifications here, at most 8 across and 9 down, so dot sizes meant
    // for ZPL fonts end up at those limits. A font name that starts with anything but 1 to 9 or a
    // lower-case letter falls back to font 2.
    QByteArray text(const TextField &f) const override
    {
        char font = '2';
        if (!f.font.isEmpty()) {
            const QChar c = f.font.at(0);
            if ((c >= u'1' && c <= u'9') || (c >= u'a' && c <= u'z'))
                font = char(c.unicode());
        }
        return "A" + num(dotsX(f.h)) + ',' + num(dotsY(f.v)) + ',' + rotation(f.orientation) + ',' + font + ','
               + num(clampInt(f.multH, 1, 8)) + ',' + num(clampInt(f.multV, 1, 9)) + ',' + (f.reverse ? 'R' : 'N')
               + ",\"" + quoted(encodeText(f.text)) + "\"\n";
    }

    QByteArray barcode(const BarcodeField &f) const override
    {
        const QString data = barcodeData(f.type, f.data);
        // The kind code must suit the data from barcodeData, which holds 12 or 7 digits for the
        // EAN types, without the check digit.
        const char *kind = "E30";
        switch (f.type) {
        case BarcodeType::Ean13: kind = "E30"; break;
        case BarcodeType::Ean8: kind = "E80"; break;
        case BarcodeType::Code128: kind = "1"; break;
        case BarcodeType::Code39: kind = "3"; break;
        }
        return "B" + num(dotsX(f.h)) + ',' + num(dotsY(f.v)) + ',' + rotation(f.orientation) + ',' + kind + ','
               + num(clampInt(f.thin, 1, 10)) + ',' + num(clampInt(f.wide, 2, 30)) + ','
               + num(std::max(1, dots(f.height))) + ',' + (f.show == ShowCode::No ? 'N' : 'B') + ",\""
               + quoted(data.toLatin1()) + "\"\n";
    }

    QByteArray box(const BoxField &f) const override
    {
        const int x = dotsX(f.h);
        const int y = dotsY(f.v);
        const int t = std::max({1, dots(f.thickV), dots(f.thickH)});
        // X takes the opposite corner and not a size, so width and height are added to the origin.
        // With x at 5 mm and a width of 40 mm at 203 dpi the ends are 40 and 360.
        return "X" + num(x) + ',' + num(y) + ',' + num(t) + ',' + num(x + dots(f.width)) + ','
               + num(y + dots(f.height)) + '\n';
    }

    QByteArray line(const LineField &f) const override
    {
        return "LO" + num(dotsX(f.h)) + ',' + num(dotsY(f.v)) + ',' + num(std::max(1, dots(f.width))) + ','
               + num(std::max(1, dots(f.height))) + '\n';
    }

    QByteArray labelEnd(int copies, int) const override
    {
        return "P" + num(std::max(1, copies)) + '\n';
    }

private:
    static char rotation(Orientation o)
    {
        switch (o) {
        case Orientation::Rotate90: return '1';
        case Orientation::Rotate180: return '2';
        case Orientation::Rotate270: return '3';
        case Orientation::Normal: break;
        }
        return '0';
    }

    // With no page chosen the text is encoded as CP437, unlike the base encode, which would end up
    // at CP850.
    QByteArray encodeText(const QString &text) const
    {
        return encodeCodePage(text, m_config.codePage == CodePage::None ? CodePage::Cp437 : m_config.codePage);
    }

    // A quote in the text would end the data early, and a backslash at its end would swallow the
    // closing quote, so both get a backslash in front: 5" is sent as 5\".
    static QByteArray quoted(const QByteArray &data)
    {
        QByteArray s;
        for (char c : data) {
            if (c == '"' || c == '\\')
                s += '\\';
            s += c;
        }
        return s;
    }
};

// =======================================================================================
// PPLA: <STX>L opens a label format; each field is one record
//   rotation, font/barcode id, width and height multipliers, size, row, column, data
// ending in CR; Q sets the quantity and E prints. Metric mode: tenths of a millimetre.

class PplaLanguage : public LabelLanguage
{
public:
    using LabelLanguage::LabelLanguage;

    QByteArray jobStart() const override
    {
        QByteArray s;
        if (m_config.clearMemory)
            s += "\x02Q\r";
        const char *set = nullptr;
        switch (m_config.codePage) {
        case CodePage::None: break;
        case CodePage::Cp437: set = "PC"; break;
        // CP860 shares the set of CP850; encodeText makes the same substitution for the bytes, and
        // the two have to stay together.
        case CodePage::Cp850: case CodePage::Cp860: set = "PM"; break;
        case CodePage::Cp852: set = "PE"; break;
        case CodePage::Cp1250: set = "WE"; break;
        case CodePage::Cp1252: set = "W1"; break;
        }
        if (set)
            s += QByteArray("\x02yS") + set + '\r';
        return s;
    }

    QByteArray labelStart() const override
    {
        QByteArray s = "\x02L\rD11\r";
        s += "H" + pad(clampInt(m_config.temperature, 0, 20), 2) + '\r';
        if (m_config.speed >= 0)
            s += QByteArray("P") + char('A' + clampInt(2 * (m_config.speed - 1), 0, 25)) + '\r';
        // Selects metric mode, on which the row, column and size values of the fields depend, as
        // they are written in tenths of a millimetre.
        s += "m\r";
        return s;
    }

    QByteArray text(const TextField &f) const override
    {
        char font = '2';
        if (!f.font.isEmpty() && f.font.at(0) >= u'0' && f.font.at(0) <= u'9')
            font = char(f.font.at(0).unicode()); // letters are barcode ids in this language
        QByteArray rec;
        rec += rotation(f.orientation);
        rec += font;
        rec += multiplier(f.multH);
        rec += multiplier(f.multV);
        // The row comes before the column, four digits each. Unrotated text ABC in font 2,
        // magnified 1 by 1, at 10 mm down and 5 mm across with no margin gives 121100001000050ABC.
        // The cap of 9999 keeps the record length fixed.
        rec += "000" + pad(std::min(9999, tenthsY(f.v)), 4) + pad(std::min(9999, tenthsX(f.h)), 4);
        rec += encodeText(f.text) + '\r';
        // The mode set by A5 lasts beyond one record, so A2 puts the normal mode back for the
        // fields that follow.
        if (f.reverse)
            return "A5\r" + rec + "A2\r";
        return rec;
    }

    QByteArray barcode(const BarcodeField &f) const override
    {
        const QString data = barcodeData(f.type, f.data);
        char id = 'F';
        switch (f.type) {
        case BarcodeType::Ean13: id = 'F'; break;
        case BarcodeType::Ean8: id = 'G'; break;
        case BarcodeType::Code128: id = 'E'; break;
        case BarcodeType::Code39: id = 'A'; break;
        }
        // The case of the id carries the choice: F prints the digits under an EAN-13 and f leaves
        // them out.
        if (f.show == ShowCode::No)
            id = char(id + ('a' - 'A'));
        QByteArray rec;
        rec += rotation(f.orientation);
        rec += id;
        // The wide bar comes first and the thin bar second, in the places where a text record has
        // its width and height multipliers.
        rec += multiplier(f.wide);
        rec += multiplier(f.thin);
        rec += pad(std::min(999, tenths(f.height)), 3) + pad(std::min(9999, tenthsY(f.v)), 4)
               + pad(std::min(9999, tenthsX(f.h)), 4);
        rec += data.toLatin1() + '\r';
        return rec;
    }

    QByteArray box(const BoxField &f) const override
    {
        const int tb = std::max(1, tenths(f.thickH));
        const int side = std::max(1, tenths(f.thickV));
        // Keeps the two thicknesses apart, horizontal edges before vertical ones, where the other
        // languages use the larger. Sizes have three digits, so 99.9 mm is the longest side.
        return "1X11000" + pad(std::min(9999, tenthsY(f.v)), 4) + pad(std::min(9999, tenthsX(f.h)), 4) + "B"
               + pad(std::min(999, tenths(f.width)), 3) + pad(std::min(999, tenths(f.height)), 3)
               + pad(std::min(999, tb), 3) + pad(std::min(999, side), 3) + '\r';
    }

    QByteArray line(const LineField &f) const override
    {
        return "1X11000" + pad(std::min(9999, tenthsY(f.v)), 4) + pad(std::min(9999, tenthsX(f.h)), 4) + "L"
               + pad(std::clamp(tenths(f.width), 1, 999), 3) + pad(std::clamp(tenths(f.height), 1, 999), 3) + '\r';
    }

    QByteArray labelEnd(int copies, int advance) const override
    {
        QByteArray s = "Q" + pad(clampInt(copies, 1, 9999), 4) + "\rE\r";
        // The literal is split because f is a hexadecimal digit: written in one piece, \x02f would
        // be the single character 0x2F. This is the one language here that uses the advance value.
        if (advance > 0)
            s += "\x02" "f" + pad(std::min(999, advance), 3) + '\r';
        return s;
    }

private:
    static char rotation(Orientation o)
    {
        switch (o) {
        case Orientation::Rotate90: return '2';
        case Orientation::Rotate180: return '3';
        case Orientation::Rotate270: return '4';
        case Orientation::Normal: break;
        }
        return '1';
    }

    // 1..9, then A..O for 10..24
    static char multiplier(int m)
    {
        // Values outside the range are clamped, so the result is one character and the record
        // keeps its layout.
        m = clampInt(m, 1, 24);
        return m <= 9 ? char('0' + m) : char('A' + m - 10);
    }

    QByteArray encodeText(const QString &text) const
    {
        CodePage cp = m_config.codePage;
        if (cp == CodePage::None)
            cp = CodePage::Cp437;
        else if (cp == CodePage::Cp860)
            cp = CodePage::Cp850; // printed with the PC-850 set, which holds every Portuguese letter
        return encodeCodePage(text, cp);
    }
};

} // namespace

// EscLabel shares the ZPL class and Pplb the EPL2 class. Model::None, or a value outside the enum,
// reaches the throw at the end, so the caller gets a valid object or an exception.
std::unique_ptr<LabelLanguage> makeLanguage(const PrinterConfig &config)
{
    switch (config.model) {
    case Model::ZplII:
    case Model::EscLabel:
        return std::make_unique<ZplLanguage>(config);
    case Model::Epl2:
    case Model::Pplb:
        return std::make_unique<Epl2Language>(config);
    case Model::Ppla:
        return std::make_unique<PplaLanguage>(config);
    case Model::None:
        break;
    }
    throw LabelPrinterError(QStringLiteral("Modelo de impressora não definido. Escolha o modelo da impressora."));
}

} // namespace qv::etq
