#include "qv/maintenance/movements/oldmovementdeletion.h"

#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

#include <algorithm>
#include <stdexcept>

namespace qv::maintenance::movements {

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

// Rows of PRODUTOS that nothing else names any more.
const char *const kProdutoLivre =
    "M.DATAC_PROD BETWEEN :D1 AND :D2 AND M.USAR_PROD IS DISTINCT FROM 'S' "
    "AND NOT EXISTS (SELECT 1 FROM VENDAS_DET X WHERE X.CODPROD_VD = M.COD_PROD) "
    "AND NOT EXISTS (SELECT 1 FROM COMPRAS_DET X WHERE X.CODPROD_CD = M.COD_PROD) "
    "AND NOT EXISTS (SELECT 1 FROM PEDIDOS X WHERE X.CODPROD_PED = M.COD_PROD) "
    "AND NOT EXISTS (SELECT 1 FROM ORCA X WHERE X.CODPROD_ORC = M.COD_PROD) "
    "AND NOT EXISTS (SELECT 1 FROM COMPOSI X WHERE X.COD_PROD_INC = M.COD_PROD "
    "AND X.CODPROD_COMP IS DISTINCT FROM M.COD_PROD)";

// Products: the ones chosen now are the ones that go, with their grid and composition;
// deleting a kit's composition must not free a part of it in the same run.
qint64 eliminarProdutos(qv::db::Transaction &tr, const TipoMovimento &t, const QVariantMap &periodo)
{
    std::vector<qint64> chaves;
    {
        qv::db::Query q(tr, QStringLiteral("SELECT M.%1 FROM %2 M WHERE %3").arg(t.chave, t.tabela, t.condicao));
        q.bindAll(periodo);
        while (q.next())
            chaves.push_back(q.value(0).toLongLong());
    }
    std::vector<qv::db::Query> apagar;
    for (const QString &linha : t.linhas) {
        const QStringList tc = linha.split(QLatin1Char('.'));
        apagar.emplace_back(tr, QStringLiteral("DELETE FROM %1 WHERE %2 = :K").arg(tc[0], tc[1]));
    }
    apagar.emplace_back(tr, QStringLiteral("DELETE FROM %1 WHERE %2 = :K").arg(t.tabela, t.chave));
    for (qint64 k : chaves)
        for (qv::db::Query &q : apagar) {
            q.bind(QStringLiteral("K"), k);
            q.execute();
        }
    return qint64(chaves.size());
}

} // namespace

const std::vector<TipoMovimento> &tiposMovimento()
{
    static const std::vector<TipoMovimento> tipos = {
        {s("Movimento de Vendas"), s("VENDAS"), s("M.DATA_VEN BETWEEN :D1 AND :D2"), s("AUTOCOD_VEN"),
         s("AUTOCOD_VEN"), {s("VENDAS_DET.COD_VD")}},
        {s("Movimento de Compras"), s("COMPRAS"), s("M.DATAC_COM BETWEEN :D1 AND :D2"), s("AUTOCOD_COM"),
         s("AUTOCOD_COM"), {s("COMPRAS_DET.CODCOMPRA_CD")}},
        {s("Movimento de Ord. Serviços ( Já concluídas )"), s("ORDEM_SERV"), s("M.DATA_CON BETWEEN :D1 AND :D2"),
         s("AUTOCOD"), s("ORDEM"), {s("SERVICO.N_ORDSV"), s("ORDEM_CHECKLIST.COD_ORDEM_ITEM")}},
        {s("Movimento de Pedidos"), s("PEDIDO_M"), s("M.DATA_PEDM BETWEEN :D1 AND :D2"), s("AUTOCOD_PEDM"),
         s("AUTOCOD_PEDM"), {s("PEDIDOS.ID_PEDM")}},
        {s("Movimento de Orçamentos"), s("ORCA_M"), s("M.DATA_ORCM BETWEEN :D1 AND :D2"), s("COD_ORCM"),
         s("COD_ORCM"), {s("ORCA.CODORC"), s("ORCA_SERV.N_ORDSV")}},
        {s("Movimento de Caixa"), s("CAIXA"), s("M.DT_CAIXA BETWEEN :D1 AND :D2"), {}, {}, {}},
        {s("Mov. de Contas a Receber ( Já recebidas )"), s("RECEBER"),
         s("M.DATAPAG_REC BETWEEN :D1 AND :D2 AND M.DATAPAG_REC IS NOT NULL"), {}, {}, {}},
        {s("Mov. de Contas a Pagar ( Já Pagas )"), s("PAGAR"),
         s("M.DATAPAG_PAG BETWEEN :D1 AND :D2 AND M.DATAPAG_PAG IS NOT NULL"), {}, {}, {}},
        {s("Mov. de Pagtos Funcionários"), s("PAGTO_FUNC"), s("M.DATAFECHA BETWEEN :D1 AND :D2"), s("AUTCOD_PG"),
         s("AUTCOD_PG"), {s("PAGTO_FUNC_DET.CODPG_PGD")}},
        {s("Produtos Inativos"), s("PRODUTOS"), s(kProdutoLivre), s("COD_PROD"), s("COD_PROD"),
         {s("GRADE.CODPROD_GD"), s("COMPOSI.CODPROD_COMP")}},
        {s("Monitoramento dos Operadores"), s("MONIT"), s("M.DATALOG_MON BETWEEN :D1 AND :D2"), {}, {}, {}},
    };
    return tipos;
}


qint64 eliminarMovimento(qv::db::Connection &conexao, int tipo, const QDate &de, const QDate &ate)
{
    const auto &tipos = tiposMovimento();
    if (tipo < 0 || tipo >= int(tipos.size()))
        throw std::out_of_range("tipo de movimento");
    const TipoMovimento &t = tipos[size_t(tipo)];
    const QVariantMap periodo{{QStringLiteral("D1"), de}, {QStringLiteral("D2"), ate}};
    return qv::db::runInTransaction(conexao, [&](qv::db::Transaction &tr) -> qint64 {
        if (t.tabela == QLatin1String("PRODUTOS"))
            return eliminarProdutos(tr, t, periodo);
        const qint64 n = qv::db::selectValue(
                             tr, QStringLiteral("SELECT COUNT(*) FROM %1 M WHERE %2").arg(t.tabela, t.condicao), periodo)
                             .toLongLong();
        if (n == 0)
            return n;
        if (!t.linhas.isEmpty()) {
            // the lines of each row through the index on their link, row by row inside the
            // engine (a list of keys in one statement is many times slower)
            QStringList corpo;
            for (const QString &linha : t.linhas) {
                const QStringList tc = linha.split(QLatin1Char('.'));
                corpo << QStringLiteral("DELETE FROM %1 WHERE %2 = :K_").arg(tc[0], tc[1]);
            }
            qv::db::execute(tr,
                            QStringLiteral("EXECUTE BLOCK (D1 DATE = :D1, D2 DATE = :D2) AS DECLARE K_ BIGINT; BEGIN "
                                           "FOR SELECT M.%1 FROM %2 M WHERE %3 AND M.%1 IS NOT NULL INTO :K_ DO BEGIN "
                                           "%4; END END")
                                .arg(t.vinculo, t.tabela, t.condicao, corpo.join(QStringLiteral("; "))),
                            periodo);
        }
        qv::db::execute(tr, QStringLiteral("DELETE FROM %1 M WHERE %2").arg(t.tabela, t.condicao), periodo);
        return n;
    });
}

} // namespace qv::maintenance::movements
