// The transfers and returns query and its report on a real database, offscreen: a transfer
// dated on the period's last day is listed, the returns export carries the returns panel's
// period, a product without final cost prints 0, and both reports read back as PDF text.
#include "qv/datamodule/testing.h"
#include "qv/db/clientdataset.h"
#include "qv/db/tablemodel.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/report/document.h"
#include "qv/sales/presales/outrassaidas.h"
#include "qv/sales/presales/registro.h"
#include "qv/sales/presales/tform_consultaoutrassaidas.h"
#include "qv/sales/presales/trel_outrassaidas.h"
#include "qv/sales/testing/salesfixture.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv::sales::presales;
using qv::sales::testing::LojaTeste;

namespace {

// Runs the external pdftotext, with "-layout" to keep the columns of a row on one line and "-" to
// write to standard output. If the program is not installed the result is an empty string, and the
// text checks that use it fail.
QString textoPdf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Exports the report to a temporary folder that is deleted on return, so the text is read before
// that. simplified() turns each run of spaces and line breaks into one space, which lets the
// expected strings ignore the exact layout.
QString textoRelatorio(qv::report::Report &r)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    EXPECT_TRUE(qv::report::exportPdf(r.render(), pdf));
    return textoPdf(pdf).simplified();
}

// Database with three transfers and one return around November 2026. The data module is declared
// first because the store fixture is built on its connection.
struct Saidas
{
    qv::datamodule::TestDataModule t;
    LojaTeste loja{t.dm.CONEX};
    const QDate ini{2026, 11, 1}, fim{2026, 11, 30};

    Saidas()
    {
        auto ex = [&](const QString &s, const QVariantMap &p = {}) { t.dm.CONEX.exec(s, p); };
        ex(QStringLiteral("UPDATE PRODUTOS SET CUSTF_PROD = 6 WHERE COD_PROD = 1"));
        // NULL on purpose: product 4 shows how a missing final cost is listed and printed.
        ex(QStringLiteral("UPDATE PRODUTOS SET CUSTF_PROD = NULL WHERE COD_PROD = 4"));
        ex(QStringLiteral("UPDATE CLIENTES SET NOME_CLI = 'FILIAL SANTOS' WHERE COD_CLI = 2"));
        ex(QStringLiteral("UPDATE CLIENTES SET NOME_CLI = 'FÁBRICA DE CADERNOS' WHERE COD_CLI = 3"));
        // Two lines, 3 x 10 + 2 x 15 = 60. At a cost of 6 for product 1 and none for product 4,
        // the cost total is 18.
        saida(1, "TRANSF", 2, fim, {{1, 3, 10}, {4, 2, 15}});          // the last day of the period
        saida(2, "TRANSF", 2, fim.addDays(1), {{1, 1, 10}});           // the day after
        // A return dated in October, outside the transfers' period, so the two panels need
        // different dates to find their rows.
        saida(3, "DEVOL", 3, QDate(2026, 10, 5), {{5, 10, 2}});
        saida(4, "TRANSF", 2, ini, {{1, 2, 10}});
    }
    struct L { int prod; int qt; int vlr; };
    // Stores one sale with its lines, each line given as product, quantity and unit price. The
    // total in the header is added up from the lines, so the two cannot disagree.
    void saida(int numero, const char *tipo, int cli, const QDate &d, std::initializer_list<L> linhas)
    {
        int total = 0;
        for (const L &l : linhas)
            total += l.qt * l.vlr;
        // The type, "TRANSF" or "DEVOL", goes into both the payment and the status column.
        t.dm.CONEX.exec(QStringLiteral("INSERT INTO VENDAS (AUTOCOD_VEN, N_PED_VEN, DATA_VEN, HORA_VEN, CODCLI_VEN, TIPO_VEN, "
                                       "MEIO_PAGTO_VEN, STATUS_VEN, MODO_VEN, VLR_TOTAL_VEN) VALUES (:A, 0, :D, '10:00:00', :C, "
                                       "'Produtos', :T, :T, 'ND', :V)"),
                        {{"A", numero}, {"D", d}, {"C", cli}, {"T", QString::fromLatin1(tipo)}, {"V", total}});
        // Line keys start after ten times the sale number: sale 1 gets 11 and 12, sale 2 gets 21.
        // They stay unique for up to ten lines a sale.
        int k = numero * 10;
        for (const L &l : linhas)
            t.dm.CONEX.exec(QStringLiteral("INSERT INTO VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD, VLR_VD, TOTAL_VD, "
                                           "DATA_VD) VALUES (:K, :A, :P, :Q, :V, :T, :D)"),
                            {{"K", ++k}, {"A", numero}, {"P", l.prod}, {"Q", l.qt}, {"V", l.vlr}, {"T", l.qt * l.vlr}, {"D", d}});
    }
};

