#include "qv/services/rotinas.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qv::Decimal;
using qv::PrazoAtraso;

namespace {
QDate dia(const char *ddmmyyyy)
{
    return QDate::fromString(QString::fromLatin1(ddmmyyyy), QStringLiteral("dd/MM/yyyy"));
}
Decimal dec(const char *t)
{
    return *Decimal::parse(QString::fromLatin1(t));
}
} // namespace

TEST(ArredondaPorDecimal, HalvesGoAwayFromZero)
{
    struct Case { int decimais; double valor; double esperado; };
    const Case cases[] = {
        {2, 2.675, 2.68},     // 2.675 * 100 is 267.49999999999997 as a double
        {2, -2.675, -2.68},
        {3, 1.2345, 1.235},
        {2, 1.005, 1.01},
        {2, 2.674999, 2.67},
        {2, 0.125, 0.13},
        {2, -0.004, 0.0},
        {0, 2.5, 3.0},
        {0, -2.5, -3.0},
        {2, 10.0, 10.0},
        {2, 1234567.895, 1234567.9},
        {-1, 125.0, 130.0},
        {2, 1e-9, 0.0},
        {2, 1e17, 1e17},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(qv::ArredondaPorDecimal(c.decimais, c.valor), c.esperado) << c.decimais << " " << c.valor;
    }
    EXPECT_FALSE(std::signbit(qv::ArredondaPorDecimal(2, -0.004)));

    EXPECT_EQ(qv::ArredondaPorDecimal(2, dec("2.675")), dec("2.68"));
    EXPECT_EQ(qv::ArredondaPorDecimal(2, dec("-2.675")), dec("-2.68"));
    EXPECT_EQ(qv::ArredondaPorDecimal(3, dec("1.2345")), dec("1.235"));
    EXPECT_EQ(qv::ArredondaPorDecimal(-1, dec("125")), dec("130"));
    EXPECT_EQ(qv::ArredondaPorDecimal(8, dec("1.234567")), dec("1.234567"));
    EXPECT_EQ(qv::ArredondaPorDecimal(-13, dec("1234567")), Decimal());
    EXPECT_EQ(qv::ArredondaPorDecimal(-3, dec("-1500")), dec("-2000"));
}

