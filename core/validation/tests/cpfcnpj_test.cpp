#include "qv/validation/cpfcnpj.h"

#include <gtest/gtest.h>

using qv::ValidaCPFCNPJ;

TEST(ValidaCPFCNPJ, KnownNumbers)
{
    struct Case { const char *texto; bool valido; };
    const Case cases[] = {
        {"52998224725", true},     // CPF 529.982.247-25
        {"11222333000181", true},  // CNPJ 11.222.333/0001-81
        {"11111111111", true},     // eleven equal digits pass the check digits
        {"00000000000", true},
        {"5299822472", false},     // ten digits: neither length
        {"112223330001", false},   // twelve digits
        {"", false},
        {"529982247250", false},   // twelve: a CPF with one digit too many
        {"12ABC34501DE35", true},  // alphanumeric CNPJ
        {"AB123CDE000155", true},
        {"12ABC34501DE36", false},
        {"12ABC34501DE53", false},  // check digits swapped
    };
    for (const Case &c : cases)
        EXPECT_EQ(ValidaCPFCNPJ(QString::fromLatin1(c.texto)), c.valido) << c.texto;
}

TEST(ValidaCPFCNPJ, AnyOneDigitChangedIsRefusedForTheReferenceNumbers)
{
    for (const char *numero : {"52998224725", "11222333000181"}) {
        const QString original = QString::fromLatin1(numero);
        for (int i = 0; i < original.size(); ++i)
            for (char d = '0'; d <= '9'; ++d) {
                QString t = original;
                if (t[i] == QLatin1Char(d))
                    continue;
                t[i] = QLatin1Char(d);
                EXPECT_FALSE(ValidaCPFCNPJ(t)) << t.toStdString();
            }
    }
}

// Remainders 0 and 1 both give the check digit 0, so a change that moves the sum from one
// to the other keeps the number valid.
//
// CPF 704.999.622-06, base 704999622 read from the right with weights 2..10:
//   2*2 + 2*3 + 6*4 + 9*5 + 9*6 + 9*7 + 4*8 + 0*9 + 7*10 = 298; 298 mod 11 = 1 -> 0
//   2*0 + 2*3 + 2*4 + 6*5 + 9*6 + 9*7 + 9*8 + 4*9 + 0*10 + 7*11 = 346; 346 mod 11 = 5 -> 6
// The first digit 7 -> 8 adds 10 to the first sum (308, remainder 0 -> still 0) and 11 to
// the second (357, remainder 5 -> still 6): 804.999.622-06 is valid too.
// 7 -> 6 instead gives 288 (remainder 2 -> 9): refused.
//
// CNPJ 85.173.252/9925-00, base 851732529925 from the right with weights 2..9,2..5:
//   5*2+2*3+9*4+9*5+2*6+5*7+2*8+3*9+7*2+1*3+5*4+8*5 = 264; 264 mod 11 = 0 -> 0
//   2*0 + 5*3+2*4+9*5+9*6+2*7+5*8+2*9+3*2+7*3+1*4+5*5+8*6 = 298; 298 mod 11 = 1 -> 0
// The first digit 8 -> 6 takes 2*5 = 10 from the first sum (254, remainder 1 -> 0) and
// 2*6 = 12 from the second (286, remainder 0 -> 0): 65.173.252/9925-00 is valid too.
TEST(ValidaCPFCNPJ, ChangesThatKeepTheCheckDigits)
{
    EXPECT_TRUE(ValidaCPFCNPJ("70499962206"));
    EXPECT_TRUE(ValidaCPFCNPJ("80499962206"));
    EXPECT_FALSE(ValidaCPFCNPJ("60499962206"));
    EXPECT_FALSE(ValidaCPFCNPJ("70499962296"));
    EXPECT_TRUE(ValidaCPFCNPJ("85173252992500"));
    EXPECT_TRUE(ValidaCPFCNPJ("65173252992500"));
    EXPECT_FALSE(ValidaCPFCNPJ("75173252992500"));
}

// Alphanumeric CNPJ: a character is worth its code minus 48 (A=17 ... E=21).
// 12.ABC.345/01DE-35: values 1 2 17 18 19 3 4 5 0 1 20 21, from the right with 2..9,2..5:
//   21*2+20*3+1*4+0*5+5*6+4*7+3*8+19*9+18*2+17*3+2*4+1*5 = 459; 459 mod 11 = 8 -> 3
//   2*3 + 21*3+20*4+1*5+0*6+5*7+4*8+3*9+19*2+18*3+17*4+2*5+1*6 = 424; 424 mod 11 = 6 -> 5
// AB.123.CDE/0001-55: values 17 18 1 2 3 19 20 21 0 0 0 1:
//   1*2+0+0+0+21*6+20*7+19*8+3*9+2*2+1*3+18*4+17*5 = 611; 611 mod 11 = 6 -> 5
//   2*5 + 1*3+0+0+0+21*7+20*8+19*9+3*2+2*3+1*4+18*5+17*6 = 699; 699 mod 11 = 6 -> 5
TEST(ValidaCPFCNPJ, AlphanumericCnpj)
{
    EXPECT_EQ(qv::DigitosCPFCNPJ("12ABC34501DE"), "35");
    EXPECT_EQ(qv::DigitosCPFCNPJ("AB123CDE0001"), "55");
    EXPECT_EQ(qv::DigitosCPFCNPJ("112223330001"), "81");
    EXPECT_EQ(qv::DigitosCPFCNPJ("529982247"), "25");
    EXPECT_TRUE(ValidaCPFCNPJ("12ABC34501DE35"));
    EXPECT_FALSE(ValidaCPFCNPJ("12ABD34501DE35"));  // one letter changed
    EXPECT_FALSE(ValidaCPFCNPJ("12abc34501de35"));  // small letters are not part of the number
    EXPECT_FALSE(ValidaCPFCNPJ("12ABC34501DE3A"));  // check digits are digits only
    EXPECT_FALSE(ValidaCPFCNPJ("5299822472A"));     // a CPF has no letters
    EXPECT_FALSE(ValidaCPFCNPJ("A2998224725"));
    EXPECT_EQ(qv::DigitosCPFCNPJ("52998224A"), QString());
}

TEST(ValidaCPFCNPJ, OnlyBareCharactersAreChecked)
{
    for (const char *t : {"529.982.247-25", "11.222.333/0001-81", "529982247 25", " 52998224725",
                          "5299822472-", "52998224725\n", "1122233300018,"})
        EXPECT_FALSE(ValidaCPFCNPJ(QString::fromLatin1(t))) << t;
    EXPECT_FALSE(ValidaCPFCNPJ(QString::fromUtf8("5299822472٥"))); // a digit of another script

    EXPECT_EQ(qv::SemPontuacaoCPFCNPJ("529.982.247-25"), "52998224725");
    EXPECT_EQ(qv::SemPontuacaoCPFCNPJ(" 12.abc.345/01de-35 "), "12ABC34501DE35");
    EXPECT_TRUE(ValidaCPFCNPJ(qv::SemPontuacaoCPFCNPJ("11.222.333/0001-81")));
    EXPECT_FALSE(ValidaCPFCNPJ(qv::SemPontuacaoCPFCNPJ("529,982,247-25")));
}
