// The order window's deletions and the exchange of products, offscreen on a real database,
// as an operator runs them: the refusals, a question declined, two returns with a failing
// one between them, "CONCLUIR TROCA" and the new order, its settlement with nothing to pay
// and with a balance paid in cash, the closing question, the grant used up by each action.
#include "janela_ordem.h"
#include "qv/customers/serviceorders/serviceorderdeletion.h"
#include "qv/format.h"
#include "qv/messages.h"
#include "qv/sales/exchanges/tform_troca.h"
#include "qv/sales/model/estadofechamento.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>

using namespace qv::customers::serviceorders;
using qv::Decimal;
using testes::Janela;
using testes::LojaOrdem;

namespace {

constexpr int kBota = 109;   // 50,00, stock 10

// Answers No to the questions named, Yes to the others.
qv::Messages::Script respostas(const QSet<QString> *nao)
{
    return [nao](const qv::MessageRecord &r) {
        return r.question && nao->contains(r.text) ? qv::MsgAnswer::No : qv::MsgAnswer::Yes;
    };
}

void preparar(Janela &j)
{
    j.l.ex("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_PRAZO_PROD, ESTOQ_PROD, USAR_PROD) "
           "VALUES (109, 'BOTA', 'PR', 50, 10, 'S')");
    j.l.ex("INSERT INTO FUNCIONARIO (AUTCOD_VDD, NOME_VDD, CARGO_VDD, LIMIT_DESC_VDD, COMIS_AV_VDD, COMIS_AP_VDD) "
           "VALUES (5, 'JOÃO VENDEDOR', 'VENDEDOR', 12, 3, 4)");
}

// An order of products typed, saved, then paid as the sale closing leaves it and loaded
// again as the order locator does.
int ordemPaga(Janela &j, const std::vector<std::pair<int, const char *>> &produtos, bool comServico = false)
{
    j.novaOrdem(kTipoProdServ);
    for (const auto &[cod, qt] : produtos)
        j.produto(QString::number(cod), QString::fromLatin1(qt));
    if (comServico)
        j.servico(LojaOrdem::kTecAna, QStringLiteral("7"), QStringLiteral("1"));
    EXPECT_TRUE(j.w->BTN_SALVARClick(true));
    const ServiceOrderDraft &o = j.w->ordem();
    const int numero = o.registro.AUTOCOD;
    j.l.con().exec(QStringLiteral("UPDATE ORDEM_SERV SET CONCLUIDO = 'SIM', DATA_CON = CURRENT_DATE WHERE AUTOCOD = :N"),
                   {{"N", numero}});
    j.l.con().exec(QStringLiteral("UPDATE VENDAS SET N_PED_VEN = AUTOCOD_VEN, DATA_VEN = CURRENT_DATE - 2, "
                                  "MEIO_PAGTO_VEN = 'Dinheiro', FORM_PG_VEN = 'A VISTA', TIPO_VEN = 'Prod/Serv', "
                                  "VLR_TOTAL_VEN = :T, CODVENDOR_VEN = 5, IND_DESC_VEN = 0 WHERE AUTOCOD_VEN = :V"),
                   {{"T", o.totalGeral().toDouble()}, {"V", o.numeroVenda}});
    EXPECT_TRUE(j.w->mostrarOrdem(numero));
    return numero;
}

void devolver(Janela &j, int linha)
{
    j.w->DBGrid1->setCurrentCell(linha, 0);
    j.w->EfeturartrocadeProduto1Click();
}

void concluirOrdem(Janela &j)
{
    j.w->CMB_CONCLUIDO->setCurrentIndex(1);
    j.w->CMB_CONCLUIDOChange();
}

void falhar(Janela &j, bool sim)
{
    j.l.con().exec(QStringLiteral("EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = RDB$SET_CONTEXT('USER_SESSION', 'FALHAR', "
                                  "'%1'); END").arg(sim ? 1 : 0));
}

} // namespace

