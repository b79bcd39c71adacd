#include "qv/operators/operatorsession.h"

#include "qv/db/types.h"

namespace qv::operators {

int OperadorAceito::perm(const QString &column) const
{
    const QVariant v = colunas.value(column);
    return v.isNull() ? 0 : v.toInt();
}

qv::Decimal OperadorAceito::limiteDesc() const
{
    return qv::db::toDecimal(colunas.value(QStringLiteral("LIMITE_DESC")));
}

void OperatorSession::limparAutorizacao()
{
    AutorizacaoTemp = 0;
    AutTempAcesso = 0;
    AutTempVale = 0;
    AutTempAltVenda = 0;
    AutTempLimiteDesc = qv::Decimal();
}

void copiarDireitos(OperatorSession &s, const QVariantMap &row)
{
    auto p = [&](const char *c) {
        const QVariant v = row.value(QString::fromLatin1(c));
        return v.isNull() ? 0 : v.toInt();
    };
    s.PermAltSldEstoque = p("ALT_SLD_ESTOQ");
    s.PermAltReceber = p("ALT_RECEBER");
    s.PermAltPagar = p("ALT_PAGAR");
    s.PermMovgPg = p("MOVG_PG");
    s.PermMovgRc = p("MOVG_RC");
    s.PermAcCadProd = p("AC_CADPROD");
    s.PermAcCaixa = p("AC_CAIXA");
    s.PermMovCaixaOutro = p("PERM_MOVCAIXAOUTRO");
    s.PermAcesCompra = p("PERM_ACES_COMPRA");
    s.PermAcesResVendComp = p("PERM_ACES_RES_VEND_COMP");
    s.CodOperador = p("CODIGO");
}

} // namespace qv::operators
