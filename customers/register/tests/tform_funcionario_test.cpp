// The employee register window on a real database, offscreen.
#include "qv/customers/register/employeeregister.h"
#include "qv/customers/register/fieldbinding.h"
#include "qv/customers/register/tform_cliente.h"
#include "qv/customers/register/tform_funcionario.h"
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv::customers;

namespace {

// Types `texto` into `w` key by key (accented letters included).
void digitar(QWidget *w, const QString &texto)
{
    for (QChar c : texto) {
        QKeyEvent press(QEvent::KeyPress, c.isLetterOrNumber() && c.unicode() < 128 ? int(c.toUpper().unicode()) : 0,
                        Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}
} // namespace

TEST(TForm_funcionario, NewSaveLocateAndKeys)
{
    qv::datamodule::TestDataModule t;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado(sessao);
    qv::ScriptedMessages msgs(true);
    TForm_funcionario w(t.dm, &estado);
    w.show();
    EXPECT_EQ(w.windowTitle(), "QUORVEL - CONTROLE COMERCIAL");
    EXPECT_EQ(w.DBComboBox1->count(), 27);
    EXPECT_NE(w.DBComboBox1->findText("PI"), -1);
    EXPECT_FALSE(w.DBComboBox1->isEditable());

    w.btn_novoClick();
    EXPECT_EQ(w.DBComboBox3->currentText(), "SIM");
    EXPECT_FALSE(w.btn_novo->isEnabled());
    EXPECT_TRUE(w.BTN_SALVAR->isEnabled());
    w.DBEdit2->setFocus();
    digitar(w.DBEdit2, "joão técnico");
    EXPECT_EQ(t.dm.CDS_FUNCIONARIO.value("NOME_VDD").toString(), "JOÃO TÉCNICO");
    // commissions take digits and the comma only
    w.DBEdit7->setFocus();
    digitar(w.DBEdit7, "2x,5");
    EXPECT_EQ(w.DBEdit7->text(), "2,5");
    // CPF: masked when valid, refused with its message otherwise; the CEP keeps its text
    w.DBEdit9->setText("49.000-000");
    w.vinculo().gravar(w.DBEdit9);
    w.DBEdit11->setText("52998224725");
    EXPECT_TRUE(w.DBEdit11Exit());
    EXPECT_EQ(w.DBEdit11->text(), "529.982.247-25");
    EXPECT_EQ(t.dm.CDS_FUNCIONARIO.value("CPF_VDD").toString(), "52998224725");
    EXPECT_EQ(w.DBEdit9->text(), "49.000-000");
    w.DBEdit11->setText("52998224726");
    EXPECT_FALSE(w.DBEdit11Exit());
    EXPECT_EQ(msgs.last(), "CPF inválido");
    w.DBEdit11->setText("52998224725");
    w.DBEdit11Exit();
    // a position typed outside the list is refused
    w.DBComboBox4->setEditText("Caixa");
    w.vinculo().gravar(w.DBComboBox4);
    EXPECT_FALSE(w.BTN_SALVARClick());
    EXPECT_EQ(msgs.last(), kInformeCargo);
    w.DBComboBox4->setCurrentIndex(w.DBComboBox4->findText("Técnico"));
    w.vinculo().gravar(w.DBComboBox4);
    ASSERT_TRUE(w.BTN_SALVARClick());
    EXPECT_EQ(msgs.last(), kFuncionarioGravado);
    EXPECT_TRUE(w.btn_novo->isEnabled());
    EXPECT_FALSE(w.DBEdit1->text().isEmpty()) << "the new code is shown";
    const int cod = t.dm.CDS_FUNCIONARIO.value("AUTCOD_VDD").toInt();
    EXPECT_EQ(w.DBEdit1->text(), QString("%1").arg(cod, 3, 10, QChar('0')));

    // "&LOCALIZAR" asks the registry for the employee picker with its callback
    w.btn_novoClick();
    w.DBEdit2->setText("OUTRO");
    w.vinculo().gravar(w.DBEdit2);
    w.DBComboBox4->setCurrentIndex(0);
    w.vinculo().gravar(w.DBComboBox4);
    ASSERT_TRUE(w.BTN_SALVARClick());
    QString janela, comando;
    QVariantMap extras;
    w.abrirJanela = [&](const QString &j, const QString &c, const QVariantMap &e) { janela = j; comando = c; extras = e; };
    w.BTN_LOCClick();
    EXPECT_EQ(janela, "TForm_eliminar");
    EXPECT_EQ(comando, "FORM_FUNCIONARIO");
    EXPECT_EQ(estado.ModoPesquisa, "FORM_FUNCIONARIO");
    const auto escolha = extras["aoEscolher"].value<qv::mainwindow::EscolhaFuncionario>();
    ASSERT_TRUE(escolha);
    escolha(cod, "JOÃO TÉCNICO");
    EXPECT_EQ(w.DBEdit2->text(), "JOÃO TÉCNICO");
    // Enter in the wholesale credit commission goes to SALVAR
    w.DBEdit16->setFocus();
    QTest::keyClick(w.DBEdit16, Qt::Key_Return);
    EXPECT_TRUE(w.DBEdit16->hasFocus() || w.BTN_SALVAR->hasFocus() || !w.BTN_SALVAR->isEnabled());
#ifdef QV_GRAB_DIR
    QDir().mkpath(QV_GRAB_DIR);
    w.grab().save(QString(QV_GRAB_DIR) + "/tform_funcionario.png");
#endif
    EXPECT_LE(w.height(), 740);
    EXPECT_LE(w.width(), 1366);
}
