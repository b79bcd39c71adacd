// The customer history and the instalment detail dialog as the operator uses them, on
// real widgets (offscreen) and a real database: "Consultar", the lists and their colours,
// F9, comments in turn, the sale and purchase panels through the window registry, the
// financial detail hand-over, the printouts read back page by page and the exports.
#include "lojahistorico.h"

#include "qv/customers/history/registro.h"
#include "qv/customers/history/relatorioshistorico.h"
#include "qv/customers/history/tform_extra_infor.h"
#include "qv/customers/history/tform_histcli.h"
#include "qv/datamodule/testing.h"
#include "qv/db/clientdataset.h"
#include "qv/db/tablemodel.h"
#include "qv/finance/saledetail/detalhefinanceiro.h"
#include "qv/finance/saledetail/registro.h"
#include "qv/finance/saledetail/tform_detfinanc.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/report/report.h"
#include "qv/sheet/planilha.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv::customers::history;
using qv::customers::history::teste::Loja;

namespace {

QDate dia(const char *t) { return qv::parseDate(QString::fromLatin1(t)).value_or(QDate()); }

const QDate kHoje = dia("15/05/2025");

void grab(QWidget *w, const QString &nome)
{
    const QString d = QStringLiteral(QV_GRAB_DIR);
    QDir().mkpath(d);
    w->grab().save(d + QLatin1Char('/') + nome + QStringLiteral(".png"));
}

QString textoDasPaginas(qv::report::Report &r)
{
    QStringList out;
    const auto doc = r.render();
    for (const auto &p : doc.pages)
        out << p.texts();
    return out.join(QLatin1Char('|'));
}

// The caller of the receivables window, as the comment panel sees it.
class Chamador : public QObject
{
    Q_OBJECT
public:
    QList<qint64> recarregados;
    Q_INVOKABLE void recarregarComentario(qint64 lanc) { recarregados << lanc; }
};

// One customer with two purchases (items, a PIX part), paid instalments 3 days late and
// early, open instalments overdue, due today and due later; a second customer with
// instalments but no purchase.
class JanelaHistorico : public ::testing::Test
{
protected:
    qv::datamodule::TestDataModule t;
    Loja loja{t.dm.CONEX};
    std::vector<std::pair<QString, std::unique_ptr<qv::report::Report>>> impressos;
    std::vector<std::pair<QString, int>> exportados;
    std::vector<qv::sheet::Planilha> planilhas;
    QTemporaryDir pastaExportacao;
    std::vector<std::pair<QString, QVariantMap>> janelas;
    std::function<void(TForm_Extra_infor &)> noDialogo;

    void SetUp() override
    {
        loja.cliente(1, QStringLiteral("JOÃO DA SILVA"));
        loja.cliente(2, QStringLiteral("SEM COMPRAS"));
        loja.produto(1, QStringLiteral("CAMISA"), QStringLiteral("789000001"));
        loja.produto(2, QStringLiteral("CALÇA"));
        loja.venda(10, 100, 1, dia("01/03/2025"), 200, 20, 5);
        loja.item(10, 1, 2, 50, dia("01/03/2025"));
        loja.item(10, 2, 1, 100, dia("01/03/2025"));
        loja.venda(11, 101, 1, dia("10/04/2025"), 80);
        loja.item(11, 2, 1, 80, dia("10/04/2025"));
        loja.venda(12, 102, 1, dia("11/04/2025"), 30);
        loja.item(12, 1, 1, 30, dia("11/04/2025"));
        loja.pix(101, dia("10/04/2025"), 30, QStringLiteral("VD"));
        loja.parcela(1, 1, 10, 100, QStringLiteral("1"), dia("01/04/2025"), 60, dia("04/04/2025"), 60);
        loja.parcela(2, 1, 10, 100, QStringLiteral("2"), dia("01/05/2025"), 60, dia("28/04/2025"), 55);
        loja.parcela(3, 1, 10, 100, QStringLiteral("3"), dia("01/05/2025"), 60);   // overdue
        loja.parcela(4, 1, 11, 101, QStringLiteral("1"), kHoje, 50, {}, 0, {}, QStringLiteral("ligou"));
        loja.parcela(5, 1, 11, 101, QStringLiteral("2"), dia("15/06/2025"), 50); // due later
        loja.parcela(6, 2, 0, 0, QStringLiteral("1"), dia("01/05/2025"), 10);
    }

