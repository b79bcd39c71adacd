// Which instalments a carnê or a note prints, on a real database: open ones only (nothing
// received, never the down payment), in the order of the instalment number as text, of one
// sale or all of the customer's, of a group by codes or by due dates; the single
// instalment chosen for one print; the texts in words.
#include "qv/controls/extenso.h"
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/carne/carnebatch.h"

#include <gtest/gtest.h>

using namespace qv::finance::carne;

namespace {

const QDate kBase(2025, 1, 10);

QStringList numeros(const std::vector<ParcelaCarne> &v)
{
    QStringList l;
    for (const auto &p : v)
        l << p.N_PARC;
    return l;
}

struct Carteira
{
    Carteira()
    {
        qv::db::runInTransaction(t.dm.CONEX, [&](qv::db::Transaction &tr) {
            const auto cliente = [&](int cod, const char *nome, const char *cpf) {
                qv::db::execute(tr, "INSERT INTO CLIENTES (COD_CLI, NOME_CLI, CPFCNPJ_CLI) VALUES (:C, :N, :F)",
                                {{"C", cod}, {"N", QString::fromUtf8(nome)}, {"F", QString::fromLatin1(cpf)}});
            };
            cliente(1, "MARIA JOSÉ", "12345678909");
            cliente(5, "JOÃO", "98765432100");
            cliente(11, "FORA DA FAIXA", "");
            const auto parcela = [&](int cli, int ped, const QString &n, double vlr, QDate venc, double recebido,
                                     const QDate &lanc) {
                qv::db::execute(tr,
                                "INSERT INTO RECEBER (CODCLI_REC, CODPED_REC, N_PARC, VLR_REC, VENC_REC, TOTAL_REC, "
                                "DATA_LANC_REC, MEIO_PAGTO_REC, DESCR_REC) VALUES (:C, :P, :N, :V, :D, :R, :L, "
                                "'CARNÊ', :DS)",
                                {{"C", cli}, {"P", ped}, {"N", n}, {"V", vlr}, {"D", venc}, {"R", recebido},
                                 {"L", lanc}, {"DS", QStringLiteral("PARCELA %1 DO PEDIDO %2").arg(n).arg(ped)}});
            };
            // sale 100: down payment and 12 instalments, 2, 7 and 11 paid
            parcela(1, 100, QStringLiteral("ENT"), 50, kBase, 0, kBase);
            for (int i = 1; i <= 12; ++i) {
                const bool paga = i == 2 || i == 7 || i == 11;
                parcela(1, 100, QString::number(i), 100, kBase.addMonths(i), paga ? 100 : 0, kBase);
            }
            // sale 101: two instalments and a remainder "1A"
            parcela(1, 101, QStringLiteral("1"), 30.5, QDate(2025, 3, 5), 0, kBase.addDays(20));
            parcela(1, 101, QStringLiteral("1A"), 10, QDate(2025, 3, 20), 0, kBase.addDays(20));
            parcela(1, 101, QStringLiteral("2"), 30.5, QDate(2025, 4, 5), 0, kBase.addDays(20));
            parcela(5, 200, QStringLiteral("1"), 70, QDate(2025, 2, 1), 0, kBase);
            parcela(5, 200, QStringLiteral("2"), 70, QDate(2025, 3, 1), 0, kBase);
            parcela(11, 300, QStringLiteral("1"), 90, QDate(2025, 2, 1), 0, kBase);
        });
    }
    qv::db::Connection &con() { return t.dm.CONEX; }
    qv::datamodule::TestDataModule t;
};

} // namespace

TEST(CarneBatch, OneSalePrintsItsOpenInstalmentsInTextOrderNeverTheDownPayment)
{
    Carteira c;
    CarneBatch b;
    const auto venda = b.parcelasCliente(c.con(), 1, 100);
    EXPECT_EQ(numeros(venda), QStringList({"1", "10", "12", "3", "4", "5", "6", "8", "9"}));
    const ParcelaCarne &p = venda.front();
    EXPECT_EQ(p.NOME_CLI, QStringLiteral("MARIA JOSÉ"));
    EXPECT_EQ(p.CPFCNPJ_CLI, QStringLiteral("12345678909"));
    EXPECT_EQ(p.CODPED_REC, 100);
    EXPECT_EQ(p.CODCLI_REC, 1);
    EXPECT_EQ(p.VLR_REC, qv::Money(100));
    EXPECT_EQ(p.VENC_REC, kBase.addMonths(1));
    EXPECT_EQ(p.DESCR_REC, QStringLiteral("PARCELA 1 DO PEDIDO 100"));
    EXPECT_EQ(p.VENC_EXTENSO, vencExtenso(kBase.addMonths(1)));
    EXPECT_EQ(p.VlrPromissoriaExtenso, QStringLiteral("CEM REAIS"));

    // no sale chosen: every open instalment of the customer, both sales mixed by number
    const auto todas = b.parcelasCliente(c.con(), 1, 0);
    EXPECT_EQ(numeros(todas), QStringList({"1", "1", "10", "12", "1A", "2", "3", "4", "5", "6", "8", "9"}));
    EXPECT_TRUE(b.parcelasCliente(c.con(), 99, 0).empty());
}

