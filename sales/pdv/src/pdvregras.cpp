#include "qv/sales/pdv/pdvregras.h"

#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/operators/operatorsession.h"
#include "qv/sales/itementry/itemcore.h"

namespace qv::sales::pdv {

using qv::Decimal;
using qv::sales::itementry::lerNumero;
using qv::sales::itementry::numeroGeral;

DireitosPdv lerDireitos(qv::db::Connection &c, int codOperador)
{
    DireitosPdv d;
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, QStringLiteral("SELECT CODIGO, PASS_LIMETE_DESC, PERM_ALT_VEND, LIMITE_DESC, PERM_EXC_TROCAR, "
                                       "PERM_EXC_VEDIT FROM OPERADOR WHERE CODIGO = :COD_OPERADOR"));
    q.bind(QStringLiteral("COD_OPERADOR"), codOperador);
    if (q.next()) {
        d.PERM_ALT_VEND = q.value(2).toInt();
        d.LIMITE_DESC = qv::db::toDecimal(q.value(3));
        d.PERM_EXC_TROCAR = q.value(4).toInt();
        d.PERM_EXC_VEDIT = q.value(5).toInt();
    }
    q.close();
    tr.commit();
    return d;
}

Decimal valorDoPercentual(Decimal subtotal, const QString &percentual)
{
    return (subtotal * lerNumero(percentual) / Decimal(100)).roundedHalfEven(2);
}

QString percentualDoValor(Decimal subtotal, Decimal valor)
{
    if (subtotal == Decimal())
        return QStringLiteral("0");
    return numeroGeral((valor * Decimal(100) / subtotal).roundedHalfEven(3));
}

Decimal totalAPagar(Decimal subtotal, Decimal valor, bool acrescimo)
{
    return acrescimo ? subtotal + valor : subtotal - valor;
}

QString msg::semPermissaoDesconto(const QString &percentual)
{
    return QStringLiteral("Usuário Operador do Sistema não tem permissão para fornecer essse desconto: ") + percentual
           + QStringLiteral("% Contate o Administrador do Programa Realizar a Venda");
}

std::optional<Recusa> conferirConfirmacao(const PedidoConfirmacao &p, const qv::operators::OperatorSession &s)
{
    const QString perc = p.percentual.trimmed().isEmpty() ? QStringLiteral("0") : p.percentual.trimmed();
    const Decimal v = lerNumero(perc).abs();
    if (v > s.LimiteDescOperador && v > s.AutTempLimiteDesc)
        return Recusa{msg::semPermissaoDesconto(perc), Recusa::Foco::Codigo};
    if (p.pagamento == kValeCompra && !p.permVale && s.AutTempVale != 1)
        return Recusa{msg::kSemNivel, Recusa::Foco::Nenhum};
    if (p.total == Decimal())
        return Recusa{msg::kSemValor, Recusa::Foco::Codigo};
    if (p.pagamento.trimmed().isEmpty())
        return Recusa{msg::kSemPagamento, Recusa::Foco::Pagamento};
    return std::nullopt;
}

} // namespace qv::sales::pdv
