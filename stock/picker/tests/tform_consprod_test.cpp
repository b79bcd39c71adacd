// TForm_consprod offscreen on a real database: the search modes and their keys, the stock
// filter kept for the next picker, the caller protocol over every key, the product register
// opened from a pick, and grabs of the window.
#include "fixture.h"
#include "qv/mainwindow/comandos.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/messages.h"
#include "qv/stock/picker/productsearch.h"
#include "qv/stock/picker/tform_consprod.h"
#include "qv/stock/products/tform_produtos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv::stock::picker;

namespace {

// The codes of the rows now in the list, sorted, for tests that care about which products are
// shown and not in what order. It reads through produtoDaLinha, so rows hidden by the stock filter
// or not yet fetched are left out.
QList<qint64> mostrados(TForm_consprod &w)
{
    QList<qint64> out;
    for (int i = 0; i < w.total(); ++i)
        out << w.produtoDaLinha(i)->codigo;
    std::sort(out.begin(), out.end());
    return out;
}

// Replaces the text of Edit1 the way a user would, so that the search runs from the form's own
// change handling. "JOAO" arrives as four keystrokes with four searches, while "joão" arrives as
// one insertion with one search.
void digitar(TForm_consprod &w, const QString &texto)
{
    w.Edit1->setFocus();
    w.Edit1->clear();
    bool ascii = true;
    for (QChar c : texto)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(w.Edit1, texto); // one search per keystroke
    else
        w.Edit1->insert(texto);           // the test library types ASCII only
}

// Saves a picture of the window under QV_GRAB_DIR. The folder is made first because saving does
// not create it, and the macro must be a string literal since it is joined to the slash at compile
// time.
void grab(QWidget &w, const char *nome)
{
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    w.grab().save(QStringLiteral(QV_GRAB_DIR "/") + QLatin1String(nome));
}

TEST(TForm_consprod, NameSearchAsTypedModesAndCaptions)
{
    pickertest::Catalogo k;
    // Collects the messages the form shows, so a test can check their text and number without a
    // dialog waiting for an answer.
    qv::ScriptedMessages msgs;
    TForm_consprod w(k.t.dm, k.estado);
    w.show();
    // Showing a window and giving it focus are finished by events. The focus check below needs
    // them handled first.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("QUORVEL - PESQUISA GERAL DE PRODUTOS"));
    EXPECT_EQ(w.LBL_TITCOD->text(), QStringLiteral("Digite as inicias do NOME"));
    EXPECT_TRUE(w.RD_PESQNOME->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), w.Edit1);

    struct Caso { const char *texto; QList<qint64> esperado; };
    for (const Caso &c : {Caso{"joão", {1}}, Caso{"JOAO", {1}}, Caso{"jo", {1, 2}}, Caso{"açu", {4}}, Caso{"caf", {3}}}) {
        digitar(w, QString::fromUtf8(c.texto));
        // No Enter is sent: the list and the count label must both be right as soon as the text
        // has changed.
        EXPECT_EQ(mostrados(w), c.esperado) << c.texto;
        EXPECT_EQ(w.LBL_TOTAL->text(), QString::number(c.esperado.size()));
    }
    // the sort by name: "JOGO" before "JOÃO"? both fold the same way up to the third letter
    digitar(w, QStringLiteral("jo"));
    EXPECT_EQ(w.produtoDaLinha(0)->nome, QStringLiteral("JOGO DE COPOS"));
    // A click on title 0 sorts by code. The first row changes from code 2 to code 1, and the
    // selection must be on that new first row.
    w.DBGrid1TitleClick(0); // by code
    EXPECT_EQ(w.produtoDaLinha(0)->codigo, 1);
    EXPECT_EQ(w.DBGrid1->currentIndex().row(), 0);
    // An empty text empties the list; it does not list everything.
    w.Edit1->clear();
    EXPECT_EQ(w.total(), 0);

    // a result larger than one packet shows the packet's size
    digitar(w, QStringLiteral("PARA"));
    // 150 names match, but the label counts the rows read so far, which is one packet of 100.
    EXPECT_EQ(w.LBL_TOTAL->text(), QStringLiteral("100"));

