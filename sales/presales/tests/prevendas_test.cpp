// The pre-sale list and the counter sale's bookings on a real database, offscreen: the
// list empty, a number that is a concluded sale, the list back when the number is erased,
// the level that deletes, a deletion that takes the lines, a pre-sale concluded on another
// connection that stays; a pre-sale booked from the counter sale and loaded back with its
// discount or surcharge; a transfer booked from the counter sale; pictures of the windows.
#include "qv/datamodule/testing.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/tablemodel.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/sales/counter/countersale.h"
#include "qv/sales/counter/tform_vendar.h"
#include "qv/sales/pdv/tform_pdv.h"
#include "qv/sales/presales/listaprevendas.h"
#include "qv/sales/presales/outrassaidas.h"
#include "qv/sales/presales/registro.h"
#include "qv/sales/presales/tform_outrassaidas.h"
#include "qv/sales/presales/tform_prevenda.h"
#include "qv/sales/testing/salesfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace qv::sales::presales;
using qv::Decimal;
using qv::sales::counter::GanchosBalcao;
using qv::sales::counter::TForm_vendaR;
using qv::sales::testing::LojaTeste;

namespace {

// Saves a picture of the window under the given name, creating the folder if needed.
void grab(QWidget &w, const char *nome)
{
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    w.grab().save(QStringLiteral(QV_GRAB_DIR "/%1.png").arg(QString::fromLatin1(nome)));
}

// A store with an operator logged in at level 1 and one extra product. Member order matters: the
// store fixture needs the data module's connection, and the window state needs the session.
struct Loja
{
    qv::datamodule::TestDataModule t;
    LojaTeste loja{t.dm.CONEX};
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado{sessao};

    Loja()
    {
        sessao.NomeOperador = QStringLiteral("ANA");
        sessao.CodOperador = qv::datamodule::inserirOperador(t.dm.CONEX, QStringLiteral("ANA"), QStringLiteral("1"), 1);
        sessao.NivelOperador = 1;
        // A limit of 15 leaves room for the 10 % discount used by the booking tests.
        sessao.LimiteDescOperador = Decimal(15);
        // Product 120 costs 10,00, which keeps the totals easy to follow. Its stock of 50 is the
        // baseline: a pre-sale leaves it at 50 and a transfer of 3 brings it to 47.
        t.dm.CONEX.exec(QStringLiteral("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_VISTA_PROD, PV_PRAZO_PROD, "
                                       "ESTOQ_PROD, USAR_PROD) VALUES (120, 'CADERNO 10 MATÉRIAS', 'UN', 10, 10, 50, 'S')"));
    }
    // a stored sale: a pre-sale or (status '') a concluded one, with `linhas` lines of 10,00
    void venda(int numero, const QString &status, int linhas, const QDate &data, const QString &id = QStringLiteral("PRE-VENDA"))
    {
        // The status is written to the payment column as well, and the total is 10 for each line,
        // so three lines store 30.
        t.dm.CONEX.exec(QStringLiteral("INSERT INTO VENDAS (AUTOCOD_VEN, DATA_VEN, CODCLI_VEN, CLIENTE_AVULSO_VEN, TIPO_VEN, "
                                       "MEIO_PAGTO_VEN, VLR_TOTAL_VEN, IND_DESC_VEN, VLR_DES_VEN, STATUS_VEN) VALUES "
                                       "(:A, :D, 0, :I, 'Produtos', :S, :T, 0, 0, :S)"),
                        {{"A", numero}, {"D", data}, {"I", id}, {"S", status}, {"T", linhas * 10}});
        // Line keys are a hundred times the sale number plus the index: sale 11 with two lines
        // gets 1100 and 1101.
        for (int i = 0; i < linhas; ++i)
            t.dm.CONEX.exec(QStringLiteral("INSERT INTO VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD, VLR_VD, TOTAL_VD) "
                                           "VALUES (:K, :A, 120, 1, 10, 10)"),
                            {{"K", numero * 100 + i}, {"A", numero}});
    }
    // Runs a counting query in a read-only transaction of its own, so the result comes from the
    // database and not from the list a window holds.
    int contar(const QString &sql)
    {
        qv::db::Transaction tr(t.dm.CONEX, qv::db::TransactionMode::ReadOnly);
        return qv::db::selectValue(tr, sql).toInt();
    }
    // Opens the counter sale connected to the pre-sale windows. The closing hook is replaced after
    // ligarAoBalcao, so this one, which returns false, is the one in force.
    std::unique_ptr<TForm_vendaR> balcao()
    {
        GanchosBalcao g;
        ligarAoBalcao(g);
        g.fechamento = [](TForm_vendaR &) { return false; };
        auto w = std::make_unique<TForm_vendaR>(t.dm, estado, std::move(g));
        // Showing and activating the window lets its first activation run inside this function.
        // With an "outras saídas" mode set, that opens the destination dialog, so a test must arm
        // quandoModal before calling balcao().
        w->show();
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
        return w;
    }
};

// Adds a product by calling the field and button handlers directly, in the order a user triggers
// them: code, leaving the code field, quantity, button.
void incluir(TForm_vendaR &w, const QString &codigo, const QString &qt)
{
    w.E_CODPROD->setText(codigo);
    w.E_CODPRODExit();
    w.E_QUANT->setText(qt);
    w.BitBtn2Click();
}

// Replaces a field's text with real key presses, because handlers that listen for the user's
// typing are not triggered by setText.
void digitar(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, texto);
}

