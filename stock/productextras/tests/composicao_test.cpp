// The composition: the editor's refusals and sum check, "&CONFIRMAR" replacing the stored
// parts in one transaction, and the register's deletions.
#include "fixture.h"
#include "qv/stock/productextras/productcomposition.h"
#include "qv/stock/productextras/tform_composicao.h"

#include <QLineEdit>
#include <QTimer>
#include "qv/stock/picker/tform_consprod.h"
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace qv::stock::productextras;
using qv::Decimal;
using extrastest::Janela;

namespace {

// Product 10 (credit price 11) and parts 11 (COPO), 12 (TAMPA), 13 (KIT, itself composed).
struct Kit : ::testing::Test
{
    prodtest::Cadastro c{1};
    void SetUp() override
    {
        c.inserir(11, QStringLiteral("COPO"), 5);
        c.inserir(12, QStringLiteral("TAMPA"), 5);
        c.inserir(13, QStringLiteral("KIT FESTA"), 5);
        // This flag is what marks product 13 as composed, and so makes it refused as a part.
        c.con().exec(QStringLiteral("UPDATE PRODUTOS SET USA_COMPOSI_PROD = 'S' WHERE COD_PROD = 13"));
    }
    QVariant valor(const QString &sql) { return c.valor(sql); }
    // Counts the rows stored for product 10, unlike ProductComposition::partes(), which is the
    // list being edited in memory.
    int partes() { return valor(QStringLiteral("SELECT COUNT(*) FROM COMPOSI WHERE CODPROD_COMP = 10")).toInt(); }
    // A NULL flag also reads as an empty string here, so isEmpty() covers both.
    QString flag() { return valor(QStringLiteral("SELECT USA_COMPOSI_PROD FROM PRODUTOS WHERE COD_PROD = 10")).toString(); }
};

} // namespace

// One composition goes through all the cases in turn. The refused ones must add nothing, so only
// the last call leaves a part behind.
TEST_F(Kit, RecusasDoIncluir)
{
    ProductComposition k(c.con(), 10, Decimal(11));
    struct Caso { const char *codigo; const char *qt; ProductComposition::Recusa recusa; QString msg; bool erro; };
    // Only the composed part 13 is reported as an error; the other refusals are plain warnings.
    // Code 99 is in no product row, and 10 is the product being composed.
    const Caso casos[] = {
        {"11", "", ProductComposition::Recusa::Quantidade, msgcomposi::InformeQuantidade, false},
        {"", "1", ProductComposition::Recusa::Codigo, msgcomposi::InformeCodigo, false},
        {"13", "1", ProductComposition::Recusa::Codigo, msgcomposi::ComponenteComposto, true},
        {"10", "1", ProductComposition::Recusa::Codigo, msgcomposi::ProprioProduto, false},
        {"99", "1", ProductComposition::Recusa::Codigo, msgcomposi::NaoExiste, false},
        {"11", "0", ProductComposition::Recusa::Quantidade, msgcomposi::QuantidadeInvalida, false},
        {"11", "1,5", ProductComposition::Recusa::Nenhuma, QString(), false},
    };
    for (const Caso &cs : casos) {
        // Fresh for each case, so a message or error mark left by the case before cannot satisfy
        // the checks.
        QString msg;
        bool erro = false;
        EXPECT_EQ(k.incluir(QString::fromLatin1(cs.codigo), QString::fromLatin1(cs.qt), Decimal(2), &msg, &erro), cs.recusa) << cs.codigo;
        EXPECT_EQ(msg, cs.msg) << cs.codigo;
        EXPECT_EQ(erro, cs.erro) << cs.codigo;
    }
    ASSERT_EQ(k.partes().size(), 1);
    // The comma typed by the operator is the decimal separator: "1,5" is stored as 1.5.
    EXPECT_EQ(k.partes()[0].quantidade, *Decimal::parse(QStringLiteral("1.5")));
    EXPECT_EQ(k.partes()[0].nome, QStringLiteral("COPO"));
}

