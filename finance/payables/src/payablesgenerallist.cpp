#include "qv/finance/payables/payablesgenerallist.h"

#include "qv/db/connection.h"
#include "qv/db/types.h"

namespace qv::finance::payables {

namespace {

qv::Decimal dec(const QVariant &v)
{
    return v.isNull() ? qv::Decimal() : qv::db::toDecimal(v).roundedHalfEven(2);
}

bool dentro(const QDate &d, const QDate &de, const QDate &ate)
{
    return d.isValid() && d >= de && d <= ate;
}

// The order of a click on a column title, as a clause over the list's own fields only.
QString clausulaOrdem(const QString &ordem)
{
    QString campo = ordem.trimmed().toUpper();
    bool desc = false;
    if (campo.endsWith(QLatin1String(" DESC"))) {
        desc = true;
        campo.chop(5);
        campo = campo.trimmed();
    }
    if (!camposGeralPagar().contains(campo))
        return QStringLiteral("P.VENC_PAG, P.N_DOC_PAG, P.LANC_PAG");
    const QString prefixo = campo == QLatin1String("NOME_FOR") ? QStringLiteral("F.") : QStringLiteral("P.");
    return prefixo + campo + (desc ? QStringLiteral(" DESC") : QString()) + QStringLiteral(", P.LANC_PAG");
}

} // namespace

const QStringList &camposGeralPagar()
{
    static const QStringList c = {
        QStringLiteral("LANC_PAG"),    QStringLiteral("COD_FOR_PAG"), QStringLiteral("NOME_FOR"),
        QStringLiteral("N_DOC_PAG"),   QStringLiteral("N_PARC_PAG"),  QStringLiteral("VLR_PAG"),
        QStringLiteral("VENC_PAG"),    QStringLiteral("JUROS_PAG"),   QStringLiteral("DESC_PAG"),
        QStringLiteral("DATAPAG_PAG"), QStringLiteral("TOTAL_PAG"),   QStringLiteral("CATEGORIA_PAG"),
        QStringLiteral("BANCO"),       QStringLiteral("PROTESTA"),    QStringLiteral("ESPECIE_PAG"),
        QStringLiteral("DESCR_PAG")};
    return c;
}

ConsultaGeralPagar PayablesGeneralList::consulta(const FiltroGeralPagar &f)
{
    QStringList colunas;
    for (const QString &c : camposGeralPagar())
        colunas << (c == QLatin1String("NOME_FOR") ? QStringLiteral("CAST(F.NOME_FOR AS VARCHAR(50)) AS NOME_FOR")
                                                   : QStringLiteral("P.") + c);
    // a payable whose supplier is gone is still listed (and counted), with an empty name
    QString sql = QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", "))
                  + QStringLiteral(" FROM PAGAR P LEFT JOIN FORNECEDOR F ON F.AUTCOD_FOR = P.COD_FOR_PAG WHERE ");
    ConsultaGeralPagar q;
    q.params[QStringLiteral("D1")] = f.de;
    q.params[QStringLiteral("D2")] = f.ate;
    const bool todas = f.todasCategorias();
    QString w;
    switch (f.opcao) {
    case OpcaoGeral::TodaMovimentacao:
        w = todas ? QStringLiteral("((P.VENC_PAG BETWEEN :D1 AND :D2 AND P.DATAPAG_PAG IS NULL) "
                                   "OR P.DATAPAG_PAG BETWEEN :D1 AND :D2)")
                  : QStringLiteral("P.VENC_PAG BETWEEN :D1 AND :D2");
        break;
    case OpcaoGeral::JaPagas: w = QStringLiteral("P.DATAPAG_PAG BETWEEN :D1 AND :D2"); break;
    case OpcaoGeral::APagar: w = QStringLiteral("P.VENC_PAG BETWEEN :D1 AND :D2 AND P.DATAPAG_PAG IS NULL"); break;
    }
    if (!todas) {
        w += QStringLiteral(" AND P.CATEGORIA_PAG = :CAT");
        q.params[QStringLiteral("CAT")] = f.categoria;
    }
    w += QStringLiteral(" AND COALESCE(P.N_PARC_PAG, '') <> 'ENT'");
    q.sql = sql + w + QStringLiteral(" ORDER BY ") + clausulaOrdem(f.ordem);
    return q;
}

