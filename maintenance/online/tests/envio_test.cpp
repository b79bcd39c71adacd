// The daily pages sent through real local servers: SMTP on aiosmtpd (STARTTLS, LOGIN) and
// POP3 on dovecot, both with a certificate made by the test; the panel driven as the
// operator does.
#include "qv/datamodule/testing.h"
#include "qv/mail/senha.h"
#include "qv/mail/servidoresteste.h"
#include "qv/mainwindow/servicos.h"
#include "qv/maintenance/online/enviodiario.h"
#include "qv/maintenance/online/panel_transweb.h"
#include "qv/messages.h"
#include "qv/settings/inifile.h"
#include "servidorhttps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace qv::maintenance::online;

namespace {

const QString kUsuario = QStringLiteral("envio2@loja.com.br");
const QString kSenha = QStringLiteral("S3nh@-da-Instala\xE7\xE3o");

struct Envio : ::testing::Test
{
    qv::datamodule::TestDataModule t;
    qv::mail::CertificadoTeste cert;
    qv::mail::ServidorSmtpTeste smtp{{.usuario = kUsuario, .senha = kSenha}, cert};
    qv::mail::ServidorPop3Teste pop{kUsuario, kSenha, cert};

    qv::IniFile ini() { return qv::IniFile(QDir(t.home.path()).filePath("config.ini")); }

    void SetUp() override
    {
        if (!qv::mail::ServidorPop3Teste::disponivel())
            GTEST_SKIP() << "dovecot is not installed";
        ASSERT_TRUE(cert.ok());
        ASSERT_TRUE(smtp.iniciar()) << smtp.erro().toStdString();
        ASSERT_TRUE(pop.iniciar()) << pop.erro().toStdString();
        contas(smtp.porta());
        gravarSenhaTransmissao(t.dm.CONEX, kSenha);
        ini().writeString("EMAIL", "CA_ARQUIVO", cert.ca());
    }
    void contas(int portaSmtp)
    {
        auto i = ini();
        i.writeString("TRANS_DADOS_CONTA", "SERVIDOR", "127.0.0.1");
        i.writeInteger("TRANS_DADOS_CONTA", "PORTA", portaSmtp);
        i.writeInteger("TRANS_DADOS_CONTA", "PORTA_POP3", pop.portaStls());
        i.writeString("TRANS_DADOS_CONTA", "CONTAS", "envio1@loja.com.br;" + kUsuario);
    }
    std::unique_ptr<Panel_TransWeb> painel()
    {
        return std::make_unique<Panel_TransWeb>(t.dm.CONEX, "LOJA DA ESQUINA",
                                                EmpresaPaginas{"ESQUINA COMÉRCIO LTDA", "12.345.678/0001-95"});
    }
    void caixaDeHoje()
    {
        t.dm.CONEX.exec("INSERT INTO CAIXA (SEQ, DT_CAIXA, DESCRICAO, TOTAL_PG, TIPO, ESPECIE, CATEGORIA) "
                        "VALUES (1, :D, 'VENDA', 10, 'C', 'Dinheiro', 17)",
                        {{"D", QDate::currentDate()}});
    }
};

QString nomes(const QList<qv::mail::MensagemRecebida::Anexo> &anexos)
{
    QStringList n;
    for (const auto &a : anexos)
        n << a.nome;
    return n.join(',');
}

// The operator types the addresses and clicks the send picture.
void enviarPara(Panel_TransWeb &w, const QString &enderecos)
{
    w.Ed_EndecoEmail->setText(enderecos);
    QTest::mouseClick(w.Image7, Qt::LeftButton);
}

} // namespace

