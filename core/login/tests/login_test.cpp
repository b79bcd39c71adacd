/*
 * Tests the login rules twice over: directly through tentarLogin and CarregarOperador with a plain
 * error count, then through real TForm_acesso windows. The tests work on their own TestDataModule,
 * and ScriptedMessages collects the messages so that their text and icon can be checked. exec()
 * blocks, so a window test queues a timer first, and that timer fills in or closes the window from
 * inside its event loop. The Approval fixture logs CAIXA in before it switches to the approval
 * mode, because a grant needs an operator already in the session.
 */
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/login/login.h"
#include "qv/login/tform_acesso.h"
#include "qv/messages.h"
#include "qv/operators/password.h"
#include "qv/operators/tform_operador.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv::login;
using qv::datamodule::inserirOperador;
using qv::datamodule::TestDataModule;

namespace {

// Reads the log text of the operator's open row, the one whose DATAOFF_MON is still NULL. The text
// is empty when he has no such row, which the approval test relies on for GERENTE.
QString rastreio(qv::db::Connection &c, int codusu)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, "SELECT RASTREIO_MON FROM MONIT WHERE CODUSU_MON = :C AND DATAOFF_MON IS NULL",
                               {{"C", codusu}}).toString();
}

// The log checks at the end hold only while lerMon() returns 1, which is tentarLogin's condition
// for writing the entry.
TEST(Login, TwoWrongPasswordsThenTheRightOne)
{
    TestDataModule t(1);
    const int ana = inserirOperador(t.dm.CONEX, "ANA", "certa", 2);
    qv::ScriptedMessages msgs;
    int erros = 0;
    OperadorAceito op;
    EXPECT_EQ(tentarLogin(t.dm, erros, "ANA", "x", &op), Tentativa::SenhaInvalida);
    // The second miss brings `erros` to 2, still under the limit of 3, so the window would stay
    // open.
    EXPECT_EQ(tentarLogin(t.dm, erros, "ANA", "y", &op), Tentativa::SenhaInvalida);
    EXPECT_EQ(msgs.texts(), QStringList({"Senha Inválida!", "Senha Inválida!"}));
    EXPECT_EQ(tentarLogin(t.dm, erros, "ANA", "certa", &op), Tentativa::Aceita);
    EXPECT_EQ(erros, 2); // the count is not reset
    EXPECT_EQ(op.CODIGO, ana);
    // conferirSenha removes the column before it copies the row.
    EXPECT_FALSE(op.colunas.contains("SENHA"));
    // logging on: the login points the log at the operator and writes the entry
    EXPECT_TRUE(rastreio(t.dm.CONEX, ana).endsWith("  ENTROU NO PROGRAMA\r\n"));
    EXPECT_EQ(t.dm.operadorMonitorado(), ana);
}

// The same three wrong passwords are tried in each mode that is not an approval; only the change
// of operator answers with EncerrarPrograma.
TEST(Login, ThirdWrongPasswordEndsTheTry)
{
    TestDataModule t;
    inserirOperador(t.dm.CONEX, "ANA", "certa", 2);
    qv::ScriptedMessages msgs;
    struct Case { QString modo; Tentativa esperado; };
    const Case cases[] = {
        {kModoInicio, Tentativa::Recusada},
        {kModoAbertura, Tentativa::EncerrarPrograma},
        {kModoPdv, Tentativa::Recusada},
    };
    for (const Case &c : cases) {
        t.dm.ModoAcesso = c.modo;
        // The count starts over for each mode, as it would with a new window.
        int erros = 0;
        tentarLogin(t.dm, erros, "ANA", "1", nullptr);
        tentarLogin(t.dm, erros, "ANA", "2", nullptr);
        // This call takes `erros` from 2 to 3, the limit. The null `aceito` is allowed, as nothing
        // is written through it.
        EXPECT_EQ(tentarLogin(t.dm, erros, "ANA", "3", nullptr), c.esperado) << c.modo.toStdString();
    }
    // an unknown name is a wrong password too
    t.dm.ModoAcesso.clear();
    int erros = 0;
    // No row is found for the name, and the answer is the same as for a wrong password; being the
    // first miss, it leaves the window open.
    EXPECT_EQ(tentarLogin(t.dm, erros, "NINGUEM", "certa", nullptr), Tentativa::SenhaInvalida);
}

