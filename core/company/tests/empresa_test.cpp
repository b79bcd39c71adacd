// The company register on a real database: checks, saves, closing, the window offscreen.
#include "qv/company/empresa.h"
#include "qv/company/tform_loja.h"

#include "qv/config/configini.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/schema/testdatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv::company;

namespace {

struct Caso
{
    const char *texto;
    Documento esperado;
};

// The folder is a macro set by the build; mkpath() creates missing parents and accepts a folder
// that already exists.
QString grabDir()
{
    const QString d = QStringLiteral(QV_GRAB_DIR);
    QDir().mkpath(d);
    return d;
}

// Googletest builds a new fixture for each test, so the dataset, the messages and the temporary
// folder do not carry over. CDS_LOJA is declared after db and is therefore destroyed before it,
// while the connection it used still exists.
struct EmpresaTest : ::testing::Test
{
    QTemporaryDir home;
    qv::schema::TestDatabase db;
    qv::db::ClientDataset CDS_LOJA;
    qv::ScriptedMessages msgs;
    ContextoEmpresa ctx;
    // Without this, salvar() would write the state into the ini file at the program's default
    // path.
    EmpresaTest() { ctx.caminhoIni = home.filePath(QStringLiteral("config.ini")); }

    // Reads the table in a transaction of its own, past the dataset, so it shows what was really
    // stored and not what is still being edited. An empty table gives an empty map.
    QVariantMap linha()
    {
        qv::db::Transaction tr(db.connection(), qv::db::TransactionMode::ReadOnly);
        return qv::db::selectRow(tr, QStringLiteral("select * from EMPRESA")).value_or(QVariantMap());
    }
    int linhas()
    {
        qv::db::Transaction tr(db.connection(), qv::db::TransactionMode::ReadOnly);
        return qv::db::selectValue(tr, QStringLiteral("select count(*) from EMPRESA")).toInt();
    }
};

// Types `texto` into `w` one character at a time, as a keyboard does (accents included).
void digitar(QWidget *w, const QString &texto)
{
    // setText() would skip key handling, so the conversion to capitals is tried with real key
    // events. sendEvent() delivers each one before it returns.
    for (const QChar c : texto) {
        QKeyEvent k(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &k);
    }
}

} // namespace

