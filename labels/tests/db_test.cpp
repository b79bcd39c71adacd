// Reading PRODUTOS from the shop's database: the range query, the configured user, and
// opening the file while another program holds it open.
#include "rotulex/productsource.h"
#include "rotulex/tfprincipal.h"

#include "qv/db/environment.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/servidordados.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/schema/testdatabase.h"
#include "qv/settings/inifile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

using namespace rotulex;

namespace {

void insert(qv::db::Connection &c, int code, const QVariant &name, const QVariant &price, const QVariant &bar,
            const QVariant &stock)
{
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        qv::db::execute(tr, QStringLiteral("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, PV_PRAZO_PROD, CODBARRA_PROD, "
                                           "UND_PROD, ESTOQ_PROD) VALUES (:C, :N, :P, :B, 'UN', :E)"),
                        {{"C", code}, {"N", name}, {"P", price}, {"B", bar}, {"E", stock}});
    });
}

// A data home with DADOS/CONTROLE.FDB holding a few products, closed again.
struct ShopHome
{
    QTemporaryDir home;
    QString fdb;

    ShopHome()
    {
        qputenv("QUORVEL_HOME", home.path().toUtf8());
        QDir(home.path()).mkpath(QStringLiteral("DADOS"));
        fdb = home.filePath(QStringLiteral("DADOS/CONTROLE.FDB"));
        qv::schema::TestDatabase seed;
        qv::db::Connection &c = seed.connection();
        insert(c, 1, QStringLiteral("ARROZ"), 20.0, QStringLiteral("7891000315507"), 3.0);
        insert(c, 2, QStringLiteral("FEIJÃO CARIOCA"), 8.49, QStringLiteral("7891234567895"), 2.5);
        insert(c, 3, QStringLiteral("AÇÚCAR"), QVariant(), QVariant(), QVariant());
        insert(c, 5, QStringLiteral("CAFÉ"), 12.0, QStringLiteral("7890000000017"), -1.0);
        c.close();
        EXPECT_TRUE(QFile::copy(seed.path(), fdb));
    }
};

} // namespace

TEST(Database, ReadsTheCodeRangeInOrderWithEmptyValuesForNulls)
{
    ShopHome shop;
    DbSettings db = loadDb(qv::IniFile(settingsPath()));
    EXPECT_EQ(db.user, QStringLiteral("SYSDBA"));
    EXPECT_TRUE(db.password.isEmpty());
    EXPECT_EQ(databasePath(db), shop.fdb);
    auto c = openDatabase(db);
    const std::vector<Product> ps = readProducts(*c, 2, 5);
    ASSERT_EQ(ps.size(), 3u);
    EXPECT_EQ(ps[0].code, 2);
    EXPECT_EQ(ps[0].name, QStringLiteral("FEIJÃO CARIOCA"));
    EXPECT_DOUBLE_EQ(ps[0].price, 8.49);
    EXPECT_EQ(ps[0].barcode, QStringLiteral("7891234567895"));
    EXPECT_DOUBLE_EQ(ps[0].stock, 2.5);
    EXPECT_EQ(ps[1].code, 3);
    EXPECT_TRUE(ps[1].barcode.isEmpty());
    EXPECT_EQ(ps[1].price, 0);
    EXPECT_EQ(ps[2].code, 5);
    EXPECT_TRUE(readProducts(*c, 6, 4).empty());
}

TEST(Database, TheProgramReadsALocalFileThroughTheDataHomesServer)
{
    if (!qv::db::servidorDadosDisponivel())
        GTEST_SKIP() << "firebird3.0-server not installed";
    ShopHome shop;
    const DbSettings db = loadDb(qv::IniFile(settingsPath()));
    useDataServer(true);
    auto c = openDatabase(db);
    useDataServer(false);
    // the file's own path stays; the connection goes through the server of the data home
    EXPECT_EQ(c->params().database, shop.fdb);
    EXPECT_TRUE(c->params().viaServidor.startsWith(QLatin1String("127.0.0.1/"))) << c->params().viaServidor.toStdString();
    EXPECT_TRUE(QFileInfo::exists(shop.home.filePath(QStringLiteral("firebird-servidor/servidor.porta"))));
    const std::vector<Product> ps = readProducts(*c, 1, 5);
    ASSERT_EQ(ps.size(), 4u);
    EXPECT_EQ(ps[1].name, QStringLiteral("FEIJÃO CARIOCA"));
    c.reset();
    qv::db::soltarServidorDados();
}

