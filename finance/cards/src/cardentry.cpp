#include "qv/finance/cards/cardentry.h"

#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/finance/cards/cardreceivables.h"

namespace qv::finance::cards {

std::optional<RecusaCartao> verificarLancamento(const LancamentoCartao &l)
{
    if (l.tipo.trimmed().isEmpty())
        return RecusaCartao{kMsgSemTipo, CampoCartao::Tipo};
    if (l.tipo.trimmed() == QLatin1String("D") && l.parcelas > 1)
        return RecusaCartao{kMsgDebitoParcelado, CampoCartao::Parcelas, true};
    if (l.cartao.trimmed().isEmpty())
        return RecusaCartao{kMsgSemCartao, CampoCartao::Cartao};
    if (l.parcelas < 1 || l.parcelas > 18)
        return RecusaCartao{kMsgSemParcelas, CampoCartao::Parcelas};
    if (l.valor <= qv::Decimal())
        return RecusaCartao{kMsgSemValorCartao, CampoCartao::Valor};
    return std::nullopt;
}

qint64 gravarLancamento(qv::db::Transaction &tr, const LancamentoCartao &l, const QDate &hoje)
{
    bool okPed = false;
    const qint64 pedido = l.pedido.trimmed().toLongLong(&okPed);
    bool okCod = false;
    const qint64 cod = l.codCartao.trimmed().toLongLong(&okCod);
    qv::db::Query q(tr, QStringLiteral("INSERT INTO CTL_CARTAO (PED_VEND_CCART, EMISSAO_CCART, NOMECAR_CCART, "
                                       "VALOR_CCART, N_PARC_CCART, COD_CART, TIPO_CCART, PROPRI_CCART) VALUES (:PED, :EMISSAO, "
                                       ":NOME, :VALOR, :NPARC, :COD, :TIPO, :PROPRI) RETURNING AUTCOD_CCART"));
    q.bind(QStringLiteral("PED"), okPed ? pedido : 0);
    q.bind(QStringLiteral("EMISSAO"), l.emissao.isValid() ? l.emissao : hoje);
    q.bind(QStringLiteral("NOME"), l.cartao);
    q.bind(QStringLiteral("VALOR"), l.valor.roundedHalfEven(2).toDouble());
    q.bind(QStringLiteral("NPARC"), l.parcelas);
    q.bind(QStringLiteral("COD"), okCod ? QVariant(cod) : QVariant());
    q.bind(QStringLiteral("TIPO"), l.tipo.trimmed());
    q.bind(QStringLiteral("PROPRI"), l.proprietario.left(40));
    q.execute();
    return q.value(0).toLongLong();
}

qint64 gravarLancamento(qv::db::Connection &c, const LancamentoCartao &l, const QDate &hoje)
{
    return qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) { return gravarLancamento(tr, l, hoje); });
}

qv::Decimal abrirVendasMes(qv::db::ClientDataset &cds, qv::db::Connection &c, int mes, int ano, const QString &cartao,
                           const QString &ordem)
{
    cds.close();
    if (mes < 1 || mes > 12)
        return {};
    static const QStringList colunas{QStringLiteral("NOMECAR_CCART"), QStringLiteral("TIPO_CCART"),
                                     QStringLiteral("EMISSAO_CCART"), QStringLiteral("VALOR_CCART"),
                                     QStringLiteral("N_PARC_CCART"), QStringLiteral("PED_VEND_CCART")};
    QString sql = QStringLiteral("SELECT * FROM CTL_CARTAO WHERE EMISSAO_CCART >= :DE AND EMISSAO_CCART < :ATE ");
    const QDate de(ano, mes, 1);
    QVariantMap p{{QStringLiteral("DE"), de}, {QStringLiteral("ATE"), de.addMonths(1)}};
    if (!cartao.trimmed().isEmpty() && cartao != kTodos) {
        sql += QStringLiteral("AND NOMECAR_CCART = :CARTAO ");
        p[QStringLiteral("CARTAO")] = cartao;
    }
    const QString campo = ordem.section(QLatin1Char(' '), 0, 0);
    const bool desc = ordem.endsWith(QLatin1String(" DESC"));
    sql += QStringLiteral("ORDER BY ")
           + (colunas.contains(campo) ? campo + (desc ? QStringLiteral(" DESC") : QString()) + QStringLiteral(", ")
                                      : QString())
           + QStringLiteral("EMISSAO_CCART, AUTCOD_CCART");
    cds.setCommandText(sql);
    cds.setParams(p);
    cds.setUpdateTable(QStringLiteral("CTL_CARTAO"));
    cds.setKeyFields({QStringLiteral("AUTCOD_CCART")});
    cds.open(c);
    cds.fetchAll();
    const QVariant s = cds.sum(QStringLiteral("VALOR_CCART"));
    return s.isNull() ? qv::Decimal() : qv::db::toDecimal(s).roundedHalfEven(2);
}

void excluirVenda(qv::db::Connection &c, qint64 autcod)
{
    c.exec(QStringLiteral("DELETE FROM CTL_CARTAO WHERE AUTCOD_CCART = :ID"), {{QStringLiteral("ID"), autcod}});
}

void excluirVendas(qv::db::Connection &c, const QList<qint64> &autcods)
{
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        qv::db::Query q(tr, QStringLiteral("DELETE FROM CTL_CARTAO WHERE AUTCOD_CCART = :ID"));
        for (qint64 id : autcods) {
            q.bind(QStringLiteral("ID"), id);
            q.execute();
        }
    });
}

QStringList nomesCartoes(qv::db::Connection &c)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    QStringList out;
    for (const auto &r : qv::db::selectRows(tr, QStringLiteral("SELECT NOME_CART FROM CARTOES ORDER BY NOME_CART")))
        out << r.value(QStringLiteral("NOME_CART")).toString();
    tr.commit();
    return out;
}

} // namespace qv::finance::cards
