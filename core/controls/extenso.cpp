#include "qv/controls/extenso.h"

#include <array>
#include <vector>

namespace qv::controls {

namespace {

const std::array<const char *, 10> kUnits = {"", "UM ", "DOIS ", "TRES ", "QUATRO ", "CINCO ", "SEIS ", "SETE ", "OITO ", "NOVE "};
const std::array<const char *, 10> kTens = {"", "DEZ ", "VINTE ", "TRINTA ", "QUARENTA ", "CINQUENTA ", "SESSENTA ", "SETENTA ", "OITENTA ", "NOVENTA "};
const std::array<const char *, 10> kTeens = {"DEZ ", "ONZE ", "DOZE ", "TREZE ", "QUATORZE ", "QUINZE ", "DEZESSEIS ", "DEZESSETE ", "DEZOITO ", "DEZENOVE "};
const std::array<const char *, 10> kHundreds = {"", "CENTO ", "DUZENTOS ", "TREZENTOS ", "QUATROCENTOS ", "QUINHENTOS ", "SEISCENTOS ", "SETECENTOS ", "OITOCENTOS ", "NOVECENTOS "};

// Words of a group of three digits (without its group word); empty for 0.
QString groupWords(int g)
{
    const int h = g / 100, tu = g % 100, t = tu / 10, u = tu % 10;
    QString out;
    if (h != 0)
        out += QLatin1String(h == 1 && tu == 0 ? "CEM " : kHundreds[h]);
    if (tu >= 10 && tu <= 19) {
        if (h != 0) out += QLatin1String("E ");
        out += QLatin1String(kTeens[tu - 10]);
    } else {
        if (t >= 2) {
            if (h != 0) out += QLatin1String("E ");
            out += QLatin1String(kTens[t]);
        }
        if (u != 0) {
            if (h != 0 || t != 0) out += QLatin1String("E ");
            out += QLatin1String(kUnits[u]);
        }
    }
    return out;
}

struct Scale { const char *singular; const char *plural; };
// From the highest group down to thousands; the units group carries the currency.
const std::array<Scale, 4> kScales = {{{"TRILHAO ", "TRILHOES "}, {"BILHAO ", "BILHOES "}, {"MILHAO ", "MILHOES "}, {"MIL ", "MIL "}}};

} // namespace

QString valorPorExtenso(qv::Decimal valor, const QString &moedaSingular, const QString &moedaPlural)
{
    // Cents first, so that 0.999 is one real and never "CEM CENTAVOS".
    const qv::Decimal amount = valor.abs().roundedHalfAwayFromZero(2);
    const std::int64_t cents100 = amount.scaled(2);
    std::int64_t whole = cents100 / 100;
    const int cents = int(cents100 % 100);

    // groups[0] trillions ... groups[3] thousands, groups[4] units
    std::array<int, 5> groups{};
    for (int i = 4; i >= 0; --i) {
        groups[size_t(i)] = int(whole % 1000);
        whole /= 1000;
    }
    // qv::Decimal holds less than 10^13, so nothing is left over.

    QString r;
    for (int i = 0; i < 5; ++i) {
        const int g = groups[size_t(i)];
        if (g == 0)
            continue;
        r += groupWords(g);
        if (i < 4)
            r += QLatin1String(g == 1 ? kScales[size_t(i)].singular : kScales[size_t(i)].plural);
        else
            r += amount < qv::Decimal(2) ? moedaSingular : moedaPlural;

        // Joining word before the rest of the amount.
        bool restNonZero = false;
        for (int j = i + 1; j < 5; ++j)
            restNonZero = restNonZero || groups[size_t(j)] != 0;
        if (!restNonZero)
            continue;
        if (i == 3) {
            r += QLatin1String("E "); // thousands and units: always "E"
        } else {
            const int next = groups[size_t(i + 1)];
            bool belowNextZero = true;
            for (int j = i + 2; j < 5; ++j)
                belowNextZero = belowNextZero && groups[size_t(j)] == 0;
            if (next <= 100 || (next % 100 == 0 && belowNextZero))
                r += QLatin1String("E ");
        }
    }
    // Whole amounts ending in thousands or more: the currency word comes last.
    if (groups[4] == 0) {
        bool millionsOrMore = false, any = false;
        for (int i = 0; i < 4; ++i) {
            any = any || groups[size_t(i)] != 0;
            millionsOrMore = millionsOrMore || (i < 3 && groups[size_t(i)] != 0);
        }
        if (any) {
            if (groups[3] == 0 && millionsOrMore)
                r += QLatin1String("DE ") + moedaPlural;
            else
                r += moedaPlural;
        }
    }
    if (cents != 0) {
        if (cents100 >= 100)
            r += QLatin1String(" E ");
        r += groupWords(cents);
        r += QLatin1String(cents == 1 ? "CENTAVO" : "CENTAVOS");
    }
    return r;
}

} // namespace qv::controls
