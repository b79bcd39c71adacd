#include "qv/config/configini.h"
#include "qv/datamodule/testing.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/login/tform_acesso.h"
#include "qv/messages.h"
#include "qv/operators/tform_operador.h"
#include "qv/schema/testdatabase.h"
#include "qv/startup/mainprogram.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

using qv::datamodule::TestHome;

namespace {

// A data home as the installer leaves it: DADOS/CONTROLE.FDB at the current version,
// no config.ini; `operador` is created with `senha` (level 1).
struct Instalacao
{
    TestHome home;
    QString banco;
    explicit Instalacao(bool comOperador = true, int mon = 1)
    {
        QDir(home.path()).mkpath("DADOS");
        banco = home.path() + "/DADOS/CONTROLE.FDB";
        EXPECT_TRUE(QFile::copy(qv::schema::TestDatabase::templateFile(), banco));
        QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);
        if (comOperador) {
            qv::db::Connection c(params());
            qv::datamodule::inserirOperador(c, "ANA", "certa", 1);
        }
        if (mon == 1) {
            qv::config::ConfigIni ini;
            ini.criarSeAusente();
            ini.arquivo().writeString("EXTRAII", "MON", "1");
        }
    }
    qv::db::ConnectionParams params() const
    {
        qv::db::ConnectionParams p;
        p.database = banco;
        p.user = "SYSDBA";
        return p;
    }
    QList<QVariantMap> monit() const
    {
        qv::db::Connection c(params());
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        return qv::db::selectRows(tr, "SELECT * FROM MONIT ORDER BY AUTOCOD_MON");
    }
};

// Runs `fn` on the first visible top-level widget of type W, as soon as there is one.
template<class W>
void quandoAparecer(std::function<void(W *)> fn)
{
    QTimer::singleShot(5, [fn] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *x = qobject_cast<W *>(w); x && x->isVisible()) {
                fn(x);
                return;
            }
        quandoAparecer<W>(fn);
    });
}

void digitar(qv::login::TForm_acesso *f, const QString &nome, const QString &senha)
{
    f->ComboBox1->setCurrentIndex(f->ComboBox1->findText(nome));
    f->MaskEdit2->setText(senha);
    f->IMG_ACESSO->click();
}

TEST(Startup, FreshDatabaseLogsInRunsAndCloses)
{
    Instalacao inst;
    qv::ScriptedMessages msgs;
    QString titulo, usuario;
    quandoAparecer<qv::login::TForm_acesso>([](qv::login::TForm_acesso *f) { digitar(f, "ANA", "certa"); });
    quandoAparecer<QMainWindow>([&](QMainWindow *w) {
        titulo = w->windowTitle();
        if (auto *l = qobject_cast<QLabel *>(w->centralWidget()))
            usuario = l->text();
        w->close();
    });
    const int rc = qv::startup::runMainProgram(*qApp);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(titulo, "QUORVEL");
    EXPECT_EQ(usuario, "Usuário: ANA");
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(" | ").toStdString();

    // first installation: config.ini now points at the database beside the program
    qv::config::ConfigIni ini;
    EXPECT_EQ(ini.lerBanco().TipoSys, "1");
    // the log holds the entry and the exit, and the row is closed
    const auto rows = inst.monit();
    ASSERT_EQ(rows.size(), 1);
    const QString text = rows[0]["RASTREIO_MON"].toString();
    EXPECT_TRUE(text.contains("  ENTROU NO PROGRAMA\r\n"));
    EXPECT_TRUE(text.endsWith("  SAIU DO PROGRAMA\r\n"));
    EXPECT_EQ(rows[0]["DATAOFF_MON"].toDate(), QDate::currentDate());
}