SomasGeralPagar PayablesGeneralList::somar(const qv::db::ClientDataset &cds, const FiltroGeralPagar &f)
{
    SomasGeralPagar s;
    if (!cds.isOpen())
        return s;
    const int iv = cds.fieldIndex(QStringLiteral("VLR_PAG"));
    const int it = cds.fieldIndex(QStringLiteral("TOTAL_PAG"));
    const int id = cds.fieldIndex(QStringLiteral("VENC_PAG"));
    const int ip = cds.fieldIndex(QStringLiteral("DATAPAG_PAG"));
    const qv::Decimal zero;
    for (int r = 0; r < cds.recordCount(); ++r) {
        const qv::Decimal pago = dec(cds.valueAt(r, it));
        const QDate venc = cds.valueAt(r, id).toDate();
        switch (f.opcao) {
        case OpcaoGeral::TodaMovimentacao:
            if (pago > zero)
                s.pago += pago;
            else if (venc.isValid() && venc < f.hoje)
                s.atrasado += dec(cds.valueAt(r, iv));
            else
                s.noPrazo += dec(cds.valueAt(r, iv));
            break;
        case OpcaoGeral::JaPagas: s.pago += pago; break;
        case OpcaoGeral::APagar:
            if (pago > zero)
                s.pago += pago;
            else
                s.noPrazo += dec(cds.valueAt(r, iv));
            break;
        }
        if (f.opcao != OpcaoGeral::APagar && dentro(venc, f.de, f.ate)
            && dentro(cds.valueAt(r, ip).toDate(), f.de, f.ate))
            s.pagoPeriodo += pago;
    }
    return s;
}

DistribuicaoPagar PayablesGeneralList::distribuicao(const SomasGeralPagar &s)
{
    DistribuicaoPagar d;
    const qv::Decimal total = s.pagoPeriodo + s.atrasado + s.noPrazo;
    if (total <= qv::Decimal())
        return d;
    d.pg = barraDistribuicao(s.pagoPeriodo, total);
    d.at = barraDistribuicao(s.atrasado, total);
    d.dp = barraDistribuicao(s.noPrazo, total);
    d.ap = barraDistribuicao(s.aPagar(), total);
    d.calculada = true;
    return d;
}

void PayablesGeneralList::abrir(qv::db::Connection &c, const QString &sql, const QVariantMap &params)
{
    m_cds.close();
    m_cds.setPacketRecords(-1);
    m_cds.setCommandText(sql);
    m_cds.setParams(params);
    m_cds.open(c);
    m_cds.first();
}

SomasGeralPagar PayablesGeneralList::abrir(qv::db::Connection &c, const FiltroGeralPagar &f)
{
    const ConsultaGeralPagar q = consulta(f);
    abrir(c, q.sql, q.params);
    m_somas = somar(m_cds, f);
    return m_somas;
}

QString tituloResumo(ResumoPagar r)
{
    return r == ResumoPagar::JaPagas ? kTituloResumoPagas : kTituloResumoAPagar;
}

void abrirResumoPagar(qv::db::ClientDataset &cds, qv::db::Connection &c, ResumoPagar r, const QDate &de,
                      const QDate &ate)
{
    cds.close();
    cds.setPacketRecords(-1);
    cds.setCommandText(r == ResumoPagar::JaPagas
                           ? QStringLiteral("SELECT ESPECIE_PAG, SUM(TOTAL_PAG) AS TOTAL FROM PAGAR "
                                            "WHERE DATAPAG_PAG BETWEEN :D1 AND :D2 GROUP BY ESPECIE_PAG")
                           : QStringLiteral("SELECT ESPECIE_PAG, SUM(VLR_PAG) AS TOTAL FROM PAGAR "
                                            "WHERE DATAPAG_PAG IS NULL AND VENC_PAG BETWEEN :D1 AND :D2 "
                                            "GROUP BY ESPECIE_PAG"));
    cds.setParams({{QStringLiteral("D1"), de}, {QStringLiteral("D2"), ate}});
    cds.open(c);
    cds.first();
}

} // namespace qv::finance::payables
