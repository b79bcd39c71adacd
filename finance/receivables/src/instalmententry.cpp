#include "qv/finance/receivables/instalmententry.h"

#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/finance/common/parcelas.h"

namespace qv::finance::receivables {

namespace {

QVariant inteiroOuNulo(const QString &texto)
{
    bool ok = false;
    const qint64 v = texto.trimmed().toLongLong(&ok);
    return ok ? QVariant(v) : QVariant();
}

void moverCredito(qv::db::Transaction &tr, qint64 cliente, qv::Decimal valor)
{
    qv::db::execute(tr, QStringLiteral("EXECUTE PROCEDURE AT_SLDCRED(:C, :V)"),
                    {{QStringLiteral("C"), cliente}, {QStringLiteral("V"), valor.toDouble()}});
}

} // namespace

std::optional<QString> verificarLancamento(const Lancamento &l)
{
    if (l.codCliente.trimmed().isEmpty())
        return kMsgSemCliente;
    if (!l.vencimento.isValid())
        return kMsgSemVencimento;
    if (!numeroDeParcelas(l.parcelas))
        return kMsgParcelas;
    return std::nullopt;
}

bool vencimentoPedeConfirmacao(const QDate &vencimento, const QDate &hoje)
{
    return vencimento.isValid() && vencimento <= hoje;
}

QDate vencimentoDaParcela(const QDate &primeiro, int i)
{
    // from the first date each time: its day, or the month's last day when shorter
    return primeiro.addMonths(i);
}

std::vector<qint64> gravarLancamento(qv::db::Connection &c, const Lancamento &l, const QDate &hoje)
{
    const int n = numeroDeParcelas(l.parcelas).value_or(0);
    const qint64 cliente = l.codCliente.trimmed().toLongLong();
    const qv::Decimal valor = l.valor.roundedHalfEven(2);
    return qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        std::vector<qint64> chaves;
        qv::db::Query q(tr, QStringLiteral(
                                "INSERT INTO RECEBER (DATA_LANC_REC, VLR_REC, CODCLI_REC, DESCR_REC, FORM_PAG, "
                                "MEIO_PAGTO_REC, CODPED_REC, N_PARC, VENC_REC, VENDEDOR_REC, TOTAL_REC, DESC_REC, "
                                "JUROS_REC) VALUES (:HOJE, :V, :CLI, :DESCR, :FORMA, :MEIO, :PED, :N, :VENC, :VEND, 0, 0, "
                                "0) RETURNING LANC_REC"));
        q.bind(QStringLiteral("HOJE"), hoje);
        q.bind(QStringLiteral("V"), valor.toDouble());
        q.bind(QStringLiteral("CLI"), cliente);
        q.bind(QStringLiteral("DESCR"), l.descricao.trimmed());
        q.bind(QStringLiteral("FORMA"), l.formaPag);
        q.bind(QStringLiteral("MEIO"), l.meioPag);
        q.bind(QStringLiteral("PED"), inteiroOuNulo(l.pedido));
        for (int i = 0; i < n; ++i) {
            q.bind(QStringLiteral("N"), QString::number(i + 1));
            q.bind(QStringLiteral("VENC"), vencimentoDaParcela(l.vencimento, i));
            q.bind(QStringLiteral("VEND"), i == 0 ? inteiroOuNulo(l.vendedor) : QVariant());
            q.execute();
            chaves.push_back(q.value(0).toLongLong());
            moverCredito(tr, cliente, valor);
        }
        return chaves;
    });
}

std::optional<ParcelaReceber> lerParcela(qv::db::Connection &c, qint64 lanc)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(
        tr, QStringLiteral("SELECT LANC_REC, CODCLI_REC, DESCR_REC, FORM_PAG, MEIO_PAGTO_REC, N_PARC, VENDEDOR_REC, "
                           "CODPED_REC, VLR_REC, VENC_REC FROM RECEBER WHERE LANC_REC = :L"),
        {{QStringLiteral("L"), lanc}});
    tr.commit();
    if (!r)
        return std::nullopt;
    auto texto = [&](const char *campo) {
        const QVariant v = r->value(QString::fromLatin1(campo));
        return v.isNull() ? QString() : v.toString();
    };
    ParcelaReceber p;
    p.lanc = lanc;
    p.codCliente = texto("CODCLI_REC");
    p.descricao = texto("DESCR_REC");
    p.formaPag = texto("FORM_PAG");
    p.meioPag = texto("MEIO_PAGTO_REC");
    p.parcela = texto("N_PARC");
    p.vendedor = texto("VENDEDOR_REC");
    p.pedido = texto("CODPED_REC");
    p.valor = r->value(QStringLiteral("VLR_REC")).isNull() ? qv::Decimal()
                                                            : qv::db::toDecimal(r->value(QStringLiteral("VLR_REC"))).roundedHalfEven(2);
    p.vencimento = r->value(QStringLiteral("VENC_REC")).toDate();
    return p;
}

qv::Decimal gravarAlteracao(qv::db::Connection &c, const ParcelaReceber &p, const QDate &hoje)
{
    const qint64 novoCliente = p.codCliente.trimmed().toLongLong();
    const qv::Decimal novoValor = p.valor.roundedHalfEven(2);
    return qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        // the row as it stands now (another workstation may have changed it since it was shown)
        const auto antes = qv::db::selectRow(
            tr, QStringLiteral("SELECT CODCLI_REC, VLR_REC FROM RECEBER WHERE LANC_REC = :L WITH LOCK"),
            {{QStringLiteral("L"), p.lanc}});
        if (!antes)
            throw qv::db::DbError(QStringLiteral("A parcela não existe mais."));
        const qint64 clienteAntes = antes->value(QStringLiteral("CODCLI_REC")).toLongLong();
        const QVariant va = antes->value(QStringLiteral("VLR_REC"));
        const qv::Decimal valorAntes = va.isNull() ? qv::Decimal() : qv::db::toDecimal(va).roundedHalfEven(2);
        qv::db::execute(tr,
                        QStringLiteral("UPDATE RECEBER SET DATA_LANC_REC = :HOJE, CODCLI_REC = :CLI, DESCR_REC = :DESCR, "
                                       "VLR_REC = :V, FORM_PAG = :FORMA, MEIO_PAGTO_REC = :MEIO, N_PARC = :N, "
                                       "VENC_REC = :VENC, VENDEDOR_REC = :VEND, CODPED_REC = :PED WHERE LANC_REC = :L"),
                        {{QStringLiteral("HOJE"), hoje},
                         {QStringLiteral("CLI"), novoCliente},
                         {QStringLiteral("DESCR"), p.descricao.trimmed()},
                         {QStringLiteral("V"), novoValor.toDouble()},
                         {QStringLiteral("FORMA"), p.formaPag},
                         {QStringLiteral("MEIO"), p.meioPag},
                         {QStringLiteral("N"), p.parcela.trimmed()},
                         {QStringLiteral("VENC"), p.vencimento.isValid() ? QVariant(p.vencimento) : QVariant()},
                         {QStringLiteral("VEND"), inteiroOuNulo(p.vendedor)},
                         {QStringLiteral("PED"), inteiroOuNulo(p.pedido)},
                         {QStringLiteral("L"), p.lanc}});
        if (clienteAntes == novoCliente) {
            if (novoValor != valorAntes)
                moverCredito(tr, novoCliente, novoValor - valorAntes);
        } else {
            moverCredito(tr, clienteAntes, -valorAntes);
            moverCredito(tr, novoCliente, novoValor);
        }
        return valorAntes;
    });
}

} // namespace qv::finance::receivables
