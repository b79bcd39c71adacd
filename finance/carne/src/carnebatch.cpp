#include "qv/finance/carne/carnebatch.h"

#include "qv/controls/extenso.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"

#include <QLocale>

namespace qv::finance::carne {

namespace {

// An open instalment: nothing received and not the down payment.
const QString kAberta = QStringLiteral(" R.TOTAL_REC = 0 AND R.N_PARC <> 'ENT' ");

qv::Money dinheiro(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.canConvert<qv::Decimal>() && v.metaType() == QMetaType::fromType<qv::Decimal>())
        return v.value<qv::Decimal>();
    return qv::Decimal::fromDouble(v.toDouble(), 2);
}

QString palavras(int n)
{
    qv::controls::TVyxExtenso e;
    e.SetValor(qv::Decimal(n));
    return e.Extenso();
}

std::vector<ParcelaCarne> lerParcelas(qv::db::Connection &c, const QString &where, const QVariantMap &p)
{
    std::vector<ParcelaCarne> out;
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, QStringLiteral("SELECT C.COD_CLI, C.NOME_CLI, C.CPFCNPJ_CLI, R.CODPED_REC, R.CODCLI_REC, "
                                       "R.N_PARC, R.VLR_REC, R.VENC_REC, R.DESCR_REC "
                                       "FROM RECEBER R JOIN CLIENTES C ON C.COD_CLI = R.CODCLI_REC WHERE")
                            + kAberta + where
                            // the instalment number as text; the rest only keeps a run repeatable
                            + QStringLiteral(" ORDER BY R.N_PARC, R.CODCLI_REC, R.CODPED_REC, R.LANC_REC"));
    q.bindAll(p);
    q.execute();
    while (q.next()) {
        ParcelaCarne l;
        l.COD_CLI = q.value(0).toInt();
        l.NOME_CLI = q.value(1).toString();
        l.CPFCNPJ_CLI = q.value(2).toString();
        l.CODPED_REC = q.value(3).toInt();
        l.CODCLI_REC = q.value(4).toInt();
        l.N_PARC = q.value(5).toString();
        l.VLR_REC = dinheiro(q.value(6));
        l.VENC_REC = q.value(7).toDate();
        l.DESCR_REC = q.value(8).toString();
        l.VlrPromissoriaExtenso = vlrPromissoriaExtenso(l.VLR_REC);
        l.VENC_EXTENSO = vencExtenso(l.VENC_REC);
        out.push_back(std::move(l));
    }
    return out;
}

} // namespace

std::optional<ClienteCarne> clienteCarne(qv::db::Connection &c, int codCli)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, QStringLiteral("SELECT NOME_CLI, CPFCNPJ_CLI FROM CLIENTES WHERE COD_CLI = :C"));
    q.bind(QStringLiteral("C"), codCli);
    if (!q.next())
        return std::nullopt;
    return ClienteCarne{q.value(0).toString(), q.value(1).toString()};
}

std::vector<VendaCarne> vendasCliente(qv::db::Connection &c, int codCli)
{
    std::vector<VendaCarne> out;
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, QStringLiteral("SELECT R.DATA_LANC_REC, R.CODPED_REC, R.MEIO_PAGTO_REC, "
                                       "SUM(CAST(R.VLR_REC AS NUMERIC(18,2))), MAX(R.N_PARC) "
                                       "FROM RECEBER R WHERE R.CODCLI_REC = :C AND")
                            + kAberta
                            + QStringLiteral("GROUP BY R.DATA_LANC_REC, R.CODPED_REC, R.MEIO_PAGTO_REC "
                                             "ORDER BY R.DATA_LANC_REC, R.CODPED_REC"));
    q.bind(QStringLiteral("C"), codCli);
    while (q.next())
        out.push_back({q.value(0).toDate(), q.value(1).toInt(), dinheiro(q.value(3)), q.value(2).toString(),
                       q.value(4).toString()});
    return out;
}

