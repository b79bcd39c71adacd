#pragma once
// The calculator's own settings, kept per user under the key "Control Panel\ZRT2":
// Formato (display format), FonteTela (tape font size), CorTela (tape colour as a
// Windows colour value, 0x00BBGGRR), TamanhoTela ("Normal"/"Ampliada"), SCalc (sounds).
#include "qv/settings/registry.h"

#include <QColor>
#include <QString>

namespace qv::calc {

class CalcSettings
{
public:
    static inline const QString kKeyPath = QStringLiteral("Control Panel\\ZRT2");
    static constexpr int kWhite = 16777215;
    static constexpr int kSkyBlue = 15780518;
    static constexpr int kMoneyGreen = 12639424;
    static constexpr int kYellow = 65535;

    explicit CalcSettings(qv::RegistryKey key);
    static CalcSettings forCurrentUser();

    // Window show: creates the key and writes the defaults of the missing values;
    // an empty SCalc becomes "True".
    void writeDefaults();

    QString formato() const;
    void setFormato(const QString &f);
    // A value that is not a usable size reads as 9.
    int fonteTela() const;
    void setFonteTela(int size);
    int corTela() const;
    void setCorTela(int windowsColour);
    QString tamanhoTela() const;
    void setTamanhoTela(const QString &t);
    // "True"/"False" in any case; anything unreadable counts as on.
    bool som() const;
    void setSom(bool on);

    bool lastWriteFailed() { return m_key.file().lastWriteFailed(); }

    static QColor toColor(int windowsColour);

private:
    mutable qv::RegistryKey m_key;
};

} // namespace qv::calc