// Runs `fn` on the modal window of type T as soon as it is shown (polled; gives up after 5 s).
template<class T>
void quandoModal(std::function<void(T *)> fn, int tentativas = 500)
{
    // Checks every 10 ms and arms itself again with one try less, so 500 tries make about 5
    // seconds. It must be called before the code that opens the window, since that call blocks
    // until the window closes. If the window never appears, fn is not run.
    QTimer::singleShot(10, [fn, tentativas] {
        if (auto *d = qobject_cast<T *>(QApplication::activeModalWidget()))
            fn(d);
        else if (tentativas > 0)
            quandoModal<T>(fn, tentativas - 1);
    });
}

// The sale numbers in the list, in the order shown.
QStringList numeros(TForm_prevenda &w)
{
    QStringList out;
    auto &l = w.lista();
    for (int i = 0; i < l.recordCount(); ++i)
        out << QString::number(l.valueAt(i, l.fieldIndex(QStringLiteral("AUTOCOD_VEN"))).toInt());
    return out;
}

} // namespace

// Follows one list window through search, deletion and export, checking both what it shows and
// what is left in the database.
TEST(TForm_prevenda, ListaProcuraEExclusao)
{
    Loja l;
    // Message boxes are recorded instead of shown, and questions are answered yes, so the
    // deletion's confirmation goes through.
    qv::ScriptedMessages msgs(true);
    {
        TForm_prevenda w(l.t.dm.CONEX, 1);
        w.show();
        EXPECT_TRUE(w.lista().isOpen());
        EXPECT_EQ(w.lista().recordCount(), 0);   // empty, without a message
        EXPECT_TRUE(msgs.shown().empty());
    }
    const QDate hoje = QDate::currentDate();
    // Sales 14, 13 and 11 are two days old, one day old and from today, so ordering by date is the
    // reverse of ordering by number. Sale 12 is concluded and must not be listed.
    l.venda(11, QStringLiteral("PRE-VENDA"), 2, hoje);
    l.venda(12, QString(), 1, hoje.addDays(-3));                       // concluded
    l.venda(13, QStringLiteral("PRE-VENDA"), 3, hoje.addDays(-1), QStringLiteral("MARIA DAS DORES"));
    l.venda(14, QStringLiteral("PRE-VENDA"), 1, hoje.addDays(-2));

    TForm_prevenda w(l.t.dm.CONEX, 1);
    w.show();
    EXPECT_EQ(numeros(w), (QStringList{"14", "13", "11"}));           // by date
    grab(w, "prevenda_lista");

    // a concluded sale's number is not a pre-sale
    QTest::keyClicks(w.Edit1, QStringLiteral("12"));
    // A real key press, so the path through the event filter to Edit1Enter is tested too.
    QTest::keyClick(w.Edit1, Qt::Key_Return);
    EXPECT_EQ(msgs.last(), kMsgNaoExiste);
    // A failed search also replaces the list, which is why it is empty here.
    EXPECT_TRUE(numeros(w).isEmpty());
    // erasing the number brings the whole list back
    QTest::keyClick(w.Edit1, Qt::Key_Backspace);
    // The first Backspace leaves "1" and reloads nothing; this one empties the field and brings
    // the three pre-sales back.
    QTest::keyClick(w.Edit1, Qt::Key_Backspace);
    EXPECT_EQ(numeros(w).size(), 3);
    QTest::keyClicks(w.Edit1, QStringLiteral("13"));
    // Called directly this time, to check the return value.
    EXPECT_TRUE(w.Edit1Enter());
    EXPECT_EQ(numeros(w), QStringList{"13"});

    // level 3 cannot delete
    {
        // A second window on the same data, opened for an operator of level 3.
        TForm_prevenda n3(l.t.dm.CONEX, 3);
        n3.show();
        // Record 1 is sale 14, the oldest, which is the one counted below.
        n3.lista().setRecNo(1);
        // Clears the earlier messages, so the last one can come from this attempt alone.
        qv::Messages::clearShown();
        n3.excluirPreVenda();
        EXPECT_EQ(msgs.last(), kMsgSemNivelExcluir);
        EXPECT_EQ(l.contar(QStringLiteral("SELECT COUNT(*) FROM VENDAS WHERE AUTOCOD_VEN = 14")), 1);
    }
    // a deletion takes the lines with the sale
    w.excluirPreVenda();
    // The window w still holds the search result, so sale 13 is the current record. The last two
    // messages must be the question and then the success notice.
    EXPECT_EQ(msgs.texts().mid(msgs.texts().size() - 2), (QStringList{kPerguntaExcluir, kMsgExcluida}));
    EXPECT_EQ(l.contar(QStringLiteral("SELECT COUNT(*) FROM VENDAS WHERE AUTOCOD_VEN = 13")), 0);
    EXPECT_EQ(l.contar(QStringLiteral("SELECT COUNT(*) FROM VENDAS_DET WHERE COD_VD = 13")), 0);
    // The list is read in full after a deletion, so the search for 13 no longer restricts it.
    EXPECT_EQ(numeros(w), (QStringList{"14", "11"}));

    // concluded on another workstation after the list was read: it stays, with its lines
    w.lista().setRecNo(2);
    // Makes sure the cursor is on sale 11 before it is changed behind the window's back.
    ASSERT_EQ(w.lista().value(QStringLiteral("AUTOCOD_VEN")).toInt(), 11);
    {
        // A separate connection plays the other workstation. The list in w is not refreshed and
        // still shows sale 11 as a pre-sale.
        qv::db::Connection outra = l.t.db.openConnection();
        outra.exec(QStringLiteral("UPDATE VENDAS SET STATUS_VEN = '', MEIO_PAGTO_VEN = 'Dinheiro' WHERE AUTOCOD_VEN = 11"));
    }
    w.excluirPreVenda();
    EXPECT_EQ(msgs.last(), kMsgJaNaoEPreVenda);
    EXPECT_EQ(l.contar(QStringLiteral("SELECT COUNT(*) FROM VENDAS WHERE AUTOCOD_VEN = 11")), 1);
    // Both lines must survive along with the sale: a refused deletion may not remove part of it.
    EXPECT_EQ(l.contar(QStringLiteral("SELECT COUNT(*) FROM VENDAS_DET WHERE COD_VD = 11")), 2);
    // The refusal also reloads the list, which drops sale 11.
    EXPECT_EQ(numeros(w), QStringList{"14"});

    // "Exportar para Excel..." hands the list over with its title
    QString legenda;
    int linhas = 0;
    // The callback takes the place of the real export and notes what it is given.
    w.exportarExcel = [&](const qv::db::DatasetTableModel &m, const QString &l) {
        legenda = l;
        linhas = m.rowCount();
    };
    w.exportarLista();
    EXPECT_EQ(legenda, kTituloExportacao);
    // Sale 14 is the one pre-sale left.
    EXPECT_EQ(linhas, 1);
}

