#include "qv/config/configini.h"
#include "qv/datamodule/testing.h"
#include "qv/messages.h"
#include "qv/testing/filesizelimit.h"
#include "qv/db/query.h"
#include "qv/db/environment.h"
#include "qv/db/servidordados.h"
#include "qv/datamodule/dbpath.h"
#include "qv/db/transaction.h"
#include "qv/operators/operatorsession.h"
#include "qv/startup/safetycopy.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <csignal>

using namespace qv::startup;
using qv::datamodule::TestDataModule;

namespace {

int operadores(const QString &file)
{
    qv::db::ConnectionParams p;
    p.database = file;
    p.user = "SYSDBA";
    qv::db::Connection c(p);
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, "SELECT COUNT(*) FROM OPERADOR").toInt();
}

void envelhecer(const QString &file, int dias)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::currentDateTime().addDays(-dias), QFileDevice::FileModificationTime);
}

TEST(SafetyCopy, Paths)
{
    qv::datamodule::TestHome home;
    EXPECT_EQ(caminhoCopiaMaquina(), home.path() + "/copia_seguranca/ctrlseg.fdb");
    EXPECT_EQ(caminhoCopiaDados(), home.path() + "/DADOS/ctrlseg.fdb");
}

TEST(SafetyCopy, DueWhenMissingOrMoreThanTwoDaysOld)
{
    qv::datamodule::TestHome home;
    const QString f = home.path() + "/x.fdb";
    EXPECT_TRUE(copiaVencida(f));
    QFile(f).open(QIODevice::WriteOnly);
    EXPECT_FALSE(copiaVencida(f));
    envelhecer(f, 1);
    EXPECT_FALSE(copiaVencida(f));
    envelhecer(f, 2);
    EXPECT_FALSE(copiaVencida(f));
    envelhecer(f, 3);
    EXPECT_TRUE(copiaVencida(f));
}

TEST(SafetyCopy, ExitCommandCopiesTheLiveDatabase)
{
    TestDataModule t;
    qv::datamodule::inserirOperador(t.dm.CONEX, "ANA", "x", 1);
    QDir(t.home.path()).mkpath("DADOS");

    // a fresh installation: both copies are made, while the connection stays open
    ASSERT_TRUE(copiasDeSeguranca(t.dm));
    EXPECT_EQ(operadores(caminhoCopiaMaquina()), 1);
    EXPECT_EQ(operadores(caminhoCopiaDados()), 1);

    // yesterday's copy: nothing is done
    envelhecer(caminhoCopiaMaquina(), 1);
    qv::datamodule::inserirOperador(t.dm.CONEX, "BIA", "y", 2);
    EXPECT_FALSE(copiasDeSeguranca(t.dm));
    EXPECT_EQ(operadores(caminhoCopiaMaquina()), 1);

    // three days old: both copies are taken again and their dates tell the truth
    envelhecer(caminhoCopiaMaquina(), 3);
    envelhecer(caminhoCopiaDados(), 3);
    ASSERT_TRUE(copiasDeSeguranca(t.dm));
    EXPECT_EQ(operadores(caminhoCopiaMaquina()), 2);
    EXPECT_EQ(operadores(caminhoCopiaDados()), 2);
    EXPECT_EQ(QFileInfo(caminhoCopiaDados()).lastModified().date(), QDate::currentDate());
    EXPECT_TRUE(t.dm.CONEX.isOpen());
}

TEST(SafetyCopy, AFailedCopyKeepsTheOldOne)
{
    qv::datamodule::TestHome home;
    const QString dest = home.path() + "/copia_seguranca/ctrlseg.fdb";
    QDir().mkpath(home.path() + "/copia_seguranca");
    QFile f(dest);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antiga");
    f.close();
    QString erro;
    EXPECT_FALSE(copiarBanco(home.path() + "/nao_existe.fdb", "SYSDBA", "", dest, &erro));
    EXPECT_FALSE(erro.isEmpty());
    QFile g(dest);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), "antiga");
}

