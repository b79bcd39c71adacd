// The point of sale driven offscreen on a real database with the real login and sale-closing
// windows: cash states, retail and wholesale, removal and cancel with and without the right,
// the discount limit and the supervisor's grant, a surcharge handed over, a sale rung up by
// keyboard only and concluded, and a grab of the window.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/login/login.h"
#include "qv/login/tform_acesso.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"
#include "qv/report/document.h"
#include "qv/sales/closing/tform_fechavenda.h"
#include "qv/sales/pdv/tform_pdv.h"
#include "qv/sales/testing/salesfixture.h"
#include "qv/settings/registry.h"
#include "qv/stock/picker/tform_consprod.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace qv::sales::pdv;
using qv::Decimal;
using qv::sales::testing::LojaTeste;

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

void sql(qv::db::Connection &c, const QString &s)
{
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) { qv::db::Query(tr, s).execute(); });
}

// The next login window shown is answered by `usuario`.
void responderLogin(const QString &usuario, const QString &senha)
{
    auto responder = std::make_shared<std::function<void()>>();
    *responder = [=] {
        for (QWidget *j : QApplication::topLevelWidgets()) {
            auto *f = qobject_cast<qv::login::TForm_acesso *>(j);
            if (!f || !f->isVisible())
                continue;
            f->ComboBox1->setCurrentIndex(f->ComboBox1->findText(usuario));
            f->MaskEdit2->setText(senha);
            f->IMG_ACESSO->click();
            return;
        }
        QTimer::singleShot(0, *responder);
    };
    QTimer::singleShot(0, *responder);
}

// The next sale-closing window shown is handed to `f` (which closes or concludes it).
void quandoFechamento(std::function<void(qv::sales::closing::TForm_fechaVenda &)> f)
{
    auto tentar = std::make_shared<std::function<void()>>();
    *tentar = [=] {
        for (QWidget *j : QApplication::topLevelWidgets()) {
            auto *w = qobject_cast<qv::sales::closing::TForm_fechaVenda *>(j);
            if (w && w->isVisible()) {
                f(*w);
                return;
            }
        }
        QTimer::singleShot(0, *tentar);
    };
    QTimer::singleShot(0, *tentar);
}

struct Caixa
{
    qv::datamodule::TestDataModule t;
    LojaTeste loja{t.dm.CONEX};
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado{sessao};
    int ana = 0, beto = 0, gerente = 0;
    std::unique_ptr<TForm_PDV> w;

    explicit Caixa(const std::function<void()> &antesDeAbrir = {})
    {
        using qv::datamodule::inserirOperador;
        ana = inserirOperador(t.dm.CONEX, QStringLiteral("ANA"), QStringLiteral("a"), 2);
        beto = inserirOperador(t.dm.CONEX, QStringLiteral("BETO"), QStringLiteral("b"), 2);
        gerente = inserirOperador(t.dm.CONEX, QStringLiteral("GERENTE"), QStringLiteral("g"), 1);
        sql(t.dm.CONEX, QStringLiteral("UPDATE OPERADOR SET LIMITE_DESC = 5 WHERE USUARIO = 'ANA'"));
        sql(t.dm.CONEX, QStringLiteral("UPDATE OPERADOR SET LIMITE_DESC = 8, PERM_EXC_VEDIT = 1 WHERE USUARIO = 'BETO'"));
        sql(t.dm.CONEX, QStringLiteral("UPDATE OPERADOR SET LIMITE_DESC = 15, PERM_VALE = 0 WHERE USUARIO = 'GERENTE'"));
        sql(t.dm.CONEX, QStringLiteral("UPDATE PRODUTOS SET PV_PRAZO_PROD = PV_VISTA_PROD"));
        estado.cfg.CfgVdPesqAvAp = QStringLiteral("AV");
        estado.EmpNomeFantasia = QStringLiteral("MERCADINHO SÃO JOÃO");
        qv::ScriptedMessages m;
        auto op = qv::login::conferirSenha(t.dm.CONEX, QStringLiteral("ANA"), QStringLiteral("a"));
        qv::login::CarregarOperador(sessao, *op, t.dm, 0);
        if (antesDeAbrir)
            antesDeAbrir();
        w = std::make_unique<TForm_PDV>(t.dm, estado);
        w->show();
        QApplication::setActiveWindow(w.get());
    }

