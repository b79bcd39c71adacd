// Pre-sales on the large database (100,000 sales of 10 lines; QV_BENCH_VENDAS=milhao: 1,000,000
// sales of 2 lines).
//
//   BM_PreVenda_Camada     a 50-line pre-sale booked by reservar(): the sale row, 50 keys
//                          and 50 lines in one transaction
//   BM_PreVenda_Bruto      the same statements in the same transaction straight through
//                          libfbclient's OO API with messages filled by hand (the floor)
//   BM_PreVenda_Alternada  one of each in turn, timed apart: the ratio least touched by the
//                          load other programs put on the disk meanwhile (goal: up to 1.3)
//   BM_ListaPreVendas      the pre-sale list window shown with its rows, 50 pre-sales among
//                          every sale of the file (goal: under 300 ms)
// Every pre-sale the run makes is deleted at the end, so the shared file keeps the rows the
// generator made.
#include "qv/bench/bruto.h"
#include "qv/bench/fixture.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/sales/presales/reservas.h"
#include "qv/sales/presales/tform_prevenda.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <cstring>
#include <memory>
#include <variant>

namespace {

using qv::Decimal;
using namespace qv::sales::presales;

constexpr int kLinhas = 50;
constexpr int kPrimeira = 95000000;

struct Ambiente
{
    QString arquivo;
    std::unique_ptr<qv::db::Connection> c;
    std::vector<Decimal> precos;
    int proxima = kPrimeira;
    qint64 nsCamada = 0, nsBruto = 0, n = 0;
};

std::unique_ptr<Ambiente> g_amb;

Ambiente &amb()
{
    if (!g_amb) {
        g_amb = std::make_unique<Ambiente>();
        g_amb->arquivo = qv::bench::bancoGrande(qv::bench::tamanhoVendas());
        g_amb->c = std::make_unique<qv::db::Connection>(qv::bench::parametros(g_amb->arquivo));
        qv::db::Transaction tr(*g_amb->c, qv::db::TransactionMode::ReadOnly);
        for (int i = 1; i <= kLinhas; ++i)
            g_amb->precos.push_back(Decimal::fromDouble(
                qv::db::selectValue(tr, QStringLiteral("SELECT PV_VISTA_PROD FROM PRODUTOS WHERE COD_PROD = :C"),
                                    {{QStringLiteral("C"), i}}).toDouble(), 2));
    }
    return *g_amb;
}

void limpar()
{
    if (!g_amb)
        return;
    qv::db::runInTransaction(*g_amb->c, [](qv::db::Transaction &tr) {
        const QVariantMap faixa{{QStringLiteral("A"), kPrimeira}, {QStringLiteral("B"), kPrimeira + 1000000}};
        qv::db::execute(tr, QStringLiteral("DELETE FROM VENDAS_DET WHERE COD_VD BETWEEN :A AND :B"), faixa);
        qv::db::execute(tr, QStringLiteral("DELETE FROM VENDAS WHERE AUTOCOD_VEN BETWEEN :A AND :B"), faixa);
    });
}

PedidoReserva pedido(Ambiente &a, int num)
{
    PedidoReserva p;
    p.tipo = TipoReserva::PreVenda;
    p.mestre.AUTOCOD_VEN = num;
    p.mestre.CODCLI_VEN = 1;
    Decimal total;
    for (int i = 1; i <= kLinhas; ++i) {
        qv::sales::LinhaVenda l;
        l.CODPROD_VD = i;
        l.QT_VD = 1;
        l.VLR_VD = a.precos[size_t(i - 1)];
        l.TOTAL_VD = l.VLR_VD;
        total += l.TOTAL_VD;
        p.linhas.push_back(l);
    }
    p.total = total;
    p.codOperador = 1;
    return p;
}

// ------------------------------------------------------------------------ the floor

using qv::bench::Bruto;
using qv::bench::Stmt;
using qv::bench::Valor;

double d2(Decimal v) { return v.roundedHalfEven(2).toDouble(); }

// The booking's statements: the sale row, then each line's key and the line, one commit.
void reservarBruto(Bruto &b, const PedidoReserva &p)
{
    const QDate hoje = QDate::currentDate();
    const QTime agora = QTime::currentTime();
    const qint64 ped = p.mestre.AUTOCOD_VEN;
    auto *tra = b.begin();
    {
        Stmt s(b, tra, "EXECUTE PROCEDURE VENDA_INS(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        s.exec(tra, {ped, qint64(0), qint64(0), hoje, qint64(0), QByteArray("Produtos"), qint64(p.mestre.CODCLI_VEN),
                     QByteArray(), QByteArray("PRE-VENDA"), QByteArray(), 0.0, qint64(0), 0.0, 0.0, d2(p.total), 0.0, 0.0,
                     qint64(1), QByteArray("PRE-VENDA"), QByteArray("CLIENTE PRE-VENDA"), QByteArray(), QByteArray("VAR"),
                     QByteArray("PRE-VENDA"), QByteArray(), 0.0, 0.0, agora});
    }
    {
        Stmt k(b, tra, "EXECUTE PROCEDURE SP_GEN_VENDASDETALHE_ID");
        Stmt s(b, tra, "EXECUTE PROCEDURE VENDA_DET_INS(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (const auto &l : p.linhas) {
            const qint64 chave = k.saida(tra);
            s.exec(tra, {chave, ped, qint64(l.CODPROD_VD), l.QT_VD.toDouble(), d2(l.VLR_VD), d2(l.TOTAL_VD),
                         QByteArray("S"), Valor(), hoje, agora, 0.0, qint64(0), 0.0, Valor(), QByteArray(), QByteArray(),
                         QByteArray(), Valor()});
        }
    }
    tra->commit(&b.st);
}

