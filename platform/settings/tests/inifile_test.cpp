#include "qv/settings/inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class IniFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const char *name = "config.ini") const { return dir.filePath(QString::fromLatin1(name)); }
};

} // namespace

TEST_F(IniFileTest, MissingFileReadsDefaultsAndFirstWriteCreatesFileAndSection)
{
    qv::IniFile ini(path("sub/novo.ini"));
    EXPECT_FALSE(ini.exists());
    EXPECT_EQ(ini.readString("BANCO", "SERVIDOR", "x"), "x");
    EXPECT_EQ(ini.readInteger("IMPRESSAO", "TAM_FONTE", 9), 9);
    EXPECT_FALSE(ini.sectionExists("BANCO"));

    ini.writeString("BANCO", "SERVIDOR", "192.168.0.10");
    ini.writeInteger("IMPRESSAO", "TAM_FONTE", 8);
    ini.writeBool("EXTRA", "VD", true);
    ini.writeString("BANCO", "TIPO_SYS", "");
    EXPECT_FALSE(ini.lastWriteFailed());
    EXPECT_EQ(readBytes(path("sub/novo.ini")),
              "[BANCO]\nSERVIDOR=192.168.0.10\nTIPO_SYS=\n\n[IMPRESSAO]\nTAM_FONTE=8\n\n[EXTRA]\nVD=1\n");
    // a key present with an empty value is empty text, not the default
    EXPECT_EQ(ini.readString("BANCO", "TIPO_SYS", "def"), "");
    EXPECT_EQ(ini.readInteger("BANCO", "TIPO_SYS", 7), 7);
}

TEST_F(IniFileTest, SectionsAndKeysIgnoreCase)
{
    writeBytes(path(), "[Banco]\nCaminho_BD_Maq = /srv/dados/CONTROLE.FDB \n[extraii]\nmon=1\n");
    qv::IniFile ini(path());
    EXPECT_EQ(ini.readString("BANCO", "CAMINHO_BD_MAQ"), "/srv/dados/CONTROLE.FDB");
    EXPECT_EQ(ini.readInteger("EXTRAII", "MON", 0), 1);
    EXPECT_TRUE(ini.sectionExists("EXTRAII"));
    EXPECT_TRUE(ini.valueExists("banco", "caminho_bd_maq"));
    EXPECT_FALSE(ini.valueExists("banco", "SERVIDOR"));
    // writing keeps the file's own spelling of section and key
    ini.writeString("BANCO", "CAMINHO_BD_MAQ", "/outro");
    EXPECT_EQ(readBytes(path()), "[Banco]\nCaminho_BD_Maq=/outro\n[extraii]\nmon=1\n");
    EXPECT_EQ(ini.sections(), QStringList({"Banco", "extraii"}));
    EXPECT_EQ(ini.keys("EXTRAII"), QStringList({"mon"}));
}

TEST_F(IniFileTest, Cp1252FileReadsIntactAndIsRewrittenAsUtf8)
{
    // "Obrigado pela preferência!" in Windows-1252 (ê = 0xEA), CRLF line ends
    writeBytes(path(), "[IMPRESSAO]\r\nMENSAGEM=Obrigado pela prefer\xEAncia!\r\nMENSAGEM2=Pre\xE7o \x80 10\r\n");
    qv::IniFile ini(path());
    EXPECT_EQ(ini.readString("IMPRESSAO", "MENSAGEM"), QString::fromUtf8("Obrigado pela preferência!"));
    EXPECT_EQ(ini.readString("IMPRESSAO", "MENSAGEM2"), QString::fromUtf8("Preço € 10"));
    ini.writeString("IMPRESSAO", "MENSAGEM3", QString::fromUtf8("Volte sempre, João"));
    EXPECT_EQ(readBytes(path()),
              QByteArray("[IMPRESSAO]\r\nMENSAGEM=Obrigado pela preferência!\r\nMENSAGEM2=Preço € 10\r\n"
                         "MENSAGEM3=Volte sempre, João\r\n"));
    qv::IniFile again(path());
    EXPECT_EQ(again.readString("IMPRESSAO", "MENSAGEM"), QString::fromUtf8("Obrigado pela preferência!"));
}