    std::unique_ptr<TForm_histcli> janela()
    {
        auto w = std::make_unique<TForm_histcli>(t.dm.CONEX);
        ContextoHistorico &c = w->contexto;
        c.hoje = kHoje;
        c.taxaJuros = 3;
        c.tipoJuros = 1;
        c.abrirImpressao = [this](std::unique_ptr<qv::report::Report> r, const QString &titulo) {
            impressos.emplace_back(titulo, std::move(r));
        };
        c.exportarExcel = [this](const qv::db::DatasetTableModel &m, const QString &legenda) {
            exportados.emplace_back(legenda, m.rowCount());
            // the file as the main window's export writes it, read back
            const QString arquivo = pastaExportacao.filePath(QString::number(exportados.size()) + QStringLiteral(".xlsx"));
            ASSERT_TRUE(qv::mainwindow::exportarPlanilha(arquivo, *m.dataset(), qv::mainwindow::colunasDaGrade(m),
                                                         legenda));
            planilhas.push_back(qv::sheet::lerPlanilha(arquivo));
        };
        c.abrirJanela = [this](const QString &j, const QVariantMap &e) { janelas.emplace_back(j, e); };
        c.mostrarDialogo = [this](TForm_Extra_infor &d) {
            if (noDialogo)
                noDialogo(d);
        };
        c.empresa = [] {
            CabecalhoEmpresa e;
            e.loja = QStringLiteral("LOJA TESTE");
            e.razao = QStringLiteral("LOJA TESTE LTDA");
            e.endereco = QStringLiteral("RUA A, 1");
            e.bairro = QStringLiteral("CENTRO");
            e.cidadeUf = QStringLiteral("SÃO PAULO/SP");
            e.cep = QStringLiteral("01000-000");
            e.fone = QStringLiteral("1133334444");
            return e;
        };
        w->resize(1100, 680);
        w->show();
        return w;
    }
};

void clicarLinha(QTableView *g, int linha)
{
    const QModelIndex i = g->model()->index(linha, 0);
    g->scrollTo(i);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
}

} // namespace

