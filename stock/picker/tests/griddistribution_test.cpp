// The rules of the grid dialog without the window: the stock cap, the one-shot refusal, the
// close rule in decimal arithmetic, a stock that can never take the quantity.
#include "fixture.h"
#include "qv/stock/picker/griddistribution.h"

#include <gtest/gtest.h>

using namespace qv::stock::picker;
using F = GridDistribution::Fechamento;

namespace {

// Dereferences without a check, so the literal must be a valid number; comma and point both work.
qv::Decimal d(const char *t) { return *qv::Decimal::parse(QString::fromLatin1(t)); }

// Builds one row per stock value, with codes and descriptions counting from 1, so the second row
// is code 2, "TAM 2".
std::vector<LinhaGrade> linhas(std::initializer_list<const char *> estoques)
{
    std::vector<LinhaGrade> v;
    qint64 k = 1;
    for (const char *e : estoques)
        v.push_back({k, 42, QStringLiteral("TAM %1").arg(k), d(e), {}}), ++k;
    return v;
}

// Each case types its quantities, which must all be accepted, then closes with row 0 as the
// current one. The first case types nothing, so closing itself puts the whole 4 on row 0. The 0,1
// + 0,2 case would fail with binary doubles, whose sum is not exactly 0,3.
TEST(GridDistribution, TheCloseRuleAsATable)
{
    struct Caso { const char *nome; std::initializer_list<const char *> estoques; const char *quantidade;
                  std::vector<std::pair<int, const char *>> digitado; F esperado; std::vector<const char *> resultado; };
    const Caso casos[] = {
        {"Esc at once on one row", {"10"}, "4", {}, F::Fechar, {"4"}},
        {"2 + 3 for 5", {"10", "10"}, "5", {{0, "2"}, {1, "3"}}, F::Fechar, {"2", "3"}},
        {"2 + 3 for 6", {"10", "10"}, "6", {{0, "2"}, {1, "3"}}, F::Diverge, {"2", "3"}},
        {"0,1 + 0,2 for 0,3", {"1", "1"}, "0,3", {{0, "0,1"}, {1, "0,2"}}, F::Fechar, {"0.1", "0.2"}},
        {"rows left empty add nothing", {"5", "5", "5"}, "3", {{1, "3"}}, F::Fechar, {"3"}},
    };
    for (const Caso &c : casos) {
        GridDistribution g(linhas(c.estoques), d(c.quantidade), {});
        for (const auto &[linha, q] : c.digitado)
            EXPECT_EQ(g.informar(linha, d(q)), GridDistribution::Informado::Aceito) << c.nome;
        EXPECT_EQ(g.fechar(0), c.esperado) << c.nome;
        // Compared as text, which shows that 0,1 comes back as "0.1" with no rounding tail. Rows
        // at zero are left out of the result: in the last case only the second row's 3 remains.
        std::vector<QString> r;
        for (const auto &l : g.resultado())
            r.push_back(l.quantidade.toString());
        std::vector<QString> e;
        for (const char *x : c.resultado)
            e.push_back(QString::fromLatin1(x));
        EXPECT_EQ(r, e) << c.nome;
    }
}

TEST(GridDistribution, TheStockCapAndItsOneShotRefusal)
{
    GridDistribution g(linhas({"3", "10"}), d("5"), {});
    // 5 exceeds the stock of 3, so the row keeps zero, and the refusal is remembered until the
    // first attempt to close.
    EXPECT_EQ(g.informar(0, d("5")), GridDistribution::Informado::AcimaDoEstoque);
    EXPECT_TRUE(g.linhas()[0].quantidade.isZero());
    EXPECT_EQ(g.informar(1, d("5")), GridDistribution::Informado::Aceito);
    EXPECT_EQ(g.fechar(1), F::RecusaUnica); // adds up, refused once
    EXPECT_EQ(g.fechar(1), F::Fechar);
    // Only the second row received a quantity, so the refused first row does not appear.
    ASSERT_EQ(g.resultado().size(), 1u);
    EXPECT_EQ(g.resultado()[0].autocod, 2);
    EXPECT_EQ(g.resultado()[0].descricao, QStringLiteral("TAM 2"));

    // the same 5 on stock 3 is taken wherever the cap does not apply
    const GridDistribution::Opcoes livres[] = {
        {QStringLiteral("Orcamento"), true, 0}, {QStringLiteral("Pedido"), true, 0},
        {QString(), false, 0} /* purchase */, {QString(), true, 1} /* CfgEstZero */};
    // Each of these options lifts the cap by itself: either of the two modes, hidden stock, or the
    // last option set to 1.
    for (const auto &o : livres) {
        GridDistribution l(linhas({"3"}), d("5"), o);
        EXPECT_EQ(l.informar(0, d("5")), GridDistribution::Informado::Aceito) << o.modoGrade.toStdString();
        EXPECT_EQ(l.fechar(0), F::Fechar);
    }
    // A negative stock is not treated as a cap, so 5 is accepted on -2.
    GridDistribution negativo(linhas({"-2"}), d("5"), {});
    EXPECT_EQ(negativo.informar(0, d("5")), GridDistribution::Informado::Aceito);
    EXPECT_EQ(negativo.fechar(0), F::Fechar);
}

TEST(GridDistribution, AStockThatCannotTakeTheQuantityClosesWithNothing)
{
    // Esc at once: the whole 5 on the only row of stock 3 is refused; the rows can never add up
    GridDistribution g(linhas({"3"}), d("5"), {});
    bool recusada = false;
    // Closing tries to give all 5 to the row, and the out parameter reports that refusal
    // separately from the outcome.
    EXPECT_EQ(g.fechar(0, &recusada), F::SemEstoque);
    EXPECT_TRUE(recusada);
    EXPECT_TRUE(g.resultado().empty());
    // No refusal is left pending, unlike the capped case above, where the first close only used it
    // up.
    EXPECT_FALSE(g.recusaPendente());

    // two rows of 2 for 5, after typing on both
    GridDistribution h(linhas({"2", "2"}), d("5"), {});
    h.informar(0, d("2"));
    h.informar(1, d("2"));
    // Both rows are full at 2 + 2 = 4, one short of 5, so the accepted quantities are dropped as
    // well.
    EXPECT_EQ(h.fechar(0), F::SemEstoque);
    EXPECT_TRUE(h.resultado().empty());

    // one uncapped row (negative stock) takes any quantity: a plain divergence
    GridDistribution i(linhas({"2", "-1"}), d("5"), {});
    i.informar(0, d("2"));
    // The second row could still take the missing 3, so the user can correct the split and the
    // dialog need not give up.
    EXPECT_EQ(i.fechar(0), F::Diverge);
}

// Product 4 gets two rows and product 1 a third, which must not be loaded. Code 8, "AZUL G", is
// expected before code 7, "AZUL M", so the order follows neither the code nor the insertion.
TEST(GridDistribution, RowsComeFromTheDatabase)
{
    pickertest::Catalogo k;
    k.con().exec(QStringLiteral("insert into GRADE (AUTOCOD_GD, CODPROD_GD, DESCRICAO_GD, QT_GD) values (7, 4, 'AZUL M', 2.5)"));
    k.con().exec(QStringLiteral("insert into GRADE (AUTOCOD_GD, CODPROD_GD, DESCRICAO_GD, QT_GD) values (8, 4, 'AZUL G', 1)"));
    k.con().exec(QStringLiteral("insert into GRADE (AUTOCOD_GD, CODPROD_GD, DESCRICAO_GD, QT_GD) values (9, 1, 'X', 1)"));
    const auto l = GridDistribution::carregar(k.con(), 4);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].autocod, 8);
    EXPECT_EQ(l[1].descricao, QStringLiteral("AZUL M"));
    EXPECT_EQ(l[1].estoque, d("2,5"));
    // A product without variants gives an empty list, the case in which distribuirGrade skips the
    // dialog.
    EXPECT_TRUE(GridDistribution::carregar(k.con(), 2).empty());
}

} // namespace
