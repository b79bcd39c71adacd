// What the configuration window reads, checks and writes, on real config.ini files and
// real databases (embedded, and a private server on 127.0.0.1).
#include "qv/configwindow/configuracao.h"

#include "qv/config/configini.h"
#include "qv/db/testing.h"
#include "qv/messages.h"
#include "qv/settings/registry.h"
#include "testhome.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv::configwindow;
namespace cfg = qv::config;

namespace {

// Member order matters here: home sets QUORVEL_HOME and supplies the path that ini is built from,
// so it must be declared before ini. gtest builds a new fixture for each test, which gives every
// test its own folder and config.ini.
struct ConfigTest : ::testing::Test
{
    TestHome home;
    cfg::ConfigIni ini{home.ini()};
    qv::ScriptedMessages msgs;
    // Creating the file first gives the tests a known start. Several of them compare against
    // stored values they never write themselves, such as USAR_IMPRI "0" and LIMITE_ESQ "30".
    void SetUp() override { ini.criarSeAusente(); }
    // Reads the stored key directly rather than through ConfiguracaoSistema, so a check on it
    // shows what a save really wrote. An empty result is how the tests recognise a key that was
    // left alone.
    QString banco(const QString &key) const { return ini.arquivo().readString(cfg::secao::BANCO, key); }
    // The server flag is kept apart from the BANCO section, so a successful save has two places to
    // update: "SIM" goes with TIPO_SYS "1", "NÃO" with TIPO_SYS "0".
    QString svdor() const { return cfg::registro::quorvMaquina().readString(cfg::registro::SVDOR); }
};

} // namespace

// A new file has an empty TIPO_SYS, as the refused saves further down confirm. Reading it must
// still give a usable mode, and that mode is Cliente with nothing filled in.
TEST_F(ConfigTest, NeverConfiguredMachineShowsClientWithEmptyPaths)
{
    ConfiguracaoSistema c(ini);
    const TelaConfiguracao t = c.ler();
    EXPECT_EQ(t.banco.modo, ModoBanco::Cliente);
    EXPECT_TRUE(t.banco.caminhoServidor.isEmpty());
    EXPECT_TRUE(t.banco.servidor.isEmpty());
    EXPECT_EQ(t.comprovantes.TipoPapel, QStringLiteral("PAPEL A5"));
    EXPECT_EQ(t.comprovantes.ModoImpressao, 0); // created as "Rascunho"
    EXPECT_EQ(t.comprovantes.Mensagem, QStringLiteral("Obrigado pela preferência!"));
    EXPECT_TRUE(t.extras.avisoApagar);
}

TEST_F(ConfigTest, LocalTestConnectsToARealFileAndRecordsIt)
{
    qv::db::TempDatabase db(QStringLiteral("CONTROLE.FDB"));
    // Closed first so that the connection opened by testarLocal is the one being tested, with no
    // other held by this test on the same file.
    db.connection().close();
    ConfiguracaoSistema c(ini);
    // The fields are, in order: mode, local path, path on the server, server address. A local test
    // needs just the first two.
    TelaBanco t{ModoBanco::Servidor, db.path(), {}, {}};
    EXPECT_TRUE(c.testarLocal(t));
    // Connected and failed are two separate flags, so both are checked. The closing rule depends
    // on a test that failed, which is not the same as no test having been run.
    EXPECT_TRUE(c.testeConectado());
    EXPECT_FALSE(c.testeFalhou());
    EXPECT_EQ(msgs.last(), msg::TesteLocalOk);
    // No save was called: a successful local test records the mode, the path and the server flag
    // by itself.
    EXPECT_EQ(banco(cfg::chave::TIPO_SYS), QStringLiteral("1"));
    EXPECT_EQ(banco(cfg::chave::CAMINHO_BD_MAQ), db.path());
    EXPECT_EQ(svdor(), QStringLiteral("SIM"));
}