    // the captions of the keys F3 to F8
    struct Tecla { Qt::Key k; QRadioButton *rb; const char *legenda; };
    // F3 stands last because its mode is the one active at the start. Placed first, it would check
    // a state that was already there.
    for (const Tecla &t : {Tecla{Qt::Key_F4, w.RD_PESQCODIGO, "Digite o CÓDIGO e pressione ENTER"},
                           Tecla{Qt::Key_F5, w.RD_PESQCODIGO_BAR, "Passe o Leitor na Etiqueta de Barras"},
                           Tecla{Qt::Key_F6, w.RD_PESQFORNEC, "Digite as inicias do Fornecedor/Fabricante"},
                           Tecla{Qt::Key_F7, w.RD_PESQREF, "Digite as inicias do Fornecedor/Fabricante"},
                           Tecla{Qt::Key_F3, w.RD_PESQNOME, "Digite as inicias do NOME"}}) {
        // Sent to whichever control has the focus, because a change of mode may move it. The keys
        // must work from there and not only from Edit1.
        QTest::keyClick(QApplication::focusWidget(), t.k);
        EXPECT_TRUE(t.rb->isChecked()) << t.legenda;
        EXPECT_EQ(w.LBL_TITCOD->text(), QString::fromUtf8(t.legenda));
    }
    // F8 does not search yet. It enables the box that chooses between class and subclass and moves
    // the focus there, and the F6 sent from that box next shows that the mode keys also work
    // outside Edit1.
    QTest::keyClick(w.Edit1, Qt::Key_F8);
    EXPECT_TRUE(w.cmb_clas->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w.cmb_clas);

    // supplier and reference modes search as typed
    QTest::keyClick(w.cmb_clas, Qt::Key_F6);
    digitar(w, QStringLiteral("água"));
    EXPECT_EQ(w.total(), 100); // supplier 2: 151 products, one packet shown
    QTest::keyClick(w.Edit1, Qt::Key_F7);
    digitar(w, QStringLiteral("abc"));
    EXPECT_EQ(mostrados(w), (QList<qint64>{1, 4}));
    EXPECT_TRUE(msgs.shown().empty());
}