// Stores a password in the old reversible form and checks that a right login replaces it with a
// digest that still verifies.
TEST(Login, OldReversibleRowsAreAcceptedAndUpgraded)
{
    TestDataModule t;
    t.dm.CONEX.exec("INSERT INTO OPERADOR (USUARIO, SENHA, NIVEL) VALUES ('VELHO', :S, 4)",
                    {{"S", qv::operators::legacyTransform("1234")}});
    qv::ScriptedMessages msgs;
    // A wrong password returns before the UPDATE, so the row is still in its old form when the
    // right one is tried next.
    EXPECT_FALSE(conferirSenha(t.dm.CONEX, "VELHO", "123"));
    ASSERT_TRUE(conferirSenha(t.dm.CONEX, "VELHO", "1234"));
    // Opened after the login, so that this read sees the digest it has just stored.
    qv::db::Transaction tr(t.dm.CONEX, qv::db::TransactionMode::ReadOnly);
    const QString stored = qv::db::selectValue(tr, "SELECT SENHA FROM OPERADOR WHERE USUARIO = 'VELHO'").toString();
    EXPECT_TRUE(qv::operators::isPasswordDigest(stored));
    EXPECT_TRUE(qv::operators::verifyPassword("1234", stored));
}

// ZECA is inserted first and would come last in alphabetical order, so the expected list shows
// that the names are not sorted.
TEST(Login, NamesComeAloneAndInTableOrder)
{
    TestDataModule t;
    inserirOperador(t.dm.CONEX, "ZECA", "a", 1);
    inserirOperador(t.dm.CONEX, "ANA", "b", 4);
    EXPECT_EQ(nomesOperadores(t.dm.CONEX), QStringList({"ZECA", "ANA"}));
}

// Two operators log in one after the other, and a later entry must reach only the second one's log
// row.
TEST(Login, ChangeOfOperatorMovesTheLogToTheNewOne)
{
    TestDataModule t(1);
    const int ana = inserirOperador(t.dm.CONEX, "ANA", "a", 1);
    const int bia = inserirOperador(t.dm.CONEX, "BIA", "b", 4);
    qv::ScriptedMessages msgs;
    OperatorSession s;
    int erros = 0;
    OperadorAceito op;
    ASSERT_EQ(tentarLogin(t.dm, erros, "ANA", "a", &op), Tentativa::Aceita);
    CarregarOperador(s, op, t.dm, 1);

    t.dm.ModoAcesso = kModoAbertura;
    // A change of operator is a login too, so BIA gets her own "ENTROU NO PROGRAMA" entry.
    ASSERT_EQ(tentarLogin(t.dm, erros, "BIA", "b", &op), Tentativa::Aceita);
    CarregarOperador(s, op, t.dm, 1);
    EXPECT_EQ(s.CodOperador, bia);
    t.dm.GravarMonit("EXCLUIU A VENDA 12", s.CodOperador);

    const QString deBia = rastreio(t.dm.CONEX, bia);
    EXPECT_TRUE(deBia.startsWith("ÀS ")) << deBia.toStdString();
    EXPECT_TRUE(deBia.contains("  ENTROU NO PROGRAMA\r\n"));
    EXPECT_TRUE(deBia.endsWith("  EXCLUIU A VENDA 12\r\n"));
    // rastreio reads only rows without DATAOFF_MON, so this check also needs ANA's row to be open
    // still after the change.
    const QString deAna = rastreio(t.dm.CONEX, ana);
    EXPECT_TRUE(deAna.endsWith("  ENTROU NO PROGRAMA\r\n"));
    EXPECT_FALSE(deAna.contains("EXCLUIU"));
}

