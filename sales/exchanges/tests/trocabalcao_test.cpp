// The exchange in a real counter sale, on a real database: products taken back from a
// concluded sale (credit of the whole line, stock back), CONCLUIR TROCA and its TROCAS row,
// the new products and each way of settling (nothing to pay, the balance paid through the
// sale-closing window, by hand), the refusals, and a picture of the settlement panel.
#include "qv/datamodule/testing.h"
#include "qv/login/tform_acesso.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/printing/printing.h"
#include "qv/sales/counter/tform_vendar.h"
#include "qv/sales/deletion/saledeletion.h"
#include "qv/sales/exchanges/tform_troca.h"
#include "qv/sales/exchanges/trocabalcao.h"
#include "qv/sales/query/balcao.h"
#include "qv/sales/testing/salesfixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace qv::sales::exchanges;
using qv::sales::counter::GanchosBalcao;
using qv::sales::counter::TForm_vendaR;
using qv::sales::testing::LojaTeste;

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '{' << l.join(" / ").toStdString() << '}'; }

namespace {

constexpr int kCamisa = 201;   // 50,00
constexpr int kCalca = 202;    // 40,00
constexpr int kBone = 203;     // 20,00

// A shop with one concluded sale (order 5, customer 2, 10 % off): 2 shirts at 50,00 and a
// cap at 20,00, paid in cash.
struct Troca
{
    qv::datamodule::TestDataModule t;
    LojaTeste loja{t.dm.CONEX};
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado{sessao};
    qv::mainwindow::RegistroJanelas registro;
    ContextoTroca ctx;
    std::function<void(TForm_troca &)> noAcerto;   // what the test does in the settlement window

    explicit Troca(const QString &tipoVen = QStringLiteral("Produtos"), bool duasLinhas = true)
    {
        sessao.NomeOperador = QStringLiteral("ANA");
        sessao.CodOperador = qv::datamodule::inserirOperador(t.dm.CONEX, QStringLiteral("ANA"), QStringLiteral("1"), 3);
        sessao.NivelOperador = 3;
        auto ex = [&](const QString &s, const QVariantMap &p = {}) { t.dm.CONEX.exec(s, p); };
        for (auto [cod, nome, preco] : {std::tuple{kCamisa, "CAMISA POLO", 50}, std::tuple{kCalca, "CALÇA JEANS", 40},
                                        std::tuple{kBone, "BONÉ", 20}})
            ex(QStringLiteral("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_VISTA_PROD, PV_PRAZO_PROD, "
                              "ESTOQ_PROD, USAR_PROD) VALUES (:C, :N, 'UN', :P, :P, 10, 'S')"),
               {{"C", cod}, {"N", QString::fromUtf8(nome)}, {"P", preco}});
        const QDate compra = QDate::currentDate().addDays(-3);
        ex(QStringLiteral("INSERT INTO VENDAS (AUTOCOD_VEN, N_PED_VEN, DATA_VEN, CODCLI_VEN, TIPO_VEN, FORM_PG_VEN, "
                          "MEIO_PAGTO_VEN, VLR_TOTAL_VEN, IND_DESC_VEN, VLR_DES_VEN, STATUS_VEN, MODO_VEN) VALUES "
                          "(9001, 5, :D, 2, :T, 'A VISTA', 'Dinheiro', :V, 10, :DS, '', 'VAR')"),
           {{"D", compra}, {"T", tipoVen}, {"V", duasLinhas ? 108 : 90}, {"DS", duasLinhas ? 12 : 10}});
        ex(QStringLiteral("INSERT INTO VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD, VLR_VD, TOTAL_VD, "
                          "DESC_VD) VALUES (9001, 9001, :P, 2, 50, 100, 10)"),
           {{"P", kCamisa}});
        if (duasLinhas)
            ex(QStringLiteral("INSERT INTO VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD, VLR_VD, "
                              "TOTAL_VD, DESC_VD) VALUES (9002, 9001, :P, 1, 20, 20, 2)"),
               {{"P", kBone}});
        ex(QStringLiteral("INSERT INTO CAIXA (SEQ, DT_CAIXA, DOC_ORIG, VALOR, ESPECIE, CATEGORIA, TIPO) "
                          "VALUES (100, :D, '5', 108, 'Dinheiro', 17, 'C')"),
           {{"D", compra}});
        ctx.mostrarAcerto = [this](TForm_troca &d) {
            if (noAcerto)
                noAcerto(d);
        };
    }