    void digitar(const QString &codigo)
    {
        w->C_CODIGO->setFocus();
        w->C_CODIGO->setText(codigo);
        QTest::keyClick(w->C_CODIGO, Qt::Key_Return);
    }
    void tecla(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QApplication::setActiveWindow(w.get());
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w.get(), Qt::Key(k), m);
    }
    int linhas() const { return w->venda().aberta() ? int(w->venda().linhas().size()) : 0; }
};

TEST(TForm_PDV, OpensAsATillAndKeepsTheCompanyFont)
{
    Caixa c([] {
        auto chave = qv::Registry::machine(TForm_PDV::kChaveFonte);
        chave.writeString(QStringLiteral("TAM_FONTE"), QStringLiteral("30"));
    });
    EXPECT_EQ(c.w->status(), kCaixaLivre);
    EXPECT_EQ(c.w->LBL_OPERADOR->text(), QStringLiteral("ANA"));
    EXPECT_EQ(c.w->LBL_NOME_EMPRESA->text(), QStringLiteral("MERCADINHO SÃO JOÃO"));
    EXPECT_EQ(c.w->LBL_NOME_EMPRESA->font().pointSize(), 30);
    EXPECT_EQ(c.w->ComboBox1->currentText(), QStringLiteral("0-Dinheiro"));
    EXPECT_FALSE(c.w->Btn_confirmar->isEnabled());
    EXPECT_TRUE(c.w->C_PRECO->isReadOnly());      // ANA may not type over prices
    EXPECT_EQ(QApplication::focusWidget(), c.w->C_CODIGO);
    // the font panel: a bad size, then one kept for the next opening
    qv::ScriptedMessages m;
    c.w->mostrarPainelFonte();
    EXPECT_TRUE(c.w->Panel_Fonte->isVisible());
    c.w->escolherFonte(QStringLiteral("x"));
    EXPECT_EQ(m.last(), msg::kFonteFalha);
    EXPECT_EQ(c.w->CMB_FONTE_EMP->currentText(), QStringLiteral("26"));
    c.w->CMB_FONTE_EMP->setCurrentText(QStringLiteral("20"));
    c.w->confirmarFonte();
    EXPECT_FALSE(c.w->Panel_Fonte->isVisible());
    EXPECT_EQ(qv::Registry::machine(TForm_PDV::kChaveFonte).readString(QStringLiteral("TAM_FONTE")), QStringLiteral("20"));
    // the code column follows UpDown1
    c.digitar(QStringLiteral("1"));
    c.w->UpDown1->setValue(1);
    EXPECT_EQ(c.w->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("CÓD.BARRA"));
    EXPECT_EQ(c.w->DBGrid1->model()->index(0, 0).data().toString(), QStringLiteral("7890000000011"));
    EXPECT_EQ(c.estado.ModoCodigo, 1);
    c.w->UpDown1->setValue(2);
    EXPECT_EQ(c.w->DBGrid1->model()->index(0, 0).data().toString(), QStringLiteral("1"));
}

