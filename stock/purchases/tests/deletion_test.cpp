// Deleting a stored purchase or one of its lines, and altering a stored line: stock and grid
// rows move back in one transaction with the purchase's unpaid payables.
#include "fixture.h"
#include "qv/stock/purchases/purchaserows.h"

#include <gtest/gtest.h>

using namespace comptest;

namespace {

std::vector<Parcela> tresParcelas()
{
    // the purchase's total: 2 x 10 + 3 x 5 + 3 x 20
    return InstalmentPlan::gerar(dec("95"), 3, std::nullopt, QDate(2025, 4, 10), QStringLiteral("30 DIAS"));
}

std::vector<qint64> linhasDe(Loja &loja, qint64 compra)
{
    std::vector<qint64> out;
    for (const QString &s : loja.linhas(QStringLiteral("SELECT AUTOCOD_CD FROM COMPRAS_DET WHERE CODCOMPRA_CD = :C ORDER BY 1"),
                                        {{QStringLiteral("C"), compra}}))
        out.push_back(s.toLongLong());
    return out;
}

} // namespace

TEST(PurchaseDeletion, WholePurchaseReversesStockAndGridAndTakesItsUnpaidPayables)
{
    Loja loja;
    qv::ScriptedMessages m;
    const qint64 id = loja.compraArmazenada(tresParcelas());
    EXPECT_DOUBLE_EQ(loja.estoque(10), 102);
    EXPECT_DOUBLE_EQ(loja.grade(202), 8);
    EXPECT_EQ(loja.contar("PAGAR"), 3);
    // a payable of another purchase stays
    loja.exec("INSERT INTO PAGAR (COD_COMPRA_PAG, VLR_PAG) VALUES (999999, 5)");
    QStringList monit;
    OpcoesExclusao o;
    o.monitorar = true;
    o.codOperador = 3;
    o.gravarMonit = [&](const QString &t, int op) { monit << t + QLatin1Char('@') + QString::number(op); };
    ASSERT_TRUE(PurchaseDeletion(loja.con(), o).excluirCompra(id));
    EXPECT_DOUBLE_EQ(loja.estoque(10), 100);
    EXPECT_DOUBLE_EQ(loja.estoque(11), 50);
    EXPECT_DOUBLE_EQ(loja.estoque(20), 10);
    EXPECT_DOUBLE_EQ(loja.grade(201), 4);
    EXPECT_DOUBLE_EQ(loja.grade(202), 6);
    EXPECT_EQ(loja.contar("COMPRAS"), 0);
    EXPECT_EQ(loja.contar("COMPRAS_DET"), 0);
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT COD_COMPRA_PAG FROM PAGAR")), QStringList{QStringLiteral("999999")});
    EXPECT_EQ(monit, QStringList{QStringLiteral("EFETUARAM A EXCLUSÃO DA NOTA DE ENTRADA Nº: 1234 DO FORNECEDOR  "
                                                "DISTRIBUIDORA CENTRAL@3")});
}

TEST(PurchaseDeletion, ASettledInstalmentOrACashPurchaseRefusesAndChangesNothing)
{
    struct Caso
    {
        const char *nome;
        bool aVista;
        bool ultimaLinha; // through the deletion of its lines down to the last
    };
    const Caso casos[] = {{"settled instalment", false, false}, {"cash purchase", true, false},
                          {"settled instalment, last line", false, true}};
    for (const Caso &cs : casos) {
        SCOPED_TRACE(cs.nome);
        Loja loja;
        qv::ScriptedMessages m;
        const qint64 id = cs.aVista
                              ? loja.compraArmazenada(InstalmentPlan::gerar(dec("95"), 1, std::nullopt, kHoje, QString()),
                                                      QStringLiteral("A VISTA"))
                              : loja.compraArmazenada(tresParcelas());
        if (!cs.aVista)
            loja.exec("UPDATE PAGAR SET DATAPAG_PAG = '2025-04-10', TOTAL_PAG = VLR_PAG WHERE N_PARC_PAG = '1'");
        PurchaseDeletion del(loja.con(), {});
        if (cs.ultimaLinha) {
            auto linhas = linhasDe(loja, id);
            for (std::size_t i = 0; i + 1 < linhas.size(); ++i)
                ASSERT_EQ(del.excluirLinha(id, linhas[i]), PurchaseDeletion::Resultado::LinhaExcluida);
            m.shown(); // the earlier lines went; the last one must not
            EXPECT_EQ(del.excluirLinha(id, linhas.back()), PurchaseDeletion::Resultado::Falhou);
            EXPECT_EQ(loja.contar("COMPRAS_DET"), 1);
        } else {
            EXPECT_FALSE(del.excluirCompra(id));
            EXPECT_EQ(loja.contar("COMPRAS_DET"), 4);
            EXPECT_DOUBLE_EQ(loja.estoque(10), 102);
            EXPECT_DOUBLE_EQ(loja.grade(202), 8);
        }
        EXPECT_TRUE(m.last().startsWith(QStringLiteral("A parcela Nº 1 (vencimento "))) << m.last().toStdString();
        EXPECT_TRUE(m.last().contains(QStringLiteral("Desfaça o pagamento")));
        EXPECT_EQ(loja.contar("COMPRAS"), 1);
        EXPECT_EQ(loja.contar("PAGAR"), cs.aVista ? 1 : 3);
    }
}

