// The purchase window offscreen: a purchase typed through its fields and concluded with
// payables through the payables window, the close refusal, and grabs of both windows.
#include "fixture.h"
#include "qv/mainwindow/estado.h"
#include "qv/operators/operatorsession.h"
#include "qv/stock/picker/tform_consprod.h"
#include "qv/stock/picker/tform_grade.h"
#include "qv/stock/purchases/registro.h"
#include "qv/stock/purchases/tform_compras.h"
#include "qv/stock/purchases/tform_concluirc.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace comptest;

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

// Types one item: the code (left by Tab, which runs the look-up), quantity, unit cost.
void item(TForm_compras &w, const QString &codigo, const QString &qt, const QString &custo)
{
    digitar(w.ED_CODIGO, codigo);
    w.ED_CODIGOExit();
    digitar(w.E_QUANT, qt);
    digitar(w.CurrencyEdit2, custo);
    w.Calcula_custofinal();
    w.BTN_INCLUIRClick();
}

} // namespace

TEST(TFormCompras, PurchaseTypedAndConcludedWithPayables)
{
    Loja loja;
    qv::ScriptedMessages m(true);
    ContextoCompras ctx;
    ctx.hoje = kHoje;
    bool pagarAberto = false;
    ctx.mostrarPagar = [&](TForm_concluirC &p) {
        pagarAberto = true;
        p.show();
        EXPECT_EQ(p.Edit1->text(), QStringLiteral("A PRAZO"));
        EXPECT_EQ(p.Edit2->text(), QStringLiteral("Duplicata"));
        EXPECT_EQ(p.Edit_total->text(), QStringLiteral("118,80")) << "Total Custo Final";
        EXPECT_EQ(p.CMB_BANCOS->count(), 3);
        p.ComboBox1->setCurrentText(QStringLiteral("3"));
        p.ComboBox1Exit();
        EXPECT_EQ(p.Edit_vlrparc->text(), QStringLiteral("39,60"));
        p.DateEdit1->setText(QStringLiteral("10/04/2025"));
        p.ComboBox2->setCurrentText(QStringLiteral("30 DIAS"));
        p.CMB_BANCOS->setCurrentText(QStringLiteral("CAIXA"));
        p.ComboBox3->setCurrentText(QStringLiteral("5"));
        EXPECT_FALSE(p.Button1->isEnabled());
        p.Button2Click();
        ASSERT_EQ(p.DBGrid1->rowCount(), 3);
        EXPECT_EQ(p.DBGrid1->item(2, 3)->text(), QStringLiteral("09/06/2025"));
        grab(p, QStringLiteral("tform_concluirc"));
        EXPECT_LE(p.width(), 1366);
        EXPECT_LE(p.height(), 768);
        p.Button1Click();
        EXPECT_TRUE(p.concluida());
    };
    TForm_compras w(loja.con(), ctx);
    w.resize(1366 - 20, 700);
    w.show();
    EXPECT_FALSE(w.BTN_SALVAR->isEnabled());
    w.btn_novoClick();
    EXPECT_FALSE(w.btn_novo->isEnabled());
    digitar(w.DATA_COMPRA, QStringLiteral("100325"));
    digitar(w.DBEdit4, QStringLiteral("4321"));
    w.DBComboBox2->setCurrentText(QStringLiteral("A PRAZO"));
    w.DBComboBox1->setCurrentText(QStringLiteral("FOB"));
    EXPECT_EQ(w.CMB_CONTASPAG->currentIndex(), 0) << "FOB: into the payables";
    digitar(w.DBEdit6, QStringLiteral("1"));
    w.DBEdit6Exit();
    EXPECT_EQ(w.DBEdit7->text(), QStringLiteral("DISTRIBUIDORA CENTRAL"));

    // 10,00 with the product's 5 % IPI and 3 % freight: 10,50 + 0,30 = 10,80
    item(w, QStringLiteral("7891234567895"), QStringLiteral("2"), QStringLiteral("10,00"));
    item(w, QStringLiteral("11"), QStringLiteral("9"), QStringLiteral("10,00"));
    EXPECT_EQ(w.draft().linhas().size(), 2u);
    EXPECT_EQ(w.draft().linhas()[0].CODPROD_CD, 10);
    EXPECT_EQ(w.draft().linhas()[0].CUSTF_CD, dec("10.8"));
    EXPECT_EQ(w.c_totalgeral->text(), QStringLiteral("118,80"));
    EXPECT_EQ(w.c_totalnota->text(), QStringLiteral("115,500"));
    EXPECT_TRUE(w.BTN_SALVAR->isEnabled());
    // a second time the same product is refused
    item(w, QStringLiteral("11"), QStringLiteral("1"), QStringLiteral("1,00"));
    EXPECT_EQ(m.last(), kMsgProdutoNaLista);
    grab(w, QStringLiteral("tform_compras"));

    // closing is refused while the purchase is being entered
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(m.last(), QStringLiteral("Você está com uma Compra em Edição. Salve ou Cancele antes de Sair!"));

    w.CMB_MEIOPAGTO->setCurrentText(QStringLiteral("Duplicata"));
    w.BTN_SALVARClick();
    EXPECT_TRUE(pagarAberto);
    EXPECT_EQ(m.texts().filter(kMsgConcluidaComPagar).size(), 1);
    EXPECT_EQ(loja.contar("PAGAR"), 3);
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT SUM(VLR_PAG) FROM PAGAR")), QStringList{QStringLiteral("118.80")});
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT BANCO, PROTESTA, N_DOC_PAG FROM PAGAR WHERE N_PARC_PAG = '3'")),
              QStringList{QStringLiteral("CAIXA|5D|4321")});
    EXPECT_DOUBLE_EQ(loja.estoque(10), 102);
    EXPECT_DOUBLE_EQ(loja.estoque(11), 59);
    EXPECT_TRUE(w.btn_novo->isEnabled()) << "idle again";
    EXPECT_EQ(w.c_totalgeral->text(), QStringLiteral("0,00"));
    w.close();
    EXPECT_FALSE(w.isVisible());
}

