#include "qv/customers/serviceorders/serviceentry.h"

#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"

#include <limits>

namespace qv::customers::serviceorders {

using qv::Decimal;

std::vector<Tecnico> ServiceEntry::tecnicos(qv::db::Connection &con)
{
    std::vector<Tecnico> r;
    qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, QStringLiteral("SELECT AUTOCOD_TEC, NOME_TEC, COMISSAO_TEC FROM TECNICOS "
                                       "WHERE NOME_TEC IS NOT NULL ORDER BY NOME_TEC, AUTOCOD_TEC"));
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toString().trimmed(), qv::db::toDecimal(q.value(2))});
    q.close();
    tr.commit();
    return r;
}

std::optional<ServicoCatalogo> ServiceEntry::buscar(qv::db::Connection &con, const QString &codigo)
{
    bool ok = false;
    const qlonglong n = codigo.trimmed().toLongLong(&ok);
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return std::nullopt;
    qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(tr, QStringLiteral("SELECT AUTOCOD, DESC_SERV, VALOR FROM CAD_SERVICO WHERE AUTOCOD = :C"),
                                     {{QStringLiteral("C"), int(n)}});
    tr.commit();
    if (!r)
        return std::nullopt;
    ServicoCatalogo s;
    s.codigo = r->value(QStringLiteral("AUTOCOD")).toInt();
    s.descricao = r->value(QStringLiteral("DESC_SERV")).toString();
    const QVariant v = r->value(QStringLiteral("VALOR"));
    if (!v.isNull())
        s.valor = qv::db::toDecimal(v).roundedHalfAwayFromZero(2);
    return s;
}

std::optional<RecusaEntrada> ServiceEntry::conferir(const QString &codTecnico, const QString &quantidade,
                                                    const QString &codigo, bool tecnicoEscolhido, bool paga)
{
    const QString tec = codTecnico.trimmed();
    if (tec.isEmpty() || tec == QLatin1String("0"))
        return RecusaEntrada{kMsgSemExecutor, CampoEntrada::Codigo};
    if (quantidade.trimmed().isEmpty() || !lerNumero(quantidade))
        return RecusaEntrada{kMsgInformeQuantServ, CampoEntrada::Quantidade};
    if (codigo.trimmed().isEmpty())
        return RecusaEntrada{kMsgInformeCodServ, CampoEntrada::Codigo};
    if (!tecnicoEscolhido)
        return RecusaEntrada{kMsgInformeTecnico, CampoEntrada::Codigo};
    if (paga)
        return RecusaEntrada{kMsgOrdemPaga, CampoEntrada::Botao};
    return std::nullopt;
}

LinhaServicoOrdem ServiceEntry::linha(const ServicoCatalogo &s, Decimal quantidade, Decimal preco, const Tecnico &t,
                                      const DescontoOrdem &descServicos)
{
    LinhaServicoOrdem l;
    l.COD_SERV = s.codigo;
    l.DESC_SERV = s.descricao;
    l.NOME_TEC = t.nome;
    l.COD_TEC = t.codigo;
    l.QUT_SERV = quantidade;
    l.VALOR = preco.roundedHalfAwayFromZero(2);
    l.TOTAL_SERV = (quantidade * preco).roundedHalfAwayFromZero(2);
    l.INDICE_COMISS = t.comissao;
    l.DESC_COMISS = descServicos.percentualNumero();
    l.COMISSAO_SERV = t.comissao;   // replaced by the amount at the save
    return l;
}

} // namespace qv::customers::serviceorders
