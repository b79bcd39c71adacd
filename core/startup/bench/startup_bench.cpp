// Start of the main program up to the login window shown (and its first-showing table
// test done), on a database of 200,000 products and 1,000,000 sale lines.
//
// The database is the benchmarks' shared fixture (qv_bench_fixture). Two measures:
//  - BM_StartToLoginShown: in this process (data module, connection, upgrade check,
//    login window created, shown, operator names and table test), warm engine;
//  - BM_StartToLoginShown_NewProcess: the same in a new process each time (process start,
//    Qt, Firebird client load included), the way a shop starts the program.
#include "qv/bench/fixture.h"
#include "qv/config/configini.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/connection.h"
#include "qv/db/environment.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/login/tform_acesso.h"
#include "qv/messages.h"
#include "qv/operators/password.h"
#include "qv/schema/schema.h"
#include "qv/startup/mainprogram.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

// The shared large database, with the operator the login window lists.
QString banco()
{
    static const QString file = [] {
        const QString f = qv::bench::bancoGrande();
        qv::db::Connection c(qv::bench::parametros(f));
        c.exec(QStringLiteral("UPDATE OR INSERT INTO OPERADOR (USUARIO, SENHA, NIVEL) VALUES ('ANA', :S, 1) "
                              "MATCHING (USUARIO)"),
               {{QStringLiteral("S"), qv::operators::hashPassword(QStringLiteral("certa"), 1000)}});
        return f;
    }();
    return file;
}

// One start up to the login window shown and its first-showing work done.
void umaPartida(const QString &home)
{
    qputenv("QUORVEL_HOME", home.toUtf8());
    // one embedded root per process, the one every benchmark of the build folder shares
    // (a root prepared again in the same process is ignored by the client library)
    qv::bench::prepararAmbiente();
    qv::datamodule::TDM dm;
    if (!dm.carregar())
        qFatal("no connection: %s", qPrintable(dm.ultimoErro()));
    qv::login::TForm_acesso acesso(dm);
    dm.abrirDatasetsIniciais();
    dm.PrimeiraCarga = 1;
    QTimer::singleShot(0, &acesso, [&] {
        // FormActivate runs as the next event after the show
        QTimer::singleShot(0, &acesso, [&] { acesso.reject(); });
    });
    acesso.exec();
    if (acesso.ComboBox1->count() != 1)
        qFatal("login window without the operator");
}

// One data home for the whole process and the processes it starts.
QString home()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        qv::config::ConfigIni ini(dir.path() + QStringLiteral("/config.ini"));
        ini.criarSeAusente();
        ini.gravarBancoLocal(banco());
        return dir.path();
    }();
    return path;
}

void BM_StartToLoginShown(benchmark::State &state)
{
    const QString h = home();
    qv::ScriptedMessages quiet;
    for (auto _ : state)
        umaPartida(h);
}
BENCHMARK(BM_StartToLoginShown)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)
    ->ReportAggregatesOnly(true);

QString g_self;

void BM_StartToLoginShown_NewProcess(benchmark::State &state)
{
    const QString h = home();
    for (auto _ : state) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")));
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(g_self, {QStringLiteral("--partida"), h});
        p.waitForFinished(-1);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        if (p.exitCode() != 0)
            state.SkipWithError("child failed");
    }
}
BENCHMARK(BM_StartToLoginShown_NewProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)
    ->Repetitions(7)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && QByteArray(argv[1]) == "--partida") {
        QApplication app(argc, argv);
        qv::ScriptedMessages quiet;
        umaPartida(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    QApplication app(argc, argv);
    g_self = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
