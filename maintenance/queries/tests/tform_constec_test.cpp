// TForm_constec offscreen on a real database: what the operator does in turn.
#include "qv/maintenance/queries/tform_constec.h"

#include "qv/datamodule/testing.h"
#include "qv/db/aplicacaoprotegida.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/tablemodel.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/mainwindow/servicos.h"
#include "qv/printing/printing.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv::maintenance::queries;
using qv::MsgAnswer;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

class ConstecTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        c.exec("INSERT INTO CLASSE (AUTCOD_CLA, NOME_CLA) VALUES (1, 'BEBIDAS')");
        c.exec("INSERT INTO CLASSE (AUTCOD_CLA, NOME_CLA) VALUES (2, 'LIMPEZA')");
    }
    std::unique_ptr<TForm_constec> abrir(int nivel)
    {
        ServicosConstec s;
        s.nivelOperador = nivel;
        s.empresa = u("MERCADO SÃO JOÃO");
        s.gravarMonit = [this](const QString &t) { monit << t; };
        s.abrirImpressao = [this](std::unique_ptr<qv::report::Report> r, const QString &titulo) {
            impresso = titulo;
            relatorio = std::move(r);
        };
        auto w = std::make_unique<TForm_constec>(c, std::move(s));
        w->pedirTitulo = [this](QWidget *) -> std::optional<QString> { return tituloDigitado; };
        w->show();
        return w;
    }
    int classes()
    {
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        return qv::db::selectValue(tr, "SELECT COUNT(*) FROM CLASSE").toInt();
    }
    void digitar(TForm_constec &w, const QString &sql)
    {
        w.M_SQL->setFocus();
        w.M_SQL->selectAll();
        w.M_SQL->insertPlainText(sql); // as typed: the editor's own change signal
    }

    qv::datamodule::TestDataModule t;
    qv::db::Connection &c = t.dm.CONEX;
    QStringList monit;
    std::optional<QString> tituloDigitado;
    QString impresso;
    std::unique_ptr<qv::report::Report> relatorio;
};

} // namespace

