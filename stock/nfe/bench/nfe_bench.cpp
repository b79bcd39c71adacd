// Supplier invoices on the shared large database (200,000 products): an NF-e of 500 items,
// 200 found by barcode, 150 by name (the generated products carry no supplier code) and
// 150 that match nothing.
//  - BM_LerCasarListar: the file read, the issuer found, every item matched and the entry
//    window's list drawn;
//  - BM_LerCasar, BM_Ler: the same without the window, and the file alone;
//  - BM_Entregar: the hand-over of the 350 matched items into a new purchase;
//  - BM_Piso_Casar: the floor of the matching, the same look-ups through bare queries.
#include "../tests/nfe_xml.h"
#include "qv/bench/fixture.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/stock/nfe/tform_entradanf.h"
#include "qv/stock/purchases/purchasedraft.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace qv::stock::nfe;

struct Ambiente
{
    Ambiente() : con(qv::bench::parametros(qv::bench::bancoGrande()))
    {
        qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
        const QString cnpj = qv::db::selectValue(tr, QStringLiteral("SELECT CNPJ_FOR FROM FORNECEDOR WHERE AUTCOD_FOR = 1")).toString();
        QList<teste::ItemXml> itens;
        for (int k = 0; k < 500; ++k) {
            teste::ItemXml i;
            const int cod = 1000 + k * 397;  // spread over the register
            i.cProd = QStringLiteral("F%1").arg(k);
            if (k < 200)
                i.cEAN = QStringLiteral("789%1").arg(cod, 10, 10, QLatin1Char('0'));
            i.xProd = k < 350 ? qv::bench::nomeProduto(cod) : QStringLiteral("ITEM SEM CADASTRO %1").arg(k);
            itens << i;
        }
        xml = teste::nfeXml(itens, QStringLiteral("01310100"), cnpj);
    }
    qv::db::Connection con;
    QByteArray xml;
};

std::unique_ptr<Ambiente> g_ambiente;
Ambiente &ambiente()
{
    if (!g_ambiente)
        g_ambiente = std::make_unique<Ambiente>();
    return *g_ambiente;
}

void BM_LerCasarListar(benchmark::State &state)
{
    Ambiente &a = ambiente();
    qv::stock::purchases::PurchaseDraft draft(a.con);
    for (auto _ : state) {
        TForm_entradaNF w(a.con, draft, {});
        if (!w.entrada().carregarXml(a.xml))
            state.SkipWithError("arquivo recusado");
        w.mostrarLista();
        benchmark::DoNotOptimize(w.entrada().itens().size());
    }
}
BENCHMARK(BM_LerCasarListar)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_LerCasar(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state) {
        EntradaNfe e(a.con);
        if (!e.carregarXml(a.xml))
            state.SkipWithError("arquivo recusado");
        benchmark::DoNotOptimize(e.itens().size());
    }
}
BENCHMARK(BM_LerCasar)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_Ler(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state)
        benchmark::DoNotOptimize(lerNfe(a.xml).nota.itens.size());
}
BENCHMARK(BM_Ler)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_Entregar(benchmark::State &state)
{
    Ambiente &a = ambiente();
    EntradaNfe e(a.con);
    e.carregarXml(a.xml);
    QList<ItemEntrada> &itens = e.itens();
    // the unmatched and the repeated products leave: the operator would have settled them
    QSet<qint64> vistos;
    for (qsizetype k = itens.size() - 1; k >= 0; --k)
        if (!itens[k].temProduto() || vistos.contains(itens[k].codProduto))
            itens.removeAt(k);
        else
            vistos.insert(itens[k].codProduto);
    state.counters["linhas"] = double(itens.size());
    qv::ScriptedMessages msgs;
    for (auto _ : state) {
        qv::stock::purchases::PurchaseDraft draft(a.con);
        if (!e.entregar(draft))
            state.SkipWithError(msgs.last().toStdString().c_str());
        benchmark::DoNotOptimize(draft.linhas().size());
    }
}
BENCHMARK(BM_Entregar)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_Piso_Casar(benchmark::State &state)
{
    Ambiente &a = ambiente();
    const NfeLeitura l = lerNfe(a.xml);
    for (auto _ : state) {
        qv::db::Transaction tr(a.con, qv::db::TransactionMode::ReadOnly);
        qv::db::Query b(tr, QStringLiteral("SELECT FIRST 2 COD_PROD, CODFOR_PROD FROM PRODUTOS WHERE CODBARRA_PROD = :V"));
        qv::db::Query n(tr, QStringLiteral("SELECT FIRST 2 COD_PROD, CODFOR_PROD FROM PRODUTOS WHERE NOME_PROD = :V"));
        int achados = 0;
        for (const NfeItem &i : l.nota.itens) {
            qv::db::Query &q = i.codigoBarras.isEmpty() ? n : b;
            q.bind(QStringLiteral("V"), i.codigoBarras.isEmpty() ? i.descricao : i.codigoBarras);
            q.execute();
            while (q.next())
                ++achados;
        }
        benchmark::DoNotOptimize(achados);
    }
}
BENCHMARK(BM_Piso_Casar)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_ambiente.reset();
    return 0;
}