TEST_F(ConfigTest, LocalTestOfAMissingFileFailsWithTheDatabaseTextAndWritesNothing)
{
    ConfiguracaoSistema c(ini);
    // The DADOS folder is never created in the temporary home, so the path has a valid database
    // name but nothing to open.
    TelaBanco t{ModoBanco::Servidor, home.path(QStringLiteral("DADOS/CONTROLE.FDB")), {}, {}};
    EXPECT_FALSE(c.testarLocal(t));
    EXPECT_TRUE(c.testeFalhou());
    // ASSERT stops the test here if nothing was shown, because the lines below read the last
    // message.
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_TRUE(msgs.last().startsWith(msg::FalhaTeste));
    // The engine's wording is not compared, as it can differ between installations. Asking for
    // more than five characters after the prefix is enough to prove that some detail was appended.
    EXPECT_GT(msgs.last().size(), msg::FalhaTeste.size() + 5); // Firebird's own text follows
    EXPECT_TRUE(banco(cfg::chave::TIPO_SYS).isEmpty());
    // closing in client mode after a failed test ends the program
    EXPECT_TRUE(c.fechamentoEncerraPrograma({ModoBanco::Cliente, {}, {}, {}}));
}

// The file name is checked before any connection is tried. That is why the two messages are the
// name complaint followed by the refusal, with no connection failure between them.
TEST_F(ConfigTest, PathWithoutTheDatabaseNameIsRefusedAndCannotBeSavedAsClient)
{
    ConfiguracaoSistema c(ini);
    TelaBanco t{ModoBanco::Cliente, {}, QStringLiteral("/srv/dados/outro.fdb"), QStringLiteral("127.0.0.1")};
    EXPECT_FALSE(c.salvarBanco(t));
    ASSERT_EQ(msgs.texts().size(), 2);
    EXPECT_EQ(msgs.texts()[0], msg::NomeBanco);
    EXPECT_EQ(msgs.texts()[1], msg::BancoNaoIdentificadoCliente);
    EXPECT_TRUE(banco(cfg::chave::TIPO_SYS).isEmpty());
}

// A client save runs the connection test itself. The test's failure is shown first and the refusal
// second, and the keys must stay untouched rather than be half written.
TEST_F(ConfigTest, ClientSaveOfAMissingDatabaseIsRefused)
{
    ConfiguracaoSistema c(ini);
    // nothing listens on this port: the connection really fails
    TelaBanco t{ModoBanco::Cliente, {}, home.path(QStringLiteral("CONTROLE.FDB")), QStringLiteral("127.0.0.1/1")};
    EXPECT_FALSE(c.salvarBanco(t));
    EXPECT_TRUE(c.testeFalhou());
    ASSERT_EQ(msgs.texts().size(), 2);
    EXPECT_TRUE(msgs.texts()[0].startsWith(msg::FalhaTeste));
    EXPECT_EQ(msgs.texts()[1], msg::BancoNaoIdentificadoCliente);
    // Mode and address are both checked, since storing one without the other would leave a
    // configuration that cannot be opened.
    EXPECT_TRUE(banco(cfg::chave::TIPO_SYS).isEmpty());
    EXPECT_TRUE(banco(cfg::chave::SERVIDOR).isEmpty());
}