// The confirmation is prepared before show(), the order the dialog expects, so showEvent takes the
// confirmation's branch and the size stays at 431 x 300.
TEST(TForm_prevenda, ConfirmacaoDaReserva)
{
    Loja l;
    TForm_prevenda w(l.t.dm.CONEX, 1);
    w.mostrarConfirmacao(42, Decimal(90));
    w.show();
    EXPECT_TRUE(w.emConfirmacao());
    EXPECT_EQ(w.size(), QSize(431, 300));
    EXPECT_EQ(w.LBL_PREVENDA->text(), "0042");
    EXPECT_EQ(w.LBL_VALORTOTAL->text(), "R$ 90,00");
    // Without a window manager the window may never become active, so having no focused widget at
    // all is accepted too.
    EXPECT_TRUE(w.Button1->hasFocus() || !QApplication::focusWidget());
    grab(w, "prevenda_confirmacao");
    QTest::keyClick(&w, Qt::Key_F8);
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

// From the counter sale: 100,00 with 10 % booked as a pre-sale, then loaded back through F10
// with its discount; a surcharge shown back as "ACRÉSCIMO".
TEST(TForm_prevenda, PreVendaDoBalcaoReservadaECarregada)
{
    // Ten units at 10,00 make 100,00; the same 10 % gives 90,00 as a discount and 110,00 as a
    // surcharge. Each case gets a new store, so the second does not see the first one's booking.
    struct Caso { bool acrescimo; const char *total; const char *tipo; };
    for (const Caso &c : {Caso{false, "90,00", "DESCONTO"}, Caso{true, "110,00", "ACRÉSCIMO"}}) {
        SCOPED_TRACE(c.tipo);
        Loja l;
        qv::ScriptedMessages msgs(true);
        // A temporary authorization is set up so that the checks after the booking can show it was
        // used up.
        l.sessao.AutorizacaoTemp = 1;
        l.t.dm.ModoAcesso = QStringLiteral("AUTORIZACAO");
        int numero = 0;
        Decimal total;
        // The hook outlives this test, while the lambda writes to local variables. It is therefore
        // cleared right after the booking, before those variables go out of scope.
        mostrarConfirmacaoPreVenda() = [&](QWidget *, int n, Decimal t) { numero = n; total = t; };
        auto w = l.balcao();
        incluir(*w, QStringLiteral("120"), QStringLiteral("10"));
        digitar(w->ED_DESC, QStringLiteral("10"));
        if (c.acrescimo) {
            // setCurrentIndex does not emit activated, which Qt reserves for the user's choice, so
            // the test emits it to make the window recalculate.
            w->CMB_DC->setCurrentIndex(1);
            emit w->CMB_DC->activated(1);
        }
        EXPECT_EQ(w->C_TOTAL->text(), QString::fromLatin1(c.total));
        w->ComboBox1->setCurrentIndex(qv::sales::counter::kPosPreVenda);
        w->Btn_confirmarClick();
        mostrarConfirmacaoPreVenda() = {};
        // Without a number there is nothing to load back, so the test stops and prints the
        // messages the window gave.
        ASSERT_GT(numero, 0) << msgs.texts().join(" / ").toStdString();
        EXPECT_EQ(qv::formatMoney(total), QStringLiteral("R$ ") + QString::fromLatin1(c.total));
        EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("Último Nº Pré-Venda: ")
                                              + qv::formatFloat(QStringLiteral("#0000"), Decimal(numero))));
        // The booking must leave the counter ready for the next customer: no open draft and a
        // total of zero.
        EXPECT_FALSE(w->rascunho().aberta());
        EXPECT_EQ(w->C_TOTAL->text(), "0,00");
        EXPECT_EQ(l.sessao.AutorizacaoTemp, 0);
        EXPECT_TRUE(l.t.dm.ModoAcesso.isEmpty());
        EXPECT_EQ(l.loja.estoque(120), Decimal(50));    // no stock moved

        // F10: the list, the pre-sale chosen
        quandoModal<TForm_prevenda>([numero](TForm_prevenda *lista) {
            // The size tells the two faces apart: 626 x 300 is the list, 431 x 300 the
            // confirmation.
            EXPECT_EQ(lista->size(), QSize(626, 300));
            // locate moves the dataset's record, which is what DBGrid1DblClick reads; the grid's
            // highlight plays no part.
            lista->lista().locate(QStringLiteral("AUTOCOD_VEN"), numero);
            lista->DBGrid1DblClick();
        });
        // Returns after the list has closed and the sale has been loaded, so the checks below see
        // the finished state.
        QTest::keyClick(w.get(), Qt::Key_F10);
        EXPECT_TRUE(w->rascunho().aberta());
        // The percentage, the amount, the kind and the total must all come back, because a
        // surcharge and a discount of 10 % share the same first two values.
        EXPECT_EQ(w->ED_DESC->text(), "10");
        EXPECT_EQ(w->C_DESCONTO->text(), "10,00");
        EXPECT_EQ(w->CMB_DC->currentText(), QString::fromUtf8(c.tipo));
        EXPECT_EQ(w->C_TOTAL->text(), QString::fromLatin1(c.total));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("QUORVEL - PRÉ-VENDA Nº %1  EM %2")
                                        .arg(numero).arg(qv::formatDate(QDate::currentDate())));
        // the pre-sale entry: F8 without another choice is refused as a pre-sale again
        EXPECT_EQ(w->ComboBox1->currentText(), "8-Pre-Venda");
        QTest::keyClick(w.get(), Qt::Key_F8);
        EXPECT_EQ(msgs.last(), qv::sales::counter::kMsgPreVendaDeNovo);
    }
}

