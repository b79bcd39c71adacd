// The payables on a shop's three years: 5,000 suppliers with 500,000 payables of two
// instalments each (1,000,000 instalments, the second 30 days after the first) due from
// January 2023 to January 2026, those due before 18/06/2025 nine in ten paid; four expense
// categories, one payable in five by cheque.
//
// BM_ListaFornecedor: one supplier's list ("Toda Movimentação", about 200 rows) with its totals.
// BM_GeralTodaMovimentacaoMes / BM_GeralTodaMovimentacaoMesCru: "Movimento geral", "Toda
// Movimentação" of June 2025 (open and due in it, or paid in it) with the sums P, A, D, PP and
// the distribution, through PayablesGeneralList; and the same statement read raw.
// BM_GeralCategoriaMes: the same month of one category.
// BM_ImpressaoGeral5000: the general printout (QRP_PAGGERAL) of a 5,000-row list up to its
// first page ready for the preview.
// BM_Lancamento24: a new payable of 24 monthly instalments, one transaction.
// BM_Baixas1000 / BM_Baixas1000Cruas: 1,000 settlements one after another (each instalment
// re-read and locked, then updated, one transaction each), through PayableSettlement and as
// the same statements run raw.
#include "qv/bench/principal.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/clientdataset.h"
#include "qv/finance/listreports/trel_rec_pag.h"
#include "qv/finance/payables/payablesentry.h"
#include "qv/finance/payables/payablesgenerallist.h"
#include "qv/finance/payables/payableslist.h"
#include "qv/finance/payables/payablesettlement.h"
#include "qv/report/linhasdataset.h"
#include "qv/schema/testdatabase.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace qv::finance::payables;

std::unique_ptr<qv::schema::TestDatabase> g_db;
const QDate kHoje(2025, 6, 18);

void montar()
{
    if (g_db)
        return;
    g_db = std::make_unique<qv::schema::TestDatabase>();
    auto &c = g_db->connection();
    c.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 5000) DO BEGIN "
                          "INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR) VALUES (:I, 'FORNECEDOR ' || :I); "
                          "I = I + 1; END END"));
    c.exec(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE L INTEGER; DECLARE V DATE; DECLARE P DATE; "
        "DECLARE T DOUBLE PRECISION; BEGIN "
        "WHILE (I < 1000000) DO BEGIN "
        "  L = I / 2; "
        "  V = DATEADD(DAY, (L * 1095) / 500000 + 30 * MOD(I, 2), DATE '2023-01-01'); P = NULL; T = NULL; "
        "  IF (V < DATE '2025-06-18' AND MOD(I, 10) <> 0) THEN BEGIN P = DATEADD(DAY, MOD(I, 7), V); T = 80 + MOD(L, 300); END "
        "  INSERT INTO PAGAR (COD_FOR_PAG, N_PARC_PAG, VLR_PAG, VENC_PAG, DATAPAG_PAG, DATA_BAIXA_PAG, TOTAL_PAG, "
        "    DESC_PAG, JUROS_PAG, N_DOC_PAG, DESCR_PAG, FORM_PAG, ESPECIE_PAG, CATEGORIA_PAG, PROTESTA, DATA_LANC_PAG) "
        "  VALUES (MOD(:L * 7919, 5000) + 1, MOD(:I, 2) + 1, 80 + MOD(:L, 300), :V, :P, :P, :T, 0, 0, "
        "    'NF ' || :L, 'COMPRA ' || :L, 'A Prazo', IIF(MOD(:L, 5) = 0, 'Cheque', 'Duplicata/Boleto'), "
        "    DECODE(MOD(:L, 4), 0, 'MERCADORIA', 1, 'DESPESAS', 2, 'ALUGUEL', 'SERVIÇOS'), 'D', "
        "    DATEADD(DAY, -30, :V)); "
        "  I = I + 1; END END"));
    for (const char *i : {"IDX_DATAPAG", "IDX_DATAVENC", "PAGAR_FOR"})
        c.exec(QStringLiteral("SET STATISTICS INDEX ") + QString::fromLatin1(i));
}