// The sum of quantity times price is held against the credit price 11 at four decimals. 2 x 3 + 1
// x 5 = 11 matches, 11.0001 does not, and 11.00004 does because its difference lies beyond the
// fourth decimal.
TEST_F(Kit, SomaDasPartesContraOPrecoAPrazo)
{
    struct Caso { const char *qt1; const char *p1; const char *qt2; const char *p2; bool confere; };
    const Caso casos[] = {
        {"2", "3", "1", "5", true},             // 11
        {"2", "3", "1", "5,0001", false},       // differs in the fourth decimal
        {"2", "3", "1", "5,00004", true},       // only in the fifth
        {"1,5", "4", "1", "5", true},           // 6 + 5
        {"1", "1", "1", "1", false},
    };
    for (const Caso &cs : casos) {
        // Built anew for each case, since incluir appends and earlier parts would otherwise enter
        // the sum.
        ProductComposition k(c.con(), 10, Decimal(11));
        k.incluir(QStringLiteral("11"), QString::fromLatin1(cs.qt1), *Decimal::parse(QString::fromLatin1(cs.p1)), nullptr);
        k.incluir(QStringLiteral("12"), QString::fromLatin1(cs.qt2), *Decimal::parse(QString::fromLatin1(cs.p2)), nullptr);
        ASSERT_EQ(k.partes().size(), 2);
        EXPECT_EQ(k.somaConfere(), cs.confere) << cs.p2;
    }
}

TEST_F(Kit, ConfirmarSubstituiAsPartesGravadasEmUmaTransacao)
{
    qv::ScriptedMessages msgs; // No to every question
    ProductComposition k(c.con(), 10, Decimal(11));
    // 1 x 1 gives 1 against the credit price 11, which brings up the question.
    k.incluir(QStringLiteral("11"), QStringLiteral("1"), Decimal(1), nullptr);
    EXPECT_FALSE(confirmarComposicao(k)); // the sum differs and No stores nothing
    EXPECT_EQ(msgs.last(), msgcomposi::SomaDiferente);
    EXPECT_EQ(partes(), 0);
    EXPECT_TRUE(flag().isEmpty());

    // Takes out the part left from the refused attempt, so the list now sums to 2 x 3 + 1 x 5 =
    // 11.
    k.remover(0);
    k.incluir(QStringLiteral("11"), QStringLiteral("2"), Decimal(3), nullptr);
    k.incluir(QStringLiteral("12"), QStringLiteral("1"), Decimal(5), nullptr);
    // Forgets the earlier question, so that the list compared below holds only what this
    // confirmation shows.
    qv::Messages::clearShown();
    ASSERT_TRUE(confirmarComposicao(k));
    EXPECT_EQ(msgs.texts(), QStringList{msgcomposi::Gravada}); // no question: the sum matches
    // If confirming only inserted, without first deleting the stored parts, the second call would
    // leave four rows.
    ASSERT_TRUE(confirmarComposicao(k)); // twice: still stored once
    EXPECT_EQ(partes(), 2);
    EXPECT_EQ(flag(), QStringLiteral("S"));

    // a new opening starts from what is stored; a part removed there is gone after confirming
    ProductComposition de_novo(c.con(), 10, Decimal(11));
    de_novo.carregar();
    ASSERT_EQ(de_novo.partes().size(), 2);
    // Row 1 is TAMPA. Putting it back at 1 x 5 returns the total to 11; with any other total the
    // scripted No would make the confirmation fail.
    de_novo.remover(1);
    de_novo.incluir(QStringLiteral("12"), QStringLiteral("1"), Decimal(5), nullptr);
    ASSERT_TRUE(confirmarComposicao(de_novo));
    EXPECT_EQ(partes(), 2);
    // Summed by the database from the stored rows: 6 + 5 = 11. A leftover old row would raise it.
    EXPECT_EQ(valor(QStringLiteral("SELECT SUM(QT_COMP * PC_VENDACOMP) FROM COMPOSI WHERE CODPROD_COMP = 10")).toDouble(), 11.0);

    // every row removed: the composition and its flag are emptied
    ProductComposition vazia(c.con(), 10, Decimal(11));
    vazia.carregar();
    // Removing row 0 moves the next part up to index 0, so the same call twice empties a list of
    // two.
    vazia.remover(0);
    vazia.remover(0);
    // Answers Yes from here on, because an empty list sums to 0 and not 11, and a No would stop
    // the confirmation.
    qv::Messages::setScript([](const qv::MessageRecord &) { return qv::MsgAnswer::Yes; });
    ASSERT_TRUE(confirmarComposicao(vazia));
    EXPECT_EQ(partes(), 0);
    EXPECT_TRUE(flag().isEmpty());
}

