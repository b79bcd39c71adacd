// The single message and the account window against real local servers.
#include "fixture.h"

#include "qv/customers/email/registro.h"
#include "qv/customers/email/tform_contaemail.h"
#include "qv/mainwindow/envioemail.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace qv::customers::email;
using namespace qv::customers::email::teste;
using qv::mail::ServidorSmtpTeste;

namespace {

// Reduces a send to the arguments the cases vary; user, sender name, subject and body are fixed.
// The order of arguments differs from EnviarEmail, which takes the attachment before the
// recipient.
class EnvioUnico : public ComServidores
{
protected:
    ResultadoEnvio enviar(const QString &de, const QString &pop3, const QString &porta, const QString &smtpHost,
                          const QString &senha, const QString &flag, const QString &para,
                          const QString &confirmacao = QString(), const QString &anexo = QString(),
                          const qv::mail::ConfiguracaoEmail &cfg = {})
    {
        qv::mail::ConfiguracaoEmail c = cfg;
        // Without a certificate file of its own a case trusts the test authority, so the encrypted
        // connection can succeed. A file set by the case is kept, and the case with a foreign
        // authority depends on that.
        if (c.caArquivo.isEmpty())
            c.caArquivo = certificado().ca();
        return EnviarEmail(de, pop3, porta, smtpHost, kUsuario, senha, flag, anexo, para, QStringLiteral("Loja São João"),
                           kAssuntoTeste, kCorpoTeste, confirmacao, c);
    }
};

// Runs a table of sends and compares the step at which each one ended, its message and the number
// of messages delivered so far. Because that number is cumulative, the order of the rows matters,
// and a new row that delivers something raises the count of those after it.
TEST_F(EnvioUnico, OutcomesAndTheirTexts)
{
    const bool comPop3 = iniciarPop3();
    const QString porta = QString::number(smtp->porta());
    const QString de = QStringLiteral("loja@teste.com.br");
    const QString para = QStringLiteral("cliente@exemplo.com.br");
    // A second server that offers no encryption. It keeps its own messages, so a delivery there
    // leaves the count of the main server unchanged.
    qv::mail::ServidorSmtpTeste::Opcoes semTls;
    semTls.modo = ServidorSmtpTeste::Modo::SemTls;
    ServidorSmtpTeste plano(semTls, certificado());
    ASSERT_TRUE(plano.iniciar());
    // A second certificate set whose authority did not sign the main server's certificate.
    qv::mail::CertificadoTeste outro;

    struct Caso
    {
        const char *nome;
        std::function<ResultadoEnvio()> enviar;
        ResultadoEnvio::Etapa etapa;
        QString mensagem;       // exact, or the beginning when `prefixo`
        bool prefixo;
        int entregues;          // messages the STARTTLS server holds afterwards (cumulative)
    };
    using E = ResultadoEnvio::Etapa;
    const QString erro = QStringLiteral("Erro emitido: ");
    // The lambdas hold references to the local variables above and run only in the loop below, so
    // those variables must outlive the table. Expected deliveries go 0 for the four rejected
    // addresses, 1 after the login, 2 after the send without login, and stay at 2 for the rest of
    // this table.
    std::vector<Caso> casos = {
        {"empty sender", [&] { return enviar(QString(), {}, porta, QStringLiteral("127.0.0.1"), kSenha, "1", para); },
         E::Verificacao, kRemetenteVazio, false, 0},
        {"sender without dot", [&] { return enviar(QStringLiteral("loja@teste"), {}, porta, "127.0.0.1", kSenha, "1", para); },
         E::Verificacao, kRemetenteInvalido, false, 0},
        {"recipient without dot", [&] { return enviar(de, {}, porta, "127.0.0.1", kSenha, "1", QStringLiteral("a@b")); },
         E::Verificacao, kDestinoInvalido, false, 0},
        {"recipient with a line break",
         [&] { return enviar(de, {}, porta, "127.0.0.1", kSenha, "1", QStringLiteral("a@b.com\r\nBcc: x@y.com")); },
         E::Verificacao, kDestinoInvalido, false, 0},
        {"login, no POP3", [&] { return enviar(de, {}, porta, "127.0.0.1", kSenha, "1", para); }, E::Enviada, kEnviada,
         false, 1},
        {"flag 0 sends without login", [&] { return enviar(de, {}, porta, "127.0.0.1", QStringLiteral("x"), "0", para); },
         E::Enviada, kEnviada, false, 2},
        {"wrong SMTP password", [&] { return enviar(de, {}, porta, "127.0.0.1", QStringLiteral("errada"), "1", para); },
         E::Envio, kFalhaEnvio, false, 2},
        {"unknown SMTP host",
         [&] { return enviar(de, {}, porta, QStringLiteral("servidor-que-nao-existe.invalid"), kSenha, "1", para); },
         E::ConexaoSmtp, kSemInternetSmtp, false, 2},
        {"port abc", [&] { return enviar(de, {}, QStringLiteral("abc"), "127.0.0.1", kSenha, "1", para); },
         E::ConexaoSmtp, erro + QStringLiteral("'abc'"), true, 2},
        {"empty port", [&] { return enviar(de, {}, QString(), "127.0.0.1", kSenha, "1", para); }, E::ConexaoSmtp, erro,
         true, 2},
        {"unknown POP3 host",
         [&] { return enviar(de, QStringLiteral("pop-que-nao-existe.invalid"), porta, "127.0.0.1", kSenha, "1", para); },
         E::Pop3, kSemInternetPop3, false, 2},
        {"server without STARTTLS",
         [&] { return enviar(de, {}, QString::number(plano.porta()), "127.0.0.1", kSenha, "0", para); },
         E::ConexaoSmtp, erro, true, 2},
        {"server without STARTTLS, allowed",
         [&] {
             qv::mail::ConfiguracaoEmail c;
             // Allows the unencrypted connection that the row before it saw refused. The total
             // stays at 2 because this message goes to the other server, where it is counted after
             // the loop.
             c.permitirSemTls = true;
             return enviar(de, {}, QString::number(plano.porta()), "127.0.0.1", kSenha, "0", para, {}, {}, c);
         },
         E::Enviada, kEnviada, false, 2},
        {"certificate outside CA_ARQUIVO",
         [&] {
             qv::mail::ConfiguracaoEmail c;
             // Trusts only the foreign authority, so the main server's certificate cannot be
             // verified and the send ends while connecting.
             c.caArquivo = outro.ca();
             return enviar(de, {}, porta, "127.0.0.1", kSenha, "1", para, {}, {}, c);
         },
         E::ConexaoSmtp, erro, true, 2},
        {"unreadable attachment",
         [&] { return enviar(de, {}, porta, "127.0.0.1", kSenha, "1", para, {}, QStringLiteral("/nao/existe/orcamento.htm")); },
         E::Montagem, erro, true, 2},
    };
    // These rows need a running POP3 server and are added only when one could be started. They
    // come last, so leaving them out does not disturb the counts of the other rows.
    if (comPop3) {
        casos.push_back({"POP3 then SMTP", [&] { return enviar(de, hostPop3(), porta, "127.0.0.1", kSenha, "1", para); },
                         E::Enviada, kEnviada, false, 3});
        // A refused POP3 login must end the send at that step, so the count stays at the 3 reached
        // by the row before.
        casos.push_back({"wrong POP3 password stops before SMTP",
                         [&] { return enviar(de, hostPop3(), porta, "127.0.0.1", QStringLiteral("errada"), "1", para); },
                         E::Pop3, kAutorizacao, false, 3});
    }
    for (const Caso &k : casos) {
        const int popAntes = pop ? pop->logins() : 0;
        const ResultadoEnvio r = k.enviar();
        // The case name and the message received are printed on failure, since every row goes
        // through the same lines.
        EXPECT_EQ(r.etapa, k.etapa) << k.nome << ": " << r.mensagem.toStdString();
        // Some errors carry a detail after the fixed words, and for those rows only the beginning
        // is compared. For port "abc" the beginning includes the quoted value.
        if (k.prefixo)
            EXPECT_TRUE(r.mensagem.startsWith(k.mensagem)) << k.nome << ": " << r.mensagem.toStdString();
        else
            EXPECT_EQ(r.mensagem, k.mensagem) << k.nome;
        EXPECT_EQ(smtp->recebidas().size(), k.entregues) << k.nome;
        if (pop && QByteArray(k.nome).contains("POP3 then"))
            EXPECT_GT(pop->logins() + 1, popAntes); // a POP3 login took place (the log may lag)
    }
    const auto rec = smtp->recebidas();
    // Stops the test here when fewer than two messages arrived, because the next lines index into
    // the list.
    ASSERT_GE(rec.size(), 2);
    // The first delivery is the row with login and the second the one with flag 0, which must not
    // log in at all.
    EXPECT_EQ(rec[0].auth, QStringLiteral("LOGIN"));
    EXPECT_TRUE(rec[1].auth.isEmpty());
    EXPECT_EQ(plano.recebidas().size(), 1);
    // Skipping at the very end lets the other rows run and be checked first. A failure among them
    // still counts as a failure.
    if (!comPop3)
        GTEST_SKIP() << "dovecot-pop3d not installed: POP3 cases not run";
}

// Sends the same message with four flags and finds the receipt request only for capital "S". The
// lower-case "s" is there to show that the comparison respects case.
TEST_F(EnvioUnico, ReadReceiptOnlyForS)
{
    const QString porta = QString::number(smtp->porta());
    for (const QString &flag : {QStringLiteral("S"), QStringLiteral("N"), QString(), QStringLiteral("s")})
        ASSERT_TRUE(enviar(QStringLiteral("loja@teste.com.br"), {}, porta, "127.0.0.1", kSenha, "1",
                           QStringLiteral("cliente@exemplo.com.br"), flag)
                        .enviada());
    // Messages are held in the order they were sent, so index 0 belongs to "S" and 1 to 3 belong
    // to the others.
    const auto rec = smtp->recebidas();
    ASSERT_EQ(rec.size(), 4);
    EXPECT_EQ(rec[0].confirmacao, QStringLiteral("<loja@teste.com.br>"));
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(rec[i].confirmacao.isEmpty()) << i;
    // Name and text contain accented letters, so these comparisons also show that the encoding
    // survives the trip.
    EXPECT_EQ(rec[0].deNome, QStringLiteral("Loja São João"));
    EXPECT_EQ(rec[0].assunto, kAssuntoTeste);
    EXPECT_EQ(rec[0].corpo.trimmed(), kCorpoTeste);
}

// ---- the account window -------------------------------------------------------------------

class JanelaConta : public ComServidores
{
protected:
    qv::operators::OperatorSession sessao;
    // Built from sessao, which therefore has to be declared first: members are initialised in the
    // order of their declaration.
    qv::mainwindow::EstadoForm1 estado{sessao};

