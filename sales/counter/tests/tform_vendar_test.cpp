// The counter sale driven offscreen on a real database: item entry with its cases, the
// discount fields, the payment list, confirmation, cancelling and closing in each mode, the
// quote conversion, a sale concluded from the main window's F10, and pictures of the window.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/tform1.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"
#include "qv/sales/closing/tform_fechavenda.h"
#include "qv/sales/counter/tform_vendar.h"
#include "qv/sales/itementry/itemcore.h"
#include "qv/sales/testing/salesfixture.h"
#include "qv/stock/picker/tform_consprod.h"
#include "qv/stock/picker/tform_grade.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QAbstractItemView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace qv::sales::counter;
using qv::Decimal;
using qv::sales::testing::LojaTeste;
namespace ie = qv::sales::itementry;

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '{' << l.join(" / ").toStdString() << '}'; }

namespace {

// The test shop, products of item entry's cases, an operator without rights.
struct Balcao
{
    qv::datamodule::TestDataModule t;
    LojaTeste loja{t.dm.CONEX};
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado{sessao};
    QStringList chamadas;   // hooks reached, in order

    Balcao()
    {
        sessao.NomeOperador = QStringLiteral("ANA");
        sessao.CodOperador = qv::datamodule::inserirOperador(t.dm.CONEX, QStringLiteral("ANA"), QStringLiteral("1"), 3);
        sessao.LimiteDescOperador = Decimal(15);
        auto ex = [&](const char *sql) { t.dm.CONEX.exec(QString::fromUtf8(sql)); };
        ex("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_VISTA_PROD, PV_PRAZO_PROD, ESTOQ_PROD, "
           "CODBARRA_PROD, USAR_PROD) VALUES (101, 'ARROZ 5KG', 'UN', 20, 22, 50, '7891000000101', 'S')");
        ex("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_VISTA_PROD, PV_PRAZO_PROD, ESTOQ_PROD, "
           "CODBARRA_PROD, USAR_PROD) VALUES (102, 'QUEIJO MINAS', 'KG', 20, 20, 30, '2000000001020', 'S')");
        ex("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_VISTA_PROD, PV_PRAZO_PROD, ESTOQ_PROD, "
           "USAR_PROD) VALUES (103, 'PILHA AA', 'UN', 8, 8, 5, 'S')");
        ex("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_VISTA_PROD, PV_PRAZO_PROD, ESTOQ_PROD, "
           "ESTOQ_MIN_PROD, USAR_PROD) VALUES (104, 'FITA ADESIVA', 'UN', 4, 4, 10, 8, 'S')");
        ex("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_VISTA_PROD, PV_PRAZO_PROD, PV_VISTAAT_PROD, "
           "PV_PRAZOAT_PROD, PROMOCAO, PROMOCAOAT, ESTOQ_PROD, USAR_PROD) "
           "VALUES (105, 'SABAO EM PO', 'UN', 12, 13, 9, 10, 5, 0, 40, 'S')");
        ex("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_VISTA_PROD, PV_PRAZO_PROD, ESTOQ_PROD, "
           "CODBARRA_PROD, USAR_PROD) VALUES (106, 'VELA ANTIGA', 'UN', 3, 3, 10, '7891000000106', 'N')");
        for (int i = 0; i < 4; ++i)
            t.dm.CONEX.exec(QStringLiteral("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_VISTA_PROD, "
                                           "PV_PRAZO_PROD, ESTOQ_PROD, CODBARRA_PROD, USAR_PROD) VALUES "
                                           "(%1, 'ITEM %1', 'UN', 1, 1, 100, '78900000002%1', 'S')")
                                .arg(110 + i));
    }

    GanchosBalcao ganchos()
    {
        GanchosBalcao g;
        g.fechamento = [this](TForm_vendaR &w) {
            chamadas << QStringLiteral("fechamento:") + w.formaPagtoItem();
            return false;
        };
        g.reservarPreVenda = [this](TForm_vendaR &) { chamadas << QStringLiteral("prevenda"); return false; };
        g.reservarOutrasSaidas = [this](TForm_vendaR &, const QString &tipo) {
            chamadas << QStringLiteral("outras:") + tipo;
            return true;
        };
        g.destinoOutrasSaidas = [this](TForm_vendaR &w) {
            chamadas << QStringLiteral("destino:") + estado.ModoOutrasSaidas;
            w.definirDestinoOutrasSaidas(LojaTeste::kCliLimite, QStringLiteral("FILIAL CENTRO"));
            return true;
        };
        g.abrirAcesso = [this] { chamadas << QStringLiteral("acesso:") + t.dm.ModoAcesso; return false; };
        g.pesquisarCliente = [this](const QString &d) { chamadas << QStringLiteral("cliente:") + d; };
        return g;
    }

    std::unique_ptr<TForm_vendaR> janela(GanchosBalcao g)
    {
        auto w = std::make_unique<TForm_vendaR>(t.dm, estado, std::move(g));
        w->show();
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();   // the first activation
        return w;
    }
    std::unique_ptr<TForm_vendaR> janela() { return janela(ganchos()); }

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

// The lines of the sale in edit as "code|name|qt|unit|total".
QStringList linhas(TForm_vendaR &w)
{
    QStringList out;
    for (const auto &l : w.rascunho().linhas())
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(l.CODPROD_VD)
                   .arg(l.NOMEPROD_VD.trimmed(), ie::numeroGeral(l.QT_VD), ie::numeroGeral(l.VLR_VD),
                        ie::numeroGeral(l.TOTAL_VD));
    return out;
}

// Typed into the code field and left; the quantity typed and INCLUIR.
void buscar(TForm_vendaR &w, const QString &codigo)
{
    w.E_CODPROD->setText(codigo);
    w.E_CODPRODExit();
}
void incluir(TForm_vendaR &w, const QString &codigo, const QString &qt)
{
    buscar(w, codigo);
    w.E_QUANT->setText(qt);
    w.BitBtn2Click();
}

void digitar(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, texto);
}

} // namespace