TEST(TForm_consprod, CodeBarcodeClassesAllAndAnyPart)
{
    pickertest::Catalogo k;
    qv::ScriptedMessages msgs;
    TForm_consprod w(k.t.dm, k.estado);
    w.show();
    QCoreApplication::processEvents();

    // code: nothing while typing, Enter searches
    QTest::keyClick(w.Edit1, Qt::Key_F4);
    digitar(w, QStringLiteral("3"));
    // In code mode typing must not even open the result; only Enter does.
    EXPECT_FALSE(w.resultado().isOpen());
    QTest::keyClick(w.Edit1, Qt::Key_Return);
    EXPECT_EQ(mostrados(w), QList<qint64>{3}); // listed without its supplier row
    digitar(w, QStringLiteral("999"));
    QTest::keyClick(w.Edit1, Qt::Key_Return);
    // The list is compared as a whole, so this also proves that the successful search for code 3
    // before it showed no message.
    ASSERT_EQ(msgs.texts(), QStringList{QStringLiteral("Produto não encontrado com esse código")});
    EXPECT_EQ(w.LBL_TOTAL->text(), QStringLiteral("0"));
    digitar(w, QStringLiteral("X1"));
    QTest::keyClick(w.Edit1, Qt::Key_Return);
    // "X1" is not a number. It has to end in the same way as an unknown code, with one more
    // message, making two.
    EXPECT_EQ(msgs.shown().size(), 2u); // not found, no database error

    // barcode: the scanner's Enter lands in the list, a second Enter picks
    QTest::keyClick(w.Edit1, Qt::Key_F5);
    digitar(w, QStringLiteral("7891000000011"));
    EXPECT_EQ(mostrados(w), QList<qint64>{}); // nothing searched while typing
    QTest::keyClick(w.Edit1, Qt::Key_Return);
    // Enter in barcode mode searches and passes the focus to the list, so that the next Enter goes
    // to the list and picks the product.
    EXPECT_EQ(QApplication::focusWidget(), w.DBGrid1);
    EXPECT_EQ(mostrados(w), QList<qint64>{1});
    QList<qint64> recebidos;
    // The key must be set before the pick: with an empty key, escolher opens the product register
    // and does not hand the product to the receiver.
    k.estado.ModoPesquisa = QStringLiteral("VENDARAPIDA");
    w.setReceptor([&](const ProdutoEscolhido &p) { recebidos << p.codigo; });
    QTest::keyClick(w.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(recebidos, QList<qint64>{1});
    EXPECT_FALSE(w.isVisible());
    w.show();
    QCoreApplication::processEvents();
    digitar(w, QStringLiteral("000"));
    // No Enter is sent this time. Moving the focus from the text to the list is enough to run the
    // barcode search, and when nothing is found the focus goes back to Edit1 for another reading.
    w.DBGrid1->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(msgs.last(), QStringLiteral("NÃO existe Produto cadastrado com esse Código de Barras"));
    EXPECT_EQ(QApplication::focusWidget(), w.Edit1);

    // class and subclass lists
    QTest::keyClick(w.Edit1, Qt::Key_F8);
    // Index 0 stands for classes and index 1 for subclasses. The handler is called directly after
    // the index is set, as it would be after a choice by the user. It fills the second box and
    // shows it in place of Edit1.
    w.cmb_clas->setCurrentIndex(0);
    w.cmb_clasSelect();
    EXPECT_TRUE(w.CMB_CLASS_PESQ->isVisibleTo(&w));
    EXPECT_FALSE(w.Edit1->isVisibleTo(&w));
    EXPECT_EQ(w.LBL_TITCOD->text(), QStringLiteral("ESCOLHA A CLASSE:"));
    EXPECT_EQ(w.CMB_CLASS_PESQ->itemText(2), QStringLiteral("1-LIVRARIA"));
    // The classes are listed by name, so 1-LIVRARIA is the third entry. The code in front of the
    // hyphen is what gets searched, and it gives products 1 and 3.
    w.CMB_CLASS_PESQ->setCurrentIndex(2);
    w.CMB_CLASS_PESQSelect();
    EXPECT_EQ(mostrados(w), (QList<qint64>{1, 3}));
    w.cmb_clas->setCurrentIndex(1);
    w.cmb_clasSelect();
    EXPECT_EQ(w.LBL_TITCOD->text(), QStringLiteral("ESCOLHA A SUBCLASSE:"));
    w.CMB_CLASS_PESQ->setCurrentIndex(0); // 002-CASA
    w.CMB_CLASS_PESQSelect();
    EXPECT_EQ(mostrados(w), (QList<qint64>{2, 4}));
    EXPECT_EQ(w.pacote(), kPacote);

    // Mostrar Todos: every product, also the one without supplier row; code, barcode, class cleared
    QTest::mouseClick(w.Pesquisar, Qt::LeftButton);
    // 154 rows are more than the kPacote just checked, so showing all products does not use the
    // packet size of the typed searches.
    EXPECT_EQ(w.total(), 154);
    EXPECT_FALSE(w.RD_PESQCLAS->isChecked());

    // any part: from the third character, the other modes disabled
    QTest::keyClick(w.Edit1, Qt::Key_F3);
    QTest::mouseClick(w.Check_qparte, Qt::LeftButton);
    EXPECT_FALSE(w.RD_PESQCODIGO->isEnabled());
    // Two characters are below the minimum for this mode. With "bar" the first two keystrokes find
    // nothing and the third one searches.
    digitar(w, QStringLiteral("ba"));
    EXPECT_EQ(w.total(), 0);
    digitar(w, QStringLiteral("bar"));
    EXPECT_EQ(mostrados(w), QList<qint64>{1});
    digitar(w, QStringLiteral("torrado"));
    EXPECT_EQ(mostrados(w), QList<qint64>{3});
    // While the box is ticked none of the starting-text modes applies, so the name button is off
    // as well. Unticking the box brings back the name mode and enables the others.
    EXPECT_FALSE(w.RD_PESQNOME->isChecked());
    QTest::mouseClick(w.Check_qparte, Qt::LeftButton);
    EXPECT_TRUE(w.RD_PESQNOME->isChecked());
    EXPECT_TRUE(w.RD_PESQCODIGO->isEnabled());
}

TEST(TForm_consprod, StockFilterPriceModeColumnsAndKeys)
{
    pickertest::Catalogo k;
    qv::ScriptedMessages msgs;
    {
        // The inner block destroys this picker before the shared state is checked and a second one
        // is built, so the second can learn of the filter only through k.estado.
        TForm_consprod w(k.t.dm, k.estado);
        w.show();
        QCoreApplication::processEvents();
        digitar(w, QStringLiteral("jo"));
        EXPECT_EQ(w.total(), 2);
        QTest::mouseClick(w.Check_estoq, Qt::LeftButton);
        EXPECT_EQ(mostrados(w), QList<qint64>{1}); // stock 0 hidden
        EXPECT_EQ(w.LBL_TOTAL->text(), QStringLiteral("1"));
        digitar(w, QStringLiteral("a"));
        // The filter keeps stock above zero, so a negative stock is hidden just like the zero of
        // product 2.
        EXPECT_EQ(mostrados(w), QList<qint64>{}); // AÇÚCAR has -2

        // F11 and Ctrl+F11
        auto titulo = [&](int c) { return w.DBGrid1->model()->headerData(c, Qt::Horizontal).toString(); };
        digitar(w, QStringLiteral("j"));
        // The retail text is remembered and not written out, so the later check proves that the
        // price came back to what it was, whatever the fixture holds.
        const QString varejo = w.DBGrid1->model()->index(0, 4).data().toString();
        QTest::keyClick(w.Edit1, Qt::Key_F11);
        EXPECT_EQ(w.LBL_MODOVENDA->text(), QStringLiteral("PREÇO ATACADO"));
        EXPECT_EQ(w.DBGrid1->model()->index(0, 4).data().toString(), QStringLiteral("9,00"));
        EXPECT_EQ(w.DBGrid1->model()->index(0, 4).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        // Pressed in wholesale mode, Ctrl+F11 returns to the retail price and changes the columns
        // as well: the supplier column 3 is hidden and column 5 is visible.
        QTest::keyClick(w.Edit1, Qt::Key_F11, Qt::ControlModifier);
        EXPECT_EQ(w.LBL_MODOVENDA->text(), QStringLiteral("PREÇO VAREJO"));
        EXPECT_EQ(w.DBGrid1->model()->index(0, 4).data().toString(), varejo);
        EXPECT_TRUE(w.DBGrid1->isColumnHidden(3));
        EXPECT_FALSE(w.DBGrid1->isColumnHidden(5));
        QTest::keyClick(w.Edit1, Qt::Key_F11, Qt::ControlModifier);
        // A second Ctrl+F11 and a plain F11 bring the supplier column back and leave column 6
        // hidden. The checks on column 3 below need it visible.
        QTest::keyClick(w.Edit1, Qt::Key_F11);
        EXPECT_FALSE(w.DBGrid1->isColumnHidden(3));
        EXPECT_TRUE(w.DBGrid1->isColumnHidden(6));
        EXPECT_EQ(titulo(3), QStringLiteral("FORNECEDOR/FABRICANTE"));
        // Switches the supplier column to the trade name. Title and cells must change together, or
        // the title would describe the wrong data.
        w.UpDown2Click();
        EXPECT_EQ(titulo(3), QStringLiteral("FORNECEDOR(Fantasia)"));
        EXPECT_EQ(w.DBGrid1->model()->index(0, 3).data().toString(), QStringLiteral("CENTRAL"));

        // the fetching toggle
        w.Label2DblClick();
        // The first double click hides the count and sets the packet to kPacoteLivre; the second
        // sets it to -1, which reads everything. Each one also shows a message, hence the two
        // messages expected below.
        EXPECT_FALSE(w.LBL_TOTAL->isVisible());
        EXPECT_EQ(w.pacote(), kPacoteLivre);
        w.Label2DblClick();
        EXPECT_EQ(w.pacote(), -1);
        EXPECT_EQ(msgs.shown().size(), 2u);
        digitar(w, QStringLiteral("PARA"));
        // With no packet limit all 150 matches are counted, where the same text gave 100 before.
        // The stock filter is still ticked but hides none of them, as they all have stock.
        EXPECT_EQ(w.LBL_TOTAL->text(), QStringLiteral("150"));

        w.resize(1080, 600);
        QCoreApplication::processEvents();
        grab(w, "tform_consprod.png");
        QTest::keyClick(w.Edit1, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    }
    // The choice lives in the state shared by the pickers and not in the window, so it outlasts
    // the window that made it.
    EXPECT_EQ(k.estado.PesqProdSoEstoque, 1);
    // the next picker of the run opens with the box ticked; F2 closes it too
    TForm_consprod w2(k.t.dm, k.estado);
    w2.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w2.Check_estoq->isChecked());
    digitar(w2, QStringLiteral("jo"));
    // Only code 1 is listed, although "jo" also matches code 2. The restored tick is really
    // applied and not merely drawn.
    EXPECT_EQ(mostrados(w2), QList<qint64>{1});
    QTest::keyClick(w2.Edit1, Qt::Key_F2);
    EXPECT_FALSE(w2.isVisible());
}

// "Mostrar Todos" over more products than its first screen: the screen at once, by name,
// the rest read on between events until the count is whole; a search typed meanwhile stops
// the reading; F1 opens the help.
TEST(TForm_consprod, ShowAllFirstScreenAtOnceTheRestBetweenEvents)
{
    pickertest::Catalogo k;
    // Adds 700 products with codes 2001 to 2700, named ZINCO 001 to ZINCO 700. The padding with
    // zeros makes the order by name equal to the order by code. Even codes get a stock of 1 and
    // odd ones 0, so the stock filter keeps 350.
    k.con().exec(QStringLiteral(
        "execute block as declare i integer = 2001; begin while (i <= 2700) do begin "
        "insert into PRODUTOS (COD_PROD, NOME_PROD, CODFOR_PROD, ESTOQ_PROD) "
        "values (:i, 'ZINCO ' || lpad(:i - 2000, 3, '0'), 1, iif(mod(:i, 2) = 0, 1, 0)); i = i + 1; end end"));
    // The total has to be larger than kPacoteTodos, or nothing would be left to read between
    // events.
    const int todos = 154 + 700;
    qv::ScriptedMessages msgs;
    TForm_consprod w(k.t.dm, k.estado);
    w.show();
    QCoreApplication::processEvents();

    w.PesquisarClick();
    // No event has been processed since the click, so these rows were read inside the click
    // itself. Reading the whole list there would give 854 and hold up the window.
    EXPECT_EQ(w.total(), kPacoteTodos);            // the first screen, before any event
    EXPECT_EQ(w.produtoDaLinha(0)->nome, QStringLiteral("AÇÚCAR CRISTAL"));
    EXPECT_EQ(w.produtoDaLinha(1)->nome, QStringLiteral("CAFÉ TORRADO 500G")); // without its supplier row
    EXPECT_EQ(w.DBGrid1->currentIndex().row(), 0);
    // The macro keeps processing events until the count is reached or its time runs out. That
    // gives the form the event loop it needs to read the remaining packets.
    QTRY_COMPARE(w.total(), todos);
    EXPECT_EQ(w.LBL_TOTAL->text(), QString::number(todos));
    EXPECT_EQ(w.produtoDaLinha(todos - 1)->nome, QStringLiteral("ZINCO 700"));
    EXPECT_TRUE(w.resultado().allFetched());

    // the stock filter over rows still arriving; a title click sorts what is read and what comes
    QTest::mouseClick(w.Check_estoq, Qt::LeftButton);
    w.PesquisarClick();
    w.DBGrid1TitleClick(0);
    // Waits for the end of the reading and not for a count, because with the filter on the list is
    // shorter than the rows read. The title was clicked while rows were still to come, so those
    // must also end up in code order, with 2700 last.
    QTRY_VERIFY(w.resultado().allFetched());
    EXPECT_EQ(w.total(), 152 + 350); // stock above 0: 1, 3, the 150 screws, half of the zinc
    EXPECT_EQ(w.produtoDaLinha(0)->codigo, 1);
    EXPECT_EQ(w.produtoDaLinha(w.total() - 1)->codigo, 2700);
    // Turns the filter off again; otherwise code 2, with no stock, would be missing from the next
    // search.
    QTest::mouseClick(w.Check_estoq, Qt::LeftButton);

    // a search typed before the rest arrived: its rows only
    w.DBGrid1TitleClick(1);
    w.PesquisarClick();
    digitar(w, QStringLiteral("jo"));
    // Gives a reading left over from the full list time to run. If the new search had not stopped
    // it, its rows would be added to the two found or change the count.
    QTest::qWait(50);
    EXPECT_EQ(mostrados(w), (QList<qint64>{1, 2}));
    EXPECT_EQ(w.LBL_TOTAL->text(), QStringLiteral("2"));
    EXPECT_TRUE(msgs.shown().empty());

    // F1: the help file
    QStringList abertos;
    // Replaces the function that opens files, so the test records the target and no outside
    // program starts. Returning true reports success, which is why no message is expected.
    qv::mainwindow::definirAbridor([&](const QString &alvo) { abertos << alvo; return true; });
    QTest::keyClick(w.Edit1, Qt::Key_F1);
    // The default opener is put back before the ASSERT, which leaves the test when it fails. The
    // lambda holds a reference to the local list and must not stay installed after that list is
    // gone.
    qv::mainwindow::definirAbridor({});
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_TRUE(abertos[0].endsWith(QStringLiteral("Quorvel_help.html")));
    EXPECT_TRUE(msgs.shown().empty());
}

// What each caller receives and when its handler runs, as a table over the keys.
TEST(TForm_consprod, TheProtocolOverEveryCallerKey)
{
    pickertest::Catalogo k;
    qv::ScriptedMessages msgs;
    for (const DestinoProduto &d : tabelaDestinosProdutos()) {
        // These deliveries are left out because the comparison below knows only two orders of
        // events. The opening of the register is tried in
        // DefaultKeyOpensTheRegisterAndTheRightIsChecked.
        if (d.entrega == EntregaProduto::Cadastro || d.entrega == EntregaProduto::CadastroModal)
            continue;
        QWidget chamador;
        // A new selector for each key, so no picker or search is carried over from the key before.
        SeletorProdutos seletor(k.t.dm, k.estado, d.chave, &chamador);
        QStringList eventos;
        ProdutoEscolhido recebido;
        // Queued before abrir because abrir does not return until the picker closes. The lambda
        // runs inside that wait, when the picker already exists.
        QTimer::singleShot(0, [&] {
            auto *w = seletor.picker();
            digitar(*w, QStringLiteral("açúcar"));
            QTest::keyClick(w->DBGrid1, Qt::Key_Return);
            eventos << QStringLiteral("escolheu");
        });
        seletor.abrir([&](const ProdutoEscolhido &p) {
            recebido = p;
            // Notes whether the picker was still on screen at the moment of delivery, which is the
            // difference between the two kinds of caller.
            eventos << (seletor.picker()->isVisible() ? QStringLiteral("recebeu-aberto") : QStringLiteral("recebeu-fechado"));
        });
        eventos << QStringLiteral("fechou");
        // A delivery meant for after the closing is still in the event queue when abrir returns.
        // Without this call it would not have arrived when the events are compared.
        QCoreApplication::processEvents();
        // With immediate delivery the handler runs inside the key press, so its entry comes before
        // "escolheu", which is added once the key press returns. With DepoisDeFechar it comes
        // last, after abrir has returned.
        const QStringList esperado =
            d.entrega == EntregaProduto::DepoisDeFechar
                ? QStringList{QStringLiteral("escolheu"), QStringLiteral("fechou"), QStringLiteral("recebeu-fechado")}
                : QStringList{QStringLiteral("recebeu-aberto"), QStringLiteral("escolheu"), QStringLiteral("fechou")};
        EXPECT_EQ(eventos, esperado) << d.chave.toStdString();
        EXPECT_EQ(recebido.codigo, 4);
        EXPECT_EQ(recebido.codigoTexto, QStringLiteral("4"));
        EXPECT_EQ(recebido.nome, QStringLiteral("AÇÚCAR CRISTAL"));
        // The cost is compared as a decimal and not as a floating point number, so 2,35 must match
        // exactly.
        EXPECT_EQ(recebido.custo, *qv::Decimal::parse(QStringLiteral("2,35")));
        EXPECT_EQ(recebido.usaGrade, QStringLiteral("S"));
        // The delivery leaves the caller's key in place. It is cleared only when the caller itself
        // reports that it has closed.
        EXPECT_EQ(k.estado.ModoPesquisa, d.chave);
        seletor.chamadorFechou();
        EXPECT_TRUE(k.estado.ModoPesquisa.isEmpty());
    }
    EXPECT_TRUE(msgs.shown().empty());
    // What is typed up to the asterisk is kept and the code is put after it, so "3*" and "4" give
    // "3*4". A text without an asterisk, such as "77", is replaced by the code.
    EXPECT_EQ(textoCodigoPDV(QStringLiteral("3*"), QStringLiteral("4")), QStringLiteral("3*4"));
    EXPECT_EQ(textoCodigoPDV(QStringLiteral("77"), QStringLiteral("4")), QStringLiteral("4"));
}

TEST(TForm_consprod, KeptPickerAndThePointOfSale)
{
    pickertest::Catalogo k;
    qv::ScriptedMessages msgs;
    QWidget pdv;
    auto *C_CODIGO = new QLineEdit(&pdv);
    C_CODIGO->setText(QStringLiteral("3*"));
    QStringList entradas;
    SeletorProdutos seletor(k.t.dm, k.estado, QStringLiteral("PDV"), &pdv);
    // The field is read when the product arrives and not when the picker opens, so the "3*" typed
    // before is still there to be joined with code 1.
    auto receber = [&](const ProdutoEscolhido &p) {
        C_CODIGO->setText(textoCodigoPDV(C_CODIGO->text(), p.codigoTexto));
        entradas << C_CODIGO->text() + (seletor.picker()->isVisible() ? QStringLiteral(" aberto") : QStringLiteral(" fechado"));
    };
    QTimer::singleShot(0, [&] {
        digitar(*seletor.picker(), QStringLiteral("jo"));
        // By name the first row would be JOGO DE COPOS, code 2. Sorting by code puts code 1 on the
        // selected first row, which escolher then takes.
        seletor.picker()->DBGrid1TitleClick(0);
        seletor.picker()->escolher();
    });
    seletor.abrir(receber);
    // abrir has returned and the picker is closed, but the handler must not have run yet. It waits
    // for the next round of events.
    EXPECT_TRUE(entradas.isEmpty()); // delivered after the picker closed
    QCoreApplication::processEvents();
    EXPECT_EQ(entradas, QStringList{QStringLiteral("3*1 fechado")});

    // the next opening shows the same picker with its last search
    TForm_consprod *primeiro = seletor.picker();
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(seletor.picker()->Edit1->text(), QStringLiteral("jo"));
        EXPECT_EQ(seletor.picker()->total(), 2);
        // Closes without a pick, so the receiver is not called and the selector keeps its picker.
        seletor.picker()->reject();
    });
    seletor.abrir(receber);
    EXPECT_EQ(seletor.picker(), primeiro);

    // another key in between: a new picker
    k.estado.ModoPesquisa = QStringLiteral("ORCAMENTO");
    QTimer::singleShot(0, [&] { seletor.picker()->reject(); });
    seletor.abrir(receber);
    EXPECT_NE(seletor.picker(), nullptr);
    // The empty text shows that the picker is new. Comparing addresses would prove little, since
    // freed memory can be handed out again at the same place.
    EXPECT_EQ(seletor.picker()->Edit1->text(), QString());
    // the caller closes with its key: picker freed, key cleared
    seletor.chamadorFechou();
    EXPECT_EQ(seletor.picker(), nullptr);
    EXPECT_TRUE(k.estado.ModoPesquisa.isEmpty());
}