// The registers the main window keeps open are read once the operator is in, not before
// the login window shows: the main window finds them open.
TEST(Startup, TheMainWindowFindsTheRegistersOpen)
{
    Instalacao inst;
    qv::ScriptedMessages msgs;
    QList<bool> abertos;
    qv::startup::setMainWindowFactory([&](qv::datamodule::TDM &dm, qv::operators::OperatorSession &, int) -> QMainWindow * {
        for (qv::db::ClientDataset *cds : {&dm.CDS_FORNE, &dm.CDS_CLASSE, &dm.CDS_SUBCLASSE, &dm.CDS_CAT})
            abertos << cds->isOpen();
        auto *w = new QMainWindow;
        QTimer::singleShot(0, w, &QMainWindow::close);
        return w;
    });
    quandoAparecer<qv::login::TForm_acesso>([](qv::login::TForm_acesso *f) { digitar(f, "ANA", "certa"); });
    const int rc = qv::startup::runMainProgram(*qApp);
    qv::startup::setMainWindowFactory({});
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(abertos, QList<bool>({true, true, true, true}));
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(" | ").toStdString();
}

TEST(Startup, CancelledLoginEndsWithoutAMainWindow)
{
    Instalacao inst;
    qv::ScriptedMessages msgs;
    bool mainWindow = false;
    quandoAparecer<qv::login::TForm_acesso>([](qv::login::TForm_acesso *f) { f->IMG_CANCELAR->click(); });
    const int rc = qv::startup::runMainProgram(*qApp);
    for (QWidget *w : QApplication::topLevelWidgets())
        mainWindow |= qobject_cast<QMainWindow *>(w) != nullptr;
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(mainWindow);
    EXPECT_TRUE(inst.monit().isEmpty());
}

TEST(Startup, ThreeWrongPasswordsEndTheStart)
{
    Instalacao inst;
    qv::ScriptedMessages msgs;
    quandoAparecer<qv::login::TForm_acesso>([](qv::login::TForm_acesso *f) {
        for (int i = 0; i < 3; ++i)
            digitar(f, "ANA", "errada");
    });
    const int rc = qv::startup::runMainProgram(*qApp);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(msgs.texts(), QStringList({"Senha Inválida!", "Senha Inválida!", "Senha Inválida!"}));
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QMainWindow *>(w));
}

TEST(Startup, NoDatabaseShowsTheMessageAndTheConfiguration)
{
    TestHome home;
    qv::ScriptedMessages msgs;
    bool configuracao = false;
    quandoAparecer<QDialog>([&](QDialog *d) {
        configuracao = d->objectName() == "Form_configsis";
        d->reject();
    });
    const int rc = qv::startup::runMainProgram(*qApp);
    EXPECT_NE(rc, 0);
    ASSERT_FALSE(msgs.texts().isEmpty());
    EXPECT_TRUE(msgs.texts().first().startsWith("Não foi possível comunicação com o Banco de Dados [ CONTROLE.FDB ]"));
    EXPECT_TRUE(configuracao);
}

// The program the next test sends signals to: logs in (unless QV_TESTE_SINAL is
// "login") and prints PRONTO when the window to be ended is up.
TEST(Startup, SignalledChild)
{
    const QByteArray modo = qgetenv("QV_TESTE_SINAL");
    if (modo.isEmpty())
        GTEST_SKIP() << "run by SignalsEndTheProgramTheNormalWay";
    qv::ScriptedMessages msgs;
    auto pronto = [] {
        std::fputs("PRONTO\n", stdout);
        std::fflush(stdout);
    };
    if (modo == "login") {
        quandoAparecer<qv::login::TForm_acesso>([pronto](qv::login::TForm_acesso *) { pronto(); });
    } else if (modo == "cadastro") {
        // a new database: the operators register, which refuses to close without an
        // administrator
        quandoAparecer<qv::operators::TForm_operador>([pronto](qv::operators::TForm_operador *) { pronto(); });
    } else {
        quandoAparecer<qv::login::TForm_acesso>([](qv::login::TForm_acesso *f) { digitar(f, "ANA", "certa"); });
        quandoAparecer<QMainWindow>([pronto](QMainWindow *) { pronto(); });
    }
    const int rc = qv::startup::runMainProgram(*qApp);
    std::printf("FIM %d\n", rc);
}