TEST(TForm_vendaR, ItemEntryCases)
{
    Balcao b;
    qv::ScriptedMessages msgs(true);
    auto w = b.janela();
    EXPECT_EQ(w->windowTitle(), kTituloJanela);
    EXPECT_FALSE(w->Btn_confirmar->isEnabled());

    // four barcodes in a row found only as barcodes: the fifth look-up tries the barcode first,
    // and a product code typed then is still found by the second search
    for (int i = 0; i < 4; ++i)
        buscar(*w, QStringLiteral("78900000002%1").arg(110 + i));
    EXPECT_EQ(w->entrada().contadorBusca(), 4);
    EXPECT_EQ(linhas(*w).size(), 4);   // 13 digits of unit UN: each added at once with 1
    buscar(*w, QStringLiteral("101"));
    EXPECT_EQ(w->Edit2->text(), "ARROZ 5KG");
    EXPECT_EQ(w->entrada().contadorBusca(), 4);
    EXPECT_TRUE(w->Btn_confirmar->isEnabled());
    EXPECT_EQ(w->windowTitle(),
              kTituloJanela + QStringLiteral("  [ Pedido de Venda Nº %1 ]").arg(w->numVenda().toInt(), 6, 10, QChar('0')));

    // 13 digits of unit KG: only the quantity is filled
    w->E_CODPROD->clear();
    w->E_QUANT->clear();
    buscar(*w, QStringLiteral("2000000001020"));
    EXPECT_EQ(w->E_QUANT->text(), "1");
    EXPECT_EQ(linhas(*w).size(), 4);
    EXPECT_FALSE(w->C_PRECO->isReadOnly());

    // KG at 20,00: 0,5 gives 10,00; 15 gives 0,75; the line keeps 20 and 15
    digitar(w->E_QUANT, QStringLiteral("0,5"));
    EXPECT_EQ(w->C_PRECO->text(), "10,00");
    digitar(w->C_PRECO, QStringLiteral("15"));
    EXPECT_EQ(w->E_QUANT->text(), "0,75");
    w->BitBtn2Click();
    EXPECT_EQ(linhas(*w).last(), "102|QUEIJO MINAS|0,75|20|15");
    EXPECT_EQ(w->E_CODPROD->text(), "");
    EXPECT_EQ(w->LBL_UNIDADE->text(), "...");

    // the price without PERM_ALT_VEND is read-only
    buscar(*w, QStringLiteral("101"));
    EXPECT_TRUE(w->C_PRECO->isReadOnly());
    w->E_QUANT->clear();
    qv::Messages::clearShown();
    w->BitBtn2Click();
    EXPECT_EQ(msgs.last(), ie::msg::kInformeQuantidade);

    // stock 5, 3 in the sale, 3 more: refused naming 3
    incluir(*w, QStringLiteral("103"), QStringLiteral("3"));
    const int antes = linhas(*w).size();
    qv::Messages::clearShown();
    incluir(*w, QStringLiteral("103"), QStringLiteral("3"));
    EXPECT_EQ(msgs.last(), ie::msg::jaIncluidos(Decimal(3)));
    EXPECT_EQ(linhas(*w).size(), antes);
    // 6 of a stock of 5 at once
    qv::Messages::clearShown();
    incluir(*w, QStringLiteral("103"), QStringLiteral("6"));
    EXPECT_EQ(msgs.last(), mensagemSoExiste(Decimal(5)));

    // stock 10, minimum 8, 2 sold: warned and added
    qv::Messages::clearShown();
    incluir(*w, QStringLiteral("104"), QStringLiteral("2"));
    EXPECT_EQ(msgs.texts(), QStringList{ie::msg::nivelMinimo(Decimal(8))});
    EXPECT_EQ(linhas(*w).last(), "104|FITA ADESIVA|2|4|8");

    // an inactive product found by its barcode is refused
    qv::Messages::clearShown();
    buscar(*w, QStringLiteral("7891000000106"));
    EXPECT_EQ(msgs.last(), ie::msg::kInativo);
    w->E_QUANT->setText(QStringLiteral("1"));
    w->BitBtn2Click();   // INCLUIR after the refusal: refused again, nothing added
    EXPECT_EQ(msgs.last(), ie::msg::kInativo);
    EXPECT_EQ(linhas(*w).last(), "104|FITA ADESIVA|2|4|8");
    // a code typed after a look-up, then INCLUIR at once: the new code is looked up first
    buscar(*w, QStringLiteral("101"));
    w->E_CODPROD->setText(QStringLiteral("104"));
    w->E_QUANT->setText(QStringLiteral("1"));
    w->BitBtn2Click();
    EXPECT_EQ(linhas(*w).last(), "104|FITA ADESIVA|1|4|4");

    // a code that is nowhere
    buscar(*w, QStringLiteral("999999"));
    EXPECT_EQ(msgs.last(), ie::msg::kNaoExiste);
    EXPECT_EQ(w->E_CODPROD->text(), "");
}

