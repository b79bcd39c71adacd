/*
 * These tests drive ConfigIni, the printer positions and the registry helpers on real files below
 * a temporary folder. The fixture points the data home there before the test body runs, so the
 * default paths resolve inside it. A typical case writes through one object or as raw bytes, then
 * reads back through another ConfigIni or a plain IniFile, which checks the stored text and not
 * just values held in memory. Steps within a case build on the file left by earlier steps, so
 * their order matters.
 */
#include "qv/config/configini.h"

#include "qv/datahome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv::config;

namespace {

// A file that cannot be opened and an empty file both give an empty array, so a caller that
// compares contents has to rule out emptiness first.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the missing parent folders, then replaces the whole file. The ASSERT leaves only this
// helper when opening fails; the calling test goes on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class ConfigIniTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both variables must be set before a path is asked for. The folder is new for each test
        // of the fixture, so one test's config.ini is not seen by the next.
        qputenv("QUORVEL_HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/xdg").toUtf8());
    }
    QTemporaryDir home;
};

} // namespace

TEST_F(ConfigIniTest, CreatesTheDefaultSetOnceInItsOrder)
{
    ConfigIni cfg;
    EXPECT_EQ(ConfigIni::caminho(), qv::dataHome() + "/config.ini");
    EXPECT_TRUE(cfg.criarSeAusente());
    const QString esperado = qEnvironmentVariable("QV_SOURCE_DIR") + "/core/config/tests/config_criacao.ini";
    // Without this stop, an expected file that is missing would read as empty and the comparison
    // below would fail without saying why.
    ASSERT_FALSE(readBytes(esperado).isEmpty());
    EXPECT_EQ(QString::fromUtf8(readBytes(ConfigIni::caminho())).toStdString(),
              QString::fromUtf8(readBytes(esperado)).toStdString());

    // A changed value shows whether the second call rewrites the file: 7 must survive, where a new
    // creation set would bring the default font size back.
    cfg.arquivo().writeString("IMPRESSAO", "TAM_FONTE", "7");
    EXPECT_FALSE(ConfigIni().criarSeAusente());
    EXPECT_EQ(ConfigIni().lerConfigSistema().CfgTamFonte, 7);
}

TEST_F(ConfigIniTest, FirstStartRecordsTheDatabaseBesideTheProgram)
{
    // without a database beside the program nothing is configured
    ConfigBanco b = ConfigIni().prepararAntesDeConectar(qv::dataPath("DADOS/CONTROLE.FDB"));
    EXPECT_FALSE(b.configurado());
    EXPECT_EQ(b.textoConexao(), QString());

    // One byte is enough, because this step looks for the file and does not open it as a database.
    writeBytes(qv::dataHome() + "/DADOS/CONTROLE.FDB", "x");
    const QString local = qv::dataPath("DADOS/CONTROLE.FDB");
    b = ConfigIni().prepararAntesDeConectar(local);
    EXPECT_EQ(b.TipoSys, "1");
    EXPECT_EQ(b.CaminhoBdMaq, local);
    EXPECT_EQ(b.textoConexao(), local);
    EXPECT_EQ(b.UsuarioBd, "SYSDBA");
    EXPECT_EQ(b.SenhaBd, QString());
    // the creation set stays, with the two keys filled in
    qv::IniFile ini(ConfigIni::caminho());
    // Filling in the keys must neither add keys nor move them: the order is the one of the
    // creation set.
    EXPECT_EQ(ini.keys("BANCO"), QStringList({"TIPO_SYS", "CAMINHO_BD_MAQ", "CAMINHO_BD_SERV", "SERVIDOR"}));
    EXPECT_EQ(ini.readString("IMPRESSAO", "MENSAGEM"), QString::fromUtf8("Obrigado pela preferência!"));

    // once configured as a client, a database beside the program changes nothing
    ConfigIni().gravarBancoCliente("srv", "/sis/dados/CONTROLE.FDB");
    b = ConfigIni().prepararAntesDeConectar(local);
    // Switching to client empties the local path, and the connection text becomes server, colon,
    // path.
    EXPECT_EQ(b.TipoSys, "0");
    EXPECT_EQ(b.CaminhoBdMaq, QString());
    EXPECT_EQ(b.textoConexao(), "srv:/sis/dados/CONTROLE.FDB");
}