bool erroBruto(benchmark::State &state, Bruto &b, const Firebird::FbException &ex)
{
    char msg[512];
    b.util->formatStatus(msg, sizeof msg, ex.getStatus());
    state.SkipWithError(msg);
    return false;
}

void BM_PreVenda_Camada(benchmark::State &state)
{
    Ambiente &a = amb();
    QElapsedTimer t;
    for (auto _ : state) {
        const auto p = pedido(a, a.proxima++);
        t.start();
        const auto r = reservar(*a.c, p);
        a.nsCamada += t.nsecsElapsed();
        if (!r.ok) {
            state.SkipWithError(qPrintable(r.mensagem));
            break;
        }
    }
}
BENCHMARK(BM_PreVenda_Camada)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3);

void BM_PreVenda_Bruto(benchmark::State &state)
{
    Ambiente &a = amb();
    Bruto b(a.arquivo);
    QElapsedTimer t;
    for (auto _ : state) {
        const auto p = pedido(a, a.proxima++);
        t.start();
        try {
            reservarBruto(b, p);
        } catch (const Firebird::FbException &ex) {
            erroBruto(state, b, ex);
            break;
        }
        a.nsBruto += t.nsecsElapsed();
    }
}
BENCHMARK(BM_PreVenda_Bruto)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3);

void BM_PreVenda_Alternada(benchmark::State &state)
{
    Ambiente &a = amb();
    Bruto b(a.arquivo);
    QElapsedTimer t;
    qint64 nsC = 0, nsB = 0, n = 0;
    for (auto _ : state) {
        auto p = pedido(a, a.proxima++);
        t.start();
        const auto r = reservar(*a.c, p);
        nsC += t.nsecsElapsed();
        if (!r.ok) {
            state.SkipWithError(qPrintable(r.mensagem));
            break;
        }
        p = pedido(a, a.proxima++);
        t.start();
        try {
            reservarBruto(b, p);
        } catch (const Firebird::FbException &ex) {
            erroBruto(state, b, ex);
            break;
        }
        nsB += t.nsecsElapsed();
        ++n;
    }
    if (n) {
        state.counters["camada_ms"] = double(nsC) / 1e6 / double(n);
        state.counters["bruto_ms"] = double(nsB) / 1e6 / double(n);
        state.counters["razao"] = double(nsC) / double(nsB);
    }
}
BENCHMARK(BM_PreVenda_Alternada)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(6.0);

// The list window from its creation to the shown rows (the pre-sales booked above are
// among the file's sales).
void BM_ListaPreVendas(benchmark::State &state)
{
    Ambiente &a = amb();
    for (int i = 0; i < 50; ++i)
        reservar(*a.c, pedido(a, a.proxima++));
    QElapsedTimer t;
    int linhas = 0;
    for (auto _ : state) {
        t.start();
        TForm_prevenda w(*a.c, 1);
        w.show();
        QApplication::processEvents();
        linhas = w.lista().recordCount();
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        w.close();
    }
    state.counters["pre_vendas"] = linhas;
}
BENCHMARK(BM_ListaPreVendas)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    limpar();
    benchmark::Shutdown();
    g_amb.reset();
    return 0;
}
