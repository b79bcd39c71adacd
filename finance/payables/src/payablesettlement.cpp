#include "qv/finance/payables/payablesettlement.h"

#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/finance/settlement/remainder.h"
#include "qv/format.h"

namespace qv::finance::payables {

namespace {

qv::Money dec(const QVariant &v)
{
    return v.isNull() ? qv::Money() : qv::db::toDecimal(v).roundedHalfEven(2);
}

QString texto(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

const QString kDescricaoRestante = QStringLiteral("Resto da parcela que venceu dia: ");

} // namespace

std::optional<QString> verificarBaixaPagar(const QDate &pagamento, const QString &codFornecedor, qint64 lanc)
{
    if (!pagamento.isValid())
        return kMsgInformeDataPagto;
    if (codFornecedor.trimmed().isEmpty())
        return kMsgInformeFornecedor;
    if (lanc <= 0)
        return qv::finance::settlement::kMsgNenhumaParcela;
    return std::nullopt;
}

qv::Money diferencaPago(qv::Money valor, qv::Money desconto, qv::Money pago)
{
    return pago - (valor - desconto);
}

std::optional<qv::finance::settlement::PropostaRestante> restanteProposto(qv::Money valor, const QDate &vencimento,
                                                                          const QString &parcela, qv::Money desconto,
                                                                          qv::Money pago)
{
    return qv::finance::settlement::propostaRestante(valor, vencimento, parcela, false, desconto, qv::Money(), pago);
}

std::vector<ParcelaBaixaPagar> listarBaixaPagar(qv::db::Connection &c, qint64 codFornecedor,
                                                const QString &documento, const QDate &hoje)
{
    QString sql = QStringLiteral(
        "SELECT P.LANC_PAG, P.N_DOC_PAG, P.DESCR_PAG, P.N_PARC_PAG, P.VLR_PAG, P.VENC_PAG, P.JUROS_PAG, "
        "P.DATAPAG_PAG, P.TOTAL_PAG, P.ESPECIE_PAG, P.CATEGORIA_PAG, P.DESC_PAG, F.NOME_FOR FROM PAGAR P "
        "LEFT JOIN FORNECEDOR F ON F.AUTCOD_FOR = P.COD_FOR_PAG WHERE P.COD_FOR_PAG = :F "
        "AND (P.DATAPAG_PAG IS NULL OR P.DATA_BAIXA_PAG = :HOJE) ");
    QVariantMap p{{QStringLiteral("F"), codFornecedor}, {QStringLiteral("HOJE"), hoje}};
    if (!documento.trimmed().isEmpty()) {
        sql += QStringLiteral("AND P.N_DOC_PAG = :DOC ");
        p[QStringLiteral("DOC")] = documento.trimmed();
    }
    sql += QStringLiteral("ORDER BY P.VENC_PAG, P.LANC_PAG");
    std::vector<ParcelaBaixaPagar> r;
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, sql);
    q.bindAll(p);
    q.execute();
    while (q.next()) {
        ParcelaBaixaPagar l;
        l.lanc = q.value(0).toLongLong();
        l.documento = texto(q.value(1));
        l.descricao = texto(q.value(2));
        l.parcela = texto(q.value(3));
        l.valor = dec(q.value(4));
        l.vencimento = q.value(5).toDate();
        l.juros = dec(q.value(6));
        l.pagamento = q.value(7).toDate();
        l.pago = dec(q.value(8));
        l.especie = texto(q.value(9));
        l.categoria = texto(q.value(10));
        l.desconto = dec(q.value(11));
        l.nomeFornecedor = texto(q.value(12));
        r.push_back(std::move(l));
    }
    q.close();
    tr.commit();
    return r;
}

ResultadoBaixaPagar gravarBaixaPagar(qv::db::Connection &c, const BaixaPagar &b)
{
    const QDate hoje = b.hoje.isValid() ? b.hoje : QDate::currentDate();
    return qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        const auto linha = qv::db::selectRow(
            tr, QStringLiteral("SELECT COD_FOR_PAG, VENC_PAG, DATAPAG_PAG, CATEGORIA_PAG, N_DOC_PAG FROM PAGAR "
                               "WHERE LANC_PAG = :L WITH LOCK"),
            {{QStringLiteral("L"), b.lanc}});
        if (!linha)
            return ResultadoBaixaPagar::ParcelaSumiu;
        if (!linha->value(QStringLiteral("DATAPAG_PAG")).isNull())
            return ResultadoBaixaPagar::JaBaixada;
        if (b.restante) {
            qv::finance::settlement::RestantePagar r;
            r.codFor = linha->value(QStringLiteral("COD_FOR_PAG")).toInt();
            r.valor = b.restante->valor;
            r.vencimento = b.restante->vencimento;
            r.numero = b.restante->numero;
            r.categoria = texto(linha->value(QStringLiteral("CATEGORIA_PAG")));
            r.documento = texto(linha->value(QStringLiteral("N_DOC_PAG")));
            r.vencimentoPago = qv::formatDate(linha->value(QStringLiteral("VENC_PAG")).toDate());
            r.hoje = hoje;
            qv::finance::settlement::gravarRestantePagar(tr, r);
        }
        const qint64 n = qv::db::execute(
            tr,
            QStringLiteral("UPDATE PAGAR SET DESC_PAG = :C1, JUROS_PAG = :C2, TOTAL_PAG = :C3, DATAPAG_PAG = :C4, "
                           "DATA_BAIXA_PAG = :C5 WHERE LANC_PAG = :L AND DATAPAG_PAG IS NULL"),
            {{QStringLiteral("C1"), b.desconto.roundedHalfEven(2).toDouble()},
             {QStringLiteral("C2"), b.juros.roundedHalfEven(2).toDouble()},
             {QStringLiteral("C3"), b.pago.roundedHalfEven(2).toDouble()},
             {QStringLiteral("C4"), b.pagamento},
             {QStringLiteral("C5"), hoje},
             {QStringLiteral("L"), b.lanc}});
        if (n != 1)
            throw qv::db::DbError(qv::finance::settlement::kMsgParcelaNaoExiste);
        return ResultadoBaixaPagar::Gravada;
    });
}

