#include "qv/stock/purchases/purchasedeletion.h"

#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/services/rotinas.h"
#include "qv/stock/purchases/purchaserows.h"

#include <algorithm>
#include <optional>

namespace qv::stock::purchases {

namespace {

struct Recusa
{
    QString mensagem;
};

// Takes the lines' quantities out of stock and grid rows, deletes the lines, the unpaid
// payables and the header. Refuses (Recusa) a purchase with a settled instalment.
void apagarCompra(qv::db::Transaction &tr, qint64 compra, const std::vector<LinhaCompra> &linhas)
{
    if (const auto paga = PurchaseDeletion::parcelaPaga(tr, compra))
        throw Recusa{kMsgParcelaPaga.arg(paga->numero, paga->vencimento.toString(QStringLiteral("dd/MM/yyyy")))};
    // the two statements prepared once for every line
    qv::db::Query produto(tr, QStringLiteral("UPDATE PRODUTOS SET ESTOQ_PROD = COALESCE(ESTOQ_PROD, 0) - :Q WHERE COD_PROD = :C"));
    qv::db::Query grade(tr, QStringLiteral("UPDATE GRADE SET QT_GD = COALESCE(QT_GD, 0) - :Q WHERE AUTOCOD_GD = :G"));
    // the one lock order of every writer of several rows: products by key, then grid rows by key
    std::vector<const LinhaCompra *> ordem;
    for (const LinhaCompra &l : linhas)
        ordem.push_back(&l);
    std::stable_sort(ordem.begin(), ordem.end(),
                     [](const LinhaCompra *a, const LinhaCompra *b) { return a->CODPROD_CD < b->CODPROD_CD; });
    for (const LinhaCompra *l : ordem)
        if (produto.bindAll({{QStringLiteral("Q"), QVariant::fromValue(l->QT_CD)}, {QStringLiteral("C"), l->CODPROD_CD}})
                .execute()
            != 1)
            throw qv::db::DbError(kMsgProdutoSumiu.arg(l->CODPROD_CD));
    std::stable_sort(ordem.begin(), ordem.end(),
                     [](const LinhaCompra *a, const LinhaCompra *b) { return a->GRADE_CD < b->GRADE_CD; });
    for (const LinhaCompra *l : ordem)
        if (l->GRADE_CD > 0
            && grade.bindAll({{QStringLiteral("Q"), QVariant::fromValue(l->QT_CD)}, {QStringLiteral("G"), l->GRADE_CD}})
                       .execute()
                   != 1)
            throw qv::db::DbError(kMsgGradeSumiu.arg(l->GRADE_CD).arg(l->CODPROD_CD));
    qv::db::execute(tr, QStringLiteral("DELETE FROM COMPRAS_DET WHERE CODCOMPRA_CD = :C"), {{QStringLiteral("C"), compra}});
    qv::db::execute(tr, QStringLiteral("DELETE FROM PAGAR WHERE COD_COMPRA_PAG = :C AND DATAPAG_PAG IS NULL"),
                    {{QStringLiteral("C"), compra}});
    if (qv::db::execute(tr, QStringLiteral("DELETE FROM COMPRAS WHERE AUTOCOD_COM = :C"), {{QStringLiteral("C"), compra}}) != 1)
        throw qv::db::DbError(QStringLiteral("Esta compra não existe mais (excluída em outro terminal)."));
}

} // namespace

PurchaseDeletion::PurchaseDeletion(qv::db::Connection &conexao, OpcoesExclusao opcoes)
    : m_con(conexao), m_op(std::move(opcoes))
{
}

std::optional<PurchaseDeletion::ParcelaPaga> PurchaseDeletion::parcelaPaga(qv::db::Transaction &tr, qint64 compra)
{
    const auto r = qv::db::selectRow(tr,
                                     QStringLiteral("SELECT FIRST 1 N_PARC_PAG, VENC_PAG FROM PAGAR WHERE COD_COMPRA_PAG = :C "
                                                    "AND DATAPAG_PAG IS NOT NULL ORDER BY VENC_PAG, N_PARC_PAG"),
                                     {{QStringLiteral("C"), compra}});
    if (!r)
        return std::nullopt;
    return ParcelaPaga{r->value(QStringLiteral("N_PARC_PAG")).toString().trimmed(),
                       r->value(QStringLiteral("VENC_PAG")).toDate()};
}

bool PurchaseDeletion::excluirCompra(qint64 compra)
{
    QString nf, fornecedor;
    try {
        qv::db::runInTransaction(m_con, [&](qv::db::Transaction &tr) {
            const auto cab = lerCabecalho(tr, compra);
            if (!cab)
                throw qv::db::DbError(QStringLiteral("Esta compra não existe mais (excluída em outro terminal)."));
            nf = QString::number(cab->N_NF_COM);
            fornecedor = cab->NOMFOR_COM;
            apagarCompra(tr, compra, lerLinhasCompra(tr, compra));
        });
    } catch (const Recusa &r) {
        qv::Messages::warning(r.mensagem, m_op.parent);
        return false;
    } catch (const qv::db::DbError &e) {
        qv::Messages::warning(kMsgFalhaExclusaoCompra + QStringLiteral("\n\n") + e.message(), m_op.parent);
        return false;
    }
    if (m_op.monitorar && m_op.gravarMonit)
        m_op.gravarMonit(QStringLiteral("EFETUARAM A EXCLUSÃO DA NOTA DE ENTRADA Nº: ") + nf + QStringLiteral(" DO FORNECEDOR  ")
                             + fornecedor,
                         m_op.codOperador);
    return true;
}

PurchaseDeletion::Resultado PurchaseDeletion::excluirLinha(qint64 compra, qint64 linha)
{
    Resultado res = Resultado::Falhou;
    QString textoMonit;
    try {
        res = qv::db::runInTransaction(m_con, [&](qv::db::Transaction &tr) {
            const auto cab = lerCabecalho(tr, compra);
            std::vector<LinhaCompra> linhas = lerLinhasCompra(tr, compra);
            auto it = std::find_if(linhas.begin(), linhas.end(), [&](const LinhaCompra &l) { return l.AUTOCOD_CD == linha; });
            if (!cab || it == linhas.end())
                throw qv::db::DbError(QStringLiteral("Este item não existe mais nesta compra (excluído em outro terminal)."));
            textoMonit = QStringLiteral("EFETUARAM A EXCLUSÃO DA ENTRADA DO PRODUTO: ") + QString::number(it->AUTOCOD_CD)
                         + QStringLiteral("  ") + it->NOMEPROD_CD + QStringLiteral(" NF Nº") + QString::number(cab->N_NF_COM);
            if (linhas.size() == 1) {
                apagarCompra(tr, compra, linhas);
                return Resultado::CompraExcluida;
            }
            qv::Decimal custoAntes;
            for (const LinhaCompra &l : linhas)
                custoAntes += l.CUSTF_CD * l.QT_CD;
            moverEstoque(tr, it->CODPROD_CD, it->GRADE_CD, -it->QT_CD);
            qv::db::execute(tr, QStringLiteral("DELETE FROM COMPRAS_DET WHERE AUTOCOD_CD = :L"), {{QStringLiteral("L"), linha}});
            linhas.erase(it);
            // the header follows the lines left
            qv::Decimal custoF, produtos, ipi, outros;
            for (const LinhaCompra &l : linhas) {
                custoF += l.CUSTF_CD * l.QT_CD;
                produtos += l.CUST_CD * l.QT_CD;
                ipi += l.QT_CD * l.VLRIPI_CD;
                outros += l.QT_CD * l.CUST_CD * l.C_EXTRA_CD / qv::Decimal(100);
            }
            qv::Decimal total = qv::ArredondaPorDecimal(2, custoF);
            // the unpaid instalments take the line's value off; the total keeps what the
            // operator added to it in the payables
            const qv::Decimal diferenca = total - qv::ArredondaPorDecimal(2, custoAntes);
            try {
                if (parcelasSeguemTotal(tr, compra, diferenca))
                    total = cab->TOTAL_COM + diferenca.roundedHalfAwayFromZero(2);
            } catch (const RecusaParcelas &r) {
                throw Recusa{r.mensagem};
            }
            QVariantMap v{{QStringLiteral("T"), QVariant::fromValue(total)}, {QStringLiteral("C"), compra}};
            QString sql = QStringLiteral("UPDATE COMPRAS SET TOTAL_COM = :T");
            if (cab->FRETE_IND && *cab->FRETE_IND > qv::Decimal()) {
                sql += QStringLiteral(", FRETE_VLR = :F");
                v.insert(QStringLiteral("F"), QVariant::fromValue(total - outros - (produtos + ipi)));
            }
            qv::db::execute(tr, sql + QStringLiteral(" WHERE AUTOCOD_COM = :C"), v);
            return Resultado::LinhaExcluida;
        });
    } catch (const Recusa &r) {
        qv::Messages::warning(r.mensagem, m_op.parent);
        return Resultado::Falhou;
    } catch (const qv::db::DbError &e) {
        qv::Messages::warning(kMsgFalhaExclusaoLinha + QStringLiteral("\n\n") + e.message(), m_op.parent,
                              QStringLiteral("CONTROLE DE COMPRAS"));
        return Resultado::Falhou;
    }
    if (m_op.monitorar && m_op.gravarMonit)
        m_op.gravarMonit(textoMonit, m_op.codOperador);
    qv::Messages::plain(res == Resultado::CompraExcluida ? kMsgUltimaLinhaExcluida : kMsgLinhaExcluida, m_op.parent);
    return res;
}

} // namespace qv::stock::purchases