// An approval scene with one operator who needs the grant (level 4), one who may give it (level 1)
// and one who may not (level 3). Members are initialised in the order they are declared, so `t`
// has to come before the operators inserted through it.
struct Approval : ::testing::Test
{
    TestDataModule t{1};
    int caixa = inserirOperador(t.dm.CONEX, "CAIXA", "c", 4);
    int gerente = inserirOperador(t.dm.CONEX, "GERENTE", "g", 1);
    int tecnico = inserirOperador(t.dm.CONEX, "TECNICO", "t", 3);
    OperatorSession s;

    void SetUp() override
    {
        // Lives only as long as SetUp, so each test installs its own ScriptedMessages afterwards.
        qv::ScriptedMessages quiet;
        int erros = 0;
        OperadorAceito op;
        ASSERT_EQ(tentarLogin(t.dm, erros, "CAIXA", "c", &op), Tentativa::Aceita);
        CarregarOperador(s, op, t.dm, 1);
        // Switched only after CAIXA is loaded. In approval mode CarregarOperador would treat him
        // as an approver, refuse his level 4 and leave the session empty.
        t.dm.ModoAcesso = kModoAutorizacao;
    }
};

TEST_F(Approval, ByLevelThreeIsRefused)
{
    qv::ScriptedMessages msgs;
    int erros = 0;
    OperadorAceito op;
    // The password is right, so tentarLogin accepts it; the level is judged afterwards, in
    // CarregarOperador.
    ASSERT_EQ(tentarLogin(t.dm, erros, "TECNICO", "t", &op), Tentativa::Aceita);
    CarregarOperador(s, op, t.dm, 1);
    EXPECT_EQ(msgs.last(), "Não permitido! Somente usuários de Nível 1 ou 2 tem permissão para conceder ações "
                           "temporária para outro usuário quem não tenham Autorização!");
    EXPECT_EQ(s.AutorizacaoTemp, 0);
    EXPECT_EQ(s.AutTempAcesso, 0);
    EXPECT_EQ(s.NomeOperador, "CAIXA");
    // The refusal leaves the session as SetUp made it, with CAIXA still logged.
    EXPECT_EQ(s.CodOperador, caixa);
}

// Follows a grant from the approver's password to its clearing: the session gets the rights, the
// log gets one line, and limparAutorizacao takes the rights away again.
TEST_F(Approval, ByLevelOneGrantsOneLoggedAction)
{
    qv::ScriptedMessages msgs;
    int erros = 0;
    OperadorAceito op;
    ASSERT_EQ(tentarLogin(t.dm, erros, "GERENTE", "g", &op), Tentativa::Aceita);
    CarregarOperador(s, op, t.dm, 1);
    EXPECT_EQ(msgs.last(), "Autorização Temporária Concedida pra uma ação!");
    EXPECT_EQ(msgs.shown().back().icon, qv::MsgIcon::Information);
    EXPECT_EQ(s.AutorizacaoTemp, 1);
    EXPECT_EQ(s.AutTempAcesso, 1);
    // These two flags and the limit of 100 come from GERENTE's row through op.perm and
    // op.limiteDesc, not from CAIXA's.
    EXPECT_EQ(s.AutTempVale, 1);
    EXPECT_EQ(s.AutTempAltVenda, 1);
    EXPECT_EQ(s.AutTempLimiteDesc, qv::Decimal(100));
    EXPECT_EQ(s.NomeOperador, "CAIXA"); // the logged operator does not change
    // the line goes to the logged operator's row, not the approver's
    EXPECT_TRUE(rastreio(t.dm.CONEX, caixa).endsWith("  Autorização Temporária feita por [GERENTE]\r\n"));
    // In approval mode tentarLogin does not point the log at the approver, so no row is opened for
    // him.
    EXPECT_TRUE(rastreio(t.dm.CONEX, gerente).isEmpty());

    // the window that used it clears it after the one action
    s.limparAutorizacao();
    t.dm.ModoAcesso.clear();
    EXPECT_EQ(s.AutorizacaoTemp, 0);
    EXPECT_EQ(s.AutTempAcesso, 0);
    EXPECT_EQ(s.AutTempVale, 0);
    EXPECT_EQ(s.AutTempAltVenda, 0);
}