// The stock at the look-up and on leaving the quantity, and a composed product whose parts
// do not have enough.
TEST(TForm_vendaR, StockQuestionsAndComposition)
{
    Balcao b;
    QList<qv::MsgAnswer> respostas;
    qv::ScriptedMessages msgs([&](const qv::MessageRecord &r) {
        if (!r.question)
            return qv::MsgAnswer::Ok;
        return respostas.isEmpty() ? qv::MsgAnswer::No : respostas.takeFirst();
    });
    auto w = b.janela();
    // more than the stock shown: asked on leaving the quantity, No goes back to it
    buscar(*w, QStringLiteral("103"));
    w->E_QUANT->setText(QStringLiteral("7"));
    respostas = {qv::MsgAnswer::No};
    EXPECT_FALSE(w->E_QUANTExit());
    EXPECT_EQ(msgs.shown().back().title, kTituloAvisoEstoque);
    EXPECT_EQ(msgs.shown().back().text, kMsgAcimaDoEstoque);
    w->BitBtn2Click();   // the click that left the field: dropped
    EXPECT_TRUE(linhas(*w).isEmpty());
    w->E_QUANT->setText(QStringLiteral("2"));
    qv::Messages::clearShown();
    EXPECT_TRUE(w->E_QUANTExit());
    EXPECT_TRUE(msgs.shown().empty());
    w->E_CODPROD->clear();

    // no stock: refused at the look-up, or let through with the two-part warning
    b.t.dm.CONEX.exec(QStringLiteral("UPDATE PRODUTOS SET ESTOQ_PROD = 0 WHERE COD_PROD = 101"));
    CamposItem semEstoque;
    semEstoque.E_CODPROD = QStringLiteral("101");
    EXPECT_FALSE(w->entrada().sairDoCodigo(semEstoque));
    EXPECT_EQ(semEstoque.foco, "E_CODPROD");
    EXPECT_EQ(msgs.last(), ie::msg::semEstoque(QStringLiteral("ARROZ 5KG"), false));
    b.estado.cfg.CfgEstZero = 1;
    qv::Messages::clearShown();
    incluir(*w, QStringLiteral("101"), QStringLiteral("3"));
    EXPECT_EQ(msgs.shown().front().text, ie::msg::semEstoque(QStringLiteral("ARROZ 5KG"), true));
    EXPECT_EQ(linhas(*w), QStringList{"101|ARROZ 5KG|3|22|66"});
    b.estado.cfg.CfgEstZero = 0;

    // 60 kits take 120 of part A and 180 of part B (100 each): No keeps the sale as it was,
    // Yes is refused while selling without stock is off
    respostas = {qv::MsgAnswer::No};
    qv::Messages::clearShown();
    incluir(*w, QString::number(LojaTeste::kProdComposto), QStringLiteral("60"));
    EXPECT_EQ(msgs.shown().back().title, ie::msg::kTituloEstoque);
    EXPECT_TRUE(msgs.shown().back().text.startsWith(ie::msg::kComposicaoInicio));
    respostas = {qv::MsgAnswer::Yes};
    incluir(*w, QString::number(LojaTeste::kProdComposto), QStringLiteral("60"));
    EXPECT_EQ(msgs.last(), ie::msg::kComposicaoRecusa);
    EXPECT_EQ(linhas(*w).size(), 1);
    incluir(*w, QString::number(LojaTeste::kProdComposto), QStringLiteral("2"));
    EXPECT_EQ(linhas(*w).last(), "3|KIT ESCOLAR|2|55|110");
    w->PERM_EXC_VEDIT = 1;
    respostas = {qv::MsgAnswer::Yes};
    w->close();
}

// The keyboard alone: code, Enter, quantity, Enter, Enter on INCLUIR, Esc to the closing
// fields, the percentage, Enter down to the confirmation.
TEST(TForm_vendaR, KeyboardFlow)
{
    Balcao b;
    qv::ScriptedMessages msgs(true);
    auto w = b.janela();
    auto foco = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
    w->E_CODPROD->setFocus();
    QTest::keyClicks(w->E_CODPROD, QStringLiteral("101"));
    QTest::keyClick(w->E_CODPROD, Qt::Key_Return);
    EXPECT_EQ(w->Edit2->text(), "ARROZ 5KG");
    EXPECT_EQ(foco(), "E_QUANT");
    QTest::keyClicks(w->E_QUANT, QStringLiteral("2a"));   // letters are not taken
    EXPECT_EQ(w->E_QUANT->text(), "2");
    QTest::keyClick(w->E_QUANT, Qt::Key_Return);
    EXPECT_EQ(foco(), "BitBtn2");                          // the price is read-only here
    QTest::keyClick(w->BitBtn2, Qt::Key_Return);
    EXPECT_EQ(linhas(*w), QStringList{"101|ARROZ 5KG|2|22|44"});
    EXPECT_EQ(foco(), "E_CODPROD");
    QTest::keyClick(w->E_CODPROD, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(foco(), "ED_DESC");
    EXPECT_EQ(w->ED_DESC->text(), "");                     // its "0" cleared on entry
    QTest::keyClicks(w->ED_DESC, QStringLiteral("5"));
    QTest::keyClick(w->ED_DESC, Qt::Key_Return);
    EXPECT_EQ(foco(), "C_DESCONTO");
    EXPECT_EQ(w->C_DESCONTO->text(), "2,20");
    EXPECT_EQ(w->C_TOTAL->text(), "41,80");
    QTest::keyClick(w->C_DESCONTO, Qt::Key_Return);
    EXPECT_EQ(foco(), "ComboBox1");
    QTest::keyClick(w->ComboBox1, Qt::Key_Return);
    EXPECT_EQ(foco(), "Btn_confirmar");
    QTest::keyClick(w->Btn_confirmar, Qt::Key_Return);
    EXPECT_EQ(b.chamadas, QStringList{"fechamento:0-Dinheiro"});
    EXPECT_EQ(w->percDesconto(), "5");
    EXPECT_EQ(w->valorDesconto(), *Decimal::parse("2.20"));
}

// The product's photo shows at the look-up and goes 2 s after INCLUIR; a missing file shows
// nothing.
TEST(TForm_vendaR, ProductPhoto)
{
    Balcao b;
    qv::ScriptedMessages msgs(true);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("arroz.png"));
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    ASSERT_TRUE(img.save(arquivo));
    b.t.dm.CONEX.exec(QStringLiteral("UPDATE PRODUTOS SET FOTO_PROD = :F WHERE COD_PROD = 101"),
                      {{QStringLiteral("F"), arquivo}});
    b.t.dm.CONEX.exec(QStringLiteral("UPDATE PRODUTOS SET FOTO_PROD = '/nao/existe.png' WHERE COD_PROD = 104"));
    auto w = b.janela();
    buscar(*w, QStringLiteral("101"));
    EXPECT_TRUE(w->Panel_foto->isVisible());
    EXPECT_EQ(w->Panel_foto->pos(), QPoint(887, 237));
    EXPECT_FALSE(w->Img_foto->pixmap().isNull());
    w->E_QUANT->setText(QStringLiteral("1"));
    w->BitBtn2Click();
    EXPECT_TRUE(w->Timer_foto->isActive());
    EXPECT_EQ(w->Timer_foto->interval(), 2000);
    w->Timer_foto->start(1);   // the two seconds not waited for
    for (int i = 0; i < 80 && w->Panel_foto->isVisible(); ++i)
        QTest::qWait(50);
    EXPECT_FALSE(w->Panel_foto->isVisible());
    buscar(*w, QStringLiteral("104"));
    EXPECT_FALSE(w->Panel_foto->isVisible());
    w->PERM_EXC_VEDIT = 1;
    w->close();
}

