#include "qv/datamodule/testing.h"
#include "qv/db/clientdataset.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/operators/operatorregister.h"
#include "qv/operators/password.h"
#include "qv/operators/tform_operador.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv::operators;
using qv::datamodule::inserirOperador;
using qv::datamodule::TestDataModule;

namespace {

QVariantMap linha(qv::db::Connection &c, int codigo)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return *qv::db::selectRow(tr, "SELECT * FROM OPERADOR WHERE CODIGO = :C", {{"C", codigo}});
}

TEST(OperatorRegister, LevelChoiceSetsTheBoxesAndTheLimit)
{
    TestDataModule t;
    qv::ScriptedMessages msgs;
    OperatorRegister reg(t.dm, nullptr, 0);
    reg.abrir();
    reg.novo();
    reg.cds().setValue("USUARIO", "ANA");
    reg.escolherNivel(1);
    for (const QString &col : colunasDoNivel())
        EXPECT_EQ(reg.cds().value(col).toInt(), 1) << col.toStdString();
    EXPECT_TRUE(reg.cds().value("PERM_ACES_RES_VEND_COMP").isNull());
    EXPECT_EQ(qv::db::toDecimal(reg.cds().value("LIMITE_DESC")), qv::Decimal(100));
    reg.escolherNivel(3);
    for (const QString &col : colunasDoNivel())
        EXPECT_EQ(reg.cds().value(col).toInt(), 0) << col.toStdString();
    EXPECT_TRUE(qv::db::toDecimal(reg.cds().value("LIMITE_DESC")).isZero());
    EXPECT_EQ(colunasDoNivel().size(), 17);
    EXPECT_EQ(permissoesOperador().size(), 17);
}

TEST(OperatorRegister, SaveChecksAndDigest)
{
    TestDataModule t;
    qv::ScriptedMessages msgs;
    OperatorRegister reg(t.dm, nullptr, 0);
    reg.abrir();
    reg.novo();
    reg.cds().setValue("USUARIO", "ANA");
    EXPECT_FALSE(reg.salvar("senha1"));
    EXPECT_EQ(msgs.last(), "Favor informe o NÍVEL!");
    reg.escolherNivel(2);
    EXPECT_FALSE(reg.salvar(""));
    EXPECT_EQ(msgs.last(), "Favor informe uma SENHA!");
    reg.cds().setValue("PASS_LIMETE_DESC", 1);
    EXPECT_FALSE(reg.salvar("senha1"));
    EXPECT_EQ(msgs.last(), "Favor, informe o limite de desconto!");
    reg.cds().setValue("LIMITE_DESC", 15);
    ASSERT_TRUE(reg.salvar("senha1"));
    EXPECT_EQ(msgs.last(), "Cadastro realizado com sucesso!");
    const int cod = reg.cds().value("CODIGO").toInt();
    EXPECT_GT(cod, 0);
    const auto row = linha(t.dm.CONEX, cod);
    EXPECT_TRUE(isPasswordDigest(row["SENHA"].toString()));
    EXPECT_TRUE(verifyPassword("senha1", row["SENHA"].toString()));
    EXPECT_EQ(row["NIVEL"].toInt(), 2);

    // changing without a new password keeps the stored one
    reg.cds().edit();
    reg.cds().setValue("USUARIO", "ANA MARIA");
    ASSERT_TRUE(reg.salvar(""));
    EXPECT_EQ(msgs.last(), "Cadastro Alterado com sucesso!");
    EXPECT_EQ(linha(t.dm.CONEX, cod)["SENHA"], row["SENHA"]);
}

TEST(OperatorRegister, NamesAreUnique)
{
    TestDataModule t;
    inserirOperador(t.dm.CONEX, "ANA", "x", 1);
    qv::ScriptedMessages msgs;
    OperatorRegister reg(t.dm, nullptr, 0);
    reg.abrir();
    reg.novo();
    reg.cds().setValue("USUARIO", "ana");
    reg.escolherNivel(4);
    EXPECT_FALSE(reg.salvar("y"));
    EXPECT_EQ(msgs.last(), msg::nomeDuplicado("ana"));
    reg.cds().setValue("USUARIO", "BIA");
    EXPECT_TRUE(reg.salvar("y")) << msgs.last().toStdString();
    EXPECT_EQ(msgs.last(), "Cadastro realizado com sucesso!");
}

