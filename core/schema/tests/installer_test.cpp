// The installer command on a real file: creates, then refuses to overwrite.
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/schema/schema.h"
#include "qv/schema/testdatabase.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Result
{
    int code = -1;
    QString out;
    QString err;
};

Result runInstaller(const QStringList &args, const QString &home)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVEL_HOME"), home);
    env.remove(QStringLiteral("QUORVEL_USUARIO_BD"));
    env.remove(QStringLiteral("QUORVEL_SENHA_BD"));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("QV_CRIAR_BANCO"), args);
    Result r;
    if (!p.waitForFinished(60000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

TEST(Installer, CreatesTheDatabaseAtTheCurrentVersionAndNeverOverwrites)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString file = home.filePath(QStringLiteral("DADOS/CONTROLE.FDB"));

    const Result first = runInstaller({file}, home.path());
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(QStringLiteral("versão 3.0.14"))) << first.out.toStdString();
    ASSERT_TRUE(QFile::exists(file));
#ifdef QV_COM_RECINI
    // a new data home is complete: the receipt's correspondent list beside the database
    QFile rec(home.filePath(QStringLiteral("DADOS/REC.INI")));
    ASSERT_TRUE(rec.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(rec.readAll()).contains(QStringLiteral("ao Pagamento da parcela de Nº")));
#endif

    qv::db::prepareTestEnvironment();
    qv::db::ConnectionParams params;
    params.database = file;
    params.user = QStringLiteral("SYSDBA");
    {
        qv::db::Connection c(params);
        qv::db::Transaction tr(c);
        EXPECT_EQ(qv::schema::currentVersion(tr), QStringLiteral("3.0.14"));
    }

    const qint64 size = QFile(file).size();
    const Result second = runInstaller({file}, home.path());
    EXPECT_EQ(second.code, 1);
    EXPECT_TRUE(second.err.contains(QStringLiteral("já existe"))) << second.err.toStdString();
    EXPECT_EQ(QFile(file).size(), size);

    const Result usage = runInstaller({}, home.path());
    EXPECT_EQ(usage.code, 2);
    EXPECT_TRUE(usage.err.startsWith(QStringLiteral("Uso: quorvel-criar-banco")));
}

TEST(Installer, ReadsTheLoginFromConfigIniAndNeverTakesAPasswordOnTheCommandLine)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    {
        // written as the shop's old files are: section in other case, CR LF, a comma in the password
        QFile ini(home.filePath(QStringLiteral("config.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Banco]\r\nUSUARIO_BD=qvdono\r\nSENHA_BD=abc,def\r\n");
    }
    const QString refused = home.filePath(QStringLiteral("DADOS/RECUSADO.FDB"));
    const Result withPassword = runInstaller({QStringLiteral("--senha"), QStringLiteral("x"), refused}, home.path());
    EXPECT_NE(withPassword.code, 0);
    EXPECT_FALSE(QFile::exists(refused));

    const QString file = home.filePath(QStringLiteral("DADOS/CONTROLE.FDB"));
    const Result r = runInstaller({file}, home.path());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    qv::db::prepareTestEnvironment();
    qv::db::ConnectionParams params;
    params.database = file;
    params.user = QStringLiteral("SYSDBA");
    qv::db::Connection c(params);
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    EXPECT_EQ(qv::db::selectValue(tr, QStringLiteral("SELECT TRIM(RDB$OWNER_NAME) FROM RDB$RELATIONS "
                                                     "WHERE RDB$RELATION_NAME = 'OPERADOR'")).toString(),
              QStringLiteral("QVDONO"));
}
