// The sale-closing window: how long from the caller's F8 to the window shown with its panel
// focused, and the customer look-up by code on the large database.
//
//   BM_Abrir/<forma>     TForm_fechaVenda made for a sale of 2 lines, shown, its events
//                        processed until the panel's field has the focus, closed and freed
//   BM_Cliente_Camada    lerCliente() of a pseudo-random code among the fixture's customers
//                        (one read-only transaction, the statement prepared, one row read)
//   BM_Cliente_Bruto     the same statement, transaction and row straight through
//                        libfbclient's OO API (the floor)
// The ratio of the look-up's two means is printed after the run.
#include "qv/bench/fixture.h"
#include "qv/datamodule/testing.h"
#include "qv/mainwindow/estado.h"
#include "qv/sales/closing/consultas.h"
#include "qv/sales/closing/tform_fechavenda.h"
#include "qv/sales/model/saledraft.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <cstring>
#include <memory>

namespace {

using qv::Decimal;
using namespace qv::sales::closing;

// ------------------------------------------------------------------ opening the window

struct Chamador : qv::sales::ChamadorFechamento
{
    QString tipoVenda() const override { return QStringLiteral("Produtos"); }
    Decimal subtotal() const override { return Decimal(20); }
    Decimal valorDesconto() const override { return {}; }
    QString percDesconto() const override { return QStringLiteral("0"); }
    QString numVenda() const override { return QString::number(num); }
    Decimal totalVenda() const override { return Decimal(20); }
    QString formaPagtoItem() const override { return item; }
    void reiniciarAposSucesso() override {}
    QString item;
    int num = 0;
};

struct Janela
{
    qv::datamodule::TestDataModule t;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado{sessao};
    qv::sales::SaleDraft draft{t.dm};
    Chamador chamador;

    Janela()
    {
        sessao.NomeOperador = QStringLiteral("ANA");
        for (int i = 1; i <= 10; ++i)
            estado.Cartoes[i] = {QString::number(i), QStringLiteral("CARTAO %1").arg(i)};
        chamador.num = draft.iniciarNova();
        QFile f(QDir(t.home.path()).filePath(QStringLiteral("financ.ini")));
        if (f.open(QIODevice::WriteOnly))
            f.write("[NOME_FINANCEIRA]\nF1=CREDIFACIL\nF2=BANCO SUL\nF3=FINANCEIRA NORTE\n");
    }
};

std::unique_ptr<Janela> g_janela;

void abrir(benchmark::State &state, const char *item, const char *campo)
{
    if (!g_janela)
        g_janela = std::make_unique<Janela>();
    Janela &j = *g_janela;
    j.chamador.item = QString::fromUtf8(item);
    ContextoFechamento ctx;
    ctx.rascunho = &j.draft;
    for (auto _ : state) {
        TForm_fechaVenda w(j.t.dm, j.estado, j.chamador, ctx);
        w.show();
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
        if (!QApplication::focusWidget() || QApplication::focusWidget()->objectName() != QLatin1String(campo)) {
            state.SkipWithError("o campo do painel não recebeu o foco");
            break;
        }
        w.hide();
    }
}

void BM_Abrir_Dinheiro(benchmark::State &s) { abrir(s, "0-Dinheiro", "C_RECEBIDO"); }
void BM_Abrir_Financeira(benchmark::State &s) { abrir(s, "9-Financeira", "c_entrada_fin"); }
BENCHMARK(BM_Abrir_Dinheiro)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_Abrir_Financeira)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// ------------------------------------------------------------------ the customer look-up

const char *const kSqlCliente =
    "SELECT NOME_CLI, END_CLI, CPFCNPJ_CLI, RG_INSC_CLI, COMPL_CLI, BAIRRO_CLI, CIDADE_CLI, ESTADO_CLI, "
    "FONE1_CLI, FONE2_CLI, SALDO_CRED, ATIVO_CLI, LIMITECRED_CLI, VENC_ROT_CLI, NUM_CLI "
    "FROM CLIENTES WHERE COD_CLI = ?";