TEST(TFormCompras, StoredPurchaseLineAlteredThenThePurchaseDeleted)
{
    Loja loja;
    qv::ScriptedMessages m(true);
    const qint64 id = loja.compraArmazenada();
    TForm_compras w(loja.con(), {});
    w.show();
    ASSERT_TRUE(w.mostrarCompra(id));
    EXPECT_FALSE(w.BTN_SALVAR->isEnabled()) << "a stored purchase is not concluded again";
    EXPECT_FALSE(w.ED_CODIGO->isEnabled());
    EXPECT_EQ(w.DBEdit7->text(), QStringLiteral("DISTRIBUIDORA CENTRAL"));
    EXPECT_EQ(w.c_totalgeral->text(), QStringLiteral("95,00"));
    // arroz 2 -> 6
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, 0));
    w.AlterarProduto1Click();
    EXPECT_EQ(w.BTN_INCLUIR->text(), QStringLiteral("ALTERAR"));
    EXPECT_TRUE(w.alteracao());
    digitar(w.E_QUANT, QStringLiteral("6"));
    w.BTN_INCLUIRClick();
    EXPECT_FALSE(w.alteracao());
    EXPECT_DOUBLE_EQ(loja.estoque(10), 106);
    EXPECT_EQ(w.c_totalgeral->text(), QStringLiteral("135,00"));
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT TOTAL_COM FROM COMPRAS")), QStringList{QStringLiteral("135.00")});
    w.BTN_EXCLUIRClick();
    EXPECT_EQ(loja.contar("COMPRAS"), 0);
    EXPECT_DOUBLE_EQ(loja.estoque(10), 100);
    EXPECT_DOUBLE_EQ(loja.grade(202), 6);
    EXPECT_TRUE(w.draft().linhas().empty());
    EXPECT_TRUE(w.btn_novo->isEnabled());
}

