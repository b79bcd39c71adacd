#include "qv/customers/register/citylist.h"

#include "qv/db/query.h"
#include "qv/db/transaction.h"

namespace qv::customers {

const QStringList &ufsBrasil()
{
    static const QStringList ufs = {
        QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"), QStringLiteral("BA"),
        QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"), QStringLiteral("MA"),
        QStringLiteral("MG"), QStringLiteral("MS"), QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"),
        QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
        QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"), QStringLiteral("SE"),
        QStringLiteral("SP"), QStringLiteral("TO")};
    return ufs;
}

QStringList listaCidades(qv::db::Connection &conexao, const QString &usoExcluido)
{
    qv::db::Transaction tr(conexao, qv::db::TransactionMode::ReadOnly);
    const auto rows = qv::db::selectRows(
        tr, QStringLiteral("SELECT TRIM(CIDADE) AS CIDADE, TRIM(UF) AS UF FROM CIDADES "
                           "WHERE COALESCE(USO, '') <> :USO ORDER BY CIDADE, UF"),
        {{QStringLiteral("USO"), usoExcluido}});
    tr.commit();
    QStringList out;
    out.reserve(rows.size());
    for (const QVariantMap &r : rows)
        out << r.value(QStringLiteral("CIDADE")).toString() + QLatin1Char('-') + r.value(QStringLiteral("UF")).toString();
    return out;
}

CidadeUf separarCidade(const QString &entrada)
{
    CidadeUf r;
    r.cidade = entrada.trimmed();
    const int p = r.cidade.lastIndexOf(QLatin1Char('-'));
    if (p <= 0)
        return r;
    const QString uf = r.cidade.mid(p + 1).trimmed().toUpper();
    if (!ufsBrasil().contains(uf))
        return r;
    r.uf = uf;
    r.cidade = r.cidade.left(p).trimmed();
    return r;
}

} // namespace qv::customers