    std::unique_ptr<TForm_vendaR> janela()
    {
        GanchosBalcao g;
        qv::sales::query::ligarAoBalcao(g, registro);
        ligarTrocaAoBalcao(g, ctx);
        auto w = std::make_unique<TForm_vendaR>(t.dm, estado, std::move(g));
        w->show();
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
        w->PERM_EXC_TROCAR = 1;
        return w;
    }
    // the stored sale loaded as the sales query loads it, a line chosen
    void consultar(TForm_vendaR &w, int produto = kCamisa)
    {
        ASSERT_TRUE(w.carregarVenda(9001));
        ASSERT_TRUE(t.dm.CDS_VENDASR.locate(QStringLiteral("CODPROD_VD"), produto));
    }
    QStringList rows(const QString &sql)
    {
        QStringList out;
        qv::db::Transaction tr(t.dm.CONEX, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, sql);
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.columnCount(); ++i)
                c << q.value(i).toString().trimmed();
            out << c.join(QLatin1Char('|'));
        }
        return out;
    }
};

QAction *acao(TForm_vendaR &w, const char *nome) { return w.PopupMenu1->findChild<QAction *>(QString::fromLatin1(nome)); }

void incluir(TForm_vendaR &w, int codigo, const QString &qt)
{
    w.E_CODPROD->setText(QString::number(codigo));
    w.E_CODPRODExit();
    w.E_QUANT->setText(qt);
    w.BitBtn2Click();
}

// Taking the shirts back and CONCLUIR TROCA, every question answered Yes.
void tirarCamisas(Troca &b, TForm_vendaR &w)
{
    b.consultar(w);
    acao(w, "EfeturartrocadeProduto1")->trigger();
    w.Button20->click();
}

} // namespace

