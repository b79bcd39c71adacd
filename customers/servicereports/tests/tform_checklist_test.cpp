// The check-list window offscreen on a real database: the register and the order's list as
// the operator uses them.
#include "qv/customers/servicereports/tform_checklist.h"
#include "qv/customers/servicereports/tform_comiss_sev.h"
#include "qv/customers/serviceorders/tform_ordem.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/operators/operatorsession.h"
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv::customers::servicereports;

namespace {

QStringList itensCombo(const QComboBox *c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

void escolher(QComboBox *c, const QString &texto)
{
    c->setCurrentIndex(c->findText(texto));
    emit c->activated(c->currentIndex());
}

} // namespace

TEST(TForm_checklist, RegisterCreatesFillsAndDeletesTypes)
{
    qv::datamodule::TestDataModule t;
    auto &c = t.dm.CONEX;
    criarTipo(c, "TV");
    incluirItem(c, "TV", "TELA");
    ContextoChecklist ctx;
    QStringList respostas{"   ", "GELADEIRA"};
    ctx.perguntarTexto = [&respostas](const QString &, const QString &) { return std::optional<QString>(respostas.takeFirst()); };
    qv::ScriptedMessages msgs(true);
    TForm_checklist w(c, ctx, std::nullopt);
    w.show();
    EXPECT_EQ(w.height(), 466);
    EXPECT_GE(w.width(), 516);
    EXPECT_EQ(itensCombo(w.CMB_CHECKLIST_PARA), QStringList{"TV"});

    w.CriarNovoClick();   // blank name refused
    w.CriarNovoClick();
    EXPECT_EQ(msgs.texts(), QStringList({kNomeTipoVazio, kTipoCriado}));   // the placeholder row is listed
    EXPECT_EQ(w.DBGrid2->rowCount(), 1);
    EXPECT_EQ(itensCombo(w.CMB_CHECKLIST_PARA), QStringList({"GELADEIRA", "TV"}));
    EXPECT_EQ(w.CMB_CHECKLIST_PARA->currentText(), "GELADEIRA");
    QDir().mkpath(QV_GRAB_DIR);
    w.grab().save(QV_GRAB_DIR "/checklist_cadastro.png");

    // an empty item refused; the first name fills the placeholder
    w.IncluirClick();
    EXPECT_EQ(msgs.last(), kNomeItemVazio);
    QTest::keyClicks(w.Edit1, "PORTA");
    w.IncluirClick();
    ASSERT_EQ(w.itensCadastro().size(), 1);
    EXPECT_EQ(w.itensCadastro()[0].nome, "PORTA");
    EXPECT_TRUE(w.Edit1->text().isEmpty());

    // its last item deleted: the type leaves the box
    w.DBGrid2->setCurrentCell(0, 0);
    w.ExcluirItemClick();
    EXPECT_EQ(msgs.last(), kItemExcluido);
    EXPECT_EQ(itensCombo(w.CMB_CHECKLIST_PARA), QStringList{"TV"});

    escolher(w.CMB_CHECKLIST_PARA, "TV");
    w.ExcluirTipoClick();
    EXPECT_EQ(msgs.last(), kTipoExcluido);
    EXPECT_EQ(w.CMB_CHECKLIST_PARA->count(), 0);
}

TEST(TForm_checklist, OrderListTickedRefusedCorrectedAndSaved)
{
    qv::datamodule::TestDataModule t;
    auto &c = t.dm.CONEX;
    criarTipo(c, "TV");
    for (const char *n : {"TELA", "CONTROLE"})
        incluirItem(c, "TV", n);
    criarTipo(c, "RÁDIO");
    incluirItem(c, "RÁDIO", "DIAL");
    qv::db::runInTransaction(c, [](qv::db::Transaction &tr) {
        qv::db::execute(tr, "INSERT INTO ORDEM_SERV (AUTOCOD, CODCLI_ORD) VALUES (12, 5)");
    });
    QString lembrado;
    OrdemChecklist o{12, 5, "TV", [&lembrado](const QString &tp) { lembrado = tp; }};
    qv::ScriptedMessages msgs;
    {
        TForm_checklist w(c, {}, o);
        w.show();
        EXPECT_EQ(w.LBL_COD_ORDEM->text(), "00012");
        EXPECT_EQ(w.CMB_CHECKPARA->currentText(), "TV");
        ASSERT_EQ(w.DBGrid1->rowCount(), 2);
        EXPECT_EQ(w.DBGrid1->item(0, 2)->text(), "CONTROLE");
        EXPECT_FALSE(w.BTN_SALVAR->isEnabled());

        w.tickClick(0);
        EXPECT_TRUE(w.BTN_SALVAR->isEnabled());
        w.BTN_SALVARClick();
        EXPECT_TRUE(msgs.last().startsWith("O Item: CONTROLE"));
        EXPECT_TRUE(lembrado.isEmpty());
        w.posicao(0, "SIM");
        w.DBGrid1->item(0, 4)->setText("RISCADO");
        w.tickClick(1);
        w.posicao(1, "BOM");
        w.tickClick(1);   // unticked: its position goes
        EXPECT_TRUE(w.itens()[1].valor.isEmpty());
        w.BTN_SALVARClick();
        EXPECT_EQ(msgs.last(), kListaGravada);
        EXPECT_EQ(lembrado, "TV");
        EXPECT_FALSE(w.BTN_SALVAR->isEnabled());
        QDir().mkpath(QV_GRAB_DIR);
        w.grab().save(QV_GRAB_DIR "/checklist_ordem.png");
    }
    // reopened: TV with its answers; RÁDIO unticked
    TForm_checklist w(c, {}, o);
    ASSERT_EQ(w.itens().size(), 2);
    EXPECT_TRUE(w.itens()[0].usar);
    EXPECT_EQ(w.itens()[0].obs, "RISCADO");
    EXPECT_EQ(w.DBGrid1->item(0, 1)->checkState(), Qt::Checked);
    EXPECT_FALSE(w.itens()[1].usar);
    escolher(w.CMB_CHECKPARA, "RÁDIO");
    ASSERT_EQ(w.itens().size(), 1);
    EXPECT_FALSE(w.itens()[0].usar);

    // "Criar Check List" turns to the register
    w.CriarCheckListClick();
    EXPECT_TRUE(w.Panel_cad_checklist->isVisibleTo(&w));
    EXPECT_EQ(w.height(), 466);
    EXPECT_GE(w.width(), 516);
}

TEST(TForm_checklist, OrderWindowF3OpensTheOrdersListAndRemembersItsType)
{
    qv::datamodule::TestDataModule t;
    auto &c = t.dm.CONEX;
    criarTipo(c, "TV");
    incluirItem(c, "TV", "TELA");
    qv::db::runInTransaction(c, [](qv::db::Transaction &tr) {
        qv::db::execute(tr, "INSERT INTO ORDEM_SERV (AUTOCOD, CODCLI_ORD, DATA_ABR, CONCLUIDO, CHECKLIST_NOME) "
                            "VALUES (12, 0, '2024-05-02', 'NÃO', 'TV')");
    });
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado{sessao};
    estado.EmpUsarOS = 1;
    qv::mainwindow::RegistroJanelas r;
    registrarJanelasRelatoriosServico(r);
    qv::ScriptedMessages msgs;
    {
        qv::customers::serviceorders::TForm_ordem o(t.dm, estado);
        o.show();
        ASSERT_TRUE(o.mostrarOrdem(12));
        bool aberta = false;
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<TForm_checklist *>(QApplication::activeModalWidget());
            ASSERT_TRUE(w);
            aberta = true;
            EXPECT_EQ(w->CMB_CHECKPARA->currentText(), "TV");
            w->tickClick(0);
            w->posicao(0, "RUIM");
            w->BTN_SALVARClick();
            w->close();
        });
        o.checkListClick();
        EXPECT_TRUE(aberta);
        EXPECT_EQ(msgs.last(), kListaGravada);
        EXPECT_EQ(o.TipoChecklist, "TV");
    }
    qv::customers::serviceorders::ganchosPadraoOrdem().checklist = nullptr;
    const auto l = carregarLista(c, "TV", 12, 0);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].valor, "RUIM");
}