TEST_F(IniFileTest, Utf8WithBomAndCp1252Writing)
{
    writeBytes(path(), "\xEF\xBB\xBF[IMPRESSAO]\nMENSAGEM=Obrigado pela preferência!\n");
    qv::IniFile ini(path());
    EXPECT_EQ(ini.readString("IMPRESSAO", "MENSAGEM"), QString::fromUtf8("Obrigado pela preferência!"));

    qv::IniFile legacy(path("DadosEmitExp.ini"));
    legacy.setWriteEncoding(qv::IniFile::Encoding::Cp1252);
    legacy.writeString("VENDAS", "OBS", QString::fromUtf8("ação ✓"));
    EXPECT_EQ(readBytes(path("DadosEmitExp.ini")), "[VENDAS]\nOBS=a\xE7\xE3o ?\n");
}

TEST_F(IniFileTest, UnknownLinesCommentsAndOrderSurviveWrites)
{
    const QByteArray original =
        "; configuração da loja\n"
        "[BANCO]\n"
        "TIPO_SYS=1\n"
        "linha sem igual\n"
        "\n"
        "; impressão\n"
        "[IMPRESSAO]\n"
        "USAR_IMPRI=0\n"
        "# outro comentário\n"
        "\n"
        "[EXTRA]\n"
        "VD=0\n";
    writeBytes(path(), original);
    qv::IniFile ini(path());
    ini.writeString("IMPRESSAO", "USAR_IMPRI", "1");
    ini.writeString("BANCO", "SERVIDOR", "srv");
    ini.writeString("IMPRESSAO", "TamBobina", "80mm");
    EXPECT_EQ(readBytes(path()),
              "; configuração da loja\n"
              "[BANCO]\n"
              "TIPO_SYS=1\n"
              "SERVIDOR=srv\n"
              "linha sem igual\n"
              "\n"
              "; impressão\n"
              "[IMPRESSAO]\n"
              "USAR_IMPRI=1\n"
              "TamBobina=80mm\n"
              "# outro comentário\n"
              "\n"
              "[EXTRA]\n"
              "VD=0\n");
    ini.deleteKey("banco", "servidor");
    ini.eraseSection("extra");
    EXPECT_FALSE(ini.sectionExists("EXTRA"));
    EXPECT_FALSE(ini.valueExists("BANCO", "SERVIDOR"));
    EXPECT_TRUE(readBytes(path()).startsWith("; configuração da loja\n[BANCO]\nTIPO_SYS=1\nlinha sem igual\n"));
}