TEST(Startup, SignalsEndTheProgramTheNormalWay)
{
    struct Caso
    {
        int sinal;
        const char *modo;
    };
    for (const Caso c : {Caso{SIGTERM, "janela"}, Caso{SIGINT, "janela"}, Caso{SIGHUP, "janela"}, Caso{SIGTERM, "login"},
                         Caso{SIGTERM, "cadastro"}}) {
        SCOPED_TRACE(std::string(strsignal(c.sinal)) + " " + c.modo);
        Instalacao inst(QByteArray(c.modo) != "cadastro");
        QProcess filho;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUORVEL_HOME", inst.home.path());
        env.insert("QV_TESTE_SINAL", c.modo);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        filho.setProcessEnvironment(env);
        filho.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Startup.SignalledChild"});
        QElapsedTimer relogio;
        relogio.start();
        QByteArray saida;
        while (!saida.contains("PRONTO") && filho.state() != QProcess::NotRunning && relogio.elapsed() < 30000) {
            filho.waitForReadyRead(100);
            saida += filho.readAllStandardOutput();
        }
        ASSERT_TRUE(saida.contains("PRONTO")) << saida.toStdString() << filho.readAllStandardError().toStdString();
        relogio.restart();
        ::kill(pid_t(filho.processId()), c.sinal);
        const bool terminou = filho.waitForFinished(5000);
        const qint64 gasto = relogio.elapsed();
        if (!terminou) {
            filho.kill();
            filho.waitForFinished();
        }
        saida += filho.readAllStandardOutput();
        ASSERT_TRUE(terminou) << "still running 5 s after the signal\n" << saida.toStdString();
        EXPECT_LT(gasto, 5000);
        EXPECT_EQ(filho.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(filho.exitCode(), 0) << saida.toStdString();
        EXPECT_TRUE(saida.contains("FIM 0")) << saida.toStdString();

        const auto rows = inst.monit();
        if (QByteArray(c.modo) != "janela") {
            EXPECT_TRUE(rows.isEmpty());
            continue;
        }
        ASSERT_EQ(rows.size(), 1);
        const QString text = rows[0]["RASTREIO_MON"].toString();
        EXPECT_TRUE(text.contains("  ENTROU NO PROGRAMA\r\n"));
        EXPECT_TRUE(text.endsWith("  SAIU DO PROGRAMA\r\n")) << text.toStdString();
        EXPECT_EQ(rows[0]["DATAOFF_MON"].toDate(), QDate::currentDate());
    }
}

// A signal that interrupts a waiting call leaves EINTR in errno, and the database engine
// reads errno after calls that succeeded when it opens its shared files: the program's
// two connections (the work and the activity log) are let go with that errno, as the
// exit after a signal does, and neither release may spin.
TEST(Startup, ConnectionsAreReleasedAfterAnInterruptedCall)
{
    Instalacao inst;
    for (int rodada = 0; rodada < 2; ++rodada) {
        SCOPED_TRACE(rodada == 0 ? "log first" : "work first");
        qv::db::Connection trabalho(inst.params()), registro(inst.params());
        trabalho.exec("UPDATE MONIT SET DATAOFF_MON = NULL WHERE 1 = 0");
        registro.exec("UPDATE MONIT SET DATAOFF_MON = NULL WHERE 1 = 0");
        qv::db::Connection &primeira = rodada == 0 ? registro : trabalho;
        qv::db::Connection &segunda = rodada == 0 ? trabalho : registro;
        errno = EINTR;
        primeira.close();
        errno = EINTR;
        segunda.close();
        EXPECT_FALSE(primeira.isOpen());
        EXPECT_FALSE(segunda.isOpen());
    }
}

TEST(Startup, AConfigIniOthersCouldReadIsTightenedAtStart)
{
    Instalacao inst;
    const QString ini = qv::config::ConfigIni::caminho();
    ASSERT_TRUE(QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    qv::ScriptedMessages msgs;
    quandoAparecer<qv::login::TForm_acesso>([](qv::login::TForm_acesso *f) { f->IMG_CANCELAR->click(); });
    qv::startup::runMainProgram(*qApp);
    EXPECT_FALSE(QFile::permissions(ini) & (QFile::ReadOther | QFile::WriteOther));
    EXPECT_TRUE(QFile::permissions(ini) & QFile::ReadGroup) << "a shop group keeps reading";
}

} // namespace
