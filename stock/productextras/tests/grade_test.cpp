// The grid page of the register: the refusals, the entry dialog, and the stock that follows
// the stored rows.
#include "fixture.h"
#include "qv/stock/productextras/productgrid.h"
#include "qv/stock/productextras/tform_incluirgrade.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qv::stock::productextras;
using extrastest::Janela;

namespace {

QStringList perguntas()
{
    QStringList l;
    for (const auto &m : qv::Messages::shown())
        if (m.question)
            l << m.text;
    return l;
}

// Types rows into the entry dialog as the operator does, then "&CONCLUIR" (or F2 when `concluir` is false).
void digitarLinhas(const QList<std::pair<QString, QString>> &linhas, bool concluir = true)
{
    PaginasProduto::mostrarDialogo() = [linhas, concluir](QDialog &d) {
        auto &g = dynamic_cast<TForm_IncluirGrade &>(d);
        d.show();
        for (const auto &[desc, qt] : linhas) {
            g.E_DESCRICAOGRADE->setText(desc);
            g.E_QUANTGRADE->setText(qt);
            g.Button2Click();
        }
        if (concluir && d.isVisible())
            g.Button3Click();
        else if (d.isVisible())
            d.reject();
    };
}

} // namespace

TEST(Grade, RecusasAoAbrir)
{
    struct Caso { bool perm; QVariant codigo; const char *unidade; QString esperado; };
    const Caso casos[] = {
        {true, 10, "KG", msggrade::Quilo},
        {true, 10, "kg ", msggrade::Quilo},
        {true, 10, "G", QString()},
        {true, 10, "UN", QString()},
        {true, QVariant(), "UN", msggrade::SemCodigo},
        {false, 10, "UN", msggrade::SemPermissao},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(recusaIncluirGrade(c.perm, c.codigo, QString::fromLatin1(c.unidade)), c.esperado) << c.unidade;
    EXPECT_EQ(recusaMudarGrade(true, 0), msggrade::SemLinhas);
    EXPECT_EQ(recusaMudarGrade(false, 2), msggrade::SemPermissao);
    EXPECT_EQ(recusaMudarGrade(true, 2), QString());
}

TEST(Grade, LinhasDaGradeSaoOEstoqueSemPerguntaAoSalvar)
{
    for (const double inicial : {0.0, 10.0}) {
        qv::ScriptedMessages msgs(true);
        Janela j;
        j.c.con().exec(QStringLiteral("UPDATE PRODUTOS SET ESTOQ_PROD = :E WHERE COD_PROD = 10"), {{QStringLiteral("E"), inicial}});
        j.abrir();
        digitarLinhas({{QStringLiteral("P"), QStringLiteral("2")}, {QStringLiteral("M"), QStringLiteral("3")}});
        j.p->incluirGrade();
        EXPECT_DOUBLE_EQ(j.c.estoque(10), 5.0) << inicial;
        EXPECT_EQ(j.w->E_ESTOQUE->text(), QStringLiteral("5")) << inicial;
        EXPECT_EQ(j.p->DBGrid_Grade->rowCount(), 2);
        EXPECT_TRUE(j.w->BTN_SALVAR->isEnabled()); // the product goes into editing
        EXPECT_TRUE(msgs.texts().contains(msggrade::Gerada));
        qv::Messages::clearShown();
        ASSERT_TRUE(j.w->BTN_SALVARClick());
        EXPECT_TRUE(perguntas().isEmpty()) << perguntas().join(QLatin1Char('|')).toStdString();
        EXPECT_DOUBLE_EQ(j.c.estoque(10), 5.0);
        EXPECT_EQ(j.banco(QStringLiteral("SELECT USA_GRADE FROM PRODUTOS WHERE COD_PROD = :C")).toString(), QStringLiteral("S"));
    }
}

// Rows added and the dialog closed by Esc (or F2) instead of "&CONCLUIR": the register shows
// the stock the rows hold, and the save asks nothing.
TEST(Grade, DialogoFechadoPorEscDepoisDeIncluirMostraOEstoqueDasLinhas)
{
    qv::ScriptedMessages msgs(true);
    Janela j;
    j.c.con().exec(QStringLiteral("UPDATE PRODUTOS SET ESTOQ_PROD = 10 WHERE COD_PROD = 10"));
    j.abrir();
    ASSERT_EQ(j.w->E_ESTOQUE->text(), QStringLiteral("10"));
    digitarLinhas({{QStringLiteral("P"), QStringLiteral("2")}, {QStringLiteral("M"), QStringLiteral("3")}}, false);
    j.p->incluirGrade();
    EXPECT_DOUBLE_EQ(j.c.estoque(10), 5.0);
    EXPECT_EQ(j.w->E_ESTOQUE->text(), QStringLiteral("5"));
    EXPECT_EQ(j.p->DBGrid_Grade->rowCount(), 2);
    qv::Messages::clearShown();
    ASSERT_TRUE(j.w->BTN_SALVARClick());
    EXPECT_TRUE(perguntas().isEmpty()) << perguntas().join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(j.c.estoque(10), 5.0);
    // closed by Esc with nothing typed: nothing changes and the product stays as it was
    digitarLinhas({}, false);
    j.p->incluirGrade();
    EXPECT_FALSE(j.w->BTN_SALVAR->isEnabled());
    EXPECT_EQ(j.w->E_ESTOQUE->text(), QStringLiteral("5"));
}

TEST(Grade, DialogoIncluiVariasLinhasEAlteraUmaSo)
{
    qv::ScriptedMessages msgs(true);
    Janela j;
    j.abrir();
    bool abertoDepoisDeIncluir = false;
    PaginasProduto::mostrarDialogo() = [&](QDialog &d) {
        auto &g = dynamic_cast<TForm_IncluirGrade &>(d);
        d.show();
        EXPECT_FALSE(g.LBL_AVISO_GRADE->isVisible());
        g.E_DESCRICAOGRADE->setText(QStringLiteral("AZUL"));
        g.Button2Click(); // no quantity
        EXPECT_EQ(msgs.last(), msggrade::InformeQuantidade);
        EXPECT_EQ(g.E_DESCRICAOGRADE->text(), QStringLiteral("AZUL"));
        g.E_QUANTGRADE->setText(QStringLiteral("2"));
        g.Button2Click();
        abertoDepoisDeIncluir = d.isVisible();
        EXPECT_TRUE(g.LBL_AVISO_GRADE->isVisible());
        EXPECT_EQ(g.LBL_AVISO_GRADE->text(), QStringLiteral("A grade já contém 1 Itens. Para  vê-los click em Concluir"));
        EXPECT_TRUE(g.E_DESCRICAOGRADE->text().isEmpty());
        g.E_DESCRICAOGRADE->setText(QStringLiteral("VERDE"));
        g.E_QUANTGRADE->setText(QStringLiteral("3"));
        g.Button2Click();
        g.Button3Click();
    };
    j.p->incluirGrade();
    EXPECT_TRUE(abertoDepoisDeIncluir);
    ASSERT_EQ(j.p->DBGrid_Grade->rowCount(), 2);
    EXPECT_DOUBLE_EQ(j.c.estoque(10), 5.0);

    // change mode: the row's values come in, one change closes the dialog
    j.p->DBGrid_Grade->setCurrentCell(1, 0);
    bool fechouSozinho = false;
    PaginasProduto::mostrarDialogo() = [&](QDialog &d) {
        auto &g = dynamic_cast<TForm_IncluirGrade &>(d);
        d.show();
        EXPECT_EQ(g.Button2->text(), QStringLiteral("&Alterar"));
        EXPECT_EQ(g.E_DESCRICAOGRADE->text(), QStringLiteral("VERDE"));
        EXPECT_EQ(g.E_QUANTGRADE->text(), QStringLiteral("3"));
        g.E_QUANTGRADE->setText(QStringLiteral("1"));
        g.Button2Click();
        fechouSozinho = !d.isVisible();
    };
    j.p->alterarGrade();
    EXPECT_TRUE(fechouSozinho);
    EXPECT_EQ(msgs.last(), msggrade::Alterada);
    EXPECT_DOUBLE_EQ(j.c.estoque(10), 3.0);
    EXPECT_EQ(j.w->E_ESTOQUE->text(), QStringLiteral("3"));

    // "&CANCELAR" leaves the rows and the stock together
    j.w->btn_cancelarClick();
    QApplication::processEvents();
    EXPECT_FALSE(j.w->BTN_SALVAR->isEnabled());
    EXPECT_DOUBLE_EQ(j.c.estoque(10), 3.0);
    EXPECT_EQ(j.banco(QStringLiteral("SELECT SUM(QT_GD) FROM GRADE WHERE CODPROD_GD = :C")).toDouble(), 3.0);
    EXPECT_EQ(j.w->E_ESTOQUE->text(), QStringLiteral("3"));
}

TEST(Grade, ExclusoesPerguntamEOUltimaLinhaEsvaziaAGradeAoSalvar)
{
    qv::ScriptedMessages msgs; // No to every question
    Janela j(true, 1);
    j.c.t.dm.apontarMonitora(7);
    j.c.con().exec(QStringLiteral("insert into GRADE (CODPROD_GD, DESCRICAO_GD, QT_GD) values (10, 'P', 4)"));
    j.c.con().exec(QStringLiteral("insert into GRADE (CODPROD_GD, DESCRICAO_GD, QT_GD) values (10, 'G', 6)"));
    j.c.con().exec(QStringLiteral("UPDATE PRODUTOS SET USA_GRADE = 'S' WHERE COD_PROD = 10"));
    j.abrir();
    ASSERT_EQ(j.p->DBGrid_Grade->rowCount(), 2);
    j.p->excluirLinhaGrade();
    EXPECT_EQ(perguntas(), QStringList{msggrade::PerguntaExcluirLinha});
    j.p->excluirGrade();
    EXPECT_EQ(perguntas().last(), msggrade::PerguntaExcluirTudo);
    EXPECT_EQ(j.banco(QStringLiteral("SELECT COUNT(*) FROM GRADE WHERE CODPROD_GD = :C")).toInt(), 2);
    EXPECT_FALSE(j.w->BTN_SALVAR->isEnabled());

    qv::Messages::setScript([](const qv::MessageRecord &) { return qv::MsgAnswer::Yes; });
    j.p->DBGrid_Grade->setCurrentCell(0, 0);
    j.p->excluirLinhaGrade();
    EXPECT_EQ(j.p->DBGrid_Grade->rowCount(), 1);
    EXPECT_DOUBLE_EQ(j.c.estoque(10), 6.0);
    EXPECT_TRUE(j.c.logs().contains(QStringLiteral("EXCLUIU UM PRODUTO QUE COMPUNHA A GRADE DO PRODUTO : 10  REFRIGERANTE 2L")));
    j.p->excluirGrade();
    EXPECT_EQ(j.p->DBGrid_Grade->rowCount(), 0);
    EXPECT_DOUBLE_EQ(j.c.estoque(10), 6.0); // without rows the product keeps its stock
    EXPECT_TRUE(j.c.logs().contains(QStringLiteral("EXCLUIU TODOS OS PRODUTOS COMPUNHA A GRADE DO O PRODUTO : 10  REFRIGERANTE 2L")));
    ASSERT_TRUE(j.w->BTN_SALVAR->isEnabled());
    ASSERT_TRUE(j.w->BTN_SALVARClick());
    EXPECT_TRUE(j.banco(QStringLiteral("SELECT USA_GRADE FROM PRODUTOS WHERE COD_PROD = :C")).isNull());
    // nothing left to change or delete
    qv::Messages::clearShown();
    j.p->alterarGrade();
    EXPECT_EQ(msgs.last(), msggrade::SemLinhas);
}

TEST(Grade, UnidadeQuiloEProdutoNovoRecusados)
{
    qv::ScriptedMessages msgs(true);
    Janela j;
    j.c.con().exec(QStringLiteral("UPDATE PRODUTOS SET UND_PROD = 'KG' WHERE COD_PROD = 10"));
    j.abrir();
    bool abriu = false;
    PaginasProduto::mostrarDialogo() = [&](QDialog &) { abriu = true; };
    j.p->incluirGrade();
    EXPECT_EQ(msgs.last(), msggrade::Quilo);
    j.w->btn_novoClick();
    EXPECT_FALSE(j.w->TabGrade->isEnabled());
    EXPECT_TRUE(j.w->LBL_OBS_GRADE->isVisibleTo(j.w.get()));
    j.p->incluirGrade();
    EXPECT_EQ(msgs.last(), msggrade::SemCodigo);
    EXPECT_FALSE(abriu);
}

TEST(Grade, OperadorSemODireitoDeEstoqueRecusadoEmCadaAcao)
{
    qv::ScriptedMessages msgs(true);
    Janela j(false);
    j.c.con().exec(QStringLiteral("insert into GRADE (CODPROD_GD, DESCRICAO_GD, QT_GD) values (10, 'P', 4)"));
    j.c.inserir(11, QStringLiteral("COPO"), 5);
    j.c.con().exec(QStringLiteral("insert into COMPOSI (CODPROD_COMP, COD_PROD_INC, QT_COMP, PC_VENDACOMP) values (10, 11, 2, 5.5)"));
    j.abrir();
    bool abriu = false;
    PaginasProduto::mostrarDialogo() = [&](QDialog &) { abriu = true; };
    const std::function<void()> acoes[] = {
        [&] { j.p->incluirGrade(); },   [&] { j.p->alterarGrade(); },      [&] { j.p->excluirLinhaGrade(); },
        [&] { j.p->excluirGrade(); },   [&] { j.p->incluirComposicao(); }, [&] { j.p->excluirParte(); },
        [&] { j.p->excluirComposicao(); },
    };
    int i = 0;
    for (const auto &a : acoes) {
        qv::Messages::clearShown();
        a();
        ASSERT_FALSE(msgs.shown().empty()) << i;
        EXPECT_EQ(msgs.last(), msggrade::SemPermissao) << i;
        ++i;
    }
    EXPECT_FALSE(abriu);
    EXPECT_EQ(j.banco(QStringLiteral("SELECT COUNT(*) FROM GRADE WHERE CODPROD_GD = :C")).toInt(), 1);
    EXPECT_EQ(j.banco(QStringLiteral("SELECT COUNT(*) FROM COMPOSI WHERE CODPROD_COMP = :C")).toInt(), 1);
}
