#include "qv/finance/settlement/settlementprefill.h"

#include "qv/db/types.h"
#include "qv/valordigitado.h"

namespace qv::finance::settlement {

namespace {

qv::Money dinheiro(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.metaType() == QMetaType::fromType<qv::Decimal>())
        return v.value<qv::Decimal>();
    if (v.metaType().id() == QMetaType::QString) {
        const auto l = qv::lerValorDigitado(v.toString(), qv::RegraValor::dinheiro());
        return l.valido() ? l.valor : qv::Money();
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? qv::Money::fromDouble(d, 2) : qv::Money();
}

int inteiro(const QVariant &v)
{
    bool ok = false;
    const int i = v.toString().trimmed().toInt(&ok);
    return ok ? i : 0;
}

} // namespace

SettlementPrefill SettlementPrefill::fromExtras(const QVariantMap &e)
{
    SettlementPrefill p;
    p.codCli = inteiro(e.value(QStringLiteral("E_CODCLIENTE")));
    p.valor = dinheiro(e.value(QStringLiteral("C_Valor")));
    p.desconto = dinheiro(e.value(QStringLiteral("c_desc")));
    p.dataPagamento = e.value(QStringLiteral("DateEdit1")).toDate();
    p.total = dinheiro(e.value(QStringLiteral("C_VLRTOTAL")));
    p.vencimento = e.value(QStringLiteral("C_VENC")).toString();
    p.nomeCli = e.value(QStringLiteral("LBL_NOMECLI")).toString();
    p.pedido = e.value(QStringLiteral("Edit2")).toString().trimmed();
    p.descricao = e.value(QStringLiteral("LBL_DESCRICAO")).toString();
    p.parcela = e.value(QStringLiteral("Edit3")).toString().trimmed();
    p.lanc = inteiro(e.value(QStringLiteral("LancSelecionado")));
    if (p.lanc == 0)
        p.lanc = inteiro(e.value(QStringLiteral("LancamentoBaixa")));
    return p;
}

QVariantMap SettlementPrefill::toExtras() const
{
    QVariantMap m;
    m.insert(QStringLiteral("E_CODCLIENTE"), codCli);
    m.insert(QStringLiteral("C_Valor"), QVariant::fromValue(valor));
    m.insert(QStringLiteral("c_desc"), QVariant::fromValue(desconto));
    m.insert(QStringLiteral("DateEdit1"), dataPagamento);
    m.insert(QStringLiteral("C_VLRTOTAL"), QVariant::fromValue(total));
    m.insert(QStringLiteral("C_VENC"), vencimento);
    m.insert(QStringLiteral("LBL_NOMECLI"), nomeCli);
    if (!pedido.isEmpty())
        m.insert(QStringLiteral("Edit2"), pedido);
    m.insert(QStringLiteral("LBL_DESCRICAO"), descricao);
    m.insert(QStringLiteral("Edit3"), parcela);
    m.insert(QStringLiteral("LancSelecionado"), lanc);
    m.insert(QStringLiteral("LancamentoBaixa"), lanc);
    return m;
}

} // namespace qv::finance::settlement
