#include "qv/finance/receivables/generalview.h"

#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/types.h"
#include "qv/format.h"

namespace qv::finance::receivables {

namespace {

qv::Decimal dec(const QVariant &v)
{
    return v.isNull() ? qv::Decimal() : qv::db::toDecimal(v).roundedHalfEven(2);
}

bool dentro(const QDate &d, const QDate &de, const QDate &ate)
{
    return d.isValid() && de.isValid() && ate.isValid() && d >= de && d <= ate;
}

} // namespace

std::optional<int> lerDiasAtraso(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok || n < 0)
        return std::nullopt;
    return n;
}

std::pair<QDate, QDate> periodoDoMes(int mes, int ano)
{
    const QDate de(ano, mes, 1);
    return {de, QDate(ano, mes, de.daysInMonth())};
}

Consulta consultaGeral(const FiltroGeral &f)
{
    QString sql = QStringLiteral(
        "SELECT R.LANC_REC, R.CODCLI_REC, R.CODVENDA_REC, C.NOME_CLI, R.DESCR_REC, R.CODPED_REC, R.N_PARC, R.VLR_REC, "
        "R.VENC_REC, R.JUROS_REC, R.DESC_REC, R.DATAPAG_REC, R.TOTAL_REC, R.CM, R.ID_CAIXA_REC, R.STATUS_ROT, "
        "R.BOLETO_REC, R.NS_NUM_REC, C.E_MAIL_CLI FROM RECEBER R JOIN CLIENTES C ON R.CODCLI_REC = C.COD_CLI WHERE ");
    QVariantMap p;
    // an instalment nothing was written to yet (TOTAL_REC empty) is open
    const QString aberto = QStringLiteral("COALESCE(R.TOTAL_REC, 0) <= 0");
    const QString naoEnt = QStringLiteral("COALESCE(R.N_PARC, '') <> 'ENT'");
    QString w;
    const bool periodo = !f.qualquerPeriodo;
    if (periodo) {
        p[QStringLiteral("D1")] = f.de;
        p[QStringLiteral("D2")] = f.ate;
    }
    switch (f.selecao) {
    case SelecaoGeral::TodaMovimentacao:
        w = periodo ? QStringLiteral("((R.VENC_REC BETWEEN :D1 AND :D2 AND %1 AND COALESCE(R.TOTAL_REC, 0) = 0) "
                                     "OR (R.DATAPAG_REC BETWEEN :D1 AND :D2 AND %1))")
                          .arg(naoEnt)
                    : naoEnt;
        break;
    case SelecaoGeral::Recebidas:
        w = QStringLiteral("R.TOTAL_REC > 0 AND ") + naoEnt;
        if (periodo)
            w = QStringLiteral("R.DATAPAG_REC BETWEEN :D1 AND :D2 AND ") + w;
        break;
    case SelecaoGeral::AReceber:
        w = aberto;
        if (periodo)
            w = QStringLiteral("R.VENC_REC BETWEEN :D1 AND :D2 AND ") + w;
        break;
    case SelecaoGeral::EmAtraso:
        w = aberto + QStringLiteral(" AND R.VENC_REC <= :LIMITE");
        p[QStringLiteral("LIMITE")] = f.hoje.addDays(-f.diasAtraso);
        if (periodo)
            w = QStringLiteral("R.VENC_REC BETWEEN :D1 AND :D2 AND ") + w;
        break;
    }
    if (f.semInativos)
        w = QStringLiteral("(") + w + QStringLiteral(") AND COALESCE(C.ATIVO_CLI, '') <> 'N'");
    sql += w;
    sql += f.selecao == SelecaoGeral::EmAtraso ? QStringLiteral(" ORDER BY R.VENC_REC DESC, R.LANC_REC")
                                               : QStringLiteral(" ORDER BY R.VENC_REC, R.LANC_REC");
    return {sql, p};
}

SomasGeral somarGeral(const qv::db::ClientDataset &cds, const FiltroGeral &f)
{
    SomasGeral s;
    if (!cds.isOpen())
        return s;
    const int iv = cds.fieldIndex(QStringLiteral("VLR_REC"));
    const int it = cds.fieldIndex(QStringLiteral("TOTAL_REC"));
    const int id = cds.fieldIndex(QStringLiteral("VENC_REC"));
    const int ip = cds.fieldIndex(QStringLiteral("DATAPAG_REC"));
    const bool periodo = !f.qualquerPeriodo;
    for (int r = 0; r < cds.recordCount(); ++r) {
        const qv::Decimal valor = dec(cds.valueAt(r, iv));
        const qv::Decimal recebido = dec(cds.valueAt(r, it));
        const QDate venc = cds.valueAt(r, id).toDate();
        const QDate pag = cds.valueAt(r, ip).toDate();
        switch (f.selecao) {
        case SelecaoGeral::TodaMovimentacao:
            if (recebido > qv::Decimal())
                s.recebido += recebido;
            else if (venc.isValid() && f.hoje > venc)
                s.atrasado += valor;
            else
                s.noPrazo += valor;
            break;
        case SelecaoGeral::Recebidas:
            s.recebido += recebido;
            break;
        case SelecaoGeral::AReceber:
        case SelecaoGeral::EmAtraso:
            s.noPrazo += valor;
            break;
        }
        if ((f.selecao == SelecaoGeral::TodaMovimentacao || f.selecao == SelecaoGeral::Recebidas) && periodo
            && dentro(venc, f.de, f.ate) && dentro(pag, f.de, f.ate))
            s.recebidoPeriodo += recebido;
    }
    return s;
}

void abrirGeral(qv::db::ClientDataset &cds, qv::db::Connection &c, const Consulta &q)
{
    cds.close();
    cds.setPacketRecords(10000);
    cds.setCommandText(q.sql);
    cds.setParams(q.params);
    cds.open(c);
    cds.fetchAll();
    cds.first();
}

SomasGeral abrirGeral(qv::db::ClientDataset &cds, qv::db::Connection &c, const FiltroGeral &f)
{
    abrirGeral(cds, c, consultaGeral(f));
    return somarGeral(cds, f);
}

QString rotuloBarra(qv::Decimal valor, qv::Decimal parte)
{
    QString pct = parte.roundedHalfEven(2).toString(-1);
    pct.replace(QLatin1Char('.'), QLatin1Char(','));
    return qv::formatFloat(QStringLiteral("R$ #,##0.00"), valor) + QStringLiteral(" - ") + pct + QLatin1Char('%');
}

Grafico graficoGeral(const SomasGeral &s)
{
    Grafico g;
    const qv::Decimal total = s.recebidoPeriodo + s.atrasado + s.noPrazo;
    if (total <= qv::Decimal())
        return g;
    auto barra = [&](qv::Decimal valor) {
        const qv::Decimal parte = valor * qv::Decimal(100) / total;
        return Barra{int(parte.roundedHalfEven(0).integerPart()) + 1, rotuloBarra(valor, parte)};
    };
    g.rc = barra(s.recebidoPeriodo);
    g.at = barra(s.atrasado);
    g.dp = barra(s.noPrazo);
    g.ar = barra(s.aReceber());
    g.calculado = true;
    return g;
}

} // namespace qv::finance::receivables
