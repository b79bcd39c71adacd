#include "qv/db/connection.h"
#include "qv/schema/testdatabase.h"
#include "qv/stock/nfe/nfematching.h"

#include <gtest/gtest.h>

using namespace qv::stock::nfe;

namespace {

class NfeMatching : public ::testing::Test
{
protected:
    void SetUp() override
    {
        exec("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR, CNPJ_FOR) values (1, 'FORNECEDOR XML', '12345678000195')");
        exec("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR, CNPJ_FOR) values (2, 'OUTRO FORNECEDOR', '11222333000181')");
        exec("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR, CNPJ_FOR) values (3, 'ANTIGO PONTUADO', '98.765.432/0001')");
        exec("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR, CNPJ_FOR) values (4, 'REPETIDO A', '33444555000166')");
        exec("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR, CNPJ_FOR) values (5, 'REPETIDO B', '33444555000166')");
    }
    void exec(const char *sql) { db.connection().exec(QString::fromUtf8(sql), {}); }
    void produto(int cod, const char *nome, const char *barras, const char *ext, int fornecedor)
    {
        db.connection().exec(
            QStringLiteral("insert into PRODUTOS (COD_PROD, NOME_PROD, CODBARRA_PROD, COD_PROD_EXT, CODFOR_PROD, UND_PROD) "
                           "values (:C, :N, :B, :E, :F, 'UN')"),
            {{QStringLiteral("C"), cod}, {QStringLiteral("N"), QString::fromUtf8(nome)},
             {QStringLiteral("B"), barras ? QVariant(QString::fromLatin1(barras)) : QVariant()},
             {QStringLiteral("E"), ext ? QVariant(QString::fromLatin1(ext)) : QVariant()},
             {QStringLiteral("F"), fornecedor}});
    }
    static NfeItem item(const QString &barras, const QString &cProd, const QString &nome)
    {
        NfeItem i;
        i.codigoBarras = barras;
        i.cProd = cProd;
        i.descricao = nome;
        return i;
    }
    qv::schema::TestDatabase db;
};

TEST_F(NfeMatching, IssuerIsFoundByItsDocumentWithoutPunctuation)
{
    struct Caso
    {
        const char *cnpj;
        qint64 esperado;
    };
    const Caso casos[] = {
        {"12345678000195", 1},
        {"12.345.678/0001-95", 1},
        {"98765432/0001", 3},      // stored punctuated by an older register
        {"33444555000166", 0},     // two suppliers share it: the operator chooses
        {"55666777000199", 0},     // unknown
        {"", 0},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(fornecedorPorCnpj(db.connection(), QString::fromLatin1(c.cnpj)), c.esperado) << c.cnpj;
}

TEST_F(NfeMatching, LevelsDecideInOrderAndSeveralProductsLeaveTheItemWithout)
{
    produto(10, "PARAFUSO 10MM", "7891234567895", "ABC-001", 1);
    produto(11, "PORCA 10MM", nullptr, "ABC-002", 1);
    produto(12, "PORCA 10MM BICROMATIZADA", nullptr, "ABC-002", 2);   // same cProd, another supplier
    produto(13, "ARRUELA", "7890000000017", nullptr, 2);
    produto(14, "ARRUELA LISA", "7890000000017", nullptr, 2);        // barcode shared
    produto(15, "PREGO 12X12", nullptr, nullptr, 2);
    produto(16, "PREGO 12X12", nullptr, nullptr, 2);                  // name shared
    produto(17, "BUCHA 8", nullptr, nullptr, 2);
    produto(18, "Luva Térmica", nullptr, nullptr, 2);

    struct Caso
    {
        const char *nome;
        NfeItem item;
        qint64 fornecedorNota;
        qint64 produto;
        NivelCasamento nivel;
        bool ambiguo;
    };
    const Caso casos[] = {
        // a barcode beats a name that names another product
        {"barcode over name", item("7891234567895", "X", "BUCHA 8"), 1, 10, NivelCasamento::CodigoBarras, false},
        {"cProd of the issuer", item("", "ABC-002", "QUALQUER"), 1, 11, NivelCasamento::CodigoFornecedor, false},
        {"cProd of another issuer", item("", "ABC-002", "QUALQUER"), 2, 12, NivelCasamento::CodigoFornecedor, false},
        {"cProd, issuer unknown", item("", "ABC-001", "QUALQUER"), 0, 0, NivelCasamento::Nenhum, false},
        {"cProd not the issuer's", item("", "ABC-001", "QUALQUER"), 2, 0, NivelCasamento::Nenhum, false},
        {"name", item("", "Z", "BUCHA 8"), 1, 17, NivelCasamento::Nome, false},
        {"name, other case and accents", item("", "Z", "LUVA TERMICA"), 1, 18, NivelCasamento::Nome, false},
        {"two products one barcode", item("7890000000017", "Z", "ARRUELA"), 1, 0, NivelCasamento::CodigoBarras, true},
        {"two products one name", item("", "Z", "PREGO 12X12"), 1, 0, NivelCasamento::Nome, true},
        {"unknown barcode, then name", item("7899999999999", "Z", "BUCHA 8"), 1, 17, NivelCasamento::Nome, false},
        {"60-char cProd matches nothing", item("", QString(60, u'7'), "NADA"), 1, 0, NivelCasamento::Nenhum, false},
        {"too long barcode", item(QString(30, u'7'), "Z", "BUCHA 8"), 1, 17, NivelCasamento::Nome, false},
        {"nothing", item("", "", "INEXISTENTE"), 1, 0, NivelCasamento::Nenhum, false},
    };
    QList<NfeItem> itens;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = casarItens(db.connection(), {c.item}, c.fornecedorNota);
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0].codProduto, c.produto);
        EXPECT_EQ(r[0].nivel, c.nivel);
        EXPECT_EQ(r[0].ambiguo, c.ambiguo);
        EXPECT_EQ(r[0].encontrado(), c.produto > 0);
    }
    const auto r = casarItens(db.connection(), {casos[0].item, casos[1].item, casos[7].item}, 1);
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].codProduto, 10);
    EXPECT_EQ(r[0].codFornecedor, 1);
    EXPECT_EQ(r[1].codProduto, 11);
    EXPECT_EQ(r[2].codProduto, 0);
}

} // namespace