TEST_F(ConstecTest, ReleaseAndRunAsAnOperatorDoesInTurn)
{
    std::vector<MsgAnswer> respostas;
    qv::ScriptedMessages msgs([&](const qv::MessageRecord &m) {
        if (!m.question)
            return MsgAnswer::Ok;
        const MsgAnswer a = respostas.empty() ? MsgAnswer::No : respostas.front();
        if (!respostas.empty())
            respostas.erase(respostas.begin());
        return a;
    });
    auto w = abrir(1);
    EXPECT_TRUE(w->M_SQL->isReadOnly());
    w->BTN_GERAR->click();
    EXPECT_EQ(msgs.last(), kSemComando);
    w->BTN_CRIAR->click();
    EXPECT_EQ(w->BTN_CRIAR->text(), "Cancelar");
    EXPECT_FALSE(w->M_SQL->isReadOnly());

    digitar(*w, "SELECT AUTCOD_CLA, NOME_CLA FROM CLASSE WHERE NOME_CLA <> 'UPDATE' ORDER BY AUTCOD_CLA");
    w->BTN_GERAR->click();
    EXPECT_EQ(w->LBL_TOTALREG->text(), "2");
    EXPECT_EQ(w->modelo()->rowCount(), 2);

    digitar(*w, "DELETE FROM CLASSE");
    w->BTN_GERAR->click();
    EXPECT_EQ(msgs.last(), kSemPermissao);
    EXPECT_EQ(classes(), 2);

    QTest::keyClick(w.get(), Qt::Key_F12);
    EXPECT_TRUE(w->liberado());
    EXPECT_EQ(msgs.last(), kLiberado);
    EXPECT_TRUE(w->M_SQL->styleSheet().contains("yellow"));

    w->BTN_GERAR->click(); // No
    EXPECT_EQ(msgs.last(), kConfirmaExecucao);
    EXPECT_EQ(classes(), 2);
    respostas = {MsgAnswer::Yes};
    w->BTN_GERAR->click();
    EXPECT_EQ(msgs.last(), u("2 Registro(s) Excluído(s) com Sucesso!"));
    EXPECT_EQ(classes(), 0);
    ASSERT_EQ(monit.size(), 1);
    EXPECT_EQ(monit[0], "EXECUTOU SQL: DELETE FROM CLASSE");

    // the key table stays closed to an administrator too
    digitar(*w, "SELECT * FROM CLASSE WHERE EXISTS (SELECT 1 FROM CHAVE_PROTECAO)");
    w->BTN_GERAR->click();
    EXPECT_EQ(msgs.last(), kSemPermissao);
    digitar(*w, "COMMIT");
    w->BTN_GERAR->click();
    EXPECT_EQ(msgs.last(), kControleTransacao);

    // leaving with unsaved changes is refused, the window stays
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_EQ(msgs.last(), kNaoGravado);
    EXPECT_TRUE(w->isVisible());
    w->BTN_CRIAR->click(); // Cancelar
    EXPECT_EQ(w->BTN_CRIAR->text(), "Criar Consulta");
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(ConstecTest, ALevelTwoOperatorGetsNoRelease)
{
    qv::ScriptedMessages msgs(true);
    auto w = abrir(2);
    QTest::keyClick(w.get(), Qt::Key_F12);
    EXPECT_FALSE(w->liberado());
    EXPECT_EQ(msgs.last(), kSomenteAdmin);
    w->BTN_CRIAR->click();
    digitar(*w, "DROP TABLE CONSTEC");
    w->BTN_GERAR->click();
    EXPECT_EQ(msgs.last(), kSemPermissao);
}

TEST_F(ConstecTest, FieldListTotalsAndSavedQueries)
{
    qv::ScriptedMessages msgs(true);
    auto w = abrir(1);
    w->ComboBox1->setCurrentText("CLASSE");
    w->escolherTabela("CLASSE");
    ASSERT_GT(w->ListBox1->count(), 1);
    w->escolherCampo(0);
    EXPECT_EQ(msgs.last(), kCliqueCriar);

    w->BTN_CRIAR->click();
    w->escolherCampo(0);
    w->escolherCampo(1);
    EXPECT_EQ(w->M_SQL->toPlainText(), "SELECT AUTCOD_CLA \n,NOME_CLA ");
    digitar(*w, "SELECT AUTCOD_CLA, NOME_CLA FROM CLASSE");
    w->BTN_GERAR->click();
    w->CMB_TOTAL[0]->setCurrentText("AUTCOD_CLA");
    EXPECT_EQ(w->LBL_TOTAL[0]->text(), "3,00");
    w->CMB_TOTAL[1]->setCurrentText("NOME_CLA");
    EXPECT_EQ(msgs.last(), kCampoIncompativel);
    EXPECT_EQ(w->LBL_TOTAL[1]->text(), "0.00");
    w->CMB_TOTAL[1]->setCurrentIndex(0);

    tituloDigitado = QString();
    w->BTN_SALVAR->click();
    EXPECT_EQ(msgs.last(), kSemTitulo);
    EXPECT_TRUE(w->editando());
    tituloDigitado = u("CLASSES");
    w->BTN_SALVAR->click();
    EXPECT_EQ(msgs.last(), kGravado);
    EXPECT_EQ(w->BTN_CRIAR->text(), "Criar Consulta");
    EXPECT_TRUE(w->BTN_EXCLUIR->isEnabled());

    // a modifying query saved under another title is only loaded when chosen
    w->BTN_CRIAR->click();
    digitar(*w, "DELETE FROM CLASSE");
    tituloDigitado = u("APAGA");
    w->BTN_SALVAR->click();
    w.reset();

    auto w2 = abrir(1);
    ASSERT_EQ(w2->CMB_CONSULTAGRAVADA->count(), 2);
    w2->escolherGravada("APAGA");
    EXPECT_FALSE(w2->CDS_CONSTEC.isOpen());
    EXPECT_EQ(classes(), 2);
    w2->escolherGravada("CLASSES");
    EXPECT_EQ(w2->LBL_TOTALREG->text(), "2");
    EXPECT_EQ(w2->LBL_TOTAL[0]->text(), "3,00"); // the saved total came back
    // editing, then choosing another is refused
    digitar(*w2, "SELECT AUTCOD_CLA AS \"autcod_cla\" FROM CLASSE");
    w2->CMB_CONSULTAGRAVADA->setCurrentText("APAGA");
    w2->escolherGravada("APAGA");
    EXPECT_EQ(msgs.last(), kEmEdicao);
    EXPECT_EQ(w2->CMB_CONSULTAGRAVADA->currentText(), "CLASSES");
    EXPECT_EQ(w2->tituloAtual(), "CLASSES");
    w2->BTN_GERAR->click();
    EXPECT_EQ(w2->LBL_TOTAL[0]->text(), "0.00"); // a name in other letters is not restored
    w2->BTN_CRIAR->click(); // Cancelar
    w2->escolherGravada("CLASSES");
    w2->BTN_EXCLUIR->click();
    EXPECT_EQ(w2->CMB_CONSULTAGRAVADA->count(), 1);
    EXPECT_EQ(w2->CMB_CONSULTAGRAVADA->itemText(0), "APAGA");
    w2->BTN_EXCLUIR->click(); // nothing loaded: nothing happens
    EXPECT_EQ(w2->CMB_CONSULTAGRAVADA->count(), 1);
}

TEST_F(ConstecTest, ReportPanelPlacesTheSavedColumns)
{
    qv::ScriptedMessages msgs(true);
    auto w = abrir(1);
    w->BTN_RELATORIO->click();
    EXPECT_EQ(msgs.last(), kSemConsulta);
    w->BTN_CRIAR->click();
    digitar(*w, "SELECT AUTCOD_CLA, NOME_CLA FROM CLASSE WHERE AUTCOD_CLA > 5");
    w->BTN_GERAR->click();
    w->BTN_RELATORIO->click();
    EXPECT_EQ(msgs.last(), kConsultaVazia);
    digitar(*w, "SELECT AUTCOD_CLA, NOME_CLA FROM CLASSE ORDER BY AUTCOD_CLA");
    w->BTN_GERAR->click();
    w->CMB_TOTAL[0]->setCurrentText("AUTCOD_CLA");
    w->BTN_RELATORIO->click();
    ASSERT_TRUE(w->panel_relat->isVisible());
    EXPECT_EQ(w->panel_relat->pos(), QPoint(619, 32));
    EXPECT_EQ(w->D_POS_CAMPO[1]->text(), "58");
    EXPECT_EQ(w->D_TAM_CAMPO[11]->text(), "40");
    w->D_TITULOGERAL->setText(u("CLASSES DA LOJA"));
    w->DBC_CAMPO[0]->setCurrentText("AUTCOD_CLA");
    w->D_TIT[0]->setText(u("CÓDIGO"));
    w->D_ALINHA[0]->setCurrentText("D");
    w->DBC_CAMPO[1]->setCurrentText("NOME_CLA");
    w->D_TIT[1]->setText("NOME");
    w->D_POS_CAMPO[1]->setText("100");
    w->D_TAM_CAMPO[1]->setText("200");
    w->D_ALINHA[1]->setCurrentText("C");
    w->TIT_TOTAL[0]->setText(u("SOMA DOS CÓDIGOS"));

    qv::report::Document doc;
    w->mostrarPrevia = [&](qv::report::Report &r) { doc = r.render(); };
    w->Button1->click();
    ASSERT_EQ(doc.pageCount(), 1);
    const qv::report::Page &p = doc.pages[0];
    const QStringList textos = p.texts();
    for (const char *t : {"MERCADO SÃO JOÃO", "CLASSES DA LOJA", "CÓDIGO", "NOME", "BEBIDAS", "LIMPEZA",
                          "SOMA DOS CÓDIGOS", "3,00", "Emissão:"})
        EXPECT_TRUE(textos.join('|').contains(u(t))) << t;
    const auto exato = [&](const QString &t) {
        std::vector<const qv::report::TextOp *> v;
        for (const auto *op : p.findTexts(t))
            if (op->text == t)
                v.push_back(op);
        return v;
    };
    const auto codigo = exato(u("CÓDIGO"));
    const auto nome = exato("BEBIDAS");
    ASSERT_EQ(codigo.size(), 1u);
    ASSERT_EQ(nome.size(), 1u);
    EXPECT_NEAR(nome[0]->rect.left() - codigo[0]->rect.left(), 97, 0.5); // 100 - 3 from the left margin
    EXPECT_NEAR(nome[0]->rect.width(), 200, 0.5);
    EXPECT_TRUE(nome[0]->flags & Qt::AlignHCenter);
    const auto um = p.findTexts("1");
    bool direita = false;
    for (const auto *op : um)
        direita = direita || (op->text == "1" && (op->flags & Qt::AlignRight));
    EXPECT_TRUE(direita);
    // the three total rows print, also without a field
    EXPECT_EQ(exato("0.00").size(), 2u);

    w->BTN_IMPRMIR->click();
    EXPECT_EQ(impresso, kTituloImpressao);
    ASSERT_TRUE(relatorio);

    // the panel's Salvar keeps the layout; a vanished field loses its column
    tituloDigitado = u("RELATÓRIO");
    w->BTN_SALVAR_REL->click();
    EXPECT_FALSE(w->panel_relat->isVisible());
    EXPECT_EQ(msgs.last(), kGravado);
    auto g = carregarConsulta(c, u("RELATÓRIO"));
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->colunas[1].posicao, 100);
    EXPECT_EQ(g->colunas[0].alinhamento, "D");
    EXPECT_EQ(g->tituloTotal[0], u("SOMA DOS CÓDIGOS"));
    EXPECT_EQ(g->campoTotal[0], "AUTCOD_CLA");
    digitar(*w, "SELECT AUTCOD_CLA FROM CLASSE");
    w->BTN_GERAR->click();
    w->BTN_SALVAR->click();
    g = carregarConsulta(c, u("RELATÓRIO"));
    EXPECT_TRUE(g->colunas[1].campo.isEmpty());
    EXPECT_FALSE(g->colunas[1].posicao.has_value());
    EXPECT_EQ(g->colunas[0].posicao, 3);
}