TEST_F(JanelaHistorico, ConsultarComMensagensTotaisEMedias)
{
    qv::ScriptedMessages msg;
    auto w = janela();
    EXPECT_EQ(w->focusWidget(), w->Button3); // the focus on "Consultar" at opening

    w->Button3Click(); // empty code: nothing
    EXPECT_TRUE(msg.texts().isEmpty());

    // the code box takes digits and the comma only; Enter runs "Consultar"
    QTest::keyClicks(w->ED_CODCLI, QStringLiteral("7a7x"));
    EXPECT_EQ(w->ED_CODCLI->text(), QStringLiteral("77"));
    QTest::keyClick(w->ED_CODCLI, Qt::Key_Return);
    EXPECT_EQ(msg.last(), kSemCompras);
    EXPECT_FALSE(w->CDS_COMPRAS.isOpen());

    // instalments but no purchase: only the message, the lists stay closed
    w->ED_CODCLI->setText(QStringLiteral("2"));
    w->Button3Click();
    EXPECT_EQ(msg.texts().size(), 2);
    EXPECT_FALSE(w->CDS_PAGTOS.isOpen());
    EXPECT_FALSE(w->CDS_RECEBER.isOpen());
    EXPECT_EQ(w->E_TOTALRECEBER->text(), QStringLiteral("R$ 0,00"));

    w->ED_CODCLI->setText(QStringLiteral("1"));
    w->Button3Click();
    EXPECT_EQ(msg.texts().size(), 2);
    EXPECT_EQ(w->LBL_NOMECLI->text(), QStringLiteral("JOÃO DA SILVA"));
    EXPECT_EQ(w->CDS_COMPRAS.recordCount(), 3);
    EXPECT_EQ(w->E_TOTALPAGO->text(), QStringLiteral("R$ 115,00"));
    EXPECT_EQ(w->E_TOTALRECEBER->text(), QStringLiteral("R$ 160,00"));
    EXPECT_EQ(w->LBL_MEDIA_ATRASO->text(), QStringLiteral("1,5 dias"));
    EXPECT_EQ(w->LBL_MEDIA_ATRASO3->text(), QStringLiteral("1 dias"));
    EXPECT_EQ(w->PageControl1->currentIndex(), 1); // "A RECEBER" first

    // the newest purchase's items, then a click on the oldest shows its two items
    EXPECT_EQ(w->CDS_DETCOMPRAS.recordCount(), 1);
    clicarLinha(w->DBGrid1, 2);
    EXPECT_EQ(w->CDS_COMPRAS.value(QStringLiteral("AUTOCOD_VEN")).toInt(), 10);
    EXPECT_EQ(w->CDS_DETCOMPRAS.recordCount(), 2);

    // Ctrl+Del deletes nothing
    w->DBGRID_RECEBER->setFocus();
    QTest::keyClick(w->DBGRID_RECEBER, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(w->CDS_RECEBER.recordCount(), 3);

    // a title click sorts; a second one reverses
    w->PageControl1->setCurrentIndex(0);
    emit w->DBGRID_PAGOS->horizontalHeader()->sectionClicked(8); // DATA PAGTO
    EXPECT_EQ(w->CDS_PAGTOS.value(QStringLiteral("LANC_REC")).toInt(), 1);
    emit w->DBGRID_PAGOS->horizontalHeader()->sectionClicked(8);
    EXPECT_EQ(w->CDS_PAGTOS.value(QStringLiteral("LANC_REC")).toInt(), 2);
    EXPECT_EQ(w->LBL_MEDIA_ATRASO->text(), QStringLiteral("1,5 dias"));
    grab(w.get(), QStringLiteral("historico_pagos"));
    w->PageControl1->setCurrentIndex(1);
    grab(w.get(), QStringLiteral("historico_receber"));
}

TEST_F(JanelaHistorico, CoresNotaEJurosDoF9)
{
    qv::ScriptedMessages msg;
    auto w = janela();
    w->abrirCliente(1, QStringLiteral("JOÃO DA SILVA"));
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("JOÃO DA SILVA")));
    auto *m = w->DBGRID_RECEBER->model();
    auto cor = [](QAbstractItemModel *mod, int linha) {
        return mod->data(mod->index(linha, 0), Qt::ForegroundRole).value<QColor>();
    };
    // by due date: overdue, due today, due later
    EXPECT_EQ(cor(m, 0), QColor(Qt::red));
    EXPECT_EQ(cor(m, 1), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(cor(m, 2), QColor(Qt::black));
    EXPECT_EQ(cor(w->DBGRID_PAGOS->model(), 0), QColor(Qt::blue));
    // the note on "VALOR" (column 4) of the row with a comment only
    EXPECT_TRUE(m->data(m->index(1, 4), Qt::DecorationRole).isValid());
    EXPECT_FALSE(m->data(m->index(0, 4), Qt::DecorationRole).isValid());
    EXPECT_FALSE(m->data(m->index(1, 3), Qt::DecorationRole).isValid());

    // F9 on the row due today, then on the overdue one (simple interest, 14 days at 3 %)
    w->DBGRID_RECEBER->setFocus();
    clicarLinha(w->DBGRID_RECEBER, 1);
    QTest::keyClick(w->DBGRID_RECEBER, Qt::Key_F9);
    EXPECT_EQ(msg.last(), kSemJuros);
    clicarLinha(w->DBGRID_RECEBER, 0);
    QTest::keyClick(w->DBGRID_RECEBER, Qt::Key_F9);
    EXPECT_EQ(msg.last(), QStringLiteral("Parcela: 3 -> Vencida em:01/05/2025\n\nVALOR DO JUROS ATÉ HOJE...:R$ 0,84"
                                         "\n\nTOTAL COM JUROS...........:R$ 60,84"));
    EXPECT_EQ(msg.texts().size(), 2);
}

