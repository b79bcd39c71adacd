// TForm_trib offscreen on a real database: the register of the lists and its look-up for
// the product register.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/stock/tax/registro.h"
#include "qv/stock/tax/tform_trib.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv::stock::tax;

namespace {

void escolher(TForm_trib &w, const QString &lista)
{
    w.ComboBox1->setCurrentText(lista);
    w.ComboBox1Select();
}

int linhas(qv::db::Connection &c, const QString &lista)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM TAB_TRIB WHERE NOME_IMP = :L"),
                               {{QStringLiteral("L"), lista}})
        .toInt();
}

} // namespace

TEST(TForm_trib, RegisterNewSaveCancelAndDelete)
{
    qv::datamodule::TestDataModule t;
    qv::ScriptedMessages msgs(false);
    TForm_trib w(t.dm);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("CADASTRO DE TRIBUTOS ( Impostos Fiscais )"));
    EXPECT_FALSE(w.BTN_CANCELAR->isEnabled());

    w.BTN_NOVOClick(); // no list chosen yet
    EXPECT_EQ(msgs.last(), QStringLiteral("Favor escolha o Tipo de Cadastro de Tributos a Operar!"));
    EXPECT_EQ(w.BTN_NOVO->text(), QStringLiteral("NOVO (F4)"));

    escolher(w, QStringLiteral("CFOP"));
    EXPECT_FALSE(w.DBEdit3->isEnabled());
    escolher(w, QStringLiteral("CST ICMS SIMPLES"));
    EXPECT_TRUE(w.DBEdit3->isEnabled());

    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(w.BTN_NOVO->text(), QStringLiteral("GRAVAR (F4)"));
    EXPECT_TRUE(w.BTN_CANCELAR->isEnabled());
    EXPECT_FALSE(w.BTN_EXCLUIR->isEnabled());
    QTest::keyClicks(w.DBEdit1, QStringLiteral("102"));
    w.DBEdit2->setText(QStringLiteral("tributada sem permissão de crédito"));
    QTest::keyClicks(w.DBEdit3, QStringLiteral("1,5"));
    w.BTN_NOVO->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Tributo Gravado com Sucesso!"));
    EXPECT_EQ(w.BTN_NOVO->text(), QStringLiteral("NOVO (F4)"));
    EXPECT_EQ(linhas(t.dm.CONEX, QStringLiteral("CST ICMS SIMPLES")), 1);
    EXPECT_EQ(w.DBEdit2->text(), QStringLiteral("TRIBUTADA SEM PERMISSÃO DE CRÉDITO"));

    // a change typed into a stored row, then cancelled
    QTest::keyClicks(w.DBEdit2, QStringLiteral("X"));
    EXPECT_EQ(w.BTN_NOVO->text(), QStringLiteral("GRAVAR (F4)"));
    w.BTN_CANCELAR->click();
    EXPECT_EQ(w.DBEdit2->text(), QStringLiteral("TRIBUTADA SEM PERMISSÃO DE CRÉDITO"));

    // No keeps the row
    w.BTN_EXCLUIR->click();
    ASSERT_GE(msgs.shown().size(), 2u);
    EXPECT_EQ(msgs.shown()[msgs.shown().size() - 2].text, QStringLiteral("Deseja Excluir esse Tributo?"));
    EXPECT_EQ(msgs.last(), QStringLiteral("Processo cancelado!"));
    EXPECT_EQ(linhas(t.dm.CONEX, QStringLiteral("CST ICMS SIMPLES")), 1);
    {
        qv::ScriptedMessages sim(true);
        w.BTN_EXCLUIR->click();
        EXPECT_EQ(sim.last(), QStringLiteral("Tributo Excluso com Sucesso!"));
    }
    EXPECT_EQ(linhas(t.dm.CONEX, QStringLiteral("CST ICMS SIMPLES")), 0);
}

