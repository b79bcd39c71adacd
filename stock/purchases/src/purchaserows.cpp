#include "qv/stock/purchases/purchaserows.h"

#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"

namespace qv::stock::purchases {

namespace {
QVariant dec(const qv::Decimal &d) { return QVariant::fromValue(d); }
QVariant dataOuNula(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }
} // namespace

qv::Decimal decimalDe(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.canConvert<qv::Decimal>() && v.metaType() == QMetaType::fromType<qv::Decimal>())
        return v.value<qv::Decimal>();
    return qv::Decimal::fromDouble(v.toDouble(), 6);
}

std::optional<CabecalhoCompra> lerCabecalho(qv::db::Transaction &tr, qint64 autocod)
{
    const auto r = qv::db::selectRow(tr, QStringLiteral("SELECT * FROM COMPRAS WHERE AUTOCOD_COM = :C"),
                                     {{QStringLiteral("C"), autocod}});
    if (!r)
        return std::nullopt;
    CabecalhoCompra c;
    c.AUTOCOD_COM = r->value(QStringLiteral("AUTOCOD_COM")).toLongLong();
    c.DATAC_COM = r->value(QStringLiteral("DATAC_COM")).toDate();
    c.N_PED_COM = r->value(QStringLiteral("N_PED_COM")).toLongLong();
    c.N_NF_COM = r->value(QStringLiteral("N_NF_COM")).toLongLong();
    c.N_PARC_COM = r->value(QStringLiteral("N_PARC_COM")).toInt();
    c.FORMPG_COM = r->value(QStringLiteral("FORMPG_COM")).toString();
    c.CODFOR_COM = r->value(QStringLiteral("CODFOR_COM")).toLongLong();
    c.NOMFOR_COM = r->value(QStringLiteral("NOMFOR_COM")).toString();
    c.TOTAL_COM = decimalDe(r->value(QStringLiteral("TOTAL_COM")));
    c.FRETE_VLR = decimalDe(r->value(QStringLiteral("FRETE_VLR")));
    if (!r->value(QStringLiteral("FRETE_IND")).isNull())
        c.FRETE_IND = decimalDe(r->value(QStringLiteral("FRETE_IND")));
    c.FRETE_TIPO = r->value(QStringLiteral("FRETE_TIPO")).toString();
    c.MEIO_PAGTO_COM = r->value(QStringLiteral("MEIO_PAGTO_COM")).toString();
    return c;
}

std::vector<LinhaCompra> lerLinhasCompra(qv::db::Transaction &tr, qint64 autocod)
{
    std::vector<LinhaCompra> out;
    qv::db::Query q(tr, QStringLiteral("SELECT * FROM COMPRAS_DET WHERE CODCOMPRA_CD = :C ORDER BY AUTOCOD_CD"));
    q.bind(QStringLiteral("C"), autocod);
    while (q.next()) {
        LinhaCompra l;
        l.AUTOCOD_CD = q.value(QStringLiteral("AUTOCOD_CD")).toLongLong();
        l.CODPROD_CD = q.value(QStringLiteral("CODPROD_CD")).toLongLong();
        l.NOMEPROD_CD = q.value(QStringLiteral("NOMEPROD_CD")).toString();
        l.QT_CD = decimalDe(q.value(QStringLiteral("QT_CD")));
        l.CUST_CD = decimalDe(q.value(QStringLiteral("CUST_CD")));
        l.CUSTF_CD = decimalDe(q.value(QStringLiteral("CUSTF_CD")));
        l.IPI_CD = decimalDe(q.value(QStringLiteral("IPI_CD")));
        l.FRETE_CD = decimalDe(q.value(QStringLiteral("FRETE_CD")));
        l.C_EXTRA_CD = decimalDe(q.value(QStringLiteral("C_EXTRA_CD")));
        l.VLRIPI_CD = decimalDe(q.value(QStringLiteral("VLRIPI_CD")));
        l.DATA_VENC_CD = q.value(QStringLiteral("DATA_VENC_CD")).toDate();
        l.LOTE = q.value(QStringLiteral("LOTE")).toString();
        l.GRADE_CD = q.value(QStringLiteral("GRADE_CD")).toLongLong();
        out.push_back(l);
    }
    return out;
}