TEST_F(JanelaHistorico, ComentariosNasDuasAbasEmSequencia)
{
    qv::ScriptedMessages msg;
    auto w = janela();
    w->abrirCliente(1, QString());
    // the paid tab: stored without a message; the list shows the note afterwards
    w->PageControl1->setCurrentIndex(0);
    clicarLinha(w->DBGRID_PAGOS, 1);
    EXPECT_EQ(w->legendaComentarioAtual(), QStringLiteral("Inserir Comentário que houve sobre essa parcela"));
    noDialogo = [](TForm_Extra_infor &d) {
        EXPECT_EQ(d.OrigemComentario, QStringLiteral("HISTÓRICO"));
        EXPECT_TRUE(d.PANEL_COM->isVisibleTo(&d));
        EXPECT_EQ(d.LBL_CLIENTE->text(), QStringLiteral("JOÃO DA SILVA"));
        EXPECT_EQ(d.LBL_PARC->text(), QStringLiteral("2"));
        EXPECT_EQ(d.LBL_VENC->text(), QStringLiteral("01/05/2025"));
        EXPECT_EQ(d.LBL_VLR->text(), QStringLiteral("60,00"));
        d.show();
        grab(&d, QStringLiteral("extra_infor_comentario"));
        // a 256th character cannot be typed
        QTest::keyClicks(d.RichEdit1, QString(260, QLatin1Char('a')));
        EXPECT_EQ(d.RichEdit1->toPlainText().size(), 255);
        d.RichEdit1->setPlainText(QStringLiteral("Pagou antes, com desconto"));
        QTest::mouseClick(d.BTN_GRAVAR, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    };
    w->comentarParcela();
    EXPECT_TRUE(msg.texts().isEmpty()) << msg.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w->CDS_PAGTOS.value(QStringLiteral("LANC_REC")).toInt(), 2); // back on the same row
    EXPECT_EQ(w->CDS_PAGTOS.value(QStringLiteral("CM")).toString(), QStringLiteral("Pagou antes, com desconto"));
    EXPECT_EQ(w->legendaComentarioAtual(), QStringLiteral("Ver Comentário que houve sobre essa parcela"));
    auto *mp = w->DBGRID_PAGOS->model();
    EXPECT_TRUE(mp->data(mp->index(1, 4), Qt::DecorationRole).isValid());

    // the open tab: the current comment shown, changed, and the message
    w->PageControl1->setCurrentIndex(1);
    clicarLinha(w->DBGRID_RECEBER, 1);
    noDialogo = [](TForm_Extra_infor &d) {
        EXPECT_EQ(d.RichEdit1->toPlainText(), QStringLiteral("ligou"));
        d.RichEdit1->setPlainText(QStringLiteral("ligou de novo"));
        d.GravarClick();
    };
    w->comentarParcela();
    EXPECT_EQ(msg.last(), kComentarioGravado);
    EXPECT_EQ(w->CDS_RECEBER.value(QStringLiteral("CM")).toString(), QStringLiteral("ligou de novo"));
    // closing the dialog without "Gravar" writes nothing
    noDialogo = [](TForm_Extra_infor &d) { d.RichEdit1->setPlainText(QStringLiteral("descartado")); };
    w->comentarParcela();
    w->Button3Click();
    EXPECT_TRUE(w->CDS_RECEBER.locate(QStringLiteral("LANC_REC"), 4));
    EXPECT_EQ(w->CDS_RECEBER.value(QStringLiteral("CM")).toString(), QStringLiteral("ligou de novo"));
}

TEST_F(JanelaHistorico, ProdutosDaParcelaEDetalheFinanceiro)
{
    qv::ScriptedMessages msg;
    auto w = janela();
    w->abrirCliente(1, QString());
    // the open instalment of sale 101 (a PIX part of 30)
    clicarLinha(w->DBGRID_RECEBER, 1);
    QStringList vistos;
    noDialogo = [&](TForm_Extra_infor &d) {
        EXPECT_EQ(d.size(), QSize(641, 267));
        vistos << d.LBL_TOTALCOMPRA->text() << d.LBL_PEDIDOCOMPRA->text() << d.lbl_data->text()
               << d.LBL_TOTAL_ENTRADAS->text() << d.LBL_TOTAL_PIX->text() << d.LBL_TOTAL_DESCONTOS->text()
               << d.LBL_TOTAL_LIQ->text();
        d.show();
        grab(&d, QStringLiteral("extra_infor_produtos"));
        d.Image1Click();
    };
    w->mostrarCompraDaParcela();
    EXPECT_EQ(vistos, (QStringList{"R$ 80,00", "00101", "10/04/25", "R$ 0,00", "R$ 30,00", "R$ 0,00", "R$ 50,00"}));
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_EQ(impressos[0].first, QStringLiteral("Relatório de Pesquisa Compras do Cliente"));
    const QString pag = textoDasPaginas(*impressos[0].second);
    for (const char *t : {"LOJA TESTE", "CALÇA", "00101", "R$ 80,00", "R$ 30,00", "R$ 50,00", "Total Líquido:"})
        EXPECT_TRUE(pag.contains(QString::fromUtf8(t))) << t << " in " << pag.toStdString();

    // the paid tab: sale 100 without PIX, also with another code typed but not consulted
    w->PageControl1->setCurrentIndex(0);
    w->ED_CODCLI->setText(QStringLiteral("2"));
    vistos.clear();
    noDialogo = [&](TForm_Extra_infor &d) { vistos << d.LBL_TOTAL_PIX->text() << d.LBL_TOTAL_LIQ->text(); };
    w->mostrarCompraDaParcela();
    EXPECT_EQ(vistos, (QStringList{"R$ 0,00", "R$ 175,00"})); // 200 - 5 - 20

    // the financial detail of the selected purchase goes to TForm_DetFinanc typed
    clicarLinha(w->DBGrid1, 1);
    w->verDetalheFinanceiro();
    ASSERT_EQ(janelas.size(), 1u);
    EXPECT_EQ(janelas[0].first, QStringLiteral("TForm_DetFinanc"));
    const auto d = janelas[0].second.value(QStringLiteral("detalhe")).value<qv::finance::saledetail::DetalheFinanceiroVenda>();
    EXPECT_EQ(d.pedido, QStringLiteral("00101"));
    EXPECT_EQ(d.cliente, QStringLiteral("JOÃO DA SILVA"));
    EXPECT_EQ(d.totalCrediario, qv::Decimal(100));
    EXPECT_EQ(d.totalPix, qv::Decimal(30));
    EXPECT_EQ(janelas[0].second.value(QStringLiteral("autocod")).toInt(), 11);
    EXPECT_TRUE(msg.texts().isEmpty());
}

