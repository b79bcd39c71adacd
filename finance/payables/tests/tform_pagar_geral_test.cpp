// The payables window's "Movimento geral" offscreen, as an operator uses it: refused without
// the right and then allowed, the month with its year, the three options with the totals and
// the greyed period total, the distribution panel (Ctrl+F9), the summaries, F3 on both lists,
// the purchase behind an instalment through the real details window, the settlement call and
// the undo with its log line, the exports and the printouts of both tabs read back as texts,
// and the opening from the main window's due-payables panel through the registry.
#include "janelapagar.h"
#include "movimentogeral.h"

#include "qv/customers/history/registro.h"
#include "qv/db/query.h"
#include "qv/db/tablemodel.h"
#include "qv/db/transaction.h"
#include "qv/report/esperados.h"
#include "qv/finance/payables/registro.h"
#include "qv/finance/payables/tform_pagar.h"
#include "qv/format.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/tform1.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"
#include "qv/report/report.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv::finance::payables;
using namespace pagartest;

namespace {

void compararOuGravar(const QStringList &textos, const QString &arquivo)
{
    qv::report::testing::compararComEsperado(textos, QStringLiteral(QV_ESPERADOS), arquivo);
}

QColor corDoTexto(const QLabel *l)
{
    return l->palette().color(QPalette::WindowText);
}

struct JanelaGeral : JanelaBase
{
    std::vector<std::pair<QString, QStringList>> impressos;   // title, first page's texts
    std::vector<std::pair<QString, int>> exportados;          // caption, rows

    void SetUp() override
    {
        JanelaBase::SetUp();
        t.dm.CONEX.exec(QStringLiteral("INSERT INTO CATEGORIA_DESP (NOME_CAT, USO) VALUES ('MERCADORIA', 0)"));
        t.dm.CONEX.exec(QStringLiteral("INSERT INTO CATEGORIA_DESP (NOME_CAT, USO) VALUES ('DESPESAS', 0)"));
        inserirMovimentoGeral(t.dm.CONEX);
        sessao.PermMovgPg = 1;
        sessao.PermAltPagar = 1;
        estado.EmpRazao = QStringLiteral("BOM PREÇO COMÉRCIO LTDA");
    }

    void ligar(TForm_pagar &w)
    {
        w.hoje = kHoje;
        w.empresa = QStringLiteral("MERCADO BOM PREÇO");
        w.abrirImpressao = [this](std::unique_ptr<qv::report::Report> r, const QString &titulo) {
            impressos.emplace_back(titulo, r->render().pages.at(0).texts());
        };
        w.exportarExcel = [this](const qv::db::DatasetTableModel &m, const QString &legenda) {
            exportados.emplace_back(legenda, m.rowCount());
        };
    }

    static QStringList documentos(TForm_pagar &w)
    {
        QStringList r;
        auto &m = w.modeloGeral();
        for (int i = 0; i < m.rowCount(); ++i)
            r << m.index(i, 3).data().toString();
        return r;
    }

    static void junho(TForm_pagar &w)
    {
        w.Ed_ano->setText(QStringLiteral("2025"));
        w.CMB_MES->setCurrentIndex(5);
        w.CMB_MESSelect();
    }

    QString log()
    {
        QString s;
        qv::db::Transaction tr(t.dm.CONEX, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, QStringLiteral("SELECT RASTREIO_MON FROM MONIT"));
        q.execute();
        while (q.next())
            s += q.value(0).toString() + QLatin1Char('\n');
        return s;
    }
};

} // namespace

