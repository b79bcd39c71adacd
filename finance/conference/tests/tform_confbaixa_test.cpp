// The conference window offscreen: today's dates at show, "Consultar" on both tabs with their
// totals, the payables colours and selection, Ctrl+Del, F1, the printouts and exports through
// the main window's services, a database failure, and the menu command for each level.
#include "conferencia_teste.h"

#include "qv/db/tablemodel.h"
#include "qv/finance/conference/registro.h"
#include "qv/finance/conference/tform_confbaixa.h"
#include "qv/mainwindow/comandos.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/report/report.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace conftest;
using qv::finance::conference::TFORM_CONFBAIXA;

namespace {

// last week's payments settled today: one receivable, a cheque and a boleto of payables
void movimento(Loja &l)
{
    l.baixarReceber(l.receber(1, 501, "1", "150"), "152,30", kSemanaPassada, "2,30");
    l.baixarPagar(l.pagar(7, "NF 1234", "2", "300", "Cheque"), "290", kSemanaPassada, "10");
    l.baixarPagar(l.pagar(8, "NF 88", "1", "45,90"), "45,90", kSemanaPassada);
}

} // namespace

TEST(TFORM_CONFBAIXA, ShowsTodayThenListsWhatWasTypedInThePeriodWithItsTotals)
{
    Loja l;
    movimento(l);
    qv::ScriptedMessages msgs;
    TFORM_CONFBAIXA w(l.c, nullptr, kHoje);
    w.DateEdit1->setDate(kSemanaPassada); // a date left from before is replaced at show
    w.show();
    EXPECT_EQ(w.windowTitle(), "QUORVEL - CONFERÊNCIA DE BAIXAS");
    EXPECT_EQ(w.PageControl1->tabText(0), "BAIXAS DE CLIENTES");
    EXPECT_EQ(w.PageControl1->tabText(1), "BAIXA DE FORNECEDORES");
    for (QDateEdit *d : {w.DateEdit1, w.DateEdit2, w.DateEdit3, w.DateEdit4})
        EXPECT_EQ(d->date(), kHoje) << d->objectName().toStdString();
    EXPECT_FALSE(w.conferencia().baixasReceber().isOpen());

    // the payment's day lists nothing; the day it was typed in lists it
    w.DateEdit1->setDate(kSemanaPassada);
    w.DateEdit2->setDate(kSemanaPassada);
    ASSERT_TRUE(w.Button1Click());
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(w.TOTAL_REC->text(), "0,00");
    w.DateEdit2->setDate(kHoje);
    w.Button1->click();
    auto *m1 = w.DBGrid1->model();
    ASSERT_EQ(m1->rowCount(), 1);
    EXPECT_EQ(w.TOTAL_REC->text(), "152,30");
    QStringList titulos, valores;
    for (int c = 0; c < m1->columnCount(); ++c) {
        titulos << m1->headerData(c, Qt::Horizontal).toString();
        valores << m1->index(0, c).data().toString();
    }
    EXPECT_EQ(titulos, (QStringList{"PEDIDO", "CÓDIGO", "CLIENTE", "PARC", "MEIO PAGTO", "VENC.", "JUROS", "DESC_REC",
                                    "PAGO EM", "TOTAL_REC", "DATA DA BAIXA"}));
    EXPECT_EQ(valores, (QStringList{"000501", "00001", "JOÃO DA SILVA", "1", "Crediário", "13/05/2026", "R$ 2,30",
                                    "R$ 0,00", "13/05/2026", "R$ 152,30", "20/05/2026"}));
    EXPECT_TRUE(m1->index(0, 10).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(m1->index(0, 9).data(Qt::FontRole).value<QFont>().bold());

    // suppliers: today's dates as shown
    w.PageControl1->setCurrentIndex(1);
    w.Button2->click();
    auto *m2 = w.DBGrid2->model();
    ASSERT_EQ(m2->rowCount(), 2);
    EXPECT_EQ(w.TOTAL_PAG->text(), "335,90");
    titulos.clear();
    for (int c = 0; c < m2->columnCount(); ++c)
        titulos << m2->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"FORNECEDOR", "Nº DOC.", "DESCRIÇÃO", "PARC", "ESPECIE", "VENCTO", "JUROS",
                                    "DESCONTO", "VLR. PAGO", "DATA BAIXA"}));
    // "DATA BAIXA" shows the payment date, in bold
    EXPECT_EQ(m2->index(0, 9).data().toString(), "13/05/2026");
    EXPECT_TRUE(m2->index(0, 9).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(msgs.shown().empty());
}