TEST_F(ConfigIniTest, ReadDefaultsOfTheMainWindowSettings)
{
    ConfigIni cfg;
    cfg.criarSeAusente();
    ConfigSistema s = cfg.lerConfigSistema();
    EXPECT_EQ(s.CfgModoImpressao, 0); // a new file says "Rascunho"
    EXPECT_EQ(s.CfgLimiteEsq, 30);
    EXPECT_EQ(s.CfgLimiteSup, 20);
    EXPECT_EQ(s.CfgTipoPapel, "PAPEL A5");
    EXPECT_EQ(s.CfgAvisoApagar, 1);
    EXPECT_EQ(s.CfgTipoVCartao, "A PRAZO");
    EXPECT_EQ(s.PrefixoServidor, QString());

    // This file is written behind the back of cfg, which must still return the new contents on its
    // next read. It mixes missing keys, empty values and text where a number belongs, so each
    // fallback can be told apart.
    writeBytes(ConfigIni::caminho(),
               "[impressao]\nLIMITE_SUP=abc\nTAM_FONTE=\n[EXTRA]\nTIPOVCARTAO=\nTIPOVCHEQUE=A VISTA\nVD_PESQAVAP=\n"
               "[EXTRAII]\nEMITIR_NF=True\nGERAR_NFPOS=0\nMON=1\nPRE_CONSIG=2\n[BANCO]\nSERVIDOR=SRV\n"
               "[IMAGEM]\nPLANO_F=/img/fundo.jpg\nPLANO_IMG.EXT=1\n[UFCID_FISCOR]\nUF=SP\n");
    s = cfg.lerConfigSistema();
    EXPECT_EQ(s.CfgModoImpressao, 1); // missing key: "Normal"
    EXPECT_EQ(s.CfgLimiteSup, 20);    // not a number: the creation value
    EXPECT_EQ(s.CfgTamFonte, 9);
    EXPECT_EQ(s.CfgTipoVCartao, "A PRAZO");
    EXPECT_EQ(s.CfgTipoVCheque, "A VISTA");
    // Empty is a meaning of its own here (no price choice), unlike the empty TIPOVCARTAO above,
    // which reads as "A PRAZO".
    EXPECT_EQ(s.CfgVdPesqAvAp, QString());
    EXPECT_EQ(s.CfgUsarVenc, 0);
    // The file says "True"; the reader turns it into 1, just as it would a stored "1".
    EXPECT_EQ(s.CfgEmitirNF, 1);
    EXPECT_EQ(s.CfgGerarNFPos, 0);
    EXPECT_EQ(s.CfgMon, 1);
    EXPECT_EQ(s.CfgPreConsig, 2); // switches keep the integer; readers test for 1
    // The server name is wrapped as a network prefix: SRV becomes \\SRV\, while an empty name gave
    // an empty prefix above.
    EXPECT_EQ(s.PrefixoServidor, "\\\\SRV\\");
    EXPECT_EQ(s.PlanoF, "/img/fundo.jpg");
    EXPECT_TRUE(s.PlanoImgExt);
    EXPECT_EQ(s.CfgUfFiscor, "SP");
    EXPECT_EQ(cfg.lerMon(), 1);
    // the configuration window shows its own default message
    EXPECT_EQ(cfg.lerComprovantes().Mensagem, QString::fromUtf8("Obrigado pela Preferência!"));
    // The file has no message, and this reader reports that as empty instead of putting the
    // window's default in its place.
    EXPECT_EQ(cfg.lerMensagens().Mensagem, QString());
}

TEST_F(ConfigIniTest, WindowsSaveAndReadBack)
{
    ConfigIni cfg;
    cfg.criarSeAusente();
    ConfigSistema s;
    s.CfgVD = 1;
    s.CfgVdPesqAvAp = "AV";
    s.CfgEmitirNF = 1;
    s.CfgMon = 1;
    s.CfgTipoVCheque = "A VISTA";
    cfg.gravarExtras(s);
    ConfigComprovantes c;
    c.TipoPapel = "BOBINA";
    c.TamBobina = "56mm";
    c.ModoImpressao = 2;
    c.Mensagem = QString::fromUtf8("Volte sempre!");
    // USAR_IMPRI has its own writer, called before the other receipt keys just as the window's
    // save does.
    cfg.gravarUsarImpri("1");
    cfg.gravarComprovantes(c);
    cfg.gravarImpressoras("Epson", "HP", "HP", "");

    // A new object reads everything back, so the values must have gone through the file.
    const ConfigSistema r = ConfigIni().lerConfigSistema();
    EXPECT_EQ(r.CfgVD, 1);
    EXPECT_EQ(r.CfgVdPesqAvAp, "AV");
    EXPECT_EQ(r.CfgEmitirNF, 1);
    EXPECT_EQ(r.CfgMon, 1);
    EXPECT_EQ(r.CfgTipoVCheque, "A VISTA");
    EXPECT_EQ(r.CfgUsarImpri, 1);
    EXPECT_EQ(r.CfgTamBobina, "56mm");
    EXPECT_EQ(r.CfgModoImpressao, 2);
    EXPECT_EQ(r.ImpressoraComprovante, "Epson");
    EXPECT_EQ(ConfigIni().lerMensagens().Mensagem, QString::fromUtf8("Volte sempre!"));
    qv::IniFile ini(ConfigIni::caminho());
    EXPECT_EQ(ini.readString("EXTRAII", "EMITIR_NF"), "1");
    // the creation order is kept, new keys follow their section
    EXPECT_EQ(ini.sections(), QStringList({"BANCO", "IMPRESSAO", "EXTRA", "EXTRAII", "IMPRESSORA"}));

    // An empty set of addresses is refused, and not even the section may appear in the file.
    EXPECT_FALSE(cfg.gravarEmailDiario({}));
    EXPECT_FALSE(ini.sectionExists("TRANS_DADOS_EMAIL"));
    ConfigEmailDiario e;
    e.EMail = "loja@example.com";
    e.Caixa = true;
    e.EmailEnviar = 2;
    EXPECT_TRUE(cfg.gravarEmailDiario(e));
    const ConfigEmailDiario er = cfg.lerEmailDiario();
    EXPECT_EQ(er.EMail, "loja@example.com");
    EXPECT_TRUE(er.Caixa);
    EXPECT_FALSE(er.ResVendas);
    EXPECT_EQ(er.EmailEnviar, 2);

    // Zero is refused as a width, and it is also what the reader returns while no width is stored.
    EXPECT_FALSE(cfg.gravarFolhaContinuaTam(0));
    EXPECT_EQ(cfg.folhaContinuaTam(), 0);
    EXPECT_TRUE(cfg.gravarFolhaContinuaTam(104));
    EXPECT_EQ(cfg.folhaContinuaTam(), 104);
}

