// The month's figures on a real database (a seeded month as one table), the totals and the
// balance caption, and the fixed costs of baseoper.sys written and read back.
#include "lojaanalise.h"

#include "qv/finance/analysis/financialanalysis.h"
#include "qv/settings/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv::finance::analysis;
using qv::Money;

namespace {

Money m(const char *t)
{
    return *Money::parse(QString::fromLatin1(t)); // "1.234,56"
}

} // namespace

TEST(FinancialAnalysis, TheFiguresOfASeededMonth)
{
    qv::datamodule::TestDataModule t;
    semearMes(t.dm.CONEX);
    const FigurasMes f = FinancialAnalysis(t.dm.CONEX).figurasDoMes(3, 2025);
    struct Caso { const char *figura; Money obtido; const char *esperado; };
    const Caso casos[] = {
        // whole totals of the 'A VISTA' sales; the down payment of a cash sale counts here too
        {"C_VD_VISTA", f.vendasVista, "190.50"},
        // the down payments of every sale with one, whatever its payment form
        {"C_ENTRADA", f.entradas, "70.00"},
        // "PartePix" of the sales; a wholly PIX sale, a settlement's and the cash book's left out
        {"C_PIX", f.pix, "25.25"},
        // instalments paid in the month; "ENT", totals of 0 and open ones left out
        {"C_REC_CONTAS", f.recebimentos, "230.10"},
        // 97,00 (instalment 1 of 3) + 196,00 (one instalment) + 49,50 (debit of the month)
        {"C_REC_CARTAO", f.cartoes, "342.50"},
        // paid in March whatever the due date; due and paid in March counts once
        {"D_DUPLIC", f.duplicatasPagas, "630.30"},
        // due in March without a payment (null or 0); due in March but paid in April in neither
        {"D_DUPLIC_APAGAR", f.duplicatasAPagar, "325.00"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(c.obtido.toString(2), c.esperado) << c.figura;
    EXPECT_EQ(f, figurasDeMarco());

    // no month chosen: every database figure 0; a month without rows: 0
    EXPECT_EQ(FinancialAnalysis(t.dm.CONEX).figurasDoMes(0, 2025), FigurasMes{});
    EXPECT_EQ(FinancialAnalysis(t.dm.CONEX).figurasDoMes(13, 2025), FigurasMes{});
    EXPECT_EQ(FinancialAnalysis(t.dm.CONEX).figurasDoMes(3, 2019), FigurasMes{});
}

TEST(FinancialAnalysis, DecemberEndsOnTheLastDayOfTheYear)
{
    qv::datamodule::TestDataModule t;
    t.dm.CONEX.exec("INSERT INTO PIX_TRANSF (COD_TRANSF, DATA_TRANSF, TIPO, VALOR, GEROU_VIA) VALUES "
                    "(1, '2024-12-01', 'PartePix', 1, 'VD')");
    t.dm.CONEX.exec("INSERT INTO PIX_TRANSF (COD_TRANSF, DATA_TRANSF, TIPO, VALOR, GEROU_VIA) VALUES "
                    "(2, '2024-12-31', 'PartePix', 2, 'VD')");
    t.dm.CONEX.exec("INSERT INTO PIX_TRANSF (COD_TRANSF, DATA_TRANSF, TIPO, VALOR, GEROU_VIA) VALUES "
                    "(3, '2025-01-01', 'PartePix', 4, 'VD')");
    t.dm.CONEX.exec("INSERT INTO PIX_TRANSF (COD_TRANSF, DATA_TRANSF, TIPO, VALOR, GEROU_VIA) VALUES "
                    "(4, '2023-12-15', 'PartePix', 8, 'VD')");
    FinancialAnalysis a(t.dm.CONEX);
    EXPECT_EQ(a.figurasDoMes(12, 2024).pix.toString(2), "3.00");
    EXPECT_EQ(a.figurasDoMes(1, 2025).pix.toString(2), "4.00");
    EXPECT_EQ(a.figurasDoMes(12, 2023).pix.toString(2), "8.00");
}

TEST(FinancialAnalysis, TotalsAndTheBalance)
{
    const ValoresDigitados v{m("100"), m("50"), m("1000"), m("800"), m("200"), m("30")};
    const TotaisAnalise t = FinancialAnalysis::totalizar(figurasDeMarco(), v);
    // 25,25 + 70 + 190,50 + 230,10 + 342,50 + 100
    EXPECT_EQ(t.receitas.toString(2), "958.35");
    // 325 + 630,30 + 50 + 1.000 + 800 + 200 + 30
    EXPECT_EQ(t.despesas.toString(2), "3035.30");
    EXPECT_EQ(t.saldo.toString(2), "-2076.95");
    const TotaisAnalise zero = FinancialAnalysis::totalizar({}, {});
    EXPECT_TRUE(zero.receitas.isZero() && zero.despesas.isZero() && zero.saldo.isZero());
}

TEST(FinancialAnalysis, BalanceCaptionAndMonths)
{
    EXPECT_EQ(nomesMeses().size(), 12);
    EXPECT_EQ(nomesMeses().first(), "JANEIRO");
    EXPECT_EQ(nomesMeses().at(2), "MARÇO");
    EXPECT_EQ(nomesMeses().last(), "DEZEMBRO");
    struct Caso { int mes; const char *ano; const char *legenda; };
    const Caso casos[] = {
        {3, "2025", "Saldo Financeiro em MAR/2025.............................:"},
        {1, "2024", "Saldo Financeiro em JAN/2024.............................:"},
        {12, "2026", "Saldo Financeiro em DEZ/2026.............................:"},
        {0, "2025", "Saldo Financeiro em /2025.............................:"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(legendaSaldo(c.mes, QString::fromLatin1(c.ano)), QString::fromLatin1(c.legenda));
}

TEST(BaseOperacional, WrittenAndReadAsTheFieldsShowThem)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("baseoper.sys");
    // nothing kept yet: every value "0,00"
    EXPECT_EQ(resgatarBase(arquivo), BaseOperacional{});

    const BaseOperacional b{"1.234,56", "800,00", "0,00", "12.000,10"};
    ASSERT_TRUE(guardarBase(arquivo, b));
    EXPECT_EQ(resgatarBase(arquivo), b);
    qv::IniFile ini(arquivo);
    EXPECT_EQ(ini.readString("BASE_OPERACIONAL", "DESP_OPER"), "1.234,56");
    EXPECT_EQ(ini.readString("BASE_OPERACIONAL", "DESP_ALUG"), "800,00");
    EXPECT_EQ(ini.readString("BASE_OPERACIONAL", "DESP_FINANC"), "0,00");
    EXPECT_EQ(ini.readString("BASE_OPERACIONAL", "DESP_EXTRAS"), "12.000,10");

    // a missing key and a value that is no amount read as "0,00"; other amounts as shown
    ini.deleteKey("BASE_OPERACIONAL", "DESP_ALUG");
    ini.writeString("BASE_OPERACIONAL", "DESP_FINANC", "abc");
    ini.writeString("BASE_OPERACIONAL", "DESP_EXTRAS", "1234,5");
    EXPECT_EQ(resgatarBase(arquivo), (BaseOperacional{"1.234,56", "0,00", "0,00", "1.234,50"}));

    // a file that cannot be written is told, not taken for kept
    QFile bloqueio(dir.filePath("arquivo"));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    EXPECT_FALSE(guardarBase(dir.filePath("arquivo/baseoper.sys"), b));
}

TEST(BaseOperacional, LivesInTheDataHome)
{
    qv::datamodule::TestHome home;
    EXPECT_EQ(caminhoBase(), QDir(home.path()).filePath("baseoper.sys"));
    // an existing file of another case is the one found
    QFile f(QDir(home.path()).filePath("BASEOPER.SYS"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[BASE_OPERACIONAL]\r\nDESP_OPER=5,00\r\n");
    f.close();
    EXPECT_EQ(resgatarBase(caminhoBase()).operacionais, "5,00");
}