// The grid's first column follows TForm1.ModoCodigo, and UpDown1 changes both.
TEST(TForm_vendaR, FirstColumnBarcodeOrCode)
{
    Balcao b;
    qv::ScriptedMessages msgs(true);
    b.estado.ModoCodigo = 1;
    auto w = b.janela();
    EXPECT_EQ(w->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), "CÓD.BARRA");
    incluir(*w, QStringLiteral("101"), QStringLiteral("1"));
    EXPECT_EQ(w->DBGrid1->model()->index(0, 0).data().toString(), "7891000000101");
    w->UpDown1->setValue(2);
    EXPECT_EQ(b.estado.ModoCodigo, 2);
    EXPECT_EQ(w->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), "CÓDIGO");
    EXPECT_EQ(w->DBGrid1->model()->index(0, 0).data().toString(), "101");
    w->PERM_EXC_VEDIT = 1;
    w->close();
}

TEST(TForm_vendaR, WholesaleAndTheRetailPromotion)
{
    Balcao b;
    qv::ScriptedMessages msgs(true);
    auto w = b.janela();
    buscar(*w, QStringLiteral("105"));
    EXPECT_EQ(w->C_PRECO->text(), "5,00");
    EXPECT_EQ(w->LBL_PCVENDA_PESQ->text(), "Promoção");
    // F12 refused with a code typed, then switched
    QTest::keyClick(w.get(), Qt::Key_F12);
    EXPECT_EQ(msgs.last(), kMsgAtacadoComCodigo);
    w->E_CODPROD->clear();
    QTest::keyClick(w.get(), Qt::Key_F12);
    EXPECT_TRUE(w->LBL_ATACADO->isVisible());
    // wholesale without its own promotion: the wholesale term price, not the retail promotion
    incluir(*w, QStringLiteral("105"), QStringLiteral("1"));
    EXPECT_EQ(linhas(*w).last(), "105|SABAO EM PO|1|10|10");
    EXPECT_EQ(w->rascunho().mestre().MODO_VEN, "ATA");
    QTest::keyClick(w.get(), Qt::Key_F12);
    EXPECT_EQ(msgs.last(), kMsgAtacadoComLinhas);
    EXPECT_TRUE(w->LBL_ATACADO->isVisible());
}

TEST(TForm_vendaR, GridProductDistributedTwoAndOne)
{
    Balcao b;
    qv::ScriptedMessages msgs(true);
    auto w = b.janela();
    QTimer::singleShot(0, [] {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *g = qobject_cast<qv::stock::picker::TForm_grade *>(t); g && g->isVisible()) {
                g->informar(0, QStringLiteral("2"));
                g->informar(1, QStringLiteral("1"));
                g->tentarFechar();
            }
    });
    incluir(*w, QString::number(LojaTeste::kProdGrade), QStringLiteral("3"));
    EXPECT_EQ(linhas(*w), (QStringList{"2|CAMISETA ALGODÃO M|2|22|44", "2|CAMISETA ALGODÃO P|1|22|22"}));
    EXPECT_EQ(w->C_SUBTOTAL->text(), "66,00");
}

TEST(TForm_vendaR, DiscountAndSurchargeFields)
{
    Balcao b;
    qv::ScriptedMessages msgs(true);
    auto w = b.janela();
    incluir(*w, QStringLiteral("101"), QStringLiteral("10"));   // 10 x 22,00 (term price)
    incluir(*w, QStringLiteral("110"), QStringLiteral("1"));    // 1,00 ... 221,00
    digitar(w->ED_DESC, QStringLiteral("10"));
    EXPECT_EQ(w->C_DESCONTO->text(), "22,10");
    EXPECT_EQ(w->C_TOTAL->text(), "198,90");
    w->CMB_DC->setCurrentIndex(1);
    emit w->CMB_DC->activated(1);
    EXPECT_EQ(w->C_TOTAL->text(), "243,10");
    EXPECT_EQ(w->valorDesconto(), *Decimal::parse("-22.10"));
    EXPECT_EQ(w->percDesconto(), "-10");
    digitar(w->C_DESCONTO, QStringLiteral("44,2"));
    EXPECT_EQ(w->ED_DESC->text(), "20");
    EXPECT_EQ(w->C_TOTAL->text(), "265,20");
    // 20 % is above the operator's 15: refused, nothing handed over
    w->ComboBox1->setCurrentIndex(0);
    w->Btn_confirmarClick();
    EXPECT_EQ(msgs.last(), mensagemLimiteDesconto(QStringLiteral("20")));
    EXPECT_TRUE(b.chamadas.isEmpty());
    // a new line drops it
    incluir(*w, QStringLiteral("111"), QStringLiteral("1"));
    EXPECT_EQ(w->ED_DESC->text(), "0");
    EXPECT_EQ(w->C_TOTAL->text(), "222,00");
}