// "OUTRAS SAÍDAS": the destination dialog from the counter sale's first activation, then the
// transfer booked with "10-Não Informar".
TEST(TForm_OutrasSaidas, TransferenciaPeloBalcao)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    // The mode has to be set before the counter sale opens, as its first activation reads it.
    l.estado.ModoOutrasSaidas = QStringLiteral("Transf");
    // Armed before balcao(), which does not return until the destination dialog is closed.
    quandoModal<TForm_OutrasSaidas>([](TForm_OutrasSaidas *d) {
        // The code is confirmed with Enter, like a user's entry, and then the dialog's button is
        // pressed.
        d->ED_CodCli->setText(QString::number(LojaTeste::kCliSemLimite));
        QTest::keyClick(d->ED_CodCli, Qt::Key_Return);
        d->Btn_confirmaClick();
    });
    auto w = l.balcao();
    EXPECT_EQ(w->CodClienteOutrasSaidas, LojaTeste::kCliSemLimite);
    EXPECT_TRUE(w->Panel_ApoioOutrasSaidas1->isVisible());
    EXPECT_EQ(w->ComboBox1->currentText(), qv::sales::counter::kItemNaoInformar);
    incluir(*w, QStringLiteral("120"), QStringLiteral("3"));
    w->Btn_confirmarClick();
    EXPECT_EQ(msgs.last(), kMsgTransferenciaOk);
    // A booked transfer ends the mode, so the next sale at the counter is an ordinary one.
    EXPECT_TRUE(l.estado.ModoOutrasSaidas.isEmpty());
    // Unlike a pre-sale, a transfer moves stock: 50 - 3 = 47.
    EXPECT_EQ(l.loja.estoque(120), Decimal(47));
    EXPECT_EQ(l.contar(QStringLiteral("SELECT COUNT(*) FROM VENDAS WHERE STATUS_VEN = 'TRANSF' AND MODO_VEN = 'ND' AND "
                                      "CODCLI_VEN = 2")), 1);
    EXPECT_FALSE(w->Panel_ApoioOutrasSaidas1->isVisible());
    // findText gives -1 when the item is absent: "10-Não Informar" exists during the mode and is
    // removed afterwards.
    EXPECT_EQ(w->ComboBox1->findText(qv::sales::counter::kItemNaoInformar), -1);
}

