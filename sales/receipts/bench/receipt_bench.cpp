// The receipt the cashier waits on, for a sale of 100 lines on the large database: the
// sale and its payment amounts read (the stored sale with its customer, the seller, the
// instalments, cards, cheques and PIX of its date), the receipt built and sent to a PDF
// printer (the printing layer's page replay on a QPrinter writing PDF).
//
//   BM_Bobina80   the 80 mm roll receipt, one copy           target: under 150 ms
//   BM_A4         the A4 page receipt, one copy              target: under 300 ms
//   BM_Leitura    the reading alone (the floor of both)
#include "qv/bench/fixture.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"
#include "qv/report/document.h"
#include "qv/sales/receipts/comprovante.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace qv::sales::receipts;
using qv::Decimal;

struct Ambiente
{
    std::unique_ptr<qv::db::Connection> c;
    int venda = 0;
    std::vector<qv::sales::LinhaVenda> linhas;
    QTemporaryDir pasta;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado{sessao};
    qint64 bytes = 0;
};

std::unique_ptr<Ambiente> g_amb;

Ambiente &amb()
{
    if (!g_amb) {
        g_amb = std::make_unique<Ambiente>();
        auto &a = *g_amb;
        a.c = std::make_unique<qv::db::Connection>(qv::bench::parametros(qv::bench::bancoGrande()));
        qv::db::Transaction tr(*a.c, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, QStringLiteral("SELECT MAX(AUTOCOD_VEN) FROM VENDAS"));
        q.next();
        a.venda = q.value(0).toInt();
        qv::db::Query p(tr, QStringLiteral("SELECT FIRST 100 COD_PROD, NOME_PROD, PV_VISTA_PROD FROM PRODUTOS "
                                           "ORDER BY COD_PROD"));
        while (p.next()) {
            qv::sales::LinhaVenda l;
            l.CODPROD_VD = p.value(0).toInt();
            l.NOMEPROD_VD = p.value(1).toString();
            l.UND_PROD = QStringLiteral("UN");
            l.QT_VD = Decimal(1 + int(a.linhas.size() % 3));
            l.VLR_VD = qv::db::toDecimal(p.value(2)).roundedHalfAwayFromZero(2);
            l.TOTAL_VD = l.QT_VD * l.VLR_VD;
            a.linhas.push_back(l);
        }
        a.estado.EmpNomeFantasia = QStringLiteral("PAPELARIA CENTRAL");
        a.estado.EmpEndereco = QStringLiteral("RUA DAS FLORES, 1234 - CENTRO");
        a.estado.cfg.CfgModoImpressao = 2;
        a.estado.ImpComprovante = QStringLiteral("0");
        qv::printing::setPrinterList([] { return QStringList{QStringLiteral("PDF")}; });
        qv::printing::setPrintHandler([&a](const qv::report::Document &doc, const QString &, QString *erro) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            const QString arq = a.pasta.filePath(QStringLiteral("comprovante.pdf"));
            printer.setOutputFileName(arq);
            printer.setCopyCount(qMax(1, doc.copies));
            const bool ok = qv::report::printDocument(doc, printer, 0, 0, erro);
            a.bytes = QFileInfo(arq).size();
            return ok;
        });
    }
    return *g_amb;
}

// What a reprint reads, into a receipt's values.
DadosComprovante ler(Ambiente &a)
{
    DadosComprovante d;
    d.reimpressao = true;
    qv::db::Transaction tr(*a.c, qv::db::TransactionMode::ReadOnly);
    lerReimpressao(tr, a.venda, d);
    tr.commit();
    d.linhas = a.linhas;
    for (const auto &l : d.linhas)
        d.Subtotal += l.TOTAL_VD;
    d.TotalVenda = d.Subtotal;
    d.formaPagto = d.mestre.MEIO_PAGTO_VEN;
    preencherDoEstado(d, a.estado);
    return d;
}

void imprimirModelo(benchmark::State &st, Modelo m)
{
    Ambiente &a = amb();
    const Escolha e{m, 1};
    for (auto _ : st) {
        const DadosComprovante d = ler(a);
        if (!imprimir(d, e, a.estado))
            st.SkipWithError("printing failed");
    }
    st.counters["pdf_kB"] = double(a.bytes) / 1024.0;
}

void BM_Bobina80(benchmark::State &st) { imprimirModelo(st, Modelo::Bobina80); }
void BM_A4(benchmark::State &st) { imprimirModelo(st, Modelo::A4); }

void BM_Leitura(benchmark::State &st)
{
    Ambiente &a = amb();
    for (auto _ : st)
        benchmark::DoNotOptimize(ler(a));
}

BENCHMARK(BM_Bobina80)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(3);
BENCHMARK(BM_A4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(3);
BENCHMARK(BM_Leitura)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qv::bench::prepararAmbiente();
    // the footer lines are read from the data home's config.ini at every print
    QTemporaryDir home;
    qputenv("QUORVEL_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    qv::ScriptedMessages mensagens;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    qv::printing::setPrintHandler({});
    g_amb.reset();
    return 0;
}