TEST(TFormCompras, AnotherWindowFillsThePurchaseThroughTheDraft)
{
    Loja loja;
    qv::ScriptedMessages m(true);
    TForm_compras w(loja.con(), {});
    w.setConversao(true);
    w.btn_novoClick();
    loja.cabecalho(w.draft(), 77);
    w.draft().adicionar(*w.draft().buscarProduto(QStringLiteral("11")), Loja::item("4", "5", "5"));
    w.atualizarTela();
    EXPECT_EQ(w.DBEdit4->text(), QStringLiteral("77"));
    EXPECT_EQ(w.DBEdit6->text(), QStringLiteral("1"));
    EXPECT_EQ(w.c_totalgeral->text(), QStringLiteral("20,00"));
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 1);
    w.CMB_CONTASPAG->setCurrentIndex(2);
    w.BTN_SALVARClick();
    EXPECT_EQ(m.last(), kMsgConcluidaSemPagar);
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT N_NF_COM, N_PARC_COM, TOTAL_COM FROM COMPRAS")),
              QStringList{QStringLiteral("77|1|20.00")});
}

TEST(TFormCompras, GridProductEntersThroughTheGridDialogAsOneLinePerRow)
{
    Loja loja;
    qv::ScriptedMessages m(true);
    ContextoCompras ctx;
    ctx.hoje = kHoje;
    TForm_compras *janela = nullptr;
    ctx.distribuirGrade = [&](const ProdutoCompra &p, const QString &qt) {
        return gradeDaCompra(loja.con(), p.COD_PROD, qt, 0, janela);
    };
    TForm_compras w(loja.con(), ctx);
    janela = &w;
    w.show();
    w.btn_novoClick();
    digitar(w.DBEdit6, QStringLiteral("1"));
    w.DBEdit6Exit();
    digitar(w.ED_CODIGO, QStringLiteral("20"));
    w.ED_CODIGOExit();
    // 15 pieces although the grid rows hold 4 and 6: purchases have no stock cap
    digitar(w.E_QUANT, QStringLiteral("15"));
    digitar(w.CurrencyEdit2, QStringLiteral("20,00"));
    w.Calcula_custofinal();
    bool dialogo = false;
    QTimer::singleShot(0, [&] {
        auto *g = qobject_cast<qv::stock::picker::TForm_grade *>(QApplication::activeModalWidget());
        ASSERT_NE(g, nullptr);
        dialogo = true;
        const auto &linhas = g->distribuicao().linhas();
        for (int i = 0; i < int(linhas.size()); ++i)
            g->informar(i, linhas[std::size_t(i)].autocod == 201 ? QStringLiteral("5") : QStringLiteral("10"));
        g->tentarFechar();
    });
    w.BTN_INCLUIRClick();
    EXPECT_TRUE(dialogo);
    ASSERT_EQ(w.draft().linhas().size(), 2u) << m.texts().join(QLatin1Char('|')).toStdString();
    for (const LinhaCompra &l : w.draft().linhas()) {
        EXPECT_EQ(l.CODPROD_CD, 20);
        EXPECT_EQ(l.QT_CD, dec(l.GRADE_CD == 201 ? "5" : "10"));
        EXPECT_EQ(l.NOMEPROD_CD, l.GRADE_CD == 201 ? QStringLiteral("CAMISETA P AZUL") : QStringLiteral("CAMISETA M AZUL"));
    }
    EXPECT_EQ(w.c_totalgeral->text(), QStringLiteral("324,00")) << "15 x (20,00 + 5 % IPI + 3 % freight)";
    w.btn_cancelarClick();
}