TEST_F(Envio, UmaMensagemParaTodosOsDestinatariosComAsPaginasMarcadasEmOrdem)
{
    caixaDeHoje();
    qv::ScriptedMessages m(false);
    auto w = painel();
    w->Ed_EndecoEmail->setText(" dono@loja.com.br ; gerente@loja.com.br;");
    // ticked in another order than the pages'
    w->Check_CReceber->setChecked(true);
    w->Check_CPagar->setChecked(true);
    w->Check_Caixa->setChecked(true);
    w->Check_ResumoV->setChecked(true);
    ASSERT_EQ(w->cmb_email_enviar->count(), 2);
    w->cmb_email_enviar->setCurrentIndex(1);
    QTest::mouseClick(w->Image7, Qt::LeftButton);
    ASSERT_EQ(m.texts(), QStringList{kEnviados}) << m.texts().join(" | ").toStdString();
    const auto r = smtp.recebidas();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].rcptTo, (QStringList{"dono@loja.com.br", "gerente@loja.com.br"}));
    EXPECT_EQ(r[0].para, "dono@loja.com.br, gerente@loja.com.br");
    EXPECT_EQ(r[0].deEndereco, kUsuario);
    EXPECT_EQ(r[0].deNome, "Sistema Quorvel - LOJA DA ESQUINA");
    EXPECT_EQ(r[0].assunto, "Arquivos do dia");
    EXPECT_EQ(r[0].corpo.trimmed(), (kCorpo + " dono@loja.com.br ; gerente@loja.com.br;").trimmed());
    EXPECT_TRUE(r[0].tls);
    EXPECT_EQ(r[0].auth, "LOGIN");
    EXPECT_EQ(nomes(r[0].anexos), "caixa.htm,resVendas.htm,contasPagar.htm,contasReceber.htm");
    // each attachment is the page written for today, as it is on disk (Latin-1)
    for (const auto &a : r[0].anexos) {
        SCOPED_TRACE(a.nome.toStdString());
        QFile f(QDir(t.home.path()).filePath("Rel_html/" + a.nome));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.dados, f.readAll());
        EXPECT_EQ(a.tipo, "text/html");
    }
    EXPECT_TRUE(r[0].anexos[0].dados.contains("<td>VENDA</td>"));
    EXPECT_TRUE(r[0].anexos[0].dados.contains("TOTAL DE CR\xC9" "DITO"));
    EXPECT_GE(pop.logins(), 1);

    // two pages ticked: only those, still in the pages' order, to the one address typed
    w->Check_ResumoV->setChecked(false);
    w->Check_CPagar->setChecked(false);
    enviarPara(*w, "dono@loja.com.br");
    EXPECT_EQ(m.last(), kEnviados);
    const auto r2 = smtp.recebidas();
    ASSERT_EQ(r2.size(), 2);
    EXPECT_EQ(r2[1].rcptTo, QStringList{"dono@loja.com.br"});
    EXPECT_EQ(nomes(r2[1].anexos), "caixa.htm,contasReceber.htm");
}

TEST_F(Envio, DestinatarioRecusadoNaoEnviaANinguemECorrigidoEnvia)
{
    qv::mail::ServidorSmtpTeste recusa{{.usuario = kUsuario, .senha = kSenha, .recusar = {"antigo@loja.com.br"}}, cert};
    ASSERT_TRUE(recusa.iniciar()) << recusa.erro().toStdString();
    contas(recusa.porta());
    qv::ScriptedMessages m(false);
    auto w = painel();
    w->cmb_email_enviar->setCurrentIndex(1);
    w->Check_Caixa->setChecked(true);
    enviarPara(*w, "dono@loja.com.br;antigo@loja.com.br");
    ASSERT_EQ(m.shown().size(), 1u);
    EXPECT_EQ(m.shown()[0].text, kFalhaEnvio + "Sorry, no mailbox here by that name. (#5.1.1)");
    EXPECT_TRUE(recusa.recebidas().isEmpty());   // not even to the accepted address
    enviarPara(*w, "dono@loja.com.br");
    EXPECT_EQ(m.last(), kEnviados);
    const auto r = recusa.recebidas();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].rcptTo, QStringList{"dono@loja.com.br"});
    EXPECT_EQ(nomes(r[0].anexos), "caixa.htm");
}

TEST_F(Envio, NenhumaPaginaMarcadaEnviaSoOCorpo)
{
    qv::ScriptedMessages m(false);
    auto w = painel();
    w->cmb_email_enviar->setCurrentIndex(1);
    w->Ed_EndecoEmail->setText("dono@loja.com.br");
    QTest::mouseClick(w->Image7, Qt::LeftButton);
    ASSERT_EQ(m.texts(), QStringList{kEnviados});
    const auto r = smtp.recebidas();
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(r[0].anexos.isEmpty());
    EXPECT_EQ(r[0].deEndereco, kUsuario);
    // the pages were built all the same
    for (const QString &n : PaginasDiarias::paginas())
        EXPECT_TRUE(QFile::exists(QDir(t.home.path()).filePath("Rel_html/" + n)));
}