TEST(TrocaNoBalcao, TakenBackThenNewProductsCheaperConcludeWithoutMoney)
{
    Troca b;
    qv::ScriptedMessages msgs(true);
    auto w = b.janela();
    b.consultar(*w);
    const QString pedidoAntes = b.rows("SELECT VLR_TOTAL_VEN FROM VENDAS WHERE AUTOCOD_VEN = 9001").value(0);

    acao(*w, "EfeturartrocadeProduto1")->trigger();
    EXPECT_EQ(msgs.texts(), (QStringList{kPerguntaExclusaoTroca, qv::sales::deletion::kProdutoExcluido}));
    // both units back, the credit what the customer paid for both
    EXPECT_EQ(b.loja.estoque(kCamisa), qv::Decimal(12));
    EXPECT_EQ(w->ValorTrocado, qv::Decimal(90));
    EXPECT_TRUE(w->ProdutosTrocados.contains(QStringLiteral("Cód.: 201")));
    EXPECT_EQ(b.rows("SELECT VLR_TOTAL_VEN FROM VENDAS WHERE AUTOCOD_VEN = 9001").value(0), pedidoAntes);
    EXPECT_EQ(b.rows("SELECT CODPROD_VD FROM VENDAS_DET WHERE COD_VD = 9001"), QStringList{"203"});
    EXPECT_EQ(w->Troca, 1);
    EXPECT_TRUE(w->Panel_concluirTroca->isVisible());
    EXPECT_FALSE(acao(*w, "ExcluirProduto1")->isEnabled());
    EXPECT_FALSE(acao(*w, "ExcluirtodaaVenda1")->isEnabled());

    // no new product before CONCLUIR TROCA
    qv::Messages::clearShown();
    incluir(*w, kCalca, QStringLiteral("1"));
    EXPECT_EQ(msgs.last(), qv::sales::counter::kMsgIncluirNaTroca);
    EXPECT_EQ(b.loja.contar(QStringLiteral("VENDAS")), 1);

    qv::Messages::clearShown();
    w->Button20->click();
    EXPECT_EQ(msgs.texts(), (QStringList{kPerguntaConcluirTroca, kMsgTudoCerto}));
    EXPECT_FALSE(w->Panel_concluirTroca->isVisible());
    EXPECT_TRUE(acao(*w, "ExcluirProduto1")->isEnabled());
    EXPECT_EQ(w->ED_APOIOPAGARCOM->text(), QStringLiteral("TROCA"));
    EXPECT_EQ(w->windowTitle(), w->TituloJanela + QStringLiteral(" -  T R O C A R "));
    EXPECT_FALSE(w->ComboBox1->isEnabled());
    EXPECT_EQ(b.estado.VendaConsultada, 0);
    EXPECT_EQ(w->TrocaNumPedido, QStringLiteral("00005"));
    EXPECT_EQ(w->TrocaCodCliente, QStringLiteral("00002"));
    EXPECT_EQ(w->TrocaMeioPagto, QStringLiteral("Dinheiro"));
    ASSERT_NE(w->TrocaId, 0);
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    EXPECT_EQ(b.rows(QStringLiteral("SELECT PEDIDO, CLIENTE, OPERADOR, DATA_TROCA, PROD_TROCADO FROM TROCAS WHERE AUTCOD = %1")
                         .arg(w->TrocaId)),
              QStringList{QStringLiteral("5|2|%1|%2|%3").arg(b.sessao.CodOperador).arg(hoje, w->ProdutosTrocados.trimmed())});

    // a pair of trousers: 40,00 against a credit of 90,00
    incluir(*w, kCalca, QStringLiteral("1"));
    EXPECT_EQ(w->C_TOTAL->text(), QStringLiteral("40,00"));
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("[ Pedido de Venda(Troca) Nº 00005 ]")));
    EXPECT_FALSE(w->ComboBox1->isEnabled());
    QStringList visto;
    b.noAcerto = [&](TForm_troca &d) {
        d.show();
        visto << d.Lbl_vlr_anterior->text() << d.Lbl_vlr_novotrocado->text() << d.LBL_SALDOACERTA->text();
        EXPECT_TRUE(d.btn_concluir->isVisible());
        EXPECT_TRUE(d.Check_comprove->isVisible());
        EXPECT_FALSE(d.Btn_acerto->isVisible());
        EXPECT_FALSE(d.Btn_acertomanual->isVisible());
        EXPECT_FALSE(d.CMB_PAGTO->isVisible());
        EXPECT_EQ(d.height(), 319);
        d.Check_comprove->setChecked(false);
        d.btn_concluir->click();
    };
    qv::Messages::clearShown();
    w->Btn_confirmarClick();
    EXPECT_EQ(visto, (QStringList{"R$ 90,00", "R$ 40,00", "-R$ 50,00"}));
    EXPECT_EQ(msgs.last(), qv::sales::kMsgVendaConcluida);
    // the new sale under the exchanged order number, no money rows; the exchange completed
    EXPECT_EQ(b.rows("SELECT N_PED_VEN, CODCLI_VEN, MEIO_PAGTO_VEN, VLR_TOTAL_VEN FROM VENDAS WHERE AUTOCOD_VEN <> 9001"),
              QStringList{"5|2|Dinheiro|-50"});
    EXPECT_EQ(b.loja.contar(QStringLiteral("CAIXA")), 1);
    EXPECT_EQ(b.loja.contar(QStringLiteral("RECEBER")), 0);
    EXPECT_EQ(b.loja.estoque(kCalca), qv::Decimal(9));
    const QString incluso = b.rows("SELECT PROD_INCLUSO FROM TROCAS").value(0);
    EXPECT_TRUE(incluso.contains(QStringLiteral("Cód.: 202 CALÇA JEANS"))) << incluso.toStdString();
    EXPECT_EQ(w->Troca, 0);
    EXPECT_TRUE(w->ProdutosTrocados.isEmpty());
    EXPECT_EQ(w->TrocaId, 0);
    EXPECT_TRUE(w->Panel_caixalivre->isVisible());
}

