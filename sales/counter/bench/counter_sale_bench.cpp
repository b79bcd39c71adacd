// The counter sale on the database of a million products.
//
//   BM_CodigoBarras_Camada   a scanned 13-digit barcode left in E_CODPROD: the look-up (code
//                            first, then the barcode) and the INCLUIR it runs at once
//   BM_CodigoBarras_Bruto    the barcode's select straight through libfbclient's OO API (the
//                            floor: the only statement the look-up needs for a barcode)
//   BM_Orcamento_Camada      a quote of 100 lines turned into a sale: each line looked up and
//                            included, then the discount
//   BM_Orcamento_Bruto       the 100 selects by code through the OO API (the floor)
// The sale in edit lives in memory: nothing is written to the shared file.
#include "qv/bench/fixture.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/connection.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/sales/counter/conversaoorcamento.h"
#include "qv/sales/counter/counteritementry.h"
#include "qv/sales/counter/countersale.h"
#include "qv/sales/model/saledraft.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <cstring>
#include <memory>

namespace {

using qv::Decimal;
using namespace qv::sales::counter;

struct Ambiente
{
    QString arquivo = qv::bench::bancoGrande(qv::bench::Tamanho::ProdutosMilhao);
    int produtos = qv::bench::dimensoes(qv::bench::Tamanho::ProdutosMilhao).produtos;
    qv::datamodule::TDM dm;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado{sessao};
    qv::sales::SaleDraft rascunho{dm};
    std::unique_ptr<CounterItemEntry> entrada;
    quint32 semente = 4242;
    qint64 ns[4] = {}, n[4] = {};

    Ambiente()
    {
        dm.CONEX.open(qv::bench::parametros(arquivo));
        estado.cfg.CfgEstZero = 1;          // the generated stock may be 0
        entrada = std::make_unique<CounterItemEntry>(dm, estado, rascunho);
    }
    int proximo()
    {
        semente = semente * 1103515245u + 12345u;
        return int((semente >> 8) % quint32(produtos)) + 1;
    }
    static QString barra(int cod) { return QStringLiteral("789%1").arg(cod, 10, 10, QLatin1Char('0')); }
};

std::unique_ptr<Ambiente> g_amb;
Ambiente &amb()
{
    if (!g_amb)
        g_amb = std::make_unique<Ambiente>();
    return *g_amb;
}

void BM_CodigoBarras_Camada(benchmark::State &state)
{
    Ambiente &a = amb();
    qv::ScriptedMessages msgs(true);
    QElapsedTimer t;
    int linhas = 0;
    for (auto _ : state) {
        if (linhas >= 50) {   // a long sale, then a new one
            state.PauseTiming();
            a.rascunho.fechar();
            linhas = 0;
            state.ResumeTiming();
        }
        CamposItem c;
        c.E_CODPROD = Ambiente::barra(a.proximo());
        t.start();
        a.entrada->sairDoCodigo(c);
        a.ns[0] += t.nsecsElapsed();
        ++a.n[0];
        if (a.entrada->linhasIncluidas() != 1) {
            state.SkipWithError("o código de barras não foi incluído");
            break;
        }
        ++linhas;
    }
    a.rascunho.fechar();
}
BENCHMARK(BM_CodigoBarras_Camada)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(3);

// One attachment and a select with one parameter run again and again through the OO API.
struct Bruto
{
    Firebird::IMaster *master = Firebird::fb_get_master_interface();
    Firebird::ThrowStatusWrapper st{master->getStatus()};
    Firebird::IAttachment *att = nullptr;
    std::vector<unsigned char> tpb;

