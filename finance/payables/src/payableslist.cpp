#include "qv/finance/payables/payableslist.h"

#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"

namespace qv::finance::payables {

namespace {

qv::Decimal dec(const QVariant &v)
{
    return v.isNull() ? qv::Decimal() : qv::db::toDecimal(v).roundedHalfEven(2);
}

QString texto(const qv::db::Query &q, int i)
{
    return q.isNull(i) ? QString() : q.value(i).toString();
}

} // namespace

CorLinha corDaLinha(const QDate &vencimento, const QDate &pagamento, const QDate &hoje)
{
    if (pagamento.isValid())
        return CorLinha::Paga;
    if (vencimento.isValid() && vencimento < hoje)
        return CorLinha::Vencida;
    if (vencimento.isValid() && vencimento == hoje)
        return CorLinha::VenceHoje;
    return CorLinha::Normal;
}

CorLinha corDaLinha(const LinhaPagar &l, const QDate &hoje)
{
    return corDaLinha(l.vencimento, l.pagamento, hoje);
}

ListaPagar listarPagar(qv::db::Connection &c, qint64 codFornecedor, OpcaoLista opcao, const QDate &hoje)
{
    QString sql = QStringLiteral(
        "SELECT LANC_PAG, N_DOC_PAG, DESCR_PAG, N_PARC_PAG, VLR_PAG, VENC_PAG, JUROS_PAG, DESC_PAG, DATAPAG_PAG, "
        "TOTAL_PAG, ESPECIE_PAG, CATEGORIA_PAG, BANCO, PROTESTA FROM PAGAR WHERE COD_FOR_PAG = :F ");
    if (opcao == OpcaoLista::AVencerVencidas)
        sql += QStringLiteral("AND DATAPAG_PAG IS NULL ");
    else if (opcao == OpcaoLista::Pagas)
        sql += QStringLiteral("AND DATAPAG_PAG IS NOT NULL ");
    sql += QStringLiteral("ORDER BY VENC_PAG, LANC_PAG");

    ListaPagar r;
    if (opcao == OpcaoLista::AVencerVencidas) {
        r.rotulo1 = QStringLiteral("TOTAL VENCIDO");
        r.rotulo2 = QStringLiteral("TOTAL A VENCER");
    } else {
        r.rotulo1 = QStringLiteral("TOTAL A PAGAR");
        r.rotulo2 = QStringLiteral("TOTAL PAGO");
    }
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, sql);
    q.bind(QStringLiteral("F"), codFornecedor);
    q.execute();
    while (q.next()) {
        LinhaPagar l;
        l.lanc = q.value(0).toLongLong();
        l.documento = texto(q, 1);
        l.descricao = texto(q, 2);
        l.parcela = texto(q, 3);
        l.valor = dec(q.value(4));
        l.vencimento = q.value(5).toDate();
        l.juros = dec(q.value(6));
        l.desconto = dec(q.value(7));
        l.pagamento = q.value(8).toDate();
        l.pagoNulo = q.isNull(9);
        l.pago = dec(q.value(9));
        l.especie = texto(q, 10);
        l.categoria = texto(q, 11);
        l.banco = texto(q, 12);
        l.protesta = texto(q, 13);
        switch (opcao) {
        case OpcaoLista::AVencerVencidas:
            if (l.vencimento.isValid() && l.vencimento < hoje)
                r.total1 += l.valor;
            else
                r.total2 += l.valor;
            break;
        case OpcaoLista::TodaMovimentacao:
            if (l.pago > qv::Decimal())
                r.total2 += l.pago;
            else
                r.total1 += l.valor;
            break;
        case OpcaoLista::Pagas: r.total2 += l.pago; break;
        }
        r.linhas.push_back(std::move(l));
    }
    q.close();
    tr.commit();
    if (opcao == OpcaoLista::AVencerVencidas)
        r.vencEVencida = r.total1 + r.total2;
    return r;
}

} // namespace qv::finance::payables