TEST(TrocaNoBalcao, BalancePaidInCashThroughTheClosingWindowWithTheReceipt)
{
    Troca b;
    qv::ScriptedMessages msgs(true);
    QStringList impresso;
    qv::printing::setPrinterList([] { return QStringList{QStringLiteral("PDF")}; });
    qv::printing::setPrintHandler([&](const qv::report::Document &d, const QString &, QString *) {
        for (const auto &p : d.pages)
            impresso += p.texts();
        return true;
    });
    b.estado.cfg.CfgTipoPapel = QStringLiteral("BOBINA");
    b.estado.ImpComprovante = QStringLiteral("0");
    auto w = b.janela();
    tirarCamisas(b, *w);
    incluir(*w, kCalca, QStringLiteral("3"));   // 120,00: 30,00 left to pay
    QString pagarCom, totalFechamento;
    b.noAcerto = [&](TForm_troca &d) {
        EXPECT_TRUE(d.Btn_acerto->isVisibleTo(&d));
        EXPECT_FALSE(d.btn_concluir->isVisibleTo(&d));
        EXPECT_EQ(d.LBL_SALDOACERTA->text(), QStringLiteral("R$ 30,00"));
        // nothing chosen is refused and keeps the window
        d.CMB_PAGTO->setCurrentIndex(-1);
        d.Btn_acertoClick();
        EXPECT_EQ(msgs.last(), kMsgEscolhaForma);
        EXPECT_EQ(d.escolha(), EscolhaAcerto::Nenhuma);
        d.CMB_PAGTO->setCurrentIndex(0);
        QTimer::singleShot(0, [&] {
            for (QWidget *t : QApplication::topLevelWidgets())
                if (auto *f = qobject_cast<qv::sales::closing::TForm_fechaVenda *>(t); f && f->isVisible()) {
                    pagarCom = f->LBL_MEIOPAGTO->text();
                    totalFechamento = w->C_TOTAL->text();
                    f->Check_comprove->setChecked(true);
                    f->Btn_concluirClick();
                }
        });
        d.Btn_acertoClick();
    };
    w->Btn_confirmarClick();
    qv::printing::setPrintHandler({});
    qv::printing::setPrinterList({});
    EXPECT_EQ(pagarCom, QStringLiteral("Dinheiro"));
    EXPECT_EQ(totalFechamento, QStringLiteral("30,00"));
    EXPECT_EQ(w->Troca, 0);
    EXPECT_EQ(b.rows("SELECT N_PED_VEN, VLR_TOTAL_VEN FROM VENDAS WHERE AUTOCOD_VEN <> 9001"), QStringList{"5|30"});
    EXPECT_EQ(b.rows("SELECT VALOR, ESPECIE FROM CAIXA WHERE SEQ <> 100"), QStringList{"30|Dinheiro"});
    EXPECT_TRUE(b.rows("SELECT PROD_INCLUSO FROM TROCAS").value(0).contains(QStringLiteral("Cód.: 202")));
    EXPECT_EQ(impresso.filter(QStringLiteral("TOTAL APÓS TROCA:")).size(), 1) << impresso.join(" / ").toStdString();
}

