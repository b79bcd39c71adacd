#include "qv/sales/itementry/itemcore.h"

#include "qv/valordigitado.h"

#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/format.h"
#include "qv/messages.h"
#include "qv/stock/picker/griddistribution.h"

#include <limits>

namespace qv::sales::itementry {

using qv::Decimal;
using qv::db::toDecimal;

namespace {

const QString kColunas = QStringLiteral(
    "SELECT COD_PROD, CODBARRA_PROD, USA_GRADE, UND_PROD, NOME_PROD, FOTO_PROD, PROMOCAO, PV_PRAZO_PROD, "
    "PV_VISTA_PROD, PROMOCAOAT, PV_PRAZOAT_PROD, PV_VISTAAT_PROD, ESTOQ_PROD, ESTOQ_MIN_PROD, USAR_PROD, "
    "USA_COMPOSI_PROD, COMISSAO_AV_PROD, COMISSAO_AP_PROD, COMISSAOAT_AV_PROD, COMISSAOAT_AP_PROD FROM PRODUTOS ");

std::optional<ProdutoVenda> ler(qv::db::Connection &c, const QString &where, const QVariant &valor)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, kColunas + where);
    q.bind(QStringLiteral("C"), valor);
    if (!q.next())
        return std::nullopt;
    ProdutoVenda p;
    p.COD_PROD = q.value(0).toInt();
    p.CODBARRA_PROD = q.value(1).toString();
    p.USA_GRADE = q.value(2).toString();
    p.UND_PROD = q.value(3).toString().trimmed();
    p.NOME_PROD = q.value(4).toString();
    p.FOTO_PROD = q.value(5).toString();
    p.PROMOCAO = toDecimal(q.value(6));
    p.PV_PRAZO_PROD = toDecimal(q.value(7));
    p.PV_VISTA_PROD = toDecimal(q.value(8));
    p.PROMOCAOAT = toDecimal(q.value(9));
    p.PV_PRAZOAT_PROD = toDecimal(q.value(10));
    p.PV_VISTAAT_PROD = toDecimal(q.value(11));
    p.ESTOQ_PROD = toDecimal(q.value(12));
    p.ESTOQ_MIN_PROD = toDecimal(q.value(13));
    p.USAR_PROD = q.value(14).toString();
    p.USA_COMPOSI_PROD = q.value(15).toString();
    p.COMISSAO_AV_PROD = toDecimal(q.value(16));
    p.COMISSAO_AP_PROD = toDecimal(q.value(17));
    p.COMISSAOAT_AV_PROD = toDecimal(q.value(18));
    p.COMISSAOAT_AP_PROD = toDecimal(q.value(19));
    q.close();
    tr.commit();
    return p;
}

} // namespace

std::optional<ProdutoVenda> BuscaProduto::porCodigo(qv::db::Connection &c, const QString &codigo)
{
    bool ok = false;
    const qlonglong n = codigo.trimmed().toLongLong(&ok);
    // COD_PROD is an integer: any other text cannot be a product code
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return std::nullopt;
    return ler(c, QStringLiteral("WHERE COD_PROD = :C"), int(n));
}

std::optional<ProdutoVenda> BuscaProduto::porCodigoBarra(qv::db::Connection &c, const QString &codigo)
{
    const QString t = codigo.trimmed();
    if (t.isEmpty() || t.size() > 20)
        return std::nullopt;
    return ler(c, QStringLiteral("WHERE CODBARRA_PROD = :C"), t);
}

std::optional<ProdutoVenda> BuscaProduto::buscar(const QString &codigo)
{
    const bool barraPrimeiro = m_contador > 3;
    auto primeira = barraPrimeiro ? &BuscaProduto::porCodigoBarra : &BuscaProduto::porCodigo;
    auto segunda = barraPrimeiro ? &BuscaProduto::porCodigo : &BuscaProduto::porCodigoBarra;
    if (auto p = primeira(m_conexao, codigo)) {
        m_contador = 0;
        m_ultimaChave = barraPrimeiro ? ChaveBusca::CodigoBarra : ChaveBusca::Codigo;
        return p;
    }
    if (auto p = segunda(m_conexao, codigo)) {
        m_contador = std::min(m_contador + 1, 4);
        m_ultimaChave = barraPrimeiro ? ChaveBusca::Codigo : ChaveBusca::CodigoBarra;
        return p;
    }
    return std::nullopt;
}

