#include "qv/customers/servicereports/comissaoservicos.h"

#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

#include <algorithm>

namespace qv::customers::servicereports {

namespace {

qv::Decimal dec(const QVariant &v)
{
    return v.isNull() ? qv::Decimal() : qv::Decimal::fromDouble(v.toDouble(), 2);
}

} // namespace

QList<Tecnico> tecnicosComissao(qv::db::Connection &c)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    QList<Tecnico> l;
    for (const QVariantMap &r :
         qv::db::selectRows(tr, QStringLiteral("SELECT AUTOCOD_TEC, NOME_TEC FROM TECNICOS"))) {
        const int cod = r.value(QStringLiteral("AUTOCOD_TEC")).toInt();
        l.append({cod, r.value(QStringLiteral("NOME_TEC")).toString() + QLatin1Char('-') + QString::number(cod)});
    }
    std::stable_sort(l.begin(), l.end(),
                     [](const Tecnico &a, const Tecnico &b) { return a.item.localeAwareCompare(b.item) < 0; });
    return l;
}

QString recusaConsulta(std::optional<int> tecnico, const QDate &de, const QDate &ate)
{
    if (!tecnico)
        return kInformeTecnico;
    if (!de.isValid() || !ate.isValid())
        return kInformeDatas;
    return {};
}

qv::Decimal LinhaComissao::valorFinal() const
{
    return total - total * descComiss / qv::Decimal::fromUnits(100 * qv::Decimal::kOne);
}

QList<LinhaComissao> consultarComissao(qv::db::Connection &c, int tecnico, const QDate &de, const QDate &ate)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto rows = qv::db::selectRows(
        tr,
        QStringLiteral("SELECT S.N_ORDSV, O.DATA_ABR, O.DATA_CON, S.COD_SERV, CS.DESC_SERV, S.QUT_SERV, S.TOTAL_SERV, "
                       "S.DESC_COMISS, S.VALOR, S.COMISSAO_SERV FROM SERVICO S "
                       "JOIN ORDEM_SERV O ON O.AUTOCOD = S.N_ORDSV "
                       "JOIN TECNICOS T ON T.AUTOCOD_TEC = S.COD_TEC "
                       "LEFT JOIN CAD_SERVICO CS ON CS.AUTOCOD = S.COD_SERV "
                       "WHERE S.COD_TEC = :TEC AND O.DATA_CON BETWEEN :DE AND :ATE "
                       "ORDER BY O.DATA_CON, S.N_ORDSV, S.AUTOCOD"),
        {{QStringLiteral("TEC"), tecnico}, {QStringLiteral("DE"), de}, {QStringLiteral("ATE"), ate}});
    QList<LinhaComissao> l;
    l.reserve(rows.size());
    for (const QVariantMap &r : rows) {
        LinhaComissao x;
        x.ordem = r.value(QStringLiteral("N_ORDSV")).toInt();
        x.abertura = r.value(QStringLiteral("DATA_ABR")).toDate();
        x.conclusao = r.value(QStringLiteral("DATA_CON")).toDate();
        x.codServ = r.value(QStringLiteral("COD_SERV")).toInt();
        x.descricao = r.value(QStringLiteral("DESC_SERV")).toString();
        x.quantidade = r.value(QStringLiteral("QUT_SERV")).isNull()
                           ? qv::Decimal()
                           : qv::Decimal::fromDouble(r.value(QStringLiteral("QUT_SERV")).toDouble(), 3);
        x.total = dec(r.value(QStringLiteral("TOTAL_SERV")));
        x.descComiss = dec(r.value(QStringLiteral("DESC_COMISS")));
        x.valor = dec(r.value(QStringLiteral("VALOR")));
        x.comissao = dec(r.value(QStringLiteral("COMISSAO_SERV")));
        l.append(x);
    }
    return l;
}

qv::Decimal totalComissao(const QList<LinhaComissao> &linhas)
{
    qv::Decimal t;
    for (const LinhaComissao &x : linhas)
        t += x.comissao;
    return t;
}

QList<Marca> marcas(qv::db::Connection &c)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    QList<Marca> l;
    for (const QVariantMap &r :
         qv::db::selectRows(tr, QStringLiteral("SELECT AUTOCOD, NOME_MAR FROM MARCAS ORDER BY AUTOCOD")))
        l.append({r.value(QStringLiteral("AUTOCOD")).toInt(), r.value(QStringLiteral("NOME_MAR")).toString()});
    return l;
}

int gravarMarca(qv::db::Connection &c, const Marca &m)
{
    return qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) -> int {
        const QString nome = m.nome.left(50);
        if (m.cod == 0)
            return qv::db::selectValue(tr, QStringLiteral("INSERT INTO MARCAS (NOME_MAR) VALUES (:N) RETURNING AUTOCOD"),
                                       {{QStringLiteral("N"), nome}})
                .toInt();
        qv::db::execute(tr, QStringLiteral("UPDATE MARCAS SET NOME_MAR = :N WHERE AUTOCOD = :K"),
                        {{QStringLiteral("N"), nome}, {QStringLiteral("K"), m.cod}});
        return m.cod;
    });
}

void excluirMarca(qv::db::Connection &c, int cod)
{
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        qv::db::execute(tr, QStringLiteral("DELETE FROM MARCAS WHERE AUTOCOD = :K"), {{QStringLiteral("K"), cod}});
    });
}

} // namespace qv::customers::servicereports