TEST(TFormCompras, ProductPickedInThePickerIsLookedUpAndThePickerIsFreedOnClose)
{
    Loja loja;
    qv::ScriptedMessages m(true);
    qv::operators::OperatorSession sessao;
    sessao.CodOperador = 1;
    sessao.NivelOperador = 1;
    qv::mainwindow::EstadoForm1 estado(sessao);
    ContextoCompras ctx;
    TForm_compras *janela = nullptr;
    ligarSeletorEGrade(ctx, loja.t.dm, estado, [&janela]() -> QWidget * { return janela; });
    TForm_compras w(loja.con(), ctx);
    janela = &w;
    w.show();
    w.Image1Click(); // idle: the picker only opens for a new purchase
    EXPECT_TRUE(estado.ModoPesquisa.isEmpty());
    w.btn_novoClick();
    digitar(w.DBEdit6, QStringLiteral("1"));
    w.DBEdit6Exit();
    bool escolhido = false;
    QTimer::singleShot(0, [&] {
        auto *p = qobject_cast<qv::stock::picker::TForm_consprod *>(QApplication::activeModalWidget());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(estado.ModoPesquisa, QStringLiteral("PRODUTOS_COMPRAS"));
        p->Edit1->setFocus();
        QTest::keyClicks(p->Edit1, QStringLiteral("FEIJ"));
        p->Edit1Change();
        p->DBGrid1->setCurrentIndex(p->DBGrid1->model()->index(0, 0));
        escolhido = true;
        p->escolher();
    });
    w.Image1Click();
    EXPECT_TRUE(escolhido);
    EXPECT_EQ(w.ED_CODIGO->text(), QStringLiteral("11"));
    EXPECT_EQ(w.Edit2->text(), QStringLiteral("FEIJAO 1KG")) << "ED_CODIGOExit ran";
    EXPECT_EQ(w.CurrencyEdit2->text(), QStringLiteral("8,00"));
    EXPECT_EQ(estado.ModoPesquisa, QStringLiteral("PRODUTOS_COMPRAS")) << "kept while the window is open";
    w.btn_cancelarClick();
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(estado.ModoPesquisa.isEmpty()) << "the kept picker freed on close";
}

// The close box and Esc ask once: a purchase in edit keeps the window with one message;
// once cancelled, a closing frees the picker once.
TEST(TFormCompras, ClosingAsksOnceWhicheverWayItComes)
{
    Loja loja;
    qv::ScriptedMessages m(true);
    ContextoCompras ctx;
    int liberado = 0;
    ctx.liberarSeletor = [&liberado] { ++liberado; };
    TForm_compras w(loja.con(), ctx);
    w.show();
    w.btn_novoClick();
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(m.shown().size(), 1u);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(m.shown().size(), 2u);
    w.btn_cancelarClick();
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(liberado, 1);
    EXPECT_EQ(m.shown().size(), 2u);
}

TEST(TFormConcluirC, CashPurchaseIsOnePaidRowAndAFirstDueDateOfTodayAsks)
{
    Loja loja;
    {
        qv::ScriptedMessages m(true);
        PurchaseDraft d(loja.con());
        loja.cabecalho(d);
        d.cabecalho().FORMPG_COM = QStringLiteral("A VISTA");
        loja.adicionar(d, "11", Loja::item("2", "10", "10"));
        PurchaseConclusion c(d, loja.opcoes());
        TForm_concluirC p(c, {QStringLiteral("A VISTA"), QStringLiteral("Dinheiro"), dec("20"), {}, kHoje});
        p.show();
        EXPECT_FALSE(p.ComboBox1->isEnabled());
        EXPECT_FALSE(p.ComboBox2->isEnabled());
        EXPECT_FALSE(p.CMB_BANCOS->isEnabled());
        EXPECT_EQ(p.DateEdit1->text(), QStringLiteral("10/03/2025"));
        EXPECT_EQ(p.Edit_vlrparc1->text(), QStringLiteral("20,00"));
        EXPECT_EQ(p.DBGrid1->horizontalHeaderItem(3)->text(), QStringLiteral("DATA PAGTO"));
        p.Button2Click();
        EXPECT_TRUE(m.texts().isEmpty()) << "no question for a cash purchase due today";
        ASSERT_EQ(p.DBGrid1->rowCount(), 1);
        p.Button1Click();
        EXPECT_TRUE(p.concluida());
        EXPECT_EQ(loja.linhas(QStringLiteral("SELECT FORM_PAG, VLR_PAG, TOTAL_PAG, DATAPAG_PAG, DATA_BAIXA_PAG FROM PAGAR")),
                  QStringList{QStringLiteral("A VISTA|20.00|20.00|10/03/2025|10/03/2025")});
    }
    // "A PRAZO" due today: No keeps the list empty and nothing is written
    qv::ScriptedMessages m(false);
    PurchaseDraft d(loja.con());
    loja.cabecalho(d, 999);
    loja.adicionar(d, "11", Loja::item("1", "10", "10"));
    PurchaseConclusion c(d, loja.opcoes());
    TForm_concluirC p(c, {QStringLiteral("A PRAZO"), QStringLiteral("Duplicata"), dec("10"), {}, kHoje});
    p.ComboBox1->setCurrentText(QStringLiteral("1"));
    p.ComboBox1Exit();
    p.DateEdit1->setText(QStringLiteral("10/03/2025"));
    p.Button2Click();
    EXPECT_EQ(m.texts(), QStringList{kMsgVencimentoHoje});
    EXPECT_EQ(p.DBGrid1->rowCount(), 0);
    EXPECT_FALSE(p.Button1->isEnabled());
    p.close();
    EXPECT_EQ(d.estado(), PurchaseDraft::Estado::Nova) << "closing leaves the purchase unconcluded";
    EXPECT_EQ(loja.contar("PAGAR"), 1);
}

