/*
 * Turns a saved purchase order into the content of a purchase draft. One function checks whether
 * the conversion may go ahead, asking the user when a purchase for the same supplier and order
 * number exists; another copies the header and adds the products. Lines are first grouped by
 * product and then added group by group, because grid rows of one product must reach the draft in
 * a single call. Lines that cannot be taken over are gathered and reported in one warning at the
 * end, while the accepted ones stay in the draft.
 */
#include "qv/stock/orders/orderconversion.h"

#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/stock/purchases/purchasedraft.h"
#include "qv/stock/purchases/purchaserows.h"

#include <map>

namespace qv::stock::orders {

using qv::stock::purchases::ItemCompra;
using qv::stock::purchases::ProdutoCompra;
using qv::stock::purchases::PurchaseDraft;
using qv::stock::purchases::QuantidadeGrade;
using qv::stock::purchases::decimalDe;

namespace {

// Reads the product's present register data; an empty result means that no row has this code. The
// \"S\" flags are trimmed before the comparison, so padding blanks do not turn them into a no.
std::optional<ProdutoCompra> produto(qv::db::Connection &con, qint64 codigo)
{
    qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(
        tr,
        QStringLiteral("SELECT USA_GRADE, NOME_PROD, ESTOQ_PROD, C_EXTRA_PROD, CUST_PROD, IPI_PROD, FRETE_PROD, "
                       "CODFOR_PROD, CUSTF_PROD, FRETE_SOBRE_CI_PROD FROM PRODUTOS WHERE COD_PROD = :C"),
        {{QStringLiteral("C"), codigo}});
    tr.commit();
    if (!r)
        return std::nullopt;
    ProdutoCompra p;
    p.COD_PROD = codigo;
    p.NOME_PROD = r->value(QStringLiteral("NOME_PROD")).toString();
    p.usaGrade = r->value(QStringLiteral("USA_GRADE")).toString().trimmed() == QLatin1String("S");
    p.ESTOQ_PROD = decimalDe(r->value(QStringLiteral("ESTOQ_PROD")));
    p.C_EXTRA_PROD = decimalDe(r->value(QStringLiteral("C_EXTRA_PROD")));
    p.CUST_PROD = decimalDe(r->value(QStringLiteral("CUST_PROD")));
    p.IPI_PROD = decimalDe(r->value(QStringLiteral("IPI_PROD")));
    p.FRETE_PROD = decimalDe(r->value(QStringLiteral("FRETE_PROD")));
    p.CUSTF_PROD = decimalDe(r->value(QStringLiteral("CUSTF_PROD")));
    p.CODFOR_PROD = r->value(QStringLiteral("CODFOR_PROD")).toLongLong();
    p.freteSobreCustoIpi = r->value(QStringLiteral("FRETE_SOBRE_CI_PROD")).toString().trimmed() == QLatin1String("S");
    return p;
}

// Costs come from the order line, not from the product register. The quantity is that of this one
// line; preencher replaces it with a sum for grid products.
ItemCompra itemDaLinha(const LinhaPedido &l)
{
    ItemCompra i;
    i.quantidade = l.QT_PED;
    i.custoUnitario = l.CUST_PED;
    i.custoFinal = l.CUSTF_PED;
    i.ipi = l.IPI_PED;
    i.frete = l.FRETE_PED;
    i.outros = l.OUTROS_PED;
    return i;
}

// The grid rows of a product share one ItemCompra and so one set of costs; a line that differs in
// any of these five values cannot join the group.
bool mesmosCustos(const LinhaPedido &a, const LinhaPedido &b)
{
    return a.CUST_PED == b.CUST_PED && a.CUSTF_PED == b.CUSTF_PED && a.IPI_PED == b.IPI_PED &&
           a.FRETE_PED == b.FRETE_PED && a.OUTROS_PED == b.OUTROS_PED;
}

} // namespace

std::optional<qint64> OrderConversion::compraComMesmoPedido(qv::db::Connection &conexao, const CabecalhoPedido &c)
{
    // The order number is text here but is compared as a number: \" 0123 \" looks for 123, while
    // \"12A\", a blank or zero gives no match without asking the database.
    bool ok = false;
    const qint64 numero = c.N_PEDM.trimmed().toLongLong(&ok);
    if (!ok || numero <= 0 || c.CODFOR_PEDM <= 0)
        return std::nullopt;
    qv::db::Transaction tr(conexao, qv::db::TransactionMode::ReadOnly);
    const QVariant v = qv::db::selectValue(
        tr, QStringLiteral("SELECT FIRST 1 AUTOCOD_COM FROM COMPRAS WHERE CODFOR_COM = :F AND N_PED_COM = :N "
                           "ORDER BY AUTOCOD_COM"),
        {{QStringLiteral("F"), c.CODFOR_PEDM}, {QStringLiteral("N"), numero}});
    tr.commit();
    if (v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

// The checks stop at the first failure and show its message. The database search comes last, once
// the order is known to be saved, with lines and a supplier. A repeated conversion is not
// forbidden: it goes on if the user agrees.
bool OrderConversion::verificar(const PurchaseOrder &pedido, int nivelOperador, QWidget *parent)
{
    if (nivelOperador != 1 && nivelOperador != 2) {
        qv::Messages::warning(kMsgNivelConversao, parent);
        return false;
    }
    if (pedido.editando()) {
        qv::Messages::error(kMsgConversaoEmEdicao, parent);
        return false;
    }
    if (pedido.estado() != PurchaseOrder::Estado::Gravado || pedido.linhas().empty()) {
        qv::Messages::error(kMsgConversaoSemPedido, parent);
        return false;
    }
    if (pedido.cabecalho().CODFOR_PEDM <= 0) {
        qv::Messages::error(kMsgConversaoSemFornecedor, parent);
        return false;
    }
    if (const auto compra = compraComMesmoPedido(pedido.conexao(), pedido.cabecalho())) {
        // The purchase code is padded to seven digits, so 42 appears as 0000042.
        const QString texto = kMsgConversaoRepetida.arg(pedido.cabecalho().N_PEDM)
                                  .arg(*compra, 7, 10, QLatin1Char('0'));
        if (!qv::Messages::ask(texto, parent, true, qv::Messages::kTitle, qv::MsgIcon::Warning))
            return false;
    }
    return true;
}

// Works in two passes: the order's lines are grouped without touching the draft, then each group
// is looked up and added. It does not repeat the checks of verificar; an order number that is not
// numeric simply becomes 0.
ResultadoConversao OrderConversion::preencher(const PurchaseOrder &pedido, PurchaseDraft &compra, const QDate &hoje,
                                              QWidget *parent)
{
    const CabecalhoPedido &o = pedido.cabecalho();
    auto &c = compra.cabecalho();
    c.DATAC_COM = hoje.isValid() ? hoje : QDate::currentDate();
    c.N_PED_COM = o.N_PEDM.trimmed().toLongLong();
    c.CODFOR_COM = o.CODFOR_PEDM;
    c.NOMFOR_COM = o.NOMEFOR_PEDM;
    // Only the exact text \"FOB\" gives FOB; a blank or any other value becomes CIF.
    c.FRETE_TIPO = o.TIPOFRETE_PEDM == QLatin1String("FOB") ? QStringLiteral("FOB") : QStringLiteral("CIF");
    c.FORMPG_COM = QStringLiteral("A PRAZO");
    c.FRETE_IND = o.PORCFRETE_PEDM;
    c.FRETE_VLR = o.VLRFRETE_PEDM.value_or(qv::Decimal());

    ResultadoConversao res;
    // The purchase takes a product once: the grid lines of one product go together (one
    // call with their rows), a product met again outside its grid is reported.
    struct Grupo
    {
        // A copy of the product's first line, which supplies the costs and the description for the
        // whole group.
        LinhaPedido primeira;
        std::vector<QuantidadeGrade> grade;
    };
    // The map sorts by product code, so this list keeps the order of first appearance for the
    // draft.
    std::vector<qint64> ordem;
    std::map<qint64, Grupo> grupos;
    for (const LinhaPedido &l : pedido.linhas()) {
        // Free descriptions have no product to add; they are counted apart and do not appear in
        // the warning.
        if (l.CODPROD_PED <= 0) {
            ++res.descricoesLivres;
            continue;
        }
        auto it = grupos.find(l.CODPROD_PED);
        if (it == grupos.end()) {
            Grupo g{l, {}};
            // An empty grade list marks a product ordered without grid, and any later line of that
            // product is then refused.
            if (l.GRADE_PED > 0)
                g.grade.push_back({l.GRADE_PED, QString(), l.QT_PED});
            grupos.emplace(l.CODPROD_PED, std::move(g));
            ordem.push_back(l.CODPROD_PED);
            continue;
        }
        Grupo &g = it->second;
        // Say product 7 has 2 units of one grid row and 3 of another at equal costs: both land in
        // one group. A third line with a different cost, or without a grid row, goes to the
        // refused list by its description.
        if (l.GRADE_PED > 0 && !g.grade.empty() && mesmosCustos(g.primeira, l))
            g.grade.push_back({l.GRADE_PED, QString(), l.QT_PED});
        else
            res.recusadas << l.DESCPROD_PED;
    }

    for (qint64 codigo : ordem) {
        Grupo &g = grupos.at(codigo);
        auto p = produto(compra.conexao(), codigo);
        // The order keeps its own description, so a product no longer in the register can still be
        // named in the warning.
        if (!p) {
            res.recusadas << g.primeira.DESCPROD_PED;
            continue;
        }
        if (!g.grade.empty()) {
            // the grid rows' texts as the register holds them now
            qv::db::Transaction tr(compra.conexao(), qv::db::TransactionMode::ReadOnly);
            for (QuantidadeGrade &q : g.grade)
                q.DESCRICAO_GD = qv::db::selectValue(tr, QStringLiteral("SELECT DESCRICAO_GD FROM GRADE WHERE AUTOCOD_GD = :G"),
                                                     {{QStringLiteral("G"), q.AUTOCOD_GD}})
                                     .toString();
            tr.commit();
            // The order already distributes this product by grid rows, and that outweighs the flag
            // read from the register.
            p->usaGrade = true;
        }
        ItemCompra item = itemDaLinha(g.primeira);
        if (!g.grade.empty()) {
            // The item quantity must be the sum over the grid rows, not the first line's: 2 and 3
            // give 5.
            item.quantidade = {};
            for (const QuantidadeGrade &q : g.grade)
                item.quantidade += q.quantidade;
        }
        // Nenhum means that no field was rejected. The count is in order lines, not products, so a
        // product with three grid rows adds 3.
        if (compra.adicionar(*p, item, g.grade, parent) == qv::stock::purchases::CampoCompra::Nenhum)
            res.incluidas += g.grade.empty() ? 1 : int(g.grade.size());
        else
            res.recusadas << g.primeira.DESCPROD_PED;
    }
    if (!res.recusadas.isEmpty())
        qv::Messages::warning(kMsgLinhasNaoConvertidas.arg(res.recusadas.join(QStringLiteral("\r"))), parent);
    return res;
}

} // namespace qv::stock::orders
