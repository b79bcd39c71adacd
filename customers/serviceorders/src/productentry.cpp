#include "qv/customers/serviceorders/productentry.h"

#include "qv/stock/picker/griddistribution.h"

namespace qv::customers::serviceorders {

using qv::Decimal;
namespace ie = qv::sales::itementry;

QString msgSoExiste(Decimal estoque)
{
    return QStringLiteral("Só existe [ ") + ie::numeroGeral(estoque)
           + QStringLiteral(" ] no estoque, não será possível vender a quantidade informada, pois seu Quorvel está "
                            "configurado para Não Permitir Vender com Estoque Zero!");
}

QString msgJaInclusos(Decimal soma)
{
    return QStringLiteral("A inclusão da quantidade desse produto ultrapassa o Saldo Disponível, pois neste mesmo "
                          "pedido já foram inclusos [ ")
           + ie::numeroGeral(soma) + QStringLiteral(" ] desse mesmo produto!");
}

void ProductEntry::esquecer()
{
    m_estoque = Decimal();
}

ConsultaProduto ProductEntry::consultar(const QString &codigo, const QString &quantidade, const QString &cfgVdPesqAvAp,
                                        int cfgEstZero)
{
    ConsultaProduto c;
    const QString t = codigo.trimmed();
    if (t.isEmpty()) {
        m_produto.reset();
        return c;
    }
    auto p = m_busca.buscar(t);
    if (!p) {
        m_produto.reset();
        c.resultado = ConsultaProduto::Resultado::NaoExiste;
        return c;
    }
    m_produto = p;
    c.produto = *p;
    // the service order knows no wholesale mode and no cash-price switch
    const ie::PrecoEscolhido preco = ie::escolherPreco(*p, false, cfgVdPesqAvAp, 0);
    c.preco = preco.valor;
    c.promocao = preco.promocao();
    if (p->inativo()) {
        c.resultado = ConsultaProduto::Resultado::Inativo;
        return c;
    }
    c.resultado = ConsultaProduto::Resultado::Encontrado;
    if (p->ESTOQ_PROD > Decimal()) {
        m_estoque = p->ESTOQ_PROD;
        m_minimo = p->ESTOQ_MIN_PROD;
    } else {
        m_estoque = Decimal();
        c.avisoSemEstoque = ie::msg::semEstoque(QString(), cfgEstZero == 1);
    }
    c.incluirJa = t.size() > 12 && quantidade.trimmed().isEmpty();
    return c;
}

std::optional<RecusaEntrada> ProductEntry::conferirInclusao(const QString &quantidade, const QString &codigo, bool paga,
                                                            int cfgEstZero) const
{
    const QString q = quantidade.trimmed();
    const Decimal qt = lerNumero(q).value_or(Decimal());
    if (q.isEmpty() || q == QLatin1String("0") || qt.isZero())
        return RecusaEntrada{kMsgInformeQuantidade, CampoEntrada::Quantidade};
    if (codigo.trimmed().isEmpty() || !m_produto)
        return RecusaEntrada{kMsgInformeProduto, CampoEntrada::Codigo};
    if (paga)
        return RecusaEntrada{kMsgOrdemPaga, CampoEntrada::Botao};
    if (cfgEstZero != 1 && qt > m_estoque)
        return RecusaEntrada{msgSoExiste(m_estoque), CampoEntrada::Quantidade};
    return std::nullopt;
}

std::optional<QString> ProductEntry::conferirSoma(const ServiceOrderDraft &o, int codprod, Decimal quantidade,
                                                  Decimal saldoMostrado, int cfgEstZero)
{
    if (cfgEstZero == 1)
        return std::nullopt;
    Decimal soma;
    for (const auto &l : o.produtos)
        if (l.CODPROD_VD == codprod)
            soma += l.QT_VD;
    if (soma + quantidade > saldoMostrado)
        return msgJaInclusos(soma);
    return std::nullopt;
}

std::vector<LinhaProdutoOrdem> ProductEntry::linhas(Decimal quantidade, Decimal preco,
                                                    const std::vector<qv::stock::picker::LinhaDistribuida> &grade) const
{
    std::vector<LinhaProdutoOrdem> r;
    if (!m_produto)
        return r;
    const ie::ProdutoVenda &p = *m_produto;
    auto base = [&](Decimal q) {
        LinhaProdutoOrdem l;
        l.CODPROD_VD = p.COD_PROD;
        l.NOME_PROD_VD = p.NOME_PROD;
        l.UND_PROD = p.UND_PROD.left(3);
        l.QT_VD = q;
        l.VLR_VD = preco;
        l.TOTAL_VD = (q * preco).roundedHalfAwayFromZero(2);
        l.COMISSAO_AV_PROD = p.COMISSAO_AV_PROD;
        l.COMISSAO_AP_PROD = p.COMISSAO_AP_PROD;
        l.USA_COMPOS = p.USA_COMPOSI_PROD.trimmed().left(1);
        l.CODBARRA_VD = p.CODBARRA_PROD.trimmed().left(20);
        return l;
    };
    if (!p.usaGrade()) {
        r.push_back(base(quantidade));
        return r;
    }
    for (const auto &g : grade) {
        if (!(g.quantidade > Decimal()))
            continue;
        LinhaProdutoOrdem l = base(g.quantidade);
        if (g.autocod > 0) {
            l.GRADE_VD = int(g.autocod);
            l.DESCR_GRADE = g.descricao.left(35);
            l.NOME_PROD_VD = p.NOME_PROD + QLatin1Char(' ') + g.descricao;
        }
        r.push_back(l);
    }
    return r;
}

} // namespace qv::customers::serviceorders
