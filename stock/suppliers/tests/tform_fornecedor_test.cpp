/*
 * Drives the supplier window through its own widgets and checks both what it shows and what
 * reaches the database. One path builds the form directly with an empty or scripted context. The
 * other opens it through the window registry, where the checks have to run from inside the modal
 * loop. Tests that insert suppliers by SQL refresh CDS_FORNE afterwards, because the form works on
 * that dataset's current row. Refusals are read back from the scripted messages, and the steps
 * inside a test build on each other, so their order matters.
 */
#include "qv/config/configini.h"
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/stock/suppliers/bancofiscal.h"
#include "qv/stock/suppliers/registro.h"
#include "qv/stock/suppliers/tform_fornecedor.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

using namespace qv::stock::suppliers;
using qv::datamodule::TestDataModule;

namespace {

// Uses a read-only transaction of its own that ends on return, so each call sees what was
// committed before it.
QVariant valor(qv::db::Connection &c, const QString &sql)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, sql);
}

void gravarImagem(QWidget &w, const QString &nome)
{
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    w.grab().save(QStringLiteral(QV_GRAB_DIR) + QLatin1Char('/') + nome);
}

// Types `texto` key by key (accented letters too).
void digitar(QWidget *w, const QString &texto)
{
    // The character travels as the event's text with an unknown key, so a letter such as "ã" needs
    // no key code.
    for (const QChar ch : texto)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Opens `janela` through the registry as the menu does and runs `agir` on the modal window.
void abrirPeloRegistro(qv::mainwindow::RegistroJanelas &r, qv::mainwindow::ContextoJanela ctx,
                       const std::function<void(QWidget *)> &agir)
{
    bool agiu = false;
    // Must be queued before abrir, which blocks while the modal window is up; the shot then fires
    // inside that window's event loop. It holds locals by reference, so it has to run before this
    // function returns.
    QTimer::singleShot(0, [&] {
        QWidget *w = QApplication::activeModalWidget();
        agiu = w != nullptr;
        if (w) {
            agir(w);
            // The action may already have closed the window. Only one that is still modal is
            // closed here, which ends the loop and lets abrir return.
            if (QApplication::activeModalWidget() == w)
                w->close();
        }
    });
    r.abrir(ctx);
    // Without this, a window that never opened would skip the action and its checks unnoticed.
    EXPECT_TRUE(agiu);
}

TEST(TForm_fornecedor, TypingSavingAndTheFieldRules)
{
    TestDataModule t;
    qv::ScriptedMessages msgs(true);
    // Inserted before the form is built, since the city list is expected to be filled as soon as
    // it shows. The name has a hyphen of its own: cutting at the first one would give "JI" instead
    // of "JI-PARANÁ".
    t.dm.CONEX.exec("INSERT INTO CIDADES (AUTCOD, CIDADE, UF, USO) VALUES (1, 'JI-PARANÁ', 'RO', 'FORNECEDORES')");
    TForm_fornecedor w(t.dm, {});
    w.show();
    EXPECT_EQ(w.windowTitle(), "QUORVEL - CADASTRO DE FORNECEDORES/DISTRIBUIDORES/FABRICANTES/TRANSPORTADORAS");
    EXPECT_EQ(w.DBC_CIDADES->count(), 1);
    EXPECT_FALSE(w.BTN_SALVAR->isEnabled());

    w.btn_novoClick();
    EXPECT_TRUE(w.BTN_SALVAR->isEnabled());
    EXPECT_FALSE(w.btn_novo->isEnabled());
    EXPECT_FALSE(w.BTN_LOC->isEnabled());
    digitar(w.campo("NOME_FOR"), "acme são joão");
    EXPECT_EQ(w.campo("NOME_FOR")->text(), "ACME SÃO JOÃO");

    // the kind first
    w.BTN_SALVARClick();
    // The name is already typed, so the save is refused for the missing kind and the row stays
    // pending.
    EXPECT_EQ(msgs.last(), msg::InformeTipo);
    w.CMB_TIPO->setCurrentIndex(1);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is sent
    // by hand.
    emit w.CMB_TIPO->activated(1);

    // the CPF/CNPJ box: checked when left, punctuated when valid, stored bare
    QLineEdit *doc = w.campo("CNPJ_FOR");
    // Thirteen digits, one short of a CNPJ.
    QTest::keyClicks(doc, "1122233300018");
    EXPECT_FALSE(w.sairDocumento(doc));
    EXPECT_EQ(msgs.last(), "CNPJ inválido");
    doc->clear();
    // The check digits fit: the weighted sums are 102 and 120, their remainders by 11 are 3 and
    // 10, and 11 - 3 = 8, 11 - 10 = 1.
    QTest::keyClicks(doc, "11222333000181");
    EXPECT_TRUE(w.sairDocumento(doc));
    EXPECT_EQ(doc->text(), "11.222.333/0001-81");

    // the city item is split at its last hyphen
    w.DBC_CIDADES->setCurrentIndex(0);
    emit w.DBC_CIDADES->activated(0);
    EXPECT_EQ(w.DBC_CIDADES->currentText(), "JI-PARANÁ");
    EXPECT_EQ(w.CMB_UF->currentText(), "RO");

    // representative e-mails
    QTest::keyClicks(w.campo("E_MAIL_REPR2_FOR"), "semarroba.com");
    EXPECT_FALSE(w.sairEmailRepresentante(2));
    EXPECT_EQ(msgs.last(), msg::EmailInvalido);
    w.campo("E_MAIL_REPR2_FOR")->clear();
    // An empty e-mail is accepted; only a filled one is checked.
    EXPECT_TRUE(w.sairEmailRepresentante(2));

    // closing is refused while the row is pending
    qv::Messages::clearShown();
    // The shown messages were cleared just before, so the one counted below comes from this close.
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(msgs.texts().size(), 1);

    gravarImagem(w, "tform_fornecedor.png");
    w.BTN_SALVARClick();
    EXPECT_FALSE(w.BTN_SALVAR->isEnabled());
    EXPECT_TRUE(w.btn_novo->isEnabled());
    qv::db::Transaction tr(t.dm.CONEX, qv::db::TransactionMode::ReadOnly);
    const auto linha = *qv::db::selectRow(tr, "SELECT * FROM FORNECEDOR");
    EXPECT_EQ(linha.value("NOME_FOR").toString(), "ACME SÃO JOÃO");
    EXPECT_EQ(linha.value("TIPO_FOR").toString(), "FORNECEDOR/DISTRIBUIDOR");
    EXPECT_EQ(linha.value("CNPJ_FOR").toString(), "11222333000181");
    EXPECT_EQ(linha.value("CIDADE_FOR").toString(), "JI-PARANÁ");
    EXPECT_EQ(linha.value("UF_FOR").toString(), "RO");
    // The first key, 1, is shown padded to four digits.
    EXPECT_EQ(w.campo("AUTCOD_FOR")->text(), "0001");
    // Nothing is pending after the save, so the same close now goes through.
    w.close();
    EXPECT_FALSE(w.isVisible());
}

TEST(TForm_fornecedor, RegistryOpensBothPanelsAndExportsToTheCustomerRegister)
{
    TestDataModule t;
    qv::ScriptedMessages msgs(true);
    t.dm.CONEX.exec("INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR, NOME_FAN, TIPO_FOR, CIDADE_FOR, UF_FOR) "
                    "VALUES (3, 'ACME LTDA', 'ACME', 'FABRICANTE', 'ARACAJU', 'SE')");
    t.dm.CDS_FORNE.refresh(t.dm.CONEX);
    qv::operators::OperatorSession sessao;
    sessao.NivelOperador = 1;
    // Not rebuilt when the level changes to 4 further down, so the form has to see the session's
    // current level through it.
    qv::mainwindow::EstadoForm1 estado(sessao);
    qv::mainwindow::RegistroJanelas r;
    registrarJanelasFornecedores(r);
    // a stand-in for the customer register
    QString comando;
    QVariantMap recebido;
    r.registrar("TForm_cliente", [&](qv::mainwindow::ContextoJanela &c) {
        comando = c.comando;
        recebido = c.extras;
    });

    // The second value is the menu command, and it decides which panel the same form shows.
    qv::mainwindow::ContextoJanela forn{"TForm_fornecedor", "FORNECEDOR1Click", t.dm, estado, nullptr, {}};
    abrirPeloRegistro(r, forn, [&](QWidget *w) {
        auto *f = qobject_cast<TForm_fornecedor *>(w);
        // ASSERT leaves only this lambda; the helper still closes the window and the test goes on.
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->Panel_fornecedor->isVisible());
        EXPECT_FALSE(f->Panel_executor->isVisible());
        // The export takes the dataset's current row.
        ASSERT_TRUE(t.dm.CDS_FORNE.locate("AUTCOD_FOR", 3));
        f->Btn_exportarClick();
    });
    EXPECT_EQ(comando, "Btn_exportarClick");
    EXPECT_EQ(recebido.value("NOME_CLI").toString(), "ACME LTDA");
    EXPECT_EQ(recebido.value("NOMEFANT_CLI").toString(), "ACME");
    EXPECT_EQ(recebido.value("TIPO_CLI").toString(), "J");
    // The state is left out although the supplier has UF "SE".
    EXPECT_FALSE(recebido.contains("ESTADO_CLI"));

    // level 4 may not export
    sessao.NivelOperador = 4;
    // Emptied so that a command left from the first export cannot be taken for a new one.
    comando.clear();
    abrirPeloRegistro(r, forn, [&](QWidget *w) { qobject_cast<TForm_fornecedor *>(w)->Btn_exportarClick(); });
    EXPECT_TRUE(comando.isEmpty());
    EXPECT_EQ(msgs.last(), msg::SemNivel);

    qv::mainwindow::ContextoJanela tec{"TForm_fornecedor", "CadastrarExecutores1Click", t.dm, estado, nullptr, {}};
    abrirPeloRegistro(r, tec, [&](QWidget *w) {
        auto *f = qobject_cast<TForm_fornecedor *>(w);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), "QUORVEL - CADASTRO DE TÉCNICOS EXECUTORES DE SERVIÇOS");
        EXPECT_TRUE(f->Panel_executor->isVisible());
        EXPECT_FALSE(f->Panel_fornecedor->isVisible());
        EXPECT_EQ(f->height(), 460);
        f->Btn_NovoExecClick();
        digitar(f->campoTec("NOME_TEC"), "josé");
        // Typed with a decimal comma; the column must hold the number 7.5.
        QTest::keyClicks(f->campoTec("COMISSAO_TEC"), "7,5");
        gravarImagem(*f, "tform_fornecedor_tecnicos.png");
        f->Btn_SalvarExecClick();
        EXPECT_EQ(msgs.last(), msg::TecnicoGravado);
        EXPECT_TRUE(f->Btn_NovoExec->isEnabled());
    });
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT NOME_TEC FROM TECNICOS").toString(), "JOSÉ");
    EXPECT_EQ(qv::db::toDecimal(valor(t.dm.CONEX, "SELECT COMISSAO_TEC FROM TECNICOS")), *qv::Decimal::parse("7.5"));
}

} // namespace