// A confirmation that fails on its second new part must bring back the old composition, including
// the row it had already replaced.
TEST_F(Kit, FalhaNoMeioNaoGravaNadaEMantemOFlag)
{
    qv::ScriptedMessages msgs(true);
    c.con().exec(QStringLiteral("insert into COMPOSI (CODPROD_COMP, COD_PROD_INC, QT_COMP, PC_VENDACOMP) values (10, 11, 1, 11)"));
    c.con().exec(QStringLiteral("UPDATE PRODUTOS SET USA_COMPOSI_PROD = 'S' WHERE COD_PROD = 10"));
    c.con().exec(QStringLiteral("CREATE EXCEPTION E_TESTE 'parte recusada'"));
    // Refuses only part 12. Part 11 comes before it in the list, so the failure falls after some
    // work has been done.
    c.con().exec(QStringLiteral("CREATE TRIGGER T_TESTE FOR COMPOSI BEFORE INSERT AS BEGIN "
                                "IF (NEW.COD_PROD_INC = 12) THEN EXCEPTION E_TESTE; END"));
    ProductComposition k(c.con(), 10, Decimal(11));
    k.carregar();
    k.remover(0);
    // 6 + 5 = 11 matches the credit price, so the failure can come only from the trigger and not
    // from the sum check.
    k.incluir(QStringLiteral("11"), QStringLiteral("1"), Decimal(6), nullptr);
    k.incluir(QStringLiteral("12"), QStringLiteral("1"), Decimal(5), nullptr);
    EXPECT_FALSE(confirmarComposicao(k));
    EXPECT_TRUE(msgs.last().startsWith(msgcomposi::Cancelado));
    EXPECT_EQ(partes(), 1);
    // The old row had price 11 and its replacement 6, so 11 shows that the old row itself survived
    // and not merely that one row exists.
    EXPECT_EQ(valor(QStringLiteral("SELECT PC_VENDACOMP FROM COMPOSI WHERE CODPROD_COMP = 10")).toDouble(), 11.0);
    EXPECT_EQ(flag(), QStringLiteral("S"));
}

// Deleting the whole composition fails on part 12. Part 11 must still be there afterwards and the
// flag still S, so the deletion is all or nothing.
TEST_F(Kit, ExclusaoTotalDesfeitaNaFalha)
{
    c.con().exec(QStringLiteral("insert into COMPOSI (CODPROD_COMP, COD_PROD_INC, QT_COMP, PC_VENDACOMP) values (10, 11, 1, 6)"));
    c.con().exec(QStringLiteral("insert into COMPOSI (CODPROD_COMP, COD_PROD_INC, QT_COMP, PC_VENDACOMP) values (10, 12, 1, 5)"));
    c.con().exec(QStringLiteral("UPDATE PRODUTOS SET USA_COMPOSI_PROD = 'S' WHERE COD_PROD = 10"));
    c.con().exec(QStringLiteral("CREATE EXCEPTION E_TESTE 'parte presa'"));
    c.con().exec(QStringLiteral("CREATE TRIGGER T_TESTE FOR COMPOSI BEFORE DELETE AS BEGIN "
                                "IF (OLD.COD_PROD_INC = 12) THEN EXCEPTION E_TESTE; END"));
    EXPECT_THROW(excluirComposicao(c.con(), 10), qv::db::DbError);
    EXPECT_EQ(partes(), 2);
    EXPECT_EQ(flag(), QStringLiteral("S"));
}

