// The exchange list of "Trocas Realizadas" on a real database: the period, the memos of the
// current row, the rights of the deletions, deleting all of a changed period, the export.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/sales/exchanges/tform_troca.h"
#include "qv/sales/exchanges/trocas.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QDateEdit>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace qv::sales::exchanges;

namespace {

// Common ground of the tests: a fresh test database with six exchanges, orders 20 to 25, on
// consecutive days. The session is declared before the state because the state is built from it.
struct Lista
{
    qv::datamodule::TestDataModule t;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado{sessao};
    const QDate d{2026, 4, 10};

    Lista()
    {
        t.dm.CONEX.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI) VALUES (77, 'JOSÉ DA SILVA')"));
        // The offset i - 2 puts order 20 on the 8th, order 22 on d itself and order 25 on the
        // 13th. Only order 22 has a customer, number 77.
        for (int i = 0; i < 6; ++i)   // the 8th to the 13th
            registrarTroca(t.dm.CONEX, NovaTroca{20 + i, d.addDays(-30), d.addDays(i - 2), 1,
                                                QStringLiteral("TROCADO %1").arg(i), i == 2 ? 77 : 0});
        // registrarTroca does not write this column, so it is filled here to give the second memo
        // something to show.
        t.dm.CONEX.exec(QStringLiteral("UPDATE TROCAS SET PROD_INCLUSO = 'NOVO ' || PEDIDO"));
    }
    // Counts in the table itself, so a test can tell rows really deleted from rows merely gone
    // from the list.
    int contar()
    {
        qv::db::Transaction tr(t.dm.CONEX, qv::db::TransactionMode::ReadOnly);
        return qv::db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM TROCAS")).toInt();
    }
};

} // namespace

// Lists the 10th and 11th and checks that grid and memos agree with the current row.
TEST(TForm_troca, ListOfAPeriodWithItsMemos)
{
    Lista l;
    qv::ScriptedMessages msgs(true);
    TForm_troca w(l.t.dm, l.estado);
    w.mostrarLista();
    EXPECT_EQ(w.windowTitle(), kTituloJanela);
    EXPECT_EQ(w.lista().recordCount(), 0);   // today's period
    w.DateEdit1->setDate(l.d);
    w.DateEdit2->setDate(l.d.addDays(1));
    w.Button3Click();
    ASSERT_EQ(w.lista().recordCount(), 2);
    // The first row is the 10th, order 22, shown padded to five digits.
    EXPECT_EQ(w.DBGrid1->model()->index(0, 2).data().toString(), QStringLiteral("00022"));
    EXPECT_EQ(w.DBGrid1->model()->index(0, 4).data().toString(), QStringLiteral("JOSÉ DA SILVA"));
    EXPECT_EQ(w.Memo_trocados->toPlainText(), QStringLiteral("TROCADO 2"));
    EXPECT_EQ(w.Memo_inclusos->toPlainText(), QStringLiteral("NOVO 22"));
    // Moving the grid's current row alone must refresh the memos; row 1 is the 11th, with i = 3.
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(1, 0));
    EXPECT_EQ(w.Memo_trocados->toPlainText(), QStringLiteral("TROCADO 3"));
    w.show();
    QApplication::processEvents();
    // The window has to fit a screen of 1366 by 768.
    EXPECT_LE(w.width(), 1366);
    EXPECT_LE(w.height(), 768);
}

// With level 2 both deletions are refused with the administrator message, while listing and
// exporting still work.
TEST(TForm_troca, LevelTwoListsAndExportsButDeletesNothing)
{
    Lista l;
    l.sessao.NivelOperador = 2;
    qv::ScriptedMessages msgs(true);
    QString aberto;
    // Replaces the opening of the exported file by noting its path, so no outside program starts
    // during the test.
    qv::mainwindow::definirAbridor([&](const QString &f) { aberto = f; return true; });
    TForm_troca w(l.t.dm, l.estado);
    w.mostrarLista();
    w.DateEdit1->setDate(l.d.addDays(-2));
    w.DateEdit2->setDate(l.d.addDays(3));
    w.Button3Click();
    ASSERT_EQ(w.lista().recordCount(), 6);
    w.EliminarRegistro1Click();
    EXPECT_EQ(msgs.last(), kSomenteAdministrador);
    w.EliminarTodososRegistrosListados1Click();
    EXPECT_EQ(msgs.last(), kSomenteAdministrador);
    // Checked in the table as well as in the list, since a refused deletion must change neither.
    EXPECT_EQ(l.contar(), 6);
    EXPECT_EQ(w.lista().recordCount(), 6);

    const QString arquivo = w.ExportarparaoExcel1Click();
    // The function installed above refers to the local variable aberto and must not stay in place
    // after the test ends.
    qv::mainwindow::definirAbridor({});
    ASSERT_FALSE(arquivo.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(arquivo));
    EXPECT_EQ(aberto, arquivo);
    EXPECT_TRUE(QFileInfo(arquivo).fileName().startsWith(QStringLiteral("Lista_de_Trocas_entre_08_04_2026_e_13_04_2026")))
        << arquivo.toStdString();
}