TEST(TForm_vendaR, PaymentListConfirmsAtOnceButForThePreSale)
{
    Balcao b;
    qv::ScriptedMessages msgs(true);
    auto w = b.janela();
    incluir(*w, QStringLiteral("101"), QStringLiteral("1"));
    w->ComboBox1->setCurrentIndex(8);
    w->escolherPagamento(8);
    EXPECT_TRUE(b.chamadas.isEmpty());
    QTest::keyClick(w.get(), Qt::Key_F8);
    EXPECT_EQ(b.chamadas, QStringList{"prevenda"});
    b.chamadas.clear();
    w->ComboBox1->setCurrentIndex(2);
    w->escolherPagamento(2);
    EXPECT_EQ(b.chamadas, QStringList{"fechamento:2-Cartão"});
    EXPECT_EQ(b.estado.TipoVenda, "Produtos");
    EXPECT_EQ(w->CMB_DC->currentIndex(), 0);

    // in the open list: the choice confirms; arrows on the closed list do not
    b.chamadas.clear();
    w->ComboBox1->setFocus();
    QTest::keyClick(w->ComboBox1, Qt::Key_Down);
    EXPECT_TRUE(b.chamadas.isEmpty());
    w->ComboBox1->showPopup();
    QAbstractItemView *vista = w->ComboBox1->view();
    vista->setCurrentIndex(vista->model()->index(3, 0));
    QTest::keyClick(vista, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(b.chamadas, QStringList{"fechamento:3-PIX"});

    // the customer buttons reach the search window with their destinations
    b.chamadas.clear();
    w->BTN_CLIROTATIVO->click();
    w->BTN_CLICREDIARIO->click();
    w->BTN_CLIVENDA->click();
    EXPECT_EQ(b.chamadas,
              (QStringList{"cliente:VENDAROTATIVO", "cliente:VENDACREDIARIO", "cliente:VENDARAPIDA"}));

    // Ctrl+F5: the cash-price switch, then the approval
    b.chamadas.clear();
    qv::Messages::clearShown();
    QTest::keyClick(w.get(), Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(msgs.texts(), QStringList{kMsgPrecoVistaAtivado});
    EXPECT_EQ(b.chamadas, QStringList{"acesso:Abrir_Autorizacao"});
    EXPECT_EQ(b.estado.PrecoAVistaAtivo, 1);
}

TEST(TForm_vendaR, CancellingTheSaleNeedsTheRightAndClearsTheWholeGrant)
{
    Balcao b;
    bool sim = true;
    qv::ScriptedMessages msgs([&](const qv::MessageRecord &) { return sim ? qv::MsgAnswer::Yes : qv::MsgAnswer::No; });
    auto w = b.janela();
    incluir(*w, QStringLiteral("101"), QStringLiteral("1"));
    QTest::keyClick(w.get(), Qt::Key_F4);
    EXPECT_EQ(msgs.last(), kMsgSemPermissaoCancelar);
    EXPECT_EQ(linhas(*w).size(), 1);
    b.sessao.AutorizacaoTemp = 1;
    b.sessao.AutTempLimiteDesc = Decimal(30);
    b.sessao.AutTempVale = 1;
    b.estado.cfg.CfgMon = 1;
    const QString cancelada = w->numVenda();
    QTest::keyClick(w.get(), Qt::Key_F4);
    EXPECT_TRUE(b.rows("SELECT RASTREIO_MON FROM MONIT").join('\n').contains(logCancelamento(cancelada)));
    EXPECT_FALSE(w->rascunho().aberta());
    EXPECT_EQ(w->C_TOTAL->text(), "0,00");
    EXPECT_FALSE(w->Btn_confirmar->isEnabled());
    EXPECT_EQ(b.sessao.AutorizacaoTemp, 0);
    EXPECT_EQ(b.sessao.AutTempLimiteDesc, Decimal());
    EXPECT_EQ(b.sessao.AutTempVale, 0);

    // leaving with a sale in edit (and the right) is logged too
    incluir(*w, QStringLiteral("101"), QStringLiteral("1"));
    const QString saiu = w->numVenda();
    w->PERM_EXC_VEDIT = 1;
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(b.rows("SELECT RASTREIO_MON FROM MONIT").join('\n').contains(logSaida(saiu)));
}

TEST(TForm_vendaR, ClosingInEachState)
{
    Balcao b;
    QList<qv::MsgAnswer> respostas;
    qv::ScriptedMessages msgs([&](const qv::MessageRecord &r) {
        if (!r.question)
            return qv::MsgAnswer::Ok;
        return respostas.isEmpty() ? qv::MsgAnswer::No : respostas.takeFirst();
    });
    {
        // a sale in edit: No keeps it; Yes without the right keeps it too
        auto w = b.janela();
        incluir(*w, QStringLiteral("101"), QStringLiteral("1"));
        respostas = {qv::MsgAnswer::No};
        w->close();
        EXPECT_TRUE(w->isVisible());
        respostas = {qv::MsgAnswer::Yes};
        w->close();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(msgs.last(), kMsgSemPermissaoCancelar);
        EXPECT_EQ(linhas(*w).size(), 1);
        // with the right it closes and drops the sale
        w->PERM_EXC_VEDIT = 1;
        respostas = {qv::MsgAnswer::Yes};
        w->close();
        EXPECT_FALSE(w->isVisible());
        EXPECT_FALSE(w->rascunho().aberta());
    }
    {
        // an exchange asks with the error icon; No keeps the window
        auto w = b.janela();
        w->Troca = 1;
        qv::Messages::clearShown();
        w->close();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(msgs.shown().back().text, kMsgFecharTroca);
        EXPECT_EQ(msgs.shown().back().icon, qv::MsgIcon::Error);
        w->Troca = 0;
        w->close();
    }
    {
        // transfer mode: the destination at the first activation, "10-Não Informar" after it;
        // closing asks and ends the mode
        b.estado.ModoOutrasSaidas = kModoTransf;
        b.chamadas.clear();
        auto w = b.janela();
        EXPECT_EQ(b.chamadas, QStringList{"destino:Transf"});
        EXPECT_EQ(w->ComboBox1->currentText(), kItemNaoInformar);
        EXPECT_EQ(w->LBL_ClienteOutrasSaidas->text(), "FILIAL CENTRO");
        incluir(*w, QStringLiteral("101"), QStringLiteral("1"));
        w->ComboBox1->setCurrentIndex(0);
        w->Btn_confirmarClick();
        EXPECT_EQ(msgs.last(), kMsgSoNaoInformarTransf);
        w->ComboBox1->setCurrentIndex(w->ComboBox1->findText(kItemNaoInformar));
        b.chamadas.clear();
        w->Btn_confirmarClick();
        EXPECT_EQ(b.chamadas, QStringList{"outras:TRANSF"});
        EXPECT_EQ(w->ComboBox1->findText(kItemNaoInformar), -1);
        EXPECT_FALSE(w->LBL_ClienteOutrasSaidas->isVisible());
        respostas = {qv::MsgAnswer::No};
        w->close();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(msgs.last(), kMsgFecharTransferencia);
        respostas = {qv::MsgAnswer::Yes};
        w->close();
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(b.estado.ModoOutrasSaidas.isEmpty());
    }
    {
        // return mode is not asked about and stays set
        b.estado.ModoOutrasSaidas = kModoDevol;
        auto w = b.janela();
        qv::Messages::clearShown();
        w->close();
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(msgs.shown().empty());
        EXPECT_EQ(b.estado.ModoOutrasSaidas, kModoDevol);
        b.estado.ModoOutrasSaidas.clear();
    }
    {
        // without a confirmed destination "10-Não Informar" is not offered
        b.estado.ModoOutrasSaidas = kModoDevol;
        GanchosBalcao g = b.ganchos();
        g.destinoOutrasSaidas = [](TForm_vendaR &) { return false; };
        auto w = b.janela(std::move(g));
        EXPECT_EQ(w->ComboBox1->findText(kItemNaoInformar), -1);
        w->close();
        b.estado.ModoOutrasSaidas.clear();
    }
    {
        // the cash-price mode survives closing and opening again
        auto w = b.janela();
        QTest::keyClick(w.get(), Qt::Key_F5);
        EXPECT_EQ(w->LBL_PCVENDA_PESQ->text(), "À VISTA");
        w->close();
        auto w2 = b.janela();
        buscar(*w2, QStringLiteral("101"));
        EXPECT_EQ(w2->C_PRECO->text(), "20,00");   // the cash price, not the term 22,00
        EXPECT_EQ(w2->LBL_PCVENDA_PESQ->text(), "À VISTA");
        w2->E_CODPROD->clear();
        w2->close();
        EXPECT_EQ(b.estado.PrecoAVistaAtivo, 1);
    }
}

TEST(TForm_vendaR, QuoteConversionAddsEachLineOnceWithTheDiscount)
{
    Balcao b;
    qv::ScriptedMessages msgs(true);
    b.estado.ConverterOrcamento = 1;
    GanchosBalcao g = b.ganchos();
    g.orcamento = std::make_shared<OrcamentoEmMemoria>(
        std::vector<LinhaOrcamento>{{101, Decimal(2), Decimal(21)}, {102, *Decimal::parse("0.5"), Decimal(30)},
                                    {103, Decimal(1), Decimal(8)}},
        QStringLiteral("10"));
    auto w = b.janela(std::move(g));
    EXPECT_EQ(linhas(*w), (QStringList{"101|ARROZ 5KG|2|21|42", "102|QUEIJO MINAS|0,5|30|15", "103|PILHA AA|1|8|8"}));
    EXPECT_EQ(w->C_SUBTOTAL->text(), "65,00");
    EXPECT_EQ(w->ED_DESC->text(), "10");
    EXPECT_EQ(w->C_DESCONTO->text(), "6,50");
    EXPECT_EQ(w->C_TOTAL->text(), "58,50");
    EXPECT_EQ(w->E_CODPROD->text(), "");
    // activated again: nothing more
    w->hide();
    w->show();
    QApplication::processEvents();
    EXPECT_EQ(linhas(*w).size(), 3);
    w->PERM_EXC_VEDIT = 1;
    w->close();
    EXPECT_EQ(b.estado.ConverterOrcamento, 0);
}

// A sale typed and concluded from the main window's F10, the pictures of the window.
TEST(TForm_vendaR, ConcludedFromTheMainWindowF10)
{
    Balcao b;
    b.sessao.NivelOperador = 1;
    qv::ScriptedMessages msgs(false);
    qv::mainwindow::RegistroJanelas registro;
    registrarJanelasBalcao(registro);
    qv::mainwindow::TForm1 principal(b.t.dm, b.sessao, 0, &registro);
    b.estado.ModoOutrasSaidas.clear();
    QImage ocioso, comVenda;
    QString fechamentoAberto;
    QTimer::singleShot(0, [&] {
        TForm_vendaR *w = nullptr;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *v = qobject_cast<TForm_vendaR *>(t); v && v->isVisible())
                w = v;
        if (!w)
            return;
        w->resize(1366, 730);
        QApplication::processEvents();
        ocioso = w->grab().toImage();
        incluir(*w, QStringLiteral("101"), QStringLiteral("2"));
        incluir(*w, QStringLiteral("104"), QStringLiteral("1"));
        comVenda = w->grab().toImage();
        QTimer::singleShot(0, [&] {
            for (QWidget *t : QApplication::topLevelWidgets())
                if (auto *f = qobject_cast<qv::sales::closing::TForm_fechaVenda *>(t); f && f->isVisible()) {
                    fechamentoAberto = f->LBL_MEIOPAGTO->text();
                    f->Btn_concluirClick();
                }
        });
        w->ComboBox1->setCurrentIndex(0);
        w->escolherPagamento(0);
        w->close();
    });
    principal.show();
    QApplication::setActiveWindow(&principal);
    QTest::keyClick(&principal, Qt::Key_F10);
    EXPECT_EQ(fechamentoAberto, "Dinheiro");
    EXPECT_EQ(b.rows("SELECT MODO_VEN, VLR_TOTAL_VEN, TIPO_VEN FROM VENDAS"), QStringList{"VAR|48|Produtos"});
    EXPECT_EQ(b.rows("SELECT CODPROD_VD, QT_VD FROM VENDAS_DET ORDER BY CODPROD_VD"),
              (QStringList{"101|2", "104|1"}));
    EXPECT_EQ(b.rows("SELECT ESTOQ_PROD FROM PRODUTOS WHERE COD_PROD = 101"), QStringList{"48"});
    EXPECT_TRUE(principal.estado().TipoVenda.isEmpty());
    ASSERT_FALSE(ocioso.isNull());
    ocioso.save(QDir::temp().filePath("tform_vendar_ocioso.png"));
    comVenda.save(QDir::temp().filePath("tform_vendar_venda.png"));
}

// The transfer mode set by the main menu reaches the window: only "10-Não Informar" may
// be confirmed (it is offered once a destination is confirmed), and closing asks and ends it.
TEST(TForm_vendaR, TransferModeFromTheMainMenuReachesTheWindow)
{
    Balcao b;
    b.sessao.NivelOperador = 1;
    qv::ScriptedMessages msgs(true);
    qv::mainwindow::RegistroJanelas registro;
    registrarJanelasBalcao(registro);
    qv::mainwindow::TForm1 principal(b.t.dm, b.sessao, 0, &registro);
    ASSERT_TRUE(principal.executar(QStringLiteral("ransfernciaparaFiliais1Click")));
    EXPECT_EQ(principal.estado().ModoOutrasSaidas, kModoTransf);
    QString modoNaJanela, recusa;
    int naoInformar = 0;
    QTimer::singleShot(0, [&] {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *w = qobject_cast<TForm_vendaR *>(t); w && w->isVisible()) {
                QApplication::processEvents();   // the first activation
                modoNaJanela = w->estadoForm1().ModoOutrasSaidas;
                naoInformar = w->ComboBox1->findText(kItemNaoInformar);
                incluir(*w, QStringLiteral("101"), QStringLiteral("1"));
                w->ComboBox1->setCurrentIndex(0);
                w->Btn_confirmarClick();
                recusa = qv::Messages::shown().back().text;
                w->PERM_EXC_VEDIT = 1;
                w->close();
            }
    });
    ASSERT_TRUE(principal.executar(QStringLiteral("VENDARPIDA1Click")));
    EXPECT_EQ(modoNaJanela, kModoTransf);
    EXPECT_EQ(naoInformar, -1);   // the destination dialog is not there yet: nothing to book
    EXPECT_EQ(recusa, kMsgSoNaoInformarTransf);
    EXPECT_TRUE(msgs.texts().contains(kMsgFecharTransferencia));
    EXPECT_TRUE(principal.estado().ModoOutrasSaidas.isEmpty());
    EXPECT_EQ(b.loja.contar("VENDAS"), 0);
}