// Parts are deleted one at a time from the register's grid. The flag is emptied and the log line
// written only when the last part goes.
TEST(Composicao, ExclusoesDoCadastroEOLogDaUltima)
{
    qv::ScriptedMessages msgs(true);
    Janela j(true, 1);
    j.c.t.dm.apontarMonitora(7);
    j.c.inserir(11, QStringLiteral("COPO"), 5);
    j.c.inserir(12, QStringLiteral("TAMPA"), 5);
    j.c.con().exec(QStringLiteral("insert into COMPOSI (CODPROD_COMP, COD_PROD_INC, QT_COMP, PC_VENDACOMP) values (10, 11, 1, 6)"));
    j.c.con().exec(QStringLiteral("insert into COMPOSI (CODPROD_COMP, COD_PROD_INC, QT_COMP, PC_VENDACOMP) values (10, 12, 1, 5)"));
    j.c.con().exec(QStringLiteral("UPDATE PRODUTOS SET USA_COMPOSI_PROD = 'S' WHERE COD_PROD = 10"));
    j.abrir();
    ASSERT_EQ(j.p->DBGrid_Composi->rowCount(), 2);
    // The grid shows codes padded with zeros to five digits, so 11 appears as 00011.
    EXPECT_EQ(j.p->DBGrid_Composi->item(0, 0)->text(), QStringLiteral("00011"));
    // The log line names the composed product, 10, and not the part that was removed.
    const QString linha = QStringLiteral("EXCLUIU UM PRODUTO DA COMPOSIÇÃO DO PRODUTO : 10  REFRIGERANTE 2L");
    // The current row chooses the part to delete. The later calls set no row and rely on what the
    // grid has selected by then.
    j.p->DBGrid_Composi->setCurrentCell(0, 0);
    j.p->excluirParte();
    EXPECT_EQ(msgs.texts().first(), msgcomposi::PerguntaExcluirParte);
    EXPECT_EQ(j.p->DBGrid_Composi->rowCount(), 1);
    EXPECT_EQ(j.banco(QStringLiteral("SELECT USA_COMPOSI_PROD FROM PRODUTOS WHERE COD_PROD = :C")).toString(), QStringLiteral("S"));
    EXPECT_FALSE(j.c.logs().contains(linha));
    j.p->excluirParte();
    EXPECT_EQ(j.p->DBGrid_Composi->rowCount(), 0);
    // The flag goes back to NULL in the database, not to an empty string or N.
    EXPECT_TRUE(j.banco(QStringLiteral("SELECT USA_COMPOSI_PROD FROM PRODUTOS WHERE COD_PROD = :C")).isNull());
    EXPECT_EQ(j.c.logs().count(linha), 1);
    // With no row left, the call only shows a message.
    j.p->excluirParte();
    EXPECT_EQ(msgs.last(), msgcomposi::SemPartes);
}