TEST(TFormOrdemTroca, RecusasEDireitoConcedido)
{
    Janela j(false);
    preparar(j);
    qv::ScriptedMessages m(true);
    // not concluded yet: the line is simply deleted
    j.novaOrdem(kTipoProdServ);
    j.produto(QStringLiteral("109"), QStringLiteral("1"));
    j.produto(QStringLiteral("101"), QStringLiteral("1"));
    ASSERT_TRUE(j.w->BTN_SALVARClick(true));
    j.w->EfeturartrocadeProduto1Click();
    EXPECT_EQ(m.last(), kMsgTrocaNaoConcluida);
    // a one-line order
    ordemPaga(j, {{kBota, "1"}});
    j.w->EfeturartrocadeProduto1Click();
    EXPECT_EQ(m.last(), qv::sales::exchanges::kMsgUmProduto);
    // two lines, no right and no grant; then a supervisor's grant, used up by the return
    ordemPaga(j, {{kBota, "1"}, {LojaOrdem::kFiltro, "1"}});
    devolver(j, 0);
    EXPECT_EQ(m.last(), kMsgSemPermExcTrocar);
    EXPECT_EQ(j.w->ModoTroca, 0);
    EXPECT_FALSE(j.w->Panel_concluirTroca->isVisible());
    QTest::keyClick(j.w.get(), Qt::Key_F5, Qt::ControlModifier);
    ASSERT_EQ(j.sessao.AutorizacaoTemp, 1);
    devolver(j, 0);
    EXPECT_EQ(j.w->ModoTroca, 1);
    EXPECT_EQ(j.w->ValorTrocado, Decimal(50));
    EXPECT_EQ(j.sessao.AutorizacaoTemp, 0);
    EXPECT_TRUE(j.w->Panel_concluirTroca->isVisible());
}

TEST(TFormOrdemTroca, RecusarNaHoraNaoDeixaTroca)
{
    Janela j;
    preparar(j);
    QSet<QString> nao{kPerguntaExcluirParaTroca, kPerguntaSairTroca};
    qv::ScriptedMessages m(respostas(&nao));
    ordemPaga(j, {{kBota, "1"}, {LojaOrdem::kFiltro, "1"}});
    const QStringList antes = j.l.tudo();
    devolver(j, 0);
    EXPECT_EQ(j.w->ModoTroca, 0);
    EXPECT_FALSE(j.w->Panel_concluirTroca->isVisible());
    EXPECT_EQ(j.w->PerguntaExclusao, kPerguntaExcluirProduto);
    EXPECT_EQ(j.l.tudo(), antes);
    // the plain deletion asks its own question again
    qv::Messages::clearShown();
    j.w->DBGrid1->setCurrentCell(0, 0);
    nao.insert(kPerguntaExcluirProduto);
    j.w->ExcluirProduto1Click();
    ASSERT_FALSE(m.shown().empty());
    EXPECT_EQ(m.shown().front().text, kPerguntaExcluirProduto);

    // after a return, closing asks; No keeps the window open with the exchange
    nao.remove(kPerguntaExcluirParaTroca);
    devolver(j, 0);
    ASSERT_EQ(j.w->ModoTroca, 1);
    j.w->reject();
    EXPECT_TRUE(j.w->isVisible());
    EXPECT_EQ(m.last(), kPerguntaSairTroca);
    nao.remove(kPerguntaSairTroca);
    j.w->reject();
    EXPECT_FALSE(j.w->isVisible());
}