struct Grande
{
    QString arquivo = qv::bench::bancoGrande();
    int clientes = qv::bench::dimensoes(qv::bench::Tamanho::Padrao).clientes;
    std::unique_ptr<qv::db::Connection> c;
    quint32 semente = 12345;
    qint64 nsCamada = 0, nCamada = 0, nsBruto = 0, nBruto = 0;

    Grande()
    {
        c = std::make_unique<qv::db::Connection>(qv::bench::parametros(arquivo));
    }
    int proximo()
    {
        semente = semente * 1103515245u + 12345u;
        return int((semente >> 8) % quint32(clientes)) + 1;
    }
};

std::unique_ptr<Grande> g_grande;

Grande &grande()
{
    if (!g_grande)
        g_grande = std::make_unique<Grande>();
    return *g_grande;
}

void BM_Cliente_Camada(benchmark::State &state)
{
    Grande &g = grande();
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        const auto cli = lerCliente(*g.c, g.proximo());
        g.nsCamada += t.nsecsElapsed();
        ++g.nCamada;
        if (!cli) {
            state.SkipWithError("cliente não encontrado");
            break;
        }
        benchmark::DoNotOptimize(cli->NOME_CLI);
    }
}
BENCHMARK(BM_Cliente_Camada)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0)->Repetitions(3);

void BM_Cliente_Bruto(benchmark::State &state)
{
    Grande &g = grande();
    Firebird::IMaster *master = Firebird::fb_get_master_interface();
    Firebird::ThrowStatusWrapper st{master->getStatus()};
    Firebird::IUtil *util = master->getUtilInterface();
    auto *dpb = util->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    Firebird::IAttachment *att = master->getDispatcher()->attachDatabase(
        &st, g.arquivo.toUtf8().constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    dpb->dispose();
    auto *tb = util->getXpbBuilder(&st, Firebird::IXpbBuilder::TPB, nullptr, 0);
    tb->insertTag(&st, isc_tpb_read);
    tb->insertTag(&st, isc_tpb_read_committed);
    tb->insertTag(&st, isc_tpb_rec_version);
    tb->insertTag(&st, isc_tpb_nowait);
    std::vector<unsigned char> tpb(tb->getBuffer(&st), tb->getBuffer(&st) + tb->getBufferLength(&st));
    tb->dispose();
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        Firebird::ITransaction *tra = att->startTransaction(&st, unsigned(tpb.size()), tpb.data());
        Firebird::IStatement *s =
            att->prepare(&st, tra, 0, kSqlCliente, 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        Firebird::IMessageMetadata *in = s->getInputMetadata(&st);
        Firebird::IMessageMetadata *out = s->getOutputMetadata(&st);
        std::vector<unsigned char> inBuf(in->getMessageLength(&st), 0), outBuf(out->getMessageLength(&st), 0);
        const int cod = g.proximo();
        std::memcpy(inBuf.data() + in->getOffset(&st, 0), &cod, 4);
        Firebird::IResultSet *rs = s->openCursor(&st, tra, in, inBuf.data(), out, 0);
        const int r = rs->fetchNext(&st, outBuf.data());
        rs->close(&st);
        in->release();
        out->release();
        s->free(&st);
        tra->commit(&st);
        g.nsBruto += t.nsecsElapsed();
        ++g.nBruto;
        if (r != Firebird::IStatus::RESULT_OK) {
            state.SkipWithError("cliente não encontrado");
            break;
        }
        benchmark::DoNotOptimize(outBuf.data());
    }
    att->detach(&st);
    st.dispose();
}
BENCHMARK(BM_Cliente_Bruto)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qv::bench::prepararAmbiente();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_grande && g_grande->nCamada > 0 && g_grande->nBruto > 0) {
        const double camada = double(g_grande->nsCamada) / 1e3 / double(g_grande->nCamada);
        const double bruto = double(g_grande->nsBruto) / 1e3 / double(g_grande->nBruto);
        std::printf("\ncliente por código (média de todas as repetições): camada %.1f us, bruto %.1f us, razão %.2f "
                    "(meta: até 20 ms)\n",
                    camada, bruto, camada / bruto);
    }
    benchmark::Shutdown();
    g_janela.reset();
    g_grande.reset();
    return 0;
}
