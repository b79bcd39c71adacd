#include "qv/finance/registers/pixmovements.h"

#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"

namespace qv::finance::registers {

namespace {

// The filter's condition and its parameters, shared by the list and its total.
QString condicao(const FiltroPix &f, QVariantMap &params)
{
    params = {{QStringLiteral("DE"), f.de}, {QStringLiteral("ATE"), f.ate}};
    QString where = QStringLiteral(" WHERE DATA_TRANSF BETWEEN :DE AND :ATE");
    if (!f.tipo.isEmpty() && f.tipo != kTipoTodos) {
        where += QStringLiteral(" AND TIPO = :TIPO");
        params.insert(QStringLiteral("TIPO"), f.tipo);
    }
    return where;
}

} // namespace

const QStringList &tiposPix()
{
    static const QStringList tipos = {kTipoTodos, QStringLiteral("PIX"), QStringLiteral("PartePix")};
    return tipos;
}

PixMovements::PixMovements(qv::db::Connection &c) : m_con(c)
{
    m_cds.setObjectName(QStringLiteral("CDS_PIX"));
    m_cds.setUpdateTable(QStringLiteral("PIX_TRANSF"));
    m_cds.setKeyFields({QStringLiteral("COD_TRANSF")});
}

void PixMovements::consultar(const FiltroPix &f)
{
    QVariantMap params;
    const QString where = condicao(f, params);
    m_cds.close();
    m_cds.setCommandText(QStringLiteral("SELECT COD_TRANSF, PED_VEND, DATA_TRANSF, HORA_TRANSF, TIPO, VALOR, "
                                        "COD_OPERADOR, OBS FROM PIX_TRANSF")
                         + where + QStringLiteral(" ORDER BY DATA_TRANSF, HORA_TRANSF, COD_TRANSF"));
    m_cds.setParams(params);
    m_cds.setPacketRecords(kPacote);
    m_cds.open(m_con);
    // each amount in cents, as the list shows it, summed exactly
    qv::db::Transaction tr(m_con, qv::db::TransactionMode::ReadOnly);
    const QVariant soma = qv::db::selectValue(
        tr, QStringLiteral("SELECT SUM(CAST(VALOR AS NUMERIC(18,2))) FROM PIX_TRANSF") + where, params);
    m_total = soma.isNull() ? qv::Money() : soma.value<qv::Decimal>();
}

QString PixMovements::excluir()
{
    if (!m_cds.isOpen() || m_cds.isEmpty())
        return {};
    const QString valor = qv::formatNumber(qv::Decimal::fromDouble(m_cds.value(QStringLiteral("VALOR")).toDouble(), 2));
    const QString pedido = m_cds.value(QStringLiteral("PED_VEND")).toString();
    m_cds.deleteRecord();
    qv::db::runInTransaction(m_con, [&](qv::db::Transaction &tr) { m_cds.applyUpdates(tr); });
    return QStringLiteral("EXCLUÍRAM PIX No valor : ") + valor + QStringLiteral("do Pedido Nº ") + pedido;
}

} // namespace qv::finance::registers
