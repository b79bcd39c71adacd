// Start of the main program up to the login window shown (and its first-showing table
// test done), on a database of 200,000 products and 1,000,000 sale lines.
//
// The database is the benchmarks' shared fixture (qv_bench_fixture). Two measures:
//  - BM_StartToLoginShown: in this process (data module, connection, upgrade check,
//    login window created, shown, operator names and table test), warm engine;
//  - BM_StartToLoginShown_NewProcess: the same in a new process each time (process start,
//    Qt, Firebird client load included), the way a shop starts the program.
#include "qv/bench/fixture.h"
#include "qv/bench/principal.h"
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
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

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

// Where one start spends its time, in ms (the in-process benchmark's counters).
struct Etapas
{
    double conexao = 0;  // data module: configuration read, engine attached
    double janela = 0;   // login window made (the schema's start-up check inside)
    double conjuntos = 0; // the data module's first datasets (only with QV_BENCH_CONJUNTOS_ANTES:
                          // the start now reads them once the operator is in)
    double exibir = 0;   // shown, operator names listed, first-showing table test
};

// One start up to the login window shown and its first-showing work done.
Etapas umaPartida(const QString &home)
{
    Etapas e;
    QElapsedTimer t;
    t.start();
    auto marca = [&t](double &onde) {
        onde = double(t.nsecsElapsed()) / 1e6;
        t.restart();
    };
    qputenv("QUORVEL_HOME", home.toUtf8());
    // one embedded root per process, the one every benchmark of the build folder shares
    // (a root prepared again in the same process is ignored by the client library)
    qv::bench::prepararAmbiente();
    qv::datamodule::TDM dm;
    if (!dm.carregar())
        qFatal("no connection: %s", qPrintable(dm.ultimoErro()));
    marca(e.conexao);
    qv::login::TForm_acesso acesso(dm);
    marca(e.janela);
    if (!qEnvironmentVariableIsEmpty("QV_BENCH_CONJUNTOS_ANTES"))
        dm.abrirDatasetsIniciais(); // as the start did before: the registers read before the window shows
    dm.PrimeiraCarga = 1;
    marca(e.conjuntos);
    QTimer::singleShot(0, &acesso, [&] {
        // FormActivate runs as the next event after the show
        QTimer::singleShot(0, &acesso, [&] { acesso.reject(); });
    });
    acesso.exec();
    marca(e.exibir);
    if (acesso.ComboBox1->count() != 1)
        qFatal("login window without the operator");
    return e;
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
    std::vector<Etapas> todas;
    for (auto _ : state)
        todas.push_back(umaPartida(h));
    auto mediana = [&](double Etapas::*campo) {
        std::vector<double> v;
        for (const Etapas &e : todas)
            v.push_back(e.*campo);
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["conexao_ms"] = mediana(&Etapas::conexao);
    state.counters["janela_ms"] = mediana(&Etapas::janela);
    state.counters["conjuntos_ms"] = mediana(&Etapas::conjuntos);
    state.counters["exibir_ms"] = mediana(&Etapas::exibir);
}
BENCHMARK(BM_StartToLoginShown)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_StartToLoginShown_NewProcess(benchmark::State &state)
{
    const QString h = home();
    const QString self = QCoreApplication::applicationFilePath();
    for (auto _ : state) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")));
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(self, {QStringLiteral("--partida"), h});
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
    return qv::bench::rodar<QApplication>(argc, argv);
}