// Returns a column as text in record order, so one comparison checks the values, their number and
// their order.
QStringList coluna(qv::db::ClientDataset &ds, const QString &campo)
{
    QStringList out;
    for (int i = 0; i < ds.recordCount(); ++i)
        out << ds.valueAt(i, ds.fieldIndex(campo)).toString();
    return out;
}

} // namespace

// Walks through the window as a user would: query the transfers, pick one, print it, print them
// all, then query and export the returns.
TEST(TForm_ConsultaOutrasSaidas, ListasExportacaoERelatorios)
{
    Saidas s;
    qv::ScriptedMessages msgs(true);
    TForm_ConsultaOutrasSaidas w(s.t.dm.CONEX);
    QStringList exportados;
    w.exportarExcel = [&](const qv::db::DatasetTableModel &, const QString &legenda) { exportados << legenda; };
    std::vector<std::pair<QString, QString>> impressos;   // title, PDF text
    // The text is extracted inside the callback because the report belongs to its parameter and is
    // gone after the call.
    w.abrirImpressao = [&](std::unique_ptr<qv::report::Report> r, const QString &titulo) {
        impressos.emplace_back(titulo, textoRelatorio(*r));
    };
    w.empresa.fantasia = QStringLiteral("PAPELARIA CENTRAL");
    w.empresa.cep = QStringLiteral("11000-000");
    w.resize(1000, 640);
    w.show();
    EXPECT_EQ(w.painel(), TipoSaida::Transferencia);
    EXPECT_FALSE(w.saidas(TipoSaida::Transferencia).isOpen());   // empty until "Consultar"

    w.DT_IniTransf->setDate(s.ini);
    w.DT_FimTransf->setDate(s.fim);
    w.BTN_ConsultarTransfClick();
    // Transfer 4, of the first day, comes before transfer 1, of the last, so the order follows the
    // date and not the number. Transfer 2 is a day late and sale 3 is a return.
    EXPECT_EQ(coluna(w.saidas(TipoSaida::Transferencia), "AUTOCOD_VEN"), (QStringList{"4", "1"}));
    // Row 1 is transfer 1; making it current fills the product list checked next.
    w.DBGrid_Transf->setCurrentIndex(w.DBGrid_Transf->model()->index(1, 0));
    EXPECT_EQ(coluna(w.produtos(TipoSaida::Transferencia), "CODPROD_VD"), (QStringList{"1", "4"}));
    // 3 x 6 = 18 for product 1, and 0 instead of an empty value for product 4.
    EXPECT_EQ(coluna(w.produtos(TipoSaida::Transferencia), "TOTAL_CUSTOFINAL"), (QStringList{"18", "0"}));
    QTest::keyClick(&w, Qt::Key_F12);
    EXPECT_TRUE(w.BTN_Relatorio->isVisible());
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    w.grab().save(QStringLiteral(QV_GRAB_DIR "/consulta_outras_saidas.png"));

    // the chosen transfer: a product without final cost prints 0
    w.imprimirSelecionada();
    // Stops the test here if nothing was printed, since the next lines read impressos[0].
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_EQ(impressos[0].first, kTituloImpressaoTransferencias);
    const QString um = impressos[0].second;
    // Each product line reads code, description, quantity, unit cost, cost total, price and price
    // total.
    for (const char *t : {"PAPELARIA CENTRAL", "TRANSFERÊNCIAS ENTRE FILIAIS", "TRANSF. P/ FILIAL SANTOS", "CEP: 11000-000",
                          "00001 CANETA AZUL 3 6,00 18,00 10,00 30,00", "00004 CADERNO 2 0,00 0,00 15,00 30,00",
                          "TOTAL..: R$ 18,00 R$ 60,00"})
        EXPECT_TRUE(um.contains(QString::fromUtf8(t))) << t << "\n" << um.toStdString();

    // every transfer of the period, grouped by order
    w.imprimirTodas();
    ASSERT_EQ(impressos.size(), 2u);
    const QString todos = impressos[1].second;
    // Order 4 gives 2 x 6 = 12 and 2 x 10 = 20; order 1 gives 18 and 60. The last line is their
    // sum, 30 and 80.
    for (const char *t : {"ENTRE: 01/11/2026 E 30/11/2026", "PEDIDO 00004", "PEDIDO 00001", "FILIAL: FILIAL SANTOS",
                          "TOTAL PEDIDO....: 12,00 20,00", "TOTAL PEDIDO....: 18,00 60,00", "TOTAL..: R$ 30,00 R$ 80,00"})
        EXPECT_TRUE(todos.contains(QString::fromUtf8(t))) << t << "\n" << todos.toStdString();
    // Order 2 is dated 1 December, one day after the period.
    EXPECT_FALSE(todos.contains(QStringLiteral("PEDIDO 00002")));

    // the returns: their own period in the export title
    w.mostrarDevolucoes();
    EXPECT_EQ(w.painel(), TipoSaida::Devolucao);
    w.DT_IniDevol->setDate(QDate(2026, 10, 1));
    w.DT_FimDevol->setDate(QDate(2026, 10, 31));
    w.BTN_ConsultarDevolClick();
    EXPECT_EQ(coluna(w.saidas(TipoSaida::Devolucao), "NOME_CLI"), QStringList{"FÁBRICA DE CADERNOS"});
    w.exportarCabecalho(TipoSaida::Devolucao);
    w.exportarProdutos(TipoSaida::Devolucao);
    w.exportarCabecalho(TipoSaida::Transferencia);
    // The two exports of the returns carry October. The transfers, exported while the returns
    // panel is showing, still carry November: the title follows the exported list and not the
    // visible panel.
    EXPECT_EQ(exportados, (QStringList{"Devoluções de Mercadorias - Período: 01/10/2026 e 31/10/2026",
                                       "Devoluções de Mercadorias - Período: 01/10/2026 e 31/10/2026",
                                       "Transferências para Filiais - Período: 01/11/2026 e 30/11/2026"}));
    // Nothing in the whole walk may have opened a message.
    EXPECT_TRUE(msgs.shown().empty());
}

