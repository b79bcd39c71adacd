#include "qv/customers/history/historicocliente.h"

#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/format.h"
#include "qv/services/rotinas.h"

#include <stdexcept>

namespace qv::customers::history {

namespace {

qv::Decimal dec(const QVariant &v)
{
    return v.isNull() ? qv::Decimal() : qv::db::toDecimal(v).roundedHalfEven(2);
}

// " ORDER BY <campo> [DESC]" when `ordem` names one of `campos`, else `padrao`.
QString clausulaOrdem(const Ordem &ordem, const QStringList &campos, const QString &padrao)
{
    if (!campos.contains(ordem.campo))
        return padrao;
    return QStringLiteral(" ORDER BY ") + ordem.campo + (ordem.decrescente ? QStringLiteral(" DESC") : QString());
}

const QString kColunasParcela = QStringLiteral(
    "SELECT LANC_REC, DESCR_REC, N_PARC, VLR_REC, DESC_REC, JUROS_REC, VENC_REC, DATAPAG_REC, MEIO_PAGTO_REC, "
    "TOTAL_REC, CODPED_REC, CODVENDA_REC, STATUS_ROT, CM FROM RECEBER ");

} // namespace

std::optional<qint64> codigoCliente(const QString &texto)
{
    bool ok = false;
    const qint64 c = texto.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return c;
}

QStringList camposCompras()
{
    return {QStringLiteral("AUTOCOD_VEN"), QStringLiteral("N_PED_VEN"), QStringLiteral("DATA_VEN"),
            QStringLiteral("FORM_PG_VEN"), QStringLiteral("MEIO_PAGTO_VEN"), QStringLiteral("N_PAR_VEN"),
            QStringLiteral("VLR_ENT_VEN"), QStringLiteral("VLR_DES_VEN"), QStringLiteral("VLR_TOTAL_VEN"),
            QStringLiteral("TOTAL_SERV"), QStringLiteral("TIPO_VEN")};
}

QStringList camposItens()
{
    return {QStringLiteral("CODPROD_VD"), QStringLiteral("NOMEPROD_VD"), QStringLiteral("QT_VD"),
            QStringLiteral("VLR_VD"), QStringLiteral("TOTAL_VD"), QStringLiteral("CODBARRA_PROD")};
}

QStringList camposParcelas()
{
    return {QStringLiteral("LANC_REC"), QStringLiteral("DESCR_REC"), QStringLiteral("N_PARC"),
            QStringLiteral("VLR_REC"), QStringLiteral("DESC_REC"), QStringLiteral("JUROS_REC"),
            QStringLiteral("VENC_REC"), QStringLiteral("DATAPAG_REC"), QStringLiteral("MEIO_PAGTO_REC"),
            QStringLiteral("TOTAL_REC"), QStringLiteral("CODPED_REC"), QStringLiteral("STATUS_ROT")};
}

void abrirCompras(qv::db::ClientDataset &ds, qv::db::Connection &c, qint64 cliente, const Ordem &ordem)
{
    ds.close();
    ds.setCommandText(
        QStringLiteral("SELECT V.AUTOCOD_VEN, V.N_PED_VEN, V.DATA_VEN, V.CODCLI_VEN, V.FORM_PG_VEN, "
                       "V.MEIO_PAGTO_VEN, V.N_PAR_VEN, V.VLR_ENT_VEN, V.VLR_DES_VEN, V.VLR_TOTAL_VEN, C.NOME_CLI, "
                       "V.TOTAL_SERV, V.TIPO_VEN FROM VENDAS V JOIN CLIENTES C ON V.CODCLI_VEN = C.COD_CLI "
                       "WHERE V.CODCLI_VEN = :CODIGO")
        + clausulaOrdem(ordem, camposCompras(), QStringLiteral(" ORDER BY V.DATA_VEN DESC, V.AUTOCOD_VEN DESC")));
    ds.setParams({{QStringLiteral("CODIGO"), cliente}});
    ds.open(c);
}

void abrirItensCompra(qv::db::ClientDataset &ds, qv::db::Connection &c, qint64 autocod, const Ordem &ordem)
{
    ds.close();
    ds.setCommandText(
        QStringLiteral("SELECT V.COD_VD, V.CODPROD_VD, CAST(TRIM(COALESCE(P.NOME_PROD, '')) || ' ' || "
                       "COALESCE(V.DESCR_GRADE, '') AS VARCHAR(106)) AS NOMEPROD_VD, V.QT_VD, V.VLR_VD, V.TOTAL_VD, "
                       "P.CODBARRA_PROD FROM VENDAS_DET V LEFT JOIN PRODUTOS P ON V.CODPROD_VD = P.COD_PROD "
                       "WHERE V.COD_VD = :AUTOCOD_VEN")
        + clausulaOrdem(ordem, camposItens(), QStringLiteral(" ORDER BY V.AUTOCOD_VD")));
    ds.setParams({{QStringLiteral("AUTOCOD_VEN"), autocod}});
    ds.open(c);
}

void abrirParcelas(qv::db::ClientDataset &ds, qv::db::Connection &c, qint64 cliente, bool pagas, const QDate &hoje,
                   const Ordem &ordem)
{
    ds.close();
    ds.setCommandText(kColunasParcela
                      + (pagas ? QStringLiteral("WHERE DATAPAG_REC IS NOT NULL") : QStringLiteral("WHERE DATAPAG_REC IS NULL"))
                      + QStringLiteral(" AND CODCLI_REC = :CODIGO")
                      + clausulaOrdem(ordem, camposParcelas(), QStringLiteral(" ORDER BY VENC_REC, LANC_REC")));
    ds.setParams({{QStringLiteral("CODIGO"), cliente}});
    if (ds.fieldIndex(QStringLiteral("Atraso")) < 0)
        ds.addCalculatedField(QStringLiteral("Atraso"), qv::db::FieldType::Double);
    ds.hooks.onCalcFields = [hoje](qv::db::ClientDataset &d) {
        const auto a = diasAtraso(d.value(QStringLiteral("VENC_REC")).toDate(),
                                  d.value(QStringLiteral("DATAPAG_REC")).toDate(), hoje);
        d.setValue(QStringLiteral("Atraso"), a ? QVariant(double(*a)) : QVariant());
    };
    ds.open(c);
}

std::optional<int> diasAtraso(const QDate &vencimento, const QDate &pagamento, const QDate &hoje)
{
    const QDate ref = pagamento.isValid() ? pagamento : hoje;
    if (!vencimento.isValid() || !(vencimento < ref))
        return std::nullopt;
    return int(vencimento.daysTo(ref));
}

QString textoDias(qv::Decimal dias)
{
    QString t = dias.roundedHalfAwayFromZero(2).toString(2);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    t.replace(QLatin1Char('.'), qv::ptBR().decimalPoint());
    return t + QStringLiteral(" dias");
}

MediasAtraso mediasAtraso(const qv::db::ClientDataset &pagos)
{
    MediasAtraso m;
    const int n = pagos.isOpen() ? pagos.recordCount() : 0;
    if (n == 0)
        return m;
    const int col = pagos.fieldIndex(QStringLiteral("Atraso"));
    qv::Decimal total, ultimos;
    for (int i = 0; i < n; ++i) {
        const QVariant v = pagos.valueAt(i, col);
        const qv::Decimal d = v.isNull() ? qv::Decimal() : qv::Decimal::fromDouble(v.toDouble(), 0);
        total += d;
        if (i >= n - 3)
            ultimos += d;
    }
    m.media = textoDias(total / qv::Decimal(n));
    m.ultimos3 = textoDias(ultimos / qv::Decimal(3));
    return m;
}

CorParcela corParcela(const QDate &vencimento, const QDate &pagamento, const QDate &hoje)
{
    if (pagamento.isValid())
        return CorParcela::Azul;
    if (vencimento.isValid() && hoje > vencimento)
        return CorParcela::Vermelha;
    if (vencimento.isValid() && hoje == vencimento)
        return CorParcela::Verde;
    return CorParcela::Preta;
}

qv::Money jurosAteHoje(const QDate &vencimento, const QDate &hoje, double taxaMensal, int tipoJuros, qv::Money valor)
{
    if (!vencimento.isValid())
        return {};
    return qv::CalcularJuros(vencimento, hoje, qv::Decimal::fromDouble(taxaMensal, 6), valor, tipoJuros)
        .roundedHalfAwayFromZero(2);
}

QString mensagemJuros(const QString &parcela, const QDate &vencimento, const QDate &hoje, double taxaMensal,
                      int tipoJuros, qv::Money valor)
{
    const qv::Money juros = jurosAteHoje(vencimento, hoje, taxaMensal, tipoJuros, valor);
    if (juros.isZero())
        return kSemJuros;
    return QStringLiteral("Parcela: ") + parcela.trimmed() + QStringLiteral(" -> Vencida em:") + qv::formatDate(vencimento)
        + QStringLiteral("\n\nVALOR DO JUROS ATÉ HOJE...:") + qv::formatMoney(juros)
        + QStringLiteral("\n\nTOTAL COM JUROS...........:") + qv::formatMoney(juros + valor);
}

QString legendaComentario(const QString &cm)
{
    return cm.trimmed().isEmpty() ? QStringLiteral("Inserir Comentário que houve sobre essa parcela")
                                  : QStringLiteral("Ver Comentário que houve sobre essa parcela");
}

void gravarComentario(qv::db::Connection &c, qint64 lancamento, const QString &texto)
{
    if (texto.size() > kLimiteComentario)
        throw std::invalid_argument(kComentarioLongo.toStdString());
    const QVariant cm = texto.isEmpty() ? QVariant() : QVariant(texto);
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        qv::db::execute(tr, QStringLiteral("UPDATE RECEBER SET CM = :CM WHERE LANC_REC = :L"),
                        {{QStringLiteral("CM"), cm}, {QStringLiteral("L"), lancamento}});
    });
}