QString ResultadoRetirada::mensagem() const
{
    switch (estado) {
    case Estado::Retirada: return {};
    case Estado::RestantePago: return QStringLiteral("Retire antes a baixa da parcela restante %1!").arg(restante);
    case Estado::ParcelaSumiu: return qv::finance::settlement::kMsgParcelaNaoExiste;
    }
    return {};
}

ResultadoRetirada retirarBaixaPagar(qv::db::Connection &c, qint64 lanc)
{
    return qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        ResultadoRetirada r;
        const auto linha = qv::db::selectRow(
            tr, QStringLiteral("SELECT COD_FOR_PAG, N_PARC_PAG, N_DOC_PAG, VENC_PAG, DATA_BAIXA_PAG FROM PAGAR "
                               "WHERE LANC_PAG = :L WITH LOCK"),
            {{QStringLiteral("L"), lanc}});
        if (!linha) {
            r.estado = ResultadoRetirada::Estado::ParcelaSumiu;
            return r;
        }
        // the remainder a short settlement of this instalment created
        const QDate baixa = linha->value(QStringLiteral("DATA_BAIXA_PAG")).toDate();
        const auto numero = qv::finance::settlement::numeroRestante(texto(linha->value(QStringLiteral("N_PARC_PAG"))));
        if (baixa.isValid() && numero) {
            const QString descr = kDescricaoRestante + qv::formatDate(linha->value(QStringLiteral("VENC_PAG")).toDate());
            const QVariantMap p{{QStringLiteral("F"), linha->value(QStringLiteral("COD_FOR_PAG"))},
                                {QStringLiteral("DOC"), linha->value(QStringLiteral("N_DOC_PAG"))},
                                {QStringLiteral("N"), *numero},
                                {QStringLiteral("D"), baixa},
                                {QStringLiteral("DESCR"), descr},
                                {QStringLiteral("L"), lanc}};
            const QString onde = QStringLiteral(
                "FROM PAGAR WHERE COD_FOR_PAG = :F AND N_DOC_PAG IS NOT DISTINCT FROM :DOC AND N_PARC_PAG = :N "
                "AND DATA_LANC_PAG = :D AND DESCR_PAG = :DESCR AND LANC_PAG <> :L");
            const auto paga = qv::db::selectRow(
                tr, QStringLiteral("SELECT FIRST 1 N_PARC_PAG ") + onde + QStringLiteral(" AND DATAPAG_PAG IS NOT NULL"), p);
            if (paga) {
                r.estado = ResultadoRetirada::Estado::RestantePago;
                r.restante = *numero;
                return r;
            }
            if (qv::db::execute(tr, QStringLiteral("DELETE ") + onde, p) > 0)
                r.restante = *numero;
        }
        qv::db::execute(tr,
                        QStringLiteral("UPDATE PAGAR SET DESC_PAG = :C1, JUROS_PAG = :C2, TOTAL_PAG = :C3, "
                                       "DATAPAG_PAG = :C4, DATA_BAIXA_PAG = :C5 WHERE LANC_PAG = :N_LANC"),
                        {{QStringLiteral("C1"), 0}, {QStringLiteral("C2"), 0}, {QStringLiteral("C3"), 0},
                         {QStringLiteral("C4"), QVariant()}, {QStringLiteral("C5"), QVariant()},
                         {QStringLiteral("N_LANC"), lanc}});
        return r;
    });
}

} // namespace qv::finance::payables