// Both menu commands open the same window class, and the command's name decides which panel it
// starts on.
TEST(TForm_ConsultaOutrasSaidas, RegistradaParaOsDoisItensDoMenu)
{
    Saidas s;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado(sessao);
    qv::mainwindow::RegistroJanelas reg;
    registrarJanelasPreVenda(reg);
    for (const char *cmd : {"ransfernciasPFiliais2Click", "DevoluesdeMercadoria1Click"}) {
        TipoSaida visto = TipoSaida::Transferencia;
        // abrir blocks while the window is open, so the check is queued beforehand and runs inside
        // the window's own event loop. It notes the panel and rejects the window, which lets abrir
        // return.
        QTimer::singleShot(0, [&] {
            if (auto *q = qobject_cast<TForm_ConsultaOutrasSaidas *>(QApplication::activeModalWidget())) {
                visto = q->painel();
                q->reject();
            }
        });
        qv::mainwindow::ContextoJanela c{QStringLiteral("TForm_ConsultaOutrasSaidas"), QString::fromLatin1(cmd), s.t.dm, estado,
                                         nullptr, {}};
        EXPECT_TRUE(reg.abrir(c));
        // The expected panel is derived from the command: a name starting with "Dev" means
        // returns, the other one transfers.
        EXPECT_EQ(visto, QByteArray(cmd).startsWith("Dev") ? TipoSaida::Devolucao : TipoSaida::Transferencia) << cmd;
    }
}