TEST(PurchaseDeletion, OneLineMovesItsStockBackAndTheHeaderFollows)
{
    Loja loja;
    qv::ScriptedMessages m;
    const qint64 id = loja.compraArmazenada();
    loja.exec("UPDATE COMPRAS SET FRETE_IND = 2");
    const auto linhas = linhasDe(loja, id);
    ASSERT_EQ(linhas.size(), 4u);
    PurchaseDeletion del(loja.con(), {});
    // the grid line 202 (2 x 20,00)
    EXPECT_EQ(del.excluirLinha(id, linhas[3]), PurchaseDeletion::Resultado::LinhaExcluida);
    EXPECT_EQ(m.last(), kMsgLinhaExcluida);
    EXPECT_DOUBLE_EQ(loja.grade(202), 6);
    EXPECT_DOUBLE_EQ(loja.estoque(20), 11);
    EXPECT_DOUBLE_EQ(loja.estoque(10), 102);
    // total 2x10 + 3x5 + 1x20 = 55; no IPI nor other costs: freight value 0
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT TOTAL_COM, FRETE_VLR FROM COMPRAS")), QStringList{QStringLiteral("55.00|0.00")});
    EXPECT_EQ(del.excluirLinha(id, linhas[0]), PurchaseDeletion::Resultado::LinhaExcluida);
    EXPECT_EQ(del.excluirLinha(id, linhas[1]), PurchaseDeletion::Resultado::LinhaExcluida);
    // the last line takes the purchase and its unpaid payables along
    loja.exec("INSERT INTO PAGAR (COD_COMPRA_PAG, VLR_PAG) VALUES (:C, 5)", {{QStringLiteral("C"), id}});
    EXPECT_EQ(del.excluirLinha(id, linhas[2]), PurchaseDeletion::Resultado::CompraExcluida);
    EXPECT_EQ(m.last(), kMsgUltimaLinhaExcluida);
    EXPECT_EQ(loja.contar("COMPRAS"), 0);
    EXPECT_EQ(loja.contar("PAGAR"), 0);
    EXPECT_DOUBLE_EQ(loja.estoque(10), 100);
    EXPECT_DOUBLE_EQ(loja.estoque(11), 50);
    EXPECT_DOUBLE_EQ(loja.estoque(20), 10);
    EXPECT_DOUBLE_EQ(loja.grade(201), 4);
}

TEST(PurchaseDeletion, AFailingReversalLeavesEverything)
{
    Loja loja;
    qv::ScriptedMessages m;
    const qint64 id = loja.compraArmazenada(tresParcelas());
    loja.exec("DELETE FROM GRADE WHERE AUTOCOD_GD = 202"); // the last line's grid row is gone
    PurchaseDeletion del(loja.con(), {});
    EXPECT_FALSE(del.excluirCompra(id));
    EXPECT_TRUE(m.last().contains(QStringLiteral("A grade 202"))) << m.last().toStdString();
    EXPECT_DOUBLE_EQ(loja.estoque(10), 102);
    EXPECT_DOUBLE_EQ(loja.grade(201), 5);
    EXPECT_EQ(loja.contar("COMPRAS_DET"), 4);
    EXPECT_EQ(loja.contar("PAGAR"), 3);
    const auto linhas = linhasDe(loja, id);
    EXPECT_EQ(del.excluirLinha(id, linhas[3]), PurchaseDeletion::Resultado::Falhou);
    EXPECT_TRUE(m.last().startsWith(kMsgFalhaExclusaoLinha));
    EXPECT_EQ(m.shown().back().title, QStringLiteral("CONTROLE DE COMPRAS"));
    EXPECT_DOUBLE_EQ(loja.estoque(20), 13);
    EXPECT_EQ(loja.contar("COMPRAS_DET"), 4);
}