TEST(TFORM_CONFBAIXA, ChequeRowsInFuchsiaTheSelectionOnLightYellowAndCtrlDelDeletesNothing)
{
    Loja l;
    movimento(l);
    TFORM_CONFBAIXA w(l.c, nullptr, kHoje);
    w.resize(1366, 740);
    w.show();
    w.PageControl1->setCurrentIndex(1);
    ASSERT_TRUE(w.Button2Click());
    auto *m = w.DBGrid2->model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->index(0, 4).data().toString(), "Cheque");
    for (int c = 0; c < m->columnCount(); ++c) {
        EXPECT_EQ(m->index(0, c).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 255)) << c;
        EXPECT_EQ(m->index(1, c).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black)) << c;
    }
    // a click on the second row: its cells on light yellow, the first row's not
    const QRect celula = w.DBGrid2->visualRect(m->index(1, 3));
    QTest::mouseClick(w.DBGrid2->viewport(), Qt::LeftButton, {}, celula.center());
    ASSERT_TRUE(w.DBGrid2->selectionModel()->isRowSelected(1, {}));
    const QImage img = w.DBGrid2->viewport()->grab().toImage();
    const QPoint canto(celula.right() - 3, celula.center().y());
    EXPECT_EQ(QColor(img.pixel(canto)), QColor(255, 255, 128));
    EXPECT_NE(QColor(img.pixel(canto - QPoint(0, celula.height()))), QColor(255, 255, 128));
#ifdef QV_GRAB_DIR
    QDir().mkpath(QV_GRAB_DIR);
    w.grab().save(QString(QV_GRAB_DIR) + "/tform_confbaixa_fornecedores.png");
#endif

    // Ctrl+Del in either list deletes nothing
    w.PageControl1->setCurrentIndex(0);
    ASSERT_TRUE(w.Button1Click());
    for (QTableView *g : {w.DBGrid1, w.DBGrid2}) {
        QKeyEvent ctrlDel(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
        QApplication::sendEvent(g, &ctrlDel);
        EXPECT_TRUE(ctrlDel.isAccepted());
    }
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(w.DBGrid2->model()->rowCount(), 2);
    qv::db::Transaction tr(l.c, qv::db::TransactionMode::ReadOnly);
    EXPECT_EQ(qv::db::selectValue(tr, "SELECT COUNT(*) FROM PAGAR WHERE DATA_BAIXA_PAG IS NOT NULL").toInt(), 2);
}

TEST(TFORM_CONFBAIXA, PrintsAndExportsEachTabThroughTheMainWindowsServices)
{
    Loja l;
    movimento(l);
    // more rows than one packet: printout and export take them all
    l.c.exec(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 620) DO BEGIN "
        "INSERT INTO RECEBER (CODCLI_REC, CODPED_REC, N_PARC, VLR_REC, VENC_REC, DATAPAG_REC, TOTAL_REC, "
        "DATA_BAIXA_REC) VALUES (2, 9000 + :I, '1', 1, DATE '2026-05-01', DATE '2026-05-19', 1, DATE '2026-05-19'); "
        "I = I + 1; END END"));
    TFORM_CONFBAIXA w(l.c, nullptr, kHoje);
    w.empresa = QStringLiteral("LOJA MODELO");
    w.impRelatorio = QStringLiteral("IMPRESSORA DE RELATÓRIOS");
    std::vector<std::pair<QString, std::unique_ptr<qv::report::Report>>> impressos;
    w.abrirImpressao = [&](std::unique_ptr<qv::report::Report> r, const QString &t) {
        impressos.emplace_back(t, std::move(r));
    };
    QStringList exportados;
    int linhasExportadas = 0;
    w.exportar = [&](const qv::db::DatasetTableModel &m, const QString &t) {
        exportados << t;
        linhasExportadas = m.rowCount();
        EXPECT_TRUE(m.dataset()->allFetched());
    };
    w.show();

    // before any query the printout prints the period shown (today: one row)
    ASSERT_TRUE(w.BitBtn1Click());
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_EQ(impressos[0].first, "Relatório de Conferência");
    EXPECT_EQ(impressos[0].second->printerName(), "IMPRESSORA DE RELATÓRIOS");
    EXPECT_EQ(impressos[0].second->label("QRL_TOTALREC")->text, "R$ 152,30");
    EXPECT_EQ(w.TOTAL_REC->text(), "152,30");

    w.DateEdit1->setDate(kHoje.addDays(-1));
    ASSERT_TRUE(w.Button1Click());
    EXPECT_EQ(w.TOTAL_REC->text(), "772,30");
    EXPECT_LT(w.DBGrid1->model()->rowCount(), 621) << "the list reads in packets";
    w.ExportarRec();
    EXPECT_EQ(exportados, QStringList{"Conferência de Baixa de Clientes - Quorvel"});
    EXPECT_EQ(linhasExportadas, 621);
    w.BitBtn1->click();
    ASSERT_EQ(impressos.size(), 2u);
    EXPECT_EQ(impressos[1].second->label("QRL_TOTALREC")->text, "R$ 772,30");
    EXPECT_EQ(impressos[1].second->label("QRL_EMPRESAREC")->text, "LOJA MODELO");
    const auto doc = impressos[1].second->render();
    int pedidos = 0;
    for (const auto &p : doc.pages)
        pedidos += p.texts().filter(QRegularExpression(QStringLiteral("^0\\d{5}$"))).size();
    EXPECT_EQ(pedidos, 621);
    EXPECT_TRUE(doc.pages.back().texts().contains("R$ 772,30"));

    w.PageControl1->setCurrentIndex(1);
    ASSERT_TRUE(w.Button2Click());
    w.ExportarPag();
    EXPECT_EQ(exportados.last(), "Conferência de Baixa de Fornecedores - Quorvel");
    EXPECT_EQ(linhasExportadas, 2);
    ASSERT_TRUE(w.BitBtn2Click());
    ASSERT_EQ(impressos.size(), 3u);
    EXPECT_EQ(impressos[2].first, "Relatório de Conferência");
    EXPECT_EQ(impressos[2].second->label("QRL_TOTALPAG")->text, "R$ 335,90");
    EXPECT_EQ(impressos[2].second->label("QRL_EMPRESAPAG")->text, "LOJA MODELO");
    // the popup carries the export
    ASSERT_EQ(w.PopupMenu2->actions().size(), 1);
    EXPECT_EQ(w.PopupMenu2->actions().at(0)->text(), "Exportar para o Excel");
    w.PopupMenu2->actions().at(0)->trigger();
    EXPECT_EQ(exportados.size(), 3);
}

