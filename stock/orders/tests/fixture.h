/*
 * Gives the order tests a small shop to work on and ways to read back what they stored. A test
 * builds its own Loja, whose constructor seeds the data through the connection of the module it
 * owns, and then hands con() to the order classes. Amounts enter as texts through dec and item,
 * the way a user would type them. Results are read from the database and not from the order in
 * memory, so a save that changed only the object would be noticed. Expected figures in the tests
 * rest on the seeded stock and grid quantities, so changing these means changing the tests.
 */
#pragma once
// A data module on a fresh database with three suppliers (one with a hyphen in its name),
// plain products, a grid product with five grid rows, and helpers to type an order and read
// what it left.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/testing.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/stock/orders/purchaseorder.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace pedtest {

using qv::Decimal;
using namespace qv::stock::orders;

// The text must be a valid number, as the result is used without a check. Decimals are written
// with a comma or a dot, such as 7,5 and 11.7.
inline Decimal dec(const char *s) { return *Decimal::parse(QString::fromUtf8(s)); }
// A fixed day keeps expected rows, such as those with 10/03/2025, independent of the clock.
inline const QDate kHoje(2025, 3, 10);

struct Loja
{
    Loja()
    {
        exec("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR) values (1, 'DISTRIBUIDORA CENTRAL')");
        exec("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR) values (2, 'ATACADO DO SUL')");
        exec("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR) values (1234567, 'COMERCIAL SÃO-JOÃO-2')");
        produto(10, "ARROZ 5KG", 100);
        produto(11, "FEIJAO 1KG", 50);
        produto(20, "CAMISETA", 10, true);
        const char *cores[] = {"AZUL P", "AZUL M", "AZUL G", "VERDE P", "VERDE M"};
        // Keys run from 201 to 205 with 2 units each, which adds up to the 10 units in stock of
        // product 20.
        for (int i = 0; i < 5; ++i)
            con().exec(QStringLiteral("insert into GRADE (AUTOCOD_GD, CODPROD_GD, DESCRICAO_GD, QT_GD) values (:K, 20, :D, 2)"),
                       {{QStringLiteral("K"), 201 + i}, {QStringLiteral("D"), QString::fromUtf8(cores[i])}});
    }

    qv::datamodule::TestDataModule t;
    qv::db::Connection &con() { return t.dm.CONEX; }

    void exec(const char *sql, const QVariantMap &p = {}) { con().exec(QString::fromUtf8(sql), p); }

    void produto(int cod, const char *nome, double estoque, bool grade = false)
    {
        con().exec(QStringLiteral("insert into PRODUTOS (COD_PROD, NOME_PROD, CODFOR_PROD, UND_PROD, ESTOQ_PROD, "
                                  "CUST_PROD, CUSTF_PROD, IPI_PROD, FRETE_PROD, C_EXTRA_PROD, USA_GRADE, "
                                  "FRETE_SOBRE_CI_PROD) values (:C, :N, 1, 'UN', :E, 8, 9, 5, 3, 0, :G, 'N')"),
                   {{QStringLiteral("C"), cod}, {QStringLiteral("N"), QString::fromUtf8(nome)},
                    {QStringLiteral("E"), estoque}, {QStringLiteral("G"), grade ? QStringLiteral("S") : QStringLiteral("N")}});
    }

    QVariant valor(const QString &sql, const QVariantMap &p = {})
    {
        qv::db::Transaction tr(con(), qv::db::TransactionMode::ReadOnly);
        return qv::db::selectValue(tr, sql, p);
    }
    // The table name is joined into the text because an SQL parameter can stand for a value but
    // not for a table.
    int contar(const char *tabela) { return valor(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(tabela)).toInt(); }
    double estoque(int cod)
    {
        return valor(QStringLiteral("SELECT ESTOQ_PROD FROM PRODUTOS WHERE COD_PROD = :C"), {{QStringLiteral("C"), cod}}).toDouble();
    }
    double grade(int autocod)
    {
        return valor(QStringLiteral("SELECT QT_GD FROM GRADE WHERE AUTOCOD_GD = :G"), {{QStringLiteral("G"), autocod}}).toDouble();
    }
    // Rows as "a|b|c" texts in column order (numbers with 2 places, dates dd/MM/yyyy, null empty).
    QStringList linhas(const QString &sql) { return qv::db::rowsAsText(con(), sql); }

    // A line as the entry fields give it.
    static ItemPedido item(const char *desc, const char *qt, const char *custo, qint64 codigo = 0, bool detalhar = false,
                           const char *ipi = nullptr, const char *frete = nullptr, const char *outros = nullptr)
    {
        ItemPedido i;
        i.codigo = codigo;
        i.descricao = QString::fromUtf8(desc);
        i.quantidade = dec(qt);
        i.custo = dec(custo);
        // A percentage left out stays unset in the item, which is different from passing "0".
        if (ipi)
            i.ipi = dec(ipi);
        if (frete)
            i.frete = dec(frete);
        if (outros)
            i.outros = dec(outros);
        i.detalhar = detalhar;
        return i;
    }
};

} // namespace pedtest