TEST_F(ConfigTest, ClientSaveAgainstARealServerWritesTheClientKeys)
{
    // A machine without the server binary skips the test instead of failing it, so the rest of the
    // suite stays usable there.
    if (!qv::db::TempServer::available())
        GTEST_SKIP() << "no Firebird server binary";
    qv::db::TempServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    const qv::db::ConnectionParams p = server.params(QStringLiteral("CONTROLE.FDB"));
    // The database has to exist before the save, because the save connects to it and refuses when
    // that fails.
    qv::db::Connection::createDatabase(p);
    // salvarBanco takes no user or password, so the private server's credentials must be in the
    // BANCO section before it is called.
    ini.arquivo().writeString(cfg::secao::BANCO, cfg::chave::USUARIO_BD, server.user());
    ini.arquivo().writeString(cfg::secao::BANCO, cfg::chave::SENHA_BD, server.password());

    ConfiguracaoSistema c(ini);
    const QString caminho = QDir(server.dir()).filePath(QStringLiteral("CONTROLE.FDB"));
    const QString endereco = QStringLiteral("127.0.0.1/%1").arg(server.port());
    EXPECT_TRUE(c.salvarBanco({ModoBanco::Cliente, {}, caminho, endereco}));
    // The whole list is compared, so the order counts: the connection test reports first, the save
    // afterwards, and nothing else is shown.
    EXPECT_EQ(msgs.texts(), (QStringList{msg::TesteServidorOk, msg::SalvaComSucesso}));
    EXPECT_EQ(banco(cfg::chave::TIPO_SYS), QStringLiteral("0"));
    EXPECT_EQ(banco(cfg::chave::CAMINHO_BD_SERV), caminho);
    EXPECT_EQ(banco(cfg::chave::SERVIDOR), endereco);
    // A client save leaves the local path empty. The server save below checks the opposite case,
    // where SERVIDOR stays empty.
    EXPECT_TRUE(banco(cfg::chave::CAMINHO_BD_MAQ).isEmpty());
    EXPECT_EQ(svdor(), QStringLiteral("NÃO"));
    EXPECT_FALSE(c.fechamentoEncerraPrograma({ModoBanco::Cliente, {}, caminho, endereco}));
    // what was saved is what the data module opens next time
    EXPECT_EQ(ini.lerBanco().textoConexao(), endereco + QLatin1Char(':') + caminho);
    // a wrong password does not pass
    ini.arquivo().writeString(cfg::secao::BANCO, cfg::chave::SENHA_BD, QStringLiteral("errada"));
    msgs.shown();
    // Emptied so that last() below can only return a message from the next call. That call uses
    // the same object, so it also shows that the password is read again for each test and not kept
    // from construction.
    qv::Messages::clearShown();
    EXPECT_FALSE(c.testarServidor({ModoBanco::Cliente, {}, caminho, endereco}));
    EXPECT_TRUE(msgs.last().startsWith(msg::FalhaTeste));
}

TEST_F(ConfigTest, ServerSaveNeedsAnExistingFile)
{
    ConfiguracaoSistema c(ini);
    EXPECT_FALSE(c.salvarBanco({ModoBanco::Servidor, home.path(QStringLiteral("nao/existe/CONTROLE.FDB")), {}, {}}));
    EXPECT_EQ(msgs.last(), msg::BancoNaoIdentificadoServidor);
    EXPECT_TRUE(banco(cfg::chave::TIPO_SYS).isEmpty());

    // The same object is used after its refusal, which shows that a failed save does not block a
    // later good one. The database's connection is not closed here, and the save must succeed all
    // the same.
    qv::db::TempDatabase db(QStringLiteral("CONTROLE.FDB"));
    EXPECT_TRUE(c.salvarBanco({ModoBanco::Servidor, db.path(), {}, {}}));
    EXPECT_EQ(msgs.last(), msg::SalvaComSucesso);
    EXPECT_EQ(banco(cfg::chave::TIPO_SYS), QStringLiteral("1"));
    EXPECT_EQ(banco(cfg::chave::CAMINHO_BD_MAQ), db.path());
    EXPECT_TRUE(banco(cfg::chave::SERVIDOR).isEmpty());
    EXPECT_EQ(svdor(), QStringLiteral("SIM"));
}