TEST(PurchaseDraft, AlteringAStoredLineMovesStockByTheDifferenceAtOnce)
{
    Loja loja;
    qv::ScriptedMessages m;
    const qint64 id = loja.compraArmazenada();
    PurchaseDraft d(loja.con());
    ASSERT_TRUE(d.carregar(id));
    EXPECT_TRUE(d.compraLocalizada());
    ASSERT_EQ(d.linhas().size(), 4u);
    EXPECT_EQ(d.linhas()[3].GRADE_CD, 202);
    // new products cannot be added to a stored purchase
    EXPECT_EQ(d.adicionar(*d.buscarProduto(QStringLiteral("12")), Loja::item("1", "1", "1")), CampoCompra::Codigo);
    // grid line 202: 2 -> 5 at 21,00
    EXPECT_EQ(d.alterar(3, Loja::item("5", "21", "21")), CampoCompra::Nenhum);
    EXPECT_DOUBLE_EQ(loja.grade(202), 11);
    EXPECT_DOUBLE_EQ(loja.estoque(20), 16);
    // arroz: 2 -> 0,5
    EXPECT_EQ(d.alterar(0, Loja::item("0.5", "10", "10")), CampoCompra::Nenhum);
    EXPECT_DOUBLE_EQ(loja.estoque(10), 100.5);
    // total 0,5x10 + 3x5 + 1x20 + 5x21 = 145
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT TOTAL_COM FROM COMPRAS")), QStringList{QStringLiteral("145.00")});
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT QT_CD, CUSTF_CD FROM COMPRAS_DET WHERE GRADE_CD = 202")),
              QStringList{QStringLiteral("5.00|21.00")});
    // a failure changes neither the line nor the stock
    loja.exec("DELETE FROM PRODUTOS WHERE COD_PROD = 11");
    EXPECT_EQ(d.alterar(1, Loja::item("9", "5", "5")), CampoCompra::Codigo);
    EXPECT_EQ(d.linhas()[1].QT_CD, dec("3"));
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT QT_CD FROM COMPRAS_DET WHERE CODPROD_CD = 11")), QStringList{QStringLiteral("3.00")});
}

namespace {

QStringList parcelas(Loja &loja)
{
    return loja.linhas(QStringLiteral("SELECT N_PARC_PAG, VLR_PAG, DATAPAG_PAG FROM PAGAR ORDER BY VENC_PAG"));
}

QString totalCompra(Loja &loja)
{
    return loja.linhas(QStringLiteral("SELECT TOTAL_COM FROM COMPRAS")).value(0);
}

} // namespace

TEST(PurchasePayables, ALineDeletedOrChangedMovesTheUnpaidInstalmentsWithTheTotal)
{
    Loja loja;
    qv::ScriptedMessages m(true);
    const qint64 id = loja.compraArmazenada(tresParcelas()); // 31,67 31,67 31,66
    const auto linhas = linhasDe(loja, id);
    // the arroz line (2 x 10,00) goes: each instalment -6,66, the last -6,68
    ASSERT_EQ(PurchaseDeletion(loja.con(), {}).excluirLinha(id, linhas[0]), PurchaseDeletion::Resultado::LinhaExcluida);
    EXPECT_EQ(parcelas(loja), (QStringList{QStringLiteral("1|25.01|"), QStringLiteral("2|25.01|"), QStringLiteral("3|24.98|")}));
    EXPECT_EQ(totalCompra(loja), QStringLiteral("75.00"));

    // the first instalment is paid; feijao 3 -> 4 (+5,00) goes to the two still open
    loja.exec("UPDATE PAGAR SET DATAPAG_PAG = '2025-04-10', TOTAL_PAG = VLR_PAG WHERE N_PARC_PAG = '1'");
    PurchaseDraft d(loja.con());
    ASSERT_TRUE(d.carregar(id));
    ASSERT_EQ(d.linhas()[0].CODPROD_CD, 11);
    EXPECT_EQ(d.alterar(0, Loja::item("4", "5", "5")), CampoCompra::Nenhum);
    EXPECT_EQ(parcelas(loja),
              (QStringList{QStringLiteral("1|25.01|10/04/2025"), QStringLiteral("2|27.51|"), QStringLiteral("3|27.48|")}));
    EXPECT_EQ(totalCompra(loja), QStringLiteral("80.00"));
    // a cost of 5,00 -> 5,01 on 4 pieces: 0,04 more, the cents on the last
    EXPECT_EQ(d.alterar(0, Loja::item("4", "5.01", "5.01")), CampoCompra::Nenhum);
    EXPECT_EQ(parcelas(loja),
              (QStringList{QStringLiteral("1|25.01|10/04/2025"), QStringLiteral("2|27.53|"), QStringLiteral("3|27.50|")}));
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT SUM(VLR_PAG) FROM PAGAR")), QStringList{totalCompra(loja)});
    EXPECT_EQ(totalCompra(loja), QStringLiteral("80.04"));
}