TEST(TForm_consprod, DefaultKeyOpensTheRegisterAndTheRightIsChecked)
{
    pickertest::Catalogo k;
    qv::ScriptedMessages msgs;
    TForm_consprod w(k.t.dm, k.estado);
    w.show();
    QCoreApplication::processEvents();
    // an empty list: nothing happens
    w.escolher();
    // With no row to take, escolher neither closes the picker nor opens the register, though the
    // list was never searched.
    EXPECT_TRUE(w.isVisible());

    digitar(w, QStringLiteral("JOGO"));
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, 1));
    k.estado.ModoPesquisa.clear();
    bool viu = false;
    // The register opens as a modal window and escolher waits for it, so the checks and the
    // closing have to be queued beforehand.
    QTimer::singleShot(0, [&] {
        auto *r = qobject_cast<qv::stock::products::TForm_produtos *>(QApplication::activeModalWidget());
        ASSERT_NE(r, nullptr);
        viu = true;
        // A register opened from the picker has its locate button disabled, so it cannot open a
        // second picker on top of the first.
        EXPECT_FALSE(r->BTN_LOC->isEnabled());
        EXPECT_EQ(k.t.dm.CDS_PRODUTOS.value(QStringLiteral("COD_PROD")).toLongLong(), 2);
        // The window of codes begins at the picked product and ends 100 codes later. Within 2 to
        // 102 the fixture has products 2, 3 and 4, with the picked one first.
        EXPECT_EQ(k.t.dm.CDS_PRODUTOS.recordCount(), 3); // codes 2 to 102
        r->close();
    });
    w.escolher();
    // Proves that the queued checks ran to the end of the search for the register. Had no register
    // opened, the expectations inside would not have counted for anything.
    EXPECT_TRUE(viu);
    EXPECT_TRUE(w.isVisible()); // the picker stays open
    EXPECT_EQ(w.focusWidget(), w.Edit1);
    // The cursor stands after the four letters of JOGO, so the user can go on typing where the
    // search was left.
    EXPECT_EQ(w.Edit1->cursorPosition(), 4);

    // without the right: refused with its text
    k.sessao.PermAcCadProd = 0;
    // The empty key, the register's own key and a key unknown to the table all need the right to
    // the register. Each try must give exactly one more warning and leave the picker open.
    for (const QString &chave : {QString(), QStringLiteral("PRODUTOS"), QStringLiteral("OUTRA")}) {
        k.estado.ModoPesquisa = chave;
        const size_t antes = msgs.shown().size();
        w.escolher();
        ASSERT_EQ(msgs.shown().size(), antes + 1);
        EXPECT_EQ(msgs.last(), qv::mainwindow::recusa::Produtos);
        EXPECT_EQ(msgs.shown().back().icon, qv::MsgIcon::Warning);
        EXPECT_TRUE(w.isVisible());
    }
    // a temporary authorisation is enough
    k.sessao.AutTempAcesso = 1;
    k.estado.ModoPesquisa = QStringLiteral("PRODUTOS");
    qint64 recebido = 0;
    // With the key PRODUTOS the product goes to the receiver and the picker closes, unlike the
    // empty key, which opened a register over the picker.
    w.setReceptor([&](const ProdutoEscolhido &p) { recebido = p.codigo; });
    w.escolher();
    EXPECT_EQ(recebido, 2);
    EXPECT_FALSE(w.isVisible());
}