TEST(TFormOrdemTroca, DuasDevolucoesComUmaFalhaEAcertoSemSaldo)
{
    qv::sales::exchanges::TForm_troca *acerto = nullptr;
    QString saldo, anterior, novo;
    bool soConcluir = false;
    Janela j(true, 1, [&](GanchosOrdem &g) {
        g.mostrarAcerto = [&](qv::sales::exchanges::TForm_troca &d) {
            acerto = &d;
            saldo = d.LBL_SALDOACERTA->text();
            anterior = d.Lbl_vlr_anterior->text();
            novo = d.Lbl_vlr_novotrocado->text();
            soConcluir = d.btn_concluir->isVisibleTo(&d) && !d.Btn_acerto->isVisibleTo(&d)
                         && !d.Btn_acertomanual->isVisibleTo(&d) && d.Check_comprove->isVisibleTo(&d);
            d.show();
            QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
            EXPECT_TRUE(d.grab().save(QStringLiteral(QV_GRAB_DIR "/tform_ordem_acerto_troca.png")));
            d.btn_concluirClick();
        };
    });
    preparar(j);
    qv::ScriptedMessages m(true);
    j.l.ex("CREATE EXCEPTION E_TESTE 'falha forçada'");
    j.l.ex("CREATE TRIGGER T_FALHA FOR VENDAS_DET ACTIVE BEFORE DELETE AS BEGIN "
           "IF (RDB$GET_CONTEXT('USER_SESSION', 'FALHAR') = '1') THEN EXCEPTION E_TESTE; END");
    ordemPaga(j, {{kBota, "1"}, {LojaOrdem::kFiltro, "2"}, {LojaOrdem::kKit, "1"}});
    const int venda = j.w->ordem().numeroVenda;

    // the first return: its credit, the panel, the deletion item off
    devolver(j, 0);
    EXPECT_EQ(j.w->ValorTrocado, Decimal(50));
    EXPECT_EQ(j.l.estoque(kBota), QStringLiteral("10.00"));
    EXPECT_TRUE(j.w->Panel_concluirTroca->isVisible());
    EXPECT_EQ(j.w->Panel_concluirTroca->pos(), QPoint(296, 606));
    EXPECT_FALSE(j.w->ExcluirProduto1->isEnabled());
    EXPECT_TRUE(j.w->EfeturartrocadeProduto1->isEnabled());
    j.w->resize(1366, 740);
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    EXPECT_TRUE(j.w->grab().save(QStringLiteral(QV_GRAB_DIR "/tform_ordem_troca.png")));
    j.w->btn_novoClick();
    EXPECT_EQ(m.last(), kMsgTrocaEmAndamento);

    // the second fails in the database: that line only is rolled back, the first keeps its credit
    falhar(j, true);
    devolver(j, 0);
    EXPECT_TRUE(m.texts().contains(kMsgFalhaExcluirVenda));
    EXPECT_EQ(j.w->ModoTroca, 1);
    EXPECT_EQ(j.w->ValorTrocado, Decimal(50));
    EXPECT_TRUE(j.w->Panel_concluirTroca->isVisible());
    EXPECT_EQ(j.l.estoque(LojaOrdem::kFiltro), QStringLiteral("3.00"));
    EXPECT_EQ(j.w->DBGrid1->rowCount(), 2);
    falhar(j, false);
    devolver(j, 0);
    EXPECT_EQ(j.w->ValorTrocado, Decimal(90));
    EXPECT_EQ(j.l.estoque(LojaOrdem::kFiltro), QStringLiteral("5.00"));

    // "CONCLUIR TROCA": the record, then a new order for the same customer
    j.w->Button20Click();
    const QString pedido = QString::number(venda);
    EXPECT_EQ(j.l.rows(QStringLiteral("SELECT PEDIDO, CLIENTE, PROD_TROCADO FROM TROCAS")),
              QStringList{pedido + QStringLiteral("|1|Cód.: 109 BOTA Descto: 0% Vlr.: R$ 50,00\r\nCód.: 101 FILTRO DE AR "
                                                  "Descto: 0% Vlr.: R$ 40,00\r\n")});
    EXPECT_EQ(j.w->CodTroca, j.l.um(QStringLiteral("SELECT AUTCOD FROM TROCAS")).toInt());
    EXPECT_EQ(m.last(), qv::sales::exchanges::kMsgTudoCerto);
    EXPECT_TRUE(j.w->ordem().nova);
    EXPECT_EQ(j.w->DBEdit2->text(), QStringLiteral("1"));
    EXPECT_FALSE(j.w->DBEdit2->isEnabled());
    EXPECT_EQ(j.w->ED_NOMECLI->text(), QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(j.w->DBComboBox1->currentText(), kTipoProdServ);
    EXPECT_EQ(j.w->CMB_PAGTO->currentIndex(), -1);
    EXPECT_FALSE(j.w->CMB_PAGTO->isEnabled());
    EXPECT_TRUE(j.w->ED_APOIOPAGARCOM->isVisible());
    EXPECT_EQ(j.w->ED_APOIOPAGARCOM->text(), QStringLiteral("TROCA"));
    EXPECT_EQ(j.w->windowTitle(), QStringLiteral("QUORVEL - ORDEM DE SERVIÇO -  T R O C A R "));
    EXPECT_FALSE(j.w->Panel_concluirTroca->isVisible());
    EXPECT_TRUE(j.w->ExcluirProduto1->isEnabled());
    EXPECT_EQ(j.w->TrocaPedido, qv::formatCode(venda));
    EXPECT_EQ(j.w->LimiteDescVendedor, Decimal(12));
    EXPECT_EQ(j.w->ComissaoAPVendedor, Decimal(4));

    // paying without products is refused
    concluirOrdem(j);
    j.w->btn_pagarClick();
    EXPECT_EQ(m.last(), kMsgTrocaSemProduto);

    // new products worth the credit (typed while the order is not marked concluded): nothing
    // to pay, only the conclusion
    j.w->CMB_CONCLUIDO->setCurrentIndex(0);
    j.w->CMB_CONCLUIDOChange();
    j.produto(QStringLiteral("109"), QStringLiteral("1"));
    j.produto(QStringLiteral("101"), QStringLiteral("2"));
    concluirOrdem(j);
    j.w->btn_pagarClick();
    ASSERT_NE(acerto, nullptr) << m.texts().join(" | ").toStdString();
    EXPECT_EQ(anterior, QStringLiteral("R$ 90,00"));
    EXPECT_EQ(novo, QStringLiteral("R$ 90,00"));
    EXPECT_EQ(saldo, QStringLiteral("R$ 0,00"));
    EXPECT_TRUE(soConcluir);
    EXPECT_EQ(j.l.um(QStringLiteral("SELECT PROD_INCLUSO FROM TROCAS")),
              QStringLiteral("Cód.: 109 BOTA Descto: 0% Vlr.: R$ 50,00\r\nCód.: 101 FILTRO DE AR Descto: 0% Vlr.: R$ 20,00\r\n"));
    // concluded: the exchange is over, the new sale under the exchanged order number
    EXPECT_EQ(j.w->ModoTroca, 0) << m.texts().join(" | ").toStdString();
    EXPECT_EQ(j.l.um(QStringLiteral("SELECT N_PED_VEN, CODCLI_VEN FROM VENDAS WHERE AUTOCOD_VEN = %1")
                         .arg(j.w->ordem().numeroVenda)),
              pedido + QStringLiteral("|1"));
}

TEST(TFormOrdemTroca, SaldoPagoEmDinheiroNoFechamento)
{
    qv::sales::EstadoFechamento lido;
    bool emTroca = false;
    Janela j(true, 1, [&](GanchosOrdem &g) {
        g.mostrarAcerto = [](qv::sales::exchanges::TForm_troca &d) {
            EXPECT_TRUE(d.Btn_acerto->isVisibleTo(&d));
            d.CMB_PAGTO->setCurrentIndex(d.CMB_PAGTO->findText(QStringLiteral("0-Dinheiro")));
            d.Btn_acertoClick();
        };
        g.fecharVenda = [&](TForm_ordem &, qv::sales::ChamadorFechamento &c) {
            emTroca = c.emTroca();
            lido = qv::sales::lerValoresDoChamador(c);
            c.reiniciarAposSucesso();
            return true;
        };
    });
    preparar(j);
    qv::ScriptedMessages m(true);
    const int numero = ordemPaga(j, {{kBota, "1"}, {LojaOrdem::kFiltro, "1"}});
    devolver(j, 0);
    ASSERT_EQ(j.w->ValorTrocado, Decimal(50));
    j.w->Button20Click();
    j.produto(QStringLiteral("101"), QStringLiteral("4"));
    concluirOrdem(j);
    j.w->btn_pagarClick();
    // the closing charges the new total less the credit, in the kind chosen, for the old sale's customer
    EXPECT_TRUE(emTroca);
    EXPECT_EQ(lido.TotalVenda, Decimal(30));
    EXPECT_EQ(lido.FormaPagto, QStringLiteral("Dinheiro"));
    EXPECT_EQ(lido.CODCLI_GERAL, QStringLiteral("1"));
    EXPECT_EQ(lido.COD_VENDEDOR, QStringLiteral("5"));
    EXPECT_FALSE(lido.ed_pedido.isEmpty());
    EXPECT_EQ(j.w->ModoTroca, 0);
    EXPECT_EQ(j.w->ValorTrocado, Decimal());
    EXPECT_NE(j.w->ordem().registro.AUTOCOD, numero);
}

TEST(TFormOrdemTroca, ExclusoesNaJanelaEAutorizacaoGasta)
{
    Janela j(false);
    preparar(j);
    QSet<QString> nao{kPerguntaExcluirOrdem, kPerguntaExcluirServico};
    qv::ScriptedMessages m(respostas(&nao));
    // the menus of the two grids
    QStringList itens;
    for (QAction *a : j.w->PopupMenu1->actions())
        itens << a->text();
    EXPECT_EQ(itens, (QStringList{"        O QUE DESEJA FAZER", "            E X C L U I R", "*** TROCAR PRODUTO ***",
                                  "Efetuar Troca de Produto..."}));
    EXPECT_EQ(j.w->ExcluirServio1->text(), QStringLiteral("Excluir Serviço"));

    // no product lines
    j.novaOrdem(kTipoServicos);
    j.servico(LojaOrdem::kTecAna, QStringLiteral("7"), QStringLiteral("1"));
    j.servico(LojaOrdem::kTecBeto, QStringLiteral("7"), QStringLiteral("2"));
    ASSERT_TRUE(j.w->BTN_SALVARClick(true));
    j.w->ExcluirProduto1Click();
    EXPECT_EQ(m.last(), kMsgNaoExisteProduto);

    // a service line: No, then refused without the right, then a grant that ends with it
    j.w->DBGrid2->setCurrentCell(1, 0);
    j.w->ExcluirServio1Click();
    EXPECT_EQ(m.last(), kMsgExclusaoServicoCancelada);
    EXPECT_EQ(m.shown().back().title, QStringLiteral("QUORVEL"));
    nao.remove(kPerguntaExcluirServico);
    j.w->ExcluirServio1Click();
    EXPECT_EQ(m.last(), kMsgSemPermServicoEdicao);
    QTest::keyClick(j.w.get(), Qt::Key_F5, Qt::ControlModifier);
    j.w->ExcluirServio1Click();
    EXPECT_EQ(j.sessao.AutorizacaoTemp, 0);
    EXPECT_EQ(j.w->DBGrid2->rowCount(), 1);
    EXPECT_EQ(j.l.um(QStringLiteral("SELECT COUNT(*) FROM SERVICO")), QStringLiteral("1"));
    EXPECT_EQ(j.w->CURR_TOTALSERV->text(), QStringLiteral("200,00"));

    // the whole order: refused, granted, No, then Yes
    qv::Messages::clearShown();
    j.w->BTN_EXCLUIRClick();
    EXPECT_EQ(m.last(), kMsgSemPermExcVedit);
    QTest::keyClick(j.w.get(), Qt::Key_F5, Qt::ControlModifier);
    ASSERT_TRUE(j.w->E_COD_VENDA->isVisible());
    qv::Messages::clearShown();
    j.w->BTN_EXCLUIRClick();
    ASSERT_EQ(m.shown().size(), 2u);
    EXPECT_EQ(m.shown().front().title, kTituloExcluirOrdem);
    EXPECT_EQ(m.shown().front().icon, qv::MsgIcon::Warning);
    EXPECT_EQ(m.last(), kMsgExclusaoOrdemCancelada);
    EXPECT_FALSE(j.w->E_COD_VENDA->isVisible());
    EXPECT_EQ(j.l.um(QStringLiteral("SELECT COUNT(*) FROM ORDEM_SERV")), QStringLiteral("1"));
    nao.clear();
    QTest::keyClick(j.w.get(), Qt::Key_F5, Qt::ControlModifier);
    j.w->BTN_EXCLUIRClick();
    EXPECT_EQ(m.last(), kMsgOrdemExcluida);
    EXPECT_EQ(j.sessao.AutorizacaoTemp, 0);
    EXPECT_FALSE(j.w->aberta());
    EXPECT_EQ(j.l.um(QStringLiteral("SELECT (SELECT COUNT(*) FROM ORDEM_SERV) || (SELECT COUNT(*) FROM SERVICO) || "
                                    "(SELECT COUNT(*) FROM VENDAS) FROM RDB$DATABASE")),
              QStringLiteral("000"));
}