// A sale concluded through the real closing window, then loaded as the sales query does:
// consulted, it takes no new line, F4 and F8 do nothing, and REIMPRIMIR prints its receipt;
// loaded as a pre-sale it may be concluded with a payment but not booked again.
TEST(TForm_vendaR, ConsultedSaleAndPreSaleLoaded)
{
    Balcao b;
    qv::ScriptedMessages msgs(true);
    b.estado.cfg.CfgTipoPapel = QStringLiteral("BOBINA");
    b.estado.ImpComprovante = QStringLiteral("1");
    qv::printing::setPrinterList([] { return QStringList{QStringLiteral("PDF"), QStringLiteral("BOBINA-01")}; });
    int impressos = 0;
    qv::printing::setPrintHandler([&](const qv::report::Document &, const QString &, QString *) {
        ++impressos;
        return true;
    });
    GanchosBalcao g = b.ganchos();
    g.fechamento = {};   // the real sale-closing window
    auto w = b.janela(std::move(g));
    incluir(*w, QStringLiteral("101"), QStringLiteral("2"));
    const int num = w->numVenda().toInt();
    QTimer::singleShot(0, [&] {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<qv::sales::closing::TForm_fechaVenda *>(t); f && f->isVisible()) {
                f->Check_comprove->setChecked(false);
                f->Btn_concluirClick();
            }
    });
    w->ComboBox1->setCurrentIndex(0);
    w->escolherPagamento(0);
    EXPECT_EQ(b.loja.contar("VENDAS"), 1);
    EXPECT_FALSE(w->rascunho().aberta());
    EXPECT_TRUE(w->Panel_caixalivre->isVisible());
    EXPECT_EQ(w->C_TOTAL->text(), "0,00");
    EXPECT_EQ(w->windowTitle(), kTituloJanela);
    EXPECT_FALSE(w->Btn_confirmar->isEnabled());

    // nothing consulted yet
    QTest::keyClick(w.get(), Qt::Key_F11);
    EXPECT_TRUE(w->panel_reimprimir->isVisible());
    w->Button11Click();
    EXPECT_EQ(msgs.last(), kMsgSemConsulta);

    ASSERT_TRUE(w->carregarVenda(num));
    EXPECT_EQ(b.estado.VendaConsultada, 1);
    EXPECT_FALSE(w->Btn_confirmar->isEnabled());
    EXPECT_FALSE(w->ComboBox1->isEnabled());
    EXPECT_EQ(w->C_TOTAL->text(), "44,00");
    EXPECT_TRUE(w->ED_APOIOPAGARCOM->isVisible());
    qv::Messages::clearShown();
    incluir(*w, QStringLiteral("104"), QStringLiteral("1"));
    EXPECT_EQ(msgs.last(), ie::msg::kCupomFinalizado);
    EXPECT_EQ(linhas(*w).size(), 1);
    qv::Messages::clearShown();
    QTest::keyClick(w.get(), Qt::Key_F4);
    QTest::keyClick(w.get(), Qt::Key_F8);
    EXPECT_TRUE(msgs.shown().empty());
    w->Button11Click();
    EXPECT_EQ(impressos, 1);

    // the same sale as a stored pre-sale
    b.t.dm.CONEX.exec(QStringLiteral("UPDATE VENDAS SET STATUS_VEN = 'PRE-VENDA', MEIO_PAGTO_VEN = 'PRE-VENDA'"));
    auto w2 = b.janela();
    ASSERT_TRUE(w2->carregarVenda(num));
    EXPECT_EQ(b.estado.VendaConsultada, 0);
    EXPECT_EQ(w2->ED_APOIOPAGARCOM->text(), "PRE-VENDA");
    EXPECT_TRUE(w2->Btn_confirmar->isEnabled());
    w2->ComboBox1->setCurrentIndex(8);
    QTest::keyClick(w2.get(), Qt::Key_F8);
    EXPECT_EQ(msgs.last(), kMsgPreVendaDeNovo);
    b.chamadas.clear();
    w2->ComboBox1->setCurrentIndex(0);
    w2->escolherPagamento(0);
    EXPECT_EQ(w2->ED_APOIOPAGARCOM->text(), "Dinheiro");
    EXPECT_EQ(b.chamadas, QStringList{"fechamento:0-Dinheiro"});
    qv::printing::setPrintHandler({});
    qv::printing::setPrinterList({});
}