TEST(TForm_PDV, CashClosedAndReopenedByAnotherOperator)
{
    Caixa c;
    qv::ScriptedMessages m(true);
    c.digitar(QStringLiteral("1"));
    ASSERT_EQ(c.linhas(), 1);
    EXPECT_EQ(c.w->status(), kProximoProduto);
    // F11 and F3 refused while the sale has a line
    c.tecla(Qt::Key_F11);
    EXPECT_EQ(m.last(), msg::kVarejoAtacado);
    c.tecla(Qt::Key_F3);
    EXPECT_EQ(m.last(), msg::kDadosNaTela);
    // F4 without PERM_EXC_VEDIT is refused after the question
    c.tecla(Qt::Key_F4);
    EXPECT_EQ(m.last(), msg::kSemPermCancelar);
    EXPECT_EQ(c.linhas(), 1);
    // removing needs the same right: a grant gives it for one removal
    responderLogin(QStringLiteral("GERENTE"), QStringLiteral("g"));
    c.tecla(Qt::Key_F5, Qt::ControlModifier);
    ASSERT_EQ(c.sessao.AutorizacaoTemp, 1);
    EXPECT_EQ(c.sessao.AutTempAltVenda, 1);
    EXPECT_FALSE(c.w->C_PRECO->isReadOnly());     // the approver may type over the price
    c.w->excluirItem();
    EXPECT_EQ(c.linhas(), 0);
    EXPECT_EQ(c.w->status(), kCaixaLivre);
    EXPECT_EQ(c.w->LBL_TOTAL->text(), QStringLiteral("R$ 0,00"));
    EXPECT_EQ(c.sessao.AutorizacaoTemp, 0);
    EXPECT_EQ(c.sessao.AutTempAltVenda, 0);
    EXPECT_TRUE(c.t.dm.ModoAcesso.isEmpty());
    EXPECT_TRUE(c.w->C_PRECO->isReadOnly());

    // F11 with no line switches to wholesale and back
    c.tecla(Qt::Key_F11);
    EXPECT_TRUE(c.w->LBL_ATACADO->isVisible());
    c.tecla(Qt::Key_F11);
    EXPECT_FALSE(c.w->LBL_ATACADO->isVisible());

    // the cash closes: fields hidden, no operator
    c.tecla(Qt::Key_F3);
    EXPECT_EQ(c.w->status(), kCaixaFechado);
    EXPECT_EQ(c.sessao.CodOperador, 0);
    EXPECT_FALSE(c.w->C_CODIGO->isVisible());
    EXPECT_TRUE(c.w->LBL_OPERADOR->text().isEmpty());
    // reopened by BETO: his level, limit and rights
    responderLogin(QStringLiteral("BETO"), QStringLiteral("b"));
    c.w->abrirFecharCaixa();
    EXPECT_EQ(c.w->status(), kCaixaLivre);
    EXPECT_EQ(c.sessao.CodOperador, c.beto);
    EXPECT_EQ(c.w->LBL_OPERADOR->text(), QStringLiteral("BETO"));
    EXPECT_EQ(c.sessao.LimiteDescOperador, 8);
    EXPECT_EQ(c.w->direitos().PERM_EXC_VEDIT, 1);
    EXPECT_TRUE(c.w->C_CODIGO->isVisible());
    // BETO may cancel a sale
    c.digitar(QStringLiteral("3*1"));
    ASSERT_EQ(c.linhas(), 1);
    EXPECT_EQ(c.w->venda().linhas()[0].QT_VD, 3);
    m.shown();
    c.tecla(Qt::Key_F4);
    EXPECT_EQ(m.last(), msg::kCancelarVenda);
    EXPECT_FALSE(c.w->venda().aberta());
    EXPECT_EQ(c.w->status(), kCaixaLivre);
    EXPECT_EQ(c.w->C_SUBTOTAL->text(), QStringLiteral("0,00"));
}

