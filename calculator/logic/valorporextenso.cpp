/*
 * Spells an amount by formatting it, cutting the text into groups of three digits and naming each
 * group with its scale word, then adding the currency and the cents. The object around this
 * routine keeps the amount, currency names and letter case; a setter that changes one of them
 * calls atualizar(), which rebuilds the words and passes them to the linked label.
 */
#include "valorporextenso.h"

#include "qv/format.h"

#include <QRegularExpression>
#include <QStringList>

namespace qv::calc {

namespace {

// The index is the number itself, so the empty first entry must stay in place; the two tables
// below work likewise for tens and hundreds.
const char *const kUnidades[] = {"", "UM", "DOIS", "TRES", "QUATRO", "CINCO", "SEIS", "SETE", "OITO", "NOVE", "DEZ",
                                 "ONZE", "DOZE", "TREZE", "CATORZE", "QUINZE", "DEZESSEIS", "DEZESSETE", "DEZOITO",
                                 "DEZENOVE"};
const char *const kDezenas[] = {"", "DEZ", "VINTE", "TRINTA", "QUARENTA", "CINQUENTA", "SESSENTA", "SETENTA",
                                "OITENTA", "NOVENTA"};
const char *const kCentenas[] = {"", "CENTO", "DUZENTOS", "TREZENTOS", "QUATROCENTOS", "QUINHENTOS", "SEISCENTOS",
                                 "SETECENTOS", "OITOCENTOS", "NOVECENTOS"};

QString dezenaPorExtenso(int n)
{
    if (n <= 0)
        return {};
    if (n < 20)
        return QString::fromLatin1(kUnidades[n]);
    QString s = QString::fromLatin1(kDezenas[n / 10]);
    if (n % 10 != 0)
        s += QStringLiteral(" E ") + QString::fromLatin1(kUnidades[n % 10]);
    return s;
}

// Expects 100 to 999. The exact hundred is handled by grupoPorExtenso(), since 100 is CEM but 101
// is CENTO E UM.
QString centenaPorExtenso(int n)
{
    QString s = QString::fromLatin1(kCentenas[n / 100]);
    if (n % 100 != 0)
        s += QStringLiteral(" E ") + dezenaPorExtenso(n % 100);
    return s;
}

QString grupoPorExtenso(int n)
{
    if (n < 100)
        return dezenaPorExtenso(n);
    if (n == 100)
        return QStringLiteral("CEM");
    return centenaPorExtenso(n);
}

} // namespace

ValorPorExtenso::ValorPorExtenso() { atualizar(); }

// Needs an amount from zero to below a trillion, the range setValor() lets through.
QString ValorPorExtenso::gerarExtenso(qv::Decimal valor, const QString &singular, const QString &plural,
                                      TipoTexto tipo)
{
    QString words;
    // Rounding comes before the zero test, so 0,004 reads ZERO REAIS.
    const qv::Decimal cents = valor.roundedHalfAwayFromZero(2);
    if (cents.isZero()) {
        words = QStringLiteral("ZERO ") + plural;
    } else {
        // Groups of three digits as the amount is written with "#,##0.00"; the last is the cents.
        const QStringList groupTexts = qv::formatFloat(QStringLiteral("#,##0.00"), cents)
                                           .split(QRegularExpression(QStringLiteral("[.,]")));
        std::vector<int> g;
        for (const QString &t : groupTexts)
            g.push_back(t.toInt());
        const int count = int(g.size());
        // Each scale present moves i on even when its group is zero, so i ends on the units and i
        // + 1 on the cents. For 2.000.001,50 the groups are 2, 0, 1, 50: the thousands add no
        // words, and the result is DOIS MILHOES E UM REAIS, CINQUENTA CENTAVOS.
        size_t i = 0;
        if (count >= 5) {
            words = grupoPorExtenso(g[0]) + (g[0] == 1 ? QStringLiteral(" BILHAO") : QStringLiteral(" BILHOES"));
            i = 1;
        }
        if (count >= 4) {
            if (g[i] != 0) {
                if (!words.isEmpty())
                    words += QStringLiteral(", ");
                words += grupoPorExtenso(g[i]) + (g[i] == 1 ? QStringLiteral(" MILHAO") : QStringLiteral(" MILHOES"));
            }
            ++i;
        }
        if (count > 2) {
            if (g[i] != 0) {
                if (!words.isEmpty())
                    words += QStringLiteral(", ");
                words += grupoPorExtenso(g[i]) + QStringLiteral(" MIL");
            }
            ++i;
        }
        if (g[i] > 0) {
            if (!words.isEmpty())
                words += QStringLiteral(" E ");
            words += grupoPorExtenso(g[i]);
        }
        // The singular depends on the whole amount, not on the last group: 1.001,00 also ends in a
        // group of 1 but takes the plural.
        const std::int64_t whole = cents.integerPart();
        if (whole == 1)
            words += u' ' + singular;
        else if (whole == 1000000 || whole == 10000000 || whole == 100000000 || whole == 1000000000)
            words += QStringLiteral(" DE ") + plural;
        else if (whole > 0)
            words += u' ' + plural;
        const int k = g[i + 1];
        if (k != 0) {
            if (whole > 0)
                words += QStringLiteral(", ");
            words += grupoPorExtenso(k) + (k == 1 ? QStringLiteral(" CENTAVO") : QStringLiteral(" CENTAVOS"));
            // Without whole units the currency has not been named yet: 0,01 reads UM CENTAVO DE
            // REAL.
            if (whole == 0)
                words += QStringLiteral(" DE ") + singular;
        }
    }
    // The case change also covers the currency names passed in.
    return tipo == TipoTexto::Maiuscula ? words.toUpper() : words.toLower();
}

std::optional<QString> ValorPorExtenso::setValor(qv::Decimal v)
{
    if (v == m_valor)
        return std::nullopt;
    if (v.sign() < 0)
        return kNegativo;
    if (v.roundedHalfAwayFromZero(2) >= qv::Decimal(1000000000000LL))
        return kGrandeDemais;
    // The amount is kept unrounded; only the words use cents.
    m_valor = v;
    atualizar();
    return std::nullopt;
}

void ValorPorExtenso::setMoedaNoSingular(const QString &s)
{
    // A change of case alone is ignored and the old spelling stays, as the words are put in one
    // case anyway.
    if (s.compare(m_singular, Qt::CaseInsensitive) == 0)
        return;
    m_singular = s;
    atualizar();
}

void ValorPorExtenso::setMoedaNoPlural(const QString &s)
{
    if (s.compare(m_plural, Qt::CaseInsensitive) == 0)
        return;
    m_plural = s;
    atualizar();
}

void ValorPorExtenso::setTipoDoTexto(TipoTexto t)
{
    if (t == m_tipo)
        return;
    m_tipo = t;
    atualizar();
}

void ValorPorExtenso::setLabelAssociado(std::function<void(const QString &)> label)
{
    m_label = std::move(label);
    if (m_label)
        m_label(m_texto);
}

void ValorPorExtenso::atualizar()
{
    // The text is stored before the label is called, so a label that reads extenso() gets the new
    // words.
    m_texto = gerarExtenso(m_valor, m_singular, m_plural, m_tipo);
    if (m_label)
        m_label(m_texto);
}

} // namespace qv::calc