    explicit Bruto(const QString &arquivo)
    {
        Firebird::IUtil *util = master->getUtilInterface();
        auto *dpb = util->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
        dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
        att = master->getDispatcher()->attachDatabase(&st, arquivo.toUtf8().constData(), dpb->getBufferLength(&st),
                                                      dpb->getBuffer(&st));
        dpb->dispose();
        auto *tb = util->getXpbBuilder(&st, Firebird::IXpbBuilder::TPB, nullptr, 0);
        tb->insertTag(&st, isc_tpb_read);
        tb->insertTag(&st, isc_tpb_read_committed);
        tb->insertTag(&st, isc_tpb_rec_version);
        tb->insertTag(&st, isc_tpb_nowait);
        tpb.assign(tb->getBuffer(&st), tb->getBuffer(&st) + tb->getBufferLength(&st));
        tb->dispose();
    }
    ~Bruto()
    {
        att->detach(&st);
        st.dispose();
    }
    // The product row of one key value; true when found.
    bool linha(const char *sql, const QByteArray &texto, int inteiro, bool porTexto)
    {
        Firebird::ITransaction *tra = att->startTransaction(&st, unsigned(tpb.size()), tpb.data());
        Firebird::IStatement *s = att->prepare(&st, tra, 0, sql, 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        Firebird::IMessageMetadata *in = s->getInputMetadata(&st);
        Firebird::IMessageMetadata *out = s->getOutputMetadata(&st);
        std::vector<unsigned char> inBuf(in->getMessageLength(&st), 0), outBuf(out->getMessageLength(&st), 0);
        if (porTexto) {
            Firebird::IMetadataBuilder *b = in->getBuilder(&st);
            b->setType(&st, 0, SQL_VARYING);
            b->setLength(&st, 0, unsigned(texto.size()));
            Firebird::IMessageMetadata *in2 = b->getMetadata(&st);
            b->release();
            in->release();
            in = in2;
            inBuf.assign(in->getMessageLength(&st), 0);
            const quint16 len = quint16(texto.size());
            std::memcpy(inBuf.data() + in->getOffset(&st, 0), &len, 2);
            std::memcpy(inBuf.data() + in->getOffset(&st, 0) + 2, texto.constData(), size_t(texto.size()));
        } else {
            std::memcpy(inBuf.data() + in->getOffset(&st, 0), &inteiro, 4);
        }
        Firebird::IResultSet *rs = s->openCursor(&st, tra, in, inBuf.data(), out, 0);
        const int r = rs->fetchNext(&st, outBuf.data());
        rs->close(&st);
        in->release();
        out->release();
        s->free(&st);
        tra->commit(&st);
        return r == Firebird::IStatus::RESULT_OK;
    }
};

// The columns the look-up reads.
#define QV_COLUNAS                                                                                                     \
    "SELECT COD_PROD, CODBARRA_PROD, UND_PROD, USA_GRADE, COMISSAO_AV_PROD, COMISSAO_AP_PROD, COMISSAOAT_AV_PROD, "    \
    "COMISSAOAT_AP_PROD, NOME_PROD, FOTO_PROD, PROMOCAO, PROMOCAOAT, PV_PRAZO_PROD, PV_VISTA_PROD, PV_PRAZOAT_PROD, " \
    "PV_VISTAAT_PROD, ESTOQ_PROD, ESTOQ_MIN_PROD, USAR_PROD, USA_COMPOSI_PROD FROM PRODUTOS "
const char *const kSqlBarra = QV_COLUNAS "WHERE CODBARRA_PROD = ?";
const char *const kSqlCodigo = QV_COLUNAS "WHERE COD_PROD = ?";

void BM_CodigoBarras_Bruto(benchmark::State &state)
{
    Ambiente &a = amb();
    Bruto b(a.arquivo);
    QElapsedTimer t;
    for (auto _ : state) {
        const QByteArray barra = Ambiente::barra(a.proximo()).toLatin1();
        t.start();
        const bool achou = b.linha(kSqlBarra, barra, 0, true);
        a.ns[1] += t.nsecsElapsed();
        ++a.n[1];
        if (!achou) {
            state.SkipWithError("código de barras não encontrado");
            break;
        }
    }
}
BENCHMARK(BM_CodigoBarras_Bruto)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(3);

std::vector<LinhaOrcamento> orcamento(Ambiente &a)
{
    std::vector<LinhaOrcamento> v;
    for (int i = 0; i < 100; ++i)
        v.push_back({a.proximo(), Decimal(1 + i % 3), Decimal(10)});
    return v;
}

void BM_Orcamento_Camada(benchmark::State &state)
{
    Ambiente &a = amb();
    qv::ScriptedMessages msgs(true);
    QElapsedTimer t;
    for (auto _ : state) {
        state.PauseTiming();
        a.rascunho.fechar();
        const OrcamentoEmMemoria o(orcamento(a), QStringLiteral("5"));
        DescontoAcrescimo d;
        state.ResumeTiming();
        t.start();
        const ResultadoConversao r = converterOrcamento(o, *a.entrada, d);
        a.ns[2] += t.nsecsElapsed();
        ++a.n[2];
        if (r.linhasIncluidas != 100) {
            state.SkipWithError("linhas do orçamento não incluídas");
            break;
        }
    }
    a.rascunho.fechar();
}
BENCHMARK(BM_Orcamento_Camada)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3);

void BM_Orcamento_Bruto(benchmark::State &state)
{
    Ambiente &a = amb();
    Bruto b(a.arquivo);
    QElapsedTimer t;
    for (auto _ : state) {
        const auto linhas = orcamento(a);
        t.start();
        int achados = 0;
        for (const LinhaOrcamento &l : linhas)
            achados += b.linha(kSqlCodigo, {}, l.CODPROD_ORC, false) ? 1 : 0;
        a.ns[3] += t.nsecsElapsed();
        ++a.n[3];
        if (achados != 100) {
            state.SkipWithError("produto não encontrado");
            break;
        }
    }
}
BENCHMARK(BM_Orcamento_Bruto)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qv::bench::prepararAmbiente();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_amb) {
        auto media = [](int i) { return g_amb->n[i] ? double(g_amb->ns[i]) / 1e6 / double(g_amb->n[i]) : 0.0; };
        if (g_amb->n[0] && g_amb->n[1])
            std::printf("\ncódigo de barras lido e incluído: camada %.2f ms, bruto %.2f ms, razão %.2f (meta: até 30 ms)\n",
                        media(0), media(1), media(0) / media(1));
        if (g_amb->n[2] && g_amb->n[3])
            std::printf("orçamento de 100 linhas convertido: camada %.1f ms, bruto %.1f ms, razão %.2f (meta: até 1 s)\n",
                        media(2), media(3), media(2) / media(3));
    }
    benchmark::Shutdown();
    g_amb.reset();
    return 0;
}