// A long result shows its first rows at once and the rest arrives between events; a total
// and the report take every row.
TEST_F(ConstecTest, LongResultsArriveInPacketsAndTotalsTakeEveryRow)
{
    qv::ScriptedMessages msgs(true);
    auto w = abrir(1);
    w->BTN_CRIAR->click();
    digitar(*w, "WITH RECURSIVE N AS (SELECT 1 AS I FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 1000) "
                "SELECT I FROM N");
    w->BTN_GERAR->click();
    EXPECT_EQ(w->LBL_TOTALREG->text(), QString::number(TForm_constec::kPacote));
    w->CMB_TOTAL[0]->setCurrentText("I");
    EXPECT_EQ(w->LBL_TOTAL[0]->text(), "500.500,00");
    EXPECT_EQ(w->LBL_TOTALREG->text(), "1000");

    w->BTN_GERAR->click();
    EXPECT_EQ(w->LBL_TOTALREG->text(), QString::number(TForm_constec::kPacote));
    QTRY_COMPARE_WITH_TIMEOUT(w->LBL_TOTALREG->text(), QString("1000"), 5000);
    EXPECT_EQ(w->modelo()->rowCount(), 1000);
}

// The grid's pop-up export writes every row of the result to a sheet named for the window.
TEST_F(ConstecTest, GridExportWritesTheWholeResult)
{
    qv::ScriptedMessages msgs(true);
    QString aberto;
    qv::mainwindow::definirAbridor([&](const QString &f) { aberto = f; return true; });
    auto w = abrir(1);
    w->BTN_CRIAR->click();
    digitar(*w, "WITH RECURSIVE N AS (SELECT 1 AS I FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 500) "
                "SELECT I FROM N");
    w->BTN_GERAR->click();
    w->exportar();
    qv::mainwindow::definirAbridor({});
    EXPECT_TRUE(QFileInfo(aberto).fileName().startsWith(u("Consultas_Técnicas_-_Quorvel_"))) << aberto.toStdString();
    EXPECT_TRUE(QFileInfo::exists(aberto));
    EXPECT_EQ(w->LBL_TOTALREG->text(), "500");
    // Ctrl+Del in the grid deletes nothing
    QTest::keyClick(w->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(w->modelo()->rowCount(), 500);
}

// A database that goes away mid-work: each handler says so and what was typed stays to be
// saved once it is back.
TEST_F(ConstecTest, ALostDatabaseLosesNothingTyped)
{
    qv::ScriptedMessages msgs(true);
    auto w = abrir(1);
    w->BTN_CRIAR->click();
    digitar(*w, "SELECT NOME_CLA FROM CLASSE");
    tituloDigitado = u("NOMES");
    const qv::db::ConnectionParams params = t.db.params();
    c.close();
    w->BTN_GERAR->click();
    EXPECT_TRUE(msgs.last().startsWith(kFalhaComando)) << msgs.last().toStdString();
    w->BTN_SALVAR->click();
    EXPECT_EQ(msgs.shown().back().text, qv::db::kMsgFalhaComunicacao);
    EXPECT_EQ(w->M_SQL->toPlainText(), "SELECT NOME_CLA FROM CLASSE");
    EXPECT_TRUE(w->BTN_SALVAR->isEnabled());
    c.open(params);
    w->BTN_SALVAR->click();
    EXPECT_EQ(msgs.last(), kGravado);
    EXPECT_EQ(carregarConsulta(c, "NOMES")->sql, "SELECT NOME_CLA FROM CLASSE");
}