TEST(TFormConcluirC, APlanNoLongerMatchingTheTotalIsDroppedUntilConfirmarAgain)
{
    Loja loja;
    qv::ScriptedMessages m(true);
    PurchaseDraft d(loja.con());
    loja.cabecalho(d);
    loja.adicionar(d, "11", Loja::item("10", "10", "10"));
    PurchaseConclusion c(d, loja.opcoes());
    int ajuda = 0;
    TForm_concluirC::Dados dados{QStringLiteral("A PRAZO"), QStringLiteral("Duplicata"), dec("100"), {}, kHoje};
    dados.abrirAjuda = [&] { ++ajuda; };
    TForm_concluirC p(c, dados);
    p.show();
    QApplication::setActiveWindow(&p);
    QTest::keyClick(&p, Qt::Key_F1);
    EXPECT_EQ(ajuda, 1);
    // after the count the focus goes to the interval, or to the first value for one instalment
    p.ComboBox1->setCurrentText(QStringLiteral("1"));
    p.ComboBox1Exit();
    EXPECT_EQ(QApplication::focusWidget(), p.Edit_vlrparc1);
    p.ComboBox1->setCurrentText(QStringLiteral("2"));
    p.ComboBox1Exit();
    EXPECT_EQ(QApplication::focusWidget(), p.ComboBox2);
    p.DateEdit1->setText(QStringLiteral("10/04/2025"));
    p.ComboBox2->setCurrentText(QStringLiteral("30 DIAS"));
    p.Button2Click();
    ASSERT_EQ(p.DBGrid1->rowCount(), 2);
    ASSERT_TRUE(p.Button1->isEnabled());

    // each plan input changed after "&Confirmar" drops the plan shown
    const std::vector<std::pair<const char *, std::function<void()>>> mudancas = {
        {"total", [&] { digitar(p.Edit_total, QStringLiteral("150,00")); }},
        {"count", [&] { p.ComboBox1->setCurrentText(QStringLiteral("3")); }},
        {"interval", [&] { p.ComboBox2->setCurrentText(QStringLiteral("01 MÊS")); }},
    };
    for (const auto &[nome, mudar] : mudancas) {
        SCOPED_TRACE(nome);
        p.Edit_total->setText(QStringLiteral("100,00"));
        p.ComboBox1->setCurrentText(QStringLiteral("2"));
        p.ComboBox2->setCurrentText(QStringLiteral("30 DIAS"));
        p.Button2Click();
        ASSERT_TRUE(p.Button1->isEnabled());
        mudar();
        EXPECT_FALSE(p.Button1->isEnabled());
        EXPECT_EQ(p.DBGrid1->rowCount(), 0);
        EXPECT_TRUE(p.parcelas().empty());
        QTest::keyClick(&p, Qt::Key_F10); // nothing to conclude
        EXPECT_FALSE(p.concluida());
    }
    EXPECT_EQ(loja.contar("PAGAR"), 0);

    // the probe: 100,00 in 2 confirmed, then 150,00 typed: a plan of the old total is refused
    // by the conclusion itself, and nothing is written
    const auto velho = InstalmentPlan::gerar(dec("100"), 2, std::nullopt, QDate(2025, 4, 10), QStringLiteral("30 DIAS"));
    DadosPagamento pg{QStringLiteral("A PRAZO"), QStringLiteral("Duplicata"), dec("150"), {}, {}};
    EXPECT_FALSE(c.concluirComPagar(pg, velho));
    EXPECT_TRUE(m.last().startsWith(QStringLiteral("As parcelas geradas somam R$ 100,00, mas o total a pagar é R$ 150,00")))
        << m.last().toStdString();
    EXPECT_EQ(loja.contar("PAGAR"), 0);
    EXPECT_EQ(loja.contar("COMPRAS"), 0);

    // "&Confirmar" again on 150,00 concludes with instalments that add up to it
    p.ComboBox1->setCurrentText(QStringLiteral("2"));
    p.ComboBox2->setCurrentText(QStringLiteral("30 DIAS"));
    digitar(p.Edit_total, QStringLiteral("150,00"));
    p.Edit_totalExit();
    p.Button2Click();
    p.Button1Click();
    ASSERT_TRUE(p.concluida()) << m.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT SUM(VLR_PAG) FROM PAGAR")), QStringList{QStringLiteral("150.00")});
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT TOTAL_COM FROM COMPRAS")), QStringList{QStringLiteral("150.00")});
}