std::optional<qv::finance::saledetail::DetalheFinanceiroVenda>
detalheFinanceiroCompra(qv::db::Connection &c, qint64 autocod, const QString &cliente)
{
    auto d = qv::finance::saledetail::lerDetalheVenda(c, autocod);
    if (!d)
        return d;
    d->cliente = cliente;
    // only the sale's own PIX parts: a PIX settlement of one of its instalments on the same
    // day carries the same order number but is already among the instalments
    d->pix.clear();
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    for (const auto &r : qv::db::selectRows(
             tr,
             QStringLiteral("SELECT X.DATA_TRANSF, X.HORA_TRANSF, X.TIPO, X.VALOR FROM VENDAS V JOIN PIX_TRANSF X "
                            "ON X.PED_VEND = V.N_PED_VEN AND X.DATA_TRANSF = V.DATA_VEN AND X.GEROU_VIA = 'VD' "
                            "WHERE V.AUTOCOD_VEN = :A ORDER BY X.COD_TRANSF"),
             {{QStringLiteral("A"), autocod}}))
        d->pix.push_back({r.value(QStringLiteral("DATA_TRANSF")).toDate(), r.value(QStringLiteral("HORA_TRANSF")).toTime(),
                          r.value(QStringLiteral("TIPO")).toString(), dec(r.value(QStringLiteral("VALOR")))});
    tr.commit();
    d->somar();
    return d;
}

} // namespace qv::customers::history
