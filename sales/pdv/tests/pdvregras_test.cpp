// The point of sale's bottom-bar arithmetic, the confirm's checks and the rights read from
// OPERADOR.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/operators/operatorsession.h"
#include "qv/sales/pdv/pdvregras.h"

#include <gtest/gtest.h>

using namespace qv::sales::pdv;
using qv::Decimal;

namespace {

Decimal dec(const char *s) { return *Decimal::parse(QString::fromLatin1(s)); }

TEST(PdvRegras, DiscountOrSurchargeArithmetic)
{
    EXPECT_EQ(valorDoPercentual(200, QStringLiteral("10")), 20);
    EXPECT_EQ(valorDoPercentual(dec("33.33"), QStringLiteral("2,5")), dec("0.83"));
    EXPECT_EQ(valorDoPercentual(200, QStringLiteral("abc")), 0);
    EXPECT_EQ(percentualDoValor(200, 20), QStringLiteral("10"));
    EXPECT_EQ(percentualDoValor(30, 10), QStringLiteral("33,333"));
    EXPECT_EQ(percentualDoValor(0, 10), QStringLiteral("0"));     // no division by zero
    EXPECT_EQ(totalAPagar(200, 20, false), 180);
    EXPECT_EQ(totalAPagar(200, 20, true), 220);
}

TEST(PdvRegras, ConfirmChecksInOrder)
{
    qv::operators::OperatorSession s;
    s.LimiteDescOperador = 5;
    PedidoConfirmacao p{QStringLiteral("10"), QStringLiteral("0-Dinheiro"), 180, false};
    auto r = conferirConfirmacao(p, s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->texto, QStringLiteral("Usuário Operador do Sistema não tem permissão para fornecer essse desconto: 10% "
                                       "Contate o Administrador do Programa Realizar a Venda"));
    p.percentual = QStringLiteral("-10");   // a surcharge meets the same limit
    EXPECT_TRUE(conferirConfirmacao(p, s));
    s.AutTempLimiteDesc = 15;
    EXPECT_FALSE(conferirConfirmacao(p, s));
    p.percentual = QStringLiteral("5");
    s.AutTempLimiteDesc = 0;
    EXPECT_FALSE(conferirConfirmacao(p, s));
    p.pagamento = kValeCompra;
    r = conferirConfirmacao(p, s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->texto, msg::kSemNivel);
    p.permVale = true;
    EXPECT_FALSE(conferirConfirmacao(p, s));
    p.total = 0;
    EXPECT_EQ(conferirConfirmacao(p, s)->texto, msg::kSemValor);
    p.total = 10;
    p.pagamento.clear();
    EXPECT_EQ(conferirConfirmacao(p, s)->foco, Recusa::Foco::Pagamento);
    p.percentual.clear();                   // an empty percentage is 0
    p.pagamento = QStringLiteral("0-Dinheiro");
    EXPECT_FALSE(conferirConfirmacao(p, s));
}

TEST(PdvRegras, RightsOfTheOperator)
{
    qv::datamodule::TestDataModule t;
    const int gerente = qv::datamodule::inserirOperador(t.dm.CONEX, QStringLiteral("GERENTE"), QStringLiteral("g"), 1);
    const int caixa = qv::datamodule::inserirOperador(t.dm.CONEX, QStringLiteral("CAIXA"), QStringLiteral("c"), 3);
    const DireitosPdv g = lerDireitos(t.dm.CONEX, gerente);
    EXPECT_EQ(g.PERM_ALT_VEND, 1);
    EXPECT_EQ(g.PERM_EXC_VEDIT, 1);
    EXPECT_EQ(g.LIMITE_DESC, 100);
    const DireitosPdv c = lerDireitos(t.dm.CONEX, caixa);
    EXPECT_EQ(c.PERM_ALT_VEND, 0);
    EXPECT_EQ(c.PERM_EXC_VEDIT, 0);
    EXPECT_EQ(lerDireitos(t.dm.CONEX, 999).PERM_EXC_VEDIT, 0);
}

} // namespace