TEST(TrocaNoBalcao, SettledByHandAndAPaymentFormTheCounterSaleOffers)
{
    Troca b;
    qv::ScriptedMessages msgs(true);
    auto w = b.janela();
    tirarCamisas(b, *w);
    incluir(*w, kCalca, QStringLiteral("3"));
    b.noAcerto = [&](TForm_troca &d) {
        // "3-Cheque" is the counter sale's "4-Cheque"
        d.CMB_PAGTO->setCurrentText(QStringLiteral("3-Cheque"));
        EXPECT_EQ(itemNoChamador(d.CMB_PAGTO->currentText(), [&] {
                      QStringList l;
                      for (int i = 0; i < w->ComboBox1->count(); ++i)
                          l << w->ComboBox1->itemText(i);
                      return l;
                  }()),
                  4);
        qv::Messages::clearShown();
        d.Btn_acertomanualClick();
        EXPECT_EQ(msgs.texts().value(0), kPerguntaManual);
    };
    w->Btn_confirmarClick();
    EXPECT_EQ(w->Troca, 0);
    EXPECT_EQ(b.rows("SELECT N_PED_VEN FROM VENDAS WHERE AUTOCOD_VEN <> 9001"), QStringList{"5"});
    // no money moved: the balance is settled in the receivables by hand
    EXPECT_EQ(b.loja.contar(QStringLiteral("CAIXA")), 1);
    EXPECT_EQ(b.loja.contar(QStringLiteral("RECEBER")), 0);
    EXPECT_FALSE(b.rows("SELECT PROD_INCLUSO FROM TROCAS").value(0).isEmpty());
}

TEST(TrocaNoBalcao, Refusals)
{
    {   // not a concluded sale, then a single-line sale
        Troca b(QStringLiteral("Produtos"), false);
        qv::ScriptedMessages msgs(true);
        auto w = b.janela();
        acao(*w, "EfeturartrocadeProduto1")->trigger();
        EXPECT_EQ(msgs.last(), kMsgVendaNaoConcluida);
        b.consultar(*w);
        acao(*w, "EfeturartrocadeProduto1")->trigger();
        EXPECT_EQ(msgs.last(), kMsgUmProduto);
        EXPECT_EQ(w->Troca, 0);
        EXPECT_EQ(b.loja.estoque(kCamisa), qv::Decimal(10));
    }
    {   // a service order's sale
        Troca b(QStringLiteral("Prod/Serv"));
        qv::ScriptedMessages msgs(true);
        auto w = b.janela();
        b.consultar(*w);
        acao(*w, "EfeturartrocadeProduto1")->trigger();
        EXPECT_EQ(msgs.last(), kMsgOrdemServico);
        EXPECT_EQ(w->Troca, 0);
    }
    {   // no right, then a supervisor's grant; No to the removal keeps the exchange started
        Troca b;
        qv::ScriptedMessages msgs(false);
        auto w = b.janela();
        w->PERM_EXC_TROCAR = 0;
        b.consultar(*w);
        acao(*w, "EfeturartrocadeProduto1")->trigger();
        EXPECT_EQ(msgs.shown().back().icon, qv::MsgIcon::Warning);
        EXPECT_EQ(msgs.last(), kMsgSemPermissao);
        EXPECT_EQ(w->Troca, 0);
        // Ctrl+F5: the login window in its approval mode, answered by a level-2 operator
        qv::datamodule::inserirOperador(b.t.dm.CONEX, QStringLiteral("SUPERVISORA"), QStringLiteral("s2"), 2);
        std::function<void()> responder = [&] {
            for (QWidget *j : QApplication::topLevelWidgets()) {
                auto *f = qobject_cast<qv::login::TForm_acesso *>(j);
                if (!f || !f->isVisible())
                    continue;
                f->ComboBox1->setCurrentIndex(f->ComboBox1->findText(QStringLiteral("SUPERVISORA")));
                f->MaskEdit2->setText(QStringLiteral("s2"));
                f->IMG_ACESSO->click();
                return;
            }
            QTimer::singleShot(0, responder);
        };
        QTimer::singleShot(0, responder);
        QTest::keyClick(w.get(), Qt::Key_F5, Qt::ControlModifier);
        EXPECT_EQ(b.sessao.AutTempAcesso, 1);
        qv::Messages::clearShown();
        acao(*w, "EfeturartrocadeProduto1")->trigger();
        EXPECT_EQ(msgs.texts(), QStringList{kPerguntaExclusaoTroca});
        EXPECT_EQ(w->Troca, 1);
        EXPECT_TRUE(w->Panel_concluirTroca->isVisible());
        EXPECT_EQ(w->ValorTrocado, qv::Decimal());
        EXPECT_EQ(b.loja.estoque(kCamisa), qv::Decimal(10));

        // No to CONCLUIR TROCA changes nothing
        w->Button20->click();
        EXPECT_TRUE(w->Panel_concluirTroca->isVisible());
        EXPECT_EQ(b.loja.contar(QStringLiteral("TROCAS")), 0);

        // closing the window during an exchange asks; No keeps it open
        qv::Messages::clearShown();
        w->close();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(msgs.last(), qv::sales::counter::kMsgFecharTroca);
    }
}