TEST(TForm_PDV, F3WhileAWeighedProductWaitsDoesNothing)
{
    Caixa c;
    sql(c.t.dm.CONEX, QStringLiteral("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_VISTA_PROD, PV_PRAZO_PROD, "
                                     "ESTOQ_PROD, USAR_PROD) VALUES (153, 'QUEIJO MINAS', 'KG', 20, 20, 100, 'S')"));
    qv::ScriptedMessages m(true);
    c.digitar(QStringLiteral("153"));
    ASSERT_TRUE(c.w->entrada().aguardandoQuantidade());
    EXPECT_EQ(QApplication::focusWidget(), c.w->C_QUANT);
    EXPECT_FALSE(c.w->C_PRECO->isReadOnly());     // the amount may be typed for a weighed product
    c.tecla(Qt::Key_F3);
    EXPECT_EQ(c.w->status(), kCaixaLivre);
    EXPECT_TRUE(m.texts().isEmpty());
    // the weight typed gives the amount; Enter, Enter adds the line
    c.w->C_QUANT->selectAll();
    QTest::keyClicks(c.w->C_QUANT, QStringLiteral("0,5"));
    EXPECT_EQ(c.w->C_PRECO->text(), QStringLiteral("10,00"));
    QTest::keyClick(c.w->C_QUANT, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), c.w->C_PRECO);
    QTest::keyClick(c.w->C_PRECO, Qt::Key_Return);
    ASSERT_EQ(c.linhas(), 1);
    EXPECT_EQ(c.w->venda().linhas()[0].TOTAL_VD, 10);
    EXPECT_EQ(c.w->venda().linhas()[0].VLR_VD, 20);
    EXPECT_TRUE(c.w->C_PRECO->isReadOnly());
}

TEST(TForm_PDV, F7PicksAProductAndTheLookUpRunsAfterThePickerClosed)
{
    Caixa c;
    qv::ScriptedMessages m(true);
    QStringList visto;
    QTimer::singleShot(0, [&] {
        auto *p = qobject_cast<qv::stock::picker::TForm_consprod *>(QApplication::activeModalWidget());
        ASSERT_NE(p, nullptr);
        p->Edit1->setFocus();
        QTest::keyClicks(p->Edit1, QStringLiteral("CADERNO"));
        p->escolher();
        visto << QStringLiteral("escolheu");
    });
    c.w->C_CODIGO->setText(QStringLiteral("3*"));   // a quantity typed before the search stays
    c.tecla(Qt::Key_F7);
    EXPECT_EQ(c.estado.ModoPesquisa, QStringLiteral("PDV"));
    QApplication::processEvents();
    EXPECT_EQ(visto, QStringList{QStringLiteral("escolheu")});
    ASSERT_EQ(c.linhas(), 1);
    EXPECT_EQ(c.w->venda().linhas()[0].CODPROD_VD, LojaTeste::kParteA);
    EXPECT_EQ(c.w->venda().linhas()[0].QT_VD, 3);
    // leaving the window frees the picker and its key
    sql(c.t.dm.CONEX, QStringLiteral("UPDATE OPERADOR SET PERM_EXC_VEDIT = 1 WHERE USUARIO = 'ANA'"));
    c.sessao.AutorizacaoTemp = 1;
    c.w->close();
    EXPECT_TRUE(c.estado.ModoPesquisa.isEmpty());
}

TEST(TForm_PDV, ClosingWithTheCashClosedAsksForALogin)
{
    Caixa c;
    qv::ScriptedMessages m(true);
    c.tecla(Qt::Key_F3);
    ASSERT_TRUE(c.w->caixaFechado());
    // the login is given up: the window stays
    auto desistir = std::make_shared<std::function<void()>>();
    *desistir = [desistir] {
        for (QWidget *j : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<qv::login::TForm_acesso *>(j); f && f->isVisible()) {
                f->reject();
                return;
            }
        QTimer::singleShot(0, *desistir);
    };
    QTimer::singleShot(0, *desistir);
    c.w->close();
    EXPECT_TRUE(c.w->isVisible());
    EXPECT_EQ(m.texts().last(), msg::kCaixaFechadoSair);
    // with a login it closes
    responderLogin(QStringLiteral("ANA"), QStringLiteral("a"));
    c.w->close();
    EXPECT_FALSE(c.w->isVisible());
    EXPECT_EQ(c.sessao.CodOperador, c.ana);
}