TEST(TFormCompras, KeysDatesAndThePaymentListsAsTheOperatorUsesThem)
{
    Loja loja;
    qv::ScriptedMessages m(true);
    ContextoCompras ctx;
    ctx.hoje = kHoje;
    TForm_compras w(loja.con(), ctx);
    w.show();
    QApplication::setActiveWindow(&w);
    w.btn_novoClick();

    // an arrival date that does not exist is refused and kept to be corrected
    w.DATA_COMPRA->setFocus();
    w.DATA_COMPRA->setCursorPosition(0);
    QTest::keyClicks(w.DATA_COMPRA, QStringLiteral("310225"));
    QTest::keyClick(w.DATA_COMPRA, Qt::Key_Tab);
    EXPECT_EQ(m.last(), kMsgDataChegadaInvalida.arg(QStringLiteral("31/02/25")));
    EXPECT_EQ(QApplication::focusWidget(), w.DATA_COMPRA);
    EXPECT_EQ(w.DATA_COMPRA->text(), QStringLiteral("31/02/25"));
    // the mouse on "&CANCELAR(F5)" is not held by the date
    const int mensagens = int(m.shown().size());
    QTest::mouseClick(w.btn_cancelar, Qt::LeftButton);
    EXPECT_EQ(int(m.shown().size()), mensagens);
    EXPECT_TRUE(w.btn_novo->isEnabled()) << "cancelled";
    w.btn_novoClick();
    // corrected, it passes; left empty, it is today
    w.DATA_COMPRA->setFocus();
    w.DATA_COMPRA->setText(QStringLiteral("28/02/25"));
    QTest::keyClick(w.DATA_COMPRA, Qt::Key_Tab);
    EXPECT_EQ(w.DATA_COMPRA->text(), QStringLiteral("28/02/25"));
    w.DATA_COMPRA->clear();
    w.DATA_COMPRA->setFocus();
    QTest::keyClick(w.DATA_COMPRA, Qt::Key_Tab);
    EXPECT_EQ(w.DATA_COMPRA->text(), QStringLiteral("10/03/25"));

    // Enter in the condition and freight-type lists: CIF goes past the freight value to the
    // supplier code, FOB (or none) to the next field
    struct Rota
    {
        QComboBox *lista;
        const char *frete;
        QWidget *destino;
    };
    const Rota rotas[] = {{w.DBComboBox2, "CIF", w.DBEdit6}, {w.DBComboBox1, "CIF", w.DBEdit6},
                          {w.DBComboBox2, "FOB", w.DBComboBox1}, {w.DBComboBox1, "FOB", w.DB_VLRFRETE},
                          {w.DBComboBox1, "", w.DB_VLRFRETE}};
    for (const Rota &r : rotas) {
        SCOPED_TRACE(std::string(r.lista->objectName().toStdString()) + " " + r.frete);
        w.DBComboBox1->setCurrentText(QString::fromLatin1(r.frete));
        r.lista->setFocus();
        QTest::keyClick(r.lista, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), r.destino);
    }

    // amounts take digits and the comma: "1.500" is one thousand five hundred
    digitar(w.DBEdit6, QStringLiteral("1"));
    w.DBEdit6Exit();
    digitar(w.ED_CODIGO, QStringLiteral("1.1"));
    EXPECT_EQ(w.ED_CODIGO->text(), QStringLiteral("11"));
    w.ED_CODIGOExit();
    digitar(w.E_QUANT, QStringLiteral("2"));
    digitar(w.CurrencyEdit2, QStringLiteral("1.500"));
    EXPECT_EQ(w.CurrencyEdit2->text(), QStringLiteral("1500"));
    digitar(w.E_IPI, QStringLiteral("0"));
    digitar(w.E_FRETE, QStringLiteral("0"));
    w.Calcula_custofinal();
    w.BTN_INCLUIRClick();
    ASSERT_EQ(w.draft().linhas().size(), 1u) << m.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w.draft().linhas()[0].CUST_CD, dec("1500"));
    EXPECT_EQ(w.c_totalgeral->text(), QStringLiteral("3.000,00"));
    w.btn_cancelarClick();
}

