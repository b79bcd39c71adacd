#include "qv/controls/extenso.h"

#include <gtest/gtest.h>

using namespace qv::controls;
using qv::Decimal;

static Decimal D(const char *s) { return *Decimal::parse(QString::fromLatin1(s)); }

TEST(Extenso, WorkedExamples)
{
    struct { const char *amount; const char *words; } cases[] = {
        {"0", ""},
        {"0.01", "UM CENTAVO"},
        {"0.50", "CINQUENTA CENTAVOS"},
        {"1", "UM REAL"},
        {"1.50", "UM REAL E CINQUENTA CENTAVOS"},
        {"1.99", "UM REAL E NOVENTA E NOVE CENTAVOS"},
        {"17", "DEZESSETE REAIS"},
        {"100", "CEM REAIS"},
        {"101", "CENTO E UM REAIS"},
        {"1000", "UM MIL REAIS"},
        {"1001", "UM MIL E UM REAIS"},
        {"1250", "UM MIL E DUZENTOS E CINQUENTA REAIS"},
        {"100000", "CEM MIL REAIS"},
        {"1000000", "UM MILHAO DE REAIS"},
        {"1000000.50", "UM MILHAO DE REAIS E CINQUENTA CENTAVOS"},
        {"1000001", "UM MILHAO E UM REAIS"},
        {"1200000", "UM MILHAO E DUZENTOS MIL REAIS"},
        {"2350000", "DOIS MILHOES TREZENTOS E CINQUENTA MIL REAIS"},
        {"1234567.89", "UM MILHAO DUZENTOS E TRINTA E QUATRO MIL E QUINHENTOS E SESSENTA E SETE REAIS E OITENTA E NOVE CENTAVOS"},
        // Billions are written in full instead of losing their leading digits.
        {"1000000000", "UM BILHAO DE REAIS"},
        {"2000000001", "DOIS BILHOES E UM REAIS"},
        {"3500000000", "TRES BILHOES E QUINHENTOS MILHOES DE REAIS"},
        {"1000005000", "UM BILHAO E CINCO MIL REAIS"},
        {"7000000000000", "SETE TRILHOES DE REAIS"},
        // Every teen, and rounding to cents before the words.
        {"11", "ONZE REAIS"},
        {"14", "QUATORZE REAIS"},
        {"19", "DEZENOVE REAIS"},
        {"0.999", "UM REAL"},
        {"1.995", "DOIS REAIS"},
        {"2.004", "DOIS REAIS"},
        {"0.005", "UM CENTAVO"},
        {"-12.30", "DOZE REAIS E TRINTA CENTAVOS"},
        {"115", "CENTO E QUINZE REAIS"},
        {"999", "NOVECENTOS E NOVENTA E NOVE REAIS"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(valorPorExtenso(D(c.amount), "REAL", "REAIS"), QString::fromLatin1(c.words)) << c.amount;
}

TEST(Extenso, PlainNumbersAndComponent)
{
    EXPECT_EQ(valorPorExtenso(Decimal(15), {}, {}), QStringLiteral("QUINZE "));
    EXPECT_EQ(valorPorExtenso(Decimal(2024), {}, {}), QStringLiteral("DOIS MIL E VINTE E QUATRO "));

    TVyxExtenso e;
    EXPECT_EQ(e.Extenso(), QString());
    e.SetValor(Decimal(2));
    EXPECT_EQ(e.Extenso(), QStringLiteral("DOIS "));
    e.SetMoedaSingular(QStringLiteral("Real"));
    e.SetMoedaPlural(QStringLiteral("Reais"));
    EXPECT_EQ(e.Extenso(), QStringLiteral("DOIS Reais")) << "currency words recompute at once";
    e.SetValor(1.0);
    EXPECT_EQ(e.Extenso(), QStringLiteral("UM Real"));
    e.SetValor(0.1 + 0.2); // a double is taken to the nearest cent, not cut
    EXPECT_EQ(e.Extenso(), QStringLiteral("TRINTA CENTAVOS"));
}
