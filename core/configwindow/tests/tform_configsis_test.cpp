// The configuration window offscreen: its forms, its controls' reactions, its closing.
#include "qv/configwindow/tform_configsis.h"

#include "qv/config/configini.h"
#include "qv/messages.h"
#include "testhome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv::configwindow;
namespace cfg = qv::config;

namespace {

// A hidden tab still counts in count() and keeps its index, so each one has to be asked whether it
// is visible.
QStringList abasVisiveis(QTabWidget *t)
{
    QStringList r;
    for (int i = 0; i < t->count(); ++i)
        if (t->isTabVisible(i))
            r << t->tabText(i);
    return r;
}

QString grabDir()
{
    // QV_GRAB_DIR is a string fixed at build time. mkpath also succeeds when the folder is already
    // there, so each test can call this without caring which ran first.
    const QString d = QStringLiteral(QV_GRAB_DIR);
    QDir().mkpath(d);
    return d;
}

struct JanelaConfigTest : ::testing::Test
{
    TestHome home;
    qv::ScriptedMessages msgs;
    // The file is created through a temporary object that is gone before the test body. The window
    // then opens the same file on its own, by path.
    void SetUp() override { cfg::ConfigIni(home.ini()).criarSeAusente(); }
};

} // namespace

TEST_F(JanelaConfigTest, FullFormShowsEveryTabAndANeverConfiguredMachineAsClient)
{
    TForm_configsis w({}, nullptr, TForm_configsis::Forma::Completa, home.ini());
    w.setImpressorasInstaladas({QStringLiteral("Laser"), QStringLiteral("Termica")});
    // The window must be shown before visibility is checked: isVisible() is false for any widget
    // whose window is hidden.
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("QUORVEL - CONFIGURAÇÃO DO SISTEMA"));
    EXPECT_EQ(abasVisiveis(w.PageControl1),
              (QStringList{QStringLiteral("Banco de dados"), QStringLiteral("Impressão"), QStringLiteral("Extras I"),
                           QStringLiteral("Extras II")}));
    EXPECT_TRUE(w.RadioButton2->isChecked());
    EXPECT_TRUE(w.ED_CAMSERV->text().isEmpty());
    EXPECT_TRUE(w.Edit1->text().isEmpty());
    EXPECT_TRUE(w.ED_CAMSERV->isEnabled());
    EXPECT_FALSE(w.ED_CAMMAQ->isEnabled());
    EXPECT_EQ(w.CMB_COMPRO->currentText(), QStringLiteral("PAPEL A5"));
    EXPECT_FALSE(w.Cmb_tamBobina->isVisible());
    EXPECT_EQ(w.cmb_modoImpre->currentText(), QStringLiteral("Rascunho"));
    EXPECT_EQ(w.ComboBox1->count(), 2);
    EXPECT_FALSE(w.Check_EmissaoNF->isVisible());

    // A real click is sent because setChecked() would not emit clicked(), so a handler tied to
    // that signal would not run.
    QTest::mouseClick(w.RadioButton1, Qt::LeftButton);
    EXPECT_TRUE(w.ED_CAMMAQ->isEnabled());
    EXPECT_FALSE(w.ED_CAMSERV->isEnabled());
    EXPECT_FALSE(w.Edit1->isEnabled());
    w.PageControl1->setCurrentWidget(w.TabBanco);
    // The pictures are saved for people to look at; nothing compares them, so a change in
    // appearance does not fail the test.
    w.grab().save(grabDir() + QStringLiteral("/configsis_banco.png"));
    w.PageControl1->setCurrentWidget(w.TabImpressao);
    w.grab().save(grabDir() + QStringLiteral("/configsis_comprovantes.png"));
    w.PageControl1->setCurrentWidget(w.TabExtras1);
    w.grab().save(grabDir() + QStringLiteral("/configsis_extras1.png"));
    // Hidden rather than closed, so the closing rules, which can save the extras or end the
    // program, are not triggered here.
    w.hide();
}

// The reduced form hides tabs rather than renaming or moving them, and it must open on the
// database tab, which is what the user has to fill in.
TEST_F(JanelaConfigTest, OpenedByTheDataModuleOnlyTheDatabaseAndExtrasIITabsRemain)
{
    TForm_configsis w({}, nullptr, TForm_configsis::Forma::Reduzida, home.ini());
    w.show();
    EXPECT_EQ(abasVisiveis(w.PageControl1), (QStringList{QStringLiteral("Banco de dados"), QStringLiteral("Extras II")}));
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabBanco);
    w.grab().save(grabDir() + QStringLiteral("/configsis_reduzida.png"));
    w.hide();
}

TEST_F(JanelaConfigTest, RollWidthAndQualityReactions)
{
    TForm_configsis w({}, nullptr, TForm_configsis::Forma::Completa, home.ini());
    w.show();
    // The printing tab has to be current, because widgets on a page that is not in front are never
    // reported as visible.
    w.PageControl1->setCurrentWidget(w.TabImpressao);
    w.CMB_COMPRO->setCurrentText(QStringLiteral("BOBINA"));
    EXPECT_TRUE(w.Cmb_tamBobina->isVisible());
    // The 56mm width forces the quality to "Formatado" and locks the font list; choosing 80mm
    // further down unlocks the list again.
    w.Cmb_tamBobina->setCurrentText(QStringLiteral("56mm"));
    EXPECT_EQ(w.cmb_modoImpre->currentText(), QStringLiteral("Formatado"));
    EXPECT_FALSE(w.cmb_fontbob->isEnabled());
    // Changing a combo box from code does not emit activated(), which Qt keeps for a choice by the
    // user, so the signal is sent by hand.
    emit w.cmb_modoImpre->activated(1);
    // Calling back() on an empty container is undefined, so the test must stop here if no message
    // was shown.
    ASSERT_FALSE(msgs.shown().empty());
    EXPECT_EQ(msgs.shown().back().title, QStringLiteral("Quorvel"));
    EXPECT_EQ(msgs.last(), msg::Qualidade56);
    w.Cmb_tamBobina->setCurrentText(QStringLiteral("80mm"));
    EXPECT_TRUE(w.cmb_fontbob->isEnabled());
    w.hide();
}