TEST(Composicao, EditorAbertoPeloCadastro)
{
    qv::ScriptedMessages msgs(true);
    Janela j;
    j.c.inserir(11, QStringLiteral("COPO"), 5);
    // Gives the part a credit price of its own, which the editor must propose as "9,00" once the
    // code is entered.
    j.c.con().exec(QStringLiteral("UPDATE PRODUTOS SET PV_PRAZO_PROD = 9 WHERE COD_PROD = 11"));
    j.abrir();
    // This hook receives the dialog in place of a modal run, so the lambda plays the operator and
    // the test goes on when it returns.
    PaginasProduto::mostrarDialogo() = [&](QDialog &d) {
        auto &e = dynamic_cast<TForm_composicao &>(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("QUORVEL - COMPOSIÇÃO DE PRODUTO"));
        EXPECT_NE(d.findChild<QWidget *>(QStringLiteral("PANEL_COMPOSI")), nullptr);
        d.show();
        e.ED_CODPROD->setText(QStringLiteral("77"));
        // Called directly because setText moves no focus, and so no focus-out event would start
        // the lookup. An unknown code must be reported and the field emptied.
        e.ED_CODPRODExit();
        EXPECT_EQ(msgs.last(), msgcomposi::NaoExiste);
        EXPECT_TRUE(e.ED_CODPROD->text().isEmpty());
        e.ED_CODPROD->setText(QStringLiteral("11"));
        e.ED_CODPRODExit();
        EXPECT_EQ(e.ED_DESCRI->text(), QStringLiteral("COPO"));
        EXPECT_EQ(e.CurrencyEdit2->text(), QStringLiteral("9,00"));
        e.ED_QUANT->setText(QStringLiteral("1"));
        // Replaces the proposed 9,00, because 1 x 11 matches the credit price of product 10 and 1
        // x 9 would not.
        e.CurrencyEdit2->setText(QStringLiteral("11,00"));
        e.BTN_INCLUIRClick();
        EXPECT_EQ(e.DBGrid1->rowCount(), 1);
        EXPECT_TRUE(e.ED_CODPROD->text().isEmpty());
        e.BTN_CONFIRMARClick();
    };
    j.p->incluirComposicao();
    EXPECT_EQ(msgs.last(), msgcomposi::Gravada);
    EXPECT_EQ(j.p->DBGrid_Composi->rowCount(), 1);
    // The register's own record must show the new flag too, not just the table.
    EXPECT_EQ(j.c.cds().value(QStringLiteral("USA_COMPOSI_PROD")).toString(), QStringLiteral("S"));

    // "CANCELAR" stores nothing
    PaginasProduto::mostrarDialogo() = [&](QDialog &d) {
        auto &e = dynamic_cast<TForm_composicao &>(d);
        // Changes only the editor's list; the row counted below must survive the cancel.
        e.composicao().remover(0);
        e.BTN_CANCELAR->click();
    };
    j.p->incluirComposicao();
    EXPECT_EQ(j.banco(QStringLiteral("SELECT COUNT(*) FROM COMPOSI WHERE CODPROD_COMP = :C")).toInt(), 1);
}

TEST(Composicao, PesquisaDeProdutosEntregaOCodigoAoEditor)
{
    qv::ScriptedMessages msgs(true);
    Janela j;
    j.c.inserir(11, QStringLiteral("COPO"), 5);
    j.abrir();
    TForm_composicao e(j.c.t.dm, j.estado, 10, Decimal(11), j.w.get());
    e.show();
    QString modo;
    // Queued before Image1Click, which opens the picker modally. The lambda then runs inside the
    // picker's event loop, where activeModalWidget() can find it.
    QTimer::singleShot(0, [&] {
        auto *picker = qobject_cast<qv::stock::picker::TForm_consprod *>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        // Copied while the picker is open, because the mode is empty again once the editor closes.
        modo = j.estado.ModoPesquisa;
        picker->PesquisarClick(); // every product, by name: COPO first
        picker->escolher();
    });
    e.Image1Click();
    QCoreApplication::processEvents();
    EXPECT_EQ(modo, QStringLiteral("PRODUTOS_COMPOSI"));
    EXPECT_EQ(e.ED_CODPROD->text(), QStringLiteral("11"));
    EXPECT_EQ(e.ED_DESCRI->text(), QStringLiteral("COPO"));
    // A window the platform has not activated cannot hold keyboard focus, so the focus is required
    // only when the editor is active.
    EXPECT_TRUE(e.ED_QUANT->hasFocus() || !e.isActiveWindow());
    e.reject();
    EXPECT_TRUE(j.estado.ModoPesquisa.isEmpty()); // the picker goes with the editor
}