TEST_F(JanelaHistorico, ImpressoesEExportacoes)
{
    qv::ScriptedMessages msg;
    auto w = janela();
    w->abrirCliente(1, QString());
    w->BTN_IMP_PAGOSClick();
    w->BTN_IMP_RECEBEClick();
    // the purchases of a period: both limit days are in
    w->BTN_IMPRIMIRClick();
    EXPECT_TRUE(w->Panel_apoio_imprimir->isVisible());
    grab(w.get(), QStringLiteral("historico_opcoes_impressao"));
    QTest::mouseClick(w->RB_PERIODO, Qt::LeftButton);
    EXPECT_TRUE(w->DT_DE->isVisible());
    w->DT_DE->setDate(dia("01/03/2025"));
    w->DT_ATE->setDate(dia("10/04/2025"));
    w->IniciarImpressaoClick();
    ASSERT_EQ(impressos.size(), 3u);
    EXPECT_EQ(impressos[0].first, QStringLiteral("Relatório de Pagos"));
    EXPECT_EQ(impressos[1].first, QStringLiteral("Relatório a Receber"));
    EXPECT_EQ(impressos[2].first, QStringLiteral("Histórico de compras"));

    const QString pagos = textoDasPaginas(*impressos[0].second);
    for (const char *t : {"LOJA TESTE", "RUA A, 1", "CENTRO  SÃO PAULO/SP", "CEP: 01000-000   FONE: 1133334444",
                          "HISTÓRICO DE PAGAMENTOS", "CLIENTE:", "00001", "JOÃO DA SILVA", "04/04/2025", "R$ 115,00",
                          "LOJA TESTE LTDA", "PÁG.: 1"})
        EXPECT_TRUE(pagos.contains(QString::fromUtf8(t))) << t << " in " << pagos.toStdString();
    const QString receber = textoDasPaginas(*impressos[1].second);
    for (const char *t : {"RELAÇÃO DE PARCELAS A RECEBER", "TOTAL A RECEBER", "R$ 160,00", "15/06/25"})
        EXPECT_TRUE(receber.contains(QString::fromUtf8(t))) << t << " in " << receber.toStdString();
    for (int i = 0; i < 3; ++i) // looked at
        qv::report::renderPageImage(impressos[i].second->render().pages.front())
            .save(QStringLiteral(QV_GRAB_DIR "/impresso_%1.png").arg(i));
    const QString compras = textoDasPaginas(*impressos[2].second);
    for (const char *t : {"HISTÓRICO DE COMPRAS", "00100", "00101", "CAMISA", "CALÇA", "R$ 280,00"})
        EXPECT_TRUE(compras.contains(QString::fromUtf8(t))) << t << " in " << compras.toStdString();
    EXPECT_FALSE(compras.contains(QStringLiteral("00102"))); // the day after the period
    // the close picture hides the panel and clears the dates; then the whole list prints
    w->fecharOpcoesImpressao();
    EXPECT_FALSE(w->Panel_apoio_imprimir->isVisible());
    QTest::mouseClick(w->RB_TODOS, Qt::LeftButton);
    w->IniciarImpressaoClick();
    EXPECT_TRUE(textoDasPaginas(*impressos.back().second).contains(QStringLiteral("00102")));

    w->exportarCompras();
    w->PageControl1->setCurrentIndex(0);
    w->exportarParcelas();
    w->PageControl1->setCurrentIndex(1);
    w->exportarParcelas();
    ASSERT_EQ(exportados.size(), 3u);
    EXPECT_EQ(exportados[0], std::make_pair(QStringLiteral("Histórico de Compras - Quorvel"), 3));
    EXPECT_EQ(exportados[1], std::make_pair(QStringLiteral("Histórico de pagamentos - Quorvel"), 2));
    EXPECT_EQ(exportados[2], std::make_pair(QStringLiteral("Histórico de Parcelas a Receber - Quorvel"), 3));
    ASSERT_EQ(planilhas.size(), 3u);
    const qv::sheet::Planilha &p = planilhas[1]; // the paid instalments
    EXPECT_EQ(p.linhas(), 3);
    EXPECT_EQ(p.celula(1, 1).texto, QStringLiteral("PEDIDO"));
    EXPECT_EQ(p.celula(1, 2).texto, QStringLiteral("DESCRIÇÃO"));
    EXPECT_EQ(p.celula(2, 1).numero, 100);
    EXPECT_EQ(p.celula(2, 4).data(), dia("01/04/2025"));
    EXPECT_EQ(p.celula(3, 10).numero, 55); // TOTAL PAGO of the second row
    EXPECT_TRUE(msg.texts().isEmpty());
}