TEST(OperatorRegister, TheLastLevelOneCannotBeDeletedOrDemoted)
{
    TestDataModule t;
    const int ana = inserirOperador(t.dm.CONEX, "ANA", "x", 1);
    inserirOperador(t.dm.CONEX, "BIA", "y", 3);
    qv::ScriptedMessages msgs(true); // answers Yes
    OperatorRegister reg(t.dm, nullptr, 0);
    reg.abrir();
    ASSERT_TRUE(reg.cds().locate("CODIGO", ana));
    EXPECT_FALSE(reg.excluir());
    EXPECT_EQ(msgs.last(), msg::kUnicoNivel1Excluir);
    reg.cds().edit();
    reg.escolherNivel(2);
    EXPECT_FALSE(reg.salvar(""));
    EXPECT_EQ(msgs.last(), msg::kUnicoNivel1Rebaixar);
    EXPECT_EQ(linha(t.dm.CONEX, ana)["NIVEL"].toInt(), 1);
    reg.cancelar();

    // with a second level-1 operator both are allowed
    reg.cds().locate("USUARIO", "BIA");
    reg.cds().edit();
    reg.escolherNivel(1);
    ASSERT_TRUE(reg.salvar(""));
    reg.cds().locate("CODIGO", ana);
    ASSERT_TRUE(reg.excluir());
    EXPECT_EQ(msgs.last(), "Operador excluso com sucesso!");
    EXPECT_EQ(reg.cds().recordCount(), 1);
}

TEST(OperatorRegister, CloseNeedsALevelOneOperatorAndCopiesTheLoggedRights)
{
    TestDataModule t;
    qv::ScriptedMessages msgs;
    OperatorSession s;
    {
        OperatorRegister reg(t.dm, nullptr, 0);
        reg.abrir();
        EXPECT_FALSE(reg.podeFechar());
        EXPECT_EQ(msgs.last(), msg::kSemNivel1);
    }
    const int ana = inserirOperador(t.dm.CONEX, "ANA", "x", 1);
    const int bia = inserirOperador(t.dm.CONEX, "BIA", "y", 4);
    s.NomeOperador = "BIA";
    s.CodOperador = bia;
    s.NivelOperador = 4;
    OperatorRegister reg(t.dm, &s, 1);
    reg.abrir();
    reg.cds().locate("CODIGO", bia);
    reg.cds().edit();
    reg.cds().setValue("AC_CAIXA", 1);
    reg.cds().setValue("PERM_ACES_COMPRA", 1);
    ASSERT_TRUE(reg.salvar(""));
    EXPECT_EQ(s.PermAcCaixa, 0); // effective on close
    EXPECT_TRUE(reg.podeFechar());
    EXPECT_EQ(s.PermAcCaixa, 1);
    EXPECT_EQ(s.PermAcesCompra, 1);
    EXPECT_EQ(s.NivelOperador, 4);

    // saving another operator leaves the logged operator's name alone; his own rename shows
    reg.cds().locate("CODIGO", ana);
    reg.cds().edit();
    reg.cds().setValue("USUARIO", "ANA PAULA");
    ASSERT_TRUE(reg.salvar(""));
    EXPECT_EQ(s.NomeOperador, "BIA");
    reg.cds().locate("CODIGO", bia);
    reg.cds().edit();
    reg.cds().setValue("USUARIO", "BIANCA");
    ASSERT_TRUE(reg.salvar(""));
    EXPECT_EQ(s.NomeOperador, "BIANCA");
}