TEST_F(ConfigTest, NoChoiceIsRefusedAndClosingEndsOnlyThroughTheCallback)
{
    int encerrou = 0;
    ContextoConfiguracao ctx;
    // The lambda counts instead of quitting, so the test process survives. It holds a reference to
    // encerrou, which must therefore outlive c.
    ctx.encerrarPrograma = [&] { ++encerrou; };
    ConfiguracaoSistema c(ini, ctx);
    // An empty TelaBanco has neither mode chosen, which is a third state besides Cliente and
    // Servidor and has its own message.
    EXPECT_FALSE(c.salvarBanco({}));
    EXPECT_EQ(msgs.last(), msg::InformeOpcao);
    EXPECT_TRUE(c.fechamentoEncerraPrograma({}));
    EXPECT_EQ(msgs.last(), msg::SemCaminho);
    // fechamentoEncerraPrograma just answers whether the program should end; encerrar is what runs
    // the callback. Had the question above run it too, the count would be 2 here.
    c.encerrar();
    EXPECT_EQ(encerrou, 1);
    EXPECT_TRUE(c.fechamentoEncerraPrograma({ModoBanco::Servidor, home.path(QStringLiteral("x/CONTROLE.FDB")), {}, {}}));
    EXPECT_EQ(msgs.last(), msg::SemBancoEncerra);
}

TEST_F(ConfigTest, ReceiptSaveRules)
{
    cfg::ConfigSistema sistema;
    ContextoConfiguracao ctx;
    ctx.cfg = &sistema;
    QStringList log;
    ctx.gravarMonit = [&](const QString &t) { log << t; };
    ConfiguracaoSistema c(ini, ctx);

    // Starting from the values read keeps every other field valid, so each step below fails or
    // succeeds for the one field it changes. Changes carry over: the "44" set for the second save
    // is still there in the third.
    cfg::ConfigComprovantes r = c.ler().comprovantes;
    // a roll without its width: nothing saved
    r.UsarImpri = QStringLiteral("1");
    r.TipoPapel = QStringLiteral("BOBINA");
    // The width check comes before any writing, so the file still says "0" although r asks for
    // "1".
    EXPECT_FALSE(c.salvarComprovantes(r));
    EXPECT_EQ(msgs.last(), msg::InformeBobina);
    EXPECT_EQ(ini.arquivo().readString(cfg::secao::IMPRESSAO, cfg::chave::USAR_IMPRI), QStringLiteral("0"));

    // printing on with "Nenhum": only USAR_IMPRI is stored
    r.TipoPapel = QStringLiteral("Nenhum");
    r.LimiteEsq = QStringLiteral("44");
    // False does not mean that nothing was written: USAR_IMPRI is now "1", while LIMITE_ESQ keeps
    // "30" instead of taking the requested "44".
    EXPECT_FALSE(c.salvarComprovantes(r));
    EXPECT_EQ(msgs.last(), msg::TipoNaoDefinido);
    EXPECT_EQ(ini.arquivo().readString(cfg::secao::IMPRESSAO, cfg::chave::USAR_IMPRI), QStringLiteral("1"));
    EXPECT_EQ(ini.arquivo().readString(cfg::secao::IMPRESSAO, cfg::chave::LIMITE_ESQ), QStringLiteral("30"));

    // a complete save reaches the file and the main window's fields; logged when MON is 1
    sistema.CfgMon = 1;
    r.TipoPapel = QStringLiteral("BOBINA");
    r.TamBobina = QStringLiteral("56mm");
    r.ModoImpressao = 2;
    r.Mensagem2 = QStringLiteral("Volte sempre, ação!");
    EXPECT_TRUE(c.salvarComprovantes(r));
    EXPECT_EQ(msgs.last(), msg::SalvaComSucesso);
    EXPECT_EQ(sistema.CfgTipoPapel, QStringLiteral("BOBINA"));
    EXPECT_EQ(sistema.CfgTamBobina, QStringLiteral("56mm"));
    // The form holds text and the main window numbers, so the save converts "44" to 44 on the way.
    EXPECT_EQ(sistema.CfgLimiteEsq, 44);
    EXPECT_EQ(sistema.CfgModoImpressao, 2);
    EXPECT_EQ(sistema.CfgUsarImpri, 1);
    EXPECT_EQ(ini.lerMensagens().Mensagem2, QStringLiteral("Volte sempre, ação!"));
    EXPECT_EQ(log, QStringList{msg::LogComprovantes});
}