TEST_F(ConfigIniTest, BackgroundPictureFiscalDatabaseAndVersionCheck)
{
    ConfigIni cfg;
    const QString foto = home.path() + "/fundo.jpg";
    writeBytes(foto, "jpg");
    cfg.gravarImagemFundo(foto, true);
    // The path of the first call stays, but the flag of this second call counts: it ends false
    // after having been given as true.
    cfg.gravarImagemFundo(home.path() + "/sumiu.jpg", false); // a missing file is not recorded
    EXPECT_EQ(cfg.lerConfigSistema().PlanoF, foto);
    EXPECT_FALSE(cfg.lerConfigSistema().PlanoImgExt);

    // The argument is a folder and the database name is added to it; the call is refused until
    // that file exists.
    EXPECT_FALSE(cfg.gravarCaminhoBancoFiscal(home.path() + "/fiscal"));
    writeBytes(home.path() + "/fiscal/CONTROLE.FDB", "x");
    EXPECT_TRUE(cfg.gravarCaminhoBancoFiscal(home.path() + "/fiscal"));
    EXPECT_EQ(cfg.caminhoBancoFiscal(), home.path() + "/fiscal/CONTROLE.FDB");
    // a file in small letters is found too
    writeBytes(home.path() + "/fiscal2/controle.fdb", "x");
    EXPECT_TRUE(cfg.gravarCaminhoBancoFiscal(home.path() + "/fiscal2"));
    EXPECT_EQ(cfg.caminhoBancoFiscal(), home.path() + "/fiscal2/controle.fdb");

    const QDate hoje(2025, 3, 10);
    // A true answer also records the given day, so asking changes the file.
    EXPECT_TRUE(cfg.marcarChecagemSeDevida(hoje)); // never checked
    EXPECT_EQ(cfg.arquivo().readString("ATUALIZA", "DataUltimaChecagem"), "10/03/2025");
    cfg.arquivo().writeString("ATUALIZA", "DataUltimaChecagem", "04/03/2025"); // six days ago
    EXPECT_FALSE(cfg.marcarChecagemSeDevida(hoje));
    cfg.arquivo().writeString("ATUALIZA", "DataUltimaChecagem", "03/03/2025"); // seven days ago
    EXPECT_TRUE(cfg.marcarChecagemSeDevida(hoje));
    EXPECT_EQ(cfg.dataUltimaChecagem(), hoje);

    // An empty name is not stored, and the first real name wins: "Outra" cannot replace "Laser".
    EXPECT_FALSE(cfg.gravarImpressoraPadraoSeVazia(QString()));
    EXPECT_TRUE(cfg.gravarImpressoraPadraoSeVazia("Laser"));
    EXPECT_FALSE(cfg.gravarImpressoraPadraoSeVazia("Outra"));
    EXPECT_EQ(cfg.lerConfigSistema().ImpressoraPadrao, "Laser");
}