TEST(TForm_PDV, LeavingWithASaleNeedsTheRight)
{
    Caixa c;
    qv::ScriptedMessages m(true);
    c.digitar(QStringLiteral("1"));
    c.w->close();
    EXPECT_TRUE(c.w->isVisible());
    EXPECT_EQ(m.last(), msg::kSemPermSair);
    sql(c.t.dm.CONEX, QStringLiteral("UPDATE OPERADOR SET PERM_EXC_VEDIT = 1 WHERE USUARIO = 'ANA'"));
    c.w->abrirFecharCaixa();   // refused (a sale on screen): the rights are not read here
    c.w->close();
    EXPECT_TRUE(c.w->isVisible());
    c.sessao.AutorizacaoTemp = 1;
    c.w->close();
    EXPECT_FALSE(c.w->isVisible());
    EXPECT_FALSE(c.w->venda().aberta());
    EXPECT_EQ(c.sessao.AutorizacaoTemp, 0);
}

TEST(TForm_PDV, DiscountLimitAndTheGrantLastOneSale)
{
    Caixa c;
    qv::ScriptedMessages m(true);
    c.digitar(QStringLiteral("10*1"));     // 10 x 10,00
    ASSERT_EQ(c.w->C_SUBTOTAL->text(), QStringLiteral("100,00"));
    c.w->ED_DESC->setFocus();
    QTest::keyClicks(c.w->ED_DESC, QStringLiteral("10"));
    EXPECT_EQ(c.w->status(), kConcluindo);
    EXPECT_EQ(c.w->C_DESCONTO->text(), QStringLiteral("10,00"));
    EXPECT_EQ(c.w->LBL_TOTAL->text(), QStringLiteral("R$ 90,00"));
    c.tecla(Qt::Key_F8);
    EXPECT_EQ(m.last(), msg::semPermissaoDesconto(QStringLiteral("10")));
    EXPECT_EQ(QApplication::focusWidget(), c.w->C_CODIGO);

    // the grant of a manager with a limit of 15: the closing window opens with the discount
    responderLogin(QStringLiteral("GERENTE"), QStringLiteral("g"));
    c.tecla(Qt::Key_F5, Qt::ControlModifier);
    ASSERT_EQ(c.sessao.AutTempLimiteDesc, 15);
    Decimal desconto;
    quandoFechamento([&](qv::sales::closing::TForm_fechaVenda &f) {
        desconto = f.estado().ValorDesconto;
        f.reject();
    });
    c.tecla(Qt::Key_F8);
    EXPECT_EQ(desconto, 10);
    // back without a conclusion: the sale stays, no more items
    EXPECT_FALSE(c.w->Btn_confirmar->isEnabled());
    c.digitar(QStringLiteral("1"));
    EXPECT_EQ(m.last(), qv::sales::itementry::msg::kCupomFinalizado);
    EXPECT_EQ(c.linhas(), 1);
    // F4 (the grant allows it) ends the sale and the grant with it
    c.tecla(Qt::Key_F4);
    EXPECT_FALSE(c.w->venda().aberta());
    EXPECT_EQ(c.sessao.AutorizacaoTemp, 0);
    EXPECT_EQ(c.sessao.AutTempLimiteDesc, 0);
    // the next sale: 10 % is refused again
    c.digitar(QStringLiteral("10*1"));
    c.w->ED_DESC->setFocus();
    QTest::keyClicks(c.w->ED_DESC, QStringLiteral("10"));
    m.shown();
    c.tecla(Qt::Key_F8);
    EXPECT_EQ(m.last(), msg::semPermissaoDesconto(QStringLiteral("10")));
    // a new item drops the discount
    c.digitar(QStringLiteral("1"));
    EXPECT_EQ(c.w->ED_DESC->text(), QStringLiteral("0"));
    EXPECT_EQ(c.w->LBL_TOTAL->text(), QStringLiteral("R$ 110,00"));
}

