// The program's guard against database errors: windows of different subsystems (stock,
// customers, the core's company register) with the connection closed under a handler that
// reads the database. The operator gets the message, the window and what was typed stay,
// and the program goes on once the database answers again. This executable runs under the
// program's own application object.
#include "qv/company/tform_loja.h"
#include "qv/customers/register/tform_funcionario.h"
#include "qv/datamodule/testing.h"
#include "qv/db/aplicacaoprotegida.h"
#include "qv/messages.h"
#include "qv/stock/orders/tform_pedidos.h"
#include "qv/stock/purchases/tform_compras.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Banco
{
    qv::datamodule::TestDataModule t;
    qv::db::Connection &con() { return t.dm.CONEX; }
    void fechar() { con().close(); }
    void reabrir() { con().open(con().params()); }
};

int falhas()
{
    return static_cast<qv::db::AplicacaoProtegida *>(QCoreApplication::instance())->falhasCapturadas();
}

void esperarMensagemDaGuarda(const qv::ScriptedMessages &m, int antes)
{
    EXPECT_EQ(falhas(), antes + 1);
    ASSERT_FALSE(m.shown().empty());
    EXPECT_TRUE(m.last().startsWith(qv::db::kMsgFalhaComunicacao + QStringLiteral("\n\n"))) << m.last().toStdString();
    EXPECT_TRUE(m.last().contains(QStringLiteral("conexão com o banco de dados"))) << "the engine's own text";
    EXPECT_EQ(m.shown().back().icon, qv::MsgIcon::Error);
}

} // namespace

TEST(GuardaBanco, PurchaseWindowKeepsTheTypedCodesWhenTheLookUpsFail)
{
    Banco b;
    b.con().exec(QStringLiteral("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR) values (1, 'DISTRIBUIDORA CENTRAL')"));
    qv::ScriptedMessages m;
    qv::stock::purchases::TForm_compras w(b.con(), {});
    w.show();
    QApplication::setActiveWindow(&w);
    w.btn_novoClick();
    w.DBEdit6->setFocus();
    QTest::keyClicks(w.DBEdit6, QStringLiteral("1"));
    b.fechar();
    int antes = falhas();
    QTest::keyClick(w.DBEdit6, Qt::Key_Tab); // DBEdit6Exit reads the supplier
    esperarMensagemDaGuarda(m, antes);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.DBEdit6->text(), QStringLiteral("1"));
    EXPECT_TRUE(w.DBEdit7->text().isEmpty());
    // the product code: ED_CODIGOExit reads the product
    w.ED_CODIGO->setFocus();
    QTest::keyClicks(w.ED_CODIGO, QStringLiteral("11"));
    antes = falhas();
    QTest::keyClick(w.ED_CODIGO, Qt::Key_Tab);
    esperarMensagemDaGuarda(m, antes);
    EXPECT_EQ(w.ED_CODIGO->text(), QStringLiteral("11"));
    EXPECT_EQ(w.draft().estado(), qv::stock::purchases::PurchaseDraft::Estado::Nova);
    // the database answers again: the same field left again finds the supplier
    b.reabrir();
    w.DBEdit6->setFocus();
    QTest::keyClick(w.DBEdit6, Qt::Key_Tab);
    EXPECT_EQ(w.DBEdit7->text(), QStringLiteral("DISTRIBUIDORA CENTRAL"));
    w.btn_cancelarClick();
}

TEST(GuardaBanco, PurchaseOrderWindowStaysAsItWasWhenNewFails)
{
    Banco b;
    qv::ScriptedMessages m;
    qv::stock::orders::TForm_pedidos w(b.con(), {});
    w.show();
    QApplication::setActiveWindow(&w);
    b.fechar();
    const int antes = falhas();
    QTest::mouseClick(w.btn_novo, Qt::LeftButton); // draws the order's key
    esperarMensagemDaGuarda(m, antes);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.btn_novo->isEnabled()) << "nothing half started";
    b.reabrir();
    QTest::mouseClick(w.btn_novo, Qt::LeftButton);
    EXPECT_FALSE(w.btn_novo->isEnabled()) << "a new order once the database answers";
    w.btn_cancelarClick();
}

TEST(GuardaBanco, EmployeeRegisterGoesOnAfterTheDatabaseAnswersAgain)
{
    Banco b;
    qv::ScriptedMessages m;
    b.t.dm.CDS_FUNCIONARIO.close();
    qv::customers::TForm_funcionario w(b.t.dm, nullptr);
    w.show();
    QApplication::setActiveWindow(&w);
    b.fechar();
    const int antes = falhas();
    QTest::mouseClick(w.btn_novo, Qt::LeftButton); // opens the register's rows first
    esperarMensagemDaGuarda(m, antes);
    EXPECT_TRUE(w.isVisible());
    b.reabrir();
    QTest::mouseClick(w.btn_novo, Qt::LeftButton);
    EXPECT_TRUE(b.t.dm.CDS_FUNCIONARIO.isOpen());
    EXPECT_TRUE(b.t.dm.CDS_FUNCIONARIO.isEditing());
    w.btn_cancelarClick();
}

TEST(GuardaBanco, CompanyRegisterStaysReadOnlyUntilTheDatabaseAnswers)
{
    Banco b;
    qv::ScriptedMessages m;
    qv::company::TForm_loja w(b.t.dm.CDS_LOJA, b.con());
    w.show();
    QApplication::setActiveWindow(&w);
    b.t.dm.CDS_LOJA.close();
    b.fechar();
    const int antes = falhas();
    QTest::mouseClick(w.btn_novo, Qt::LeftButton); // "Alterar" reads the company's row first
    esperarMensagemDaGuarda(m, antes);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.BTN_SALVAR->isEnabled()) << "not left half in editing";
    b.reabrir();
    QTest::mouseClick(w.btn_novo, Qt::LeftButton);
    EXPECT_TRUE(w.BTN_SALVAR->isEnabled());
    EXPECT_TRUE(b.t.dm.CDS_LOJA.isEditing());
    QTest::mouseClick(w.BTN_CANCELAR, Qt::LeftButton);
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qv::db::AplicacaoProtegida app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
