#include "qv/campovalor.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

// What an operator's keys leave in a money field: the field refuses the key that would
// make the text unreadable, keeps the rest, and stops at the rule's length.
TEST(CampoValor, KeysThatWouldSpoilTheAmountAreRefused)
{
    struct { const char *teclas; const char *fica; } casos[] = {
        {"1,2,3", "1,23"}, {"1..5", "1.5"}, {"1.500,25", "1.500,25"}, {"12a3", "123"},
        {"-0", "-0"}, {"1,234", "1,23"},
    };
    for (auto c : casos) {
        QLineEdit e;
        qv::aplicarRegraValor(&e, qv::RegraValor::dinheiro());
        QTest::keyClicks(&e, QString::fromLatin1(c.teclas));
        EXPECT_EQ(e.text(), QString::fromLatin1(c.fica)) << c.teclas;
    }
    // a barcode read into a quantity field stops at seven digits and is not acceptable
    QLineEdit qt;
    qv::aplicarRegraValor(&qt, qv::RegraValor::quantidade());
    QTest::keyClicks(&qt, QStringLiteral("7891234567890"));
    EXPECT_EQ(qt.text(), QStringLiteral("7891234"));
    QLineEdit longo;
    qv::aplicarRegraValor(&longo, qv::RegraValor());
    QTest::keyClicks(&longo, QString(40, QLatin1Char('9')));
    EXPECT_EQ(longo.text(), QString(12, QLatin1Char('9')));
}
