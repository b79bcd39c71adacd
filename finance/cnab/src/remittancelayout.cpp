#include "qv/finance/cnab/remittancelayout.h"

#include "cnab240.h"
#include "cnab400.h"

namespace qv::finance::cnab {

QStringList textosTiposRemessa()
{
    return {QStringLiteral("Registro de Título no Banco          "),
            QStringLiteral("Baixar Título"),
            QStringLiteral("Conceder Abatimento"),
            QStringLiteral("Cancelar Abatimento"),
            QStringLiteral("Alterar Vencimento"),
            QStringLiteral("Conceder Desconto"),
            QStringLiteral("Cancelar Desconto"),
            QStringLiteral("Protestar"),
            QStringLiteral("Cancelar Instrução Protesto"),
            QStringLiteral("Alterar Nome Endereco Sacado"),
            QStringLiteral("Dispensar Juros")};
}

namespace {
// the ordinal of the component's occurrence list each kind sets
constexpr int kOrdinais[] = {0, 1, 3, 4, 7, 5, 6, 9, 12, 14, 13};
} // namespace

QString ocorrenciaDoTipo(TipoRemessa tipo) { return QString::number(kOrdinais[int(tipo)]); }

TipoRemessa tipoDaOcorrencia(const QString &ocorrencia)
{
    bool ok = false;
    const int o = ocorrencia.trimmed().toInt(&ok);
    if (ok)
        for (int i = 0; i < int(std::size(kOrdinais)); ++i)
            if (kOrdinais[i] == o)
                return TipoRemessa(i);
    return TipoRemessa::Registro;
}

QString codigoDoPagador(const TituloRetorno &t)
{
    const qsizetype hifen = t.pagador.indexOf(QLatin1Char('-'));
    return hifen >= 0 ? t.pagador.left(hifen + 1).left(20) : QString();
}

std::unique_ptr<RemittanceLayout> layoutRemessa(Banco banco, const QString &layoutRemssa)
{
    const QString l = layoutRemssa.trimmed();
    if (l.isEmpty())
        throw BoletoError(kMsgSemLayout);
    if (l.compare(QLatin1String("c400"), Qt::CaseInsensitive) == 0) {
        switch (banco) {
        case Banco::BancoDoBrasil: return std::make_unique<Cnab400BancoDoBrasil>();
        case Banco::Bradesco: return std::make_unique<Cnab400Bradesco>();
        case Banco::Santander: return std::make_unique<Cnab400Santander>();
        case Banco::Itau: return std::make_unique<Cnab400Itau>();
        case Banco::HSBC: return std::make_unique<Cnab400Hsbc>();
        default: break;
        }
        throw BoletoError(QStringLiteral("O layout CNAB 400 não está disponível para o %1. Use o layout CNAB 240 (c240) na "
                                         "CONTA BOLETO.")
                              .arg(boletos::nomeBanco(banco)));
    }
    switch (banco) {
    case Banco::BancoDoBrasil: return std::make_unique<Cnab240BancoDoBrasil>();
    case Banco::Itau: return std::make_unique<Cnab240Itau>();
    case Banco::Caixa: return std::make_unique<Cnab240Caixa>();
    default: break;
    }
    throw BoletoError(QStringLiteral("O layout CNAB 240 não está disponível para o %1.").arg(boletos::nomeBanco(banco)));
}

} // namespace qv::finance::cnab