QByteArray conteudo(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

void gravar(const QString &file, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A stand-in for gbak: records its pid, writes half a file where a restore would write
// the database, then does what `corpo` says (sleep for ever, fail...).
QString gbakSubstituto(const QString &dir, const QByteArray &corpo)
{
    const QString script = dir + "/gbak";
    gravar(script, "#!/bin/sh\n"
                   "echo $$ >> \"" + QFile::encodeName(dir) + "/pids\"\n"
                   "if [ \"$1\" = \"-c\" ]; then eval \"ultimo=\\${$#}\"; printf metade > \"$ultimo\"; "
                   "touch \"" + QFile::encodeName(dir) + "/restaurando\"; fi\n" + corpo + "\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script;
}

void encerrarSubstitutos(const QString &dir)
{
    for (const QByteArray &pid : conteudo(dir + "/pids").split('\n'))
        if (pid.toInt() > 0)
            ::kill(pid.toInt(), SIGKILL);
}

QStringList arquivosDaPasta(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden);
}

TEST(SafetyCopy, TimeLimitSetting)
{
    qv::datamodule::TestHome home;
    qv::config::ConfigIni ini;
    EXPECT_EQ(tempoLimiteCopiaMs(), 10 * 60 * 1000);
    const std::pair<const char *, int> casos[] = {{"2", 2 * 60000},     {"30", 30 * 60000},  {"0", 10 * 60000},
                                                  {"-5", 10 * 60000},   {"abc", 10 * 60000}, {"", 10 * 60000},
                                                  {"0,5", 30000},       {"0.25", 15000},     {"0,0001", 1000},
                                                  {"99999", 10 * 60000}};
    for (const auto &[texto, ms] : casos) {
        ini.arquivo().writeString("BANCO", "TEMPO_COPIA_SEGURANCA", texto);
        EXPECT_EQ(tempoLimiteCopiaMs(), ms) << texto;
    }
}

TEST(SafetyCopy, AFullDiskKeepsTheOldCopy)
{
    TestDataModule t;
    const QString dest = caminhoCopiaMaquina();
    gravar(dest, "antiga");
    QString erro;
    {
        qv::testing::FileSizeLimit cheio(64 * 1024);
        EXPECT_FALSE(copiarBanco(t.db.path(), "SYSDBA", "", dest, &erro));
    }
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(conteudo(dest), "antiga");
    EXPECT_EQ(arquivosDaPasta(QFileInfo(dest).absolutePath()), QStringList{"ctrlseg.fdb"});
    // with room again the copy is made
    ASSERT_TRUE(copiarBanco(t.db.path(), "SYSDBA", "", dest, &erro)) << erro.toStdString();
    EXPECT_EQ(operadores(dest), 0);
}

TEST(SafetyCopy, AGbakThatNeverEndsIsStoppedAtTheLimit)
{
    qv::datamodule::TestHome home;
    QTemporaryDir bin;
    qputenv("QV_GBAK", gbakSubstituto(bin.path(), "exec sleep 600").toUtf8());
    const QString dest = caminhoCopiaMaquina();
    gravar(dest, "antiga");
    QString erro;
    int chamadas = 0;
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_FALSE(copiarBanco(home.path() + "/DADOS/CONTROLE.FDB", "SYSDBA", "", dest, &erro, 1500,
                             [&](qint64) { ++chamadas; return true; }));
    const qint64 gasto = relogio.elapsed();
    qunsetenv("QV_GBAK");
    encerrarSubstitutos(bin.path());
    EXPECT_GE(gasto, 1500);
    EXPECT_LT(gasto, 8000);
    EXPECT_GE(chamadas, 5) << "the window is given time to paint while it waits";
    EXPECT_TRUE(erro.contains("não terminou em 2 segundos")) << erro.toStdString();
    EXPECT_EQ(conteudo(dest), "antiga");
    EXPECT_EQ(arquivosDaPasta(QFileInfo(dest).absolutePath()), QStringList{"ctrlseg.fdb"});
}

TEST(SafetyCopy, TheExitCommandTellsTheOperatorWhenTheCopyFails)
{
    TestDataModule t;
    QTemporaryDir bin;
    qputenv("QV_GBAK", gbakSubstituto(bin.path(), "echo 'gbak: disco sem espaço' >&2; exit 1").toUtf8());
    gravar(caminhoCopiaMaquina(), "antiga");
    envelhecer(caminhoCopiaMaquina(), 5);
    gravar(caminhoCopiaDados(), "antiga dos dados");
    qv::ScriptedMessages msgs;
    EXPECT_FALSE(copiasDeSeguranca(t.dm));
    qunsetenv("QV_GBAK");
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_TRUE(msgs.last().startsWith("A cópia de segurança do banco de dados não foi feita.")) << msgs.last().toStdString();
    EXPECT_TRUE(msgs.last().contains("disco sem espaço")) << msgs.last().toStdString();
    EXPECT_TRUE(msgs.last().endsWith("A cópia anterior foi mantida.")) << msgs.last().toStdString();
    EXPECT_EQ(conteudo(caminhoCopiaMaquina()), "antiga");
    EXPECT_EQ(conteudo(caminhoCopiaDados()), "antiga dos dados");
    EXPECT_TRUE(t.dm.CONEX.isOpen());
}

TEST(SafetyCopy, TheExitCommandStopsAGbakThatNeverEndsAndSaysSo)
{
    TestDataModule t;
    QTemporaryDir bin;
    qputenv("QV_GBAK", gbakSubstituto(bin.path(), "exec sleep 600").toUtf8());
    qv::config::ConfigIni().arquivo().writeString("BANCO", "TEMPO_COPIA_SEGURANCA", "0,02"); // 1.2 s
    gravar(caminhoCopiaMaquina(), "antiga");
    envelhecer(caminhoCopiaMaquina(), 5);
    qv::ScriptedMessages msgs;
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_FALSE(copiasDeSeguranca(t.dm));
    const qint64 gasto = relogio.elapsed();
    qunsetenv("QV_GBAK");
    encerrarSubstitutos(bin.path());
    EXPECT_GE(gasto, 1200);
    EXPECT_LT(gasto, 8000);
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_TRUE(msgs.last().contains("a cópia não terminou em 2 segundos e foi interrompida")) << msgs.last().toStdString();
    EXPECT_TRUE(msgs.last().endsWith("A cópia anterior foi mantida."));
    EXPECT_EQ(conteudo(caminhoCopiaMaquina()), "antiga");
}

// The program that is killed in the next test: a copy through the stand-in gbak.
TEST(SafetyCopy, KilledChild)
{
    const QByteArray dest = qgetenv("QV_TESTE_COPIA_DESTINO");
    if (dest.isEmpty())
        GTEST_SKIP() << "run by KillNineDuringACopyLeavesThePreviousCopy";
    copiarBanco(QStringLiteral("/nao/importa.fdb"), "SYSDBA", "", QString::fromUtf8(dest), nullptr, 600000);
}

TEST(SafetyCopy, KillNineDuringACopyLeavesThePreviousCopy)
{
    QTemporaryDir dir;
    const QString dest = dir.path() + "/copia_seguranca/ctrlseg.fdb";
    gravar(dest, "antiga");
    QProcess filho;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QV_GBAK", gbakSubstituto(dir.path(), "exec sleep 600"));
    env.insert("QV_TESTE_COPIA_DESTINO", dest);
    filho.setProcessEnvironment(env);
    filho.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SafetyCopy.KilledChild"});
    ASSERT_TRUE(filho.waitForStarted());
    QElapsedTimer relogio;
    relogio.start();
    while (!QFile::exists(dir.path() + "/restaurando") && relogio.elapsed() < 10000)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(dir.path() + "/restaurando"));
    ::kill(pid_t(filho.processId()), SIGKILL);
    filho.waitForFinished();
    encerrarSubstitutos(dir.path());
    EXPECT_EQ(conteudo(dest), "antiga");
}

TEST(Close, LogoffClosesTheRowAndReleasesTheConnection)
{
    TestDataModule t(1);
    qv::operators::OperatorSession s;
    s.NomeOperador = "ANA";
    s.CodOperador = 9;
    t.dm.apontarMonitora(9);
    t.dm.GravarMonit("ENTROU NO PROGRAMA", 9);
    auto c = t.db.openConnection();
    fecharProgramaPrincipal(t.dm, s, 1);
    EXPECT_FALSE(t.dm.CONEX.isOpen());
    EXPECT_EQ(t.dm.Tag, 1);
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto row = *qv::db::selectRow(tr, "SELECT * FROM MONIT");
    EXPECT_EQ(row["DATAOFF_MON"].toDate(), QDate::currentDate());
    EXPECT_TRUE(row["RASTREIO_MON"].toString().endsWith("  SAIU DO PROGRAMA\r\n"));
}

TEST(Close, WithLoggingOffNothingIsWritten)
{
    TestDataModule t(0);
    qv::operators::OperatorSession s;
    auto c = t.db.openConnection();
    fecharProgramaPrincipal(t.dm, s, 0);
    EXPECT_FALSE(t.dm.CONEX.isOpen());
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    EXPECT_EQ(qv::db::selectValue(tr, "SELECT COUNT(*) FROM MONIT").toInt(), 0);
}

} // namespace

