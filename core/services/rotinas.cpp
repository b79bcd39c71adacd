#include "qv/services/rotinas.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <stdexcept>

namespace qv {

namespace {

std::int64_t potencia10(int n)
{
    std::int64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

} // namespace

double ArredondaPorDecimal(int decimais, double valor)
{
    if (!std::isfinite(valor))
        return valor;
    const double fator = std::pow(10.0, decimais);
    const double x = valor * fator;
    if (!std::isfinite(x))
        return valor;
    const QString texto = QString::number(x, 'g', 15);
    double inteiro = 0;
    if (texto.contains(QLatin1Char('e'))) {
        // very small numbers round to 0; very large ones have no fraction left to round
        inteiro = std::fabs(x) < 1.0 ? 0.0 : std::round(x);
    } else {
        const int ponto = texto.indexOf(QLatin1Char('.'));
        const QString parteInteira = ponto < 0 ? texto : texto.left(ponto);
        inteiro = parteInteira.toDouble();
        // the fraction is at least one half exactly when its first digit is 5 or more
        if (ponto >= 0 && ponto + 1 < texto.size() && texto.at(ponto + 1) >= QLatin1Char('5'))
            inteiro += texto.startsWith(QLatin1Char('-')) ? -1.0 : 1.0;
    }
    const double r = inteiro / fator;
    return r == 0.0 ? 0.0 : r; // no negative zero
}

Decimal ArredondaPorDecimal(int decimais, Decimal valor)
{
    if (decimais >= Decimal::kScale)
        return valor;
    if (decimais >= 0)
        return valor.roundedHalfAwayFromZero(decimais);
    if (-decimais > 12)
        return Decimal(); // beyond the largest amount the decimal type holds
    const Decimal passo(static_cast<long long>(potencia10(-decimais)));
    return (valor / passo).roundedHalfAwayFromZero(0) * passo;
}

PrazoAtraso PrazoEmAtraso(const QDate &vencimento, const QDate &calculo)
{
    if (!vencimento.isValid() || !calculo.isValid() || vencimento >= calculo)
        return {};
    const int d = calculo.day() - vencimento.day();
    const int m = calculo.month() - vencimento.month();
    int y = calculo.year() - vencimento.year();

    if (d >= 0)
        return {m + 12 * y, d};

    // The due day of the month is not reached yet in the month of calculation.
    if (calculo.month() == 2 && calculo.day() >= 28) {
        // End of February: a due day of 29, 30 or 31 counts as reached, so the months
        // are whole, whatever the year of the due date.
        return {m + 12 * y, 0};
    }
    int meses = 0;
    int referencia = 0; // the month whose length counts the odd days
    if (m > 0) {
        meses = m - 1;
        referencia = calculo.month() - 1;
    } else {
        meses = m + 11;
        if (y > 0)
            --y;
        referencia = calculo.month() == 1 ? 12 : calculo.month() - 1;
    }
    int dias = 0;
    if (referencia == 2) {
        const int fevereiro = QDate(vencimento.year(), 2, 1).daysInMonth();
        dias = fevereiro - vencimento.day() + calculo.day() + (QDate::isLeapYear(calculo.year()) ? 1 : 2);
    } else {
        if (referencia == 0)
            referencia = 1;
        dias = QDate(vencimento.year(), referencia, 1).daysInMonth() - vencimento.day() + calculo.day();
    }
    if (meses < 0) {
        meses = calculo.month() + 12 - vencimento.month();
        --y;
    }
    return {meses + 12 * y, dias};
}

Money CalcularJuros(const QDate &vencimento, const QDate &calculo, Decimal taxaMensal, Money valor, int tipoJuros)
{
    const PrazoAtraso prazo = PrazoEmAtraso(vencimento, calculo);
    if (prazo.meses <= 0 && prazo.dias <= 0)
        return Money();
    // One division per step keeps every example exact: rate / 100 is exact for rates of up
    // to four decimals, and the odd days are amount x rate x days / 3000.
    const Decimal fatorMes = taxaMensal / Decimal(100);
    const Decimal dias(prazo.dias);
    const Decimal tresMil(3000);
    if (tipoJuros == 0) {
        Money x = valor;
        for (int i = 0; i < prazo.meses; ++i)
            x += x * fatorMes;
        x += x * taxaMensal * dias / tresMil;
        return x - valor;
    }
    return valor * fatorMes * Decimal(prazo.meses) + valor * taxaMensal * dias / tresMil;
}

double CalcularJuros(const QDate &vencimento, const QDate &calculo, double taxaMensal, double valor, int tipoJuros)
{
    const PrazoAtraso prazo = PrazoEmAtraso(vencimento, calculo);
    if (prazo.meses <= 0 && prazo.dias <= 0)
        return 0.0;
    const double taxaDias = taxaMensal / 30.0 * prazo.dias;
    if (tipoJuros == 0) {
        double x = valor;
        for (int i = 0; i < prazo.meses; ++i)
            x += x * taxaMensal / 100.0;
        x += x * taxaDias / 100.0;
        return x - valor;
    }
    double s = 0;
    for (int i = 0; i < prazo.meses; ++i)
        s += valor * taxaMensal / 100.0;
    s += valor * taxaDias / 100.0;
    return s;
}

QDate DataUltimaGravacao(const QString &arquivo)
{
    const QFileInfo info(arquivo);
    if (!info.isFile())
        return {};
    return info.lastModified().toLocalTime().date();
}

QString DataArquivo(const QString &arquivo)
{
    const QDate d = DataUltimaGravacao(arquivo);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

bool DefineDataHoraArq(const QString &arquivo, const QDateTime &dataHora)
{
    if (!dataHora.isValid() || !QFileInfo(arquivo).isFile())
        return false;
    QFile f(arquivo);
    // Append: open for writing without touching the contents
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const bool ok = f.setFileTime(dataHora, QFileDevice::FileModificationTime);
    f.close();
    return ok;
}

} // namespace qv