TEST_F(JanelaHistorico, FalhaDoBancoMostraAMensagemENadaDoQueFoiDigitadoSePerde)
{
    qv::ScriptedMessages msg;
    qv::db::Connection outra = t.db.openConnection();
    TForm_histcli w(outra);
    w.contexto.hoje = kHoje;
    w.show();
    w.abrirCliente(1, QString());
    ASSERT_TRUE(w.CDS_RECEBER.isOpen());
    clicarLinha(w.DBGRID_RECEBER, 2);
    bool gravou = true;
    w.contexto.mostrarDialogo = [&](TForm_Extra_infor &d) {
        d.RichEdit1->setPlainText(QStringLiteral("texto digitado"));
        outra.close(); // the database goes away before "Gravar"
        gravou = d.GravarClick();
        EXPECT_EQ(d.RichEdit1->toPlainText(), QStringLiteral("texto digitado"));
        EXPECT_NE(d.result(), QDialog::Accepted);
    };
    w.comentarParcela();
    EXPECT_FALSE(gravou);
    EXPECT_TRUE(msg.last().startsWith(QStringLiteral("Não foi possível gravar o comentário."))) << msg.last().toStdString();
    // "Consultar" without the database: the message, the code typed stays
    w.ED_CODCLI->setText(QStringLiteral("1"));
    w.Button3Click();
    EXPECT_TRUE(msg.last().startsWith(QStringLiteral("Houve uma falha ao ler os dados do cliente."))) << msg.last().toStdString();
    EXPECT_EQ(w.ED_CODCLI->text(), QStringLiteral("1"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The dialog through the window registry, as the receivables, settlement and payables
// windows reach it.
class Registro : public JanelaHistorico
{
protected:
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado{sessao};
    qv::mainwindow::RegistroJanelas r;
    void SetUp() override
    {
        JanelaHistorico::SetUp();
        registrarJanelasHistorico(r);
    }
    // Opens `janela` with `comando` and `extras`; `ver` looks at the modal window.
    bool abrir(const QString &janela, const QString &comando, const QVariantMap &extras,
               const std::function<void(QDialog &)> &ver)
    {
        bool visto = false;
        QTimer timer; // gone with this call when no window comes up
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                visto = true;
                ver(*d);
                if (d->isVisible())
                    d->reject();
            }
        });
        timer.start(0);
        qv::mainwindow::ContextoJanela ctx{janela, comando, t.dm, estado, nullptr, extras};
        r.abrir(ctx);
        return visto;
    }
};

