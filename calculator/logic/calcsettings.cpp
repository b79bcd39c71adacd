/*
 * Reads and writes the calculator's settings straight through one registry key and keeps no copy
 * of the values itself. writeDefaults fills in what is missing, and the getters carry the same
 * fallbacks, so they also work before it has run. Font size and sound are stored as text, the
 * colour as an integer.
 */
#include "calcsettings.h"

namespace qv::calc {

namespace {
const QString kFormato = QStringLiteral("Formato");
const QString kFonte = QStringLiteral("FonteTela");
const QString kCor = QStringLiteral("CorTela");
const QString kTamanho = QStringLiteral("TamanhoTela");
const QString kSom = QStringLiteral("SCalc");
} // namespace

CalcSettings::CalcSettings(qv::RegistryKey key) : m_key(std::move(key)) {}

CalcSettings CalcSettings::forCurrentUser() { return CalcSettings(qv::Registry::user(kKeyPath)); }

void CalcSettings::writeDefaults()
{
    if (!m_key.valueExists(kFormato))
        m_key.writeString(kFormato, QStringLiteral("#,##0.00"));
    if (!m_key.valueExists(kFonte))
        m_key.writeString(kFonte, QStringLiteral("9"));
    if (!m_key.valueExists(kCor))
        m_key.writeInteger(kCor, kWhite);
    if (!m_key.valueExists(kTamanho))
        m_key.writeString(kTamanho, QStringLiteral("Normal"));
    // Tested by content, unlike the values above: an SCalc that exists but is blank is replaced
    // too.
    if (m_key.readString(kSom).trimmed().isEmpty())
        m_key.writeString(kSom, QStringLiteral("True"));
}

QString CalcSettings::formato() const { return m_key.readString(kFormato, QStringLiteral("#,##0.00")); }
void CalcSettings::setFormato(const QString &f) { m_key.writeString(kFormato, f); }

int CalcSettings::fonteTela() const
{
    bool ok = false;
    const int size = m_key.readString(kFonte, QStringLiteral("9")).trimmed().toInt(&ok);
    // Text such as "abc" leaves ok false and "100" is out of range; both read as 9, so the result
    // stays within 6 to 72.
    return ok && size >= 6 && size <= 72 ? size : 9;
}
void CalcSettings::setFonteTela(int size) { m_key.writeString(kFonte, QString::number(size)); }

int CalcSettings::corTela() const { return m_key.readInteger(kCor, kWhite); }
void CalcSettings::setCorTela(int c) { m_key.writeInteger(kCor, c); }

QString CalcSettings::tamanhoTela() const { return m_key.readString(kTamanho, QStringLiteral("Normal")); }
void CalcSettings::setTamanhoTela(const QString &t) { m_key.writeString(kTamanho, t); }

bool CalcSettings::som() const { return m_key.readBool(kSom, true); }
void CalcSettings::setSom(bool on) { m_key.writeString(kSom, on ? QStringLiteral("true") : QStringLiteral("false")); }

QColor CalcSettings::toColor(int c)
{
    // Red sits in the low byte: kSkyBlue, 15780518 or 0xF0CAA6, gives red 166, green 202 and blue
    // 240.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace qv::calc
