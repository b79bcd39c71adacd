#include "qv/finance/receivables/receivableslist.h"

#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"

namespace qv::finance::receivables {

namespace {

qv::Decimal dec(const QVariant &v)
{
    return v.isNull() ? qv::Decimal() : qv::db::toDecimal(v).roundedHalfEven(2);
}

} // namespace

Consulta consultaCliente(qint64 codCliente, FiltroCliente f, const QDate &hoje)
{
    QString sql = QStringLiteral(
        "SELECT DATA_LANC_REC, LANC_REC, CODVENDA_REC, CODPED_REC, DESCR_REC, N_PARC, VLR_REC, DESC_REC, JUROS_REC, "
        "VENC_REC, DATAPAG_REC, TOTAL_REC, VENDEDOR_REC, FORM_PAG, MEIO_PAGTO_REC, CM, ID_CAIXA_REC, STATUS_ROT, "
        "BOLETO_REC, NS_NUM_REC FROM RECEBER WHERE CODCLI_REC = :COD ");
    QVariantMap p{{QStringLiteral("COD"), codCliente}};
    switch (f) {
    case FiltroCliente::AVencerVencidas: sql += QStringLiteral("AND DATAPAG_REC IS NULL "); break;
    case FiltroCliente::TodaMovimentacao: break;
    case FiltroCliente::Recebidas: sql += QStringLiteral("AND DATAPAG_REC IS NOT NULL "); break;
    case FiltroCliente::EmAtraso:
        sql += QStringLiteral("AND DATAPAG_REC IS NULL AND VENC_REC < :HOJE ");
        p[QStringLiteral("HOJE")] = hoje;
        break;
    }
    sql += QStringLiteral("ORDER BY VENC_REC, LANC_REC");
    return {sql, p};
}

TotaisCliente totaisCliente(const qv::db::ClientDataset &cds, FiltroCliente f, const QDate &hoje)
{
    TotaisCliente t;
    const bool aberto = f == FiltroCliente::AVencerVencidas || f == FiltroCliente::EmAtraso;
    if (f == FiltroCliente::AVencerVencidas) {
        t.rotulo1 = QStringLiteral("TOTAL VENCIDO");
        t.rotulo2 = QStringLiteral("TOTAL A VENCER");
    } else {
        t.rotulo1 = QStringLiteral("TOTAL A RECEBER");
        t.rotulo2 = QStringLiteral("TOTAL RECEBIDO");
    }
    if (cds.isOpen()) {
        const int iv = cds.fieldIndex(QStringLiteral("VLR_REC"));
        const int it = cds.fieldIndex(QStringLiteral("TOTAL_REC"));
        const int id = cds.fieldIndex(QStringLiteral("VENC_REC"));
        for (int r = 0; r < cds.recordCount(); ++r) {
            const qv::Decimal valor = dec(cds.valueAt(r, iv));
            const qv::Decimal recebido = dec(cds.valueAt(r, it));
            const QDate venc = cds.valueAt(r, id).toDate();
            if (aberto) {
                if (venc.isValid() && venc < hoje)
                    t.total1 += valor;
                else
                    t.total2 += valor;
            } else if (f == FiltroCliente::TodaMovimentacao) {
                if (recebido > qv::Decimal())
                    t.total2 += recebido;
                else
                    t.total1 += valor;
            } else {
                t.total2 += recebido;
            }
        }
    }
    if (aberto)
        t.vencEVencida = t.total1 + t.total2;
    return t;
}

TotaisCliente abrirContasCliente(qv::db::ClientDataset &cds, qv::db::Connection &c, qint64 codCliente,
                                 FiltroCliente f, const QDate &hoje)
{
    const Consulta q = consultaCliente(codCliente, f, hoje);
    cds.close();
    cds.setPacketRecords(5000);
    cds.setCommandText(q.sql);
    cds.setParams(q.params);
    cds.open(c);
    cds.fetchAll();
    cds.first();
    return totaisCliente(cds, f, hoje);
}

std::optional<int> diasAtraso(const QDate &venc, const QDate &pagamento, const QDate &hoje)
{
    const QDate ref = pagamento.isValid() ? pagamento : hoje;
    if (!venc.isValid() || venc >= ref)
        return std::nullopt;
    return int(venc.daysTo(ref));
}

std::optional<ClienteReceber> lerClienteReceber(qv::db::Connection &c, qint64 codCliente)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(
        tr, QStringLiteral("SELECT COD_CLI, NOME_CLI, E_MAIL_CLI, LIMITECRED_CLI FROM CLIENTES WHERE COD_CLI = :C"),
        {{QStringLiteral("C"), codCliente}});
    tr.commit();
    if (!r)
        return std::nullopt;
    return ClienteReceber{r->value(QStringLiteral("COD_CLI")).toLongLong(), r->value(QStringLiteral("NOME_CLI")).toString(),
                          r->value(QStringLiteral("E_MAIL_CLI")).toString(),
                          dec(r->value(QStringLiteral("LIMITECRED_CLI")))};
}

std::optional<QString> nomeVendedor(qv::db::Connection &c, qint64 codigo)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(tr, QStringLiteral("SELECT NOME_VDD FROM FUNCIONARIO WHERE AUTCOD_VDD = :C"),
                                     {{QStringLiteral("C"), codigo}});
    tr.commit();
    if (!r)
        return std::nullopt;
    return r->value(QStringLiteral("NOME_VDD")).toString();
}

} // namespace qv::finance::receivables