namespace {

TEST(TForm_fornecedor, FindLocatesTheChosenSupplierAndCtrlF9SetsTheFiscalPath)
{
    TestDataModule t;
    qv::ScriptedMessages msgs(true);
    // arg replaces both places of %1, so 3 gives the row (3, 'F3').
    for (int c : {3, 4, 5})
        t.dm.CONEX.exec(QStringLiteral("INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR) VALUES (%1, 'F%1')").arg(c));
    t.dm.CDS_FORNE.refresh(t.dm.CONEX);
    t.dm.CDS_FORNE.first();

    ContextoJanelaFornecedor ctx;
    QString pergunta;
    QString resposta;
    // Stands in for the search window: it calls back at once with key 4.
    ctx.pesquisar = [](std::function<void(qint64)> localizar) { localizar(4); };
    // Reads `resposta` at each call, so changing the variable changes the next answer.
    ctx.perguntarTexto = [&](const QString &p, QString *r) {
        pergunta = p;
        *r = resposta;
        return true;
    };
    TForm_fornecedor w(t.dm, ctx);
    w.show();
    QTest::keyClick(&w, Qt::Key_F7);
    EXPECT_EQ(t.dm.CDS_FORNE.value("AUTCOD_FOR").toInt(), 4);
    EXPECT_EQ(w.campo("NOME_FOR")->text(), "F4");

    // Ctrl+F9 in the name field: a folder with CONTROLE.FDB in capitals is stored
    QTemporaryDir pasta;
    // An empty file is enough; the stored path includes the file name as found, in capitals.
    QFile f(pasta.path() + "/CONTROLE.FDB");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    resposta = pasta.path();
    QTest::keyClick(w.campo("NOME_FOR"), Qt::Key_F9, Qt::ControlModifier);
    EXPECT_EQ(pergunta, qv::stock::msgfiscal::PerguntaCaminho);
    EXPECT_EQ(msgs.last(), qv::stock::msgfiscal::CaminhoGravado);
    EXPECT_EQ(qv::config::ConfigIni().caminhoBancoFiscal(), pasta.path() + "/CONTROLE.FDB");
    // The box still returns true, so it is the empty text that counts as cancelling.
    resposta.clear();
    QTest::keyClick(w.campo("NOME_FOR"), Qt::Key_F9, Qt::ControlModifier);
    EXPECT_EQ(msgs.last(), qv::stock::msgfiscal::ProcessoCancelado);

    // Enter in the e-mail goes to the representative of the tab showing, from there on
    QApplication::setActiveWindow(&w);
    // Index 1 is the second representative's tab, hence REPRES2_FOR below.
    w.PageControl1->setCurrentIndex(1);
    w.campo("E_MAIL_FOR")->setFocus();
    QTest::keyClick(w.campo("E_MAIL_FOR"), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.campo("REPRES2_FOR"));
    QTest::keyClick(w.campo("REPRES2_FOR"), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.campo("FONE1_REPR2_FOR"));

    // the representatives' e-mail rule on each tab
    for (int n = 1; n <= 3; ++n) {
        // The first representative's column carries no number: 1 gives E_MAIL_REPR_FOR, 2 gives
        // E_MAIL_REPR2_FOR.
        const QString col = n == 1 ? QStringLiteral("E_MAIL_REPR_FOR") : QStringLiteral("E_MAIL_REPR%1_FOR").arg(n);
        qv::Messages::clearShown();
        w.campo(col)->setText("x@y");
        EXPECT_FALSE(w.sairEmailRepresentante(n)) << n;
        EXPECT_EQ(msgs.last(), msg::EmailInvalido);
        w.campo(col)->setText("x@y.com");
        EXPECT_TRUE(w.sairEmailRepresentante(n)) << n;
    }
}

} // namespace
