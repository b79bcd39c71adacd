#include "productsource.h"

#include "qv/datahome.h"
#include "qv/db/connection.h"
#include "qv/db/environment.h"
#include "qv/db/query.h"
#include "qv/db/servidordados.h"
#include "qv/db/transaction.h"
#include "qv/signalexit.h"

namespace rotulex {

QString embeddedRootDir() { return qv::dataPath(QStringLiteral("firebird")); }

namespace {
bool g_dataServer = false;
}

void useDataServer(bool on) { g_dataServer = on; }

std::unique_ptr<qv::db::Connection> openDatabase(const DbSettings &db)
{
    const QString path = databasePath(db);
    if (!isServerPath(path))
        qv::db::prepareEmbedded(embeddedRootDir());
    qv::db::ConnectionParams params;
    params.database = path;
    params.user = db.user;
    params.password = db.password;
    if (!isServerPath(path) && g_dataServer)
        qv::db::usarServidorDados(params, qv::dataPath(QStringLiteral("firebird-servidor")), embeddedRootDir());
    auto connection = std::make_unique<qv::db::Connection>(params);
    // the database client took SIGINT and SIGTERM when it attached: the program's own
    // handlers (when it installed them) go back
    qv::SignalExit::reinstall();
    return connection;
}

std::vector<Product> readProducts(qv::db::Connection &connection, int from, int to)
{
    qv::db::Transaction tr(connection, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, QStringLiteral(
        "SELECT COD_PROD, NOME_PROD, PV_PRAZO_PROD, CODBARRA_PROD, UND_PROD, ESTOQ_PROD "
        "FROM PRODUTOS WHERE COD_PROD BETWEEN :COD1 AND :COD2 ORDER BY COD_PROD"));
    q.bind(QStringLiteral("COD1"), from);
    q.bind(QStringLiteral("COD2"), to);
    std::vector<Product> out;
    while (q.next()) {
        Product p;
        p.code = q.value(0).toInt();
        p.name = q.value(1).toString();
        p.price = q.value(2).toDouble();
        p.barcode = q.value(3).toString();
        p.unit = q.value(4).toString();
        p.stock = q.value(5).toDouble();
        out.push_back(std::move(p));
    }
    tr.commit();
    return out;
}

} // namespace rotulex