// With level 1 both deletions go through. The second runs on dates changed after the listing, to
// pin down that the date fields count and not the rows on display.
TEST(TForm_troca, AdministratorDeletesOneThenAllOfAChangedPeriod)
{
    Lista l;
    l.sessao.NivelOperador = 1;
    qv::ScriptedMessages msgs(true);
    TForm_troca w(l.t.dm, l.estado);
    w.mostrarLista();
    w.DateEdit1->setDate(l.d);
    w.DateEdit2->setDate(l.d.addDays(1));
    w.Button3Click();
    ASSERT_EQ(w.lista().recordCount(), 2);
    // Removes the current row, the 10th; the 11th becomes current and its text must appear in the
    // memo.
    w.EliminarRegistro1Click();
    EXPECT_EQ(msgs.last(), kPerguntaExcluirUma);
    EXPECT_EQ(w.lista().recordCount(), 1);
    EXPECT_EQ(l.contar(), 5);
    EXPECT_EQ(w.Memo_trocados->toPlainText(), QStringLiteral("TROCADO 3"));

    // the dates changed after listing: the rows of the new period go, the list is emptied
    w.DateEdit1->setDate(l.d.addDays(2));
    w.DateEdit2->setDate(l.d.addDays(3));
    // The fields now say 12th to 13th, holding orders 24 and 25, while the list still shows the
    // 11th. The table goes from 5 rows to 3, and the 11th survives although the list is emptied.
    w.EliminarTodososRegistrosListados1Click();
    EXPECT_EQ(msgs.last(), kPerguntaExcluirTodas);
    EXPECT_EQ(w.lista().recordCount(), 0);
    EXPECT_EQ(l.contar(), 3);
    w.DateEdit1->setDate(l.d.addDays(-2));
    // The end date is still the 13th, so this lists the whole original range again.
    w.Button3Click();
    EXPECT_EQ(w.lista().recordCount(), 3);   // the 8th, 9th and 11th
}

// Opens the window through the registry, as the menu would, and checks that it comes up showing
// the list panel.
TEST(TForm_troca, RegisteredForTheMenu)
{
    Lista l;
    qv::mainwindow::RegistroJanelas r;
    registrarJanelasTrocas(r);
    EXPECT_TRUE(r.contem(QStringLiteral("TForm_troca")));
    bool aberta = false;
    // Has to be queued before abrir, which blocks while the modal window is open. The timer fires
    // inside that window's event loop, notes the panel's visibility and closes the window so that
    // abrir can return.
    QTimer::singleShot(0, [&] {
        if (auto *w = qobject_cast<TForm_troca *>(QApplication::activeModalWidget())) {
            aberta = w->Panel_ListaTroca->isVisible();
            w->reject();
        }
    });
    qv::mainwindow::ContextoJanela c{QStringLiteral("TForm_troca"), QStringLiteral("rocasRealizadas1Click"), l.t.dm, l.estado,
                                     nullptr, {}};
    r.abrir(c);
    EXPECT_TRUE(aberta);
}

// Drives the settlement by keyboard: first with every question answered No, then with Yes, once
// with a form the caller lacks and once with one it has.
TEST(TForm_troca, SettlementKeysAndAPaymentFormTheCallerDoesNotOffer)
{
    Lista l;
    qv::ScriptedMessages msgs(false);
    TForm_troca w(l.t.dm, l.estado);
    // a caller whose list has no revolving credit (a service order's)
    w.mostrarAcerto(SaldoTroca{qv::Decimal(45), qv::Decimal(60)},
                    {"0-Dinheiro", "1-Crediário", "2-Cartão", "3-Cheque", "4-Multiplos Pagto"});
    w.show();
    // A widget reports focus only in an active window, and the focus checks below depend on that.
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    // The new sale of 60 less the 45 returned leaves 15 to pay, so concluding without payment is
    // not offered.
    EXPECT_EQ(w.LBL_SALDOACERTA->text(), QStringLiteral("R$ 15,00"));
    EXPECT_FALSE(w.btn_concluir->isVisible());
    // Moves the focus away first, so that F7 is seen to bring it to the payment list.
    w.Btn_acerto->setFocus();
    QTest::keyClick(&w, Qt::Key_F7);
    EXPECT_TRUE(w.CMB_PAGTO->hasFocus());
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(msgs.last(), kPerguntaManual);   // answered No: nothing chosen
    QTest::keyClick(&w, Qt::Key_F8);
    EXPECT_EQ(msgs.last(), kPerguntaAcerto);
    EXPECT_EQ(w.escolha(), EscolhaAcerto::Nenhuma);
    EXPECT_TRUE(w.isVisible());

    // From here on questions are answered Yes, which lets F8 get past its confirmation.
    qv::Messages::setScript([](const qv::MessageRecord &) { return qv::MsgAnswer::Yes; });
    // The caller's list has number 4 but for another form, so no entry matches: the operator is
    // asked to choose again and the dialog stays open.
    w.CMB_PAGTO->setCurrentText(QStringLiteral("4-Cred-Rotativo"));
    QTest::keyClick(&w, Qt::Key_F8);
    EXPECT_EQ(msgs.last(), kMsgEscolhaForma);
    EXPECT_EQ(w.escolha(), EscolhaAcerto::Nenhuma);
    EXPECT_TRUE(w.CMB_PAGTO->hasFocus());
    w.CMB_PAGTO->setCurrentText(QStringLiteral("3-Cheque"));
    QTest::keyClick(&w, Qt::Key_F8);
    EXPECT_EQ(w.escolha(), EscolhaAcerto::PagarSaldo);
    // Index 3 in the caller's list is "3-Cheque", the value liquidarTroca uses to select the
    // payment entry.
    EXPECT_EQ(w.itemChamador(), 3);
    EXPECT_FALSE(w.isVisible());
}