TEST(TForm_trib, LookUpFillsTheProductBeingEdited)
{
    qv::datamodule::TestDataModule t;
    auto &c = t.dm.CONEX;
    gravarTributo(c, {}, QStringLiteral("CST IPI"), QStringLiteral("50"), QStringLiteral("SAÍDA TRIBUTADA"), qv::Decimal(10));
    gravarTributo(c, {}, QStringLiteral("CST IPI"), QStringLiteral("99"), QStringLiteral("OUTRAS"), qv::Decimal(0));
    gravarTributo(c, {}, QStringLiteral("CST ICMS SIMPLES"), QStringLiteral("102"), QStringLiteral("SIMPLES"), {});
    gravarTributo(c, {}, QStringLiteral("CST ICMS NORMAL"), QStringLiteral("00"), QStringLiteral("NORMAL"), {});
    c.exec(QStringLiteral("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD) VALUES (1, 'CERVEJA')"));
    t.dm.CDS_PRODUTOS.open(c);
    qv::ScriptedMessages msgs;

    {
        TForm_trib w(t.dm);
        w.abrirPesquisa(1, QStringLiteral("Simples Nacional"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("PESQUISA TRIBUTOS CADASTRADOS"));
        EXPECT_EQ(w.LBL_NOMETRIB->text(), QStringLiteral("CST DO ICMS - Simples Nacional"));
        ASSERT_EQ(w.CDS_TRIB.recordCount(), 1);
        EXPECT_EQ(w.CDS_TRIB.value(QStringLiteral("CODIGO")).toString(), QStringLiteral("102"));
    }
    TForm_trib w(t.dm);
    bool avisado = false;
    w.aoEscolher = [&] { avisado = true; };
    w.abrirPesquisa(2, QStringLiteral("Simples Nacional"));
    w.show();
    EXPECT_EQ(w.LBL_NOMETRIB->text(), QStringLiteral("CST DO IPI"));
    EXPECT_EQ(w.LBL_NOMETRIB->property("tag").toInt(), 2);
    ASSERT_TRUE(w.CDS_TRIB.locate(QStringLiteral("CODIGO"), QStringLiteral("50")));
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(w.CDS_TRIB.recNo() - 1, 0));
    QTest::keyClick(w.DBGrid1, Qt::Key_Return);
    EXPECT_TRUE(avisado);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    auto &p = t.dm.CDS_PRODUTOS;
    EXPECT_TRUE(p.isEditing());
    EXPECT_EQ(p.value(QStringLiteral("CST_IPI_PROD")).toString(), QStringLiteral("50"));
    EXPECT_EQ(p.value(QStringLiteral("IPI_TRIB_SAIDA")).value<qv::Decimal>(), qv::Decimal(10));
    EXPECT_TRUE(msgs.shown().empty());
}

TEST(TForm_trib, RegisteredUnderItsClassName)
{
    qv::mainwindow::RegistroJanelas r;
    registrarJanelasTributos(r);
    EXPECT_TRUE(r.contem(QStringLiteral("TForm_trib")));
}

TEST(TForm_trib, NavigatorsFollowTheList)
{
    qv::datamodule::TestDataModule t;
    auto &c = t.dm.CONEX;
    for (const char *cod : {"00", "10", "20"})
        gravarTributo(c, {}, QStringLiteral("CST ICMS NORMAL"), QString::fromLatin1(cod), QStringLiteral("LINHA %1").arg(QString::fromLatin1(cod)), {});
    gravarTributo(c, {}, QStringLiteral("CST PIS"), QStringLiteral("01"), QStringLiteral("ÚNICA"), qv::Decimal(1));
    qv::ScriptedMessages msgs;
    TForm_trib w(t.dm);
    w.show();
    auto ligados = [](const std::array<QPushButton *, 4> &nav) {
        return std::array<bool, 4>{nav[0]->isEnabled(), nav[1]->isEnabled(), nav[2]->isEnabled(), nav[3]->isEnabled()};
    };
    using L = std::array<bool, 4>;
    EXPECT_EQ(ligados(w.navegadorCadastro), (L{false, false, false, false})); // no list chosen

    escolher(w, QStringLiteral("CST ICMS NORMAL"));
    EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("00"));
    EXPECT_EQ(ligados(w.navegadorCadastro), (L{false, false, true, true}));

    const struct { int botao; const char *codigo; L depois; } passos[] = {
        {2, "10", {true, true, true, true}},   // next
        {3, "20", {true, true, false, false}}, // last
        {2, "20", {true, true, false, false}}, // next on the last row stays
        {1, "10", {true, true, true, true}},   // previous
        {0, "00", {false, false, true, true}}, // first
    };
    for (const auto &p : passos) {
        w.navegadorCadastro[p.botao]->click();
        EXPECT_EQ(w.DBEdit1->text(), QString::fromLatin1(p.codigo)) << p.botao;
        EXPECT_EQ(w.gradeCadastro->currentIndex().row() + 1, w.CDS_TRIB.recNo());
        EXPECT_EQ(ligados(w.navegadorCadastro), p.depois) << p.botao;
    }

    // a row being typed keeps the navigators off, and moves nothing
    w.navegadorCadastro[3]->click();
    w.BTN_NOVOClick();
    EXPECT_EQ(ligados(w.navegadorCadastro), (L{false, false, false, false}));
    w.BTN_CANCELARClick();
    EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("20"));
    EXPECT_EQ(ligados(w.navegadorCadastro), (L{true, true, false, false}));

    // a list of one row: nothing to move to
    escolher(w, QStringLiteral("CST PIS"));
    EXPECT_EQ(ligados(w.navegadorCadastro), (L{false, false, false, false}));

    // the look-up panel's own navigator moves its list
    TForm_trib p(t.dm);
    p.abrirPesquisa(1, QStringLiteral("Tributação Normal"));
    p.show();
    ASSERT_EQ(p.CDS_TRIB.recordCount(), 3);
    p.navegadorPesquisa[3]->click();
    EXPECT_EQ(p.CDS_TRIB.value(QStringLiteral("CODIGO")).toString(), QStringLiteral("20"));
    EXPECT_EQ(p.DBGrid1->currentIndex().row(), 2);
    EXPECT_EQ(ligados(p.navegadorPesquisa), (L{true, true, false, false}));
    EXPECT_TRUE(msgs.shown().empty());
}