// F6, F9, F7 and the grid's product register, each with its refusal.
TEST(TForm_vendaR, SalesQueryAddressPickerAndProductRegister)
{
    Balcao b;
    qv::ScriptedMessages msgs(true);
    GanchosBalcao g = b.ganchos();
    g.consultaVendas = [&](TForm_vendaR &) { b.chamadas << QStringLiteral("consulta:") + b.estado.OrigemConsultaVendas; };
    g.enderecoEntrega = [&](TForm_vendaR &) { b.chamadas << QStringLiteral("entrega"); };
    g.cadastroDoProduto = [&](int cod) { b.chamadas << QStringLiteral("cadastro:%1").arg(cod); };
    auto w = b.janela(std::move(g));
    QTest::keyClick(w.get(), Qt::Key_F9);
    EXPECT_EQ(msgs.last(), kMsgSemPedidoAtivo);
    QTest::keyClick(w.get(), Qt::Key_F6);
    EXPECT_EQ(b.chamadas, QStringList{"consulta:VENDA_BALCAO"});
    // what comes with later work says so: the pre-sale list, deleting, exchanging
    for (const char *acao : {"ExcluirProduto1", "ExcluirtodaaVenda1", "EfeturartrocadeProduto1"}) {
        qv::Messages::clearShown();
        w->PopupMenu1->findChild<QAction *>(QString::fromLatin1(acao))->trigger();
        EXPECT_EQ(msgs.last(), qv::mainwindow::kModuloIndisponivel) << acao;
    }
    qv::Messages::clearShown();
    QTest::keyClick(w.get(), Qt::Key_F10);
    EXPECT_EQ(msgs.last(), qv::mainwindow::kModuloIndisponivel);

    // the picker in mode VENDARAPIDA: the chosen code is looked up at once
    QTimer::singleShot(0, [] {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<qv::stock::picker::TForm_consprod *>(t); p && p->isVisible()) {
                p->escolherModo(qv::stock::picker::TForm_consprod::Modo::Codigo);
                p->Edit1->setText(QStringLiteral("104"));
                p->pesquisarCodigo();
                p->escolher();
            }
    });
    w->E_CODPROD->setFocus();
    QTest::keyClick(w->E_CODPROD, Qt::Key_V);
    EXPECT_EQ(w->Edit2->text(), "FITA ADESIVA");
    EXPECT_EQ(b.estado.ModoPesquisa, "VENDARAPIDA");
    w->E_QUANT->setText(QStringLiteral("1"));
    w->BitBtn2Click();

    b.chamadas.clear();
    QTest::keyClick(w.get(), Qt::Key_F6);
    EXPECT_EQ(msgs.last(), kMsgConsultaComPedido);
    QTest::keyClick(w.get(), Qt::Key_F9);
    EXPECT_EQ(b.chamadas, QStringList{"entrega"});

    b.chamadas.clear();
    w->DBGrid1->selectRow(0);
    w->verCadastroDoProduto();
    EXPECT_EQ(msgs.last(), kMsgSemAcessoProdutos);
    b.sessao.PermAcCadProd = 1;
    w->verCadastroDoProduto();
    EXPECT_EQ(b.chamadas, QStringList{"cadastro:104"});
    w->PERM_EXC_VEDIT = 1;
    w->close();
    EXPECT_TRUE(b.estado.ModoPesquisa.isEmpty());
}