TEST(PurchasePayables, AChangeTheOpenInstalmentsCannotTakeIsRefusedAndWritesNothing)
{
    struct Caso
    {
        const char *nome;
        const char *preparo;   // what the payables hold before the change
        QString mensagem;      // the start of the refusal
    };
    const Caso casos[] = {
        {"every instalment paid", "UPDATE PAGAR SET DATAPAG_PAG = '2025-04-10', TOTAL_PAG = VLR_PAG",
         kMsgParcelasTodasPagas.left(40)},
        {"the open instalment too small", "UPDATE PAGAR SET DATAPAG_PAG = '2025-04-10' WHERE N_PARC_PAG <> '3'",
         kMsgParcelasNaoComportam.left(30)},
    };
    for (const Caso &cs : casos) {
        SCOPED_TRACE(cs.nome);
        Loja loja;
        qv::ScriptedMessages m(true);
        const qint64 id = loja.compraArmazenada(tresParcelas());
        loja.exec(cs.preparo);
        if (QString::fromLatin1(cs.nome).contains(QLatin1String("small")))
            loja.exec("UPDATE PAGAR SET VLR_PAG = 10 WHERE N_PARC_PAG = '3'");
        const QStringList antes = parcelas(loja);
        const auto linhas = linhasDe(loja, id);
        // deleting the arroz line (20,00)
        EXPECT_EQ(PurchaseDeletion(loja.con(), {}).excluirLinha(id, linhas[0]), PurchaseDeletion::Resultado::Falhou);
        EXPECT_TRUE(m.last().startsWith(cs.mensagem)) << m.last().toStdString();
        // altering it down to 1 piece (10,00 less)
        PurchaseDraft d(loja.con());
        ASSERT_TRUE(d.carregar(id));
        const int arroz = d.linhas()[0].CODPROD_CD == 10 ? 0 : 1;
        EXPECT_EQ(d.alterar(arroz, Loja::item("1", "10", "10")), CampoCompra::Codigo);
        EXPECT_TRUE(m.last().startsWith(cs.mensagem)) << m.last().toStdString();
        EXPECT_EQ(d.linhas()[std::size_t(arroz)].QT_CD, dec("2"));
        EXPECT_EQ(parcelas(loja), antes);
        EXPECT_EQ(loja.contar("COMPRAS_DET"), 4);
        EXPECT_DOUBLE_EQ(loja.estoque(10), 102);
        EXPECT_EQ(totalCompra(loja), QStringLiteral("95.00"));
    }
}

// Two tills on one stored purchase: one deletes a line while the other, still showing it,
// changes another line. The payables end equal to the purchase's total all the same.
TEST(PurchasePayables, TwoTillsChangingOnePurchaseKeepThePayablesEqualToItsTotal)
{
    Loja loja;
    qv::ScriptedMessages m(true);
    const qint64 id = loja.compraArmazenada(tresParcelas());
    qv::db::Connection outra(loja.con().params());
    PurchaseDraft caixa2(outra);
    ASSERT_TRUE(caixa2.carregar(id));
    const auto linhas = linhasDe(loja, id);
    // till 1 deletes the arroz line (20,00)
    ASSERT_EQ(PurchaseDeletion(loja.con(), {}).excluirLinha(id, linhas[0]), PurchaseDeletion::Resultado::LinhaExcluida);
    // till 2 still lists it, and takes the feijao from 3 to 5 (10,00 more)
    ASSERT_EQ(caixa2.linhas()[1].CODPROD_CD, 11);
    EXPECT_EQ(caixa2.alterar(1, Loja::item("5", "5", "5")), CampoCompra::Nenhum) << m.last().toStdString();
    EXPECT_EQ(totalCompra(loja), QStringLiteral("85.00"));
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT SUM(VLR_PAG) FROM PAGAR")), QStringList{QStringLiteral("85.00")});
    EXPECT_DOUBLE_EQ(loja.estoque(10), 100);
    EXPECT_DOUBLE_EQ(loja.estoque(11), 55);
    EXPECT_EQ(caixa2.linhas().size(), 3u) << "till 2 now lists the lines as stored";

    // the same two tills on a purchase without payables: its total is its stored lines'
    const qint64 sem = loja.compraArmazenada();
    ASSERT_TRUE(caixa2.carregar(sem));
    const auto outras = linhasDe(loja, sem);
    ASSERT_EQ(PurchaseDeletion(loja.con(), {}).excluirLinha(sem, outras[0]), PurchaseDeletion::Resultado::LinhaExcluida);
    EXPECT_EQ(caixa2.alterar(1, Loja::item("5", "5", "5")), CampoCompra::Nenhum) << m.last().toStdString();
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT TOTAL_COM FROM COMPRAS WHERE AUTOCOD_COM = :C"), {{QStringLiteral("C"), sem}}),
              QStringList{QStringLiteral("85.00")});
}
