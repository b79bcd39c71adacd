// TForm_grade offscreen: Esc from the list and from a quantity being typed, the messages,
// the caller's entry through distribuirGrade, and a grab of the window.
#include "fixture.h"
#include "qv/messages.h"
#include "qv/stock/picker/tform_grade.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv::stock::picker;

namespace {

qv::Decimal d(const char *t) { return *qv::Decimal::parse(QString::fromLatin1(t)); }

std::vector<LinhaGrade> linhas()
{
    return {{11, 4, QStringLiteral("AZUL P"), d("3"), {}}, {12, 4, QStringLiteral("AZUL M"), d("10"), {}}};
}

// Types `texto` into the QUANT cell of `linha` and ends the edit with `tecla`.
void digitar(TForm_grade &w, int linha, const QString &texto, Qt::Key tecla)
{
    w.DBGrid2->setFocus();
    w.DBGrid2->setCurrentIndex(w.DBGrid2->model()->index(linha, 2));
    w.DBGrid2->edit(w.DBGrid2->currentIndex());
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(texto);
    QTest::keyClick(editor, tecla);
    QCoreApplication::processEvents();
}

TEST(TForm_grade, EscAtOnceGivesTheCurrentRowTheWholeQuantity)
{
    qv::ScriptedMessages msgs;
    TForm_grade w;
    w.carregar(linhas(), QStringLiteral("2,5"), 0);
    w.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.LBL_QUANTIDADE->text(), QStringLiteral("2,5"));
    // the focus is in "QUANT", ready for a quantity
    QWidget *foco = QApplication::focusWidget();
    ASSERT_TRUE(foco == w.DBGrid2 || w.DBGrid2->isAncestorOf(foco));
    QTest::keyClick(foco, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(w.isVisible());
    ASSERT_EQ(w.resultado().size(), 1u);
    EXPECT_EQ(w.resultado()[0].autocod, 11);
    EXPECT_EQ(w.resultado()[0].quantidade, d("2,5"));
    EXPECT_TRUE(msgs.shown().empty());
}

TEST(TForm_grade, TypedQuantitiesTheCapAndTheDivergence)
{
    qv::ScriptedMessages msgs;
    TForm_grade w;
    w.carregar(linhas(), QStringLiteral("6"), 0);
    w.show();
    QCoreApplication::processEvents();
    digitar(w, 0, QStringLiteral("5"), Qt::Key_Return); // above the stock of 3
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.shown()[0].text, kMsgAcimaEstoque);
    EXPECT_EQ(w.DBGrid2->model()->index(0, 2).data().toString(), QStringLiteral("0"));
    digitar(w, 0, QStringLiteral("2"), Qt::Key_Return);
    digitar(w, 1, QStringLiteral("3"), Qt::Key_Escape); // Esc stores the 3, then asks to close
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isVisible()); // refused once after the cap
    ASSERT_EQ(msgs.shown().size(), 2u);
    EXPECT_EQ(msgs.shown()[1].text, kMsgDiverge); // 2 + 3 is not 6
    EXPECT_EQ(w.distribuicao().soma(), d("5"));
    digitar(w, 1, QStringLiteral("4"), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    ASSERT_EQ(w.resultado().size(), 2u);
    EXPECT_EQ(w.resultado()[1].quantidade, d("4"));
}

TEST(TForm_grade, ThePurchaseHidesTheStockAndTheCallerEntry)
{
    pickertest::Catalogo k;
    qv::ScriptedMessages msgs;
    {
        TForm_grade w;
        w.carregar(linhas(), QStringLiteral("5"), 0, false);
        EXPECT_TRUE(w.DBGrid1->isColumnHidden(1));
        EXPECT_EQ(w.DBGrid1->columnWidth(0), 378);
        w.resize(560, 380);
        w.show();
        QCoreApplication::processEvents();
        QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
        w.grab().save(QStringLiteral(QV_GRAB_DIR "/tform_grade_compra.png"));
    }
    // no grid row: no dialog, one line with the whole quantity
    auto r = distribuirGrade(k.con(), 4, QStringLiteral("7"), {});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].autocod, 0);
    EXPECT_EQ(r[0].quantidade, d("7"));

    // one row of stock 3 for 5 in a sale: the dialog says so and closes with nothing
    k.con().exec(QStringLiteral("insert into GRADE (AUTOCOD_GD, CODPROD_GD, DESCRICAO_GD, QT_GD) values (7, 4, 'AZUL M', 3)"));
    QTimer::singleShot(0, [] {
        auto *g = qobject_cast<TForm_grade *>(QApplication::activeModalWidget());
        ASSERT_NE(g, nullptr);
        g->grab().save(QStringLiteral(QV_GRAB_DIR "/tform_grade.png"));
        QTest::keyClick(g->DBGrid2, Qt::Key_Escape);
    });
    r = distribuirGrade(k.con(), 4, QStringLiteral("5"), {});
    EXPECT_TRUE(r.empty());
    ASSERT_EQ(msgs.shown().size(), 2u);
    EXPECT_EQ(msgs.shown()[0].text, kMsgAcimaEstoque);
    EXPECT_EQ(msgs.shown()[1].text, kMsgSemEstoque);

    // the same in a quote is taken
    QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    r = distribuirGrade(k.con(), 4, QStringLiteral("5"), {QStringLiteral("Orcamento")});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].autocod, 7);
    EXPECT_EQ(r[0].descricao, QStringLiteral("AZUL M"));
}

} // namespace