TEST(PrazoEmAtraso, MonthsAndOddDays)
{
    struct Case { const char *vencimento; const char *calculo; int meses; int dias; };
    const Case cases[] = {
        {"10/01/2025", "25/03/2025", 2, 15},
        {"31/01/2025", "28/02/2025", 1, 0},   // end of February reaches the 31st
        {"25/03/2025", "10/01/2025", 0, 0},   // not yet due
        {"10/01/2025", "10/01/2025", 0, 0},
        {"20/03/2025", "10/05/2025", 1, 20},  // April has 30 days: 30 - 20 + 10
        {"15/02/2025", "10/03/2025", 0, 25},  // February counts as 30 days
        {"20/11/2024", "10/01/2025", 1, 21},  // across the year: December counts the days
        {"31/01/2024", "28/02/2025", 13, 0},
        // the end-of-February rule with a due date in an earlier year
        {"30/12/2024", "27/02/2025", 1, 28},  // the day before: 30/01 plus 28 days
        {"30/12/2024", "28/02/2025", 2, 0},   // last day of February: the second month is reached
        {"30/12/2024", "01/03/2025", 2, 2},
        {"30/12/2023", "28/02/2024", 2, 0},
        {"30/12/2023", "29/02/2024", 2, 0},
        {"29/02/2024", "28/02/2025", 12, 0},
        {"31/10/2024", "28/02/2025", 4, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(qv::PrazoEmAtraso(dia(c.vencimento), dia(c.calculo)), (PrazoAtraso{c.meses, c.dias}))
            << c.vencimento << " -> " << c.calculo;
}

TEST(CalcularJuros, WorkedExamples)
{
    struct Case { const char *vencimento; const char *calculo; const char *taxa; const char *valor; int tipo; const char *juros; };
    const Case cases[] = {
        // 2 months and 15 days at 3%: 1000 x 1.03 x 1.03 = 1060.90; x (1 + 1.5/100) = 1076.8135
        {"10/01/2025", "25/03/2025", "3", "1000", 0, "76.8135"},
        // simple: 2 x 30 + 1000 x 1.5 / 100
        {"10/01/2025", "25/03/2025", "3", "1000", 1, "75"},
        {"10/01/2025", "25/03/2025", "3", "1000", 2, "75"},     // any non-zero kind is simple
        {"25/03/2025", "10/01/2025", "3", "1000", 0, "0"},      // not yet due
        {"31/01/2025", "28/02/2025", "3", "1000", 0, "30"},     // one month, no days
        {"31/01/2025", "28/02/2025", "3", "1000", 1, "30"},
        // end of February after a due date in December: two whole months
        {"30/12/2024", "28/02/2025", "2", "500", 0, "20.2"},    // 500 x 1.02 x 1.02 - 500
        {"30/12/2024", "28/02/2025", "2", "500", 1, "20"},
        // the day before: one month and 28 days, 500 x 1.02 = 510; x (1 + 2 x 28 / 30 / 100)
        {"30/12/2024", "27/02/2025", "2", "500", 0, "19.52"},
        {"10/01/2025", "20/01/2025", "2.5", "300", 1, "2.5"},   // 10 days: 300 x 2.5 x 10/30 / 100
        {"10/01/2025", "25/03/2025", "0", "1000", 0, "0"},
    };
    for (const Case &c : cases) {
        const qv::Money j = qv::CalcularJuros(dia(c.vencimento), dia(c.calculo), dec(c.taxa), dec(c.valor), c.tipo);
        EXPECT_EQ(j, dec(c.juros)) << c.vencimento << " " << c.calculo << " " << c.tipo << ": " << j.toString().toStdString();
        const double jd = qv::CalcularJuros(dia(c.vencimento), dia(c.calculo), dec(c.taxa).toDouble(),
                                            dec(c.valor).toDouble(), c.tipo);
        EXPECT_NEAR(jd, dec(c.juros).toDouble(), 1e-9) << c.vencimento << " " << c.calculo;
    }
    // 29 odd days at 2.5%: the decimal form divides once, so no cent is lost
    const qv::Money j = qv::CalcularJuros(dia("01/01/2025"), dia("30/01/2025"), dec("2.5"), dec("1200"), 1);
    EXPECT_EQ(j, dec("29")); // 1200 x 2.5 x 29 / 30 / 100
}

TEST(DataArquivo, ReadsAndSetsTheDateOfRealFiles)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("ctrlseg.fdb");
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("conteúdo");
    }
    EXPECT_EQ(qv::DataArquivo(arquivo), QDate::currentDate().toString("dd/MM/yyyy"));

    const QDateTime quando(QDate(2024, 12, 30), QTime(23, 59, 58));
    EXPECT_TRUE(qv::DefineDataHoraArq(arquivo, quando));
    EXPECT_EQ(QFileInfo(arquivo).lastModified(), quando);
    EXPECT_EQ(qv::DataArquivo(arquivo), "30/12/2024");
    EXPECT_EQ(qv::DataUltimaGravacao(arquivo), QDate(2024, 12, 30));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("conteúdo")); // contents untouched
    }

    const QString ausente = dir.filePath("nao_existe.fdb");
    EXPECT_EQ(qv::DataArquivo(ausente), QString());
    EXPECT_FALSE(qv::DefineDataHoraArq(ausente, quando));
    EXPECT_FALSE(QFile::exists(ausente)); // nothing is created
    EXPECT_FALSE(qv::DefineDataHoraArq(dir.path(), quando)); // a folder is not a file

    QFile::setPermissions(arquivo, QFileDevice::ReadOwner);
    if (!QFileInfo(arquivo).isWritable()) // (root writes anyway)
        EXPECT_FALSE(qv::DefineDataHoraArq(arquivo, QDateTime::currentDateTime()));
}
