// "ENVIAR" of the quote window through the program's own e-mail sender (the customers
// subsystem's) to a real SMTP server on 127.0.0.1 (STARTTLS, LOGIN): the message that
// arrives carries the quote page as written, and the account's password shows nowhere.
#include "loja_orcamento.h"
#include "qv/customers/email/registro.h"
#include "qv/mail/senha.h"
#include "qv/mail/servidoresteste.h"
#include "qv/mainwindow/envioemail.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/sales/quotes/paginaorcamento.h"
#include "qv/sales/quotes/tform_orca.h"
#include "qv/settings/inifile.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>

using namespace qv::sales::quotes;
using testes::LojaOrcamento;

// Declared in the global namespace, where QString itself lives, so that GoogleTest finds it by
// argument-dependent lookup and shows readable text when a comparison fails.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

TEST(EnvioReal, OOrcamentoChegaAoServidorComAPaginaESemASenha)
{
    LojaOrcamento l;
    qv::mail::CertificadoTeste certificado;
    ASSERT_TRUE(certificado.ok());
    // The test certificate's CA has to be in the shop's settings before the message goes out,
    // because the STARTTLS connection below is made with that certificate.
    qv::IniFile(l.t.home.path() + QStringLiteral("/config.ini"))
        .writeString(QStringLiteral("EMAIL"), QStringLiteral("CA_ARQUIVO"), certificado.ca());
    const QString usuario = QStringLiteral("loja@teste.com.br");
    const QString senha = QStringLiteral("s3nh@DaLoja");
    qv::mail::ServidorSmtpTeste::Opcoes o;
    o.usuario = usuario;
    o.senha = senha;
    // The server is started before the account is stored, since the account row needs the port
    // that smtp.porta() reports.
    qv::mail::ServidorSmtpTeste smtp(o, certificado);
    ASSERT_TRUE(smtp.iniciar()) << smtp.erro().toStdString();
    // The password goes in through protegerSenha(), while the plain text stays in senha for the
    // searches at the end. The parameter :U fills both the login and the sender's address.
    l.con().exec(QStringLiteral("INSERT INTO REG_EMAIL (SMTP_ID, USUARIO_ID, SENHA_ID, NOME_EMAIL, AUTENTICA, ENVIADOPOR, "
                                "PORTA) VALUES ('127.0.0.1', :U, :S, :U, 1, 'LOJA TESTE', :P)"),
                 {{QStringLiteral("U"), usuario},
                  {QStringLiteral("S"), qv::mail::protegerSenha(l.con(), senha)},
                  {QStringLiteral("P"), QString::number(smtp.porta())}});

    // the program's sender, as the customers subsystem installs it at start
    qv::mainwindow::RegistroJanelas r;
    qv::customers::email::registrarJanelasEmail(r);

    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado{sessao};
    estado.EmpNomeFantasia = QStringLiteral("LOJA SÃO JOÃO");
    // Created before the window so that the messages raised while it is driven are collected for
    // the password check.
    qv::ScriptedMessages msgs(true);
    TForm_orca w(l.t.dm, estado);
    w.show();
    // The exit handlers are called by hand because setText() does not move the focus, so leaving
    // the field would go unnoticed. The quote is concluded before its e-mail panel is used.
    w.btn_novoClick();
    w.TIPO_ORCM->setCurrentIndex(0);
    w.DBEdit1->setText(QStringLiteral("1"));
    w.DBEdit1Exit();
    w.E_CODPROD->setText(QStringLiteral("101"));
    w.E_CODPRODExit();
    w.E_QUANT->setText(QStringLiteral("2"));
    w.Button2Click();
    w.BTN_CONCLUIRClick();
    w.Btn_emailClick();
    w.Edit3->setText(QStringLiteral("JOSÉ"));
    w.Edit4->setText(QStringLiteral("VENDEDOR"));
    w.CheckBox1->setChecked(true);
    w.Button4Click();

    const auto rec = smtp.recebidas();
    // A fatal check, because the lines below index the first message.
    ASSERT_EQ(rec.size(), 1);
    EXPECT_TRUE(rec[0].tls);
    // Only customer code 1 was typed, so this address can only have come from the customer's row.
    EXPECT_EQ(rec[0].rcptTo, QStringList{QStringLiteral("maria@exemplo.com.br")});
    EXPECT_EQ(rec[0].assunto, QStringLiteral("Orçamento da LOJA SÃO JOÃO"));
    EXPECT_EQ(rec[0].corpo.trimmed(), QStringLiteral("Segue em anexo Orçamento solicitado conforme contato"));
    EXPECT_FALSE(rec[0].confirmacao.isEmpty());
    ASSERT_EQ(rec[0].anexos.size(), 1);
    EXPECT_EQ(rec[0].anexos[0].nome, QStringLiteral("orcamento.htm"));
    QFile pagina(caminhoPaginaOrcamento());
    ASSERT_TRUE(pagina.open(QIODevice::ReadOnly));
    // Equality with the file on disk shows that the mail encoding left the page's bytes unchanged.
    // The search for the customer's name then rules out a match between two empty pages.
    EXPECT_EQ(rec[0].anexos[0].dados, pagina.readAll());
    EXPECT_TRUE(rec[0].anexos[0].dados.contains("MARIA DA SILVA"));
    for (const QString &m : msgs.texts())
        EXPECT_FALSE(m.contains(senha));
    EXPECT_FALSE(rec[0].corpo.contains(senha));
    // The sender is installed for the whole process, so it is taken out before other tests run.
    qv::mainwindow::definirEnvioEmail(nullptr);
    w.close();
}

} // namespace
