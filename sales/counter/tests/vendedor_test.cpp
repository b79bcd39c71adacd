// The counter sale's seller picture on a real database, offscreen: the employee picker of the
// window registry in mode "FORM_VENDAR" gives the seller, the sale-closing window starts with
// him, the concluded sale and its lines carry him, and a sale that ends leaves no seller.
#include "qv/datamodule/testing.h"
#include "qv/db/testing.h"
#include "qv/maintenance/movements/tform_eliminar.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"
#include "qv/sales/closing/tform_fechavenda.h"
#include "qv/sales/counter/tform_vendar.h"
#include "qv/sales/testing/salesfixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace qv::sales::counter;
using qv::sales::testing::LojaTeste;

namespace {

// The seller picture clicked; in the picker the operator types `inicio` and takes the first
// row with Enter. The picker's caption is returned.
QString escolherVendedor(TForm_vendaR &w, const QString &inicio)
{
    QString titulo;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<qv::maintenance::movements::TForm_eliminar *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        titulo = d->windowTitle();
        QTest::keyClicks(d->Edit1, inicio);
        QTest::keyClick(d->Edit1, Qt::Key_Down);
        QTest::keyClick(d->DBGrid1, Qt::Key_Return);
    });
    QTest::mouseClick(w.Image_vendedor, Qt::LeftButton);
    return titulo;
}

void incluir(TForm_vendaR &w, const QString &codigo, const QString &qt)
{
    w.E_CODPROD->setText(codigo);
    w.E_CODPRODExit();
    w.E_QUANT->setText(qt);
    w.BitBtn2Click();
}

} // namespace

TEST(TForm_vendaR, SellerPictureChoosesTheSellerOfTheSale)
{
    qv::datamodule::TestDataModule t;
    LojaTeste loja{t.dm.CONEX};
    qv::operators::OperatorSession sessao;
    sessao.NomeOperador = QStringLiteral("ANA");
    sessao.CodOperador = qv::datamodule::inserirOperador(t.dm.CONEX, QStringLiteral("ANA"), QStringLiteral("1"), 3);
    qv::mainwindow::EstadoForm1 estado{sessao};
    qv::ScriptedMessages msgs(true);
    auto &global = qv::mainwindow::RegistroJanelas::global();
    const bool tinha = global.contem(QStringLiteral("TForm_eliminar"));
    qv::maintenance::movements::registrarJanelasEliminar(global);

    TForm_vendaR w(t.dm, estado);   // the real sale-closing window
    w.resize(1366, 730);
    w.show();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    EXPECT_EQ(w.Image_vendedor->toolTip(), "Pesquisa Vendedores");
    EXPECT_TRUE(w.LBL_VENDEDOR->text().isEmpty());

    incluir(w, QString::number(LojaTeste::kProdSimples), QStringLiteral("2"));
    EXPECT_EQ(escolherVendedor(w, QStringLiteral("bea")), qv::sales::closing::kTituloPesquisaVendedores);
    EXPECT_EQ(estado.ModoPesquisa, "FORM_VENDAR");
    EXPECT_EQ(w.codigoVendedor(), "2");
    EXPECT_EQ(w.LBL_VENDEDOR->text(), "2 - BEATRIZ VENDEDORA");
    EXPECT_TRUE(w.LBL_VENDEDOR->isVisible());

    QString codigoNoFechamento, nomeNoFechamento;
    QTimer::singleShot(0, [&] {
        auto *f = qobject_cast<qv::sales::closing::TForm_fechaVenda *>(QApplication::activeModalWidget());
        ASSERT_TRUE(f);
        codigoNoFechamento = f->COD_VENDEDOR->text();
        nomeNoFechamento = f->LBL_NOMEVENDEDOR->text();
        f->Check_comprove->setChecked(false);
        f->Btn_concluirClick();
        if (f->isVisible())
            f->reject();
    });
    w.ComboBox1->setCurrentIndex(0);   // "0-Dinheiro" confirms at once
    w.escolherPagamento(0);
    EXPECT_EQ(codigoNoFechamento, "2");
    EXPECT_EQ(nomeNoFechamento, "BEATRIZ VENDEDORA");
    EXPECT_EQ(qv::db::rowsAsText(t.dm.CONEX, QStringLiteral("SELECT CODVENDOR_VEN FROM VENDAS")), QStringList{"2"});
    EXPECT_EQ(qv::db::rowsAsText(t.dm.CONEX, QStringLiteral("SELECT CODVENDEDOR_VD FROM VENDAS_DET")), QStringList{"2"});
    // the next sale starts without him
    EXPECT_TRUE(w.codigoVendedor().isEmpty());
    EXPECT_TRUE(w.LBL_VENDEDOR->text().isEmpty());

    // a sale cancelled with F4 drops its seller too
    incluir(w, QString::number(LojaTeste::kProdSimples), QStringLiteral("1"));
    escolherVendedor(w, QStringLiteral("car"));
    EXPECT_EQ(w.LBL_VENDEDOR->text(), "1 - CARLOS VENDEDOR");
    w.PERM_EXC_VEDIT = 1;
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_FALSE(w.rascunho().aberta());
    EXPECT_TRUE(w.codigoVendedor().isEmpty());
    EXPECT_TRUE(w.LBL_VENDEDOR->text().isEmpty());

    global.remover(QStringLiteral("TForm_eliminar"));
    if (tinha)
        qv::maintenance::movements::registrarJanelasEliminar(global);
    w.close();
}