// Loading another operator must drop a grant that was never used, since it was given to the one
// before.
TEST_F(Approval, AGrantDoesNotSurviveAChangeOfOperator)
{
    qv::ScriptedMessages msgs;
    int erros = 0;
    OperadorAceito op;
    tentarLogin(t.dm, erros, "GERENTE", "g", &op);
    CarregarOperador(s, op, t.dm, 1);
    ASSERT_EQ(s.AutorizacaoTemp, 1);
    t.dm.ModoAcesso = kModoAbertura;
    // Level 3 may not approve but may log in: the level is checked only in approval mode.
    tentarLogin(t.dm, erros, "TECNICO", "t", &op);
    CarregarOperador(s, op, t.dm, 1);
    EXPECT_EQ(s.NomeOperador, "TECNICO");
    EXPECT_EQ(s.NivelOperador, 3);
    EXPECT_EQ(s.AutorizacaoTemp, 0);
    EXPECT_EQ(s.AutTempAcesso, 0);
}

TEST_F(Approval, WrongPasswordsAreLimitedPerRun)
{
    qv::ScriptedMessages msgs;
    // two windows, each closed after a wrong try: the run still counts them all
    int erros1 = 0, erros2 = 0, erros3 = 0;
    // Each window's count only goes from 0 to 1, while TDM.FalhasAutorizacao goes 1, 2, 3. That is
    // why the third call gives Recusada with `erros3` at 1.
    EXPECT_EQ(tentarLogin(t.dm, erros1, "GERENTE", "1", nullptr), Tentativa::SenhaInvalida);
    EXPECT_EQ(tentarLogin(t.dm, erros2, "GERENTE", "2", nullptr), Tentativa::SenhaInvalida);
    EXPECT_EQ(tentarLogin(t.dm, erros3, "GERENTE", "3", nullptr), Tentativa::Recusada);
    EXPECT_FALSE(autorizacaoLiberada(t.dm));
    int erros4 = 0;
    // The password is right, but the lock answers before it is checked, so `erros4` stays 0.
    EXPECT_EQ(tentarLogin(t.dm, erros4, "GERENTE", "g", nullptr), Tentativa::Bloqueada);
    EXPECT_EQ(msgs.last(), msg::kAutorizacaoBloqueada);
    // a change of operator is not an approval and is not locked
    t.dm.ModoAcesso = kModoAbertura;
    // The lock is read only in approval mode, so the same password now logs GERENTE in.
    EXPECT_EQ(tentarLogin(t.dm, erros4, "GERENTE", "g", nullptr), Tentativa::Aceita);
}

// Answers the next login window shown: picks `nome`, types `senha`, presses enter.
void responderLogin(const QString &nome, const QString &senha, int tentativas = 1)
{
    // Has to be called before exec(): the timer then fires inside the window's event loop. The
    // arguments are captured by value because this function has returned by then.
    QTimer::singleShot(0, [=] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *f = qobject_cast<TForm_acesso *>(w);
            if (!f || !f->isVisible())
                continue;
            // Stops as soon as a press closes the window. The password is typed again each time
            // because the window clears it after a wrong try.
            for (int i = 0; i < tentativas && f->isVisible(); ++i) {
                f->ComboBox1->setCurrentIndex(f->ComboBox1->findText(nome));
                f->MaskEdit2->setText(senha);
                f->IMG_ACESSO->click();
            }
            return;
        }
        // No login window was visible yet, so the same request is queued once more.
        responderLogin(nome, senha, tentativas);
    });
}

