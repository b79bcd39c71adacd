#include "qv/finance/common/distribuicao.h"

#include "qv/format.h"

namespace qv::finance {

const QStringList &nomesDosMeses()
{
    static const QStringList meses = {QStringLiteral("JANEIRO"), QStringLiteral("FEVEREIRO"), QStringLiteral("MARÇO"),
                                      QStringLiteral("ABRIL"),   QStringLiteral("MAIO"),      QStringLiteral("JUNHO"),
                                      QStringLiteral("JULHO"),   QStringLiteral("AGOSTO"),    QStringLiteral("SETEMBRO"),
                                      QStringLiteral("OUTUBRO"), QStringLiteral("NOVEMBRO"),  QStringLiteral("DEZEMBRO")};
    return meses;
}

std::pair<QDate, QDate> periodoDoMes(int mes, int ano)
{
    const QDate de(ano, mes, 1);
    return {de, QDate(ano, mes, de.daysInMonth())};
}

QString rotuloBarra(qv::Decimal valor, qv::Decimal percentual)
{
    QString pct = percentual.roundedHalfEven(2).toString(-1);
    pct.replace(QLatin1Char('.'), QLatin1Char(','));
    return qv::formatFloat(QStringLiteral("R$ #,##0.00"), valor) + QStringLiteral(" - ") + pct + QLatin1Char('%');
}

BarraDistribuicao barraDistribuicao(qv::Decimal valor, qv::Decimal total)
{
    if (total <= qv::Decimal())
        return {};
    const qv::Decimal parte = valor * qv::Decimal(100) / total;
    return {int(parte.roundedHalfEven(0).integerPart()) + 1, rotuloBarra(valor, parte)};
}

} // namespace qv::finance