TEST_F(Registro, ComentarioDoContasAReceberRecarregaOChamador)
{
    qv::ScriptedMessages msg;
    Chamador chamador;
    const QVariantMap extras{{"origem", "CONTAS_RECEBER"}, {"aba", "Movimento geral"}, {"LANC_REC", 5},
                             {"CM", QVariant()}, {"NOME_CLI", "JOÃO DA SILVA"}, {"N_PARC", "2"},
                             {"VENC_REC", dia("15/06/2025")}, {"VLR_REC", 50.0},
                             {"recarregar", QVariant::fromValue<QObject *>(&chamador)}};
    EXPECT_TRUE(abrir(QStringLiteral("TForm_Extra_infor"), QStringLiteral("Comentario"), extras, [](QDialog &d) {
        auto &x = static_cast<TForm_Extra_infor &>(d);
        EXPECT_EQ(x.OrigemComentario, QStringLiteral("CONTAS_RECEBER"));
        EXPECT_EQ(x.LBL_VENC->text(), QStringLiteral("15/06/2025"));
        EXPECT_EQ(x.LBL_VLR->text(), QStringLiteral("50,00"));
        x.RichEdit1->setPlainText(QStringLiteral("vai pagar dia 20"));
        x.GravarClick();
    }));
    EXPECT_EQ(chamador.recarregados, QList<qint64>{5});
    EXPECT_EQ(msg.last(), kComentarioGravado);
}

TEST_F(Registro, CompraClienteEEmpresaPelasChamadas)
{
    qv::ScriptedMessages msg;
    // the settlement's call
    const QVariantMap baixa{{"origem", "Baixa_rec"}, {"CODVENDA_REC", 11}, {"STATUS_ROT", QVariant()},
                            {"LANC_REC", 4}, {"E_CODCLIENTE", "1"}};
    QString liquido;
    EXPECT_TRUE(abrir(QStringLiteral("TForm_Extra_infor"), QStringLiteral("Mostrar_compra"), baixa, [&](QDialog &d) {
        auto &x = static_cast<TForm_Extra_infor &>(d);
        EXPECT_TRUE(x.Panel_mostrarProdutos->isVisible());
        EXPECT_FALSE(x.PANEL_COM->isVisible());
        liquido = x.LBL_TOTAL_LIQ->text();
    }));
    EXPECT_EQ(liquido, QStringLiteral("R$ 50,00"));
    // no sale key, then no rows: a message and no dialog
    QVariantMap semVenda = baixa;
    semVenda.insert(QStringLiteral("CODVENDA_REC"), QString());
    EXPECT_FALSE(abrir(QStringLiteral("TForm_Extra_infor"), QStringLiteral("Mostrar_compra"), semVenda, [](QDialog &) {}));
    EXPECT_EQ(msg.last(), kSemVenda);
    QVariantMap outro = baixa;
    outro.insert(QStringLiteral("E_CODCLIENTE"), QStringLiteral("2"));
    EXPECT_FALSE(abrir(QStringLiteral("TForm_Extra_infor"), QStringLiteral("Mostrar_compra"), outro, [](QDialog &) {}));
    EXPECT_EQ(msg.last(), kSemDados);

    // the customer panel with the caller's lines, under both commands
    for (const char *cmd : {"InfoCliente", "PANEL_INFCLIENTE"}) {
        QString texto;
        EXPECT_TRUE(abrir(QStringLiteral("TForm_Extra_infor"), QString::fromLatin1(cmd),
                          {{"linhas", QStringList{"NOME: JOÃO DA SILVA", "CIDADE: SÃO PAULO"}}}, [&](QDialog &d) {
                              auto &x = static_cast<TForm_Extra_infor &>(d);
                              EXPECT_TRUE(x.PANEL_INFCLIENTE->isVisible());
                              texto = x.RichEdit2->toPlainText();
                              grab(&x, QStringLiteral("extra_infor_cliente"));
                          }));
        EXPECT_EQ(texto, QStringLiteral("NOME: JOÃO DA SILVA\nCIDADE: SÃO PAULO")) << cmd;
    }

    // the payables' purchase panel, with and without rows
    loja.sql(QStringLiteral("INSERT INTO COMPRAS (AUTOCOD_COM, DATAC_COM, N_NF_COM, CODFOR_COM, TOTAL_COM) "
                            "VALUES (1, '2025-05-02', 4321, 3, 25)"));
    loja.sql(QStringLiteral("INSERT INTO COMPRAS_DET (CODCOMPRA_CD, CODPROD_CD, NOMEPROD_CD, QT_CD, CUSTF_CD) "
                            "VALUES (1, 5, 'PARAFUSO', 10, 2.5)"));
    QStringList emp;
    EXPECT_TRUE(abrir(QStringLiteral("TForm_Extra_infor"), QStringLiteral("CompraEmpresa"),
                      {{"CODFOR_COM", 3}, {"N_DOC_PAG", "4321"}}, [&](QDialog &d) {
                          auto &x = static_cast<TForm_Extra_infor &>(d);
                          EXPECT_TRUE(x.Panel_mostrarProdutos_EMP->isVisible());
                          emp << x.LBL_TOTAL_EMP->text() << x.lbl_data_emp->text() << x.LBL_PEDIDO_EMP->text();
                          grab(&x, QStringLiteral("extra_infor_compra_empresa"));
                      }));
    EXPECT_EQ(emp, (QStringList{"R$ 25,00", "02/05/2025", "04321"}));
    EXPECT_FALSE(abrir(QStringLiteral("TForm_Extra_infor"), QStringLiteral("CompraEmpresa"),
                       {{"CODFOR_COM", 3}, {"N_NF_COM", 9}}, [](QDialog &) {}));
    EXPECT_EQ(msg.last(), kSemDados);
}

