/*
 * Feeds a stock position listing: it supplies the suppliers, classes or subclasses to choose from,
 * runs the product query for the chosen filter, and totals the result. The methods keep no state
 * of their own. The rows live in the caller's dataset, which consultar fills and resumo reads
 * afterwards.
 */
#include "qv/stock/control/posicaoestoque.h"

#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/decimal.h"
#include "qv/messages.h"

namespace qv::stock::control {

QList<ItemLista> PosicaoEstoque::itens(qv::db::Connection &c, ListarPor por)
{
    QList<ItemLista> r;
    if (por == ListarPor::Tudo)
        return r;
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    QString sql;
    switch (por) {
    case ListarPor::Fornecedor:
        sql = QStringLiteral("SELECT AUTCOD_FOR AS COD, NOME_FOR AS NOME FROM FORNECEDOR ORDER BY NOME_FOR, AUTCOD_FOR");
        break;
    case ListarPor::Classe:
        sql = QStringLiteral("SELECT AUTCOD_CLA AS COD, NOME_CLA AS NOME FROM CLASSE ORDER BY AUTCOD_CLA");
        break;
    default:
        sql = QStringLiteral("SELECT COD_SUBCLA AS COD, NOME_SUB AS NOME FROM SUBCLASSE ORDER BY COD_SUBCLA");
        break;
    }
    qv::db::Query q(tr, sql);
    while (q.next()) {
        const QVariant cod = q.value(0);
        const QString nome = q.value(1).toString().trimmed();
        const QString codTexto = cod.toString().trimmed();
        // Subclass codes are handed out as trimmed text, the other codes exactly as the database
        // returned them; consultar likewise binds a subclass code as text.
        if (por == ListarPor::Fornecedor)
            r.append({nome + QLatin1Char('-') + codTexto, cod});
        else
            r.append({codTexto + QLatin1Char('-') + nome, por == ListarPor::Subclasse ? QVariant(codTexto) : cod});
    }
    // This order replaces the one from the SQL: it compares the displayed text, so suppliers go by
    // name and the others by code read as text.
    std::sort(r.begin(), r.end(), [](const ItemLista &a, const ItemLista &b) {
        return QString::localeAwareCompare(a.texto, b.texto) < 0;
    });
    return r;
}

bool PosicaoEstoque::consultar(qv::db::Connection &c, qv::db::ClientDataset &cds, const FiltroPosicao &f, QWidget *pai)
{
    static const char *ops[] = {"=", "<=", ">=", "<", ">"};
    // Out-of-range choices are pulled to the nearest operator: -1 becomes "=", 9 becomes ">".
    const int op = qBound(0, f.comparacao, 4);
    const auto valor = qv::Decimal::parse(f.valor.trimmed());
    if (!valor) {
        qv::Messages::warning(kValorPosicaoInvalido, pai);
        return false;
    }
    // The LEFT JOIN keeps products without a supplier. The text stops before the operator, so
    // comparacao 1 completes it as "P.ESTOQ_PROD <= :V".
    QString sql = QStringLiteral(
        "SELECT P.COD_PROD, P.NOME_PROD, F.NOME_FOR, P.DATA_ULT_COMPRA_PROD, P.ESTOQ_PROD, P.CUST_PROD "
        "FROM PRODUTOS P LEFT JOIN FORNECEDOR F ON F.AUTCOD_FOR = P.CODFOR_PROD WHERE P.ESTOQ_PROD ");
    sql += QString::fromLatin1(ops[op]) + QStringLiteral(" :V");
    QVariantMap p{{QStringLiteral("V"), valor->toDouble()}};
    if (f.listarPor != ListarPor::Tudo) {
        if (f.codigo.isNull() || f.codigo.toString().trimmed().isEmpty()) {
            qv::Messages::warning(kInformeListagem, pai);
            return false;
        }
        // Indexed by the numeric value of ListarPor, so the enum and this array must keep the same
        // order.
        static const char *colunas[] = {"", "P.CODFOR_PROD", "P.CODCLASSE_PROD", "P.CODSUBCLA_PROD"};
        sql += QStringLiteral(" AND ") + QString::fromLatin1(colunas[int(f.listarPor)]) + QStringLiteral(" = :COD");
        p[QStringLiteral("COD")] = f.listarPor == ListarPor::Subclasse ? QVariant(f.codigo.toString()) : f.codigo;
    }
    if (f.semZero)
        sql += QStringLiteral(" AND P.ESTOQ_PROD <> 0");
    sql += QStringLiteral(" ORDER BY P.COD_PROD");
    // the previous list stays when the database refuses the statement
    {
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, sql);
        q.bindAll(p);
        q.next();
    }
    // Both early returns and the trial run come before this point, so a rejected filter leaves cds
    // untouched.
    cds.close();
    cds.setCommandText(sql);
    cds.setParams(p);
    cds.open(c);
    return true;
}

ResumoPosicao PosicaoEstoque::resumo(const qv::db::ClientDataset &cds)
{
    ResumoPosicao r;
    if (!cds.isOpen())
        return r;
    r.produtos = cds.recordCount();
    const QVariant s = cds.sum(QStringLiteral("ESTOQ_PROD"));
    // A null sum counts as 0.
    r.totalEstoque = s.isNull() ? 0 : s.toDouble();
    return r;
}

} // namespace qv::stock::control