TEST(TForm_PDV, SurchargeIsHandedOverAsANegativeDiscount)
{
    Caixa c;
    qv::ScriptedMessages m(true);
    sql(c.t.dm.CONEX, QStringLiteral("UPDATE OPERADOR SET LIMITE_DESC = 10 WHERE USUARIO = 'ANA'"));
    c.w->abrirFecharCaixa();
    responderLogin(QStringLiteral("ANA"), QStringLiteral("a"));
    c.w->abrirFecharCaixa();
    ASSERT_EQ(c.sessao.LimiteDescOperador, 10);
    c.digitar(QStringLiteral("20*1"));     // 20 x 10,00
    ASSERT_EQ(c.w->C_SUBTOTAL->text(), QStringLiteral("200,00"));
    c.w->CMB_DC->setCurrentIndex(1);
    c.w->ED_DESC->setFocus();
    QTest::keyClicks(c.w->ED_DESC, QStringLiteral("10"));
    EXPECT_EQ(c.w->LBL_TOTAL->text(), QStringLiteral("R$ 220,00"));
    // the amount typed gives the percentage back
    c.w->C_DESCONTO->setFocus();
    c.w->C_DESCONTO->selectAll();
    QTest::keyClicks(c.w->C_DESCONTO, QStringLiteral("30"));
    EXPECT_EQ(c.w->ED_DESC->text(), QStringLiteral("15"));
    c.w->C_DESCONTO->selectAll();
    QTest::keyClicks(c.w->C_DESCONTO, QStringLiteral("20"));
    EXPECT_EQ(c.w->ED_DESC->text(), QStringLiteral("10"));
    qv::sales::EstadoFechamento visto;
    quandoFechamento([&](qv::sales::closing::TForm_fechaVenda &f) {
        visto = f.estado();
        f.reject();
    });
    c.tecla(Qt::Key_F8);
    EXPECT_EQ(visto.ValorDesconto, -20);
    EXPECT_EQ(visto.PercDesconto, -10);
    EXPECT_EQ(visto.TotalVenda, 220);
    EXPECT_EQ(visto.Subtotal, 200);
}