TEST_F(JanelaGeral, DireitoMesOpcoesEDistribuicao)
{
    qv::ScriptedMessages msgs(true);
    TForm_pagar w(t.dm, estado);
    ligar(w);
    w.show();
    w.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(w.PageControl1->tabText(1), QStringLiteral("Movimento geral"));
    EXPECT_EQ(w.cmb_categoria->itemText(0), QStringLiteral("TODAS"));
    EXPECT_GE(w.cmb_categoria->findText(QStringLiteral("DESPESAS")), 1);
    EXPECT_EQ(w.DateEdit1->text(), QStringLiteral("18/06/2025"));
    EXPECT_TRUE(w.RDB1->isChecked());

    // the month: an empty year is this year's; June 2025 runs the query
    junho(w);
    EXPECT_EQ(w.DateEdit1->text(), QStringLiteral("01/06/2025"));
    EXPECT_EQ(w.DateEdit2->text(), QStringLiteral("30/06/2025"));
    EXPECT_EQ(documentos(w), (QStringList{"102", "101", "103", "104"}));
    EXPECT_EQ(w.LBL_TOTALREC3->text(), QStringLiteral("R$ 250,00"));
    EXPECT_EQ(w.LBL_TOTALREC4->text(), QStringLiteral("R$ 125,00"));
    EXPECT_EQ(w.Lbl_total_no_periodo->text(), QStringLiteral("R$ 50,00"));
    // colours: paid blue, open and overdue red, "Cheque" fuchsia whatever its state, else black
    auto cor = [&](int linha) { return w.modeloGeral().index(linha, 1).data(Qt::ForegroundRole).value<QBrush>().color(); };
    EXPECT_EQ(cor(0), QColor(Qt::blue));
    EXPECT_EQ(cor(1), QColor(Qt::red));
    EXPECT_EQ(cor(2), QColor(255, 0, 255));
    EXPECT_EQ(cor(3), QColor(Qt::black));
    EXPECT_EQ(w.modeloGeral().index(0, 6).data().toString(), QStringLiteral("20/05/25"));
    // the panel is hidden until Ctrl+F9; the bars are already computed (PP 50, A 100, D 25)
    EXPECT_TRUE(w.Panel_graf->isHidden());
    EXPECT_EQ(w.LBL_PG->text(), QStringLiteral("R$ 50,00 - 28,57%"));
    QTest::keyClick(w.DBGrid2, Qt::Key_F9, Qt::ControlModifier);
    EXPECT_FALSE(w.Panel_graf->isHidden());
    EXPECT_EQ(w.panelGrafTag(), 1);
    EXPECT_EQ(w.Shape_at->maximumWidth(), 58);    // 57,14% -> 57 + 1
    EXPECT_EQ(w.LBL_AP->text(), QStringLiteral("R$ 125,00 - 71,43%"));
    grab(w, "pagar_movimento_geral");

    // without the right: the box, the list as it was
    sessao.PermMovgPg = 0;
    qv::Messages::clearShown();
    EXPECT_FALSE(w.BTN_CONSULTAGERALClick());
    EXPECT_EQ(msgs.texts(), QStringList{kMsgSemPermissaoGeral});
    EXPECT_EQ(msgs.shown().back().icon, qv::MsgIcon::Warning);
    EXPECT_EQ(documentos(w).size(), 4);
    sessao.PermMovgPg = 1;

    // "Todas a Pagar": panel reset and hidden, the period total greyed and kept
    w.RDB3->click();
    EXPECT_TRUE(w.Panel_graf->isHidden());
    EXPECT_EQ(w.LBL_PG->text(), QStringLiteral("R$ 0,00 | 0%"));
    EXPECT_EQ(w.Shape_PG->maximumWidth(), 1);
    EXPECT_EQ(documentos(w), (QStringList{"101", "104"}));
    EXPECT_EQ(w.LBL_TOTALREC4->text(), QStringLiteral("R$ 125,00"));
    EXPECT_EQ(w.Lbl_total_no_periodo->text(), QStringLiteral("R$ 50,00"));
    EXPECT_EQ(corDoTexto(w.Lbl_total_no_periodo), QColor(209, 209, 209));
    EXPECT_EQ(corDoTexto(w.LBL_PAGOS_DO_PERIODO), QColor(209, 209, 209));
    // back to "Toda Movimentação": shown again, black
    w.RDB1->click();
    EXPECT_FALSE(w.Panel_graf->isHidden());
    EXPECT_EQ(corDoTexto(w.Lbl_total_no_periodo), QColor(Qt::black));
    // a category: only rows due in the period
    w.cmb_categoria->setCurrentText(QStringLiteral("MERCADORIA"));
    EXPECT_TRUE(w.BTN_CONSULTAGERALClick());
    EXPECT_EQ(documentos(w), (QStringList{"101", "107"}));
    // G paid outside the period, A overdue: PP 0, A 100 -> AT 100%
    EXPECT_EQ(w.LBL_AT->text(), QStringLiteral("R$ 100,00 - 100%"));

    // February of a leap year; the arrows with a month chosen recompute without a query
    w.Ed_ano->setText(QStringLiteral("2024"));
    w.CMB_MES->setCurrentIndex(1);
    w.CMB_MESSelect();
    EXPECT_EQ(w.DateEdit1->text(), QStringLiteral("01/02/2024"));
    EXPECT_EQ(w.DateEdit2->text(), QStringLiteral("29/02/2024"));
    EXPECT_TRUE(documentos(w).isEmpty());
    w.UpDown3Click(1);
    EXPECT_EQ(w.Ed_ano->text(), QStringLiteral("2025"));
    EXPECT_EQ(w.DateEdit2->text(), QStringLiteral("28/02/2025"));
    w.Ed_ano->clear();
    w.DateEdit1->setText(QStringLiteral("05/05/2025"));
    w.UpDown3Abaixo->click();
    EXPECT_EQ(w.Ed_ano->text(), QStringLiteral("2025"));   // this year
    EXPECT_EQ(w.DateEdit1->text(), QStringLiteral("05/05/2025"));   // only the year filled
}