PrecoEscolhido escolherPreco(const ProdutoVenda &p, bool atacado, const QString &cfgVdPesqAvAp, int precoVistaAtivo)
{
    if (atacado && p.PROMOCAOAT > Decimal())
        return {p.PROMOCAOAT, TipoPreco::Promocao};
    if (!atacado && p.PROMOCAO > Decimal())
        return {p.PROMOCAO, TipoPreco::Promocao};
    if (cfgVdPesqAvAp.trimmed() != QLatin1String("AV") && precoVistaAtivo != 1)
        return {atacado ? p.PV_PRAZOAT_PROD : p.PV_PRAZO_PROD, TipoPreco::Prazo};
    return {atacado ? p.PV_VISTAAT_PROD : p.PV_VISTA_PROD, TipoPreco::Vista};
}

Comissoes comissoes(const ProdutoVenda &p, bool atacado)
{
    if (atacado)
        return {p.COMISSAOAT_AV_PROD, p.COMISSAOAT_AP_PROD};
    return {p.COMISSAO_AV_PROD, p.COMISSAO_AP_PROD};
}

bool excedeEstoque(Decimal quantidade, Decimal estoque, int cfgEstZero)
{
    return cfgEstZero != 1 && quantidade > estoque;
}

bool atingeMinimo(Decimal estoque, Decimal quantidade, Decimal minimo)
{
    return minimo > Decimal() && !(estoque - quantidade > minimo);
}

Decimal quantidadeNoPedido(const std::vector<LinhaVenda> &linhas, int codProd)
{
    Decimal s;
    for (const LinhaVenda &l : linhas)
        if (l.CODPROD_VD == codProd)
            s += l.QT_VD;
    return s;
}

QString relatorioComposicao(qv::db::Connection &c, int codProd, Decimal quantidade)
{
    QString blocos;
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, QStringLiteral("SELECT COD_PROD_INC, QT_COMP FROM CONSCOMPOSI(:CODIGOPRODUTO)"));
    q.bind(QStringLiteral("CODIGOPRODUTO"), codProd);
    qv::db::Query prod(tr, QStringLiteral("SELECT COD_PROD, ESTOQ_PROD, NOME_PROD FROM PRODUTOS WHERE COD_PROD = :C"));
    while (q.next()) {
        const int comp = q.value(0).toInt();
        const Decimal exigido = toDecimal(q.value(1)) * quantidade;
        prod.bind(QStringLiteral("C"), comp);
        if (!prod.next())
            continue;
        const Decimal estoque = toDecimal(prod.value(1));
        const QString nome = prod.value(2).toString();
        prod.close();
        if (estoque < exigido)
            blocos += QStringLiteral("\nPRODUTO:") + qv::formatCode(comp) + QLatin1Char(' ') + nome
                      + QStringLiteral("\nDisponível para compor==> ") + numeroGeral(estoque)
                      + QStringLiteral("  Exigido na composição==> ") + numeroGeral(exigido) + QLatin1Char('\n');
    }
    q.close();
    tr.commit();
    return blocos.isEmpty() ? QString() : msg::kComposicaoInicio + blocos;
}

Composicao conferirComposicao(qv::db::Connection &c, int codProd, Decimal quantidade, int cfgEstZero, QWidget *pai)
{
    const QString rel = relatorioComposicao(c, codProd, quantidade);
    if (rel.isEmpty())
        return Composicao::Segue;
    if (!qv::Messages::ask(rel + QLatin1Char('\n') + msg::kComposicaoPergunta, pai, true, msg::kTituloEstoque,
                           qv::MsgIcon::Error))
        return Composicao::Desistiu;
    if (cfgEstZero == 1)
        return Composicao::Segue;
    qv::Messages::warning(msg::kComposicaoRecusa, pai);
    return Composicao::Recusada;
}