// Positions are indexes into the installed list, kept as text. "Laser" is at 2, so the removed
// receipt printer and the unset report printer both become "2", while "Matricial" keeps its own
// "1". An unset PDF printer gets a warning text instead of the default, even though a printer
// called "PDF" is installed.
TEST(ConfigImpressoras, PositionsFallBackToTheDefaultPrinter)
{
    ConfigSistema s;
    s.ImpressoraPadrao = "Laser";
    s.ImpressoraComprovante = "Removida";
    s.ImpressoraCarne = "Matricial";
    const QStringList instaladas{"PDF", "Matricial", "Laser"};
    const PosicoesImpressoras p = posicoesImpressoras(s, instaladas);
    EXPECT_EQ(p.ImpPadrao, "2");
    EXPECT_EQ(p.ImpComprovante, "2");
    EXPECT_EQ(p.ImpCarne, "1");
    EXPECT_EQ(p.ImpRelatorio, "2");
    EXPECT_EQ(p.ImpPdf, kAvisoSemImpressoraPdf);
    EXPECT_EQ(posicoesImpressoras(ConfigSistema{}, {}).ImpPadrao, "0");
}

TEST_F(ConfigIniTest, RegistryValues)
{
    // A value that was not written yet is told apart from an empty one.
    EXPECT_FALSE(registro::chqPromo().has_value());
    registro::gravarChqPromo(QDate(2025, 3, 9));
    EXPECT_EQ(registro::chqPromo(), QString("09/03/2025"));
    registro::gravarSvdor(false);
    EXPECT_EQ(registro::quorvMaquina().readString("SVDOR"), QString::fromUtf8("NÃO"));
    registro::criarPadroesContagemExclusiva();
    // The value is changed between two runs of the defaults: 500 must survive, because the second
    // run may fill in only what is missing.
    registro::quorvUsuario().writeString("Exc_Lim_Itens", "500");
    registro::criarPadroesContagemExclusiva();
    EXPECT_EQ(registro::quorvUsuario().readString("Exc_Lim_Itens"), "500");
    EXPECT_EQ(registro::quorvUsuario().readInteger("Exc_ModoEdicao"), 1);
    registro::criarPadroesReciboBobina();
    EXPECT_EQ(registro::padroes().readString("rec_bob_assin"), "Y");
    // The values of all the helpers used above end up in two sections of one file, named after the
    // registry keys.
    EXPECT_EQ(qv::IniFile(home.path() + "/registro.ini").sections(),
              QStringList({"SOFTWARE\\Control Panel\\QUORV", "SOFTWARE\\kalvo\\padroes"}));
}

TEST_F(ConfigIniTest, FiscalDatabaseOnAServerIsStoredOnlyAfterAPassingTest)
{
    // A colon alone does not make a server path: "C:/QUORVEL/DADOS" has one after its drive letter
    // and counts as local, while a host name, with or without a port, counts as a server.
    struct Caso { const char *resposta; bool servidor; };
    for (const Caso &c : {Caso{"srv:/dados", true}, Caso{"192.168.0.5/3051:/q/DADOS", true},
                          Caso{"/home/q/DADOS", false}, Caso{"C:/QUORVEL/DADOS", false},
                          Caso{"C:\\QUORVEL\\DADOS", false}, Caso{"", false}})
        EXPECT_EQ(ConfigIni::ehCaminhoServidor(c.resposta), c.servidor) << c.resposta;

    ConfigIni cfg;
    cfg.arquivo().writeString("BANCO", "CAMINHOF_BD_MAQ", "/antes/CONTROLE.FDB");
    // The fake test records what it is asked to open, so both the order of attempts and their
    // absence can be checked.
    QStringList tentados;
    auto falha = [&](const QString &a) { tentados << a; return false; };
    EXPECT_TRUE(cfg.gravarCaminhoBancoFiscalServidor("srv:/dados/", falha).isEmpty());
    // The upper case name is tried before the lower case one, and the slash at the end of the
    // answer is not doubled.
    EXPECT_EQ(tentados, QStringList({"srv:/dados/CONTROLE.FDB", "srv:/dados/controle.fdb"}));
    EXPECT_EQ(ConfigIni().caminhoBancoFiscal(), "/antes/CONTROLE.FDB");
    // a local folder is not a server answer: nothing is tried
    tentados.clear();
    EXPECT_TRUE(cfg.gravarCaminhoBancoFiscalServidor("/dados", falha).isEmpty());
    EXPECT_TRUE(tentados.isEmpty());

    // Accepts only the second candidate, which proves that the stored path is the one that passed
    // and not the first one tried.
    auto passa = [](const QString &a) { return a.endsWith("controle.fdb"); };
    EXPECT_EQ(cfg.gravarCaminhoBancoFiscalServidor("srv:/dados", passa), "srv:/dados/controle.fdb");
    EXPECT_EQ(ConfigIni().caminhoBancoFiscal(), "srv:/dados/controle.fdb");
}