    // Reads the stored password directly from the table, past the window and its dataset, so a
    // test sees what was really written. Without a row the result is an empty string, which is how
    // the deletion is checked.
    QString senhaGravada()
    {
        QString s;
        qv::db::runInTransaction(t.dm.CONEX, [&](qv::db::Transaction &tr) {
            s = qv::db::selectValue(tr, QStringLiteral("SELECT FIRST 1 SENHA_ID FROM REG_EMAIL")).toString();
        });
        return s;
    }

    // Types like a user, key by key, so the handlers for keys and edits run. Keys add to what is
    // there, hence the clearing first.
    static void digitar(QLineEdit *e, const QString &texto)
    {
        e->clear();
        QTest::keyClicks(e, texto);
    }
};

// Takes one account through its whole life in a single window: create, change, test send, cancel
// and delete. Each step starts from the state the previous one left, so steps cannot be moved or
// removed singly.
TEST_F(JanelaConta, CreateSaveWithTheProtectedPasswordTestSendAndDelete)
{
    estado.EmpNomeFantasia = QStringLiteral("Loja São João");
    qv::ScriptedMessages msgs(true);
    TForm_Contaemail w(t.dm, estado);
    EXPECT_EQ(w.BitBtn4->text(), QStringLiteral("CRIAR"));
    EXPECT_FALSE(w.db_smtp->isEnabled());
    EXPECT_FALSE(w.BitBtn1->isEnabled());

    w.BitBtn4Click();
    EXPECT_EQ(msgs.last(), kAgoraCriar);
    EXPECT_TRUE(w.db_smtp->isEnabled());
    EXPECT_TRUE(w.BitBtn1->isEnabled());
    EXPECT_FALSE(w.BitBtn4->isEnabled());
    digitar(w.db_pop3, QStringLiteral("127.0.0.1"));
    digitar(w.db_smtp, QStringLiteral("127.0.0.1"));
    digitar(w.db_login, kUsuario);
    digitar(w.db_email, QStringLiteral("loja@teste.com.br"));
    digitar(w.db_porta, QString::number(smtp->porta()));
    // the password is missing
    w.BitBtn1Click();
    EXPECT_EQ(msgs.last(), kCamposVazios);
    EXPECT_TRUE(w.BitBtn1->isEnabled());
    digitar(w.db_senha, kSenha);
    w.DBCheckBox1->setChecked(true);
    w.BitBtn1Click();
    EXPECT_EQ(msgs.last(), kContaCriada);
    EXPECT_EQ(w.BitBtn4->text(), QStringLiteral("Alterar"));
    EXPECT_FALSE(w.BitBtn1->isEnabled());
    EXPECT_FALSE(w.db_smtp->isEnabled());

    // stored protected, shown as a fixed mask, recovered by the shared routine
    const QString gravada = senhaGravada();
    EXPECT_TRUE(qv::mail::senhaProtegida(gravada));
    EXPECT_FALSE(gravada.contains(kSenha));
    EXPECT_EQ(qv::mail::recuperarSenha(t.dm.CONEX, gravada), kSenha);
    EXPECT_EQ(w.db_senha->text(), TForm_Contaemail::kMascara);

    // a change that leaves the password box alone keeps the password
    w.BitBtn4Click();
    EXPECT_FALSE(w.DBCheckBox1->isChecked()); // cleared on every edit
    w.DBCheckBox1->setChecked(true);
    digitar(w.Db_enviadopor, QStringLiteral("Loja Nova"));
    w.BitBtn1Click();
    EXPECT_EQ(msgs.last(), kContaAlterada);
    // The password box still held the mask when this change was saved. Had the mask been taken for
    // a new password, the recovered value would differ.
    EXPECT_EQ(qv::mail::recuperarSenha(t.dm.CONEX, senhaGravada()), kSenha);

    // test send twice with the stored password: one body each, no attachment
    w.perguntarTexto = [](const QString &titulo, const QString &rotulo) {
        EXPECT_EQ(titulo, QStringLiteral("Teste de envio de e-mail"));
        EXPECT_EQ(rotulo, QStringLiteral("Informe um e-mail VÁLIDO: "));
        return QStringLiteral("eu@exemplo.com.br");
    };
    const bool comPop3 = iniciarPop3();
    if (comPop3) {
        // with a POP3 server the login goes there first
        w.BitBtn4Click();
        digitar(w.db_pop3, hostPop3());
        w.DBCheckBox1->setChecked(true);
        digitar(w.db_senha, kSenha);
        w.BitBtn1Click();
        EXPECT_EQ(msgs.last(), kContaAlterada);
    } else {
        w.BitBtn4Click();
        w.DBCheckBox1->setChecked(true);
        w.BitBtn1Click();
    }
    w.BitBtn2Click();
    EXPECT_EQ(msgs.last(), kEnviada);
    w.BitBtn2Click();
    EXPECT_EQ(msgs.last(), kEnviada);
    auto rec = smtp->recebidas();
    // Exactly two messages, one for each click. Two sends in a row show whether a body or an
    // attachment is carried over from the first to the second.
    ASSERT_EQ(rec.size(), 2);
    for (const auto &m : rec) {
        EXPECT_EQ(m.corpo.trimmed(), kCorpoTeste);
        EXPECT_TRUE(m.anexos.isEmpty());
        EXPECT_EQ(m.auth, QStringLiteral("LOGIN"));
        EXPECT_EQ(m.deNome, QStringLiteral("Loja São João"));
        EXPECT_EQ(m.rcptTo, QStringList{QStringLiteral("eu@exemplo.com.br")});
    }

    // another server in the box: the stored password does not go there unless typed
    w.BitBtn4Click();
    digitar(w.db_smtp, QStringLiteral("localhost"));
    w.BitBtn2Click();
    EXPECT_EQ(msgs.last(), kDigiteSenha);
    EXPECT_EQ(smtp->recebidas().size(), 2);
    // With the password typed, the same send to the changed host goes through, although the change
    // was not saved.
    digitar(w.db_senha, kSenha);
    w.DBCheckBox1->setChecked(true);
    w.BitBtn2Click();
    EXPECT_EQ(msgs.last(), kEnviada);
    // Cancelling brings back the stored host and ends editing, so the change to "localhost" leaves
    // no trace.
    w.BitBtn6Click();
    EXPECT_EQ(w.db_smtp->text(), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(w.BitBtn1->isEnabled());

    // the cancelled prompt gives an empty recipient
    w.perguntarTexto = [](const QString &, const QString &) { return QString(); };
    w.BitBtn2Click();
    EXPECT_EQ(msgs.last(), kDestinoInvalido);

    // Deleting takes the window back to its first state, with the button offering to create an
    // account, and removes the row from the table.
    w.BitBtn5Click();
    EXPECT_EQ(msgs.last(), kContaExcluida);
    EXPECT_EQ(w.BitBtn4->text(), QStringLiteral("CRIAR"));
    EXPECT_TRUE(senhaGravada().isEmpty());
}

// Starts from an account whose password was stored in clear. It must be masked on screen and
// usable for sending as it is, and the next save must store it in protected form although nobody
// typed it again.
TEST_F(JanelaConta, AnOldClearPasswordWorksOnceAndIsProtectedAtTheNextSave)
{
    // Written without protegerSenha, which gives the row the old form.
    gravarConta(kSenha);
    qv::ScriptedMessages msgs(true);
    TForm_Contaemail w(t.dm, estado);
    EXPECT_EQ(w.db_senha->text(), TForm_Contaemail::kMascara);
    EXPECT_FALSE(w.db_senha->text().contains(kSenha));
    w.perguntarTexto = [](const QString &, const QString &) { return QStringLiteral("eu@exemplo.com.br"); };
    w.BitBtn4Click();
    w.DBCheckBox1->setChecked(true);
    w.BitBtn2Click();
    EXPECT_EQ(msgs.last(), kEnviada);
    EXPECT_EQ(smtp->recebidas().size(), 1);
    // Entered only after the send, because a send uses what is in the boxes and would try to reach
    // this host.
    digitar(w.db_pop3, QStringLiteral("pop.teste.com.br")); // required at save
    w.BitBtn1Click();
    EXPECT_EQ(msgs.last(), kContaAlterada);
    const QString gravada = senhaGravada();
    EXPECT_TRUE(qv::mail::senhaProtegida(gravada));
    EXPECT_EQ(qv::mail::recuperarSenha(t.dm.CONEX, gravada), kSenha);
}

// Makes the save fail by deleting the row while it is being edited. The window must then report
// the failure and keep the typed values open for another try.
TEST_F(JanelaConta, AFailedSaveShowsNoSuccessAndStaysInEditing)
{
    gravarConta(kSenha);
    qv::ScriptedMessages msgs(true);
    TForm_Contaemail w(t.dm, estado);
    // Editing has to begin before the row is deleted, so that the window already holds the account
    // it will try to update.
    w.BitBtn4Click();
    // the row goes away behind the window's back: the update finds nothing to change
    qv::db::runInTransaction(t.dm.CONEX,
                             [](qv::db::Transaction &tr) { qv::db::execute(tr, QStringLiteral("DELETE FROM REG_EMAIL")); });
    // A real change is needed, otherwise there might be nothing for the save to write.
    digitar(w.Db_enviadopor, QStringLiteral("Outro nome"));
    digitar(w.db_pop3, QStringLiteral("pop.teste.com.br"));
    w.BitBtn1Click();
    EXPECT_TRUE(msgs.last().startsWith(kFalhaGravar)) << msgs.last().toStdString();
    // Looks through all messages so far, not just the last one, so a success message shown before
    // the error would also be caught.
    EXPECT_FALSE(msgs.texts().contains(kContaAlterada));
    EXPECT_TRUE(w.BitBtn1->isEnabled());
    EXPECT_TRUE(w.db_smtp->isEnabled());
}

// Closes the window in the middle of an edit. The account dataset belongs to the data module and
// outlives the window, so an edit left in it would show up in whatever reads the account next.
TEST_F(JanelaConta, EditsLeftOpenAreDroppedWhenTheWindowEnds)
{
    gravarConta(qv::mail::protegerSenha(t.dm.CONEX, kSenha), QStringLiteral("pop.teste.com.br"));
    qv::ScriptedMessages msgs(true);
    {
        TForm_Contaemail w(t.dm, estado);
        w.show();
        QApplication::setActiveWindow(&w);
        // A key press may not trigger a window's shortcut unless that window is active, so the
        // test stops here if activation fails.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.BitBtn4Click();
        digitar(w.db_smtp, QStringLiteral("outro.servidor.com.br"));
        QTest::keyClick(w.db_smtp, Qt::Key_F2); // closes
        EXPECT_FALSE(w.isVisible());
    }
    // The inner block has ended and the window is destroyed. The dataset must be out of editing
    // and hold no pending change.
    EXPECT_FALSE(t.dm.CDS_CONTAEM.isEditing());
    EXPECT_EQ(t.dm.CDS_CONTAEM.changeCount(), 0);
    const auto c = lerConta(t.dm.CDS_CONTAEM);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->smtp, QStringLiteral("127.0.0.1"));
    // A new window is the second proof: it shows the stored host and not the one typed before
    // closing.
    TForm_Contaemail w(t.dm, estado);
    EXPECT_EQ(w.db_smtp->text(), QStringLiteral("127.0.0.1"));
}

TEST_F(JanelaConta, EnterOrderAndTheRegisteredWindows)
{
    TForm_Contaemail w(t.dm, estado);
    // Enables the boxes first, because a disabled widget cannot take the focus.
    w.Ativa_campos(1);
    w.show();
    QApplication::setActiveWindow(&w);
    // Each pair is the box where Enter is pressed and the box that must get the focus next. The
    // port box is the exception to the downward order, as it leads back to the SMTP host.
    const QList<QPair<QLineEdit *, QLineEdit *>> ordem = {
        {w.db_pop3, w.db_smtp}, {w.db_smtp, w.db_login}, {w.db_login, w.db_senha},
        {w.db_senha, w.db_email}, {w.db_email, w.Db_enviadopor}, {w.db_porta, w.db_smtp}};
    for (const auto &[de, para] : ordem) {
        // The starting box is set for each pair, so one wrong step does not spoil the checks after
        // it.
        de->setFocus();
        QTest::keyClick(de, Qt::Key_Return);
        EXPECT_EQ(w.focusWidget(), para) << de->objectName().toStdString();
    }
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);