// A file of the data home the program reaches through the data home's server is copied
// through that server, never opened with the embedded engine beside the tills.
TEST(SafetyCopy, TheCopyReadsThroughTheServerTheConnectionUses)
{
    qv::datamodule::DatabaseLocation loc;
    loc.place = qv::datamodule::DatabasePlace::Local;
    loc.database = QStringLiteral("/loja/DADOS/CONTROLE.FDB");
    loc.user = QStringLiteral("SYSDBA");
    loc.password = QStringLiteral("da-config");
    qv::db::ConnectionParams p;
    p.database = loc.database;
    p.user = loc.user;
    p.password = loc.password;
    // embedded: as the configuration names it
    auto o = origemDaCopia(loc, p);
    EXPECT_EQ(o.database, loc.database);
    EXPECT_EQ(o.password, QStringLiteral("da-config"));
    // through the data home's server: its address and the password the server takes
    p.viaServidor = QStringLiteral("127.0.0.1/40123:");
    p.password = QStringLiteral("do-servidor");
    o = origemDaCopia(loc, p);
    EXPECT_EQ(o.database, QStringLiteral("127.0.0.1/40123:/loja/DADOS/CONTROLE.FDB"));
    EXPECT_EQ(o.user, QStringLiteral("SYSDBA"));
    EXPECT_EQ(o.password, QStringLiteral("do-servidor"));
    // a shop's own server named in the configuration stays as it is
    loc.place = qv::datamodule::DatabasePlace::Server;
    loc.database = QStringLiteral("servidor:/srv/CONTROLE.FDB");
    p = {};
    p.database = loc.database;
    EXPECT_EQ(origemDaCopia(loc, p).database, loc.database);

    if (!qv::db::servidorDadosDisponivel())
        GTEST_SKIP() << "firebird3.0-server not installed";
    TestDataModule t;
    qv::datamodule::inserirOperador(t.dm.CONEX, "ANA", "x", 1);
    QTemporaryDir raiz, destino;
    QString erro;
    const auto s = qv::db::garantirServidorDados(raiz.path(), qv::db::embeddedRoot() + QStringLiteral("/lock"),
                                                 QStringLiteral("SYSDBA"), QString(), &erro);
    ASSERT_TRUE(s) << erro.toStdString();
    const QString copia = destino.filePath(QStringLiteral("copia.fdb"));
    ASSERT_TRUE(copiarBanco(s->prefixo + t.dm.CONEX.params().database, QStringLiteral("SYSDBA"), s->senha, copia, &erro))
        << erro.toStdString();
    EXPECT_EQ(operadores(copia), 1);
    qv::db::soltarServidorDados();
}