TEST_F(ConfigTest, PrintersAreChosenByNameAndKeptByPosition)
{
    cfg::ConfigSistema sistema;
    // Printers are held here as positions written as text. The starting "7" for carne is outside
    // the three installed printers, so finding it again proves it was left alone.
    QString padrao = QStringLiteral("1"), comp, carne = QStringLiteral("7"), rel, pdf;
    ContextoConfiguracao ctx;
    ctx.cfg = &sistema;
    ctx.ImpPadrao = &padrao;
    ctx.ImpComprovante = &comp;
    ctx.ImpCarne = &carne;
    ctx.ImpRelatorio = &rel;
    ctx.ImpPdf = &pdf;
    ConfiguracaoSistema c(ini, ctx);
    const QStringList instaladas{QStringLiteral("Laser"), QStringLiteral("Termica"), QStringLiteral("PDF")};
    // The names go, in order, to comprovante, carne, relatório and PDF. "Termica" is at index 1 of
    // the list, which gives "1"; the "1" in rel is instead copied from padrao.
    c.salvarImpressoras({QStringLiteral("Termica"), QStringLiteral("Sumiu"), QString(), QString()}, instaladas);
    EXPECT_EQ(msgs.last(), msg::Salvo);
    EXPECT_EQ(comp, QStringLiteral("1"));
    EXPECT_EQ(carne, QStringLiteral("7"));  // not installed: keeps its value
    EXPECT_EQ(rel, QStringLiteral("1"));    // empty: the default printer
    // With no PDF printer chosen there is no fallback to the default printer; the field receives a
    // notice text instead of a position.
    EXPECT_EQ(pdf, cfg::kAvisoSemImpressoraPdf);
    // The file keeps names, because positions change when printers are added or removed. Even a
    // name that is not installed is stored, so the choice is not lost.
    EXPECT_EQ(ini.arquivo().readString(cfg::secao::IMPRESSORA, cfg::chave::COMPROVANTE), QStringLiteral("Termica"));
    EXPECT_EQ(ini.arquivo().readString(cfg::secao::IMPRESSORA, cfg::chave::CARNE), QStringLiteral("Sumiu"));
}

TEST_F(ConfigTest, ExtrasSaveWritesEveryKeyAndTheMainWindowFields)
{
    cfg::ConfigSistema sistema;
    int apontou = 0;
    QStringList log;
    bool fiscal = false;
    ContextoConfiguracao ctx;
    ctx.cfg = &sistema;
    ctx.apontarMonitora = [&] { ++apontou; };
    ctx.gravarMonit = [&](const QString &t) { log << t; };
    ctx.moduloFiscalVisivel = [&](bool v) { fiscal = v; };
    ConfiguracaoSistema c(ini, ctx);
    TelaExtras e;
    e.avisoApagar = false;
    e.tipoVCartao = cfg::kAVista;
    e.vendedor = true;
    // Two checkboxes share one stored value: quick-sale price on with precoAPrazo off gives "AV",
    // and quick-sale price off gives an empty string, as the last step shows.
    e.precoVendaRapida = true;
    e.precoAPrazo = false;
    e.monitora = true;
    e.emissaoNF = true;
    e.gerarNFPos = true;
    c.salvarExtras(e);
    EXPECT_EQ(msgs.last(), msg::ExtrasSalvos);
    EXPECT_EQ(sistema.CfgVD, 1);
    EXPECT_EQ(sistema.CfgVdPesqAvAp, QStringLiteral("AV"));
    EXPECT_EQ(sistema.CfgTipoVCartao, cfg::kAVista);
    EXPECT_EQ(sistema.CfgAvisoApagar, 0);
    EXPECT_EQ(sistema.CfgMon, 1);
    EXPECT_EQ(sistema.CfgEmitirNF, 1);
    EXPECT_EQ(sistema.CfgGerarNFPos, 1);
    EXPECT_EQ(apontou, 1);
    EXPECT_EQ(log, QStringList{msg::LogExtras});
    EXPECT_TRUE(fiscal);
    // Read again from the file, since the checks above look just at the main window's fields in
    // memory.
    const cfg::ConfigSistema lido = ini.lerConfigSistema();
    EXPECT_EQ(lido.CfgVdPesqAvAp, QStringLiteral("AV"));
    EXPECT_EQ(lido.CfgEmitirNF, 1);
    // and back into the window
    const TelaExtras de = c.ler().extras;
    EXPECT_TRUE(de.precoVendaRapida);
    EXPECT_FALSE(de.precoAPrazo);
    EXPECT_TRUE(de.vendedor);
    EXPECT_TRUE(de.emissaoNF);
    EXPECT_FALSE(de.avisoApagar);

    // unticked: the option is off
    e.precoVendaRapida = false;
    c.salvarExtras(e);
    EXPECT_TRUE(ini.lerConfigSistema().CfgVdPesqAvAp.isEmpty());
}

