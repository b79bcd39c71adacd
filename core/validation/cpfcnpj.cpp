#include "qv/validation/cpfcnpj.h"

namespace qv {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isCapital(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

bool baseValida(const QString &base, bool cnpj)
{
    for (QChar c : base)
        if (!isDigit(c) && !(cnpj && isCapital(c)))
            return false;
    return true;
}

// Weighted sum of the base from its last character; `peso` is the first weight.
int soma(const QString &base, int peso, bool cnpj)
{
    int total = 0;
    for (qsizetype i = base.size() - 1; i >= 0; --i) {
        total += (base.at(i).unicode() - 48) * peso;
        ++peso;
        if (cnpj && peso > 9)
            peso = 2;
    }
    return total;
}

int digito(int total)
{
    const int d = 11 - total % 11;
    return d >= 10 ? 0 : d;
}

} // namespace

QString DigitosCPFCNPJ(const QString &base)
{
    if (base.size() != 9 && base.size() != 12)
        return {};
    const bool cnpj = base.size() == 12;
    if (!baseValida(base, cnpj))
        return {};
    const int d1 = digito(soma(base, 2, cnpj));
    const int d2 = digito(2 * d1 + soma(base, 3, cnpj));
    return QString::number(d1) + QString::number(d2);
}

bool ValidaCPFCNPJ(const QString &texto)
{
    if (texto.size() != 11 && texto.size() != 14)
        return false;
    const QString dados = texto.right(2);
    if (!isDigit(dados.at(0)) || !isDigit(dados.at(1)))
        return false;
    const QString calculados = DigitosCPFCNPJ(texto.left(texto.size() - 2));
    return !calculados.isEmpty() && calculados == dados;
}

QString SemPontuacaoCPFCNPJ(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        if (c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('/') || c.isSpace())
            continue;
        r.append(c.toUpper());
    }
    return r;
}

} // namespace qv