TEST(Database, ReadsWithTheConfiguredUser)
{
    ShopHome shop;
    qv::IniFile ini(settingsPath());
    ini.writeString(QStringLiteral("BANCO"), QStringLiteral("USUARIO_BD"), QStringLiteral("VISITANTE"));
    const DbSettings db = loadDb(ini);
    EXPECT_EQ(db.user, QStringLiteral("VISITANTE"));
    auto c = openDatabase(db);
    // the embedded engine enforces the rights of the user named in the settings
    try {
        readProducts(*c, 1, 10);
        FAIL() << "read without rights";
    } catch (const qv::db::DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("PRODUTOS"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("permission"), Qt::CaseInsensitive)) << e.message().toStdString();
    }
}

TEST(Database, OpensTheFileWhileAnotherProgramHoldsIt)
{
    ShopHome shop;
    const QString holderPath = qEnvironmentVariable("QV_ROTULEX_DB_HOLDER");
    ASSERT_FALSE(holderPath.isEmpty());
    QProcess holder;
    holder.start(holderPath, {shop.fdb, qv::db::embeddedRoot()});
    ASSERT_TRUE(holder.waitForStarted(5000));
    QByteArray out;
    while (!out.contains("READY") && holder.waitForReadyRead(20000))
        out += holder.readAllStandardOutput();
    ASSERT_TRUE(out.contains("READY")) << holder.readAllStandardError().toStdString();

    // the window opens the data home's database at start and prints from it
    qv::ScriptedMessages msgs(true);
    TFPrincipal::Setup s;
    auto p = std::make_unique<qv::etq::RecordingLabelPrinter>();
    auto *printer = p.get();
    s.printer = std::move(p);
    s.ports = {QStringLiteral("LPT1")};
    TFPrincipal w(std::move(s));
    EXPECT_TRUE(msgs.shown().empty()) << msgs.last().toStdString();
    ASSERT_TRUE(w.hasDatabase());
    w.E_COD1->setText(QStringLiteral("2"));
    w.E_COD2->setText(QStringLiteral("900"));
    w.RDB_Simples_2->setChecked(true);
    w.bEtqSimples->click();
    // 2 and 5 print, 3 has no barcode, 900 is the other program's product
    EXPECT_EQ(printer->calls().count(QStringLiteral("Start")), 3);
    EXPECT_TRUE(printer->calls().contains(
        QStringLiteral("Text(S, 10, 10, 3, 6, \"GRAVADO PELO OUTRO PROGRAMA\", reverse)")));
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_TRUE(msgs.last().contains(QStringLiteral("00003 - AÇÚCAR")));

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(20000));
    EXPECT_EQ(holder.exitCode(), 0) << holder.readAllStandardError().toStdString();
}

namespace {
// True once the process `pid` holds `file` open.
bool holdsOpen(qint64 pid, const QString &file)
{
    const QString canonical = QFileInfo(file).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == canonical)
            return true;
    return false;
}
} // namespace

TEST(Program, EndsTheNormalWayOnASignalWithTheDatabaseOpen)
{
    const QString rotulex = qEnvironmentVariable("QV_ROTULEX");
    ASSERT_FALSE(rotulex.isEmpty());
    for (const int sinal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sinal));
        ShopHome shop;
        // a settings file others could read, as an older installation left it
        const QString ini = shop.home.filePath(QStringLiteral("Rotulex.ini"));
        qv::IniFile(ini).writeString(QStringLiteral("BANCO"), QStringLiteral("USUARIO_BD"), QStringLiteral("SYSDBA"));
        QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        QProcess program;
        // the embedded engine, whose client takes the signals when it attaches (through the
        // data home's server the program holds no file to watch for)
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QV_EMBUTIDO"), QStringLiteral("1"));
        program.setProcessEnvironment(env);
        program.start(rotulex, {});
        ASSERT_TRUE(program.waitForStarted(5000));
        QElapsedTimer t;
        t.start();
        while (!holdsOpen(program.processId(), shop.fdb) && program.state() == QProcess::Running && t.elapsed() < 20000)
            QThread::msleep(20);
        ASSERT_TRUE(holdsOpen(program.processId(), shop.fdb)) << program.readAllStandardError().toStdString();
        QThread::msleep(200); // the window comes up
        t.restart();
        ::kill(pid_t(program.processId()), sinal);
        const bool ended = program.waitForFinished(5000);
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        ASSERT_TRUE(ended) << "still running 5 s after the signal";
        EXPECT_LT(t.elapsed(), 5000);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_FALSE(QFile::permissions(ini) & QFile::ReadOther);
    }
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
