// The technical queries on shop-sized results, on a database made at start
// (qv::schema::TestDatabase, the program's schema) with 200,000 sales:
//
// BM_ConsultaPrimeirasLinhas  "Executar" on SELECT * FROM VENDAS (200,000 rows, 27 columns)
//                             until the grid shows its first rows and the count. Target: under 300 ms.
// BM_ConsultaPiso             the floor: the same statement read to its end through the bare layer.
// BM_Totalizacao              a total picked over VLR_TOTAL_VEN of those 200,000 rows once they are
//                             in (read between events after the first ones). Target: under 300 ms.
// BM_RelatorioPrimeiraPagina  a 12-column report of 10,000 rows laid out to its first page, as the
//                             preview shows it. Target: under 1 s.
#include "qv/bench/principal.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/tablemodel.h"
#include "qv/db/transaction.h"
#include "qv/maintenance/queries/tform_constec.h"
#include "qv/maintenance/queries/trel_consulta_tec.h"
#include "qv/messages.h"
#include "qv/schema/testdatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QTableView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <memory>

using namespace qv::maintenance::queries;

namespace {

const QString kVendas = QStringLiteral("SELECT * FROM VENDAS");

std::unique_ptr<qv::schema::TestDatabase> g_db;

qv::db::Connection &banco()
{
    if (!g_db) {
        g_db = std::make_unique<qv::schema::TestDatabase>();
        auto &c = g_db->connection();
        for (int b = 0; b < 200000; b += 50000)
            qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
                qv::db::execute(tr, QStringLiteral(
                                        "EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN WHILE (I < %2) DO BEGIN "
                                        "INSERT INTO VENDAS (AUTOCOD_VEN, N_PED_VEN, DATA_VEN, CODCLI_VEN, TIPO_VEN, "
                                        "FORM_PG_VEN, VLR_TOTAL_VEN, CLIENTE_AVULSO_VEN, STATUS_VEN, HORA_VEN) "
                                        "VALUES (:I, :I, DATE '2022-01-01' + :I / 548, MOD(:I, 5000), 'VENDA', "
                                        "'A VISTA', MOD(:I, 997) + 0.5, 'CLIENTE ' || :I, 'CONCLUIDA', TIME '10:00'); "
                                        "I = I + 1; END END")
                                        .arg(b)
                                        .arg(b + 50000));
            });
    }
    return g_db->connection();
}

std::unique_ptr<TForm_constec> janela()
{
    auto w = std::make_unique<TForm_constec>(banco(), ServicosConstec{1, QStringLiteral("LOJA"), {}, {}, {}});
    w->show();
    QApplication::processEvents();
    w->BTN_CRIAR->click();
    w->M_SQL->setPlainText(kVendas);
    return w;
}

void BM_ConsultaPrimeirasLinhas(benchmark::State &state)
{
    qv::ScriptedMessages msgs;
    auto w = janela();
    for (auto _ : state) {
        w->BTN_GERAR->click();
        w->DBGrid1->viewport()->repaint(); // the first rows drawn
        benchmark::DoNotOptimize(w->LBL_TOTALREG->text());
    }
    state.counters["linhas"] = w->LBL_TOTALREG->text().toDouble();
    w->BTN_CRIAR->click();
}
BENCHMARK(BM_ConsultaPrimeirasLinhas)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConsultaPiso(benchmark::State &state)
{
    auto &c = banco();
    for (auto _ : state) {
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, kVendas);
        int n = 0;
        while (q.next())
            ++n;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ConsultaPiso)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Totalizacao(benchmark::State &state)
{
    qv::ScriptedMessages msgs;
    auto w = janela();
    w->BTN_GERAR->click();
    while (!w->CDS_CONSTEC.allFetched()) // the rest of the rows, as they arrive between events
        QApplication::processEvents();
    for (auto _ : state) {
        w->CMB_TOTAL[0]->setCurrentIndex(0);
        w->CMB_TOTAL[0]->setCurrentText(QStringLiteral("VLR_TOTAL_VEN"));
        benchmark::DoNotOptimize(w->LBL_TOTAL[0]->text());
    }
    state.SetLabel(w->LBL_TOTAL[0]->text().toStdString());
    w->BTN_CRIAR->click();
}
BENCHMARK(BM_Totalizacao)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RelatorioPrimeiraPagina(benchmark::State &state)
{
    auto &c = banco();
    qv::db::ClientDataset ds;
    ds.open(c, QStringLiteral("SELECT FIRST 10000 * FROM VENDAS ORDER BY AUTOCOD_VEN"));
    ConsultaGravada g;
    g.tituloGeral = QStringLiteral("VENDAS");
    const QStringList campos = {"AUTOCOD_VEN", "N_PED_VEN", "DATA_VEN", "CODCLI_VEN", "TIPO_VEN", "FORM_PG_VEN",
                                "VLR_TOTAL_VEN", "CLIENTE_AVULSO_VEN", "STATUS_VEN", "HORA_VEN", "N_NF_VEN", "OBS_VEN"};
    for (int n = 0; n < 12; ++n) {
        g.colunas[size_t(n)].campo = campos[n];
        g.colunas[size_t(n)].titulo = campos[n].left(8);
    }
    g.aplicarPosicoesPadrao();
    int paginas = 0;
    for (auto _ : state) {
        auto r = TRel_consulta_tec(g, ds, {QStringLiteral("LOJA"), {}, {}});
        qv::report::Layout layout(*r);
        layout.layOutUntil(1);
        paginas = layout.readyPages();
    }
    state.counters["paginas_prontas"] = paginas;
}
BENCHMARK(BM_RelatorioPrimeiraPagina)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return qv::bench::rodar<QApplication>(argc, argv, [] { g_db.reset(); });
}