TEST(TForm_PDV, ASaleByKeyboardOnlyConcluded)
{
    Caixa c;
    qv::ScriptedMessages m(true);
    c.estado.cfg.CfgTipoPapel = QStringLiteral("BOBINA");
    c.estado.cfg.CfgImpriVias = 1;
    c.estado.ImpComprovante = QStringLiteral("1");
    qv::printing::setPrinterList([] { return QStringList{QStringLiteral("PDF"), QStringLiteral("TERMICA")}; });
    QStringList impressos;
    qv::printing::setPrintHandler([&](const qv::report::Document &, const QString &impressora, QString *) {
        impressos << impressora;
        return true;
    });
    // scans of a barcode, a quantity typed with "*", a code
    auto digitarTeclas = [&](const QString &t) {
        QApplication::setActiveWindow(c.w.get());
        ASSERT_TRUE(c.w->focusWidget());
        QTest::keyClicks(c.w->focusWidget(), t);
        QTest::keyClick(c.w->focusWidget(), Qt::Key_Return);
    };
    digitarTeclas(QStringLiteral("7890000000011"));
    digitarTeclas(QStringLiteral("2*4"));
    digitarTeclas(QStringLiteral("3*5"));
    ASSERT_EQ(c.linhas(), 3);
    EXPECT_EQ(c.w->LBL_TOTAL->text(), QStringLiteral("R$ 46,00"));
    EXPECT_EQ(c.w->LBL_TOTALPROD->text(), QStringLiteral("R$ 6,00"));
    const int numero = c.w->numVenda().toInt();
    ASSERT_GT(numero, 0);
    quandoFechamento([&](qv::sales::closing::TForm_fechaVenda &f) {
        f.Check_comprove->setChecked(true);
        QApplication::setActiveWindow(&f);
        QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_F8);
        if (f.isVisible()) {   // not concluded: the test fails below, the window goes
            ADD_FAILURE() << "closing window still open: " << qv::Messages::shown().back().text.toStdString();
            f.reject();
        }
    });
    c.tecla(Qt::Key_F8);
    EXPECT_TRUE(m.texts().contains(QStringLiteral("     Venda Concluída com sucesso!     ")));
    EXPECT_EQ(c.w->status(), kCaixaLivre);
    EXPECT_EQ(c.linhas(), 0);
    EXPECT_EQ(c.w->LBL_TOTAL->text(), QStringLiteral("R$ 0,00"));
    EXPECT_EQ(c.loja.linhas(QStringLiteral("SELECT VLR_TOTAL_VEN, MODO_VEN, COD_OPER_VEN FROM VENDAS WHERE AUTOCOD_VEN = :N"),
                            {{QStringLiteral("N"), numero}}).size(), 1);
    const auto v = c.loja.linhas(QStringLiteral("SELECT VLR_TOTAL_VEN, MODO_VEN, COD_OPER_VEN FROM VENDAS WHERE AUTOCOD_VEN = :N"),
                                 {{QStringLiteral("N"), numero}});
    EXPECT_EQ(qv::db::toDecimal(v[0].value(QStringLiteral("VLR_TOTAL_VEN"))), 46);
    EXPECT_EQ(v[0].value(QStringLiteral("MODO_VEN")).toString(), QStringLiteral("VAR"));
    EXPECT_EQ(v[0].value(QStringLiteral("COD_OPER_VEN")).toInt(), c.ana);
    EXPECT_EQ(c.loja.estoque(1), 99);
    EXPECT_EQ(c.loja.estoque(4), 98);
    EXPECT_EQ(c.loja.estoque(5), 97);
    EXPECT_EQ(c.loja.linhas(QStringLiteral("SELECT CODPROD_VD FROM VENDAS_DET WHERE COD_VD = :N"), {{QStringLiteral("N"), numero}}).size(), 3);
    // the receipt went to the receipt printer
    EXPECT_EQ(impressos, QStringList{QStringLiteral("TERMICA")}) << m.texts().join('|').toStdString();
    qv::printing::setPrintHandler({});
    qv::printing::setPrinterList({});
    // the next sale starts at once
    digitarTeclas(QStringLiteral("1"));
    EXPECT_EQ(c.linhas(), 1);
    EXPECT_NE(c.w->numVenda().toInt(), numero);
}

TEST(TForm_PDV, DeliveryAddressAndTheProductRegisterNeedTheirContext)
{
    Caixa c;
    qv::ScriptedMessages m(true);
    c.tecla(Qt::Key_F9);
    EXPECT_EQ(m.last(), msg::kSemPedido);
    c.digitar(QStringLiteral("1"));
    c.w->DBGrid1->setCurrentIndex(c.w->DBGrid1->model()->index(0, 1));
    c.sessao.PermAcCadProd = 0;
    c.w->verCadastroProduto();
    EXPECT_EQ(m.last(), msg::kSemAcessoProdutos);
    // the address typed in F9 goes into the sale in edit
    QTimer::singleShot(0, [] {
        for (QWidget *j : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(j); d && d->isVisible() && d->objectName() != QLatin1String("TForm_PDV")) {
                auto *memo = d->findChild<QWidget *>(QStringLiteral("Memo1"));
                ASSERT_NE(memo, nullptr);
                QMetaObject::invokeMethod(memo, "setPlainText", Q_ARG(QString, QStringLiteral("RUA DAS FLORES, 10")));
                auto *ok = d->findChild<QPushButton *>(QStringLiteral("btn_confirma"));
                ASSERT_NE(ok, nullptr);
                ok->click();
                return;
            }
    });
    c.tecla(Qt::Key_F9);
    EXPECT_EQ(c.w->venda().mestre().END_ENTREGA_VEN, QStringLiteral("RUA DAS FLORES, 10"));
}

