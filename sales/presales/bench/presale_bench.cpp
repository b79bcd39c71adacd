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

using Valor = std::variant<std::monostate, qint64, double, QByteArray, QDate, QTime>;

struct Bruto
{
    Firebird::IMaster *master = Firebird::fb_get_master_interface();
    Firebird::ThrowStatusWrapper st{master->getStatus()};
    Firebird::IUtil *util = master->getUtilInterface();
    Firebird::IAttachment *att = nullptr;
    std::vector<unsigned char> tpb;

    explicit Bruto(const QString &arquivo)
    {
        auto *dpb = util->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
        dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
        att = master->getDispatcher()->attachDatabase(&st, arquivo.toUtf8().constData(), dpb->getBufferLength(&st),
                                                      dpb->getBuffer(&st));
        dpb->dispose();
        auto *t = util->getXpbBuilder(&st, Firebird::IXpbBuilder::TPB, nullptr, 0);
        t->insertTag(&st, isc_tpb_write);
        t->insertTag(&st, isc_tpb_read_committed);
        t->insertTag(&st, isc_tpb_no_rec_version);
        t->insertTag(&st, isc_tpb_wait);
        t->insertInt(&st, isc_tpb_lock_timeout, 10);
        tpb.assign(t->getBuffer(&st), t->getBuffer(&st) + t->getBufferLength(&st));
        t->dispose();
    }
    ~Bruto()
    {
        att->detach(&st);
        st.dispose();
    }
    Firebird::ITransaction *begin() { return att->startTransaction(&st, unsigned(tpb.size()), tpb.data()); }
};

// A prepared statement whose input message is filled by the server's own layout.
struct Stmt
{
    Bruto &b;
    Firebird::IStatement *s = nullptr;
    Firebird::IMessageMetadata *in = nullptr, *out = nullptr;
    std::vector<unsigned char> buf, outBuf;

    Stmt(Bruto &br, Firebird::ITransaction *tra, const char *sql) : b(br)
    {
        s = b.att->prepare(&b.st, tra, 0, sql, 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        in = s->getInputMetadata(&b.st);
        out = s->getOutputMetadata(&b.st);
        buf.assign(in->getMessageLength(&b.st), 0);
        outBuf.assign(out->getMessageLength(&b.st), 0);
    }
    ~Stmt()
    {
        in->release();
        out->release();
        s->free(&b.st);
    }
    void set(unsigned i, const Valor &v)
    {
        unsigned char *p = buf.data() + in->getOffset(&b.st, i);
        short *nul = reinterpret_cast<short *>(buf.data() + in->getNullOffset(&b.st, i));
        *nul = std::holds_alternative<std::monostate>(v) ? -1 : 0;
        if (*nul)
            return;
        switch (in->getType(&b.st, i) & ~1u) {
        case SQL_LONG: { const int x = int(std::get<qint64>(v)); std::memcpy(p, &x, 4); break; }
        case SQL_INT64: { const qint64 x = std::get<qint64>(v); std::memcpy(p, &x, 8); break; }
        case SQL_DOUBLE: { const double x = std::get<double>(v); std::memcpy(p, &x, 8); break; }
        case SQL_VARYING: {
            const QByteArray &t = std::get<QByteArray>(v);
            const quint16 n = quint16(t.size());
            std::memcpy(p, &n, 2);
            std::memcpy(p + 2, t.constData(), n);
            break;
        }
        case SQL_TEXT: {
            const QByteArray &t = std::get<QByteArray>(v);
            const unsigned len = in->getLength(&b.st, i);
            std::memset(p, ' ', len);
            std::memcpy(p, t.constData(), std::min<unsigned>(len, unsigned(t.size())));
            break;
        }
        case SQL_TYPE_DATE: {
            const QDate d = std::get<QDate>(v);
            const ISC_DATE x = b.util->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
            std::memcpy(p, &x, 4);
            break;
        }
        case SQL_TYPE_TIME: {
            const QTime t = std::get<QTime>(v);
            const ISC_TIME x = b.util->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()), 0);
            std::memcpy(p, &x, 4);
            break;
        }
        default: throw std::runtime_error("tipo de parâmetro não tratado");
        }
    }
    void exec(Firebird::ITransaction *tra, std::initializer_list<Valor> vals)
    {
        unsigned i = 0;
        for (const Valor &v : vals)
            set(i++, v);
        s->execute(&b.st, tra, in, buf.data(), out, outBuf.data());
    }
    qint64 saida(Firebird::ITransaction *tra)
    {
        s->execute(&b.st, tra, in, buf.data(), out, outBuf.data());
        qint64 x = 0;
        const unsigned tipo = out->getType(&b.st, 0) & ~1u;
        std::memcpy(&x, outBuf.data() + out->getOffset(&b.st, 0), tipo == SQL_INT64 ? 8 : 4);
        return x;
    }
};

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
