// The order window offscreen: an order typed through its fields (picker delivery, grid
// rows, cost detail), the close refusal, find, print with the logo, export caption, the
// analysis panel, the conversion into the purchase window, and grabs.
#include "fixture.h"

#include "qv/db/tablemodel.h"
#include "qv/datahome.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/operators/operatorsession.h"
#include "qv/report/document.h"
#include "qv/stock/orders/orderconversion.h"
#include "qv/stock/orders/orderreports.h"
#include "qv/stock/orders/registro.h"
#include "qv/stock/orders/tform_pedidos.h"
#include "qv/stock/picker/tform_consprod.h"
#include "qv/stock/picker/tform_grade.h"
#include "qv/stock/purchases/registro.h"
#include "qv/stock/purchases/tform_compras.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace pedtest;

namespace {

void grab(QWidget &w, const QString &nome)
{
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    w.grab().save(QStringLiteral(QV_GRAB_DIR "/") + nome + QStringLiteral(".png"));
}

void digitar(QLineEdit *e, const QString &t)
{
    e->setFocus();
    e->clear();
    QTest::keyClicks(e, t);
}

struct Janela
{
    explicit Janela(Loja &loja)
    {
        ctx.hoje = kHoje;
        ctx.empresa = QStringLiteral("LOJA MODELO");
        ctx.dadosEmpresa.EmpEndereco = QStringLiteral("RUA DAS FLORES, 10");
        ctx.dadosEmpresa.EmpCnpj = QStringLiteral("11.222.333/0001-81");
        ctx.dadosEmpresa.EmpRazao = QStringLiteral("LOJA MODELO LTDA");
        ctx.monitorar = true;
        ctx.gravarMonit = [this](const QString &t) { log << t; };
        ctx.abrirImpressao = [this](std::unique_ptr<qv::report::Report> r, const QString &titulo) {
            titulos << titulo;
            relatorio = std::move(r);
        };
        ctx.exportar = [this](const qv::db::DatasetTableModel &m, const QString &legenda) {
            legendas << legenda;
            linhasExportadas = m.rowCount();
        };
        ctx.distribuirGrade = [this](qint64 produto, const QString &qt) -> std::optional<std::vector<GradePedido>> {
            pedidosGrade << QStringLiteral("%1:%2").arg(produto).arg(qt);
            return grade;
        };
        ctx.abrirCompra = [this, &loja](PreencherCompraPedido preencher) {
            qv::stock::purchases::ContextoCompras cc;
            cc.hoje = kHoje;
            compra = std::make_unique<qv::stock::purchases::TForm_compras>(loja.con(), cc);
            compraMostrada = preencher(*compra);
        };
        w = std::make_unique<TForm_pedidos>(loja.con(), ctx);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    ContextoPedidos ctx;
    QStringList log, titulos, legendas, pedidosGrade;
    int linhasExportadas = -1;
    std::unique_ptr<qv::report::Report> relatorio;
    std::optional<std::vector<GradePedido>> grade;
    std::unique_ptr<qv::stock::purchases::TForm_compras> compra;
    bool compraMostrada = false;
    std::unique_ptr<TForm_pedidos> w;
};

} // namespace

TEST(TFormPedidos, OrderTypedSavedFoundPrintedAndConverted)
{
    Loja loja;
    qv::ScriptedMessages m(true);
    Janela j(loja);
    TForm_pedidos &w = *j.w;
    EXPECT_FALSE(w.BTN_SALVAR->isEnabled());
    EXPECT_TRUE(w.btn_novo->isEnabled());
    EXPECT_FALSE(w.E_IPI->isVisible()); // the cost detail is hidden until ticked

    w.btn_novoClick();
    EXPECT_TRUE(w.BTN_SALVAR->isEnabled());
    EXPECT_FALSE(w.btn_lista->isEnabled());
    EXPECT_EQ(w.DBDateEdit1->text(), QStringLiteral("10/03/2025"));
    grab(w, QStringLiteral("tform_pedidos_novo"));
    digitar(w.DB_NPED, QStringLiteral("7"));
    digitar(w.DB_CODFOR, QStringLiteral("1"));
    w.DB_CODFORExit();
    EXPECT_EQ(w.ED_NOMEFOR->text(), QStringLiteral("DISTRIBUIDORA CENTRAL"));
    digitar(w.DB_CODFOR, QStringLiteral("99"));
    w.DB_CODFORExit();
    EXPECT_EQ(m.last(), kMsgFornecedorInexistente);
    digitar(w.DB_CODFOR, QStringLiteral("1"));

    // a product from the picker (F7 in the description), with the cost detail
    w.E_DESC->setFocus();
    w.receberProduto({10, QStringLiteral("ARROZ 5KG"), dec("10"), QStringLiteral("N")});
    EXPECT_EQ(w.E_CODPROD->text(), QStringLiteral("10"));
    EXPECT_EQ(QApplication::focusWidget(), w.E_QUANT);
    QTest::mouseClick(w.CheckBox1, Qt::LeftButton);
    EXPECT_TRUE(w.E_IPI->isVisible());
    digitar(w.E_QUANT, QStringLiteral("4"));
    digitar(w.E_IPI, QStringLiteral("10"));
    digitar(w.E_FRETE, QStringLiteral("5"));
    digitar(w.C_OUTROS, QStringLiteral("2"));
    w.Calcula_custofinal();
    EXPECT_EQ(w.C_CUSTOFINAL->text(), QStringLiteral("11,7000"));
    w.BTN_INCLUIRClick();
    ASSERT_EQ(w.pedido().linhas().size(), 1u);
    EXPECT_TRUE(w.DBMemo1->toPlainText().contains(QStringLiteral("PRODUTOS INCLUSO:")));
    EXPECT_TRUE(w.E_DESC->text().isEmpty());
    EXPECT_EQ(w.E_IPI->text(), QStringLiteral("10")); // the percentages stay for the next line

    // a grid product: the grid dialog gives two rows
    j.grade = std::vector<GradePedido>{{202, QStringLiteral("AZUL M"), dec("3")}, {204, QStringLiteral("VERDE P"), dec("2")}};
    w.receberProduto({20, QStringLiteral("CAMISETA"), dec("12"), QStringLiteral("S")});
    digitar(w.E_QUANT, QStringLiteral("5"));
    w.BTN_INCLUIRClick();
    EXPECT_EQ(j.pedidosGrade, QStringList{QStringLiteral("20:5")});
    ASSERT_EQ(w.pedido().linhas().size(), 3u);
    EXPECT_EQ(w.pedido().linhas()[2].DESCPROD_PED, QStringLiteral("CAMISETAVERDE P"));
    EXPECT_TRUE(w.UsaGradeProduto.isEmpty());

    // a refused line changes nothing
    digitar(w.E_DESC, QStringLiteral("parafuso"));
    EXPECT_EQ(w.E_DESC->text(), QStringLiteral("PARAFUSO"));
    w.BTN_INCLUIRClick();
    EXPECT_EQ(m.last(), kMsgQuantidade);
    EXPECT_EQ(w.pedido().linhas().size(), 3u);

    // closing while editing is refused
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(m.last(), kMsgEmEdicao);

    // the instalment count is asked for, then the save
    w.BTN_SALVARClick();
    EXPECT_EQ(m.last(), kMsgParcelas);
    w.DBComboBox1->setCurrentText(QStringLiteral("3"));
    w.BTN_SALVARClick();
    EXPECT_EQ(m.last(), kMsgSalvo);
    EXPECT_FALSE(w.BTN_SALVAR->isEnabled());
    EXPECT_EQ(w.DB_NPED->text(), QStringLiteral("0007"));
    EXPECT_EQ(loja.valor(QStringLiteral("SELECT N_PEDM FROM PEDIDO_M")).toString(), QStringLiteral("0007"));
    EXPECT_EQ(loja.contar("PEDIDOS"), 3);
    // 46,80 + 5 x 12 x 1,17 = 117,00
    EXPECT_EQ(w.CurrencyEdit1->text(), QStringLiteral("R$ 117,00"));
    EXPECT_LE(w.width(), 1366);
    EXPECT_LE(w.frameGeometry().height(), 768);
    grab(w, QStringLiteral("tform_pedidos"));

    // export of the lines and print of the order with the company's logo
    w.ExportarparaoExcel1Click();
    EXPECT_EQ(j.legendas, QStringList{QStringLiteral("Pedidos ( 1 DISTRIBUIDORA CENTRAL )  - Quorvel")});
    EXPECT_EQ(j.linhasExportadas, 3);
    QImage logo(60, 30, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    QDir().mkpath(qv::dataPath(QStringLiteral("DADOS")));
    ASSERT_TRUE(logo.save(qv::dataPath(QStringLiteral("DADOS/LOGO_EMPRESA.BMP")), "BMP"));
    w.BitBtn2Click();
    ASSERT_TRUE(j.relatorio);
    EXPECT_EQ(j.titulos, QStringList{kTituloRelPedido});
    const qv::report::Document doc = j.relatorio->render();
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList textos = doc.pages[0].texts();
    for (const char *t : {"PEDIDOS DE COMPRA", "LOJA MODELO", "0007", "DISTRIBUIDORA CENTRAL", "CAMISETAVERDE P",
                          "11,7000", "R$ 117,00", "11.222.333/0001-81", "3"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
    const bool temLogo = std::any_of(doc.pages[0].ops().begin(), doc.pages[0].ops().end(),
                                     [](const qv::report::PaintOp &op) { return std::holds_alternative<qv::report::ImageOp>(op); });
    EXPECT_TRUE(temLogo);
    const QString pdf = QStringLiteral(QV_GRAB_DIR "/trel_pedidos.pdf");
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    ASSERT_TRUE(qv::report::exportPdf(doc, pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 1000);

    // a line deleted from the stored order is written and logged
    w.DBGrid1->setCurrentIndex(w.modeloLinhas().index(1, 0));
    w.ExcluirProduto1Click();
    EXPECT_EQ(loja.contar("PEDIDOS"), 2);
    ASSERT_EQ(j.log.size(), 1);
    EXPECT_TRUE(j.log[0].startsWith(QStringLiteral("EFETUARAM A EXCLUSÃO DO PRODUTO: 20  CAMISETAAZUL M")));

    // find: cancel, then the order back by its supplier's name
    w.btn_cancelarClick();
    EXPECT_TRUE(w.pedido().linhas().empty());
    w.BTN_LOCClick();
    QTest::keyClicks(w.ED_BUSCA, QStringLiteral("dist"));
    ASSERT_EQ(w.modeloBusca().rowCount(), 1);
    w.RB_NUMERO->setChecked(true);
    w.ED_BUSCA->setText(QStringLiteral("00"));
    ASSERT_EQ(w.modeloBusca().rowCount(), 1);
    w.escolherBusca(0);
    EXPECT_FALSE(w.Panel_pesquisa->isVisible());
    EXPECT_EQ(w.ED_NOMEFOR->text(), QStringLiteral("DISTRIBUIDORA CENTRAL"));
    EXPECT_EQ(w.pedido().linhas().size(), 2u);

    // the conversion fills the purchase window
    w.BTN_CONVERTERClick();
    ASSERT_TRUE(j.compra);
    EXPECT_TRUE(j.compraMostrada);
    auto &c = *j.compra;
    EXPECT_TRUE(c.conversao());
    EXPECT_EQ(c.DBEdit3->text(), QStringLiteral("7"));
    EXPECT_EQ(c.DBEdit6->text(), QStringLiteral("1"));
    EXPECT_EQ(c.DBEdit7->text(), QStringLiteral("DISTRIBUIDORA CENTRAL"));
    EXPECT_EQ(c.DBComboBox1->currentText(), QStringLiteral("FOB"));
    EXPECT_EQ(c.DBComboBox2->currentText(), QStringLiteral("A PRAZO"));
    EXPECT_TRUE(c.E_IPI->text().isEmpty());
    ASSERT_EQ(c.draft().linhas().size(), 2u);
    EXPECT_EQ(c.draft().linhas()[1].GRADE_CD, 204);
}

TEST(TFormPedidos, AnalysisPanelListsPrintsAndOpensAnOrder)
{
    Loja loja;
    {
        qv::db::Transaction tr(loja.con());
        auto cab = [](qint64 k, qint64 f, const char *nome, int parc, const char *total, const char *frete) {
            CabecalhoPedido c;
            c.AUTOCOD_PEDM = k;
            c.CODFOR_PEDM = f;
            c.NOMEFOR_PEDM = QString::fromUtf8(nome);
            c.N_PEDM = QStringLiteral("%1").arg(k, 4, 10, QLatin1Char('0'));
            c.DATA_PEDM = kHoje;
            c.N_PARC_PEDM = parc;
            c.TOTAL_PEDM = dec(total);
            c.VLRFRETE_PEDM = dec(frete);
            return c;
        };
        LinhaPedido l;
        l.DESCPROD_PED = QStringLiteral("CANETA AZUL");
        l.QT_PED = dec("10");
        l.CUST_PED = l.CUSTF_PED = dec("1,5");
        PurchaseOrder::gravar(tr, cab(1, 1, "DISTRIBUIDORA CENTRAL", 2, "100", "10"), {l});
        PurchaseOrder::gravar(tr, cab(2, 1234567, "COMERCIAL SÃO-JOÃO-2", 0, "50", "5"), {});
        PurchaseOrder::gravar(tr, cab(3, 2, "ATACADO DO SUL", 4, "80", "0"), {});
        tr.commit();
    }
    qv::ScriptedMessages m(true);
    Janela j(loja);
    TForm_pedidos &w = *j.w;
    w.Tag = 1;
    w.btn_listaClick();
    EXPECT_TRUE(w.analiseVisivel());
    EXPECT_EQ(w.ComboBox3->itemText(0), QStringLiteral(" Todos"));
    EXPECT_EQ(w.DateEdit1->text(), QStringLiteral("10/03/2025"));
    w.Button3Click();
    ASSERT_EQ(w.modeloAnalise().rowCount(), 3);
    EXPECT_EQ(w.C_TOTALFRETE->text(), QStringLiteral("15,00"));
    EXPECT_EQ(w.C_TOTALGERAL->text(), QStringLiteral("230,00"));
    EXPECT_EQ(w.C_PARC_FRETE->text(), QStringLiteral("70,00"));    // 50 + 20
    EXPECT_EQ(w.C_PARC_SEMFRETE->text(), QStringLiteral("65,00")); // 45 + 20
    EXPECT_EQ(w.DBGrid_analise->currentIndex().row(), 2);          // the last row chosen
    // the order with no instalments shows empty values
    EXPECT_TRUE(w.modeloAnalise().data(w.modeloAnalise().index(1, 6)).toString().isEmpty());
    w.DBGrid_analise->setCurrentIndex(w.modeloAnalise().index(0, 0));
    ASSERT_EQ(w.modeloDetalhe().rowCount(), 1);
    EXPECT_EQ(w.modeloDetalhe().data(w.modeloDetalhe().index(0, 1)).toString(), QStringLiteral("CANETA AZUL"));
    EXPECT_LE(w.frameGeometry().height(), 768);
    grab(w, QStringLiteral("panel_consultaped"));

    // the supplier with hyphens in its name
    const int i = w.ComboBox3->findText(QStringLiteral("COMERCIAL SÃO-JOÃO-2-1234567"));
    ASSERT_GE(i, 0);
    w.ComboBox3->setCurrentIndex(i);
    w.Button3Click();
    ASSERT_EQ(w.modeloAnalise().rowCount(), 1);
    EXPECT_EQ(w.analise().linhas[0].AUTOCOD_PEDM, 2);
    EXPECT_EQ(w.C_PARC_FRETE->text(), QStringLiteral("0,00"));

    // print and export
    w.ComboBox3->setCurrentIndex(0);
    w.Button3Click();
    w.Button2Click();
    ASSERT_TRUE(j.relatorio);
    EXPECT_EQ(j.titulos, QStringList{kTituloRelAnalise});
    const qv::report::Document doc = j.relatorio->render();
    const QStringList textos = doc.pages[0].texts();
    for (const char *t : {"RELATÓRIO DE ANÁLISE DE PEDIDOS", "LOJA MODELO", "10/03/2025", "230,00", "70,00", "65,00",
                          "COMERCIAL SÃO-JOÃO-2"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    ASSERT_TRUE(qv::report::exportPdf(doc, QStringLiteral(QV_GRAB_DIR "/qrp_analisepedido.pdf")));
    w.ExportarAnalise1Click();
    EXPECT_EQ(j.legendas, QStringList{QStringLiteral("Análise de Pedidos  - Quorvel")});
    EXPECT_EQ(j.linhasExportadas, 3);

    // opened by the register command: closing hides the panel only
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.analiseVisivel());
    // the double click opens the order in the register
    w.btn_listaClick();
    w.Button3Click();
    w.abrirDaAnalise(0);
    EXPECT_FALSE(w.analiseVisivel());
    EXPECT_EQ(w.pedido().cabecalho().AUTOCOD_PEDM, 1);
    EXPECT_EQ(w.CurrencyEdit1->text(), QStringLiteral("R$ 15,00"));
    w.close();
    EXPECT_FALSE(w.isVisible());
}

TEST(TFormPedidos, FactoryChoosesThePanelByCommand)
{
    Loja loja;
    qv::ScriptedMessages m(true);
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado(sessao);
    qv::mainwindow::RegistroJanelas registro;
    qv::stock::orders::registrarJanelasPedidos(registro);
    ASSERT_TRUE(registro.contem(QStringLiteral("TForm_pedidos")));
    for (const auto &[comando, analise] :
         {std::pair{QStringLiteral("PedidosdeCompras1Click"), true}, std::pair{QStringLiteral("Pedidodecompras1Click"), false}}) {
        bool visto = false;
        QTimer::singleShot(0, [&, analise = analise] {
            auto *w = qobject_cast<TForm_pedidos *>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            visto = true;
            EXPECT_EQ(w->analiseVisivel(), analise);
            EXPECT_EQ(w->Tag, analise ? 0 : 1);
            w->close();
        });
        qv::mainwindow::ContextoJanela c{QStringLiteral("TForm_pedidos"), comando, loja.t.dm, estado, nullptr, {}};
        EXPECT_TRUE(registro.abrir(c));
        EXPECT_TRUE(visto) << comando.toStdString();
    }
}

TEST(TFormPedidos, RealPickerGridDialogDuplicationAndConversionThroughTheRegistry)
{
    Loja loja;
    qv::ScriptedMessages m(true);
    qv::operators::OperatorSession sessao;
    sessao.CodOperador = 1;
    sessao.NivelOperador = 2;
    qv::mainwindow::EstadoForm1 estado(sessao);
    qv::mainwindow::RegistroJanelas registro;
    qv::stock::purchases::registrarJanelasCompras(registro);
    qv::mainwindow::ContextoJanela cj{QStringLiteral("TForm_pedidos"), QStringLiteral("Pedidodecompras1Click"),
                                      loja.t.dm, estado, nullptr, {}};
    TForm_pedidos *janela = nullptr;
    ContextoPedidos ctx = contextoPedidos(cj, registro, [&janela]() -> QWidget * { return janela; });
    ctx.hoje = kHoje;
    TForm_pedidos w(loja.con(), ctx);
    janela = &w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.btn_novoClick();
    digitar(w.DB_CODFOR, QStringLiteral("2"));
    w.DB_CODFORExit();
    EXPECT_EQ(w.ED_NOMEFOR->text(), QStringLiteral("ATACADO DO SUL"));

    // F7 in the description: the picker in mode PRODUTOS_PEDIDOS fills code, name, cost
    auto escolher = [&](const QString &texto) {
        bool escolhido = false;
        QTimer::singleShot(0, [&] {
            auto *p = qobject_cast<qv::stock::picker::TForm_consprod *>(QApplication::activeModalWidget());
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(estado.ModoPesquisa, QStringLiteral("PRODUTOS_PEDIDOS"));
            p->Edit1->setFocus();
            p->Edit1->clear();
            QTest::keyClicks(p->Edit1, texto);
            p->Edit1Change();
            p->DBGrid1->setCurrentIndex(p->DBGrid1->model()->index(0, 0));
            escolhido = true;
            p->escolher();
        });
        w.E_DESC->setFocus();
        QTest::keyClick(w.E_DESC, Qt::Key_F7);
        return escolhido;
    };
    ASSERT_TRUE(escolher(QStringLiteral("FEIJ")));
    EXPECT_EQ(w.E_CODPROD->text(), QStringLiteral("11"));
    EXPECT_EQ(w.E_DESC->text(), QStringLiteral("FEIJAO 1KG"));
    EXPECT_EQ(w.C_CUSTO->text(), QStringLiteral("8,00"));
    EXPECT_EQ(w.UsaGradeProduto, QStringLiteral("N"));
    digitar(w.E_QUANT, QStringLiteral("6"));
    w.BTN_INCLUIRClick();
    ASSERT_EQ(w.pedido().linhas().size(), 1u);

    // a grid product through the real grid dialog in mode "Pedido": no stock cap
    ASSERT_TRUE(escolher(QStringLiteral("CAMIS")));
    EXPECT_EQ(w.UsaGradeProduto, QStringLiteral("S"));
    digitar(w.E_QUANT, QStringLiteral("9"));
    bool dialogo = false;
    QTimer::singleShot(0, [&] {
        auto *g = qobject_cast<qv::stock::picker::TForm_grade *>(QApplication::activeModalWidget());
        ASSERT_NE(g, nullptr);
        dialogo = true;
        EXPECT_EQ(g->ModoGrade, QStringLiteral("Pedido"));
        const auto &linhas = g->distribuicao().linhas();
        ASSERT_EQ(linhas.size(), 5u);
        for (int i = 0; i < int(linhas.size()); ++i) {
            const qint64 k = linhas[std::size_t(i)].autocod;
            g->informar(i, k == 202 ? QStringLiteral("5") : k == 204 ? QStringLiteral("4") : QStringLiteral("0"));
        }
        g->tentarFechar();
    });
    w.BTN_INCLUIRClick();
    ASSERT_TRUE(dialogo);
    ASSERT_EQ(w.pedido().linhas().size(), 3u);
    EXPECT_EQ(w.pedido().linhas()[1].DESCPROD_PED, QStringLiteral("CAMISETAAZUL M"));
    EXPECT_EQ(w.pedido().linhas()[1].QT_PED, dec("5"));
    EXPECT_EQ(w.pedido().linhas()[2].GRADE_PED, 204);

    // "Duplicar produto": a new free line from the panel; "Alterar Produto" rewrites a line
    w.DBGrid1->setCurrentIndex(w.modeloLinhas().index(0, 0));
    w.DuplicarProduto1Click();
    EXPECT_TRUE(w.Panel_duplicar->isVisible());
    EXPECT_EQ(w.ED_NOVONOME->text(), QStringLiteral("FEIJAO 1KG"));
    w.BTN_CONFIRMAR_DUPClick();
    EXPECT_EQ(m.last(), QStringLiteral("Informe a quantidade!"));
    digitar(w.ED_NOVONOME, QStringLiteral("FEIJAO PRETO 1KG"));
    digitar(w.Ed_quant, QStringLiteral("2"));
    w.BTN_CONFIRMAR_DUPClick();
    EXPECT_FALSE(w.Panel_duplicar->isVisible());
    ASSERT_EQ(w.pedido().linhas().size(), 4u);
    EXPECT_EQ(w.pedido().linhas()[3].DESCPROD_PED, QStringLiteral("FEIJAO PRETO 1KG"));
    EXPECT_EQ(w.pedido().linhas()[3].CODPROD_PED, 0);
    EXPECT_EQ(w.pedido().linhas()[3].QT_PED, dec("2"));
    w.DBGrid1->setCurrentIndex(w.modeloLinhas().index(0, 0));
    w.AlterarProduto1Click();
    EXPECT_TRUE(w.modoAlteracao());
    digitar(w.E_QUANT, QStringLiteral("7"));
    w.BTN_INCLUIRClick();
    EXPECT_FALSE(w.modoAlteracao());
    ASSERT_EQ(w.pedido().linhas().size(), 4u);
    EXPECT_EQ(w.pedido().linhas()[0].QT_PED, dec("7"));

    // unsaved: the conversion is refused
    w.BTN_CONVERTERClick();
    EXPECT_EQ(m.last(), kMsgConversaoEmEdicao);
    w.DBComboBox1->setCurrentText(QStringLiteral("2"));
    w.BTN_SALVARClick();
    ASSERT_EQ(m.last(), kMsgSalvo);

    // converted: the purchase window of the registry opens filled
    bool compraVista = false;
    QTimer::singleShot(0, [&] {
        auto *c = qobject_cast<qv::stock::purchases::TForm_compras *>(QApplication::activeModalWidget());
        ASSERT_NE(c, nullptr);
        compraVista = true;
        EXPECT_TRUE(c->conversao());
        EXPECT_EQ(c->DBEdit6->text(), QStringLiteral("2"));
        EXPECT_EQ(c->DBComboBox1->currentText(), QStringLiteral("CIF"));
        const auto &l = c->draft().linhas();
        EXPECT_EQ(l.size(), 3u) << "the free line is skipped";
        c->btn_cancelarClick();
        c->close();
    });
    w.BTN_CONVERTERClick();
    EXPECT_TRUE(compraVista);

    // closing frees the kept picker and clears its mode
    EXPECT_EQ(estado.ModoPesquisa, QStringLiteral("PRODUTOS_PEDIDOS"));
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(estado.ModoPesquisa.isEmpty());
}