TEST_F(Envio, EnderecoVazioOuInvalidoNaoEnviaNadaECorrigidoEnvia)
{
    qv::ScriptedMessages m(false);
    auto w = painel();
    w->cmb_email_enviar->setCurrentIndex(1);
    w->Ed_EndecoEmail->setText("  ");
    QTest::mouseClick(w->Image7, Qt::LeftButton);
    w->Ed_EndecoEmail->setText("dono@loja.com.br; gerente arroba loja");
    QTest::mouseClick(w->Image7, Qt::LeftButton);
    EXPECT_EQ(m.texts(), (QStringList{kEmailVazio, kEmailInvalido + "gerente arroba loja"}));
    EXPECT_TRUE(smtp.recebidas().isEmpty());
    EXPECT_FALSE(QDir(QDir(t.home.path()).filePath("Rel_html")).exists());   // nothing built either
    w->Ed_EndecoEmail->setText("dono@loja.com.br;gerente@loja.com.br");
    QTest::mouseClick(w->Image7, Qt::LeftButton);
    EXPECT_EQ(m.last(), kEnviados);
    const auto r = smtp.recebidas();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].rcptTo, (QStringList{"dono@loja.com.br", "gerente@loja.com.br"}));
}

TEST_F(Envio, LimitePorHoraDoProvedorMostraOAviso)
{
    qvtest::ServidorSmtpLimite limite(cert, kUsuario, kSenha);
    ASSERT_TRUE(limite.iniciar()) << limite.erro().toStdString();
    contas(limite.porta());
    qv::ScriptedMessages m(false);
    auto w = painel();
    w->cmb_email_enviar->setCurrentIndex(1);
    w->Ed_EndecoEmail->setText("dono@loja.com.br");
    w->Check_CPagar->setChecked(true);
    QTest::mouseClick(w->Image7, Qt::LeftButton);
    ASSERT_EQ(m.shown().size(), 1u);
    EXPECT_EQ(m.shown()[0].text, kLimiteHora);
    EXPECT_EQ(m.shown()[0].title, "Quorvel");
    EXPECT_EQ(m.shown()[0].icon, qv::MsgIcon::Warning);
}

TEST_F(Envio, SenhaErradaNoPop3ParaAntesDoSmtp)
{
    gravarSenhaTransmissao(t.dm.CONEX, "outra");
    qv::ScriptedMessages m(false);
    auto w = painel();
    w->cmb_email_enviar->setCurrentIndex(1);
    w->Ed_EndecoEmail->setText("dono@loja.com.br");
    QTest::mouseClick(w->Image7, Qt::LeftButton);
    ASSERT_EQ(m.shown().size(), 1u);
    EXPECT_TRUE(m.shown()[0].text.startsWith(kFalhaPop3)) << m.shown()[0].text.toStdString();
    EXPECT_FALSE(m.shown()[0].text.contains("outra"));
    EXPECT_TRUE(smtp.recebidas().isEmpty());
}

TEST_F(Envio, SenhaEmClaroNoArquivoFicaProtegidaNoPrimeiroUso)
{
    ini().writeString("TRANS_DADOS_CONTA", "SENHA", kSenha);
    PedidoEnvio p;
    p.enderecos = "dono@loja.com.br";
    p.conta = 1;
    p.empresa = "LOJA";
    const ResultadoEnvio r = enviarPaginas(t.dm.CONEX, p);
    EXPECT_TRUE(r.enviado()) << r.mensagem.toStdString();
    const QString guardada = ini().readString("TRANS_DADOS_CONTA", "SENHA");
    EXPECT_TRUE(qv::mail::senhaProtegida(guardada));
    EXPECT_FALSE(guardada.contains(kSenha));
    EXPECT_EQ(qv::mail::recuperarSenha(t.dm.CONEX, guardada), kSenha);
}

TEST_F(Envio, FalhaAoGerarAsPaginasNaoEnviaNada)
{
    const QString pasta = QDir(t.home.path()).filePath("Rel_html");
    QDir().mkpath(pasta);
    QFile velho(pasta + "/caixa.htm");
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("página de ontem");
    velho.close();
    t.dm.CONEX.close();   // the builders cannot read
    PedidoEnvio p;
    p.enderecos = "dono@loja.com.br";
    p.caixa = true;
    const ResultadoEnvio r = enviarPaginas(t.dm.CONEX, p);
    EXPECT_EQ(r.tipo, ResultadoEnvio::Tipo::Erro);
    EXPECT_TRUE(r.mensagem.startsWith(kFalhaPaginas)) << r.mensagem.toStdString();
    EXPECT_FALSE(QFile::exists(pasta + "/caixa.htm"));
    EXPECT_TRUE(smtp.recebidas().isEmpty());
}

