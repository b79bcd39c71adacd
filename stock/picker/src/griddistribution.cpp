#include "qv/stock/picker/griddistribution.h"

#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"

namespace qv::stock::picker {

std::vector<LinhaGrade> GridDistribution::carregar(qv::db::Connection &conexao, qint64 codprod)
{
    qv::db::Transaction tr(conexao, qv::db::TransactionMode::ReadOnly);
    const auto rows = qv::db::selectRows(
        tr, QStringLiteral("SELECT AUTOCOD_GD, CODPROD_GD, DESCRICAO_GD, QT_GD FROM GRADE WHERE CODPROD_GD = :P "
                           "ORDER BY DESCRICAO_GD, AUTOCOD_GD"),
        {{QStringLiteral("P"), codprod}});
    std::vector<LinhaGrade> out;
    out.reserve(size_t(rows.size()));
    for (const auto &r : rows) {
        LinhaGrade l;
        l.autocod = r.value(QStringLiteral("AUTOCOD_GD")).toLongLong();
        l.codprod = r.value(QStringLiteral("CODPROD_GD")).toLongLong();
        l.descricao = r.value(QStringLiteral("DESCRICAO_GD")).toString();
        l.estoque = qv::db::toDecimal(r.value(QStringLiteral("QT_GD")));
        out.push_back(l);
    }
    return out;
}

GridDistribution::GridDistribution(std::vector<LinhaGrade> linhas, qv::Decimal quantidade, Opcoes opcoes)
    : m_linhas(std::move(linhas)), m_quantidade(quantidade), m_opcoes(std::move(opcoes))
{
}

bool GridDistribution::limitada(int linha) const
{
    if (linha < 0 || linha >= int(m_linhas.size()))
        return false;
    return m_opcoes.estoqueVisivel && m_opcoes.modoGrade != QLatin1String("Orcamento") &&
           m_opcoes.modoGrade != QLatin1String("Pedido") && m_opcoes.cfgEstZero == 0 &&
           m_linhas[size_t(linha)].estoque.sign() >= 0;
}

GridDistribution::Informado GridDistribution::informar(int linha, qv::Decimal q)
{
    if (linha < 0 || linha >= int(m_linhas.size()))
        return Informado::Aceito;
    auto &l = m_linhas[size_t(linha)];
    l.quantidade = q;
    if (limitada(linha) && q > l.estoque) {
        l.quantidade = qv::Decimal();
        m_recusa = true;
        return Informado::AcimaDoEstoque;
    }
    return Informado::Aceito;
}

qv::Decimal GridDistribution::soma() const
{
    qv::Decimal s;
    for (const auto &l : m_linhas)
        s += l.quantidade;
    return s;
}

bool GridDistribution::cabe() const
{
    qv::Decimal capacidade;
    for (int i = 0; i < int(m_linhas.size()); ++i) {
        if (!limitada(i))
            return true;
        capacidade += m_linhas[size_t(i)].estoque;
    }
    return capacidade >= m_quantidade;
}

GridDistribution::Fechamento GridDistribution::fechar(int linhaAtual, bool *recusadaNoCaminho)
{
    if (recusadaNoCaminho)
        *recusadaNoCaminho = false;
    const bool recusar = m_recusa;
    m_recusa = false;
    bool alguma = false;
    for (const auto &l : m_linhas)
        alguma = alguma || l.quantidade.sign() > 0;
    if (!alguma && !m_linhas.empty()) {
        const int i = linhaAtual >= 0 && linhaAtual < int(m_linhas.size()) ? linhaAtual : 0;
        if (informar(i, m_quantidade) == Informado::AcimaDoEstoque && recusadaNoCaminho)
            *recusadaNoCaminho = true;
    }
    if (soma() != m_quantidade) {
        if (!cabe()) {
            // the stock can never take the quantity: leave with nothing rather than forever
            for (auto &l : m_linhas)
                l.quantidade = qv::Decimal();
            m_recusa = false;
            return Fechamento::SemEstoque;
        }
        return Fechamento::Diverge;
    }
    return recusar ? Fechamento::RecusaUnica : Fechamento::Fechar;
}

std::vector<LinhaDistribuida> GridDistribution::resultado() const
{
    std::vector<LinhaDistribuida> out;
    for (const auto &l : m_linhas)
        if (l.quantidade.sign() > 0)
            out.push_back({l.autocod, l.descricao, l.quantidade});
    return out;
}

} // namespace qv::stock::picker
