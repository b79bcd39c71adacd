#include "fixture.h"

#include "qv/stock/control/controlevencimento.h"
#include "qv/stock/control/tform_ctrl_venc.h"

#include <QComboBox>
#include <gtest/gtest.h>

using namespace qv::stock::control;
using ctltest::Loja;

namespace {

void lote(Loja &l, int prod, const QDate &vence, const QString &numero, int forn = 1)
{
    l.con().exec("EXECUTE PROCEDURE CTRL_VENCPROD_INS(:F, :P, :C, :V, 10, 123, :L)",
                 {{"F", forn}, {"P", prod}, {"C", QDate(2024, 1, 1)}, {"V", vence}, {"L", numero}});
}

} // namespace

TEST(Vencimento, BatchesWithinDaysAndTheCleanUp)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    const QDate hoje(2025, 6, 10);
    l.produto(1, "IOGURTE", 1);
    l.produto(2, "LEITE", 0);
    l.produto(3, "QUEIJO", 5);
    lote(l, 1, hoje.addDays(2), "L2");
    lote(l, 1, hoje.addDays(-5), "LV");
    lote(l, 1, hoje.addDays(4), "L4");
    lote(l, 2, hoje.addDays(1), "ZERO");
    lote(l, 3, hoje.addDays(1), "SEMFOR", 999);
    qv::db::ClientDataset cds;
    ControleVencimento::consultar(l.con(), cds, 3, hoje);
    ASSERT_EQ(cds.recordCount(), 2);
    cds.first();
    EXPECT_EQ(cds.value("LOTE_CV").toString(), "LV");
    EXPECT_EQ(cds.value("N_DIAS").toInt(), -5);
    cds.next();
    EXPECT_EQ(cds.value("LOTE_CV").toString(), "L2");
    EXPECT_EQ(cds.value("N_DIAS").toInt(), 2);
    EXPECT_EQ(cds.value("NOME_FOR").toString(), "DISTRIBUIDORA CENTRAL");
    ControleVencimento::consultar(l.con(), cds, 4, hoje);
    EXPECT_EQ(cds.recordCount(), 3);

    // a dataset another window keeps open
    qv::db::ClientDataset outro;
    outro.open(l.con(), "SELECT COD_PROD, NOME_PROD FROM PRODUTOS ORDER BY COD_PROD");
    EXPECT_EQ(ControleVencimento::limpar(l.con()), 1);
    EXPECT_EQ(l.valor("SELECT COUNT(*) FROM CTRL_VENCPROD WHERE COD_PROD_CV = 2").toInt(), 0);
    EXPECT_EQ(l.valor("SELECT COUNT(*) FROM CTRL_VENCPROD").toInt(), 4);
    outro.refresh(l.con());
    EXPECT_EQ(outro.recordCount(), 3);
    EXPECT_EQ(ControleVencimento::limpar(l.con()), 0);
}

TEST(Vencimento, WindowListsAndCleansWhenClosed)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    l.produto(1, "IOGURTE", 1);
    l.produto(2, "LEITE", 0);
    lote(l, 1, QDate::currentDate().addDays(2), "L2");
    lote(l, 2, QDate::currentDate().addDays(1), "ZERO");
    ContextoControle ctx;
    std::unique_ptr<qv::report::Report> impresso;
    QString titulo;
    ctx.abrirImpressao = [&](std::unique_ptr<qv::report::Report> r, const QString &t) {
        impresso = std::move(r);
        titulo = t;
    };
    {
        // not active: the query refuses
        TForm_ctrl_venc w(l.con(), 0, ctx);
        w.consultar();
        EXPECT_EQ(msgs.last(), kVencimentoInativo);
        w.reject();
    }
    l.produto(3, "SEM ESTOQUE", 0);
    lote(l, 3, QDate::currentDate(), "Z3");
    TForm_ctrl_venc w(l.con(), 1, ctx);
    EXPECT_EQ(w.windowTitle(), "QUORVEL");
    EXPECT_EQ(w.ComboBox3->currentText(), "3");
    w.consultar();
    EXPECT_EQ(w.CDS_VENCPROD().recordCount(), 1);
    w.imprimir();
    ASSERT_TRUE(impresso);
    EXPECT_EQ(titulo, "Relatório de Controle de Validade de Produtos");
    EXPECT_EQ(impresso->label("QRL_DIASVENC")->text, "3");
    EXPECT_EQ(impresso->render().pageCount(), 1);
    w.show();
    w.close();
    EXPECT_EQ(l.valor("SELECT COUNT(*) FROM CTRL_VENCPROD").toInt(), 1);
}