TEST(TrocaNoBalcao, AFailedRecordIsShownAndTheExchangeWaitsToBeConfirmedAgain)
{
    Troca b;
    qv::ScriptedMessages msgs(true);
    auto w = b.janela();
    b.consultar(*w);
    acao(*w, "EfeturartrocadeProduto1")->trigger();
    b.t.dm.CONEX.exec(QStringLiteral("CREATE EXCEPTION E_TESTE 'recusado pelo teste'"));
    b.t.dm.CONEX.exec(QStringLiteral("CREATE TRIGGER T_TESTE FOR TROCAS ACTIVE BEFORE INSERT POSITION 5 AS "
                                     "BEGIN EXCEPTION E_TESTE; END"));
    w->Button20->click();
    EXPECT_TRUE(msgs.last().startsWith(kMsgFalhaRegistro));
    EXPECT_EQ(msgs.shown().back().icon, qv::MsgIcon::Error);
    EXPECT_TRUE(w->Panel_concluirTroca->isVisible());
    EXPECT_EQ(w->TrocaId, 0);
    EXPECT_EQ(b.estado.VendaConsultada, 1);
    EXPECT_EQ(w->ValorTrocado, qv::Decimal(90));

    b.t.dm.CONEX.exec(QStringLiteral("DROP TRIGGER T_TESTE"));
    w->Button20->click();
    EXPECT_EQ(msgs.last(), kMsgTudoCerto);
    EXPECT_NE(w->TrocaId, 0);
    EXPECT_EQ(b.loja.contar(QStringLiteral("TROCAS")), 1);
}

TEST(TrocaNoBalcao, PictureOfTheSettlementPanel)
{
    Troca b;
    qv::ScriptedMessages msgs(true);
    auto w = b.janela();
    tirarCamisas(b, *w);
    incluir(*w, kCalca, QStringLiteral("3"));
    b.noAcerto = [&](TForm_troca &d) {
        d.show();
        QApplication::processEvents();
        EXPECT_LE(d.width(), 1366);
        EXPECT_LE(d.height(), 768);
        for (QLabel *l : d.findChildren<QLabel *>())
            if (l->isVisible())
                EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
        QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
        EXPECT_TRUE(d.grab().save(QStringLiteral(QV_GRAB_DIR "/acerto_troca.png")));
    };
    w->Btn_confirmarClick();
    EXPECT_EQ(w->Troca, 1);   // the window closed without a choice: the exchange goes on
}

