#include "qv/config/configini.h"
#include "qv/datahome.h"
#include "qv/datamodule/dbpath.h"
#include "qv/datamodule/tdm.h"
#include "qv/datamodule/testing.h"
#include "qv/db/connection.h"
#include "qv/db/testing.h"
#include "qv/messages.h"
#include "qv/schema/schema.h"
#include "qv/schema/testdatabase.h"

#include <QDir>
#include <QFile>
#include "qv/db/servidordados.h"

#include <gtest/gtest.h>

using namespace qv::datamodule;

namespace {

struct PathFixture : ::testing::Test
{
    void SetUp() override { qv::db::prepareTestEnvironment(); }
    TestHome home;
    qv::ScriptedMessages msgs;
    int configOpened = 0;

    QString iniPath() const { return home.path() + QStringLiteral("/config.ini"); }
    bool conectar(TDM &dm)
    {
        dm.abrirFormConfig = [this] { ++configOpened; };
        return dm.CONEXConnect();
    }
};

TEST_F(PathFixture, FirstInstallationFindsTheDatabaseBesideTheProgram)
{
    QDir(home.path()).mkpath(QStringLiteral("DADOS"));
    const QString db = home.path() + QStringLiteral("/DADOS/CONTROLE.FDB");
    ASSERT_TRUE(QFile::copy(qv::schema::TestDatabase::templateFile(), db));
    ASSERT_FALSE(QFile::exists(iniPath()));

    TDM dm;
    ASSERT_TRUE(conectar(dm)) << dm.ultimoErro().toStdString();
    EXPECT_TRUE(dm.CONEX.isOpen());
    EXPECT_TRUE(msgs.texts().isEmpty());
    EXPECT_EQ(configOpened, 0);

    qv::IniFile ini(iniPath());
    EXPECT_EQ(ini.readString("BANCO", "TIPO_SYS"), "1");
    EXPECT_EQ(QDir::cleanPath(ini.readString("BANCO", "CAMINHO_BD_MAQ")), QDir::cleanPath(db));
    // the creation set is there too
    EXPECT_EQ(ini.readString("IMPRESSAO", "TIPO_PAPEL"), "PAPEL A5");
    EXPECT_EQ(ini.readString("IMPRESSAO", "MENSAGEM"), "Obrigado pela preferência!");
    EXPECT_EQ(dm.localizacao().place, DatabasePlace::Local);
}

TEST_F(PathFixture, NoConfigAndNoDatabaseAsksForTheConfiguration)
{
    TDM dm;
    EXPECT_FALSE(conectar(dm));
    EXPECT_FALSE(dm.CONEX.isOpen());
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_EQ(msgs.last(), msgBancoNaoConfigurado(home.path()));
    EXPECT_TRUE(msgs.last().startsWith("Não foi possível comunicação com o Banco de Dados [ CONTROLE.FDB ] neste computador.\r\r"
                                       "Verifique se na pasta "));
    EXPECT_TRUE(msgs.last().endsWith(" existe o arquivo controle.fdb, pois o mesmo precisa está la!"));
    EXPECT_EQ(msgs.shown().front().icon, qv::MsgIcon::Warning);
    EXPECT_EQ(msgs.shown().front().title, "QUORVEL");
    EXPECT_EQ(configOpened, 1);
    // defaults written, database still not configured
    qv::IniFile ini(iniPath());
    EXPECT_TRUE(ini.exists());
    EXPECT_TRUE(ini.valueExists("BANCO", "TIPO_SYS"));
    EXPECT_EQ(ini.readString("BANCO", "TIPO_SYS"), "");
    EXPECT_EQ(ini.readString("EXTRA", "TIPOVCARTAO"), "A PRAZO");
}

TEST_F(PathFixture, LocalDatabaseMissing)
{
    const QString missing = home.path() + QStringLiteral("/outra/CONTROLE.FDB");
    home.configurarBancoLocal(missing);
    TDM dm;
    EXPECT_FALSE(conectar(dm));
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_EQ(msgs.last(), "Não foi possível comunicação com o Banco de Dados neste caminho no computador [ " + missing
                               + " ]\r\rVerifique se o arqquivo de banco chamado: controle.fdb se encontra la nessa pasta!");
    EXPECT_EQ(configOpened, 1);
    EXPECT_EQ(dm.localizacao().place, DatabasePlace::LocalMissing);
}

TEST_F(PathFixture, LocalDatabaseConfigured)
{
    qv::schema::TestDatabase db;
    home.configurarBancoLocal(db.path());
    TDM dm;
    ASSERT_TRUE(conectar(dm));
    EXPECT_EQ(dm.CONEX.params().database, db.path());
    EXPECT_TRUE(dm.CONEX.params().viaServidor.isEmpty()); // tests and tools open it embedded
    if (qv::db::servidorDadosDisponivel()) {
        // the programs reach it through the data home's server; the file's path stays
        TDM::usarServidorDados(true);
        TDM pelaRede;
        ASSERT_TRUE(conectar(pelaRede));
        TDM::usarServidorDados(false);
        EXPECT_EQ(pelaRede.CONEX.params().database, db.path());
        EXPECT_TRUE(pelaRede.CONEX.params().viaServidor.startsWith(QLatin1String("127.0.0.1/")));
        pelaRede.CONEX.close();
        qv::db::soltarServidorDados();
    }
    EXPECT_EQ(dm.CONEX.params().user, "SYSDBA");
    EXPECT_TRUE(msgs.texts().isEmpty());
}

TEST_F(PathFixture, ServerThatDoesNotAnswer)
{
    qv::config::ConfigIni ini;
    ini.criarSeAusente();
    ini.gravarBancoCliente("127.0.0.1/1", "/srv/quorvel/DADOS/CONTROLE.FDB");
    TDM dm;
    EXPECT_FALSE(conectar(dm));
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_EQ(msgs.last(), "Não foi possível comunicação com o Banco de Dados neste endereço do Servidor: "
                           "127.0.0.1/1:/srv/quorvel/DADOS/CONTROLE.FDB\r\r"
                           "Verifique se existe comunicação em Rede entre esse Computador e o Servidor.");
    EXPECT_EQ(configOpened, 1);
    EXPECT_EQ(dm.localizacao().place, DatabasePlace::Server);
}

TEST_F(PathFixture, ClientOfARealServer)
{
    if (!qv::db::TempServer::available())
        GTEST_SKIP() << "no Firebird server binary";
    qv::db::TempServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    const auto params = server.params("CONTROLE.FDB");
    qv::schema::createDatabase(params);

    // the database as the workstation reaches it: server address and the server's path
    const int colon = params.database.indexOf(QLatin1Char(':'));
    qv::config::ConfigIni ini;
    ini.criarSeAusente();
    ini.gravarBancoCliente(params.database.left(colon), params.database.mid(colon + 1));
    ini.arquivo().writeString("BANCO", "USUARIO_BD", server.user());
    ini.arquivo().writeString("BANCO", "SENHA_BD", server.password());

    TDM dm;
    ASSERT_TRUE(conectar(dm)) << dm.ultimoErro().toStdString();
    EXPECT_EQ(dm.CONEX.params().database, params.database);
    EXPECT_TRUE(msgs.texts().isEmpty());
    dm.CONEX.close();

    // a wrong password is the database's own refusal, not a network failure
    ini.arquivo().writeString("BANCO", "SENHA_BD", "errada");
    TDM dm2;
    EXPECT_FALSE(conectar(dm2));
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_FALSE(msgs.last().startsWith("Não foi possível comunicação"));
    EXPECT_EQ(configOpened, 0);
}

TEST(PathRoutines, ObterCaminhoRedeAndAcertoCaminhoFoto)
{
    struct Case { const char *in, *rede; };
    const Case cases[] = {
        {"C:\\pasta\\foto.JPG", "C\\pasta\\foto.JPG"},
        {"SIS\\DADOS\\CONTROLE.FDB", "SIS\\DADOS\\CONTROLE.FDB"},
        {"a:b:c", "ab:c"},
        {"", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ObterCaminhoRede(c.in), c.rede) << c.in;
        EXPECT_EQ(TDM::AcertoCaminhoFoto(c.in, "\\\\SRV\\"), c.rede) << c.in;
        EXPECT_EQ(TDM::AcertoCaminhoFoto(c.in, ""), c.in) << c.in;
    }
}

} // namespace