// Tests the destination dialog on its own: inactive and unknown codes, refused ways of closing,
// and cancelling. The two counters record which callback ran.
TEST(TForm_OutrasSaidas, DestinoInativoFechamentoECancelamento)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    l.t.dm.CONEX.exec(QStringLiteral("UPDATE CLIENTES SET ATIVO_CLI = 'N' WHERE COD_CLI = 3"));
    TForm_OutrasSaidas d(l.t.dm.CONEX, QStringLiteral("Devol"));
    int confirmados = 0, cancelados = 0;
    d.aoConfirmar = [&](int, const QString &) { ++confirmados; };
    d.aoCancelar = [&] { ++cancelados; };
    d.show();
    EXPECT_EQ(d.LBL_Titulo->text(), QStringLiteral("DADOS PARA DEVOLUÇÃO DE MERCADORIAS PARA FORNECEDOR"));
    // an active destination, then an inactive one: no name stays behind
    d.ED_CodCli->setText(QStringLiteral("2"));
    d.ED_CodCliExit();
    EXPECT_FALSE(d.ED_Nome->text().isEmpty());
    grab(d, "outrassaidas_destino");
    d.ED_CodCli->setText(QStringLiteral("3"));
    d.ED_CodCliExit();
    EXPECT_EQ(msgs.last(), kMsgDestinoInativo);
    // The name of client 2 must be cleared, or the dialog would show it beside the code of client
    // 3.
    EXPECT_TRUE(d.ED_Nome->text().isEmpty());
    d.Btn_confirmaClick();
    // The inactive client does not count as a destination, so confirming asks for one instead of
    // going on.
    EXPECT_EQ(msgs.last(), kMsgInformeDevolucao);
    d.ED_CodCli->setText(QStringLiteral("999"));
    d.ED_CodCliExit();
    EXPECT_EQ(msgs.last(), kMsgDestinoInexistente);
    // closing by the window's button or Esc is refused
    EXPECT_FALSE(d.close());
    EXPECT_EQ(msgs.last(), kMsgUseConfirmarOuCancelar);
    EXPECT_EQ(msgs.shown().back().title, "Quorvel");
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    // Neither the refused confirmation nor the attempts to close may have reported a destination.
    EXPECT_EQ(confirmados, 0);
    // cancel ends the mode
    d.Button1Click();
    EXPECT_EQ(msgs.last(), kMsgCanceladoOutrasSaidas);
    // Cancelling is the way out without a destination: it reports once, closes the dialog and
    // leaves it unconfirmed.
    EXPECT_EQ(cancelados, 1);
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.confirmado());
}

