#include "qv/finance/settlement/remainder.h"

#include "qv/db/query.h"
#include "qv/db/transaction.h"

namespace qv::finance::settlement {

namespace {

QVariant texto(const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); }

} // namespace

std::optional<QString> numeroRestante(const QString &numero)
{
    const QString t = numero.trimmed().toUpper();
    if (t.isEmpty())
        return std::nullopt;
    QString novo;
    bool achou = false;
    for (char16_t letra = u'A'; letra <= u'Z'; ++letra) {
        if (!t.contains(QChar(letra)))
            continue;
        if (letra == u'Z')
            return std::nullopt;
        novo = t.left(t.size() - 1) + QChar(char16_t(letra + 1));
        achou = true;
        break;
    }
    if (!achou)
        novo = t + QLatin1Char('A');
    if (novo.size() > kTamanhoNumeroParcela)
        return std::nullopt;
    return novo;
}

QString motivoSemNumeroRestante(const QString &numero)
{
    const QString t = numero.trimmed();
    if (t.isEmpty())
        return QStringLiteral("Informe o número da parcela que está sendo baixada.");
    if (t.contains(QLatin1Char('Z'), Qt::CaseInsensitive))
        return QStringLiteral("A parcela Nº %1 já chegou à letra Z: não há letra seguinte para numerar a nova "
                              "parcela. Receba o valor total ou lance a diferença como uma nova parcela.")
            .arg(t);
    return QStringLiteral("A parcela Nº %1 não tem como receber uma letra: o número da nova parcela passaria de "
                          "%2 caracteres. Receba o valor total ou lance a diferença como uma nova parcela.")
        .arg(t)
        .arg(kTamanhoNumeroParcela);
}

int gravarRestanteReceber(qv::db::Transaction &tr, const RestanteReceber &r)
{
    qv::db::Query q(tr, QStringLiteral(
        "INSERT INTO RECEBER (DATA_LANC_REC, VLR_REC, CODCLI_REC, DESCR_REC, MEIO_PAGTO_REC, STATUS_ROT, FORM_PAG, "
        "N_PARC, VENC_REC, CODPED_REC) VALUES (:HOJE, :VLR, :CLI, :DESCR, :MEIO, :ROT, 'A PRAZO', :NPARC, :VENC, :PED) "
        "RETURNING LANC_REC"));
    q.bind(QStringLiteral("HOJE"), r.hoje.isValid() ? r.hoje : QDate::currentDate());
    q.bind(QStringLiteral("VLR"), r.valor.roundedHalfEven(2).toDouble());
    q.bind(QStringLiteral("CLI"), r.codCli);
    q.bind(QStringLiteral("DESCR"), (r.rotativo ? QStringLiteral("Resto-COMPRA ROTATIVO Vencimento: ")
                                                : QStringLiteral("Resto da parcela que venceu dia: "))
                                        + r.vencimentoPago);
    q.bind(QStringLiteral("MEIO"), r.rotativo ? QStringLiteral("Cred-Rotativo") : QStringLiteral("Crediário"));
    q.bind(QStringLiteral("ROT"), r.rotativo ? QVariant(QStringLiteral("S")) : QVariant());
    q.bind(QStringLiteral("NPARC"), r.numero);
    q.bind(QStringLiteral("VENC"), r.vencimento);
    q.bind(QStringLiteral("PED"), r.codPed);
    q.execute();
    return q.value(0).toInt();
}

int gravarRestantePagar(qv::db::Transaction &tr, const RestantePagar &r)
{
    qv::db::Query q(tr, QStringLiteral(
        "INSERT INTO PAGAR (DATA_LANC_PAG, VLR_PAG, COD_FOR_PAG, DESCR_PAG, FORM_PAG, N_PARC_PAG, VENC_PAG, "
        "ESPECIE_PAG, CATEGORIA_PAG, N_DOC_PAG) VALUES (:HOJE, :VLR, :FORN, :DESCR, 'A PRAZO', :NPARC, :VENC, "
        "'Duplicatas', :CAT, :DOC) RETURNING LANC_PAG"));
    q.bind(QStringLiteral("HOJE"), r.hoje.isValid() ? r.hoje : QDate::currentDate());
    q.bind(QStringLiteral("VLR"), r.valor.roundedHalfEven(2).toDouble());
    q.bind(QStringLiteral("FORN"), r.codFor);
    q.bind(QStringLiteral("DESCR"), QStringLiteral("Resto da parcela que venceu dia: ") + r.vencimentoPago);
    q.bind(QStringLiteral("NPARC"), r.numero);
    q.bind(QStringLiteral("VENC"), r.vencimento);
    q.bind(QStringLiteral("CAT"), texto(r.categoria));
    q.bind(QStringLiteral("DOC"), texto(r.documento));
    q.execute();
    return q.value(0).toInt();
}

} // namespace qv::finance::settlement