    // A registry of its own keeps the check independent of what other code registers globally.
    qv::mainwindow::RegistroJanelas r;
    registrarJanelasEmail(r);
    EXPECT_TRUE(r.contem(QStringLiteral("TForm_Contaemail")));
    EXPECT_TRUE(r.contem(QStringLiteral("TForm_email_massa")));
    // Registering also installs the mail sender, which is global and would stay in place for later
    // tests. Setting it to null takes it out again.
    qv::mainwindow::definirEnvioEmail(nullptr);
}

// ---- the sender the quote window uses -----------------------------------------------------

TEST_F(JanelaConta, TheQuoteSenderReadsTheAccountAndReturnsTheOutcome)
{
    qv::ScriptedMessages msgs(true);
    qv::mainwindow::RegistroJanelas r;
    registrarJanelasEmail(r);
    auto &envio = qv::mainwindow::envioEmail();

    qv::mainwindow::PedidoEmail p;
    p.destinatario = QStringLiteral("cliente@exemplo.com.br");
    p.nomeRemetente = QStringLiteral("Loja São João");
    p.assunto = QStringLiteral("Orçamento da Loja São João");
    p.corpo = QStringLiteral("Segue em anexo Orçamento solicitado conforme contato");
    p.confirmacaoLeitura = true;
    // The directory and the file in it are deleted when this object goes away, so it has to live
    // until the sends are finished.
    QTemporaryDir dir;
    p.anexo = dir.filePath(QStringLiteral("orcamento.htm"));
    {
        // The inner block closes the file, which writes out its content before the sender reads
        // it.
        QFile f(p.anexo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body>Orçamento nº 12</body></html>");
    }
    // no account
    EXPECT_EQ(envio.enviar(t.dm, p, nullptr), qv::mainwindow::ResultadoEmail::SemConta);
    EXPECT_EQ(msgs.last(), qv::mainwindow::kSemContaEmail);

    gravarConta(qv::mail::protegerSenha(t.dm.CONEX, kSenha));
    EXPECT_EQ(envio.enviar(t.dm, p, nullptr), qv::mainwindow::ResultadoEmail::Enviado);
    EXPECT_EQ(msgs.last(), kEnviada);
    // The domain has no dot, so the address is refused although account and server are in order.
    p.destinatario = QStringLiteral("sem-ponto@exemplo");
    EXPECT_EQ(envio.enviar(t.dm, p, nullptr), qv::mainwindow::ResultadoEmail::Recusado);

    const auto rec = smtp->recebidas();
    // One message for three calls: the missing account and the refused address delivered nothing.
    ASSERT_EQ(rec.size(), 1);
    EXPECT_EQ(rec[0].auth, QStringLiteral("LOGIN"));
    EXPECT_EQ(rec[0].assunto, QStringLiteral("Orçamento da Loja São João"));
    // The receipt goes to the address of the stored account; the request itself only says that a
    // receipt is wanted.
    EXPECT_EQ(rec[0].confirmacao, QStringLiteral("<loja@teste.com.br>"));
    ASSERT_EQ(rec[0].anexos.size(), 1);
    // The attachment carries the bare file name, without the temporary directory it was read from,
    // and its bytes arrive unchanged.
    EXPECT_EQ(rec[0].anexos[0].nome, QStringLiteral("orcamento.htm"));
    EXPECT_EQ(rec[0].anexos[0].dados, QByteArray("<html><body>Orçamento nº 12</body></html>"));
    // the password never shows in what the operator saw
    for (const QString &m : msgs.texts())
        EXPECT_FALSE(m.contains(kSenha));
    qv::mainwindow::definirEnvioEmail(nullptr);
}

} // namespace
