// Second process for the embedded-sharing test: opens the same database file through the
// same private Firebird root, writes one row, reads the count and prints it.
//   db_test_helper <firebird root> <database file> <id>
#include "qv/db/connection.h"
#include "qv/db/environment.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

#include <cstdio>
#include <unistd.h>

// db_test_helper --segurar <database> <password>: writes row 1 of T and keeps the
// transaction open (prints "segurando"), until it is killed.
int segurar(const QString &banco, const QString &senha)
{
    qv::db::ConnectionParams p;
    p.database = banco;
    p.user = QStringLiteral("SYSDBA");
    p.password = senha;
    qv::db::Connection c(p);
    qv::db::Transaction tr(c);
    qv::db::execute(tr, QStringLiteral("UPDATE T SET Q = 7 WHERE ID = 1"));
    std::printf("segurando\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

int main(int argc, char **argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "--segurar")
        return segurar(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc < 4)
        return 2;
    try {
        qv::db::prepareEmbedded(QString::fromLocal8Bit(argv[1]));
        qv::db::ConnectionParams p;
        p.database = QString::fromLocal8Bit(argv[2]);
        p.user = QStringLiteral("SYSDBA");
        qv::db::Connection c(p);
        c.exec(QStringLiteral("INSERT INTO T (ID, NOME) VALUES (:ID, :N)"),
               {{QStringLiteral("ID"), QString::fromLocal8Bit(argv[3]).toInt()}, {QStringLiteral("N"), QString::fromUtf8("ação")}});
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        std::printf("%d\n", qv::db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM T")).toInt());
        return 0;
    } catch (const qv::db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
}
