// The deletion of old movements, the employee picker and the activity-log viewer on shop-sized
// tables, each on a database of its own made at start (qv::schema::TestDatabase, the
// program's schema):
//
// BM_EliminarUmAnoDeVendas   one year of sales (100,000 sales of 10 lines, 1,000,000 lines)
//                            deleted with their lines in one transaction, beside 10,000 sales
//                            of the next year that stay; one iteration (the rows are gone
//                            after it). Target: under 60 s.
// BM_TeclaPesquisa           one keystroke in the employee picker among 2,000 employees: the
//                            list filtered and shown. Target: under 20 ms.
// BM_LoginsDoDia             one operator's logins of one day listed among 1,000,000 activity-
//                            log rows (20 operators, five years). Target: under 50 ms.
#include "qv/bench/principal.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/maintenance/activitylog/tform_monitora.h"
#include "qv/maintenance/movements/oldmovementdeletion.h"
#include "qv/maintenance/movements/tform_eliminar.h"
#include "qv/schema/testdatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

qint64 contar(qv::db::Connection &c, const QString &sql)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, sql).toLongLong();
}

// `vendas` sales from key `primeira` on, spread over the 365 days from `inicio`, 10 lines
// each; committed in blocks of 10,000 sales.
void vendas(qv::db::Connection &c, int primeira, int quantas, const char *inicio)
{
    for (int b = 0; b < quantas; b += 10000)
        c.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE J INTEGER; BEGIN "
                               "WHILE (I < %2) DO BEGIN "
                               "INSERT INTO VENDAS (AUTOCOD_VEN, N_PED_VEN, DATA_VEN, CODCLI_VEN, VLR_TOTAL_VEN) VALUES "
                               "(:I, :I, DATEADD(MOD(:I, 365) DAY TO DATE '%3'), MOD(:I, 1000), 100); "
                               "J = 0; WHILE (J < 10) DO BEGIN "
                               "INSERT INTO VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD, VLR_VD, TOTAL_VD, DATA_VD) "
                               "VALUES (:I * 10 + :J, :I, MOD(:I * 7 + :J, 5000) + 1, 1, 10, 10, "
                               "DATEADD(MOD(:I, 365) DAY TO DATE '%3')); J = J + 1; END "
                               "I = I + 1; END END")
                    .arg(primeira + b)
                    .arg(primeira + std::min(quantas, b + 10000))
                    .arg(QString::fromLatin1(inicio)));
}

void BM_EliminarUmAnoDeVendas(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<qv::schema::TestDatabase>();
        vendas(db->connection(), 1, 100000, "2023-01-01");
        vendas(db->connection(), 200001, 10000, "2024-01-01");
        state.ResumeTiming();
        const qint64 n = qv::maintenance::movements::eliminarMovimento(db->connection(), 0, QDate(2023, 1, 1),
                                                                        QDate(2023, 12, 31));
        state.PauseTiming();
        state.counters["vendas"] = double(n);
        state.counters["linhas_restantes"] = double(contar(db->connection(), "SELECT COUNT(*) FROM VENDAS_DET"));
        db.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EliminarUmAnoDeVendas)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

std::unique_ptr<qv::schema::TestDatabase> g_func;

void BM_TeclaPesquisa(benchmark::State &state)
{
    if (!g_func) {
        g_func = std::make_unique<qv::schema::TestDatabase>();
        g_func->connection().exec(
             "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 2000) DO BEGIN "
             "INSERT INTO FUNCIONARIO (AUTCOD_VDD, NOME_VDD, CARGO_VDD, END_VDD, CIDADE_VDD) VALUES (:I, "
             "ASCII_CHAR(65 + MOD(:I, 26)) || ASCII_CHAR(65 + MOD(:I / 26, 26)) || ' FUNCIONÁRIO ' || :I, "
             "'Vendedor', 'RUA ' || :I, 'LINS'); I = I + 1; END END");
    }
    qv::maintenance::movements::ContextoEliminar ctx;
    ctx.modo = QStringLiteral("FORM_VENDAS");
    qv::maintenance::movements::TForm_eliminar w(g_func->connection(), ctx);
    w.show();
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        // two letters typed: the second keystroke is the one measured
        state.PauseTiming();
        w.Edit1->setText(QString(QChar(u'A' + (i % 26))));
        QApplication::processEvents();
        state.ResumeTiming();
        w.Edit1->setText(QString(QChar(u'A' + (i % 26))) + QChar(u'A' + ((i / 26) % 26)));
        QApplication::processEvents();
        ++i;
    }
    state.counters["linhas"] = w.CDS_PESQVEND.recordCount();
}
BENCHMARK(BM_TeclaPesquisa)->Unit(benchmark::kMillisecond)->UseRealTime();

std::unique_ptr<qv::schema::TestDatabase> g_monit;

void BM_LoginsDoDia(benchmark::State &state)
{
    if (!g_monit) {
        g_monit = std::make_unique<qv::schema::TestDatabase>();
        auto &c = g_monit->connection();
        c.exec("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 20) DO BEGIN "
                "INSERT INTO OPERADOR (CODIGO, USUARIO, NIVEL) VALUES (:I, 'OPERADOR ' || :I, 2); I = I + 1; END END");
        for (int b = 0; b < 1000000; b += 50000)
            c.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN WHILE (I < %2) DO BEGIN "
                                   "INSERT INTO MONIT (AUTOCOD_MON, CODUSU_MON, DATALOG_MON, DATAOFF_MON, RASTREIO_MON) "
                                   "VALUES (:I, MOD(:I, 20) + 1, DATEADD(MOD(:I / 20, 1826) DAY TO DATE '2020-01-01'), "
                                   "DATEADD(MOD(:I / 20, 1826) DAY TO DATE '2020-01-01'), 'ÀS 08:00:00  ENTROU NO PROGRAMA'); "
                                   "I = I + 1; END END")
                        .arg(b)
                        .arg(b + 50000));
    }
    qv::maintenance::activitylog::TForm_monitora w(g_monit->connection());
    w.show();
    w.ComboBox2->setCurrentIndex(0);
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.ComboBox2->blockSignals(true);
        w.ComboBox2->setCurrentIndex(i % 20);
        w.ComboBox2->blockSignals(false);
        const QDate dia = QDate(2020, 1, 1).addDays((i * 37) % 1826);
        ++i;
        state.ResumeTiming();
        w.DateTimePicker1->setDate(dia);
        QApplication::processEvents();
    }
    state.counters["logins"] = w.CDS_CONS_MONITORA.recordCount();
}
BENCHMARK(BM_LoginsDoDia)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return qv::bench::rodar<QApplication>(argc, argv, [] {
        g_func.reset();
        g_monit.reset();
    });
}