void inserirCabecalho(qv::db::Transaction &tr, const CabecalhoCompra &c)
{
    qv::db::execute(
        tr,
        QStringLiteral("INSERT INTO COMPRAS (AUTOCOD_COM, DATAC_COM, N_PED_COM, N_NF_COM, N_PARC_COM, FORMPG_COM, "
                       "CODFOR_COM, NOMFOR_COM, TOTAL_COM, FRETE_VLR, FRETE_IND, FRETE_TIPO, MEIO_PAGTO_COM) "
                       "VALUES (:AUTOCOD_COM, :DATAC_COM, :N_PED_COM, :N_NF_COM, :N_PARC_COM, :FORMPG_COM, "
                       ":CODFOR_COM, :NOMFOR_COM, :TOTAL_COM, :FRETE_VLR, :FRETE_IND, :FRETE_TIPO, :MEIO_PAGTO_COM)"),
        {{QStringLiteral("AUTOCOD_COM"), c.AUTOCOD_COM},
         {QStringLiteral("DATAC_COM"), dataOuNula(c.DATAC_COM)},
         {QStringLiteral("N_PED_COM"), c.N_PED_COM},
         {QStringLiteral("N_NF_COM"), c.N_NF_COM},
         {QStringLiteral("N_PARC_COM"), c.N_PARC_COM},
         {QStringLiteral("FORMPG_COM"), c.FORMPG_COM},
         {QStringLiteral("CODFOR_COM"), c.CODFOR_COM},
         {QStringLiteral("NOMFOR_COM"), c.NOMFOR_COM.left(80)},
         {QStringLiteral("TOTAL_COM"), dec(c.TOTAL_COM)},
         {QStringLiteral("FRETE_VLR"), dec(c.FRETE_VLR)},
         {QStringLiteral("FRETE_IND"), c.FRETE_IND ? dec(*c.FRETE_IND) : QVariant()},
         {QStringLiteral("FRETE_TIPO"), c.FRETE_TIPO},
         {QStringLiteral("MEIO_PAGTO_COM"), c.MEIO_PAGTO_COM}});
}

namespace {
QVariantMap valoresLinha(const LinhaCompra &l)
{
    return {{QStringLiteral("CODPROD_CD"), l.CODPROD_CD},
            {QStringLiteral("NOMEPROD_CD"), l.NOMEPROD_CD.left(70)},
            {QStringLiteral("QT_CD"), dec(l.QT_CD)},
            {QStringLiteral("CUST_CD"), dec(l.CUST_CD)},
            {QStringLiteral("CUSTF_CD"), dec(l.CUSTF_CD)},
            {QStringLiteral("IPI_CD"), dec(l.IPI_CD)},
            {QStringLiteral("FRETE_CD"), dec(l.FRETE_CD)},
            {QStringLiteral("C_EXTRA_CD"), dec(l.C_EXTRA_CD)},
            {QStringLiteral("VLRIPI_CD"), dec(l.VLRIPI_CD)},
            {QStringLiteral("DATA_VENC_CD"), dataOuNula(l.DATA_VENC_CD)},
            {QStringLiteral("LOTE"), l.LOTE.left(12)},
            {QStringLiteral("GRADE_CD"), l.GRADE_CD > 0 ? QVariant(l.GRADE_CD) : QVariant()}};
}
} // namespace

qint64 inserirLinha(qv::db::Transaction &tr, qint64 compra, const LinhaCompra &l)
{
    qv::db::Query q(tr, QStringLiteral(
                            "INSERT INTO COMPRAS_DET (CODCOMPRA_CD, CODPROD_CD, NOMEPROD_CD, QT_CD, CUST_CD, CUSTF_CD, "
                            "IPI_CD, FRETE_CD, C_EXTRA_CD, VLRIPI_CD, DATA_VENC_CD, LOTE, GRADE_CD) VALUES "
                            "(:CODCOMPRA_CD, :CODPROD_CD, :NOMEPROD_CD, :QT_CD, :CUST_CD, :CUSTF_CD, :IPI_CD, "
                            ":FRETE_CD, :C_EXTRA_CD, :VLRIPI_CD, :DATA_VENC_CD, :LOTE, :GRADE_CD) "
                            "RETURNING AUTOCOD_CD"));
    QVariantMap v = valoresLinha(l);
    v.insert(QStringLiteral("CODCOMPRA_CD"), compra);
    q.bindAll(v);
    q.execute();
    return q.value(0).toLongLong();
}

