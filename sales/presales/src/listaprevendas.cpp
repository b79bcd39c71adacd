#include "qv/sales/presales/listaprevendas.h"

#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

namespace qv::sales::presales {

void abrirPreVendas(qv::db::ClientDataset &lista, qv::db::Connection &c)
{
    lista.close();
    lista.setPacketRecords(5000);
    lista.setCommandText(kSqlPreVendas);
    lista.setParams({});
    lista.open(c);
}

bool procurarPreVenda(qv::db::ClientDataset &lista, qv::db::Connection &c, int numero)
{
    lista.close();
    lista.setPacketRecords(5000);
    lista.setCommandText(kSqlPreVendaNumero);
    lista.setParams({{QStringLiteral("N"), numero}});
    lista.open(c);
    return !lista.isEmpty();
}

bool excluirPreVenda(qv::db::Connection &c, int numero)
{
    return qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        const auto row = qv::db::selectRow(
            tr, QStringLiteral("SELECT STATUS_VEN FROM VENDAS WHERE AUTOCOD_VEN = :A WITH LOCK"),
            {{QStringLiteral("A"), numero}});
        if (!row || row->value(QStringLiteral("STATUS_VEN")).toString() != QLatin1String("PRE-VENDA"))
            return false;
        const QVariantMap p{{QStringLiteral("A"), numero}};
        qv::db::execute(tr, QStringLiteral("DELETE FROM VENDAS_DET WHERE COD_VD = :A"), p);
        qv::db::execute(tr, QStringLiteral("DELETE FROM VENDAS WHERE AUTOCOD_VEN = :A AND STATUS_VEN = 'PRE-VENDA'"), p);
        return true;
    });
}

} // namespace qv::sales::presales