void BM_ListaFornecedor(benchmark::State &state)
{
    montar();
    auto &c = g_db->connection();
    qint64 forn = 1;
    size_t linhas = 0;
    for (auto _ : state) {
        const ListaPagar l = listarPagar(c, forn, OpcaoLista::TodaMovimentacao, kHoje);
        linhas = l.linhas.size();
        benchmark::DoNotOptimize(l.total1);
        forn = forn % 5000 + 1;
    }
    state.counters["linhas"] = double(linhas);
}
BENCHMARK(BM_ListaFornecedor)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_Lancamento24(benchmark::State &state)
{
    montar();
    auto &c = g_db->connection();
    LancamentoPagar l;
    l.codFornecedor = QStringLiteral("17");
    l.descricao = QStringLiteral("CONTRATO ANUAL");
    l.formaPag = QStringLiteral("A Prazo");
    l.parcelas = QStringLiteral("24");
    l.valor1 = qv::Decimal(150);
    l.valorDemais = qv::Decimal(100);
    l.intervalo = QStringLiteral("01 MÊS");
    l.vencimento = QDate(2025, 7, 31);
    l.especie = QStringLiteral("Duplicata/Boleto");
    l.categoria = QStringLiteral("MERCADORIA");
    l.documento = QStringLiteral("CT 2025");
    l.protesta = QStringLiteral("5");
    for (auto _ : state)
        benchmark::DoNotOptimize(gravarLancamentoPagar(c, l, kHoje));
}
BENCHMARK(BM_Lancamento24)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// 1,000 fresh open instalments of supplier 4999, outside the timing.
std::vector<qint64> abertas()
{
    auto &c = g_db->connection();
    std::vector<qint64> r;
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        qv::db::Query q(tr, QStringLiteral("INSERT INTO PAGAR (COD_FOR_PAG, N_PARC_PAG, VLR_PAG, VENC_PAG, N_DOC_PAG, "
                                           "CATEGORIA_PAG) VALUES (4999, '1', 100, :V, 'NF B', 'MERCADORIA') "
                                           "RETURNING LANC_PAG"));
        q.bind(QStringLiteral("V"), kHoje);
        for (int i = 0; i < 1000; ++i) {
            q.execute();
            r.push_back(q.value(0).toLongLong());
        }
    });
    return r;
}