// Logs in through a real window during the first load and checks that the table test ran through
// without a message.
TEST(LoginWindow, AcceptsAndTestOpensTheTablesOnce)
{
    TestDataModule t;
    inserirOperador(t.dm.CONEX, "ANA", "certa", 1);
    qv::ScriptedMessages msgs;
    TForm_acesso w(t.dm);
    EXPECT_EQ(w.windowTitle(), "QUORVEL - Sistema de Segurança");
    EXPECT_EQ(w.BancoAtualizado, 0); // already at the current version
    // The first showing reads this, so it only has to be set before exec(), not before the window
    // is built.
    t.dm.PrimeiraCarga = 1;
    responderLogin("ANA", "certa");
    w.exec();
    EXPECT_EQ(w.AcessoLiberado, 1);
    EXPECT_EQ(w.operadorAceito().USUARIO, "ANA");
    // The gauge keeps its last value after it is hidden; 100 is the step of CATEGORIAS, the last
    // table tried.
    EXPECT_EQ(w.Gauge1->value(), 100);
    EXPECT_FALSE(w.Gauge1->isVisible());
    // testarTabelas shows a message for each table it cannot open, so an empty list means that all
    // six opened.
    EXPECT_TRUE(msgs.texts().isEmpty());
    EXPECT_TRUE(w.LBL_DATA->text().contains(" de "));
}

// Covers both ways the upgrade chain can report: a step that succeeds, and a version that cannot
// be read because VER has no row.
TEST(LoginWindow, UpgradeNotesAreInformationAndFailuresErrors)
{
    struct Case { const char *sql; QString texto; qv::MsgIcon icone; int bancoAtualizado; };
    const Case cases[] = {
        {"UPDATE VER SET VERSAO = '3.0.13'", "Sistema Atualizado para versão 3.0.14 com Sucesso!",
         qv::MsgIcon::Information, 1},
        {"DELETE FROM VER", "O sistema não está conseguindo identificar a versão atual do Sistema. Falha: ",
         qv::MsgIcon::Error, 0},
    };
    for (const Case &c : cases) {
        TestDataModule t;
        t.dm.CONEX.exec(c.sql);
        qv::ScriptedMessages msgs;
        // The window is never shown; building it runs the upgrade, and the message checked below
        // comes from there.
        TForm_acesso w(t.dm);
        ASSERT_EQ(msgs.shown().size(), 1u) << c.sql;
        EXPECT_TRUE(msgs.shown().front().text.startsWith(c.texto)) << msgs.last().toStdString();
        EXPECT_EQ(msgs.shown().front().icon, c.icone) << c.sql;
        EXPECT_EQ(msgs.shown().front().title, "QUORVEL");
        EXPECT_EQ(w.BancoAtualizado, c.bancoAtualizado) << c.sql;
    }
}

// The mode is the start's own, so the third wrong password gives Recusada: the window closes
// without a login.
TEST(LoginWindow, ThreeWrongPasswordsCloseIt)
{
    TestDataModule t;
    inserirOperador(t.dm.CONEX, "ANA", "certa", 1);
    qv::ScriptedMessages msgs;
    TForm_acesso w(t.dm);
    // Queues three presses with the same wrong password; the third one closes the window and ends
    // exec().
    responderLogin("ANA", "errada", 3);
    w.exec();
    EXPECT_EQ(w.AcessoLiberado, 0);
    EXPECT_EQ(w.tentativasErradas(), 3);
    EXPECT_EQ(msgs.texts().count("Senha Inválida!"), 3);
}

TEST(LoginWindow, ApprovalModeShowsItsTitle)
{
    TestDataModule t;
    inserirOperador(t.dm.CONEX, "ANA", "certa", 1);
    qv::ScriptedMessages msgs;
    OperatorSession s;
    s.NomeOperador = "X";
    t.dm.ModoAcesso = kModoAutorizacao;
    TForm_acesso w(t.dm, &s, nullptr, false);
    // Fires once exec() is running, after FormShow has set the title. The reject lets exec()
    // return.
    QTimer::singleShot(0, &w, [&] {
        EXPECT_EQ(w.LBL_NOME_TELA_LOGIN->text(), "Autorização Temporária");
        w.reject();
    });
    w.exec();
}

