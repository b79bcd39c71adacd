// Start of the main program up to the login window shown (and its first-showing table
// test done), on a database of 200,000 products and 1,000,000 sale lines.
//
// The database is generated once into a cache file of the build folder. Two measures:
//  - BM_StartToLoginShown: in this process (data module, connection, upgrade check,
//    login window created, shown, operator names and table test), warm engine;
//  - BM_StartToLoginShown_NewProcess: the same in a new process each time (process start,
//    Qt, Firebird client load included), the way a shop starts the program.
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

#ifndef QV_BENCH_CACHE
#define QV_BENCH_CACHE "startup_bench.fdb"
#endif

namespace {

constexpr int kProdutos = 200000;
constexpr int kVendas = 100000;
constexpr int kLinhasPorVenda = 10;

QString cacheFile() { return QStringLiteral(QV_BENCH_CACHE); }

qv::db::ConnectionParams paramsOf(const QString &file)
{
    qv::db::ConnectionParams p;
    p.database = file;
    p.user = QStringLiteral("SYSDBA");
    return p;
}

void gerarBanco()
{
    const QString file = cacheFile();
    if (QFileInfo(file).isFile())
        return;
    const QString temp = file + QStringLiteral(".gerando");
    QFile::remove(temp);
    qv::schema::createDatabase(paramsOf(temp));
    qv::db::Connection c(paramsOf(temp));
    auto bloco = [&](const QString &sql, int from, int to) {
        c.exec(sql, {{QStringLiteral("A"), from}, {QStringLiteral("B"), to}});
    };
    for (int i = 1; i <= kProdutos; i += 50000)
        bloco(QStringLiteral(
                  "EXECUTE BLOCK (A INTEGER = :A, B INTEGER = :B) AS DECLARE I INTEGER; BEGIN I = A; "
                  "WHILE (I <= B) DO BEGIN "
                  "INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, PV_VISTA_PROD, PV_PRAZO_PROD, ESTOQ_PROD, CODBARRA_PROD) "
                  "VALUES (:I, 'PRODUTO ' || :I, 10 + MOD(:I, 90), 11 + MOD(:I, 90), MOD(:I, 50), LPAD(:I, 13, '7')); "
                  "I = I + 1; END END"),
              i, std::min(kProdutos, i + 49999));
    for (int i = 1; i <= kVendas; i += 10000)
        bloco(QStringLiteral(
                  "EXECUTE BLOCK (A INTEGER = :A, B INTEGER = :B) AS DECLARE I INTEGER; DECLARE J INTEGER; BEGIN I = A; "
                  "WHILE (I <= B) DO BEGIN "
                  "INSERT INTO VENDAS (AUTOCOD_VEN, N_PED_VEN, DATA_VEN, CODCLI_VEN, VLR_TOTAL_VEN, TIPO_VEN) "
                  "VALUES (:I, :I, DATEADD(-MOD(:I, 700) DAY TO CURRENT_DATE), 0, 100, 'A VISTA'); "
                  "J = 1; WHILE (J <= 10) DO BEGIN "
                  "INSERT INTO VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD, VLR_VD, TOTAL_VD) "
                  "VALUES ((:I - 1) * 10 + :J, :I, MOD(:I * 7 + :J, 200000) + 1, 1, 10, 10); "
                  "J = J + 1; END I = I + 1; END END"),
              i, std::min(kVendas, i + 9999));
    c.exec(QStringLiteral("INSERT INTO OPERADOR (USUARIO, SENHA, NIVEL) VALUES ('ANA', :S, 1)"),
           {{QStringLiteral("S"), qv::operators::hashPassword(QStringLiteral("certa"), 1000)}});
    c.close();
    QFile::rename(temp, file);
}

// One start up to the login window shown and its first-showing work done.
void umaPartida(const QString &home)
{
    qputenv("QUORVEL_HOME", home.toUtf8());
    qv::db::prepareEmbedded(qv::startup::raizFirebird());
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

QString prepararHome(QTemporaryDir &dir)
{
    qv::config::ConfigIni ini(dir.path() + QStringLiteral("/config.ini"));
    ini.criarSeAusente();
    ini.gravarBancoLocal(cacheFile());
    return dir.path();
}

void BM_StartToLoginShown(benchmark::State &state)
{
    gerarBanco();
    QTemporaryDir dir;
    const QString home = prepararHome(dir);
    qv::ScriptedMessages quiet;
    for (auto _ : state)
        umaPartida(home);
}
BENCHMARK(BM_StartToLoginShown)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)
    ->ReportAggregatesOnly(true);

QString g_self;

void BM_StartToLoginShown_NewProcess(benchmark::State &state)
{
    gerarBanco();
    QTemporaryDir dir;
    const QString home = prepararHome(dir);
    for (auto _ : state) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")));
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(g_self, {QStringLiteral("--partida"), home});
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