TEST(TFormCompras, OpeningTheMeansOfPaymentListIsNotLeavingIt)
{
    Loja loja;
    qv::ScriptedMessages m(true);
    TForm_compras w(loja.con(), {});
    w.show();
    QApplication::setActiveWindow(&w);
    w.btn_novoClick();
    w.DBComboBox2->setCurrentText(QStringLiteral("A PRAZO"));
    // the NF-e hand-over leaves the means without a choice; entering it chooses "Nenhum"
    w.CMB_MEIOPAGTO->setCurrentIndex(0);
    w.CMB_MEIOPAGTO->setFocus();
    EXPECT_EQ(w.CMB_MEIOPAGTO->currentText(), QStringLiteral("Nenhum"));
    w.CMB_CONTASPAG->setCurrentIndex(0); // "1-Incluir no Contas a Pagar"
    // the list opened with the mouse and closed by Esc
    QTest::mouseClick(w.CMB_MEIOPAGTO, Qt::LeftButton);
    QWidget *lista = w.CMB_MEIOPAGTO->view()->window();
    ASSERT_TRUE(lista->isVisible());
    QTest::keyClick(w.CMB_MEIOPAGTO->view(), Qt::Key_Escape);
    EXPECT_FALSE(lista->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.CMB_MEIOPAGTO);
    EXPECT_EQ(w.CMB_CONTASPAG->currentIndex(), 0) << "opening and closing the list is not leaving the field";
    // really leaving it on "Nenhum": no payables
    QTest::keyClick(w.CMB_MEIOPAGTO, Qt::Key_Tab);
    EXPECT_EQ(w.CMB_CONTASPAG->currentText(), QStringLiteral("3-Não Incluir no Contas a Pagar"));
    // "A VISTA": entering chooses "Dinheiro", and a choice made in the list stays
    w.DBComboBox2->setCurrentText(QStringLiteral("A VISTA"));
    w.CMB_MEIOPAGTO->setFocus();
    EXPECT_EQ(w.CMB_MEIOPAGTO->currentText(), QStringLiteral("Dinheiro"));
    QTest::mouseClick(w.CMB_MEIOPAGTO, Qt::LeftButton);
    ASSERT_TRUE(lista->isVisible());
    w.CMB_MEIOPAGTO->view()->setCurrentIndex(w.CMB_MEIOPAGTO->model()->index(3, 0)); // "Cheque"
    QTest::keyClick(w.CMB_MEIOPAGTO->view(), Qt::Key_Return);
    EXPECT_EQ(w.CMB_MEIOPAGTO->currentText(), QStringLiteral("Cheque"));
    EXPECT_EQ(w.CMB_CONTASPAG->currentIndex(), 0);
    w.btn_cancelarClick();
}
