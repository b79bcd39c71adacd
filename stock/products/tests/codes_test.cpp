// Product codes, the internal barcode and the barcode check.
#include "fixture.h"
#include "qv/format.h"
#include "qv/stock/products/productcodes.h"

#include <gtest/gtest.h>

using namespace qv::stock::products;

namespace {

qint64 proximoCodigo(qv::db::Connection &c)
{
    return qv::db::runInTransaction(c, [](qv::db::Transaction &tr) { return atribuirCodigo(tr, std::nullopt); });
}

} // namespace

TEST(Codigos, DigitoEBarrasInternas)
{
    EXPECT_EQ(digitoEAN13(QStringLiteral("789001000123")), QStringLiteral("3"));
    struct Caso { qint64 codigo; const char *barras; };
    const Caso casos[] = {
        {1, "7890010000014"},
        {5, "7890010000052"},
        {123, "7890010001233"},
        {999999, "7890019999999"},
        {1234567, "78900112345672"}, // above 999999: 14 characters, digit over the first twelve
    };
    for (const Caso &c : casos)
        EXPECT_EQ(codigoBarrasInterno(c.codigo), QString::fromLatin1(c.barras)) << c.codigo;
    EXPECT_EQ(codigoBarrasInterno(1234567).size(), 14);
}

TEST(Codigos, OGeradorSoAvanca)
{
    prodtest::Cadastro c;
    c.con().exec(QStringLiteral("delete from PRODUTOS"));
    // an empty table: the typed code does not move the generator
    qv::db::runInTransaction(c.con(), [](qv::db::Transaction &tr) { EXPECT_EQ(atribuirCodigo(tr, 300), 300); });
    c.inserir(400, QStringLiteral("ARROZ"), 1);
    // typed 500 over the highest 400: the next automatic code is 501
    qv::db::runInTransaction(c.con(), [](qv::db::Transaction &tr) { EXPECT_EQ(atribuirCodigo(tr, 500), 500); });
    c.inserir(500, QStringLiteral("FEIJAO"), 1);
    EXPECT_EQ(proximoCodigo(c.con()), 501);
    // a lower code leaves the generator alone
    qv::db::runInTransaction(c.con(), [](qv::db::Transaction &tr) { atribuirCodigo(tr, 450); });
    EXPECT_EQ(proximoCodigo(c.con()), 502);
    // saving the highest product again never sets the generator back
    qv::db::runInTransaction(c.con(), [](qv::db::Transaction &tr) { atribuirCodigo(tr, 500); });
    EXPECT_EQ(proximoCodigo(c.con()), 503);
}

TEST(Codigos, GerarReservaOCodigoQueASalvaUsa)
{
    prodtest::Cadastro c;
    qv::ScriptedMessages msgs;
    // a product that already has a barcode only gets the advice
    auto g = gerarCodigoBarras(c.con(), QStringLiteral("7891234567895"), 10);
    EXPECT_FALSE(g.gerado);
    EXPECT_TRUE(g.mensagem.startsWith(QStringLiteral("Para gerar um Novo Código de Barra")));

    c.novoCompleto();
    g = gerarCodigoBarras(c.con(), QString(), std::nullopt);
    ASSERT_TRUE(g.gerado);
    ASSERT_TRUE(g.codigoNovo);
    EXPECT_EQ(g.codigoBarras, codigoBarrasInterno(*g.codigoNovo));
    EXPECT_TRUE(g.mensagem.startsWith(QStringLiteral("Código Gerado com Sucesso!\r\r")));
    c.cds().setValue(QStringLiteral("COD_PROD"), *g.codigoNovo);
    c.cds().setValue(QStringLiteral("CODBARRA_PROD"), g.codigoBarras);
    const auto r = c.gravar();
    ASSERT_TRUE(r.gravado) << msgs.last().toStdString();
    EXPECT_EQ(r.codigo, *g.codigoNovo);
    EXPECT_EQ(c.valor(QStringLiteral("SELECT CODBARRA_PROD FROM PRODUTOS WHERE COD_PROD = :C"),
                      {{QStringLiteral("C"), r.codigo}}).toString(),
              codigoBarrasInterno(r.codigo));

    // the same code typed again: the barcode exists, nothing is generated
    g = gerarCodigoBarras(c.con(), QString(), r.codigo);
    EXPECT_FALSE(g.gerado);
    EXPECT_TRUE(g.mensagem.contains(QStringLiteral("acabou sendo igual a um já existente")));
    EXPECT_TRUE(g.mensagem.endsWith(QStringLiteral("um número SUPERIOR a esse ( ") + qv::formatCode(r.codigo)
                                    + QStringLiteral(")")));
}

TEST(Codigos, BarrasDeOutroProdutoRecusadas)
{
    prodtest::Cadastro c;
    c.inserir(20, QStringLiteral("AGUA"), 1, QStringLiteral("7891000100103"));
    qv::db::Transaction tr(c.con(), qv::db::TransactionMode::ReadOnly);
    // leaving the field: another product's barcode is refused, the product's own passes
    const auto dono = donoDoCodigoBarras(tr, QStringLiteral(" 7891000100103 "), 10);
    ASSERT_TRUE(dono);
    EXPECT_EQ(dono->codigo, 20);
    EXPECT_EQ(textoCodigoBarrasRepetido(*dono),
              QStringLiteral("Já existe um produto cadastrado com esse mesmo código de Barra, que é esse:\r\r"
                             "CÓDIGO DE BARRA: 7891000100103\rPRODUTO: AGUA"));
    EXPECT_FALSE(donoDoCodigoBarras(tr, QStringLiteral("7891000100103"), 20));
    EXPECT_TRUE(donoDoCodigoBarras(tr, QStringLiteral("7891000100103"))); // a product without code yet
    EXPECT_FALSE(donoDoCodigoBarras(tr, QStringLiteral("   ")));
}
