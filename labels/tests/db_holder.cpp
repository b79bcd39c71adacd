// Test helper: another program holding the shop's database open, as the main program
// does while the label program runs. Arguments: database file, embedded Firebird root.
// Writes one product, prints READY and keeps the attachment until its input closes.
#include "qv/db/connection.h"
#include "qv/db/environment.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: rotulex_db_holder DATABASE FIREBIRD_ROOT\n");
        return 2;
    }
    try {
        qv::db::prepareEmbedded(args.at(2));
        qv::db::ConnectionParams p;
        p.database = args.at(1);
        p.user = QStringLiteral("SYSDBA");
        qv::db::Connection c(p);
        qv::db::runInTransaction(c, [](qv::db::Transaction &tr) {
            qv::db::execute(tr, QStringLiteral("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, PV_PRAZO_PROD, CODBARRA_PROD, "
                                               "UND_PROD, ESTOQ_PROD) VALUES (900, :N, 5.5, '7890000000024', 'UN', 1)"),
                            {{QStringLiteral("N"), QStringLiteral("GRAVADO PELO OUTRO PROGRAMA")}});
        });
        qv::db::Transaction reading(c, qv::db::TransactionMode::ReadOnly);
        qv::db::selectValue(reading, QStringLiteral("SELECT COUNT(*) FROM PRODUTOS"));
        std::printf("READY\n");
        std::fflush(stdout);
        std::string line;
        while (std::getline(std::cin, line)) {
        }
    } catch (const qv::db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
