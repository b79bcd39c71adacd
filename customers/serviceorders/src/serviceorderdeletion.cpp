#include "qv/customers/serviceorders/serviceorderdeletion.h"

#include "qv/customers/serviceorders/serviceordersave.h"
#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/format.h"
#include "qv/sales/deletion/saledeletion.h"
#include "qv/sales/model/movimentoestoque.h"

#include <stdexcept>

namespace qv::customers::serviceorders {

using qv::Decimal;
using qv::db::Transaction;

namespace {

// A step that failed: its message, with the error's detail where the step shows it.
struct FalhaPasso
{
    QString mensagem;
};

QString detalhe(const std::exception &e)
{
    if (auto *db = dynamic_cast<const qv::db::DbError *>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}

Decimal cents(Decimal d) { return d.roundedHalfAwayFromZero(2); }
QVariant dinheiro(Decimal d) { return qv::db::toVariant(cents(d)); }

} // namespace

DecisaoExclusao decidirExclusao(AlvoExclusao alvo, bool concluida, const PermissoesOrdem &p, int autorizacaoTemp,
                                bool modoTroca)
{
    const bool autorizado = autorizacaoTemp == 1;
    if (concluida) {
        if (p.excTrocar == 1 || autorizado)
            return {true, {}};
        return {false, kMsgSemPermExcTrocar};
    }
    if ((alvo == AlvoExclusao::Produto && modoTroca) || p.excVedit == 1 || autorizado)
        return {true, {}};
    return {false, alvo == AlvoExclusao::Servico ? kMsgSemPermServicoEdicao : kMsgSemPermExcVedit};
}

ServiceOrderDeletion::ServiceOrderDeletion(qv::db::Connection &c, ContextoExclusaoOrdem ctx) : m_c(c), m_ctx(std::move(ctx)) {}

QDate ServiceOrderDeletion::hoje() const { return m_ctx.hoje.isValid() ? m_ctx.hoje : QDate::currentDate(); }

void ServiceOrderDeletion::passo(const QString &nome) const
{
    if (m_ctx.antesDoPasso)
        m_ctx.antesDoPasso(nome);
}

// ---- the whole order ------------------------------------------------------------------------------

ResultadoExclusaoOrdem ServiceOrderDeletion::excluirOrdem(const ServiceOrderDraft &o)
{
    ResultadoExclusaoOrdem res;
    const int numero = o.registro.AUTOCOD;
    // the order's own rows, after its sale's
    auto apagarOrdem = [&](Transaction &tr) {
        const QVariantMap n{{QStringLiteral("N"), numero}};
        passo(QStringLiteral("checklist"));
        qv::db::execute(tr, QStringLiteral("DELETE FROM ORDEM_CHECKLIST WHERE COD_ORDEM_ITEM = :N"), n);
        passo(QStringLiteral("servicos"));
        qv::db::execute(tr, QStringLiteral("DELETE FROM SERVICO WHERE N_ORDSV = :N"), n);
        passo(QStringLiteral("ordem"));
        qv::db::execute(tr, QStringLiteral("DELETE FROM ORDEM_SERV WHERE AUTOCOD = :N"), n);
    };

    bool temVenda = false;
    try {
        if (o.numeroVenda > 0) {
            Transaction tr(m_c, qv::db::TransactionMode::ReadOnly);
            temVenda = qv::db::selectValue(tr, QStringLiteral("SELECT 1 FROM VENDAS WHERE AUTOCOD_VEN = :A"),
                                           {{QStringLiteral("A"), o.numeroVenda}})
                           .isValid();
            tr.commit();
        }
        if (!temVenda)
            qv::db::runInTransaction(m_c, apagarOrdem);
    } catch (const std::exception &e) {
        res.mensagens << detalhe(e) << kMsgOrdemNaoExcluida;
        return res;
    }
    if (temVenda) {
        // the sale and every money row its conclusion wrote, in the same transaction as the order
        qv::sales::deletion::ContextoExclusao ctx;
        ctx.codOperador = m_ctx.codOperador;
        ctx.hoje = hoje();
        ctx.antesDoPasso = m_ctx.antesDoPasso;
        qv::sales::deletion::OpcoesExclusaoVenda op;
        op.ordemServico = true;
        op.devolverEstoque = o.registro.TIPO == kTipoProdServ;
        op.junto = apagarOrdem;
        const auto r = qv::sales::deletion::SaleDeletion(m_c, ctx).excluirVenda(o.numeroVenda, op);
        if (!r.ok) {
            res.recusada = r.recusada;
            res.mensagens = r.mensagens;
            if (!r.recusada && !res.mensagens.isEmpty())
                res.mensagens.last() = kMsgOrdemNaoExcluida;
            return res;
        }
    }
    if (m_ctx.registrar) {
        const QString num = qv::formatCode(numero);
        m_ctx.registrar(QStringLiteral("EXCLUÍRAM A ORDEM DE SERVIÇO Nº: ") + num + QStringLiteral("COM ID: ")
                        + o.registro.ID_ORD + QStringLiteral("  DO CLIENTE: ") + o.nomeCliente.trimmed());
        m_ctx.registrar(QStringLiteral("EFETUARAM A EXCLUSÃO DA ORDEM DE SERVIÇO: ") + num
                        + QStringLiteral("  E o produto para conserto era:") + o.registro.NOMEPROD_ORD);
    }
    res.ok = true;
    res.mensagens << kMsgOrdemExcluida;
    return res;
}

// ---- a service line ---------------------------------------------------------------------------------

ResultadoExclusaoOrdem ServiceOrderDeletion::excluirServico(ServiceOrderDraft &o, std::size_t indice)
{
    ResultadoExclusaoOrdem res;
    if (indice >= o.servicos.size())
        return res;
    const LinhaServicoOrdem linha = o.servicos[indice];
    ServiceOrderDraft depois = o;
    depois.servicos.erase(depois.servicos.begin() + std::ptrdiff_t(indice));
    depois.recalcularServicos();
    bool existia = false;
    if (!o.nova && linha.AUTOCOD != 0) {
        try {
            // the line and the order's totals together, also when the last line goes
            qv::db::runInTransaction(m_c, [&](Transaction &tr) {
                const QVariantMap a{{QStringLiteral("A"), linha.AUTOCOD}};
                passo(QStringLiteral("servico"));
                existia = qv::db::execute(tr, QStringLiteral("DELETE FROM SERVICO WHERE AUTOCOD = :A"), a) > 0;
                if (!existia)
                    return;
                passo(QStringLiteral("ordem"));
                atualizarOrdemMestre(tr, depois);
            });
        } catch (const std::exception &e) {
            res.mensagens << detalhe(e);
            return res;
        }
    }
    if (existia && m_ctx.registrar)
        m_ctx.registrar(QStringLiteral("EXCLUIRAM O SERVIÇO: ") + QString::number(linha.COD_SERV) + QStringLiteral("  ")
                        + linha.DESC_SERV + QStringLiteral(" ORDEM Nº ") + qv::formatCode(o.registro.AUTOCOD));
    o = std::move(depois);
    res.ok = true;
    return res;
}

// ---- a product line ---------------------------------------------------------------------------------

ResultadoExclusaoProduto ServiceOrderDeletion::excluirProduto(ServiceOrderDraft &o, std::size_t indice, bool troca)
{
    ResultadoExclusaoProduto res;
    if (indice >= o.produtos.size())
        return res;
    const LinhaProdutoOrdem linha = o.produtos[indice];
    ServiceOrderDraft depois = o;
    depois.produtos.erase(depois.produtos.begin() + std::ptrdiff_t(indice));
    const Decimal totalAntes = o.descProdutos.total;
    Decimal indiceVenda;

    auto executar = [&](const QString &nome, const QString &mensagem, const std::function<void()> &f) {
        try {
            passo(nome);
            f();
        } catch (const qv::db::DbError &e) {
            if (e.isUpdateConflict())
                throw;   // the whole deletion runs again
            throw FalhaPasso{mensagem.isEmpty() ? e.message() : mensagem + e.message()};
        } catch (const FalhaPasso &) {
            throw;
        } catch (const std::exception &e) {
            throw FalhaPasso{mensagem + detalhe(e)};
        }
    };

    try {
        if (linha.AUTOCOD_VD != 0)   // a line never stored: no statement at all
        qv::db::runInTransaction(m_c, [&](Transaction &tr) {
            res.gravada = false;
            res.credito = {};
            depois = o;
            depois.produtos.erase(depois.produtos.begin() + std::ptrdiff_t(indice));
            const auto r = qv::db::selectRow(
                tr, QStringLiteral("SELECT D.CODPROD_VD, D.QT_VD, D.TOTAL_VD, D.DESC_VD, D.GRADE_VD, D.USA_COMPOS, "
                                   "V.T_COMISSAO_VEN, V.IND_DESC_VEN FROM VENDAS_DET D "
                                   "LEFT JOIN VENDAS V ON V.AUTOCOD_VEN = D.COD_VD WHERE D.AUTOCOD_VD = :I"),
                {{QStringLiteral("I"), linha.AUTOCOD_VD}});
            if (!r)
                return;   // not stored (or gone meanwhile): the window's line only
            res.gravada = true;
            indiceVenda = qv::db::toDecimal(r->value(QStringLiteral("IND_DESC_VEN")));

            // ---- stock, grid row and kit parts back
            qv::sales::LinhaVenda lv;
            lv.CODPROD_VD = r->value(QStringLiteral("CODPROD_VD")).toInt();
            lv.QT_VD = qv::db::toDecimal(r->value(QStringLiteral("QT_VD")));
            lv.GRADE_VD = r->value(QStringLiteral("GRADE_VD")).toInt();
            lv.USA_COMPOS = r->value(QStringLiteral("USA_COMPOS")).toString();
            qv::sales::MovimentoEstoque estoque(tr, [&](const QString &falha, const std::function<void()> &f) {
                executar(falha == kMsgFalhaEstoqueProduto ? QStringLiteral("estoque") : QStringLiteral("componentes"),
                         falha, f);
            });
            const QString falhaKit = qv::sales::deletion::falhaComponentes(linha.NOME_PROD_VD);
            try {
                estoque.saida(lv, kMsgFalhaEstoqueProduto, kMsgFalhaEstoqueProduto, falhaKit);
                estoque.gravar(+1);
            } catch (const FalhaPasso &f) {
                // a kit's part shows its own text, without the detail
                throw FalhaPasso{f.mensagem.startsWith(falhaKit) ? falhaKit : f.mensagem};
            }

            // ---- commission rate and the line's credit
            Decimal taxa;
            if (o.paga()) {
                const Decimal comissao = qv::db::toDecimal(r->value(QStringLiteral("T_COMISSAO_VEN")));
                if (totalAntes > Decimal())
                    taxa = comissao / totalAntes * Decimal(100);
            }
            if (troca) {
                // what the customer paid for the whole line
                const Decimal total = qv::db::toDecimal(r->value(QStringLiteral("TOTAL_VD")));
                const QVariant desc = r->value(QStringLiteral("DESC_VD"));
                res.credito = !desc.isNull() ? cents(total - qv::db::toDecimal(desc))
                                             : cents(total - total * indiceVenda / Decimal(100));
            }

            // ---- the line
            executar(QStringLiteral("linha"), kMsgFalhaExcluirVendaDetalhe, [&] {
                qv::db::execute(tr, QStringLiteral("DELETE FROM VENDAS_DET WHERE AUTOCOD_VD = :I"),
                                {{QStringLiteral("I"), linha.AUTOCOD_VD}});
            });

            // ---- totals: during an exchange the products total stays what was paid
            DescontoOrdem &d = depois.descProdutos;
            d.subtotal = depois.subtotalProdutos();
            const Decimal pct = d.percentualNumero();
            if (!pct.isZero()) {
                d.valor = cents(pct * d.subtotal / Decimal(100));
                if (!troca)
                    d.total = d.subtotal - d.valor;
            } else {
                if (!troca)
                    d.total = d.subtotal;
                d.percentual = QStringLiteral("0");
            }
            executar(QStringLiteral("totais"), kMsgFalhaExcluirVendaDetalhe, [&] {
                qv::db::execute(tr,
                                QStringLiteral("UPDATE VENDAS SET T_COMISSAO_VEN = :C, VLR_DES_VEN = :D, VLR_TOTAL_VEN = :T, "
                                               "IND_DESC_VEN = :I WHERE AUTOCOD_VEN = :A"),
                                {{QStringLiteral("C"), dinheiro(d.total * taxa / Decimal(100))},
                                 {QStringLiteral("D"), dinheiro(d.valor)},
                                 {QStringLiteral("T"), dinheiro(d.total + depois.descServicos.total)},
                                 {QStringLiteral("I"), qv::db::toVariant(pct.roundedHalfAwayFromZero(3))},
                                 {QStringLiteral("A"), o.numeroVenda}});
            });
            executar(QStringLiteral("ordem"), kMsgFalhaExcluirVendaDetalhe, [&] { atualizarOrdemMestre(tr, depois); });
        });
    } catch (const FalhaPasso &f) {
        res.credito = {};
        res.mensagens << f.mensagem << kMsgFalhaExcluirVenda;
        return res;
    } catch (const std::exception &e) {
        res.credito = {};
        res.mensagens << detalhe(e) << kMsgFalhaExcluirVenda;
        return res;
    }

    if (!res.gravada) {
        // a line never stored: the window's totals only
        depois.recalcularProdutos();
        o = std::move(depois);
        res.ok = true;
        res.mensagens << kMsgProdutoNaoGravadoExcluido;
        return res;
    }
    if (m_ctx.registrar)
        m_ctx.registrar(QStringLiteral("EXCLUIRAM O PRODUTO: ") + QString::number(linha.CODPROD_VD) + QStringLiteral("  ")
                        + linha.NOME_PROD_VD + QStringLiteral(" DA ORDEM DE SERVIÇO Nº ")
                        + qv::formatCode(o.registro.AUTOCOD));
    if (troca)
        res.linhaTrocada = entradaTroca(linha.CODPROD_VD, linha.NOME_PROD_VD, indiceVenda, res.credito);
    o = std::move(depois);
    res.ok = true;
    res.mensagens << kMsgProdutoExcluido;
    return res;
}

// ---- the exchange's records ---------------------------------------------------------------------------

QString entradaTroca(int codProd, const QString &nome, Decimal indiceDesconto, Decimal valor)
{
    return QStringLiteral("Cód.: ") + QString::number(codProd) + QLatin1Char(' ') + nome.trimmed()
        + QStringLiteral(" Descto: ") + textoNumero(indiceDesconto) + QStringLiteral("% Vlr.: ") + qv::formatMoney(valor)
        + QStringLiteral("\r\n");
}

QString produtosInclusos(const ServiceOrderDraft &o, const std::vector<LinhaProdutoOrdem> &linhas)
{
    const Decimal pct = o.descProdutos.percentualNumero();
    QString lista;
    for (const LinhaProdutoOrdem &l : linhas)
        lista += entradaTroca(l.CODPROD_VD, l.NOME_PROD_VD, pct, cents(l.VLR_VD - pct * l.VLR_VD / Decimal(100)));
    return lista;
}

void gravarProdutosInclusos(Transaction &tr, int codTroca, const QString &lista)
{
    qv::db::execute(tr, QStringLiteral("UPDATE TROCAS SET PROD_INCLUSO = :P WHERE AUTCOD = :A"),
                    {{QStringLiteral("P"), lista.left(1024)}, {QStringLiteral("A"), codTroca}});
}

std::optional<VendaDaTroca> lerVendaDaTroca(qv::db::Connection &c, int autocodVen)
{
    Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(
        tr, QStringLiteral("SELECT V.AUTOCOD_VEN, V.N_PED_VEN, V.DATA_VEN, V.CODCLI_VEN, V.CODVENDOR_VEN, V.MEIO_PAGTO_VEN, "
                           "V.FORM_PG_VEN, COALESCE(C.NOME_CLI, V.CLIENTE_AVULSO_VEN) AS NOME FROM VENDAS V "
                           "LEFT JOIN CLIENTES C ON C.COD_CLI = V.CODCLI_VEN WHERE V.AUTOCOD_VEN = :A"),
        {{QStringLiteral("A"), autocodVen}});
    tr.commit();
    if (!r)
        return std::nullopt;
    VendaDaTroca v;
    v.autocod = autocodVen;
    v.pedido = r->value(QStringLiteral("N_PED_VEN")).toInt();
    v.data = r->value(QStringLiteral("DATA_VEN")).toDate();
    v.cliente = r->value(QStringLiteral("CODCLI_VEN")).toInt();
    v.vendedor = r->value(QStringLiteral("CODVENDOR_VEN")).toInt();
    v.meioPagto = r->value(QStringLiteral("MEIO_PAGTO_VEN")).toString().trimmed();
    v.formaPagto = r->value(QStringLiteral("FORM_PG_VEN")).toString().trimmed();
    v.nomeCliente = r->value(QStringLiteral("NOME")).toString().trimmed();
    return v;
}

std::optional<VendedorTroca> lerVendedor(qv::db::Connection &c, int codigo)
{
    if (codigo == 0)
        return std::nullopt;
    Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(tr, QStringLiteral("SELECT NOME_VDD, LIMIT_DESC_VDD, COMIS_AV_VDD, COMIS_AP_VDD "
                                                        "FROM VENDEDOR WHERE AUTCOD_VDD = :C"),
                                     {{QStringLiteral("C"), codigo}});
    tr.commit();
    if (!r)
        return std::nullopt;
    return VendedorTroca{r->value(QStringLiteral("NOME_VDD")).toString().trimmed(),
                         qv::db::toDecimal(r->value(QStringLiteral("LIMIT_DESC_VDD"))),
                         qv::db::toDecimal(r->value(QStringLiteral("COMIS_AV_VDD"))),
                         qv::db::toDecimal(r->value(QStringLiteral("COMIS_AP_VDD")))};
}

} // namespace qv::customers::serviceorders
