#include "qv/valordigitado.h"

#include <algorithm>

namespace qv {

namespace {

// Walks the text once. `parcial` accepts a text that may still grow into a valid one.
// Returns the reason of a refusal, or an empty string.
QString examinar(const QString &t, const RegraValor &regra, bool parcial, __int128 *inteiro, __int128 *fracao,
                 int *casas)
{
    static const QString formato = QStringLiteral("use só algarismos, o ponto para os milhares e a vírgula para "
                                                  "as casas decimais (ex.: 1.234,56)");
    int i = 0;
    const int n = int(t.size());
    if (i < n && t[i] == QLatin1Char('-')) {
        if (!regra.negativo)
            return QStringLiteral("o valor não pode ser negativo");
        ++i;
    }
    int digitos = 0;        // integer digits
    int grupo = 0;          // digits since the last dot
    bool temPonto = false;
    __int128 v = 0;
    for (; i < n && t[i] != QLatin1Char(','); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.')) {
            // a dot closes a group: the first of 1 to 3 digits, the next of exactly 3
            if (grupo == 0 || (temPonto ? grupo != 3 : grupo > 3))
                return formato;
            temPonto = true;
            grupo = 0;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return formato;
        ++digitos;
        ++grupo;
        if (temPonto && grupo > 3)
            return formato;
        if (digitos > regra.inteiros)
            return QStringLiteral("o valor passa de %1 algarismos inteiros").arg(regra.inteiros);
        v = v * 10 + (c.unicode() - '0');
    }
    const bool temVirgula = i < n;
    if (temPonto && !(grupo == 3 || (parcial && !temVirgula && grupo < 3)))
        return formato;
    if (!temVirgula && digitos == 0 && !parcial)
        return formato;
    __int128 f = 0;
    int nf = 0;
    if (temVirgula) {
        if (regra.casas <= 0)
            return QStringLiteral("o valor não leva casas decimais");
        for (++i; i < n; ++i) {
            const QChar c = t[i];
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return formato;
            if (++nf > regra.casas)
                return QStringLiteral("o valor passa de %1 casas decimais").arg(regra.casas);
            f = f * 10 + (c.unicode() - '0');
        }
        if (digitos == 0 && nf == 0 && !parcial)
            return formato;
    }
    if (inteiro) *inteiro = v;
    if (fracao) *fracao = f;
    if (casas) *casas = nf;
    return {};
}

} // namespace

LeituraValor lerValorDigitado(const QString &texto, const RegraValor &regra)
{
    LeituraValor r;
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return r;
    r.estado = LeituraValor::Estado::Invalido;
    if (t.size() > comprimentoMaximo(regra)) {
        r.motivo = QStringLiteral("o valor é longo demais");
        return r;
    }
    __int128 inteiro = 0, fracao = 0;
    int casas = 0;
    r.motivo = examinar(t, regra, false, &inteiro, &fracao, &casas);
    if (!r.motivo.isEmpty())
        return r;
    __int128 escala = 1;
    for (int k = casas; k < Decimal::kScale; ++k)
        escala *= 10;
    __int128 unidades = inteiro * Decimal::kOne + fracao * escala;
    if (t.startsWith(QLatin1Char('-')))
        unidades = -unidades;
    if (unidades > INT64_MAX || unidades < INT64_MIN) {
        r.motivo = QStringLiteral("o valor passa do limite permitido");
        return r;
    }
    r.estado = LeituraValor::Estado::Valido;
    r.valor = Decimal::fromUnits(std::int64_t(unidades));
    return r;
}

bool comecoDeValorDigitado(const QString &texto, const RegraValor &regra)
{
    const QString t = texto.trimmed();
    return t.size() <= comprimentoMaximo(regra) && examinar(t, regra, true, nullptr, nullptr, nullptr).isEmpty();
}

int comprimentoMaximo(const RegraValor &regra)
{
    const int inteiros = std::max(regra.inteiros, 1);
    return (regra.negativo ? 1 : 0) + inteiros + (inteiros - 1) / 3 + (regra.casas > 0 ? 1 + regra.casas : 0);
}

} // namespace qv
