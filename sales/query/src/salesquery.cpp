#include "qv/sales/query/salesquery.h"

#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"

#include <algorithm>
#include <limits>

namespace qv::sales::query {

namespace {

const QString kSelect = QStringLiteral(
    "SELECT V.AUTOCOD_VEN, V.N_PED_VEN, V.DATA_VEN, V.TIPO_VEN, V.N_NF_VEN, V.CODCLI_VEN, "
    "CAST(CASE WHEN COALESCE(TRIM(V.CLIENTE_AVULSO_VEN), '') <> '' THEN V.CLIENTE_AVULSO_VEN ELSE C.NOME_CLI END "
    "AS VARCHAR(60)) AS NOMECLI_VEN, V.VLR_TOTAL_VEN, V.MEIO_PAGTO_VEN, V.TOTAL_SERV, V.STATUS_VEN "
    "FROM VENDAS V %1 JOIN CLIENTES C ON V.CODCLI_VEN = C.COD_CLI WHERE V.TIPO_VEN = 'Produtos'");

// pacote < 1: every row by sale number, the last current. Otherwise newest first, only the
// first `pacote` rows read now (the window shows the list upside down); the oldest-first
// statement reads the list's start at once when it is asked for (ClientDataset::last()).
void abrir(qv::db::ClientDataset &cds, qv::db::Connection &c, const QString &sql, const QVariantMap &p,
           int pacote = -1)
{
    cds.close();
    if (pacote > 0) {
        // the descending key index gives the newest sales first, so the end of the list is
        // there at once however many sales match
        cds.setPacketRecords(pacote);
        cds.setCommandText(sql + QStringLiteral(" ORDER BY V.AUTOCOD_VEN DESC"));
        cds.setReverseCommandText(sql + QStringLiteral(" ORDER BY V.AUTOCOD_VEN"));
        cds.setParams(p);
        cds.open(c);
        return;
    }
    cds.setPacketRecords(-1);
    cds.open(c, sql + QStringLiteral(" ORDER BY V.AUTOCOD_VEN"), p);
    if (!cds.isEmpty())
        cds.last();
}

} // namespace

QStringList camposConsulta()
{
    return {QStringLiteral("Código do Cliente"), QStringLiteral("Nº do Pedido"), QStringLiteral("Data Venda"),
            QStringLiteral("Nome Cliente"), QStringLiteral("Nome Cliente Avulso")};
}

CondicaoInteira comecaCom(const QString &coluna, const QString &digitos, const QString &prefixo)
{
    CondicaoInteira r;
    const QString d = digitos.trimmed();
    if (d.isEmpty() || d.size() > 10)
        return r;
    for (QChar ch : d)
        if (!ch.isDigit())
            return r;
    const qint64 maximo = std::numeric_limits<qint32>::max();
    const qint64 n = d.toLongLong();
    if (n > maximo)
        return r;
    QStringList partes;
    qint64 escala = 1;
    for (int i = 0; n * escala <= maximo && i < 10; ++i, escala *= 10) {
        const qint64 de = n * escala, ate = std::min(maximo, n * escala + escala - 1);
        const QString a = QStringLiteral("%1%2").arg(prefixo).arg(2 * i), b = QStringLiteral("%1%2").arg(prefixo).arg(2 * i + 1);
        partes << QStringLiteral("%1 BETWEEN :%2 AND :%3").arg(coluna, a, b);
        r.params.insert(a, de);
        r.params.insert(b, ate);
        if (n == 0)
            break; // "0" matches only 0: codes carry no leading zeros
    }
    r.sql = QStringLiteral("(") + partes.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    return r;
}

bool consultarVendas(qv::db::ClientDataset &cds, qv::db::Connection &c, CampoConsulta campo, const QString &texto,
                     const QDate &data, int pacote)
{
    const QString t = texto.trimmed().toUpper();
    if (campo == CampoConsulta::DataVenda) {
        if (!data.isValid()) {
            cds.close();
            return false;
        }
        abrir(cds, c, kSelect.arg(QStringLiteral("LEFT")) + QStringLiteral(" AND V.DATA_VEN = :D"),
              {{QStringLiteral("D"), data}}, pacote);
        return true;
    }
    if (t.isEmpty()) {
        cds.close();
        return false;
    }
    switch (campo) {
    case CampoConsulta::CodigoCliente:
    case CampoConsulta::Pedido: {
        const auto cond = comecaCom(campo == CampoConsulta::Pedido ? QStringLiteral("V.N_PED_VEN") : QStringLiteral("V.CODCLI_VEN"),
                                    t, QStringLiteral("N"));
        if (cond.sql.isEmpty()) {
            // not a number: nothing begins with it
            abrir(cds, c, kSelect.arg(QStringLiteral("LEFT")) + QStringLiteral(" AND 1 = 0"), {}, pacote);
            return true;
        }
        abrir(cds, c, kSelect.arg(QStringLiteral("LEFT")) + QStringLiteral(" AND ") + cond.sql, cond.params, pacote);
        return true;
    }
    case CampoConsulta::NomeCliente:
        abrir(cds, c, kSelect.arg(QStringLiteral("INNER")) + QStringLiteral(" AND C.NOME_CLI STARTING WITH :T"),
              {{QStringLiteral("T"), t}}, pacote);
        return true;
    case CampoConsulta::NomeAvulso:
        abrir(cds, c, kSelect.arg(QStringLiteral("LEFT")) + QStringLiteral(" AND V.CLIENTE_AVULSO_VEN STARTING WITH :T"),
              {{QStringLiteral("T"), t}}, pacote);
        return true;
    case CampoConsulta::DataVenda:
        break;
    }
    return false;
}

void mostrarTodas(qv::db::ClientDataset &cds, qv::db::Connection &c)
{
    abrir(cds, c, kSelect.arg(QStringLiteral("LEFT")), {});
}

void mostrarTodasDoFim(qv::db::ClientDataset &cds, qv::db::Connection &c, int pacote)
{
    // reading every sale in order before showing the last took 1.4 s for 100,000
    abrir(cds, c, kSelect.arg(QStringLiteral("LEFT")), {}, std::max(1, pacote));
}

} // namespace qv::sales::query