TEST(TForm_consprod, RegisteredWindowAndTheRegisterLocateButton)
{
    pickertest::Catalogo k;
    qv::ScriptedMessages msgs;
    qv::mainwindow::RegistroJanelas registro;
    registrarJanelasSeletor(registro);
    ASSERT_TRUE(registro.contem(QStringLiteral("TForm_consprod")));

    // the main window's search: one picker for one showing, the key left alone
    k.estado.ModoPesquisa = QStringLiteral("HISTPRODUTO");
    qint64 recebido = 0;
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<TForm_consprod *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        digitar(*w, QStringLiteral("café"));
        w->escolher();
    });
    // The registry finds the window by its name, and the receiver travels as a QVariant among the
    // parameters. Its type must be exactly AoEscolherProduto to be read back on the other side.
    qv::mainwindow::ContextoJanela ctx{QStringLiteral("TForm_consprod"), QStringLiteral("Disponibilidadepreos1Click"),
                                       k.t.dm, k.estado, nullptr,
                                       {{QStringLiteral("aoEscolher"), QVariant::fromValue(AoEscolherProduto(
                                                                           [&](const ProdutoEscolhido &p) { recebido = p.codigo; }))}}};
    EXPECT_TRUE(registro.abrir(ctx));
    EXPECT_EQ(recebido, 3);
    // This way of opening leaves the shared key as it was, whereas a selector clears it when its
    // caller closes.
    EXPECT_EQ(k.estado.ModoPesquisa, QStringLiteral("HISTPRODUTO"));

    // the register's "&LOCALIZAR (F7)": the picked product first in the register
    qv::stock::products::TForm_produtos cadastro(k.t.dm, k.estado, nullptr, &registro);
    ASSERT_TRUE(cadastro.abrir());
    cadastro.show();
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<TForm_consprod *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        // The button sets the key for the time of the search, and the last checks find it cleared
        // again, so a later picker does not take the register for its caller.
        EXPECT_EQ(k.estado.ModoPesquisa, QStringLiteral("PRODUTOS"));
        digitar(*w, QStringLiteral("acucar"));
        w->escolher();
    });
    cadastro.BTN_LOCClick();
    // The dataset and the code field must agree on product 4: the register has loaded its window
    // of codes again from the picked product and refreshed its fields.
    EXPECT_EQ(k.t.dm.CDS_PRODUTOS.value(QStringLiteral("COD_PROD")).toLongLong(), 4);
    EXPECT_EQ(cadastro.E_CODIGO->text().toLongLong(), 4);
    EXPECT_TRUE(k.estado.ModoPesquisa.isEmpty());
    EXPECT_TRUE(msgs.shown().empty());
}

} // namespace
