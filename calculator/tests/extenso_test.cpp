/*
 * Checks money amounts written out as Portuguese words, first through the static gerarExtenso()
 * and then through an object that keeps an amount, two currency names and a letter case and passes
 * the words to an attached callback. In the second test the captured label carries over from step
 * to step, so a refused amount has to leave the previous words in it.
 */
#include "valorporextenso.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

using qv::calc::ValorPorExtenso;

namespace {
// The grouping points are only for reading the table and are removed before parsing. The result is
// dereferenced unchecked, so the literals must be valid.
qv::Decimal d(const char *t) { return *qv::Decimal::parse(QString::fromUtf8(t).remove(u'.')); }
}

TEST(ValorPorExtenso, WritesEveryAmountOfTheTable)
{
    // Amounts are rounded to cents before they are split: 1,999 becomes 2,00 and takes the plural.
    // Cents on their own name the currency, as in 0,50, but after whole reais they do not, as in
    // 1,50.
    struct Case { const char *amount; const char *words; } cases[] = {
        {"0", "ZERO REAIS"},
        {"0,01", "UM CENTAVO DE REAL"},
        {"0,50", "CINQUENTA CENTAVOS DE REAL"},
        {"1", "UM REAL"},
        {"1,50", "UM REAL, CINQUENTA CENTAVOS"},
        {"2", "DOIS REAIS"},
        {"100", "CEM REAIS"},
        {"101", "CENTO E UM REAIS"},
        {"115", "CENTO E QUINZE REAIS"},
        {"1.000", "UM MIL REAIS"},
        {"1.234,56", "UM MIL E DUZENTOS E TRINTA E QUATRO REAIS, CINQUENTA E SEIS CENTAVOS"},
        {"21.000", "VINTE E UM MIL REAIS"},
        {"1.000.000", "UM MILHAO DE REAIS"},
        {"1.500.000", "UM MILHAO, QUINHENTOS MIL REAIS"},
        {"2.000.000", "DOIS MILHOES REAIS"},
        {"2.000.001", "DOIS MILHOES E UM REAIS"},
        {"1.000.000.000", "UM BILHAO DE REAIS"},
        {"1,999", "DOIS REAIS"},
        // a few more shapes of the same rules
        {"10.000.000", "DEZ MILHOES DE REAIS"},
        {"999.999.999.999,99",
         "NOVECENTOS E NOVENTA E NOVE BILHOES, NOVECENTOS E NOVENTA E NOVE MILHOES, NOVECENTOS E NOVENTA E "
         "NOVE MIL E NOVECENTOS E NOVENTA E NOVE REAIS, NOVENTA E NOVE CENTAVOS"},
        {"1.001", "UM MIL E UM REAIS"},
        {"14", "CATORZE REAIS"},
        {"1,01", "UM REAL, UM CENTAVO"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ValorPorExtenso::gerarExtenso(d(c.amount)), QString::fromUtf8(c.words)) << c.amount;
}

TEST(ValorPorExtenso, ComponentKeepsWordsAndLabelInStep)
{
    ValorPorExtenso ve;
    EXPECT_EQ(ve.extenso(), QStringLiteral("ZERO REAIS"));
    QString label;
    ve.setLabelAssociado([&label](const QString &t) { label = t; });
    // Attaching the callback delivers the current words at once, without waiting for a new amount.
    EXPECT_EQ(label, QStringLiteral("ZERO REAIS"));

    // setValor() returns an error text, or nothing when it accepts the amount, so false means
    // success.
    EXPECT_FALSE(ve.setValor(d("1,50")));
    EXPECT_EQ(label, QStringLiteral("UM REAL, CINQUENTA CENTAVOS"));

    ve.setTipoDoTexto(ValorPorExtenso::TipoTexto::Minuscula);
    EXPECT_EQ(label, QStringLiteral("um real, cinquenta centavos"));

    // Same currency name ignoring case: nothing changes.
    ve.setTipoDoTexto(ValorPorExtenso::TipoTexto::Maiuscula);
    ve.setMoedaNoSingular(QStringLiteral("real"));
    EXPECT_EQ(ve.moedaNoSingular(), QStringLiteral("REAL"));

    // A negative amount is refused and the words stay.
    const auto err = ve.setValor(d("-1"));
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, QStringLiteral("O valor deve ser sempre maior ou igual a 0,00"));
    EXPECT_EQ(label, QStringLiteral("UM REAL, CINQUENTA CENTAVOS"));
    EXPECT_TRUE(ve.setValor(d("1000000000000")));
    EXPECT_EQ(label, QStringLiteral("UM REAL, CINQUENTA CENTAVOS"));

    ve.setMoedaNoPlural(QStringLiteral("DOLARES"));
    ve.setMoedaNoSingular(QStringLiteral("DOLAR"));
    EXPECT_FALSE(ve.setValor(d("2")));
    EXPECT_EQ(label, QStringLiteral("DOIS DOLARES"));

    ve.setLabelAssociado({});
    EXPECT_FALSE(ve.setValor(d("3")));
    // The amount 3 was accepted, but with the callback detached the label keeps its old words.
    EXPECT_EQ(label, QStringLiteral("DOIS DOLARES"));
}