// The line the operator clicks, or reaches with the arrows, is the one taken back, wherever
// the sale's cursor was.
TEST(TrocaNoBalcao, TheLineSelectedInTheGridIsTakenBack)
{
    for (bool setas : {false, true}) {
        SCOPED_TRACE(setas ? "setas" : "clique");
        Troca b;
        qv::ScriptedMessages msgs(true);
        auto w = b.janela();
        b.consultar(*w, kCamisa);
        auto &linhas = b.t.dm.CDS_VENDASR;
        const int coluna = linhas.fieldIndex(QStringLiteral("CODPROD_VD"));
        const int bone = linhas.valueAt(0, coluna).toInt() == kBone ? 0 : 1;
        if (setas) {
            w->DBGrid1->setFocus();
            QTest::keyClick(w->DBGrid1, bone == 0 ? Qt::Key_Up : Qt::Key_Down);
        } else {
            const QRect r = w->DBGrid1->visualRect(w->DBGrid1->model()->index(bone, 0));
            QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
        }
        acao(*w, "EfeturartrocadeProduto1")->trigger();
        EXPECT_EQ(b.rows("SELECT CODPROD_VD FROM VENDAS_DET WHERE COD_VD = 9001"), QStringList{"201"});
        EXPECT_EQ(w->ValorTrocado, qv::Decimal(18));   // one cap, less the sale's 10 %
        EXPECT_EQ(b.loja.estoque(kBone), qv::Decimal(11));
        EXPECT_EQ(b.loja.estoque(kCamisa), qv::Decimal(10));
    }
}

// A second take-back that fails rolls back only its own line: the shirts taken back before
// stay credited, the exchange goes on and CONCLUIR TROCA settles that credit.
TEST(TrocaNoBalcao, ASecondTakeBackThatFailsKeepsTheFirstCredit)
{
    Troca b;
    b.t.dm.CONEX.exec(QStringLiteral("INSERT INTO VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD, VLR_VD, TOTAL_VD, "
                                     "DESC_VD) VALUES (9003, 9001, :P, 1, 40, 40, 4)"),
                      {{QStringLiteral("P"), kCalca}});
    qv::ScriptedMessages msgs(true);
    auto w = b.janela();
    b.consultar(*w, kCamisa);
    acao(*w, "EfeturartrocadeProduto1")->trigger();
    ASSERT_EQ(w->ValorTrocado, qv::Decimal(90));

    b.t.dm.CONEX.exec(QStringLiteral("CREATE EXCEPTION E_TESTE 'recusado pelo teste'"));
    b.t.dm.CONEX.exec(QStringLiteral("CREATE TRIGGER T_TESTE FOR PRODUTOS ACTIVE BEFORE UPDATE POSITION 5 AS "
                                     "BEGIN IF (NEW.COD_PROD = %1) THEN EXCEPTION E_TESTE; END")
                          .arg(kCalca));
    ASSERT_TRUE(b.t.dm.CDS_VENDASR.locate(QStringLiteral("CODPROD_VD"), kCalca));
    qv::Messages::clearShown();
    acao(*w, "EfeturartrocadeProduto1")->trigger();
    EXPECT_EQ(msgs.shown().back().icon, qv::MsgIcon::Error) << msgs.texts().join(" / ").toStdString();
    EXPECT_EQ(w->Troca, 1);
    EXPECT_EQ(w->ValorTrocado, qv::Decimal(90));
    EXPECT_TRUE(w->Panel_concluirTroca->isVisible());
    EXPECT_EQ(b.rows("SELECT CODPROD_VD FROM VENDAS_DET WHERE COD_VD = 9001 ORDER BY CODPROD_VD"),
              (QStringList{"202", "203"}));
    EXPECT_EQ(b.loja.estoque(kCalca), qv::Decimal(10));
    EXPECT_EQ(b.loja.estoque(kCamisa), qv::Decimal(12));

    b.t.dm.CONEX.exec(QStringLiteral("DROP TRIGGER T_TESTE"));
    qv::Messages::clearShown();
    w->Button20->click();
    EXPECT_EQ(msgs.last(), kMsgTudoCerto);
    incluir(*w, kBone, QStringLiteral("1"));   // 20,00 against the shirts' 90,00
    b.noAcerto = [](TForm_troca &d) {
        d.Check_comprove->setChecked(false);
        d.btn_concluir->click();
    };
    w->Btn_confirmarClick();
    EXPECT_EQ(msgs.last(), qv::sales::kMsgVendaConcluida);
    EXPECT_EQ(b.rows("SELECT VLR_TOTAL_VEN FROM VENDAS WHERE AUTOCOD_VEN <> 9001"), QStringList{"-70"});
    EXPECT_EQ(w->Troca, 0);
}
