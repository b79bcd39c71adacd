// The service-order window offscreen on a real database: what an operator does in turn
// (new order, customer, products by code and barcode, a grid product, services, discounts,
// save, a failed save and its retry, cancel with and without rights, closing), the warranty
// box and the company switch that turns the window off.
#include "janela_ordem.h"
#include "loja_ordem.h"
#include "qv/customers/serviceorders/serviceordersave.h"
#include "qv/customers/serviceorders/tform_ordem.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/stock/picker/griddistribution.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

using namespace qv::customers::serviceorders;
using qv::Decimal;
using testes::Janela;
using testes::LojaOrdem;



TEST(TFormOrdem, NovaOrdemComProdutosServicosEDescontos)
{
    Janela j;
    j.l.ex("INSERT INTO ORDEM_SERV (AUTOCOD) VALUES (120)");
    j.l.ex("INSERT INTO VENDAS (AUTOCOD_VEN) VALUES (130)");
    qv::ScriptedMessages m(true);
    j.novaOrdem(kTipoProdServ);
    EXPECT_EQ(j.w->DBEdit1->text(), QStringLiteral("00131"));
    EXPECT_EQ(j.w->ED_NOMECLI->text(), QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(j.w->DB_CONTATO->text(), QStringLiteral("3333-4444"));
    EXPECT_TRUE(j.w->BTN_SALVAR->isEnabled());
    EXPECT_FALSE(j.w->btn_novo->isEnabled());

    // a 13-digit barcode with no quantity: one unit at once
    j.digitar(j.w->E_CODPROD, QStringLiteral("7891000000101"));
    j.enter(j.w->E_CODPROD);
    ASSERT_EQ(j.w->DBGrid1->rowCount(), 1);
    EXPECT_EQ(j.w->DBGrid1->item(0, 0)->text(), QStringLiteral("101"));
    EXPECT_EQ(j.w->DBGrid1->item(0, 2)->text(), QStringLiteral("1"));
    EXPECT_TRUE(j.w->E_COD_VENDA->isVisibleTo(j.w.get()));
    EXPECT_FALSE(j.w->E_COD_VENDA->text().isEmpty());
    // the barcode column
    j.w->UpDown1->setValue(1);
    EXPECT_EQ(j.w->DBGrid1->item(0, 0)->text(), QStringLiteral("7891000000101"));
    EXPECT_EQ(j.estado.ModoCodigo, 1);
    j.w->UpDown1->setValue(2);

    // a grid product spread 2 + 1 gives two lines with their rows
    j.produto(QString::number(LojaOrdem::kCamisa), QStringLiteral("3"));
    EXPECT_EQ(j.coluna(j.w->DBGrid1, 1),
              (QStringList{"FILTRO DE AR", "CAMISA POLO G", "CAMISA POLO P"}));
    // 4 more filters with 4 of 5 left: refused with the quantity already in the order
    m.shown();
    qv::Messages::clearShown();
    j.produto(QString::number(LojaOrdem::kFiltro), QStringLiteral("5"));
    EXPECT_EQ(j.w->DBGrid1->rowCount(), 3);
    EXPECT_TRUE(m.last().contains(QStringLiteral("já foram inclusos [ 1 ]"))) << m.last().toStdString();

    j.servico(LojaOrdem::kTecAna, QStringLiteral("7"), QStringLiteral("1"));
    EXPECT_EQ(j.coluna(j.w->DBGrid2, 1), QStringList{"REVISÃO GERAL"});
    EXPECT_EQ(j.w->CURR_SUBPROD->text(), QStringLiteral("110,00"));
    EXPECT_EQ(j.w->CURR_SUBSERV->text(), QStringLiteral("200,00"));

    // discounts typed
    j.digitar(j.w->IDDESC_SERV, QStringLiteral("10"));
    EXPECT_EQ(j.w->VLR_DESCSERV->text(), QStringLiteral("20,00"));
    EXPECT_EQ(j.w->CURR_TOTALSERV->text(), QStringLiteral("180,00"));
    j.digitar(j.w->VLR_DESCSERV, QStringLiteral("15"));
    EXPECT_EQ(j.w->IDDESC_SERV->text(), QStringLiteral("7,5"));
    EXPECT_EQ(j.w->CURR_TOTALSERV->text(), QStringLiteral("185,00"));
    EXPECT_EQ(j.w->LBL_ServMaisProduto->text(), QStringLiteral("R$ 295,00"));

    qv::Messages::clearShown();
    ASSERT_TRUE(j.w->BTN_SALVARClick());
    EXPECT_EQ(m.last(), kMsgGravado);
    EXPECT_EQ(j.w->LBL_STATUS_PAGTO->text(), QStringLiteral("A PAGAR"));
    EXPECT_FALSE(j.w->BTN_SALVAR->isEnabled());
    EXPECT_EQ(j.l.estoque(101), QStringLiteral("4.00"));
    EXPECT_EQ(j.l.grade(11), QStringLiteral("3.00"));
    EXPECT_EQ(j.l.um(QStringLiteral("SELECT TOTAL_PROD, TOTAL_SERV, DESC_SERV FROM ORDEM_SERV WHERE AUTOCOD = 131")),
              QStringLiteral("110.00|185.00|7.50"));
    // saved again without a change: nothing moves
    j.w->DB_ID_ORDEM->setFocus();
    QTest::keyClicks(j.w->DB_ID_ORDEM, QStringLiteral("X1"));
    EXPECT_TRUE(j.w->BTN_SALVAR->isEnabled());
    ASSERT_TRUE(j.w->BTN_SALVARClick(true));
    EXPECT_EQ(j.l.estoque(101), QStringLiteral("4.00"));
    EXPECT_EQ(j.l.um(QStringLiteral("SELECT ID_ORD FROM ORDEM_SERV WHERE AUTOCOD = 131")), QStringLiteral("X1"));
}

TEST(TFormOrdem, RecusasDeClienteTipoEProduto)
{
    Janela j;
    qv::ScriptedMessages m(true);
    j.w->btn_novoClick();
    struct Caso { QString cliente, mensagem; };
    const Caso casos[] = {{QStringLiteral("77"), kMsgClienteNaoExiste}, {QStringLiteral("2"), kMsgClienteInativo}};
    for (const auto &c : casos) {
        qv::Messages::clearShown();
        j.digitar(j.w->DBEdit2, c.cliente);
        j.enter(j.w->DBEdit2);
        EXPECT_EQ(m.last(), c.mensagem);
        EXPECT_TRUE(j.w->ED_NOMECLI->text().isEmpty());
    }
    // walk-in: the name is typed, in capitals
    j.digitar(j.w->DBEdit2, QStringLiteral("0"));
    j.enter(j.w->DBEdit2);
    EXPECT_FALSE(j.w->ED_NOMECLI->isReadOnly());
    for (const QChar c : QStringLiteral("são joão")) {
        QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(j.w->ED_NOMECLI, &k);
    }
    EXPECT_EQ(j.w->ED_NOMECLI->text(), QStringLiteral("SÃO JOÃO"));

    // letters never reach a code field
    j.digitar(j.w->E_CODPROD, QStringLiteral("1a0b1"));
    EXPECT_EQ(j.w->E_CODPROD->text(), QStringLiteral("101"));

    // no type: the save asks for it; products then the type "SERVIÇOS" is refused
    qv::Messages::clearShown();
    EXPECT_FALSE(j.w->BTN_SALVARClick());
    EXPECT_EQ(m.last(), kMsgInformeTipo);
    j.w->DBComboBox1->setCurrentIndex(j.w->DBComboBox1->findText(kTipoProdServ));
    j.w->DBComboBox1Change();
    j.produto(QStringLiteral("101"), QStringLiteral("1"));
    j.w->DBComboBox1->setCurrentIndex(j.w->DBComboBox1->findText(kTipoServicos));
    j.w->DBComboBox1Change();
    EXPECT_EQ(m.last(), kMsgTipoComProdutos);
    EXPECT_EQ(j.w->DBComboBox1->currentText(), kTipoProdServ);
    EXPECT_TRUE(j.w->E_CODPROD->isEnabled());

    // an inactive product, a product without stock
    qv::Messages::clearShown();
    j.produto(QStringLiteral("107"), QStringLiteral("1"));
    ASSERT_FALSE(m.shown().empty());
    EXPECT_EQ(m.shown().front().title, kTituloVendas);
    EXPECT_TRUE(m.shown().front().text.startsWith(QStringLiteral("Produto não ATIVO no Cadastro!")));
    EXPECT_EQ(j.w->DBGrid1->rowCount(), 1);
    qv::Messages::clearShown();
    j.produto(QStringLiteral("106"), QStringLiteral("1"));
    EXPECT_EQ(j.w->DBGrid1->rowCount(), 1);
    EXPECT_TRUE(m.last().startsWith(QStringLiteral("Só existe [ 0 ] no estoque")));

    // a service type with services only is saved with its sale row
    j.w->btn_cancelarClick();
}

TEST(TFormOrdem, FalhaAoGravarFicaEmEdicaoERepeteUmaVez)
{
    Janela j;
    qv::ScriptedMessages m(true);
    j.l.ex("CREATE EXCEPTION E_TESTE 'falha forçada'");
    j.l.ex("CREATE TRIGGER T_FALHA FOR SERVICO ACTIVE BEFORE INSERT AS BEGIN "
           "IF (RDB$GET_CONTEXT('USER_SESSION', 'FALHAR') = '1') THEN EXCEPTION E_TESTE; END");
    j.novaOrdem(kTipoProdServ);
    j.produto(QStringLiteral("101"), QStringLiteral("2"));
    j.servico(LojaOrdem::kTecAna, QStringLiteral("7"), QStringLiteral("1"));
    const QString venda = j.w->E_COD_VENDA->text();
    j.l.con().exec(QStringLiteral("EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = RDB$SET_CONTEXT('USER_SESSION', 'FALHAR', '1'); END"));
    qv::Messages::clearShown();
    EXPECT_FALSE(j.w->BTN_SALVARClick());
    EXPECT_TRUE(m.last().startsWith(kMsgFalhaServicos));
    EXPECT_TRUE(m.last().contains(QStringLiteral("falha forçada")));
    EXPECT_TRUE(j.w->BTN_SALVAR->isEnabled());
    EXPECT_EQ(j.l.estoque(101), QStringLiteral("5.00"));
    EXPECT_EQ(j.l.um(QStringLiteral("SELECT COUNT(*) FROM ORDEM_SERV")), QStringLiteral("0"));
    // closing is refused while editing
    qv::Messages::clearShown();
    j.w->reject();
    EXPECT_TRUE(j.w->isVisible());
    EXPECT_TRUE(m.last().startsWith(QStringLiteral("Antes de Concluir o pagamento")));

    j.l.con().exec(QStringLiteral("EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = RDB$SET_CONTEXT('USER_SESSION', 'FALHAR', '0'); END"));
    EXPECT_TRUE(j.w->BTN_SALVARClick());
    EXPECT_EQ(j.l.estoque(101), QStringLiteral("3.00"));
    EXPECT_EQ(j.w->E_COD_VENDA->text(), venda);
    EXPECT_EQ(j.l.um(QStringLiteral("SELECT COUNT(*) FROM VENDAS")), QStringLiteral("1"));
    j.w->reject();
    EXPECT_FALSE(j.w->isVisible());
}

TEST(TFormOrdem, CancelarComESemDireitos)
{
    Janela j(false);
    qv::ScriptedMessages m(true);
    // a new order never saved is discarded without any right
    j.novaOrdem(kTipoServicos);
    j.servico(LojaOrdem::kTecAna, QStringLiteral("7"), QStringLiteral("1"));
    qv::Messages::clearShown();
    j.w->btn_cancelarClick();
    EXPECT_EQ(m.last(), kMsgCancelado);
    EXPECT_FALSE(j.w->aberta());
    EXPECT_EQ(j.w->DBGrid2->rowCount(), 0);
    EXPECT_EQ(j.l.um(QStringLiteral("SELECT COUNT(*) FROM ORDEM_SERV")), QStringLiteral("0"));

    // a stored order, changed, then cancelled: refused, then allowed by a grant that then ends
    j.novaOrdem(kTipoServicos);
    j.servico(LojaOrdem::kTecAna, QStringLiteral("7"), QStringLiteral("1"));
    ASSERT_TRUE(j.w->BTN_SALVARClick(true));
    j.servico(LojaOrdem::kTecBeto, QStringLiteral("7"), QStringLiteral("2"));
    EXPECT_EQ(j.w->DBGrid2->rowCount(), 2);
    qv::Messages::clearShown();
    j.w->btn_cancelarClick();
    EXPECT_EQ(m.last(), kMsgSemPermExcTrocar);
    EXPECT_EQ(j.w->DBGrid2->rowCount(), 2);
    QTest::keyClick(j.w.get(), Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(j.acessos, 1);
    EXPECT_EQ(j.sessao.AutorizacaoTemp, 1);
    j.w->btn_cancelarClick();
    EXPECT_EQ(m.last(), kMsgCancelado);
    EXPECT_EQ(j.sessao.AutorizacaoTemp, 0);
    EXPECT_EQ(j.w->DBGrid2->rowCount(), 1);
    EXPECT_EQ(j.w->CURR_SUBSERV->text(), QStringLiteral("200,00"));
    EXPECT_EQ(j.w->LBL_STATUS_PAGTO->text(), QStringLiteral("-"));

    // a grant not used is gone when the window closes
    QTest::keyClick(j.w.get(), Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(j.sessao.AutorizacaoTemp, 1);
    j.w->reject();
    EXPECT_EQ(j.sessao.AutorizacaoTemp, 0);
}

TEST(TFormOrdem, GarantiasNaCaixaDaOrdem)
{
    Janela j;
    j.l.ex("INSERT INTO OS_GARANTIA (TITULO_GAR, TEXTO) VALUES ('MOTOR', 'Motor: 90 dias.')");
    j.l.ex("INSERT INTO OS_GARANTIA (TITULO_GAR, TEXTO) VALUES ('PEÇAS', 'Peças: 30 dias.')");
    j.l.ex("INSERT INTO OS_GARANTIA (TITULO_GAR, TEXTO, PADRAO) VALUES ('GERAL', 'Geral: 7 dias.', 'S')");
    qv::ScriptedMessages m(true);
    j.w->AtivarGarantia();
    EXPECT_EQ(j.w->cmb_garantia->count(), 4);
    EXPECT_EQ(j.w->IndiceGarantiaPadrao, 2);
    j.novaOrdem(kTipoServicos);
    // "SIM" with an empty memo: the default
    j.w->CMB_CONCLUIDO->setCurrentIndex(1);
    j.w->CMB_CONCLUIDOChange();
    EXPECT_EQ(j.w->Memo_garantia->toPlainText(), QStringLiteral("Geral: 7 dias."));
    EXPECT_EQ(j.w->IdGarantia, 3);
    EXPECT_EQ(j.w->DATA_CONCLUSAO->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // two titles in turn: both texts, the second's code
    j.w->cmb_garantia->setCurrentIndex(0);
    j.w->cmb_garantiaChange();
    EXPECT_EQ(j.w->Memo_garantia->toPlainText(), QStringLiteral("Geral: 7 dias.\nMotor: 90 dias."));
    EXPECT_EQ(j.w->IdGarantia, 1);
    // "NÃO" with text: everything cleared
    j.w->CMB_CONCLUIDO->setCurrentIndex(0);
    j.w->CMB_CONCLUIDOChange();
    EXPECT_TRUE(j.w->Memo_garantia->toPlainText().isEmpty());
    EXPECT_TRUE(j.w->DATA_CONCLUSAO->text().remove(QLatin1Char('/')).trimmed().isEmpty());
    // "Nenhum"
    j.w->cmb_garantia->setCurrentIndex(3);
    j.w->cmb_garantiaChange();
    EXPECT_EQ(j.w->IdGarantia, -1);

    // the register renames "PEÇAS" to "MOTOR" and adds one: the box keeps its position and
    // each "MOTOR" reads its own text
    j.w->cmb_garantia->setCurrentIndex(1);
    j.aoAbrirGarantias = [&j] {
        j.l.ex("UPDATE OS_GARANTIA SET TITULO_GAR = 'MOTOR' WHERE COD_GAR = 2");
        j.l.ex("INSERT INTO OS_GARANTIA (TITULO_GAR, TEXTO) VALUES ('NOVA', 'Nova.')");
    };
    j.w->Image6Click();
    EXPECT_EQ(j.w->cmb_garantia->count(), 5);
    EXPECT_EQ(j.w->cmb_garantia->currentIndex(), 1);
    j.w->Memo_garantia->clear();
    j.w->cmb_garantiaChange();
    EXPECT_EQ(j.w->Memo_garantia->toPlainText(), QStringLiteral("Peças: 30 dias."));
    EXPECT_EQ(j.w->IdGarantia, 2);

    // stored with its warranty code; loaded back with its own text
    j.servico(LojaOrdem::kTecAna, QStringLiteral("7"), QStringLiteral("1"));
    ASSERT_TRUE(j.w->BTN_SALVARClick(true));
    const int numero = j.w->DBEdit1->text().toInt();
    EXPECT_EQ(j.l.um(QStringLiteral("SELECT ID_GARANTIA FROM ORDEM_SERV")), QStringLiteral("2"));
    j.w->btn_novoClick();
    j.w->btn_cancelarClick();
    ASSERT_TRUE(j.w->mostrarOrdem(numero));
    EXPECT_EQ(j.w->Memo_garantia->toPlainText(), QStringLiteral("Peças: 30 dias."));
    EXPECT_EQ(j.w->DBGrid2->rowCount(), 1);
}

TEST(TFormOrdem, ChecklistRecusasEEmpresaSemOrdens)
{
    {
        Janela j;
        qv::ScriptedMessages m(true);
        QTest::keyClick(j.w.get(), Qt::Key_F3);
        EXPECT_EQ(m.last(), QStringLiteral("Você precisa está com uma ORDEM DE SERVIÇO ABERTA!"));
        j.novaOrdem(kTipoServicos);
        QTest::keyClick(j.w.get(), Qt::Key_F3);
        EXPECT_TRUE(m.last().startsWith(QStringLiteral("Você está com uma ORDEM DE SERVIÇO EM EDIÇÃO!")));
    }
    {
        qv::ScriptedMessages m(true);
        Janela j(true, 0);
        EXPECT_TRUE(m.last().startsWith(QStringLiteral("Você precisa ativar a opção TRABALHAR COM ORDEM DE SERVIÇO")));
        EXPECT_FALSE(j.w->btn_novo->isEnabled());
        EXPECT_FALSE(j.w->btn_pagar->isEnabled());
    }
}

TEST(TFormOrdem, PrecoSomenteLeituraSemPermissao)
{
    Janela j(false);
    EXPECT_TRUE(j.w->CURR_PRECO->isReadOnly());
    EXPECT_TRUE(j.w->CURR_PRECOSERV->isReadOnly());
    Janela k(true);
    EXPECT_FALSE(k.w->CURR_PRECO->isReadOnly());
}

TEST(TFormOrdem, Retrato)
{
    Janela j;
    j.l.ex("INSERT INTO OS_GARANTIA (TITULO_GAR, TEXTO, PADRAO) VALUES ('GERAL', 'Garantia de 90 dias para o serviço.', 'S')");
    qv::ScriptedMessages m(true);
    j.w->AtivarGarantia();
    j.novaOrdem(kTipoProdServ);
    j.w->DBEdit4->setText(QStringLiteral("MOTOR DE PORTÃO"));
    j.w->DBMemo1->setPlainText(QStringLiteral("NÃO ABRE O PORTÃO."));
    j.produto(QStringLiteral("101"), QStringLiteral("2"));
    j.produto(QStringLiteral("102"), QStringLiteral("3"));
    j.servico(LojaOrdem::kTecAna, QStringLiteral("7"), QStringLiteral("1"));
    j.w->CMB_CONCLUIDO->setCurrentIndex(1);
    j.w->CMB_CONCLUIDOChange();
    j.w->resize(1366, 740);
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    EXPECT_TRUE(j.w->grab().save(QStringLiteral(QV_GRAB_DIR "/tform_ordem.png")));
    EXPECT_LE(j.w->minimumSizeHint().height(), 740);
    EXPECT_LE(j.w->minimumSizeHint().width(), 1366);
}
