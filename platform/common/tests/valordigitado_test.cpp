#include "qv/valordigitado.h"

#include <gtest/gtest.h>

using qv::Decimal;
using qv::LeituraValor;
using qv::RegraValor;
using qv::lerValorDigitado;

namespace {

Decimal D(const char *s) { return *Decimal::parse(QString::fromLatin1(s)); }

} // namespace

TEST(ValorDigitado, ReadsTheSameWayEverywhere)
{
    struct { const char *texto; const char *valor; } aceitos[] = {
        {"1.500", "1500"}, {"1.500,25", "1500.25"}, {"1500,25", "1500.25"}, {"-0", "0"},
        {"  12,5  ", "12.5"}, {"0,000001", "0.000001"}, {",5", "0.5"}, {"7,", "7"},
        {"-1.234.567,89", "-1234567.89"}, {"999.999.999.999", "999999999999"},
    };
    for (auto c : aceitos) {
        const LeituraValor l = lerValorDigitado(QString::fromUtf8(c.texto));
        EXPECT_TRUE(l.valido()) << c.texto << " " << l.motivo.toStdString();
        EXPECT_EQ(l.valor, D(c.valor)) << c.texto;
    }
    for (const char *vazio : {"", "  ", "\t"}) {
        EXPECT_TRUE(lerValorDigitado(QString::fromLatin1(vazio)).vazio()) << '"' << vazio << '"';
        EXPECT_EQ(lerValorDigitado(QString::fromLatin1(vazio)).valor, Decimal());
    }
    const char *recusados[] = {
        "1,2,3", "1..5", "1.5", "1.50", "1.5000", "1500.000", ".500", "1.", "12.34,5.6", "1,5.0", "R$ 10,00",
        "1 500", "1e3", "--1", "+1", "-", ",", "0x10", "١٢", // Arabic-Indic digits are not ours
        "12345678901234567890", "1234567890123", "1,0000001", "9.223.372.036.854,775808",
    };
    for (const char *t : recusados) {
        const LeituraValor l = lerValorDigitado(QString::fromUtf8(t));
        EXPECT_TRUE(l.invalido()) << t;
        EXPECT_EQ(l.valor, Decimal()) << t;
        EXPECT_FALSE(l.motivo.isEmpty()) << t;
    }
}

TEST(ValorDigitado, EachFieldTakesWhatItsColumnHolds)
{
    // a barcode read into the quantity field
    EXPECT_TRUE(lerValorDigitado(QStringLiteral("7891234567890"), RegraValor::quantidade()).invalido());
    EXPECT_TRUE(lerValorDigitado(QStringLiteral("78912345"), RegraValor::quantidade()).invalido());
    EXPECT_EQ(lerValorDigitado(QStringLiteral("9.999.999,999"), RegraValor::quantidade()).valor, D("9999999.999"));
    EXPECT_TRUE(lerValorDigitado(QStringLiteral("1,2345"), RegraValor::quantidade()).invalido());
    EXPECT_TRUE(lerValorDigitado(QStringLiteral("10,001"), RegraValor::dinheiro()).invalido());
    EXPECT_TRUE(lerValorDigitado(QStringLiteral("-1"), RegraValor::preco()).invalido());
    EXPECT_TRUE(lerValorDigitado(QStringLiteral("1000"), RegraValor::percentual()).invalido());
    EXPECT_EQ(lerValorDigitado(QStringLiteral("12,5"), RegraValor::percentual()).valor, D("12.5"));
    // the length limit is the longest accepted text, so a field limited to it takes every value
    for (const RegraValor r : {RegraValor(), RegraValor::dinheiro(), RegraValor::preco(), RegraValor::quantidade(),
                               RegraValor::percentual()}) {
        QString maior = r.negativo ? QStringLiteral("-") : QString();
        for (int i = 0; i < r.inteiros; ++i) {
            if (i > 0 && (r.inteiros - i) % 3 == 0)
                maior += QLatin1Char('.');
            maior += QLatin1Char('9');
        }
        if (r.casas > 0)
            maior += QLatin1Char(',') + QString(r.casas, QLatin1Char('9'));
        EXPECT_EQ(maior.size(), qv::comprimentoMaximo(r)) << maior.toStdString();
        EXPECT_TRUE(lerValorDigitado(maior, r).valido()) << maior.toStdString();
        EXPECT_TRUE(lerValorDigitado(maior + QLatin1Char('9'), r).invalido()) << maior.toStdString();
    }
}

TEST(ValorDigitado, TypingOnTheWayToAnAmountIsLetThrough)
{
    for (const char *t : {"", "-", "1.", "1.5", "1.50", "1.500,", "12,", ",", "1.500,2"})
        EXPECT_TRUE(qv::comecoDeValorDigitado(QString::fromLatin1(t))) << t;
    for (const char *t : {"1,2,", "1..", "1500.", "1.5000", "a", "1,2.", "1.2,"})
        EXPECT_FALSE(qv::comecoDeValorDigitado(QString::fromLatin1(t))) << t;
}