TEST(TForm_PDV, Grab)
{
    Caixa c;
    qv::ScriptedMessages m(true);
    c.w->resize(1366, 768);
    c.digitar(QStringLiteral("7890000000011"));
    QTimer::singleShot(0, [] {
        for (QWidget *j : QApplication::topLevelWidgets())
            if (auto *g = qobject_cast<QDialog *>(j); g && g->isVisible() && g->objectName() != QLatin1String("TForm_PDV")) {
                QTest::keyClick(g, Qt::Key_Escape);
                return;
            }
    });
    c.digitar(QStringLiteral("2*2"));
    c.digitar(QStringLiteral("3*3"));
    c.digitar(QStringLiteral("4"));
    QApplication::processEvents();
    EXPECT_LE(c.w->minimumSizeHint().width(), 1366);
    EXPECT_LE(c.w->minimumSizeHint().height(), 768);
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    EXPECT_TRUE(c.w->grab().save(QStringLiteral(QV_GRAB_DIR "/tform_pdv.png")));
}

} // namespace

// "PAGAR COM": an arrow key with the list closed only moves the choice and Enter goes on to
// the next control; a choice made in the opened list confirms the sale at once.
TEST(TForm_PDV, PagarComConfirmsWhenItsListClosesOnAChoice)
{
    Caixa c;
    qv::ScriptedMessages m(true);
    c.digitar(QStringLiteral("1"));
    ASSERT_EQ(c.linhas(), 1);
    int aberturas = 0;
    QString forma;
    quandoFechamento([&](qv::sales::closing::TForm_fechaVenda &f) {
        ++aberturas;
        forma = f.LBL_MEIOPAGTO->text();
        f.reject();
    });
    QApplication::setActiveWindow(c.w.get());
    c.w->ComboBox1->setFocus();
    QTest::keyClick(c.w->ComboBox1, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(c.w->ComboBox1->currentText(), QStringLiteral("1-Crediário"));
    EXPECT_EQ(aberturas, 0);
    QTest::keyClick(c.w->ComboBox1, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(aberturas, 0);
    EXPECT_NE(QApplication::focusWidget(), c.w->ComboBox1);

    c.w->ComboBox1->showPopup();
    QAbstractItemView *lista = c.w->ComboBox1->view();
    ASSERT_TRUE(lista->isVisible());
    QTest::keyClick(lista, Qt::Key_Down);
    QTest::keyClick(lista, Qt::Key_Return);
    for (int i = 0; i < 50 && aberturas == 0; ++i)
        QApplication::processEvents();
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(forma, QStringLiteral("Cartão"));
}

// A pre-sale loaded at the till brings the customer it was booked for to the closing window.
TEST(TForm_PDV, ALoadedPreSaleBringsItsCustomer)
{
    Caixa c;
    qv::ScriptedMessages m(true);
    sql(c.t.dm.CONEX, QStringLiteral("INSERT INTO VENDAS (AUTOCOD_VEN, DATA_VEN, CODCLI_VEN, TIPO_VEN, MEIO_PAGTO_VEN, "
                                     "VLR_TOTAL_VEN, STATUS_VEN, MODO_VEN) VALUES (700, CURRENT_DATE, 1, 'Produtos', "
                                     "'PRE-VENDA', 10, 'PRE-VENDA', 'VAR')"));
    sql(c.t.dm.CONEX, QStringLiteral("INSERT INTO VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD, VLR_VD, TOTAL_VD) "
                                     "VALUES (7001, 700, 1, 1, 10, 10)"));
    EXPECT_TRUE(c.w->codigoCliente().isEmpty());
    ASSERT_TRUE(c.w->carregarVenda(700));
    qv::sales::closing::TForm_fechaVenda f(c.t.dm, c.estado, *c.w);
    EXPECT_EQ(f.CODCLI_GERAL->text(), QStringLiteral("1"));
    EXPECT_EQ(f.ED_CLIENTE->text(), QStringLiteral("MARIA APARECIDA"));
    EXPECT_EQ(f.LBL_DIA_VENC->text(), QStringLiteral("10"));
}