TEST_F(Registro, HistoricoPeloCadastroConsultaNaAbertura)
{
    qv::ScriptedMessages msg;
    QString titulo, total;
    EXPECT_TRUE(abrir(QStringLiteral("TForm_histcli"), QStringLiteral("BTN_HISTClick"),
                      {{"COD_CLI", 1}, {"NOME_CLI", "JOÃO DA SILVA"}}, [&](QDialog &d) {
                          auto &w = static_cast<TForm_histcli &>(d);
                          titulo = w.windowTitle();
                          total = w.E_TOTALRECEBER->text();
                      }));
    EXPECT_EQ(titulo, QStringLiteral("QUORVEL - HISTÓRICO DO CLIENTE - JOÃO DA SILVA"));
    EXPECT_EQ(total, QStringLiteral("R$ 160,00"));
    // the menu's opening: the code cleared, nothing read
    EXPECT_TRUE(abrir(QStringLiteral("TForm_histcli"), QStringLiteral("HistricodoCliente1Click"), {}, [&](QDialog &d) {
        auto &w = static_cast<TForm_histcli &>(d);
        EXPECT_TRUE(w.ED_CODCLI->text().isEmpty());
        EXPECT_FALSE(w.CDS_COMPRAS.isOpen());
    }));
    EXPECT_TRUE(msg.texts().isEmpty());
}

TEST_F(Registro, DetalheFinanceiroAbreAJanelaDasFinancas)
{
    qv::ScriptedMessages msg;
    qv::finance::saledetail::registrarJanelasDetalheFinanceiro(r);
    QStringList visto;
    EXPECT_TRUE(abrir(QStringLiteral("TForm_histcli"), QStringLiteral("BTN_HISTClick"), {{"COD_CLI", 1}}, [&](QDialog &d) {
        auto &w = static_cast<TForm_histcli &>(d);
        clicarLinha(w.DBGrid1, 1); // sale 101: two open instalments and a PIX part
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto *f = qobject_cast<qv::finance::saledetail::TForm_DetFinanc *>(QApplication::activeModalWidget())) {
                visto << f->LBL_PED->text() << f->LBL_CLI->text() << f->CURR_CRED->text() << f->CURR_PIX->text()
                      << f->Curr_Total->text();
                f->reject();
            }
        });
        timer.start(0);
        w.verDetalheFinanceiro();
    }));
    ASSERT_EQ(visto.size(), 5);
    EXPECT_EQ(visto[0], QStringLiteral("00101"));
    EXPECT_EQ(visto[1], QStringLiteral("JOÃO DA SILVA"));
    EXPECT_TRUE(visto[2].contains(QStringLiteral("100,00"))) << visto[2].toStdString();
    EXPECT_TRUE(visto[3].contains(QStringLiteral("30,00"))) << visto[3].toStdString();
    EXPECT_TRUE(visto[4].contains(QStringLiteral("130,00"))) << visto[4].toStdString();
    EXPECT_TRUE(msg.texts().isEmpty());
}

#include "janelas_historico_test.moc"
