// The spreadsheet import and the table export at the size of a large shop, on databases of
// their own made at start (qv::schema::TestDatabase, the program's schema):
//
// BM_ImportarProdutos    200,000 products of 30 columns imported from an .xlsx: the file
//                        read, every cell converted, PROD_IMPORT run for each row, all in one
//                        transaction. Target: under 60 s and within 1.5x of BM_ProdImportCru.
// BM_ProdImportCru       the floor: the same 200,000 PROD_IMPORT calls with values already in
//                        memory, one prepared statement, one transaction.
// BM_ExportarProdutos    the 200,000 products loaded as the export window loads them and
//                        written to an .xlsx by the export service. Target: under 20 s.
//
// The sheet is written once per run (libxlsxwriter, constant memory) into a temporary folder;
// QV_BENCH_PRODUTOS sets another number of products.
#include "qv/bench/principal.h"
#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/tablemodel.h"
#include "qv/db/transaction.h"
#include "qv/maintenance/dataexchange/spreadsheetimport.h"
#include "qv/maintenance/dataexchange/tform_exportar.h"
#include "qv/mainwindow/servicos.h"
#include "qv/schema/testdatabase.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <memory>

using namespace qv::maintenance::dataexchange;

namespace {

// QV_BENCH_PRODUTOS gives a smaller sheet for a quick look (a disk short of room)
const int kProdutos = [] {
    const int n = qEnvironmentVariableIntValue("QV_BENCH_PRODUTOS");
    return n > 0 ? n : 200000;
}();

QTemporaryDir &pasta()
{
    static QTemporaryDir d;
    return d;
}

// The products sheet: titles and 200,000 rows of 30 columns, as a shop's old program would
// hand them over (text, amounts, dates, blank cells).
const QString &planilhaProdutos()
{
    static const QString arquivo = [] {
        const QString a = pasta().filePath(QStringLiteral("produtos.xlsx"));
        lxw_workbook_options o{};
        o.constant_memory = LXW_TRUE;
        const QByteArray caminho = QFile::encodeName(a);
        lxw_workbook *wb = workbook_new_opt(caminho.constData(), &o);
        lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
        lxw_format *fd = workbook_add_format(wb);
        format_set_num_format(fd, "dd/mm/yyyy");
        for (int c = 0; c < 30; ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c), QStringLiteral("COLUNA %1").arg(c + 1).toUtf8().constData(),
                                   nullptr);
        lxw_datetime compra{2024, 3, 15, 0, 0, 0};
        lxw_datetime venc{2027, 1, 31, 0, 0, 0};
        for (int i = 1; i <= kProdutos; ++i) {
            const auto l = lxw_row_t(i);
            const auto num = [&](int c, double v) { worksheet_write_number(ws, l, lxw_col_t(c - 1), v, nullptr); };
            const auto txt = [&](int c, const QByteArray &t) {
                worksheet_write_string(ws, l, lxw_col_t(c - 1), t.constData(), nullptr);
            };
            num(1, i);
            txt(2, QStringLiteral("PRODUTO DE TESTE NÚMERO %1 EMBALAGEM 500G").arg(i).toUtf8());
            worksheet_write_datetime(ws, l, 2, &compra, fd);
            num(4, 1 + i % 50);
            txt(5, "UN");
            num(7, i % 97);
            num(8, 10.25 + i % 100);
            num(9, 5);
            num(10, 0.5);
            num(11, 2);
            num(12, 11.5 + i % 100);
            num(13, 40);
            num(14, 16.1 + i % 100);
            num(15, 17.9 + i % 100);
            num(16, 30);
            num(17, 15.5 + i % 100);
            num(18, 16.5 + i % 100);
            num(19, 5);
            num(20, 3);
            num(21, 1 + i % 20);
            txt(22, QByteArray::number(1 + i % 9));
            txt(23, "REF-" + QByteArray::number(i));
            num(24, 2);
            num(25, 7890000000000.0 + i);
            num(26, 1);
            num(27, 1.5);
            num(28, 0.5);
            num(29, 0.75);
            if (i % 3 == 0)
                worksheet_write_datetime(ws, l, 29, &venc, fd);
        }
        workbook_close(wb);
        return a;
    }();
    return arquivo;
}

void BM_ImportarProdutos(benchmark::State &state)
{
    const QString arq = planilhaProdutos();
    const TipoImportacao &tipo = *tipoPorItem(QStringLiteral("PRODUTOS"));
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<qv::schema::TestDatabase>();
        state.ResumeTiming();
        const ResultadoImportacao r = importarArquivo(db->connection(), tipo, arq, [](int, int) {});
        if (!r.ok() || r.linhas != kProdutos)
            state.SkipWithError(r.mensagem.toUtf8().constData());
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["linhas"] = kProdutos;
}

// The reading alone (what the import adds to the statements, with the conversions).
void BM_LerPlanilha(benchmark::State &state)
{
    const QString arq = planilhaProdutos();
    for (auto _ : state) {
        const qv::sheet::Planilha p = qv::sheet::lerPlanilha(arq);
        benchmark::DoNotOptimize(p.linhas());
    }
    state.counters["linhas"] = kProdutos;
}

void BM_ProdImportCru(benchmark::State &state)
{
    const TipoImportacao &tipo = *tipoPorItem(QStringLiteral("PRODUTOS"));
    // the same values the sheet holds, converted beforehand
    const qv::sheet::Planilha planilha = qv::sheet::lerPlanilha(planilhaProdutos());
    std::vector<std::vector<QVariant>> valores;
    valores.reserve(kProdutos);
    for (int l = 2; l <= planilha.linhas(); ++l) {
        std::vector<QVariant> v;
        for (const ColunaLayout &c : tipo.colunas)
            v.push_back(c.coluna > 0 ? converter(planilha.celula(l, c.coluna), c) : c.padrao);
        valores.push_back(std::move(v));
    }
    const QString sql = sqlInsercao(tipo);
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<qv::schema::TestDatabase>();
        state.ResumeTiming();
        qv::db::runInTransaction(db->connection(), [&](qv::db::Transaction &tr) {
            qv::db::Query q(tr, sql);
            for (const auto &v : valores) {
                for (int i = 0; i < tipo.colunas.size(); ++i)
                    q.bind(tipo.colunas[i].campo, v[size_t(i)]);
                q.execute();
            }
        });
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["linhas"] = kProdutos;
}

void BM_ExportarProdutos(benchmark::State &state)
{
    static std::unique_ptr<qv::schema::TestDatabase> db = [] {
        auto d = std::make_unique<qv::schema::TestDatabase>();
        importarArquivo(d->connection(), *tipoPorItem(QStringLiteral("PRODUTOS")), planilhaProdutos());
        return d;
    }();
    const QString saida = pasta().filePath(QStringLiteral("exportados.xlsx"));
    for (auto _ : state) {
        qv::db::ClientDataset ds;
        ds.setPacketRecords(-1);
        ds.open(db->connection(), tabelasExportaveis().first().sql);
        qv::db::DatasetTableModel modelo(&ds);
        QString erro;
        if (!qv::mainwindow::exportarPlanilha(saida, ds, qv::mainwindow::colunasDaGrade(modelo),
                                              legendaExportacao(QStringLiteral("PRODUTOS")), {}, &erro))
            state.SkipWithError(erro.toUtf8().constData());
        state.counters["linhas"] = ds.recordCount();
    }
}

BENCHMARK(BM_ImportarProdutos)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LerPlanilha)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ProdImportCru)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ExportarProdutos)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return qv::bench::rodar<QApplication>(argc, argv);
}
