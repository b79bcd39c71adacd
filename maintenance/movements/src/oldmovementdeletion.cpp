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

namespace {

// Keys go into the statements in packets (the engine takes at most 1,500 values in a list).
constexpr int kPacote = 1000;

QString lista(const std::vector<qint64> &v, size_t de, size_t ate)
{
    QStringList l;
    for (size_t i = de; i < ate; ++i)
        l << QString::number(v[i]);
    return l.join(QLatin1Char(','));
}

} // namespace

qint64 eliminarMovimento(qv::db::Connection &conexao, int tipo, const QDate &de, const QDate &ate)
{
    const auto &tipos = tiposMovimento();
    if (tipo < 0 || tipo >= int(tipos.size()))
        throw std::out_of_range("tipo de movimento");
    const TipoMovimento &t = tipos[size_t(tipo)];
    const QVariantMap periodo{{QStringLiteral("D1"), de}, {QStringLiteral("D2"), ate}};
    return qv::db::runInTransaction(conexao, [&](qv::db::Transaction &tr) -> qint64 {
        if (t.linhas.isEmpty()) {
            const qint64 n = qv::db::selectValue(
                                 tr, QStringLiteral("SELECT COUNT(*) FROM %1 M WHERE %2").arg(t.tabela, t.condicao), periodo)
                                 .toLongLong();
            if (n > 0)
                qv::db::execute(tr, QStringLiteral("DELETE FROM %1 M WHERE %2").arg(t.tabela, t.condicao), periodo);
            return n;
        }
        // The rows chosen now are the ones that go, with their lines: deleting a kit's
        // composition must not free another product of the same run.
        std::vector<qint64> chaves, vinculos;
        {
            qv::db::Query q(tr, QStringLiteral("SELECT M.%1, M.%2 FROM %3 M WHERE %4")
                                    .arg(t.chave, t.vinculo, t.tabela, t.condicao));
            q.bindAll(periodo);
            while (q.next()) {
                chaves.push_back(q.value(0).toLongLong());
                if (!q.isNull(1))
                    vinculos.push_back(q.value(1).toLongLong());
            }
        }
        for (const QString &linha : t.linhas) {
            const QStringList tc = linha.split(QLatin1Char('.'));
            for (size_t i = 0; i < vinculos.size(); i += kPacote)
                qv::db::execute(tr, QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)")
                                        .arg(tc[0], tc[1], lista(vinculos, i, std::min(vinculos.size(), i + kPacote))));
        }
        for (size_t i = 0; i < chaves.size(); i += kPacote)
            qv::db::execute(tr, QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)")
                                    .arg(t.tabela, t.chave, lista(chaves, i, std::min(chaves.size(), i + kPacote))));
        return qint64(chaves.size());
    });
}

} // namespace qv::maintenance::movements
