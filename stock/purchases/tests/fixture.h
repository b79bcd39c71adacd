#pragma once
// A data module on a fresh database with two suppliers, plain products, a grid product with
// two grid rows and banks, and helpers to type a purchase and read what it left.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/testing.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/stock/purchases/purchaseconclusion.h"
#include "qv/stock/purchases/purchasedeletion.h"
#include "qv/stock/purchases/purchasedraft.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace comptest {

using qv::Decimal;
using namespace qv::stock::purchases;

inline Decimal dec(const char *s) { return *Decimal::parse(QString::fromUtf8(s)); }
inline const QDate kHoje(2025, 3, 10);

struct Loja
{
    Loja()
    {
        exec("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR) values (1, 'DISTRIBUIDORA CENTRAL')");
        exec("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR) values (2, 'ATACADO DO SUL')");
        produto(10, "ARROZ 5KG", 100, "7891234567895");
        produto(11, "FEIJAO 1KG", 50);
        produto(12, "QUEIJO MINAS KG", 3.5);
        produto(789, "CODIGO SETE OITO NOVE", 0);
        produto(1789, "CODIGO MIL SETECENTOS", 0, "12345670");
        produto(20, "CAMISETA", 10, {}, true);
        exec("insert into GRADE (AUTOCOD_GD, CODPROD_GD, DESCRICAO_GD, QT_GD) values (201, 20, 'P AZUL', 4)");
        exec("insert into GRADE (AUTOCOD_GD, CODPROD_GD, DESCRICAO_GD, QT_GD) values (202, 20, 'M AZUL', 6)");
        exec("insert into BANCOS (AUTCOD_BANCO, NOME_BANCO) values (1, 'BANCO DO BRASIL')");
        exec("insert into BANCOS (AUTCOD_BANCO, NOME_BANCO) values (2, 'CAIXA')");
    }

    qv::datamodule::TestDataModule t;
    qv::db::Connection &con() { return t.dm.CONEX; }

    void exec(const char *sql, const QVariantMap &p = {}) { con().exec(QString::fromUtf8(sql), p); }

    void produto(int cod, const char *nome, double estoque, const QString &barras = {}, bool grade = false)
    {
        con().exec(QStringLiteral("insert into PRODUTOS (COD_PROD, NOME_PROD, CODFOR_PROD, UND_PROD, ESTOQ_PROD, "
                                  "CUST_PROD, CUSTF_PROD, IPI_PROD, FRETE_PROD, C_EXTRA_PROD, CODBARRA_PROD, USA_GRADE, "
                                  "FRETE_SOBRE_CI_PROD) values (:C, :N, 1, 'UN', :E, 8, 9, 5, 3, 0, :B, :G, 'N')"),
                   {{QStringLiteral("C"), cod}, {QStringLiteral("N"), QString::fromUtf8(nome)},
                    {QStringLiteral("E"), estoque},
                    {QStringLiteral("B"), barras.isEmpty() ? QVariant() : QVariant(barras)},
                    {QStringLiteral("G"), grade ? QStringLiteral("S") : QStringLiteral("N")}});
    }

    QVariant valor(const QString &sql, const QVariantMap &p = {})
    {
        qv::db::Transaction tr(con(), qv::db::TransactionMode::ReadOnly);
        return qv::db::selectValue(tr, sql, p);
    }
    double estoque(int cod)
    {
        return valor(QStringLiteral("SELECT ESTOQ_PROD FROM PRODUTOS WHERE COD_PROD = :C"), {{QStringLiteral("C"), cod}})
            .toDouble();
    }
    double grade(int autocod)
    {
        return valor(QStringLiteral("SELECT QT_GD FROM GRADE WHERE AUTOCOD_GD = :C"), {{QStringLiteral("C"), autocod}})
            .toDouble();
    }
    int contar(const char *tabela)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(tabela)).toInt();
    }

    // Rows of a statement as "a|b|c", numbers with 2 decimals, dates dd/MM/yyyy.
    QStringList linhas(const QString &sql, const QVariantMap &params = {}) { return qv::db::rowsAsText(con(), sql, params); }

    // A new purchase of supplier 1 with a filled header, ready to take lines.
    void cabecalho(PurchaseDraft &d, qint64 nf = 1234)
    {
        d.novo();
        auto &c = d.cabecalho();
        c.CODFOR_COM = 1;
        c.NOMFOR_COM = QStringLiteral("DISTRIBUIDORA CENTRAL");
        c.DATAC_COM = kHoje;
        c.N_NF_COM = nf;
        c.N_PED_COM = 0;
        c.FRETE_TIPO = QStringLiteral("FOB");
        c.FORMPG_COM = QStringLiteral("A PRAZO");
        c.MEIO_PAGTO_COM = QStringLiteral("Duplicata");
    }

    static ItemCompra item(const char *qt, const char *custo, const char *final, const char *ipi = "0",
                           const char *frete = "0", const char *outros = "0")
    {
        ItemCompra i;
        i.quantidade = dec(qt);
        i.custoUnitario = dec(custo);
        i.custoFinal = dec(final);
        i.ipi = dec(ipi);
        i.frete = dec(frete);
        i.outros = dec(outros);
        return i;
    }

    void adicionar(PurchaseDraft &d, const char *codigo, const ItemCompra &i, const std::vector<QuantidadeGrade> &g = {})
    {
        const auto p = d.buscarProduto(QString::fromLatin1(codigo));
        ASSERT_TRUE(p.has_value()) << codigo;
        ASSERT_EQ(d.adicionar(*p, i, g), CampoCompra::Nenhum) << codigo;
    }

    OpcoesConclusao opcoes() { OpcoesConclusao o; o.hoje = kHoje; return o; }

    // A stored purchase of three lines (10 x 2, 11 x 3, grid 20: 201 x 1 and 202 x 2), concluded without payables.
    qint64 compraArmazenada(const std::vector<Parcela> &parcelas = {}, const QString &condicao = QStringLiteral("A PRAZO"))
    {
        PurchaseDraft d(con());
        cabecalho(d);
        d.cabecalho().FORMPG_COM = condicao;
        adicionar(d, "10", item("2", "10", "10"));
        adicionar(d, "11", item("3", "5", "5"));
        adicionar(d, "20", item("3", "20", "20"), {{201, QStringLiteral("P AZUL"), dec("1")}, {202, QStringLiteral("M AZUL"), dec("2")}});
        const qint64 id = d.cabecalho().AUTOCOD_COM;
        PurchaseConclusion c(d, opcoes());
        bool ok = false;
        if (parcelas.empty()) {
            ok = c.concluirSemPagar();
        } else {
            DadosPagamento pg{condicao, QStringLiteral("Duplicata"), d.totais().custoFinal, {}, QStringLiteral("5")};
            ok = c.concluirComPagar(pg, parcelas);
        }
        EXPECT_TRUE(ok);
        return id;
    }
};

} // namespace comptest
