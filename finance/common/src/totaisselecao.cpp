#include "qv/finance/common/totaisselecao.h"

#include "qv/format.h"

namespace qv::finance {

void TotaisSelecao::somar(qv::Decimal v, qv::Decimal j, qv::Decimal d, qv::Decimal p)
{
    ++linhas;
    valor += v.roundedHalfEven(4);
    juros += j.roundedHalfEven(4);
    desconto += d.roundedHalfEven(4);
    pago += p.roundedHalfEven(4);
}

QString TotaisSelecao::mensagem() const
{
    const QChar cr(u'\r');
    const QString mascara = QStringLiteral("R$ ###,##0.00");
    return QStringLiteral("******* Total referente a ") + QString::number(linhas)
           + QStringLiteral(" duplicatas Selecionadas *******") + cr + cr + QStringLiteral("Campo VALOR =====>")
           + qv::formatFloat(mascara, valor) + cr + QStringLiteral("Campo JUROS =====>") + qv::formatFloat(mascara, juros)
           + cr + QStringLiteral("Campo DESCONTO ==>") + qv::formatFloat(mascara, desconto) + cr
           + QStringLiteral("Campo RECEBIDO ==>") + qv::formatFloat(mascara, pago);
}

} // namespace qv::finance
