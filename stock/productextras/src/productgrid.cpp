#include "qv/stock/productextras/productgrid.h"

#include "qv/db/query.h"
#include "qv/db/types.h"
#include "qv/db/transaction.h"

namespace qv::stock::productextras {

using qv::Decimal;

QString msggrade::contador(int linhas)
{
    return QStringLiteral("A grade já contém ") + QString::number(linhas) + QStringLiteral(" Itens. Para  vê-los click em Concluir");
}

namespace {

// The stock follows the rows stored; a product without rows keeps its own.
Decimal acertarEstoque(qv::db::Transaction &tr, qint64 produto)
{
    const QVariantMap p{{QStringLiteral("C"), produto}};
    qv::db::execute(tr, QStringLiteral("UPDATE PRODUTOS SET ESTOQ_PROD = (SELECT SUM(QT_GD) FROM GRADE WHERE CODPROD_GD = :C) "
                                       "WHERE COD_PROD = :C AND EXISTS (SELECT 1 FROM GRADE WHERE CODPROD_GD = :C)"),
                    p);
    return qv::db::toDecimal(qv::db::selectValue(tr, QStringLiteral("SELECT ESTOQ_PROD FROM PRODUTOS WHERE COD_PROD = :C"), p));
}

// Every writer of several rows locks the product before its grid rows (the order a sale
// keeps), so a grid edit and a sale of the same product never wait on each other in a cycle.
void travarProduto(qv::db::Transaction &tr, qint64 produto)
{
    qv::db::selectValue(tr, QStringLiteral("SELECT COD_PROD FROM PRODUTOS WHERE COD_PROD = :C WITH LOCK"),
                        {{QStringLiteral("C"), produto}});
}

} // namespace

QList<LinhaGrade> linhasGrade(qv::db::Connection &c, qint64 produto)
{
    QList<LinhaGrade> l;
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    for (const auto &r : qv::db::selectRows(tr, QStringLiteral("SELECT AUTOCOD_GD, DESCRICAO_GD, QT_GD FROM GRADE "
                                                               "WHERE CODPROD_GD = :C ORDER BY AUTOCOD_GD"),
                                            {{QStringLiteral("C"), produto}}))
        l.push_back({r.value(QStringLiteral("AUTOCOD_GD")).toLongLong(), r.value(QStringLiteral("DESCRICAO_GD")).toString(),
                     qv::db::toDecimal(r.value(QStringLiteral("QT_GD")))});
    return l;
}

QString recusaIncluirGrade(bool perm, const QVariant &codigo, const QString &unidade)
{
    if (!perm)
        return msggrade::SemPermissao;
    if (codigo.isNull() || codigo.toString().trimmed().isEmpty())
        return msggrade::SemCodigo;
    if (unidade.trimmed().compare(QLatin1String("KG"), Qt::CaseInsensitive) == 0)
        return msggrade::Quilo;
    return {};
}

QString recusaMudarGrade(bool perm, int linhas)
{
    if (linhas <= 0)
        return msggrade::SemLinhas;
    if (!perm)
        return msggrade::SemPermissao;
    return {};
}

Decimal incluirLinhaGrade(qv::db::Connection &c, qint64 produto, const QString &descricao, Decimal quantidade)
{
    return qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        travarProduto(tr, produto);
        qv::db::execute(tr, QStringLiteral("insert into GRADE (CODPROD_GD,DESCRICAO_GD,QT_GD) VALUES (:CODPROD_GD,:DESCRICAO_GD,:QT_GD)"),
                        {{QStringLiteral("CODPROD_GD"), produto}, {QStringLiteral("DESCRICAO_GD"), descricao.left(35)},
                         {QStringLiteral("QT_GD"), quantidade.toDouble()}});
        const Decimal e = acertarEstoque(tr, produto);
        return e;
    });
}

Decimal alterarLinhaGrade(qv::db::Connection &c, qint64 produto, qint64 autocod, const QString &descricao, Decimal quantidade)
{
    return qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        travarProduto(tr, produto);
        qv::db::execute(tr, QStringLiteral("UPDATE GRADE SET CODPROD_GD = :CODPROD_GD, DESCRICAO_GD = :DESCRICAO_GD, QT_GD = :QT_GD "
                                           "WHERE AUTOCOD_GD = :AUTOCOD_GD"),
                        {{QStringLiteral("CODPROD_GD"), produto}, {QStringLiteral("DESCRICAO_GD"), descricao.left(35)},
                         {QStringLiteral("QT_GD"), quantidade.toDouble()}, {QStringLiteral("AUTOCOD_GD"), autocod}});
        const Decimal e = acertarEstoque(tr, produto);
        return e;
    });
}

Decimal excluirLinhaGrade(qv::db::Connection &c, qint64 produto, qint64 autocod)
{
    return qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        travarProduto(tr, produto);
        qv::db::execute(tr, QStringLiteral("DELETE FROM GRADE WHERE AUTOCOD_GD = :A AND CODPROD_GD = :C"),
                        {{QStringLiteral("A"), autocod}, {QStringLiteral("C"), produto}});
        const Decimal e = acertarEstoque(tr, produto);
        return e;
    });
}

Decimal excluirGrade(qv::db::Connection &c, qint64 produto)
{
    return qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        travarProduto(tr, produto);
        qv::db::execute(tr, QStringLiteral("DELETE FROM GRADE WHERE CODPROD_GD = :C"), {{QStringLiteral("C"), produto}});
        const Decimal e = acertarEstoque(tr, produto);
        return e;
    });
}

} // namespace qv::stock::productextras