void atualizarLinha(qv::db::Transaction &tr, const LinhaCompra &l)
{
    QVariantMap v = valoresLinha(l);
    v.insert(QStringLiteral("AUTOCOD_CD"), l.AUTOCOD_CD);
    qv::db::execute(tr,
                    QStringLiteral("UPDATE COMPRAS_DET SET CODPROD_CD = :CODPROD_CD, NOMEPROD_CD = :NOMEPROD_CD, "
                                   "QT_CD = :QT_CD, CUST_CD = :CUST_CD, CUSTF_CD = :CUSTF_CD, IPI_CD = :IPI_CD, "
                                   "FRETE_CD = :FRETE_CD, C_EXTRA_CD = :C_EXTRA_CD, VLRIPI_CD = :VLRIPI_CD, "
                                   "DATA_VENC_CD = :DATA_VENC_CD, LOTE = :LOTE, GRADE_CD = :GRADE_CD "
                                   "WHERE AUTOCOD_CD = :AUTOCOD_CD"),
                    v);
}

void moverEstoque(qv::db::Transaction &tr, qint64 produto, qint64 grade, qv::Decimal quantidade)
{
    if (qv::db::execute(tr, QStringLiteral("UPDATE PRODUTOS SET ESTOQ_PROD = COALESCE(ESTOQ_PROD, 0) + :Q WHERE COD_PROD = :C"),
                        {{QStringLiteral("Q"), dec(quantidade)}, {QStringLiteral("C"), produto}})
        != 1)
        throw qv::db::DbError(kMsgProdutoSumiu.arg(produto));
    if (grade > 0
        && qv::db::execute(tr, QStringLiteral("UPDATE GRADE SET QT_GD = COALESCE(QT_GD, 0) + :Q WHERE AUTOCOD_GD = :G"),
                           {{QStringLiteral("Q"), dec(quantidade)}, {QStringLiteral("G"), grade}})
               != 1)
        throw qv::db::DbError(kMsgGradeSumiu.arg(grade).arg(produto));
}

bool parcelasSeguemTotal(qv::db::Transaction &tr, qint64 compra, qv::Decimal diferenca)
{
    const auto todas = qv::db::selectRows(
        tr, QStringLiteral("SELECT LANC_PAG, VLR_PAG, DATAPAG_PAG FROM PAGAR WHERE COD_COMPRA_PAG = :C "
                           "ORDER BY VENC_PAG, LANC_PAG"),
        {{QStringLiteral("C"), compra}});
    if (todas.empty())
        return false;
    diferenca = diferenca.roundedHalfAwayFromZero(2);
    if (diferenca.isZero())
        return true;
    struct Aberta
    {
        qint64 lanc;
        qv::Decimal valor;
    };
    std::vector<Aberta> abertas;
    qv::Decimal somaAbertas;
    for (const QVariantMap &r : todas) {
        if (!r.value(QStringLiteral("DATAPAG_PAG")).isNull())
            continue;
        const qv::Decimal v = decimalDe(r.value(QStringLiteral("VLR_PAG"))).roundedHalfAwayFromZero(2);
        abertas.push_back({r.value(QStringLiteral("LANC_PAG")).toLongLong(), v});
        somaAbertas += v;
    }
    const auto reais = [](qv::Decimal d) { return qv::formatNumber(d.abs(), 2); };
    if (abertas.empty())
        throw RecusaParcelas{kMsgParcelasTodasPagas.arg(reais(diferenca))};
    const qv::Decimal n(static_cast<int>(abertas.size()));
    const qv::Decimal parte = (diferenca / n).truncated(2);
    const qv::Decimal ultima = diferenca - parte * qv::Decimal(static_cast<int>(abertas.size()) - 1);
    for (std::size_t i = 0; i < abertas.size(); ++i) {
        abertas[i].valor += i + 1 == abertas.size() ? ultima : parte;
        if (abertas[i].valor.sign() <= 0)
            throw RecusaParcelas{kMsgParcelasNaoComportam.arg(reais(somaAbertas), reais(diferenca))};
    }
    qv::db::Query upd(tr, QStringLiteral("UPDATE PAGAR SET VLR_PAG = :V WHERE LANC_PAG = :L AND DATAPAG_PAG IS NULL"));
    for (const Aberta &a : abertas)
        if (upd.bindAll({{QStringLiteral("V"), dec(a.valor)}, {QStringLiteral("L"), a.lanc}}).execute() != 1)
            throw qv::db::DbError(QStringLiteral("Uma parcela desta compra foi paga ou excluída em outro terminal agora há "
                                                 "pouco: nada foi mudado. Tente de novo."));
    return true;
}

} // namespace qv::stock::purchases
