#include "qv/stock/products/stockadjustment.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/clientdataset.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"

namespace qv::stock::products {

using qv::Decimal;
using qv::Messages;

StockAdjustment::StockAdjustment(qv::datamodule::TDM &dm, EstadoCadastro &estado, OpcoesCadastro opcoes)
    : m_dm(dm), m_estado(estado), m_op(opcoes)
{
}

bool StockAdjustment::podeAbrir(int permAltSldEstoque)
{
    auto &cds = m_dm.CDS_PRODUTOS;
    if (!cds.isOpen())
        return false;
    const QVariant codigo = cds.value(QStringLiteral("COD_PROD"));
    if (!codigo.isNull()) {
        try {
            qv::db::Transaction tr(m_dm.CONEX, qv::db::TransactionMode::ReadOnly);
            if (qv::db::selectRow(tr, QStringLiteral("SELECT FIRST 1 1 FROM GRADE WHERE CODPROD_GD = :C"),
                                  {{QStringLiteral("C"), codigo}})) {
                Messages::warning(QStringLiteral("Esse produto possue GRADE. A quantidade deverá ser alterada diretamente "
                                                 "nas Grades!"),
                                  m_op.pai);
                return false;
            }
        } catch (const qv::db::DbError &e) {
            Messages::error(e.message(), m_op.pai);
            return false;
        }
    }
    if (permAltSldEstoque != 1) {
        Messages::warning(QStringLiteral("O Acesso a esta Função não está sendo permitido em seu Cadastro de operador!"),
                          m_op.pai);
        return false;
    }
    return true;
}

bool StockAdjustment::acrescentar(const QString &quantidade) { return ajustar(quantidade, 1); }
bool StockAdjustment::subtrair(const QString &quantidade) { return ajustar(quantidade, -1); }

bool StockAdjustment::ajustar(const QString &quantidade, int sinal)
{
    auto &cds = m_dm.CDS_PRODUTOS;
    if (quantidade.trimmed().isEmpty()) {
        Messages::plain(QStringLiteral("Favor informe a quantidade!"), m_op.pai);
        return false;
    }
    const auto q = lerQuantidade(quantidade);
    if (!q || *q <= Decimal()) {
        Messages::warning(QStringLiteral("Quantidade inválida: informe um número maior que zero, com vírgula para as "
                                         "casas decimais."),
                          m_op.pai);
        return false;
    }
    const QVariant v = cds.value(QStringLiteral("ESTOQ_PROD"));
    const Decimal atual = v.isNull() ? Decimal() : Decimal::fromDouble(v.toDouble(), 6);
    const Decimal novo = sinal > 0 ? atual + *q : atual - *q;
    if (novo < Decimal()) {
        Messages::plain(QStringLiteral("Esse valor[ ") + textoQuantidade(*q)
                            + QStringLiteral(" ]a ser subtraído é superior ao saldo atual, isso não é permitido!"),
                        m_op.pai);
        return false;
    }
    if (!cds.isEditing())
        cds.edit();
    cds.setValue(QStringLiteral("ESTOQ_PROD"), novo.toDouble());
    m_estado.ajusteEstoque += sinal > 0 ? *q : -*q;
    if (m_op.cfgMon == 1)
        m_dm.GravarMonit(QStringLiteral("ALTERARAM A QUANTIDADE DO PRODUTO : ")
                             + cds.value(QStringLiteral("COD_PROD")).toString() + QStringLiteral("  ")
                             + cds.value(QStringLiteral("NOME_PROD")).toString()
                             + (sinal > 0 ? QStringLiteral(" Acrescentando em ") : QStringLiteral(" Subtraíndo em "))
                             + textoQuantidade(*q),
                         m_op.codOperador);
    return true;
}

} // namespace qv::stock::products
