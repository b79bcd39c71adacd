// The receipt the cashier waits on, for a sale of 100 lines on the large database: the
// sale and its payment amounts read (the stored sale with its customer, the seller, the
// instalments, cards, cheques and PIX of its date), the receipt built and sent to a PDF
// printer (the printing layer's page replay on a QPrinter writing PDF).
//
//   BM_Bobina80   the 80 mm roll receipt, one copy           target: under 150 ms
//   BM_A4         the A4 page receipt, one copy              target: under 300 ms
//   BM_Leitura    the reading alone, through the data layer
//   BM_Leitura_Bruto  the same statements straight through libfbclient's OO API (its floor)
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
#include <firebird/Interface.h>

#include <cstring>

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
    for (auto _ : st) {
        DadosComprovante d;
        qv::db::Transaction tr(*a.c, qv::db::TransactionMode::ReadOnly);
        lerReimpressao(tr, a.venda, d);
        tr.commit();
        benchmark::DoNotOptimize(d.mestre.NOME_CLI);
    }
}

// The floor of the reading: the same seven statements with the same parameters in one
// read-only transaction, straight through libfbclient's OO API, rows fetched undecoded.
void BM_Leitura_Bruto(benchmark::State &state)
{
    Ambiente &a = amb();
    DadosComprovante d;
    {
        qv::db::Transaction tr(*a.c, qv::db::TransactionMode::ReadOnly);
        lerMestre(tr, a.venda, d.mestre);
    }
    const QString arquivo = qv::bench::bancoGrande();
    Firebird::IMaster *master = Firebird::fb_get_master_interface();
    Firebird::ThrowStatusWrapper st{master->getStatus()};
    Firebird::IUtil *util = master->getUtilInterface();
    auto *dpb = util->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    Firebird::IAttachment *att = master->getDispatcher()->attachDatabase(
        &st, arquivo.toUtf8().constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    dpb->dispose();
    auto *tb = util->getXpbBuilder(&st, Firebird::IXpbBuilder::TPB, nullptr, 0);
    tb->insertTag(&st, isc_tpb_read);
    tb->insertTag(&st, isc_tpb_read_committed);
    tb->insertTag(&st, isc_tpb_rec_version);
    tb->insertTag(&st, isc_tpb_nowait);
    std::vector<unsigned char> tpb(tb->getBuffer(&st), tb->getBuffer(&st) + tb->getBufferLength(&st));
    tb->dispose();
    // statement, then its parameters: 'K' the sale key, 'N' the order number, 'D' its date,
    // 'V' the seller
    struct Sql { const char *texto; const char *params; };
    const Sql sqls[] = {
        {"SELECT V.AUTOCOD_VEN, V.N_PED_VEN, V.DATA_VEN, V.HORA_VEN, V.CODVENDOR_VEN, V.CODCLI_VEN, V.FORM_PG_VEN, "
         "V.MEIO_PAGTO_VEN, V.VLR_ENT_VEN, V.VLR_DES_VEN, V.VLR_TOTAL_VEN, V.TIPO_VEN, V.COD_OPER_VEN, "
         "V.END_ENTREGA_VEN, V.CLIENTE_AVULSO_VEN, V.TOTAL_SERV, V.VLR_DESC_VEN_SERV, V.STATUS_VEN, C.NOME_CLI "
         "FROM VENDAS V LEFT JOIN CLIENTES C ON V.CODCLI_VEN = C.COD_CLI WHERE V.AUTOCOD_VEN = ?", "K"},
        {"SELECT SUM(VLR_REC) FROM RECEBER WHERE CODVENDA_REC = ? AND COALESCE(N_PARC, '') NOT IN ('ENT', 'PIX') "
         "AND COALESCE(STATUS_ROT, '') NOT IN ('S', 'N')", "K"},
        {"SELECT SUM(VALOR_CCART) FROM CTL_CARTAO WHERE PED_VEND_CCART = ? AND EMISSAO_CCART = ?", "ND"},
        {"SELECT SUM(VALOR_CHQ) FROM CHEQUES_PRE WHERE PED_VEND_CHQ = ? AND EMISSAO_CHQ = ?", "ND"},
        {"SELECT SUM(VALOR) FROM PIX_TRANSF WHERE PED_VEND = ? AND DATA_TRANSF = ?", "ND"},
        {"SELECT NOME_VDD FROM FUNCIONARIO WHERE AUTCOD_VDD = ?", "V"},
    };
    const ISC_DATE data = ISC_DATE(QDate(1858, 11, 17).daysTo(d.mestre.DATA_VEN));
    for (auto _ : state) {
        Firebird::ITransaction *tra = att->startTransaction(&st, unsigned(tpb.size()), tpb.data());
        for (const Sql &q : sqls) {
            Firebird::IStatement *s = att->prepare(&st, tra, 0, q.texto, 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
            Firebird::IMessageMetadata *in = s->getInputMetadata(&st);
            Firebird::IMessageMetadata *out = s->getOutputMetadata(&st);
            std::vector<unsigned char> inBuf(in->getMessageLength(&st), 0), outBuf(out->getMessageLength(&st), 0);
            for (unsigned i = 0; q.params[i]; ++i) {
                unsigned char *at = inBuf.data() + in->getOffset(&st, i);
                switch (q.params[i]) {
                case 'K': std::memcpy(at, &d.mestre.AUTOCOD_VEN, 4); break;
                case 'N': std::memcpy(at, &d.mestre.N_PED_VEN, 4); break;
                case 'V': std::memcpy(at, &d.mestre.CODVENDOR_VEN, 4); break;
                case 'D': std::memcpy(at, &data, sizeof data); break;
                }
            }
            Firebird::IResultSet *rs = s->openCursor(&st, tra, in, inBuf.data(), out, 0);
            while (rs->fetchNext(&st, outBuf.data()) == Firebird::IStatus::RESULT_OK)
                benchmark::DoNotOptimize(outBuf.data());
            rs->close(&st);
            in->release();
            out->release();
            s->free(&st);
        }
        tra->commit(&st);
    }
    att->detach(&st);
    st.dispose();
}

BENCHMARK(BM_Bobina80)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(3);
BENCHMARK(BM_A4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(3);
BENCHMARK(BM_Leitura)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(3);
BENCHMARK(BM_Leitura_Bruto)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(3);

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