TEST_F(IniFileTest, NumbersBooleansAndDatesFallBackToDefaults)
{
    writeBytes(path(),
               "[S]\nNUM=30\nNEG=-5\nHEX=0x1F\nTXT=abc\nMIX=12abc\nEMPTY=\nBIG=99999999999\n"
               "B1=1\nB0=0\nB7=7\nBT=True\nBF=false\nBX=sim\n"
               "F1=1,5\nF2=2.25\nF3=1.234,5\nFX=x\n"
               "D1=28/02/2025\nD2=2025-03-01\nDX=31/02/2025\nQ=\"  entre aspas \"\n");
    qv::IniFile ini(path());
    struct IntCase { const char *key; int def; int expected; };
    for (const IntCase &c : {IntCase{"NUM", 0, 30}, {"NEG", 0, -5}, {"HEX", 0, 31}, {"TXT", 9, 9},
                             {"MIX", 9, 9}, {"EMPTY", 4, 4}, {"BIG", 3, 3}, {"NONE", 1, 1}})
        EXPECT_EQ(ini.readInteger("S", c.key, c.def), c.expected) << c.key;

    struct BoolCase { const char *key; bool def; bool expected; };
    for (const BoolCase &c : {BoolCase{"B1", false, true}, {"B0", true, false}, {"B7", false, true},
                              {"BT", false, true}, {"BF", true, false}, {"BX", true, true},
                              {"BX", false, false}, {"NONE", true, true}})
        EXPECT_EQ(ini.readBool("S", c.key, c.def), c.expected) << c.key;

    EXPECT_DOUBLE_EQ(ini.readFloat("S", "F1", 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.readFloat("S", "F2", 0), 2.25);
    EXPECT_DOUBLE_EQ(ini.readFloat("S", "F3", 0), 1234.5);
    EXPECT_DOUBLE_EQ(ini.readFloat("S", "FX", 9.5), 9.5);

    EXPECT_EQ(ini.readDate("S", "D1"), QDate(2025, 2, 28));
    EXPECT_EQ(ini.readDate("S", "D2"), QDate(2025, 3, 1));
    EXPECT_EQ(ini.readDate("S", "DX", QDate(2000, 1, 1)), QDate(2000, 1, 1));
    EXPECT_EQ(ini.readString("S", "Q"), "  entre aspas ");

    ini.writeDate("S", "D3", QDate(2026, 7, 1));
    ini.writeFloat("S", "F4", 0.1);
    EXPECT_EQ(ini.readString("S", "D3"), "01/07/2026");
    EXPECT_EQ(ini.readString("S", "F4"), "0,1");
}

TEST_F(IniFileTest, SeesWritesOfOtherWritersAndLosesNone)
{
    qv::IniFile a(path());
    qv::IniFile b(path());
    a.writeString("BANCO", "SERVIDOR", "um");
    EXPECT_EQ(b.readString("BANCO", "SERVIDOR"), "um");
    // b's view is now cached; a writes again, b must see it and keep it when writing
    a.writeString("BANCO", "SERVIDOR", "dois");
    b.writeString("BANCO", "TIPO_SYS", "0");
    EXPECT_EQ(b.readString("BANCO", "SERVIDOR"), "dois");
    EXPECT_EQ(a.readString("BANCO", "TIPO_SYS"), "0");
    // a change made by another program, same size and written in place
    writeBytes(path(), "[BANCO]\nSERVIDOR=tres\nTIPO_SYS=1\n");
    EXPECT_EQ(a.readString("BANCO", "SERVIDOR"), "tres");
    EXPECT_EQ(a.readString("BANCO", "TIPO_SYS"), "1");
}

TEST_F(IniFileTest, ValuesCannotBreakTheFileLayout)
{
    qv::IniFile ini(path());
    ini.writeString("IMPRESSAO", "MENSAGEM", "linha1\n[BANCO]\nTIPO_SYS=1");
    EXPECT_FALSE(ini.sectionExists("BANCO"));
    EXPECT_EQ(ini.readString("IMPRESSAO", "MENSAGEM"), "linha1 [BANCO] TIPO_SYS=1");
}

TEST_F(IniFileTest, ConcurrentWritersLoseNoKey)
{
    constexpr int kWriters = 4;
    constexpr int kKeys = 40;
    std::vector<QThread *> threads;
    const QString file = path();
    for (int w = 0; w < kWriters; ++w) {
        threads.push_back(QThread::create([file, w] {
            qv::IniFile ini(file); // each writer its own object, as separate windows/programs
            for (int k = 0; k < kKeys; ++k)
                ini.writeInteger(QStringLiteral("S%1").arg(w % 2), QStringLiteral("K%1_%2").arg(w).arg(k), k);
        }));
        threads.back()->start();
    }
    for (QThread *t : threads) {
        t->wait();
        delete t;
    }
    qv::IniFile ini(file);
    EXPECT_EQ(ini.keys("S0").size() + ini.keys("S1").size(), kWriters * kKeys);
    EXPECT_EQ(ini.readInteger("S1", "K3_39", -1), 39);
}

TEST_F(IniFileTest, SettingsFilesAreTheOwnersOnly)
{
    const auto modo = [](const QString &p) { return int(QFile::permissions(p)) & 0x7777; };
    const int dono = int(QFile::ReadOwner | QFile::WriteOwner);
    const int grupoLe = int(QFile::ReadGroup);
    const int todos = int(QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup);

    qv::IniFile novo(path("novo.ini"));
    novo.writeString("BANCO", "SENHA_BD", "segredo");
    EXPECT_EQ(modo(path("novo.ini")) & (dono | todos), dono);

    // a file others could read: a save takes their access away, a shop group keeps reading
    writeBytes(path(), "[BANCO]\nSENHA_BD=x\n");
    ASSERT_TRUE(QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                  | QFile::WriteGroup | QFile::ReadOther));
    qv::IniFile ini(path());
    ini.writeString("BANCO", "USUARIO_BD", "SYSDBA");
    EXPECT_EQ(modo(path()) & (dono | todos), dono | grupoLe);

    // tightened without a save (the programs' start)
    writeBytes(path("aberto.ini"), "[BANCO]\n");
    ASSERT_TRUE(QFile::setPermissions(path("aberto.ini"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther
                                                              | QFile::WriteOther));
    EXPECT_TRUE(qv::IniFile::tightenPermissions(path("aberto.ini")));
    EXPECT_EQ(modo(path("aberto.ini")) & (dono | todos), dono);
    EXPECT_TRUE(qv::IniFile::tightenPermissions(path("nao_existe.ini")));
    EXPECT_FALSE(QFile::exists(path("nao_existe.ini")));
}
