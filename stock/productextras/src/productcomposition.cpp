#include "qv/stock/productextras/productcomposition.h"

#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/messages.h"
#include "qv/stock/products/productsave.h"

namespace qv::stock::productextras {

using qv::Decimal;

namespace {

void marcarComposto(qv::db::Transaction &tr, qint64 produto, bool composto)
{
    qv::db::execute(tr, QStringLiteral("UPDATE PRODUTOS SET USA_COMPOSI_PROD = :USA_COMPOS WHERE COD_PROD = :COD_PROD"),
                    {{QStringLiteral("USA_COMPOS"), composto ? QVariant(QStringLiteral("S")) : QVariant()},
                     {QStringLiteral("COD_PROD"), produto}});
}

} // namespace

QList<ParteComposicao> partesComposicao(qv::db::Connection &c, qint64 produto)
{
    QList<ParteComposicao> l;
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    for (const auto &r : qv::db::selectRows(tr, QStringLiteral("SELECT C.AUTCOD_COMP, C.COD_PROD_INC, P.NOME_PROD, C.QT_COMP, "
                                                               "C.PC_VENDACOMP FROM COMPOSI C LEFT JOIN PRODUTOS P ON "
                                                               "P.COD_PROD = C.COD_PROD_INC WHERE C.CODPROD_COMP = :C "
                                                               "ORDER BY C.AUTCOD_COMP"),
                                            {{QStringLiteral("C"), produto}}))
        l.push_back({r.value(QStringLiteral("AUTCOD_COMP")).toLongLong(), r.value(QStringLiteral("COD_PROD_INC")).toLongLong(),
                     r.value(QStringLiteral("NOME_PROD")).toString(), qv::db::toDecimal(r.value(QStringLiteral("QT_COMP"))),
                     qv::db::toDecimal(r.value(QStringLiteral("PC_VENDACOMP")))});
    return l;
}

ProductComposition::ProductComposition(qv::db::Connection &c, qint64 produto, Decimal precoPrazo)
    : m_c(c), m_produto(produto), m_precoPrazo(precoPrazo)
{
}

void ProductComposition::carregar()
{
    m_partes = partesComposicao(m_c, m_produto);
}

std::optional<ProdutoComponente> ProductComposition::consultar(qint64 codigo) const
{
    qv::db::Transaction tr(m_c, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(tr, QStringLiteral("SELECT USA_COMPOSI_PROD, NOME_PROD, PV_PRAZO_PROD FROM PRODUTOS "
                                                        "WHERE COD_PROD = :C"),
                                     {{QStringLiteral("C"), codigo}});
    if (!r)
        return std::nullopt;
    return ProdutoComponente{r->value(QStringLiteral("USA_COMPOSI_PROD")).toString().trimmed(),
                             r->value(QStringLiteral("NOME_PROD")).toString(), qv::db::toDecimal(r->value(QStringLiteral("PV_PRAZO_PROD")))};
}

ProductComposition::Recusa ProductComposition::incluir(const QString &codigoTexto, const QString &quantidadeTexto, Decimal preco,
                                                       QString *mensagem, bool *comoErro)
{
    auto recusa = [&](Recusa r, const QString &texto, bool erro = false) {
        if (mensagem)
            *mensagem = texto;
        if (comoErro)
            *comoErro = erro;
        return r;
    };
    if (quantidadeTexto.trimmed().isEmpty())
        return recusa(Recusa::Quantidade, msgcomposi::InformeQuantidade);
    const auto qt = qv::stock::products::lerQuantidade(quantidadeTexto);
    if (!qt || *qt <= Decimal())
        return recusa(Recusa::Quantidade, msgcomposi::QuantidadeInvalida);
    if (codigoTexto.trimmed().isEmpty())
        return recusa(Recusa::Codigo, msgcomposi::InformeCodigo);
    bool ok = false;
    const qint64 codigo = codigoTexto.trimmed().toLongLong(&ok);
    const auto p = ok ? consultar(codigo) : std::nullopt;
    if (!p)
        return recusa(Recusa::Codigo, msgcomposi::NaoExiste);
    if (p->usaComposicao == QLatin1String("S"))
        return recusa(Recusa::Codigo, msgcomposi::ComponenteComposto, true);
    if (codigo == m_produto)
        return recusa(Recusa::Codigo, msgcomposi::ProprioProduto);
    m_partes.push_back({0, codigo, p->nome, *qt, preco});
    return recusa(Recusa::Nenhuma, QString());
}

void ProductComposition::remover(int linha)
{
    if (linha >= 0 && linha < m_partes.size())
        m_partes.removeAt(linha);
}

bool ProductComposition::somaConfere() const
{
    const Decimal dezMil(10000);
    Decimal total;
    for (const auto &p : m_partes)
        total = (total + p.quantidade * p.preco * dezMil).roundedHalfAwayFromZero(0);
    return total == (m_precoPrazo * dezMil).roundedHalfAwayFromZero(0);
}

void ProductComposition::gravar()
{
    qv::db::runInTransaction(m_c, [&](qv::db::Transaction &tr) {
        qv::db::execute(tr, QStringLiteral("DELETE FROM COMPOSI WHERE CODPROD_COMP = :C"), {{QStringLiteral("C"), m_produto}});
        for (const auto &p : m_partes)
            qv::db::execute(tr, QStringLiteral("EXECUTE PROCEDURE COMPOSI_INS(NULL, :CODPROD_COMP, :COD_PROD_INC, :QT_COMP, "
                                               ":PC_VENDACOMP)"),
                            {{QStringLiteral("CODPROD_COMP"), m_produto}, {QStringLiteral("COD_PROD_INC"), p.codigo},
                             {QStringLiteral("QT_COMP"), p.quantidade.toDouble()},
                             {QStringLiteral("PC_VENDACOMP"), p.preco.toDouble()}});
        marcarComposto(tr, m_produto, !m_partes.isEmpty());
    });
}

bool confirmarComposicao(ProductComposition &c, QWidget *pai)
{
    if (!c.somaConfere() && !qv::Messages::ask(msgcomposi::SomaDiferente, pai))
        return false;
    try {
        c.gravar();
    } catch (const std::exception &e) {
        const auto *db = dynamic_cast<const qv::db::DbError *>(&e);
        qv::Messages::error(msgcomposi::Cancelado + QStringLiteral("\r\r") + (db ? db->message() : QString::fromUtf8(e.what())), pai);
        return false;
    }
    qv::Messages::info(msgcomposi::Gravada, pai);
    return true;
}

bool excluirParteComposicao(qv::db::Connection &c, qint64 produto, qint64 autcod)
{
    return qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        const QVariantMap p{{QStringLiteral("C"), produto}};
        qv::db::execute(tr, QStringLiteral("DELETE FROM COMPOSI WHERE AUTCOD_COMP = :A AND CODPROD_COMP = :C"),
                        {{QStringLiteral("A"), autcod}, {QStringLiteral("C"), produto}});
        const bool ultima = qv::db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM COMPOSI WHERE CODPROD_COMP = :C"), p).toInt() == 0;
        if (ultima)
            marcarComposto(tr, produto, false);
        return ultima;
    });
}

void excluirComposicao(qv::db::Connection &c, qint64 produto)
{
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        qv::db::execute(tr, QStringLiteral("DELETE FROM COMPOSI WHERE CODPROD_COMP = :C"), {{QStringLiteral("C"), produto}});
        marcarComposto(tr, produto, false);
    });
}

} // namespace qv::stock::productextras