TEST_F(JanelaConfigTest, DeliveryAddressNeedsReceiptsAndF4RevealsTheInvoiceSwitch)
{
    cfg::ConfigSistema sistema;
    bool fiscal = false;
    ContextoConfiguracao ctx;
    ctx.cfg = &sistema;
    ctx.moduloFiscalVisivel = [&](bool v) { fiscal = v; };
    ctx.encerrarPrograma = [] {};
    TForm_configsis w(ctx, nullptr, TForm_configsis::Forma::Completa, home.ini());
    w.show();
    w.PageControl1->setCurrentWidget(w.TabExtras2);
    // Receipt printing is off in a new file, so the tick made by this click is taken back by the
    // window and a message explains why.
    QTest::mouseClick(w.Check_end_entrega, Qt::LeftButton);
    EXPECT_FALSE(w.Check_end_entrega->isChecked());
    EXPECT_EQ(msgs.last(), msg::EnderecoEntrega);

    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_TRUE(w.Check_EmissaoNF->isVisible());
    EXPECT_EQ(msgs.last(), msg::NotaFiscalDisponivel);
    QTest::mouseClick(w.Check_EmissaoNF, Qt::LeftButton);
    EXPECT_TRUE(w.Check_GerarNFPos->isVisible());
    // The tick reaches the main window's fields and the callback immediately, without any save.
    EXPECT_EQ(sistema.CfgEmitirNF, 1);
    EXPECT_TRUE(fiscal);
    // ticking changes the main window at once but not the file
    EXPECT_FALSE(cfg::ConfigIni(home.ini()).arquivo().readBool(cfg::secao::EXTRAII, cfg::chave::EMITIR_NF, false));
    w.grab().save(grabDir() + QStringLiteral("/configsis_extras2.png"));
    QTest::mouseClick(w.Check_EmissaoNF, Qt::LeftButton);
    EXPECT_EQ(sistema.CfgEmitirNF, 0);
    EXPECT_FALSE(fiscal);
    // After the refused tick and the switch turned on and off again, closing has no pending extras
    // to store.
    EXPECT_FALSE(w.extrasAlterados());
    w.hide();
}

TEST_F(JanelaConfigTest, ClosingFromExtrasIIAfterAChangeSavesTheExtras)
{
    ContextoConfiguracao ctx;
    ctx.encerrarPrograma = [] {};
    TForm_configsis w(ctx, nullptr, TForm_configsis::Forma::Completa, home.ini());
    w.show();
    // Extras II must be the current tab: the automatic save on closing is tested from there, after
    // a change made on it.
    w.PageControl1->setCurrentWidget(w.TabExtras2);
    QTest::mouseClick(w.Check_monitora, Qt::LeftButton);
    EXPECT_TRUE(w.extrasAlterados());
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    // A new ConfigIni reads the file again, so this proves the save reached the disk and not just
    // the window.
    EXPECT_EQ(cfg::ConfigIni(home.ini()).lerMon(), 1);
    EXPECT_TRUE(msgs.texts().contains(msg::ExtrasSalvos));
    EXPECT_FALSE(w.programaEncerrado()); // client mode, never tested: the program goes on
}

TEST_F(JanelaConfigTest, ClosingWithAMissingLocalDatabaseEndsOnlyThisProgram)
{
    int encerrou = 0;
    ContextoConfiguracao ctx;
    ctx.encerrarPrograma = [&] { ++encerrou; };
    TForm_configsis w(ctx, nullptr, TForm_configsis::Forma::Completa, home.ini());
    w.show();
    QTest::mouseClick(w.RadioButton1, Qt::LeftButton);
    w.ED_CAMMAQ->setText(home.path(QStringLiteral("DADOS/CONTROLE.FDB")));
    // F2 closes the window just as Escape does in the test above, and it goes through the same
    // closing check.
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.programaEncerrado());
    // The callback must run exactly once, although closing passes through a key handler and the
    // closing check.
    EXPECT_EQ(encerrou, 1);
    EXPECT_EQ(msgs.last(), msg::SemBancoEncerra);
}

TEST_F(JanelaConfigTest, AClientSaveRefusedForTheDatabaseNameReturnsToThePath)
{
    TForm_configsis w({}, nullptr, TForm_configsis::Forma::Completa, home.ini());
    w.show();
    w.ED_CAMSERV->setText(QStringLiteral("/srv/dados/outro.fdb"));
    w.Edit1->setText(QStringLiteral("127.0.0.1"));
    // Focus is first put on the button, so finding it on the path field afterwards can only be the
    // work of the refusal.
    w.btn_salvar1->setFocus();
    QTest::mouseClick(w.btn_salvar1, Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(msgs.last(), msg::BancoNaoIdentificadoCliente);
    // focusWidget() tells which child has the focus within its window even when that window is not
    // active, which suits an offscreen run.
    EXPECT_EQ(w.focusWidget(), w.ED_CAMSERV);
    w.hide();
}