TEST(OperatorWindow, PasswordRepeatAndButtons)
{
    TestDataModule t;
    qv::ScriptedMessages msgs;
    inserirOperador(t.dm.CONEX, "ANA", "x", 1);
    TForm_operador w(t.dm, nullptr, 0);
    w.show();
    EXPECT_TRUE(w.btn_novo->isEnabled());
    EXPECT_FALSE(w.BTN_SALVAR->isEnabled());

    w.btn_novoClick();
    EXPECT_FALSE(w.btn_novo->isEnabled());
    EXPECT_TRUE(w.BTN_SALVAR->isEnabled());
    EXPECT_EQ(w.LBL_NOMEOPERADOR->text(), "Não Definido");
    // the name turns into capitals as typed, accented letters too
    w.E_USUARIO->setText(QStringLiteral("são joão"));
    emit w.E_USUARIO->textEdited(QStringLiteral("são joão"));
    EXPECT_EQ(w.E_USUARIO->text(), QStringLiteral("SÃO JOÃO"));
    w.escolherNivel(1);
    EXPECT_EQ(w.LBL_NOMEOPERADOR->text(), "Administrador Diretor/Presidente");
    EXPECT_TRUE(w.caixas["AC_CAIXA"]->isChecked());
    EXPECT_FALSE(w.caixas["PERM_ACES_RES_VEND_COMP"]->isChecked());
    w.escolherNivel(3);
    EXPECT_EQ(w.LBL_NOMEOPERADOR->text(), "Gerente Técnico");
    EXPECT_FALSE(w.caixas["AC_CAIXA"]->isChecked());

    w.E_SENHA->setText("abc");
    emit w.E_SENHA->textEdited("abc");
    w.senhaSaiu();
    EXPECT_TRUE(w.MASK_REPSENHA->isVisibleTo(&w));
    w.MASK_REPSENHA->setText("abd");
    w.repeticaoSaiu();
    EXPECT_EQ(msgs.last(), "Senhas não confere. Redigite ou limpe para Cancelar o processo de Digitação");
    EXPECT_TRUE(w.MASK_REPSENHA->text().isEmpty());
    w.repeticaoSaiu(); // empty repeat: the typing is abandoned
    EXPECT_TRUE(w.E_SENHA->text().isEmpty());
    EXPECT_FALSE(w.BTN_SALVARClick());
    EXPECT_EQ(msgs.last(), "Favor informe uma SENHA!");

    w.E_SENHA->setText("abc");
    emit w.E_SENHA->textEdited("abc");
    w.senhaSaiu();
    w.MASK_REPSENHA->setText("abc");
    w.repeticaoSaiu();
    EXPECT_FALSE(w.MASK_REPSENHA->isVisibleTo(&w));
    ASSERT_TRUE(w.BTN_SALVARClick());
    EXPECT_EQ(msgs.last(), "Cadastro realizado com sucesso!");
    EXPECT_EQ(w.registro().cds().value("USUARIO").toString(), QStringLiteral("SÃO JOÃO"));
    EXPECT_TRUE(w.btn_novo->isEnabled());
    EXPECT_TRUE(w.E_SENHA->text().isEmpty()); // a stored password is never shown

    // typing in a bound box puts the row in edit through the data module
    w.caixas["PERM_VALE"]->click();
    EXPECT_TRUE(w.BTN_SALVAR->isEnabled());
    w.btn_cancelarClick();
    EXPECT_FALSE(w.caixas["PERM_VALE"]->isChecked());
}

TEST(OperatorWindow, EnterLeavesThePasswordAndHelpOpens)
{
    TestDataModule t;
    qv::ScriptedMessages msgs;
    inserirOperador(t.dm.CONEX, "ANA", "x", 1);
    TForm_operador w(t.dm, nullptr, 0);
    w.show();
    w.btn_novoClick();

    // nothing typed: Enter goes on to the level
    emit w.E_SENHA->returnPressed();
    EXPECT_EQ(w.focusWidget(), w.DBComboBox1);

    // a new password: Enter asks for it again first
    w.E_SENHA->setText("abc");
    emit w.E_SENHA->textEdited("abc");
    emit w.E_SENHA->returnPressed();
    EXPECT_TRUE(w.MASK_REPSENHA->isVisibleTo(&w));
    EXPECT_EQ(w.focusWidget(), w.MASK_REPSENHA);

    int ajuda = 0;
    w.abrirAjuda = [&] { ++ajuda; };
    w.btn_ajuda->click();
    EXPECT_EQ(ajuda, 1);
    w.btn_cancelarClick();
}

TEST(OperatorWindow, F4AndF5FollowTheButtonsAndPasswordsShowAsStars)
{
    TestDataModule t;
    qv::ScriptedMessages msgs;
    inserirOperador(t.dm.CONEX, "ANA", "x", 1);
    TForm_operador w(t.dm, nullptr, 0);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const int linhas = w.registro().cds().recordCount();

    // browsing: F5 has nothing to save; F4 starts a new operator
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_TRUE(msgs.texts().isEmpty());
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_FALSE(w.btn_novo->isEnabled());
    EXPECT_EQ(w.LBL_NOMEOPERADOR->text(), "Não Definido");
    EXPECT_EQ(w.registro().cds().recordCount(), linhas + 1);
    // editing: F4 does not append a second row
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(w.registro().cds().recordCount(), linhas + 1);

    w.E_USUARIO->setText("BIA");
    emit w.E_USUARIO->textEdited("BIA");
    w.escolherNivel(4);
    w.E_SENHA->setText("abc");
    emit w.E_SENHA->textEdited("abc");
    w.senhaSaiu();
    w.MASK_REPSENHA->setText("abc");
    EXPECT_EQ(w.E_SENHA->displayText(), "***");
    EXPECT_EQ(w.MASK_REPSENHA->displayText(), "***");
    w.grab().save(QCoreApplication::applicationDirPath() + "/tform_operador.png");
    w.repeticaoSaiu();
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(msgs.last(), "Cadastro realizado com sucesso!");
    EXPECT_TRUE(w.btn_novo->isEnabled());
    EXPECT_FALSE(w.BTN_SALVAR->isEnabled());
}

} // namespace