void BM_Baixas1000(benchmark::State &state)
{
    montar();
    auto &c = g_db->connection();
    for (auto _ : state) {
        state.PauseTiming();
        const auto lancs = abertas();
        state.ResumeTiming();
        for (qint64 l : lancs) {
            BaixaPagar b;
            b.lanc = l;
            b.desconto = qv::Decimal(5);
            b.pago = qv::Decimal(95);
            b.pagamento = kHoje;
            b.hoje = kHoje;
            benchmark::DoNotOptimize(gravarBaixaPagar(c, b));
        }
    }
}
BENCHMARK(BM_Baixas1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Baixas1000Cruas(benchmark::State &state)
{
    montar();
    auto &c = g_db->connection();
    for (auto _ : state) {
        state.PauseTiming();
        const auto lancs = abertas();
        state.ResumeTiming();
        for (qint64 l : lancs) {
            qv::db::Transaction tr(c);
            qv::db::selectRow(tr, QStringLiteral("SELECT COD_FOR_PAG, VENC_PAG, DATAPAG_PAG, CATEGORIA_PAG, N_DOC_PAG "
                                                 "FROM PAGAR WHERE LANC_PAG = :L WITH LOCK"),
                              {{QStringLiteral("L"), l}});
            qv::db::execute(tr,
                            QStringLiteral("UPDATE PAGAR SET DESC_PAG = :C1, JUROS_PAG = :C2, TOTAL_PAG = :C3, "
                                           "DATAPAG_PAG = :C4, DATA_BAIXA_PAG = :C5 WHERE LANC_PAG = :L AND "
                                           "DATAPAG_PAG IS NULL"),
                            {{QStringLiteral("C1"), 5.0}, {QStringLiteral("C2"), 0.0}, {QStringLiteral("C3"), 95.0},
                             {QStringLiteral("C4"), kHoje}, {QStringLiteral("C5"), kHoje}, {QStringLiteral("L"), l}});
            tr.commit();
        }
    }
}
BENCHMARK(BM_Baixas1000Cruas)->Unit(benchmark::kMillisecond)->MinTime(2.0);

FiltroGeralPagar junho(const QString &categoria = {})
{
    FiltroGeralPagar f;
    f.opcao = OpcaoGeral::TodaMovimentacao;
    f.de = QDate(2025, 6, 1);
    f.ate = QDate(2025, 6, 30);
    f.categoria = categoria;
    f.hoje = kHoje;
    return f;
}

void geral(benchmark::State &state, const FiltroGeralPagar &f)
{
    montar();
    auto &c = g_db->connection();
    PayablesGeneralList g;
    int linhas = 0;
    for (auto _ : state) {
        const SomasGeralPagar s = g.abrir(c, f);
        const DistribuicaoPagar d = PayablesGeneralList::distribuicao(s);
        linhas = g.CDS_PAGGERAL().recordCount();
        benchmark::DoNotOptimize(d.ap.largura);
    }
    state.counters["linhas"] = linhas;
}

void BM_GeralTodaMovimentacaoMes(benchmark::State &state) { geral(state, junho()); }
BENCHMARK(BM_GeralTodaMovimentacaoMes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GeralCategoriaMes(benchmark::State &state) { geral(state, junho(QStringLiteral("DESPESAS"))); }
BENCHMARK(BM_GeralCategoriaMes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor: the same statement and parameters, every column of every row read raw.
void BM_GeralTodaMovimentacaoMesCru(benchmark::State &state)
{
    montar();
    auto &c = g_db->connection();
    const ConsultaGeralPagar q = PayablesGeneralList::consulta(junho());
    int linhas = 0;
    for (auto _ : state) {
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        qv::db::Query s(tr, q.sql);
        for (auto it = q.params.cbegin(); it != q.params.cend(); ++it)
            s.bind(it.key(), it.value());
        s.execute();
        linhas = 0;
        while (s.next()) {
            for (int i = 0; i < 16; ++i)
                benchmark::DoNotOptimize(s.value(i));
            ++linhas;
        }
        s.close();
        tr.commit();
    }
    state.counters["linhas"] = linhas;
}
BENCHMARK(BM_GeralTodaMovimentacaoMesCru)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ImpressaoGeral5000(benchmark::State &state)
{
    montar();
    PayablesGeneralList g;
    const ConsultaGeralPagar q = PayablesGeneralList::consulta(junho());
    g.abrir(g_db->connection(), QStringLiteral("SELECT FIRST 5000 ") + q.sql.mid(7), q.params);
    int paginas = 0;
    for (auto _ : state) {
        auto r = qv::finance::listreports::QRP_PAGGERAL(qv::report::linhasDoDataset(g.CDS_PAGGERAL()));
        r->label(QStringLiteral("QRL_EMPRESA_PAGAR_GERAL"))->setText(QStringLiteral("MERCADO BOM PREÇO"));
        r->label(QStringLiteral("QRL_TIPO_PAGAR_GERAL"))->setText(QStringLiteral("TODA MOVIMENTAÇÃO"));
        qv::report::Layout layout(*r);
        layout.layOutUntil(1);
        paginas = layout.readyPages();
        benchmark::DoNotOptimize(layout.document());
    }
    state.counters["linhas"] = g.CDS_PAGGERAL().recordCount();
    state.counters["paginas"] = paginas;
}
BENCHMARK(BM_ImpressaoGeral5000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    return qv::bench::rodar<QGuiApplication>(argc, argv, [] { g_db.reset(); });
}
