// The backup, the restore and the maintenance cycle on a database of about 1 GB, in that
// order, each once (the next one works on what the previous left):
//
// BM_Backup        a consistent copy packed into BackupQuorv.zip and copied (read back and
//                  compared) to one destination. Target: under 120 s.
// BM_Restauracao   that archive restored over the live file (extracted, checked, swapped,
//                  connected again). Target: under 60 s.
// BM_Manutencao    the backup-and-restore rebuild of the live file. Target: under 180 s.
//
// The 1 GB database (250,000 activity-log rows of about 4 KB of random text, plus the
// schema) is generated once into $QV_BENCH_CACHE_DIR (else a folder of the system's
// temporary folder) and copied into a data home of its own for each run.
#include "qv/bench/principal.h"
#include "qv/datamodule/tdm.h"
#include "qv/datamodule/testing.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/maintenance/backup/backup.h"
#include "qv/schema/testdatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString modelo()
{
    QString pasta = qEnvironmentVariable("QV_BENCH_CACHE_DIR");
    if (pasta.isEmpty())
        pasta = QDir::tempPath() + QStringLiteral("/quorvel-bench-cache");
    QDir().mkpath(pasta);
    const QString arquivo = pasta + QStringLiteral("/backup_1gb_v1.fdb");
    if (QFileInfo(arquivo).isFile())
        return arquivo;
    qv::schema::TestDatabase db;
    auto &c = db.connection();
    for (int b = 0; b < 250000; b += 5000)
        qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
            qv::db::execute(tr, QStringLiteral(
                                    "EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE J INTEGER; DECLARE T VARCHAR(4000); "
                                    "BEGIN WHILE (I < %2) DO BEGIN T = ''; J = 0; "
                                    "WHILE (J < 110) DO BEGIN T = T || UUID_TO_CHAR(GEN_UUID()); J = J + 1; END "
                                    "INSERT INTO MONIT (AUTOCOD_MON, CODUSU_MON, DATALOG_MON, DATAOFF_MON, RASTREIO_MON) "
                                    "VALUES (:I, MOD(:I, 20) + 1, DATE '2020-01-01' + MOD(:I, 1826), "
                                    "DATE '2020-01-01' + MOD(:I, 1826), :T); I = I + 1; END END")
                                    .arg(b)
                                    .arg(b + 5000));
        });
    c.close();
    QFile::copy(db.path(), arquivo + QStringLiteral(".tmp"));
    QFile::rename(arquivo + QStringLiteral(".tmp"), arquivo);
    return arquivo;
}

struct Loja
{
    qv::datamodule::TestHome home;
    QTemporaryDir destino;
    QString arquivo;
    std::unique_ptr<qv::datamodule::TDM> dm;
    Loja()
    {
        const QString m = modelo();
        QDir().mkpath(home.path() + QStringLiteral("/DADOS"));
        arquivo = home.path() + QStringLiteral("/DADOS/CONTROLE.FDB");
        QFile::copy(m, arquivo);
        home.configurarBancoLocal(arquivo);
        dm = std::make_unique<qv::datamodule::TDM>();
        if (!dm->carregar())
            throw std::runtime_error("sem conexão");
        qv::db::runInTransaction(dm->CONEX, [&](qv::db::Transaction &tr) {
            qv::db::execute(tr, QStringLiteral("INSERT INTO BKP (CAMINHO) VALUES (:C)"),
                            {{QStringLiteral("C"), destino.path()}});
        });
    }
};

std::unique_ptr<Loja> g_loja;

Loja &loja()
{
    if (!g_loja)
        g_loja = std::make_unique<Loja>();
    return *g_loja;
}

void BM_Backup(benchmark::State &state)
{
    Loja &l = loja();
    for (auto _ : state) {
        qv::maintenance::backup::ContextoBackup ctx{l.dm->CONEX, l.arquivo, QStringLiteral("SYSDBA"), {}, l.home.path()};
        const auto r = qv::maintenance::backup::fazerBackup(ctx, false);
        if (r.situacao != qv::maintenance::backup::ResultadoBackup::Completo)
            state.SkipWithError("o backup falhou");
    }
    state.counters["banco_MB"] = double(QFileInfo(l.arquivo).size()) / 1e6;
    state.counters["zip_MB"] = double(QFileInfo(l.home.path() + QStringLiteral("/BackupQuorv.zip")).size()) / 1e6;
}
BENCHMARK(BM_Backup)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_Restauracao(benchmark::State &state)
{
    Loja &l = loja();
    for (auto _ : state) {
        const auto r = qv::maintenance::backup::restaurar(*l.dm, l.destino.filePath(QStringLiteral("BackupQuorv.zip")),
                                                         l.home.path());
        if (!r.ok)
            state.SkipWithError(r.detalhe.toUtf8().constData());
    }
}
BENCHMARK(BM_Restauracao)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_Manutencao(benchmark::State &state)
{
    Loja &l = loja();
    for (auto _ : state) {
        const auto r = qv::maintenance::backup::manutencao(*l.dm);
        if (!r.ok)
            state.SkipWithError(r.detalhe.toUtf8().constData());
    }
}
BENCHMARK(BM_Manutencao)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return qv::bench::rodar<QApplication>(argc, argv, [] { g_loja.reset(); });
}