TEST_F(JanelaGeral, ResumosTotaisProdutosEExportacoes)
{
    qv::ScriptedMessages msgs(true);
    TForm_pagar w(t.dm, estado);
    ligar(w);
    // the real details window through the registry
    qv::mainwindow::RegistroJanelas reg;
    qv::customers::history::registrarJanelasHistorico(reg);
    ASSERT_TRUE(reg.contem(QStringLiteral("TForm_Extra_infor")));
    w.abrirJanela = [&](const QString &j, const QString &c, const QVariantMap &e) {
        qv::mainwindow::ContextoJanela ctx{j, c, t.dm, estado, &w, e};
        reg.abrir(ctx);
    };
    w.resize(1366, 740);
    w.show();
    w.PageControl1->setCurrentIndex(1);
    junho(w);

    // summaries: the panel at 233,176 with its title; paid ones include the down payment
    w.ResumoPagas2->trigger();
    EXPECT_FALSE(w.Panel_distribuicao->isHidden());
    EXPECT_EQ(w.Panel_distribuicao->pos(), QPoint(233, 176));
    EXPECT_EQ(w.LBL_RESUMOPAG->text(), QStringLiteral("RESUMO DE CONTAS JÁ PAGAS POR MEIO DE PAGTO"));
    EXPECT_EQ(w.DBGrid3->model()->rowCount(), 3);
    grab(w, "pagar_resumo");
    w.Exportar3->trigger();
    w.Image_fechaResumo->click();
    EXPECT_TRUE(w.Panel_distribuicao->isHidden());
    w.ResumoAPagar2->trigger();
    EXPECT_EQ(w.LBL_RESUMOPAG->text(), QStringLiteral("RESUMO DE CONTAS A PAGAR POR MEIO DE PAGTO"));
    EXPECT_EQ(w.DBGrid3->model()->rowCount(), 1);

    // a click on a column title orders the list by it, a second click the other way
    w.DBGrid2->horizontalHeader()->sectionClicked(5);
    EXPECT_EQ(documentos(w), (QStringList{"104", "103", "101", "102"}));
    w.DBGrid2->horizontalHeader()->sectionClicked(5);
    EXPECT_EQ(documentos(w), (QStringList{"102", "101", "103", "104"}));
    w.DBGrid2->horizontalHeader()->sectionClicked(6);
    EXPECT_EQ(documentos(w), (QStringList{"102", "101", "103", "104"}));

    // F3 over two selected rows (B 200 and C 50); the current row becomes the last selected
    qv::Messages::clearShown();
    w.DBGrid2->setFocus();
    w.DBGrid2->selectionModel()->select(w.modeloGeral().index(0, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.DBGrid2->selectionModel()->select(w.modeloGeral().index(2, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(w.DBGrid2, Qt::Key_F3);
    EXPECT_EQ(msgs.last(), QStringLiteral("******* Total referente a 2 duplicatas Selecionadas *******\r\r"
                                          "Campo VALOR =====>R$ 250,00\rCampo JUROS =====>R$ 0,00\r"
                                          "Campo DESCONTO ==>R$ 0,00\rCampo RECEBIDO ==>R$ 250,00"));
    EXPECT_EQ(w.geral().CDS_PAGGERAL().value(QStringLiteral("N_DOC_PAG")).toString(), QStringLiteral("103"));

    // the purchase behind C: none -> "Dados não disponíveis!"
    qv::Messages::clearShown();
    w.Produtos2->trigger();
    EXPECT_EQ(msgs.last(), QStringLiteral("Dados não disponíveis!"));
    // and one that exists opens the details window with its products
    t.dm.CONEX.exec(QStringLiteral("INSERT INTO COMPRAS (AUTOCOD_COM, DATAC_COM, N_NF_COM, CODFOR_COM, TOTAL_COM) "
                                   "VALUES (1, '2025-06-01', 103, 8, 50)"));
    t.dm.CONEX.exec(QStringLiteral("INSERT INTO COMPRAS_DET (CODCOMPRA_CD, CODPROD_CD, NOMEPROD_CD, QT_CD, CUSTF_CD) "
                                   "VALUES (1, 1, 'CAFÉ', 10, 5)"));
    bool viu = false;
    QTimer::singleShot(0, [&] {
        if (auto *d = QApplication::activeModalWidget(); d && d->objectName() == QLatin1String("TForm_Extra_infor")) {
            auto *total = d->findChild<QLabel *>(QStringLiteral("LBL_TOTAL_EMP"));
            viu = total && total->text() == QStringLiteral("R$ 50,00");
            d->close();
        }
    });
    qv::Messages::clearShown();
    w.Produtos2->trigger();
    EXPECT_TRUE(viu);
    EXPECT_TRUE(msgs.texts().isEmpty());

    // exports of both lists
    w.Exportar2->trigger();
    w.Edit1->setText(QStringLiteral("7"));
    w.Pesquisa_fornecedor();
    w.Exportar1->trigger();
    ASSERT_EQ(exportados.size(), 3u);
    EXPECT_EQ(exportados[0], std::make_pair(QStringLiteral("RESUMO DE CONTAS JÁ PAGAS POR MEIO DE PAGTO"), 3));
    EXPECT_EQ(exportados[1], std::make_pair(QStringLiteral("Contas a Pagar - Quorvel"), 4));
    EXPECT_EQ(exportados[2], std::make_pair(QStringLiteral("Contas a Pagar: 7 DISTRIBUIDORA SÃO JOÃO"), 2));

    // F3 on the supplier list (the open ones: A and F)
    w.PageControl1->setCurrentIndex(0);
    w.DBGrid1->selectAll();
    w.DBGrid1->setFocus();
    qv::Messages::clearShown();
    QTest::keyClick(w.DBGrid1, Qt::Key_F3);
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("******* Total referente a 2 duplicatas Selecionadas")))
        << msgs.last().toStdString();
    EXPECT_TRUE(msgs.last().contains(QStringLiteral("Campo VALOR =====>R$ 1.099,00"))) << msgs.last().toStdString();
}

TEST_F(JanelaGeral, BaixaERetiradaPelaListaGeral)
{
    qv::ScriptedMessages msgs(true);
    estado.cfg.CfgMon = 1;
    TForm_pagar w(t.dm, estado);
    ligar(w);
    PresetBaixaPagar recebido;
    w.mostrarBaixa = [&](TForm_baixaPag &b) {
        recebido.codFornecedor = b.Edit1->text();
        recebido.nomeFornecedor = b.LBL_NOMECLI->text();
        recebido.lanc = b.LancSelecionado;
        // settle it meanwhile, as the settlement window would
        t.dm.CONEX.exec(QStringLiteral("UPDATE PAGAR SET DATAPAG_PAG = '2025-06-18', TOTAL_PAG = 100 WHERE LANC_PAG = 101"));
    };
    w.show();
    w.PageControl1->setCurrentIndex(1);
    junho(w);
    w.RDB3->click();
    ASSERT_EQ(documentos(w), (QStringList{"101", "104"}));
    // a click on the row, then the double click
    const QRect r = w.DBGrid2->visualRect(w.modeloGeral().index(0, 1));
    QTest::mouseClick(w.DBGrid2->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(w.DBGrid2->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(recebido.lanc, 101);
    EXPECT_EQ(recebido.codFornecedor, QStringLiteral("7"));
    EXPECT_EQ(recebido.nomeFornecedor, QStringLiteral("DISTRIBUIDORA SÃO JOÃO"));
    // the general query ran again: A is gone from "Todas a Pagar"
    EXPECT_EQ(documentos(w), QStringList{"104"});

    // undo from "Toda Movimentação": refused without the right, then done with the log line
    w.RDB1->click();
    ASSERT_EQ(documentos(w), (QStringList{"102", "101", "103", "104"}));
    w.modeloGeral().setCurrentRow(1);
    sessao.PermAltPagar = 0;
    qv::Messages::clearShown();
    w.Retirar2->trigger();
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Você não tem permissão para retirar Baixas do Contas a pagar!")});
    sessao.PermAltPagar = 1;
    qv::Messages::clearShown();
    w.Retirar2->trigger();
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.shown()[0].text, QStringLiteral("DESEJA RETIRAR ESSA BAIXA?"));
    EXPECT_EQ(msgs.shown()[0].title, QString());
    EXPECT_TRUE(msgs.shown()[0].defaultNo);
    EXPECT_EQ(w.LBL_TOTALREC4->text(), QStringLiteral("R$ 125,00"));   // A open again (overdue)
    EXPECT_TRUE(log().contains(QStringLiteral("RETIRAM A BAIXA DE DUPLICATA, PARCELA Nº: 1DOC. Nº: 101  DO FORNECEDOR: 7  "
                                              "DISTRIBUIDORA SÃO JOÃO")))
        << log().toStdString();
}

TEST_F(JanelaGeral, ImpressoesDasDuasAbas)
{
    qv::ScriptedMessages msgs(true);
    TForm_pagar w(t.dm, estado);
    ligar(w);
    w.show();
    // the first tab: nothing without a supplier, then each option's layout
    w.BitBtn3->click();
    EXPECT_TRUE(impressos.empty());
    w.Edit1->setText(QStringLiteral("8"));
    w.Pesquisa_fornecedor();
    const std::pair<QRadioButton *, const char *> opcoes[] = {
        {w.RadioAVencer, "tela_ven_venci.txt"}, {w.RadioToda, "tela_toda.txt"}, {w.RadioPagas, "tela_pagas.txt"}};
    for (const auto &[radio, arquivo] : opcoes) {
        radio->click();
        w.BitBtn3->click();
        ASSERT_FALSE(impressos.empty());
        EXPECT_EQ(impressos.back().first, QStringLiteral("Relatório do Contas a Pagar"));
        compararOuGravar(impressos.back().second, QString::fromLatin1(arquivo));
    }
    // the general tab, with the distribution block copied while it shows
    w.PageControl1->setCurrentIndex(1);
    junho(w);
    w.BitBtn2->click();
    compararOuGravar(impressos.back().second, QStringLiteral("tela_geral.txt"));
    w.mostrarGrafico();
    w.BitBtn2->click();
    compararOuGravar(impressos.back().second, QStringLiteral("tela_geral_bloco.txt"));
    w.RDB2->click();
    w.BitBtn2->click();
    EXPECT_TRUE(impressos.back().second.contains(QStringLiteral("TODAS JÁ PAGAS")));
    EXPECT_FALSE(impressos.back().second.contains(QStringLiteral("DETALHAMENTO")));
}

TEST_F(JanelaGeral, PainelDoMenuPrincipalAbreComAConsulta)
{
    qv::ScriptedMessages msgs(true);
    auto &reg = qv::mainwindow::RegistroJanelas::global();
    registrarJanelasPagar(reg);
    estado.PagarViaPainel = 1;
    QStringList docs;
    int aba = -1;
    bool aPagar = false;
    QTimer::singleShot(0, [&] {
        for (QWidget *x : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<TForm_pagar *>(x); p && p->isVisible()) {
                aba = p->PageControl1->currentIndex();
                aPagar = p->RDB3->isChecked();
                docs = documentos(*p);
                p->resize(1366, 740);
                grab(*p, "pagar_pelo_painel");
                p->close();
            }
    });
    qv::mainwindow::ContextoJanela ctx{QStringLiteral("TForm_pagar"), QStringLiteral("DBGrid1DblClick"), t.dm, estado,
                                       nullptr,
                                       {{QStringLiteral("aba"), QStringLiteral("Movimento geral")},
                                        {QStringLiteral("tag"), 1},
                                        {QStringLiteral("DateEdit1"), QStringLiteral("01/06/2025")},
                                        {QStringLiteral("DateEdit2"), QStringLiteral("30/06/2025")}}};
    EXPECT_TRUE(reg.abrir(ctx));
    EXPECT_EQ(aba, 1);
    EXPECT_TRUE(aPagar);
    EXPECT_EQ(docs, (QStringList{"101", "104"}));
    EXPECT_EQ(estado.PagarViaPainel, 0);
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
}

TEST(PainelDoPagar, DuploCliqueNaJanelaPrincipalAbreOMovimentoGeral)
{
    // the main window itself: its due-payables panel, its double click, the real window
    qv::datamodule::TestDataModule t;
    qv::operators::OperatorSession sessao;
    sessao.CodOperador = qv::datamodule::inserirOperador(t.dm.CONEX, QStringLiteral("MARIA"), QStringLiteral("1234"), 1);
    sessao.NomeOperador = QStringLiteral("MARIA");
    sessao.NivelOperador = 1;
    sessao.PermMovgRc = 1;
    sessao.PermMovgPg = 1;
    qv::ScriptedMessages msgs(false);
    t.dm.CONEX.exec(QStringLiteral("INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR) VALUES (7, 'DISTRIBUIDORA SÃO JOÃO')"));
    const QDate hoje = QDate::currentDate();
    const std::pair<int, QDate> parcelas[] = {{201, hoje.addDays(-10)}, {202, hoje}, {203, hoje.addDays(40)}};
    for (const auto &[lanc, venc] : parcelas)
        t.dm.CONEX.exec(QStringLiteral("INSERT INTO PAGAR (LANC_PAG, COD_FOR_PAG, N_DOC_PAG, N_PARC_PAG, VLR_PAG, VENC_PAG) "
                                       "VALUES (%1, 7, '%1', '1', 10, '%2')")
                            .arg(lanc)
                            .arg(venc.toString(Qt::ISODate)));
    qv::mainwindow::RegistroJanelas reg;
    registrarJanelasPagar(reg);
    qv::printing::setPrinterList([] { return QStringList{QStringLiteral("LASER")}; });
    qv::mainwindow::TForm1 principal(t.dm, sessao, 0, &reg);
    principal.FormShow();
    QStringList docs;
    QString de, ate;
    QTimer::singleShot(0, [&] {
        if (auto *p = qobject_cast<TForm_pagar *>(QApplication::activeModalWidget())) {
            if (p->PageControl1->currentIndex() == 1 && p->RDB3->isChecked())
                docs = JanelaGeral::documentos(*p);
            de = p->DateEdit1->text();
            ate = p->DateEdit2->text();
            p->close();
        }
    });
    principal.DBGrid1DblClick();
    EXPECT_EQ(docs, (QStringList{"201", "202"}));
    EXPECT_EQ(de, principal.estado().PainelPagarData1);
    EXPECT_EQ(ate, principal.estado().PainelPagarData2);
    EXPECT_EQ(principal.estado().PagarViaPainel, 0);
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
    qv::printing::setPrinterList({});
}

TEST_F(JanelaGeral, CriadaSemMostrar)
{
    // the daily reports: the window created and never shown, its general list with their statement
    TForm_pagar w(t.dm, estado);
    w.geral().abrir(t.dm.CONEX, QStringLiteral("SELECT COD_FOR_PAG, VLR_PAG FROM PAGAR WHERE LANC_PAG = :L"),
                    {{QStringLiteral("L"), 103}});
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.geral().CDS_PAGGERAL().value(QStringLiteral("COD_FOR_PAG")).toInt(), 8);
}