Decimal valorDoPeso(Decimal peso, Decimal precoKg)
{
    return (peso * precoKg).roundedHalfEven(2);
}

std::optional<Decimal> pesoDoValor(Decimal valor, Decimal precoKg)
{
    if (precoKg == Decimal())
        return std::nullopt;
    return (valor / precoKg).roundedHalfAwayFromZero(2);
}

LinhaVenda montarLinha(const ProdutoVenda &p, Decimal quantidade, Decimal precoCampo, Decimal precoKg,
                       const Comissoes &c)
{
    LinhaVenda l;
    l.CODPROD_VD = p.COD_PROD;
    l.NOMEPROD_VD = p.NOME_PROD.left(70);
    l.UND_PROD = p.UND_PROD.left(3);
    l.QT_VD = quantidade;
    if (precoKg > Decimal()) {
        l.VLR_VD = precoKg;
        l.TOTAL_VD = precoCampo.roundedHalfEven(2);
    } else {
        l.VLR_VD = precoCampo;
        l.TOTAL_VD = (quantidade * precoCampo).roundedHalfEven(2);
    }
    l.COMISSAO_AV_PROD = c.avista.roundedHalfEven(2);
    l.COMISSAO_AP_PROD = c.aprazo.roundedHalfEven(2);
    l.USA_COMPOS = p.USA_COMPOSI_PROD.left(1);
    l.CODBARRA_VD = p.CODBARRA_PROD.left(20);
    return l;
}

std::vector<LinhaVenda> linhasDaGrade(const ProdutoVenda &p,
                                      const std::vector<qv::stock::picker::LinhaDistribuida> &rows,
                                      Decimal precoCampo, Decimal precoKg, const Comissoes &c)
{
    std::vector<LinhaVenda> out;
    for (const auto &r : rows) {
        if (!(r.quantidade > Decimal()))
            continue;
        LinhaVenda l = montarLinha(p, r.quantidade, precoCampo, Decimal(), c);
        if (r.autocod != 0) {
            l.GRADE_VD = int(r.autocod);
            l.DESCR_GRADE = r.descricao.left(35);
            l.NOMEPROD_VD = (p.NOME_PROD + QLatin1Char(' ') + r.descricao).left(70);
        }
        if (precoKg > Decimal())
            l.VLR_VD = precoKg;
        out.push_back(l);
    }
    return out;
}

QString numeroGeral(Decimal v)
{
    QString s = v.toString();
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

Decimal lerNumero(const QString &texto)
{
    return qv::lerValorDigitado(texto).valor;
}

namespace msg {

QString semEstoque(const QString &nome, bool aceita)
{
    QString s = QStringLiteral("AVISO:\n\n");
    if (!nome.isEmpty())
        s += QLatin1Char('[') + nome + QStringLiteral("]\n\n");
    s += QStringLiteral("Esse produto NÃO TEM DISPONÍVEL NO ESTOQUE..");
    if (aceita)
        s += QStringLiteral("\n\n") + kAceitaSemEstoque;
    return s;
}

QString nivelMinimo(Decimal minimo)
{
    return QStringLiteral("Este produto já atingiu o Nível Mínimo em estoque que é de [ ") + numeroGeral(minimo)
           + QStringLiteral(" ]. Providencie a Reposição!");
}

QString jaIncluidos(Decimal soma)
{
    return QStringLiteral("A inclusão da quantidade desse produto ultrapassa o Saldo Disponível, pois neste mesmo "
                          "pedido já foram inclusos[ ")
           + numeroGeral(soma) + QStringLiteral(" ] desse mesmo produto!");
}

} // namespace msg

} // namespace qv::sales::itementry