// The same cancellation seen from the counter sale: the mode ends, no client is kept, and both the
// support panel and the extra payment item are gone.
TEST(TForm_OutrasSaidas, CancelarPeloBalcaoEncerraOModo)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    l.estado.ModoOutrasSaidas = QStringLiteral("Devol");
    quandoModal<TForm_OutrasSaidas>([](TForm_OutrasSaidas *d) { d->Button1Click(); });
    auto w = l.balcao();
    EXPECT_TRUE(l.estado.ModoOutrasSaidas.isEmpty());
    EXPECT_EQ(w->CodClienteOutrasSaidas, 0);
    EXPECT_FALSE(w->Panel_ApoioOutrasSaidas1->isVisible());
    EXPECT_EQ(w->ComboBox1->findText(qv::sales::counter::kItemNaoInformar), -1);
}

// The point of sale: 100,00 with 10 % booked as a pre-sale (90,00 stored and shown), then
// loaded back through F10 with its discount and total.
TEST(TForm_prevenda, PreVendaDoPdvReservadaECarregada)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    l.estado.cfg.CfgVdPesqAvAp = QStringLiteral("AV");
    // Sets the limit in the operators' table as well, above the 10 % given below; the fixture set
    // it in the session alone.
    l.t.dm.CONEX.exec(QStringLiteral("UPDATE OPERADOR SET LIMITE_DESC = 15"));
    qv::sales::pdv::ContextoPdv ctx;
    // The context is connected before the window is built, since it is passed to the constructor.
    ligarAoPdv(ctx);
    qv::sales::pdv::TForm_PDV w(l.t.dm, l.estado, nullptr, ctx);
    w.show();
    QApplication::setActiveWindow(&w);
    w.C_CODIGO->setFocus();
    // Quantity and code in one entry: ten units of product 1.
    w.C_CODIGO->setText(QStringLiteral("10*1"));       // 10 x 10,00
    QTest::keyClick(w.C_CODIGO, Qt::Key_Return);
    ASSERT_EQ(w.C_SUBTOTAL->text(), "100,00");
    w.ED_DESC->setFocus();
    QTest::keyClicks(w.ED_DESC, QStringLiteral("10"));
    EXPECT_EQ(w.LBL_TOTAL->text(), "R$ 90,00");
    int numero = 0;
    QString mostrado;
    // Builds a real confirmation window and reads its label without showing it, which works
    // because mostrarConfirmacao fills in the texts itself. The locals it captures are the reason
    // the hook is cleared after confirmar().
    mostrarConfirmacaoPreVenda() = [&](QWidget *, int n, Decimal t) {
        numero = n;
        TForm_prevenda c(l.t.dm.CONEX, 1);
        c.mostrarConfirmacao(n, t);
        mostrado = c.LBL_VALORTOTAL->text();
    };
    w.ComboBox1->setCurrentIndex(w.ComboBox1->findText(QStringLiteral("8-Pre-Venda")));
    w.confirmar();
    mostrarConfirmacaoPreVenda() = {};
    ASSERT_GT(numero, 0) << msgs.texts().join(" / ").toStdString();
    EXPECT_EQ(mostrado, "R$ 90,00");
    // The stored sale must hold the net total of 90 together with the discount as an amount and as
    // a percentage, all of which are needed to load it back.
    EXPECT_EQ(l.contar(QStringLiteral("SELECT COUNT(*) FROM VENDAS WHERE STATUS_VEN = 'PRE-VENDA' AND VLR_TOTAL_VEN = 90 "
                                      "AND VLR_DES_VEN = 10 AND IND_DESC_VEN = 10")), 1);
    EXPECT_FALSE(w.venda().aberta());
    EXPECT_EQ(w.LBL_TOTAL->text(), "R$ 0,00");
    EXPECT_EQ(w.status(), qv::sales::pdv::kCaixaLivre);

    // Prepared before preVendas(), which waits for the list to close. The handler picks the booked
    // sale and loads it as a double click would.
    quandoModal<TForm_prevenda>([numero](TForm_prevenda *lista) {
        lista->lista().locate(QStringLiteral("AUTOCOD_VEN"), numero);
        lista->DBGrid1DblClick();
    });
    w.preVendas();
    EXPECT_EQ(l.estado.VendaPDV, "SIM");
    // The checks below read the loaded sale, so the test ends here if none is open.
    ASSERT_TRUE(w.venda().aberta());
    EXPECT_EQ(w.venda().linhas().size(), 1u);
    EXPECT_EQ(w.LBL_TOTAL->text(), "R$ 90,00");
    EXPECT_EQ(w.C_DESCONTO->text(), "10,00");
    EXPECT_EQ(w.ED_DESC->text(), "10");
    // The sale keeps the number it was booked under.
    EXPECT_EQ(w.E_COD_VENDA->text(), QString::number(numero));
    EXPECT_TRUE(w.Btn_confirmar->isEnabled());
    EXPECT_EQ(w.status(), qv::sales::pdv::kProximoProduto);
}