TEST(TFORM_CONFBAIXA, F1OpensTheHelpAndADatabaseFailureKeepsThePeriod)
{
    Loja l;
    movimento(l);
    qv::ScriptedMessages msgs;
    TFORM_CONFBAIXA w(l.c, nullptr, kHoje);
    int ajuda = 0;
    w.abrirAjuda = [&] { ++ajuda; };
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.DateEdit1->setFocus();
    QTest::keyClick(w.DateEdit1, Qt::Key_F1);
    EXPECT_EQ(ajuda, 1);

    ASSERT_TRUE(w.Button1Click());
    w.DateEdit1->setDate(kSemanaPassada);
    l.c.close(); // the server went away
    EXPECT_FALSE(w.Button1Click());
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.shown().back().icon, qv::MsgIcon::Error);
    EXPECT_TRUE(msgs.last().startsWith("Falha de comunicação com o banco de dados."));
    EXPECT_EQ(w.DateEdit1->date(), kSemanaPassada);
    EXPECT_EQ(w.TOTAL_REC->text(), "0,00");
    EXPECT_FALSE(w.BitBtn2Click());
    EXPECT_EQ(msgs.shown().size(), 2u);
    EXPECT_TRUE(w.isVisible());
}

TEST(TFORM_CONFBAIXA, TheMenuCommandOpensItForLevels1To3AndRefuses4)
{
    Loja l;
    qv::ScriptedMessages msgs;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado(sessao);
    qv::mainwindow::RegistroJanelas r;
    qv::finance::conference::registrarJanelasConferencia(r);
    const auto *cmd = qv::mainwindow::comando("ClientesemDbito1Click");
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->janela, "TFORM_CONFBAIXA");
    EXPECT_EQ(cmd->legenda(), "Conferência de Baixas");
    ASSERT_TRUE(r.contem(cmd->janela));
    for (int nivel = 1; nivel <= 4; ++nivel) {
        SCOPED_TRACE(nivel);
        sessao.NivelOperador = nivel;
        const auto recusa = qv::mainwindow::recusaDoComando(*cmd, estado, {});
        if (nivel == 4) {
            EXPECT_EQ(recusa, std::optional<QString>(qv::mainwindow::recusa::R));
            continue;
        }
        EXPECT_FALSE(recusa);
        QString titulo;
        QDate data;
        QSize tamanho;
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<TFORM_CONFBAIXA *>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            titulo = w->windowTitle();
            data = w->DateEdit4->date();
            tamanho = w->frameGeometry().size();
#ifdef QV_GRAB_DIR
            if (nivel == 1) {
                QDir().mkpath(QV_GRAB_DIR);
                w->grab().save(QString(QV_GRAB_DIR) + "/tform_confbaixa.png");
            }
#endif
            w->close();
        });
        qv::mainwindow::ContextoJanela ctx{cmd->janela, cmd->id, l.t.dm, estado, nullptr, {}};
        EXPECT_TRUE(r.abrir(ctx));
        EXPECT_EQ(titulo, "QUORVEL - CONFERÊNCIA DE BAIXAS");
        EXPECT_EQ(data, QDate::currentDate());
        EXPECT_LE(tamanho.width(), 1366);
        EXPECT_LE(tamanho.height(), 768);
    }
    EXPECT_TRUE(msgs.shown().empty());
    // a level 4 operator reaching the window by another way is refused the same
    QTimer::singleShot(0, [] {
        if (auto *w = QApplication::activeModalWidget())
            w->close();
    });
    sessao.NivelOperador = 4;
    qv::mainwindow::ContextoJanela ctx{cmd->janela, cmd->id, l.t.dm, estado, nullptr, {}};
    r.abrir(ctx);
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.last(), qv::mainwindow::recusa::R);
    EXPECT_EQ(msgs.shown().back().icon, qv::MsgIcon::Warning);
}
