// Ringing up an item by barcode at the point of sale, on the database of a million products:
// the time from the Enter in the code field to the new line shown in the grid (look-up by
// code, then by barcode, the line added to the sale in edit, grid and totals refreshed and
// the grid's viewport repainted).
//
//   BM_Bipar          one scan per iteration, sales of 200 items (the 200th item included);
//                     counters p50_ms, p95_ms and max_ms over every scan of the run
//   BM_Busca_Camada   the look-up alone (BuscaProduto::buscar of a barcode: the code search
//                     that finds nothing, then the barcode search that finds the product)
//   BM_Busca_Bruto    the same two statements straight through libfbclient's OO API (floor)
#include "qv/bench/fixture.h"
#include "qv/bench/principal.h"
#include "qv/bench/programa.h"
#include "qv/config/configini.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"
#include "qv/sales/pdv/tform_pdv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>

namespace {

using qv::Decimal;

struct Loja : qv::bench::ProgramaNoBanco
{
    Loja() : qv::bench::ProgramaNoBanco(qv::bench::bancoGrande(qv::bench::Tamanho::ProdutosMilhao))
    {
        estado->cfg.CfgVdPesqAvAp = QStringLiteral("AV");
        // barcodes of products with stock, in a fixed pseudo-random order over the whole table
        std::mt19937 r(42);
        std::uniform_int_distribution<int> d(1, qv::bench::dimensoes(qv::bench::Tamanho::ProdutosMilhao).produtos);
        qv::db::Transaction tr(dm->CONEX, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, QStringLiteral("SELECT CODBARRA_PROD, ESTOQ_PROD FROM PRODUTOS WHERE COD_PROD = :C"));
        while (barras.size() < 5000) {
            q.bind(QStringLiteral("C"), d(r));
            if (q.next() && q.value(1).toDouble() >= 2)
                barras << q.value(0).toString();
            q.close();
        }
        tr.commit();
    }
    QStringList barras;
};
std::unique_ptr<Loja> g_loja; // gone before the application object

Loja &loja()
{
    if (!g_loja)
        g_loja = std::make_unique<Loja>();
    return *g_loja;
}

double percentil(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

void BM_Bipar(benchmark::State &state)
{
    Loja &l = loja();
    qv::ScriptedMessages quiet(true);
    qv::sales::pdv::TForm_PDV w(*l.dm, *l.estado);
    w.resize(1366, 768);
    w.show();
    QApplication::processEvents();
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        if (i % 200 == 0 && i > 0) {
            state.PauseTiming();
            w.reiniciarAposSucesso();   // the sale of 200 items is dropped, the next one starts
            QApplication::processEvents();
            state.ResumeTiming();
        }
        const QString barra = l.barras[i % l.barras.size()];
        ++i;
        QElapsedTimer t;
        t.start();
        w.C_CODIGO->setText(barra);
        w.C_CODIGOEnter();
        w.DBGrid1->viewport()->repaint();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    if (w.venda().linhas().empty())
        state.SkipWithError("no line was added");
    w.reiniciarAposSucesso();
    state.counters["p50_ms"] = percentil(ms, 0.50);
    state.counters["p95_ms"] = percentil(ms, 0.95);
    state.counters["max_ms"] = percentil(ms, 1.0);
    w.hide();
}
BENCHMARK(BM_Bipar)->Iterations(1000)->Unit(benchmark::kMillisecond);

void BM_Busca_Camada(benchmark::State &state)
{
    Loja &l = loja();
    int i = 0;
    for (auto _ : state) {
        auto p = qv::sales::itementry::BuscaProduto::porCodigo(l.dm->CONEX, l.barras[i % l.barras.size()]);
        if (!p)
            p = qv::sales::itementry::BuscaProduto::porCodigoBarra(l.dm->CONEX, l.barras[i % l.barras.size()]);
        benchmark::DoNotOptimize(p);
        ++i;
    }
}
BENCHMARK(BM_Busca_Camada)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// The floor: the barcode look-up's statement in its own read-only transaction, prepared each
// time as the layer does, through the OO API.
void BM_Busca_Bruto(benchmark::State &state)
{
    Loja &l = loja();
    using namespace Firebird;
    IMaster *master = fb_get_master_interface();
    ThrowStatusWrapper st(master->getStatus());
    IUtil *util = master->getUtilInterface();
    IProvider *prov = master->getDispatcher();
    IXpbBuilder *dpb = util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    const QByteArray arquivo = qv::bench::parametros(qv::bench::bancoGrande(qv::bench::Tamanho::ProdutosMilhao)).database.toUtf8();
    IAttachment *att = prov->attachDatabase(&st, arquivo.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    const char *sqlCod = "SELECT COD_PROD, CODBARRA_PROD, USA_GRADE, UND_PROD, NOME_PROD, FOTO_PROD, PROMOCAO, PV_PRAZO_PROD, "
                         "PV_VISTA_PROD, PROMOCAOAT, PV_PRAZOAT_PROD, PV_VISTAAT_PROD, ESTOQ_PROD, ESTOQ_MIN_PROD, USAR_PROD, "
                         "USA_COMPOSI_PROD, COMISSAO_AV_PROD, COMISSAO_AP_PROD, COMISSAOAT_AV_PROD, COMISSAOAT_AP_PROD "
                         "FROM PRODUTOS WHERE CODBARRA_PROD = ?";
    IXpbBuilder *tpb = util->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    tpb->insertTag(&st, isc_tpb_read);
    tpb->insertTag(&st, isc_tpb_read_committed);
    tpb->insertTag(&st, isc_tpb_rec_version);
    int i = 0;
    for (auto _ : state) {
        const QByteArray barra = l.barras[i % l.barras.size()].toUtf8();
        ++i;
        ITransaction *tr = att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
        IStatement *stmt = att->prepare(&st, tr, 0, sqlCod, 3, IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata *in = stmt->getInputMetadata(&st);
        IMessageMetadata *out = stmt->getOutputMetadata(&st);
        std::vector<unsigned char> inBuf(in->getMessageLength(&st)), outBuf(out->getMessageLength(&st));
        // one VARCHAR parameter: length then text
        const unsigned off = in->getOffset(&st, 0), nullOff = in->getNullOffset(&st, 0);
        const unsigned short len = static_cast<unsigned short>(std::min<int>(barra.size(), int(in->getLength(&st, 0))));
        std::memcpy(&inBuf[off], &len, sizeof len);
        std::memcpy(&inBuf[off + 2], barra.constData(), len);
        std::memset(&inBuf[nullOff], 0, 2);
        IResultSet *rs = stmt->openCursor(&st, tr, in, inBuf.data(), out, 0);
        const int r = rs->fetchNext(&st, outBuf.data());
        benchmark::DoNotOptimize(r);
        rs->close(&st);
        out->release();
        in->release();
        stmt->free(&st);
        tr->commit(&st);
    }
    tpb->dispose();
    att->detach(&st);
    dpb->dispose();
}
BENCHMARK(BM_Busca_Bruto)->Iterations(1000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qv::bench::prepararAmbiente();
    return qv::bench::rodar<QApplication>(argc, argv, [] { g_loja.reset(); });
}