TEST_F(ConfigTest, MissingOrGarbledNumbersAndEmptyChoicesShowWhatANewFileHolds)
{
    // a file kept from an older setup: numbers missing or not numbers, empty sale choices
    qv::IniFile &f = ini.arquivo();
    f.writeString(cfg::secao::IMPRESSAO, cfg::chave::LIMITE_ESQ, QStringLiteral("abc"));
    f.writeString(cfg::secao::IMPRESSAO, cfg::chave::LIMITE_SUP, QString());
    f.writeString(cfg::secao::IMPRESSAO, cfg::chave::TAM_FONTE, QStringLiteral("x"));
    f.writeString(cfg::secao::IMPRESSAO, cfg::chave::IMPRI_VIAS, QString());
    f.writeString(cfg::secao::EXTRA, cfg::chave::TIPOVCARTAO, QString());
    f.writeString(cfg::secao::EXTRA, cfg::chave::TIPOVCHEQUE, QString());
    ConfiguracaoSistema c(ini);
    const TelaConfiguracao t = c.ler();
    EXPECT_EQ(t.comprovantes.LimiteEsq, QStringLiteral("30"));
    EXPECT_EQ(t.comprovantes.LimiteSup, QStringLiteral("20"));
    EXPECT_EQ(t.comprovantes.TamFonte, QStringLiteral("9"));
    EXPECT_EQ(t.comprovantes.ImpriVias, QStringLiteral("1"));
    EXPECT_EQ(t.extras.tipoVCartao, cfg::kAPrazo);
    EXPECT_EQ(t.extras.tipoVCheque, cfg::kAPrazo);

    // saved back, every one of them is a number again
    EXPECT_TRUE(c.salvarComprovantes(t.comprovantes));
    for (const QString &k : {cfg::chave::LIMITE_ESQ, cfg::chave::LIMITE_SUP, cfg::chave::TAM_FONTE, cfg::chave::IMPRI_VIAS}) {
        // toInt clears ok for an empty string as well as for text such as "abc", so this one check
        // covers both kinds of bad value written above.
        bool ok = false;
        f.readString(cfg::secao::IMPRESSAO, k).toInt(&ok);
        EXPECT_TRUE(ok) << k.toStdString();
    }

    // stored values the lists hold are shown as they are
    f.writeString(cfg::secao::IMPRESSAO, cfg::chave::LIMITE_ESQ, QStringLiteral("12"));
    f.writeString(cfg::secao::IMPRESSAO, cfg::chave::TAM_FONTE, QStringLiteral("7"));
    f.writeString(cfg::secao::IMPRESSAO, cfg::chave::IMPRI_VIAS, QStringLiteral("3"));
    f.writeString(cfg::secao::EXTRA, cfg::chave::TIPOVCARTAO, cfg::kAVista);
    // A second read on the same object must return the new values, so ler() may not keep the
    // results of the first.
    const TelaConfiguracao t2 = c.ler();
    EXPECT_EQ(t2.comprovantes.LimiteEsq, QStringLiteral("12"));
    EXPECT_EQ(t2.comprovantes.TamFonte, QStringLiteral("7"));
    EXPECT_EQ(t2.comprovantes.ImpriVias, QStringLiteral("3"));
    EXPECT_EQ(t2.extras.tipoVCartao, cfg::kAVista);
}