TEST(Documento, CpfAndCnpjByLength)
{
    // Covers both sides of the limit of 11 characters, with and without punctuation, and masks
    // holding blanks alone. Each wrong number shows which kind a failed check reports.
    const Caso casos[] = {
        {"", Documento::Vazio},
        {"   .   .   -  ", Documento::Vazio},
        {"  .   .   /    -  ", Documento::Vazio},
        {"52998224725", Documento::Cpf},
        {"529.982.247-25", Documento::Cpf},
        {"52998224726", Documento::CpfInvalido},
        {"5299822472", Documento::CpfInvalido},   // ten digits
        {"11111111111", Documento::Cpf},          // equal digits pass the check digits
        {"11222333000181", Documento::Cnpj},
        {"11.222.333/0001-81", Documento::Cnpj},
        {"11222333000191", Documento::CnpjInvalido},
        {"112223330001", Documento::CnpjInvalido}, // twelve digits
        {"12ABC34501DE35", Documento::Cnpj},      // alphanumeric CNPJ
    };
    // The text is added to the failure message, since otherwise the cases of the loop could not be
    // told apart.
    for (const Caso &c : casos)
        EXPECT_EQ(verificarDocumento(QString::fromUtf8(c.texto)).tipo, c.esperado) << c.texto;
    EXPECT_EQ(verificarDocumento(QStringLiteral("52998224725")).exibido, QStringLiteral("529.982.247-25"));
    EXPECT_EQ(verificarDocumento(QStringLiteral("11222333000181")).exibido, QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(verificarDocumento(QStringLiteral("11222333000191")).mensagem(), msg::CnpjInvalido);
    EXPECT_EQ(verificarDocumento(QStringLiteral("52998224726")).mensagem(), msg::CpfInvalido);
    // 2 stands here for the values other than 1, which are all named compound.
    EXPECT_EQ(nomeJuros(2), QStringLiteral("Juros Composto"));
    EXPECT_EQ(nomeJuros(1), QStringLiteral("Juros Simples"));
}

// Follows one record through a refusal, a first save that inserts it and a second save that
// updates it.
TEST_F(EmpresaTest, SaveRefusesAnInvalidCnpjAcceptsAValidOneAndPersists)
{
    CadastroEmpresa c(CDS_LOJA, db.connection(), ctx);
    c.abrir();
    c.alterar();
    QVariantMap v{{"NOME_FANT_EMP", QStringLiteral("LOJA DA ESQUINA")},
                  {"NOME_RAZAO_EMP", QStringLiteral("ESQUINA COMÉRCIO LTDA")},
                  {"UF_EMP", QStringLiteral("MG")},
                  {"CIDADE_EMP", QStringLiteral("BELO HORIZONTE")},
                  {"CNPJ_EMP", QStringLiteral("11.222.333/0001-91")}};
    // The check digits should be 81, so 91 is refused before anything is written.
    EXPECT_FALSE(c.salvar(v, true, true));
    EXPECT_EQ(msgs.last(), msg::CnpjInvalido);
    EXPECT_EQ(linhas(), 0);
    // The refusal leaves the record in edit, which is why the next save needs no new alterar().
    EXPECT_TRUE(c.editando());
    // The state goes to the ini file after the checks, so a refused save must not have left one
    // there.
    EXPECT_TRUE(qv::config::ConfigIni(ctx.caminhoIni).lerConfigSistema().CfgUfFiscor.isEmpty());

    v[QStringLiteral("CNPJ_EMP")] = QStringLiteral("11.222.333/0001-81");
    EXPECT_TRUE(c.salvar(v, true, true));
    EXPECT_EQ(msgs.last(), msg::Gravados);
    EXPECT_FALSE(c.editando());
    const QVariantMap r = linha();
    // Typed with punctuation, stored as the 14 bare characters.
    EXPECT_EQ(r.value("CNPJ_EMP").toString(), QStringLiteral("11222333000181"));
    EXPECT_EQ(r.value("NOME_RAZAO_EMP").toString(), QStringLiteral("ESQUINA COMÉRCIO LTDA"));
    EXPECT_EQ(r.value("TIPO_JUR").toInt(), 1);
    EXPECT_EQ(r.value("USAR_OS").toInt(), 1);
    // The test gives no key, so a positive one shows that the database supplied it.
    EXPECT_GT(r.value("AUTCOD_EMP").toInt(), 0);
    EXPECT_EQ(qv::config::ConfigIni(ctx.caminhoIni).arquivo().readString(qv::config::secao::UFCID_FISCOR,
                                                                         qv::config::chave::UF),
              QStringLiteral("MG"));

    // a second save updates the same row
    c.alterar();
    // The same column also takes a CPF, here without punctuation.
    v[QStringLiteral("CNPJ_EMP")] = QStringLiteral("52998224725");
    EXPECT_TRUE(c.salvar(v, false, false));
    // Still one row: the second save did not insert another.
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(linha().value("CNPJ_EMP").toString(), QStringLiteral("52998224725"));
    EXPECT_EQ(linha().value("TIPO_JUR").toInt(), 0);
}

TEST_F(EmpresaTest, ClosingWhileEditingIsRefusedAndClosingHandsTheMainWindowItsFields)
{
    // Inserted directly, so the window starts from an existing row. TIPO_JUR is 2, a value that
    // salvar() itself does not write.
    db.connection().exec(QStringLiteral(
        "insert into EMPRESA (NOME_FANT_EMP, NOME_RAZAO_EMP, END_EMP, BAIRRO_EMP, CIDADE_EMP, UF_EMP, FONE1_EMP, "
        "CNPJ_EMP, CEP_EMP, INSC_EST_EMP, TIPO_JUR, TX_JUROS, USAR_OS) values ('ESQUINA', 'ESQUINA LTDA', 'RUA A, 1', "
        "'CENTRO', 'CAMPINAS', 'SP', '1933334444', '11222333000181', '13.010-000', '123', 2, 2.5, 0)"));
    EmpresaPrincipal recebida;
    QString fantasia;
    // The window keeps its own copy of ctx, so the callbacks must be set before it is built.
    ctx.aoFechar = [&](const EmpresaPrincipal &e) { recebida = e; };
    ctx.aoSalvar = [&](const QString &f, int) { fantasia = f; };
    TForm_loja w(CDS_LOJA, db.connection(), ctx);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("QUORVEL - CADASTRO DA EMPRESA"));
    EXPECT_TRUE(w.RB_COMPOSTO->isChecked()); // TIPO_JUR 2 shows compound interest
    EXPECT_EQ(w.caixa("CNPJ_EMP")->text(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_TRUE(w.caixa("NOME_FANT_EMP")->isReadOnly());
    EXPECT_FALSE(w.BTN_SALVAR->isEnabled());

    // the service-order box enters editing
    QTest::mouseClick(w.CHK_OS, Qt::LeftButton);
    // The click ran alterar(), so the buttons have changed over.
    EXPECT_TRUE(w.BTN_SALVAR->isEnabled());
    EXPECT_FALSE(w.btn_novo->isEnabled());
    // The dataset is in edit, so done() returns early and the window stays on screen.
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(msgs.last(), msg::SalveOuCancele);

    // typed letters become capitals, accented ones too
    QLineEdit *nome = w.caixa("NOME_FANT_EMP");
    // Emptied first, because digitar() inserts into what is already there.
    nome->clear();
    digitar(nome, QStringLiteral("são joão ç"));
    EXPECT_EQ(nome->text(), QStringLiteral("SÃO JOÃO Ç"));
    // The picture is there to be looked at; no check depends on it.
    w.grab().save(grabDir() + QStringLiteral("/empresa.png"));

    // an invalid CNPJ typed: the save refuses it with the message
    w.caixa("CNPJ_EMP")->setText(QStringLiteral("11222333000191"));
    // The window is still in edit after this refusal, so correcting the number is enough for the
    // next save.
    EXPECT_FALSE(w.salvar());
    EXPECT_EQ(msgs.last(), msg::CnpjInvalido);
    w.caixa("CNPJ_EMP")->setText(QStringLiteral("11222333000181"));
    EXPECT_TRUE(w.salvar());
    // aoSalvar receives the name as the record holds it after the save.
    EXPECT_EQ(fantasia, QStringLiteral("SÃO JOÃO Ç"));
    EXPECT_EQ(linha().value("NOME_FANT_EMP").toString(), QStringLiteral("SÃO JOÃO Ç"));
    EXPECT_EQ(linha().value("USAR_OS").toInt(), 1);
    // The mask's punctuation is part of the stored text.
    EXPECT_EQ(linha().value("CEP_EMP").toString(), QStringLiteral("13.010-000"));
    // The rate was not touched, but it still went from 2.5 to "2,5" on screen and back to a
    // number.
    EXPECT_DOUBLE_EQ(linha().value("TX_JUROS").toDouble(), 2.5);

    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(recebida.EmpCidadeUf, QStringLiteral("CAMPINAS/SP"));
    EXPECT_EQ(recebida.EmpCnpj, QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(recebida.EmpRazao, QStringLiteral("ESQUINA LTDA"));
    // The row began with 2, but salvar() writes 0 for compound interest, so closing hands over 0.
    EXPECT_EQ(recebida.EmpTipoJuros, 0);
    EXPECT_DOUBLE_EQ(recebida.EmpTaxaJuros, 2.5);
    EXPECT_EQ(recebida.EmpUsarOS, 1);
}

// The text is changed on screen and then cancelled; both the box and the table must show the old
// name.
TEST_F(EmpresaTest, CancelDiscardsTheChange)
{
    db.connection().exec(QStringLiteral("insert into EMPRESA (NOME_FANT_EMP) values ('ANTES')"));
    TForm_loja w(CDS_LOJA, db.connection(), ctx);
    w.show();
    w.alterar();
    w.caixa("NOME_FANT_EMP")->setText(QStringLiteral("DEPOIS"));
    w.cancelar();
    EXPECT_EQ(w.caixa("NOME_FANT_EMP")->text(), QStringLiteral("ANTES"));
    EXPECT_EQ(linha().value("NOME_FANT_EMP").toString(), QStringLiteral("ANTES"));
    // Nothing is pending after the cancel, so closing is not refused.
    w.close();
    EXPECT_FALSE(w.isVisible());
}

// The commission and interest-rate boxes take numbers only: a text that does not read as
// one is refused with the message, the box keeps the focus and the stored rate stays.
TEST_F(EmpresaTest, NumericBoxesRefuseTextAndKeepTheStoredRate)
{
    db.connection().exec(QStringLiteral("insert into EMPRESA (NOME_FANT_EMP, TX_JUROS, COMIS_PADRAO_AV) values ('LOJA', 3, 1.5)"));
    TForm_loja w(CDS_LOJA, db.connection(), ctx);
    w.show();
    // hasFocus() is true just for a widget in the active window, so the focus checks below depend
    // on this.
    QApplication::setActiveWindow(&w);
    w.alterar();
    QLineEdit *taxa = w.caixa("TX_JUROS");
    const QString mensagem = msg::NumeroInvalido.arg(QStringLiteral("Taxa"));
    // One text without digits, and one with two commas that starts like a number.
    for (const char *ruim : {"abc", "1,2,3"}) {
        SCOPED_TRACE(ruim);
        // Cleared so that the check below cannot be met by a message from the round before.
        qv::Messages::clearShown();
        taxa->setFocus();
        taxa->setText(QString::fromLatin1(ruim));
        EXPECT_FALSE(w.salvar());
        EXPECT_EQ(msgs.last(), mensagem);
        EXPECT_TRUE(taxa->hasFocus());
        EXPECT_TRUE(w.BTN_SALVAR->isEnabled()); // still editing, nothing lost
        // The refusal comes before any write, so the table still holds 3.
        EXPECT_DOUBLE_EQ(linha().value("TX_JUROS").toDouble(), 3.0);
        // leaving the box says the same and brings the focus back
        qv::Messages::clearShown();
        w.caixa("NOME_FANT_EMP")->setFocus();
        // The check on leaving the box is queued, so it runs, with its message, when events are
        // processed.
        QApplication::processEvents();
        EXPECT_EQ(msgs.last(), mensagem);
        EXPECT_TRUE(taxa->hasFocus());
    }
    // The rate is valid from here on, so the next refusal can come from the commission alone.
    taxa->setText(QStringLiteral("2,5"));
    w.caixa("COMIS_PADRAO_AV")->setText(QStringLiteral("x"));
    EXPECT_FALSE(w.salvar());
    EXPECT_EQ(msgs.last(), msg::NumeroInvalido.arg(QStringLiteral("Comissão P/ Vendas à vista")));
    EXPECT_TRUE(w.caixa("COMIS_PADRAO_AV")->hasFocus());
    // An empty commission is accepted, and null replaces the stored 1.5 rather than 0.
    w.caixa("COMIS_PADRAO_AV")->setText(QString());
    EXPECT_TRUE(w.salvar());
    EXPECT_DOUBLE_EQ(linha().value("TX_JUROS").toDouble(), 2.5);
    EXPECT_TRUE(linha().value("COMIS_PADRAO_AV").isNull()); // an emptied box is stored empty
    // The box was filled again from the saved number, so the comma comes from the display format.
    EXPECT_EQ(w.caixa("TX_JUROS")->text(), QStringLiteral("2,5"));
}