std::vector<VendaGrupo> vendasGrupo(qv::db::Connection &c, const FiltroGrupo &f)
{
    std::vector<VendaGrupo> out;
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const bool porCodigo = f.modo == PesquisaGrupo::PorCodigo;
    qv::db::Query q(tr, QStringLiteral("SELECT C.COD_CLI, C.NOME_CLI, R.DATA_LANC_REC, R.CODPED_REC, "
                                       "SUM(CAST(R.VLR_REC AS NUMERIC(18,2))) "
                                       "FROM RECEBER R JOIN CLIENTES C ON C.COD_CLI = R.CODCLI_REC WHERE")
                            + kAberta
                            + (porCodigo ? QStringLiteral("AND C.COD_CLI BETWEEN :A AND :B ")
                                         : QStringLiteral("AND R.VENC_REC BETWEEN :A AND :B "))
                            + QStringLiteral("GROUP BY C.COD_CLI, C.NOME_CLI, R.DATA_LANC_REC, R.CODPED_REC "
                                             "ORDER BY C.COD_CLI, R.DATA_LANC_REC"));
    q.bind(QStringLiteral("A"), porCodigo ? QVariant(f.codigoDe) : QVariant(f.vencDe));
    q.bind(QStringLiteral("B"), porCodigo ? QVariant(f.codigoAte) : QVariant(f.vencAte));
    while (q.next())
        out.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toDate(), q.value(3).toInt(),
                       dinheiro(q.value(4))});
    return out;
}

QString vlrPromissoriaExtenso(qv::Money valor)
{
    return qv::controls::valorPorExtenso(valor, QStringLiteral("REAL"), QStringLiteral("REAIS"));
}

QString vencExtenso(const QString &textoData)
{
    const QString t = textoData.trimmed();
    bool okDia = false, okMes = false, okAno = false;
    const int dia = t.left(2).toInt(&okDia);
    const int mes = t.mid(3, 2).toInt(&okMes);
    // a two-digit year ("05/03/25") is read as 20yy
    const QString ano = t.size() < 9 ? QStringLiteral("20") + t.mid(6, 2) : t.mid(6, 4);
    const int a = ano.toInt(&okAno);
    if (!okDia || !okMes || !okAno || mes < 1 || mes > 12 || dia < 1 || ano.size() != 4)
        return {};
    const QString nomeMes = QLocale(QLocale::Portuguese, QLocale::Brazil).monthName(mes, QLocale::LongFormat);
    return (palavras(dia) + QStringLiteral(" de ") + nomeMes + QStringLiteral(" de ") + palavras(a)).toLower();
}

QString vencExtenso(const QDate &d)
{
    return d.isValid() ? vencExtenso(qv::formatDate(d)) : QString();
}

std::vector<ParcelaCarne> CarneBatch::parcelasCliente(qv::db::Connection &c, int codCli, int codPed) const
{
    QVariantMap p{{QStringLiteral("C"), codCli}};
    QString where = QStringLiteral(" AND R.CODCLI_REC = :C");
    if (codPed > 0) {
        where += QStringLiteral(" AND R.CODPED_REC = :P");
        p.insert(QStringLiteral("P"), codPed);
    }
    return lerParcelas(c, where, p);
}

std::vector<ParcelaCarne> CarneBatch::parcelasGrupo(qv::db::Connection &c, const FiltroGrupo &f) const
{
    if (f.modo == PesquisaGrupo::PorCodigo)
        return lerParcelas(c, QStringLiteral(" AND R.CODCLI_REC BETWEEN :A AND :B"),
                           {{QStringLiteral("A"), f.codigoDe}, {QStringLiteral("B"), f.codigoAte}});
    return lerParcelas(c, QStringLiteral(" AND R.VENC_REC BETWEEN :A AND :B"),
                       {{QStringLiteral("A"), f.vencDe}, {QStringLiteral("B"), f.vencAte}});
}

bool CarneBatch::escolherParcela(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok) {
        m_parcelaUnica = 0;
        return false;
    }
    m_parcelaUnica = n;
    return true;
}

std::vector<ParcelaCarne> CarneBatch::aplicarParcelaUnica(std::vector<ParcelaCarne> linhas)
{
    if (m_parcelaUnica <= 0)
        return linhas;
    const QString alvo = QString::number(m_parcelaUnica);
    m_parcelaUnica = 0;
    std::vector<ParcelaCarne> out;
    for (auto &l : linhas)
        if (l.N_PARC.trimmed() == alvo)
            out.push_back(std::move(l));
    return out;
}

} // namespace qv::finance::carne