TEST(CarneBatch, SalesListAndGroupSearches)
{
    Carteira c;
    const auto vendas = vendasCliente(c.con(), 1);
    ASSERT_EQ(vendas.size(), 2u);
    EXPECT_EQ(vendas[0].CODPED_REC, 100);
    EXPECT_EQ(vendas[0].TOTAL, qv::Money(900));
    EXPECT_EQ(vendas[0].NUM_PARCELAS, QStringLiteral("9"));   // the greatest as text, not 12
    EXPECT_EQ(vendas[0].MEIO_PAGTO_REC, QStringLiteral("CARNÊ"));
    EXPECT_EQ(vendas[1].CODPED_REC, 101);
    EXPECT_EQ(vendas[1].TOTAL, *qv::Decimal::parse(QStringLiteral("71,00")));

    FiltroGrupo porCodigo{PesquisaGrupo::PorCodigo, 1, 10, {}, {}};
    const auto grupo = vendasGrupo(c.con(), porCodigo);
    ASSERT_EQ(grupo.size(), 3u);
    EXPECT_EQ(grupo[0].COD_CLI, 1);
    EXPECT_EQ(grupo[2].COD_CLI, 5);
    EXPECT_EQ(grupo[2].NOME_CLI, QStringLiteral("JOÃO"));
    EXPECT_EQ(grupo[2].TOTAL, qv::Money(140));

    CarneBatch b;
    const auto cupons = b.parcelasGrupo(c.con(), porCodigo);
    EXPECT_EQ(cupons.size(), 14u);   // 12 of customer 1, 2 of customer 5, none of 11
    EXPECT_EQ(numeros(cupons).mid(0, 4), QStringList({"1", "1", "1", "10"}));
    for (const auto &p : cupons)
        EXPECT_NE(p.CODCLI_REC, 11);

    // by due date, both ends included: 01/02 to 05/03/2025
    FiltroGrupo porVenc{PesquisaGrupo::PorVencimento, 0, 0, QDate(2025, 2, 1), QDate(2025, 3, 5)};
    const auto venc = b.parcelasGrupo(c.con(), porVenc);
    QStringList quem;
    for (const auto &p : venc)
        quem << QStringLiteral("%1/%2/%3").arg(p.CODCLI_REC).arg(p.CODPED_REC).arg(p.N_PARC);
    EXPECT_EQ(quem, QStringList({"1/100/1", "1/101/1", "5/200/1", "11/300/1", "5/200/2"}));
    EXPECT_EQ(vendasGrupo(c.con(), porVenc).size(), 4u);
}

TEST(CarneBatch, SingleInstalmentIsUsedOnceThenAllPrintAgain)
{
    Carteira c;
    CarneBatch b;
    struct Caso { const char *digitado; bool aceito; QStringList impressas; };
    const Caso casos[] = {
        {"5", true, {"5"}},
        {" 12 ", true, {"12"}},
        {"7", true, {}},                      // paid: nothing to print
        {"0", true, {"1", "10", "12", "3", "4", "5", "6", "8", "9"}},   // Cancel answers "0"
        {"5A", false, {"1", "10", "12", "3", "4", "5", "6", "8", "9"}},
        {"", false, {"1", "10", "12", "3", "4", "5", "6", "8", "9"}},
        {"2,5", false, {"1", "10", "12", "3", "4", "5", "6", "8", "9"}},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.digitado);
        EXPECT_EQ(b.escolherParcela(QString::fromLatin1(k.digitado)), k.aceito);
        EXPECT_EQ(numeros(b.aplicarParcelaUnica(b.parcelasCliente(c.con(), 1, 100))), k.impressas);
        EXPECT_EQ(b.parcelaUnica(), 0);
        // the next print prints all again
        EXPECT_EQ(b.aplicarParcelaUnica(b.parcelasCliente(c.con(), 1, 100)).size(), 9u);
    }
    // "1" of the customer's sales finds both sales' first instalment, never the remainder "1A"
    ASSERT_TRUE(b.escolherParcela(QStringLiteral("1")));
    const auto uma = b.aplicarParcelaUnica(b.parcelasCliente(c.con(), 1, 0));
    ASSERT_EQ(uma.size(), 2u);
    EXPECT_EQ(uma[0].N_PARC, QStringLiteral("1"));
    EXPECT_EQ(uma[1].N_PARC, QStringLiteral("1"));
}

TEST(CarneBatch, TextsInWords)
{
    const auto palavras = [](int n) { return qv::controls::valorPorExtenso(qv::Decimal(n), QString(), QString()); };
    const QString cincoDeMarco = (palavras(5) + QStringLiteral(" de março de ") + palavras(2025)).toLower();
    EXPECT_EQ(cincoDeMarco, QStringLiteral("cinco  de março de dois mil e vinte e cinco "));
    struct Caso { const char *texto; QString esperado; };
    const Caso casos[] = {
        {"05/03/2025", cincoDeMarco},
        {"05/03/25", cincoDeMarco},
        {"31/12/2030", (palavras(31) + QStringLiteral(" de dezembro de ") + palavras(2030)).toLower()},
        {"01/01/2026", (palavras(1) + QStringLiteral(" de janeiro de ") + palavras(2026)).toLower()},
        {"", QString()},
        {"  /  /    ", QString()},
        {"05/13/2025", QString()},
    };
    for (const Caso &k : casos)
        EXPECT_EQ(vencExtenso(QString::fromLatin1(k.texto)), k.esperado) << k.texto;
    EXPECT_EQ(vencExtenso(QDate(2025, 3, 5)), cincoDeMarco);

    const QString mil = vlrPromissoriaExtenso(*qv::Decimal::parse(QStringLiteral("1.234,56")));
    EXPECT_EQ(mil, qv::controls::valorPorExtenso(*qv::Decimal::parse(QStringLiteral("1234,56")), "REAL", "REAIS"));
    EXPECT_TRUE(mil.contains(QStringLiteral("REAIS")));
    EXPECT_EQ(mil, mil.toUpper());
    EXPECT_EQ(vlrPromissoriaExtenso(qv::Money(1)), QStringLiteral("UM REAL"));
}