// Starts with an empty OPERADOR table, creates the first operator in the register that FormShow
// opens, and expects the login list to hold him once the register is closed.
TEST(LoginWindow, FirstRunWithoutOperatorsOpensTheRegister)
{
    TestDataModule t;
    qv::ScriptedMessages msgs;
    // Filled in once the window exists; the timer code reads it only later, while exec() is
    // running.
    TForm_acesso *login = nullptr;
    // the register appears: create the first operator there and close it
    QTimer::singleShot(0, [&] {
        std::function<void()> find = [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *f = qobject_cast<qv::operators::TForm_operador *>(w);
                if (!f || !f->isVisible())
                    continue;
                f->btn_novoClick();
                f->E_USUARIO->setText("ADMIN");
                // setText() does not emit textEdited, which only typing does, so the test sends
                // the signal itself.
                emit f->E_USUARIO->textEdited("ADMIN");
                f->escolherNivel(1);
                f->E_SENHA->setText("s1");
                emit f->E_SENHA->textEdited("s1");
                f->MASK_REPSENHA->setText("s1");
                ASSERT_TRUE(f->BTN_SALVARClick());
                // Closing the register lets FormShow go on: it asks the table again and fills the
                // list.
                f->reject();
                // Delayed because the register is still running inside the login window's show
                // event; FormShow must fill the list and exec() must start its loop before the
                // window is closed.
                QTimer::singleShot(30, [&] { login->reject(); });
                return;
            }
            QTimer::singleShot(10, find);
        };
        find();
    });
    TForm_acesso w(t.dm);
    login = &w;
    w.exec();
    EXPECT_EQ(msgs.texts().value(0), "Não existe ainda Usuários operadores do Sistema cadatrado, cadastre ao menos 1");
    EXPECT_EQ(w.ComboBox1->count(), 1);
    EXPECT_EQ(w.ComboBox1->itemText(0), "ADMIN");
}

// Shows the window in each of the four modes and checks the title, its colour and the masked
// password; only the approval mode changes the title and turns it red.
TEST(LoginWindow, EachModeShowsItsTitleAndThePasswordAsStars)
{
    struct Case { QString modo; QString titulo; bool vermelho; const char *arquivo; };
    const Case cases[] = {
        {kModoInicio, "ACESSO AO SISTEMA", false, "tform_acesso.png"},
        {kModoAbertura, "ACESSO AO SISTEMA", false, "tform_acesso_abertura.png"},
        {kModoPdv, "ACESSO AO SISTEMA", false, "tform_acesso_pdv.png"},
        {kModoAutorizacao, "Autorização Temporária", true, "tform_acesso_autorizacao.png"},
    };
    for (const Case &c : cases) {
        TestDataModule t;
        inserirOperador(t.dm.CONEX, "ANA", "certa", 1);
        qv::ScriptedMessages msgs;
        OperatorSession s;
        t.dm.ModoAcesso = c.modo;
        TForm_acesso w(t.dm, &s, nullptr, false);
        // By the time this fires FormShow has run, so the title is set and the one operator is in
        // the list.
        QTimer::singleShot(0, &w, [&] {
            EXPECT_EQ(w.LBL_NOME_TELA_LOGIN->text(), c.titulo) << c.arquivo;
            EXPECT_EQ(w.LBL_NOME_TELA_LOGIN->styleSheet().contains("red"), c.vermelho) << c.arquivo;
            EXPECT_EQ(w.ComboBox1->count(), 1);
            EXPECT_FALSE(w.ComboBox1->isEditable());
            EXPECT_FALSE(w.Gauge1->isVisible());
            w.ComboBox1->setCurrentIndex(0);
            w.MaskEdit2->setText("certa");
            // "certa" has five letters, hence five asterisks; displayText() gives what is painted,
            // not the password.
            EXPECT_EQ(w.MaskEdit2->displayText(), "*****") << c.arquivo;
            // Keeps a picture of each mode next to the test program. Whether the save worked is
            // not checked.
            w.grab().save(QCoreApplication::applicationDirPath() + "/" + c.arquivo);
            w.reject();
        });
        w.exec();
        // The password was typed but never sent, so closing the window must not count as a login.
        EXPECT_EQ(w.AcessoLiberado, 0);
        EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.last().toStdString();
    }
}

} // namespace