TEST_F(Envio, PainelLeAsConfiguracoesEFecharSemEnderecoMantemAsAnteriores)
{
    qv::ScriptedMessages m(false);
    {
        auto w = painel();
        EXPECT_EQ(w->size(), QSize(688, 516));
        EXPECT_EQ(w->cmb_email_enviar->currentIndex(), 0);
        w->Ed_EndecoEmail->setText("dono@loja.com.br");
        w->Check_ResumoV->setChecked(true);
        w->Check_CReceber->setChecked(true);
        w->cmb_email_enviar->setCurrentIndex(1);
        QTest::mouseClick(w->Image6, Qt::LeftButton);
    }
    EXPECT_EQ(ini().readString("TRANS_DADOS_EMAIL", "e-mail"), "dono@loja.com.br");
    EXPECT_EQ(ini().readString("TRANS_DADOS_EMAIL", "ResVendas"), "1");
    EXPECT_EQ(ini().readString("TRANS_DADOS_EMAIL", "Caixa"), "0");
    EXPECT_EQ(ini().readInteger("TRANS_DADOS_EMAIL", "EmailEnviar", -1), 1);
    {
        auto w = painel();   // opened again: as it was left
        EXPECT_EQ(w->Ed_EndecoEmail->text(), "dono@loja.com.br");
        EXPECT_FALSE(w->Check_Caixa->isChecked());
        EXPECT_TRUE(w->Check_ResumoV->isChecked());
        EXPECT_FALSE(w->Check_CPagar->isChecked());
        EXPECT_TRUE(w->Check_CReceber->isChecked());
        EXPECT_EQ(w->cmb_email_enviar->currentIndex(), 1);
        // emptied and closed: the earlier settings stay
        w->Ed_EndecoEmail->clear();
        w->Check_ResumoV->setChecked(false);
        w->Check_Caixa->setChecked(true);
        w->close();
    }
    EXPECT_EQ(ini().readString("TRANS_DADOS_EMAIL", "e-mail"), "dono@loja.com.br");
    EXPECT_EQ(ini().readString("TRANS_DADOS_EMAIL", "ResVendas"), "1");
    EXPECT_EQ(ini().readString("TRANS_DADOS_EMAIL", "Caixa"), "0");
    EXPECT_TRUE(m.shown().empty());
}

TEST_F(Envio, AbrirPastaCriaEAbreRelHtml)
{
    QStringList abertos;
    qv::mainwindow::definirAbridor([&](const QString &a) {
        abertos << a;
        return true;
    });
    auto w = painel();
    QTest::mouseClick(w->Button1, Qt::LeftButton);
    qv::mainwindow::definirAbridor({});
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(QFileInfo(abertos[0]).fileName(), "Rel_html");
    EXPECT_TRUE(QFileInfo(abertos[0]).isDir());
}

#include "fixture.h"
#include "qv/maintenance/online/registro.h"

#include <QTimer>

TEST(TransmitirDados, MenuAbreOPainelPeloRegistroComOsDadosDaEmpresa)
{
    qvtest::Ambiente a;
    a.logar(1);
    a.registro.remover("TransmitirDados");
    registrarJanelasOnline(a.registro);
    qv::mainwindow::TForm1 &w = a.criar();
    w.estado().EmpNomeFantasia = "LOJA DA ESQUINA";
    QString titulo;
    QSize tamanho;
    QTimer::singleShot(0, [&] {
        auto *p = qobject_cast<Panel_TransWeb *>(QApplication::activeModalWidget());
        if (!p)
            return;
        titulo = p->windowTitle();
        tamanho = p->size();
#ifdef QV_GRAB_DIR
        QDir().mkpath(QV_GRAB_DIR);
        p->grab().save(QStringLiteral(QV_GRAB_DIR "/Panel_TransWeb.png"));
#endif
        p->close();
    });
    EXPECT_TRUE(w.executar("RANSMITIRDADOS1Click"));
    EXPECT_EQ(titulo, QStringLiteral("QUORVEL - GERAÇÃO DE PÁGINAS HTML PARA ENVIO POR EMAIL"));
    EXPECT_LE(tamanho.width(), 1366);
    EXPECT_LE(tamanho.height(), 768);
}
