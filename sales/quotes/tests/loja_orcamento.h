/*
 * Fills a test database with a small fixed set of products, services and customers, so that quote
 * tests can work against known codes, prices and addresses. Constructing the object runs all the
 * inserts, and the tests then pass its connection to the quote functions. Stored rows are read
 * back as plain strings, which makes a whole table state comparable with one equality check.
 */
#pragma once
// The quote tests' shop: products (plain, found by barcode, grid, without stock),
// services of the catalogue and customers, on a data module over a fresh database.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

#include <QStringList>

namespace qv::sales::quotes::testes {

struct LojaOrcamento
{
    static constexpr int kArroz = 101;     // 22,00 retail, 20,00 wholesale, stock 50, barcode 7891000000101
    static constexpr int kCamisa = 102;    // grid: rows 11 "P" and 12 "G", 30,00, stock 10
    static constexpr int kPilha = 103;     // 8,00, stock 0
    static constexpr int kInstalacao = 7;  // 45,50
    static constexpr int kFrete = 8;       // 15,00
    static constexpr int kMaria = 1;       // "MARIA DA SILVA", maria@exemplo.com.br
    static constexpr int kJoao = 2;        // "JOÃO SEM E-MAIL"

    qv::datamodule::TestDataModule t;

    LojaOrcamento()
    {
        auto ex = [&](const char *sql) { t.dm.CONEX.exec(QString::fromUtf8(sql)); };
        // The three prices differ (21, 22 and 20), so a test can tell which column a look-up used.
        ex("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_VISTA_PROD, PV_PRAZO_PROD, PV_PRAZOAT_PROD, "
           "ESTOQ_PROD, CODBARRA_PROD, USAR_PROD) VALUES (101, 'ARROZ 5KG', 'UN', 21, 22, 20, 50, '7891000000101', 'S')");
        ex("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_VISTA_PROD, PV_PRAZO_PROD, PV_PRAZOAT_PROD, "
           "ESTOQ_PROD, USA_GRADE, USAR_PROD) VALUES (102, 'CAMISA POLO', 'UN', 30, 30, 28, 10, 'S', 'S')");
        // The two grid rows hold 5 each, which adds up to the product's stock of 10.
        ex("INSERT INTO GRADE (AUTOCOD_GD, CODPROD_GD, DESCRICAO_GD, QT_GD) VALUES (11, 102, 'P', 5)");
        ex("INSERT INTO GRADE (AUTOCOD_GD, CODPROD_GD, DESCRICAO_GD, QT_GD) VALUES (12, 102, 'G', 5)");
        ex("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_VISTA_PROD, PV_PRAZO_PROD, PV_PRAZOAT_PROD, "
           "ESTOQ_PROD, USAR_PROD) VALUES (103, 'PILHA AA', 'UN', 8, 8, 7, 0, 'S')");
        ex("INSERT INTO CAD_SERVICO (AUTOCOD, DESC_SERV, VALOR) VALUES (7, 'INSTALAÇÃO', 45.5)");
        ex("INSERT INTO CAD_SERVICO (AUTOCOD, DESC_SERV, VALOR) VALUES (8, 'FRETE', 15)");
        ex("INSERT INTO CLIENTES (COD_CLI, NOME_CLI, E_MAIL_CLI, ATIVO_CLI) "
           "VALUES (1, 'MARIA DA SILVA', 'maria@exemplo.com.br', 'S')");
        // E_MAIL_CLI is left out, so this customer has no address at all.
        ex("INSERT INTO CLIENTES (COD_CLI, NOME_CLI, ATIVO_CLI) VALUES (2, 'JOÃO SEM E-MAIL', 'S')");
    }

    qv::db::Connection &con() { return t.dm.CONEX; }

    QStringList rows(const QString &sql)
    {
        QStringList out;
        // Each call opens its own read-only transaction, so it reports what was committed and
        // cannot change the data it checks.
        qv::db::Transaction tr(con(), qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, sql);
        while (q.next()) {
            QStringList c;
            // Trimming drops the padding of fixed-width columns. A row then reads like "102|CAMISA
            // POLO P|2|30|11", and a NULL leaves an empty place between the bars.
            for (int i = 0; i < q.columnCount(); ++i)
                c << q.value(i).toString().trimmed();
            out << c.join(QLatin1Char('|'));
        }
        return out;
    }
    // Every stored quote row and line, for "nothing changed" checks.
    QStringList tudo()
    {
        // The fixed order by key lets two snapshots of unchanged tables compare equal, line by
        // line.
        return rows(QStringLiteral("SELECT * FROM ORCA_M ORDER BY COD_ORCM")) +
               rows(QStringLiteral("SELECT * FROM ORCA ORDER BY AUTOCOD_ORC")) +
               rows(QStringLiteral("SELECT * FROM ORCA_SERV ORDER BY AUTOCOD"));
    }
};

} // namespace qv::sales::quotes::testes