// The customer a pre-sale was booked for reaches the sale-closing window with the pre-sale:
// it concludes in his name, on his revolving due day; a converted quote brings its own.
TEST(TForm_vendaR, TheCustomerOfALoadedPreSaleOrAQuoteReachesTheClosing)
{
    Balcao b;
    qv::ScriptedMessages msgs(true);
    b.t.dm.CONEX.exec(QStringLiteral("INSERT INTO VENDAS (AUTOCOD_VEN, DATA_VEN, CODCLI_VEN, TIPO_VEN, MEIO_PAGTO_VEN, "
                                     "VLR_TOTAL_VEN, IND_DESC_VEN, VLR_DES_VEN, STATUS_VEN, MODO_VEN) VALUES "
                                     "(700, '2026-05-04', 1, 'Produtos', 'PRE-VENDA', 40, 0, 0, 'PRE-VENDA', 'VAR')"));
    b.t.dm.CONEX.exec(QStringLiteral("INSERT INTO VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD, VLR_VD, TOTAL_VD) "
                                     "VALUES (7001, 700, 101, 2, 20, 40)"));
    GanchosBalcao g = b.ganchos();
    g.fechamento = {};   // the real sale-closing window
    auto w = b.janela(std::move(g));
    ASSERT_TRUE(w->carregarVenda(700));
    EXPECT_EQ(w->codigoCliente(), "1");
    QString codigo, diaVencimento;
    QTimer::singleShot(0, [&] {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<qv::sales::closing::TForm_fechaVenda *>(t); f && f->isVisible()) {
                codigo = f->CODCLI_GERAL->text();
                diaVencimento = f->LBL_DIA_VENC->text();
                f->Check_comprove->setChecked(false);
                f->DATA_VENDA->setText(QStringLiteral("04/05/2026"));
                f->Btn_concluirClick();
                if (f->isVisible())
                    f->reject();
            }
    });
    w->ComboBox1->setCurrentIndex(5);   // "5-Cred-Rotativo"
    w->escolherPagamento(5);
    EXPECT_EQ(codigo, "1");
    EXPECT_EQ(diaVencimento, "10");
    EXPECT_EQ(b.rows("SELECT CODCLI_VEN, MEIO_PAGTO_VEN, STATUS_VEN FROM VENDAS WHERE AUTOCOD_VEN = 700"),
              QStringList{"1|Cred-Rotativo|"});
    EXPECT_EQ(b.rows("SELECT VENC_REC, CODCLI_REC FROM RECEBER"), QStringList{"2026-05-10|1"});
    EXPECT_TRUE(w->codigoCliente().isEmpty());   // the next sale starts without him

    struct OrcamentoDeCliente : OrcamentoEmMemoria
    {
        using OrcamentoEmMemoria::OrcamentoEmMemoria;
        int codigoCliente() const override { return 2; }
        QString nomeCliente() const override { return QStringLiteral("JOÃO DA CONCEIÇÃO"); }
    };
    b.estado.ConverterOrcamento = 1;
    GanchosBalcao g2 = b.ganchos();
    g2.orcamento = std::make_shared<OrcamentoDeCliente>(std::vector<LinhaOrcamento>{{101, Decimal(1), Decimal(20)}},
                                                        QStringLiteral("0"));
    auto w2 = b.janela(std::move(g2));
    EXPECT_EQ(w2->codigoCliente(), "2");
    EXPECT_EQ(w2->nomeCliente(), QStringLiteral("JOÃO DA CONCEIÇÃO"));
    w2->PERM_EXC_VEDIT = 1;
    w2->close();
}
