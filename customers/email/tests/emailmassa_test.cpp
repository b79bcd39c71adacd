// The mass e-mail: searches on a real database, the checks, the footer, the send loop
// against a real local SMTP server and the hand-off to the mail client.
#include "fixture.h"

#include "qv/customers/email/emailmassa.h"
#include "qv/customers/email/tform_email_massa.h"
#include "qv/db/clientdataset.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/servicos.h"
#include "qv/messages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace qv::customers::email;
using namespace qv::customers::email::teste;

namespace {

// Drawn line that sits between the message body and the footer. Two tests compare it literally
// with the produced text, so its length of 68 characters is part of what they check.
const QString kRodape = QString(68, QLatin1Char('_'));

// Each test gets a new object of this class, so the rows inserted in SetUp and the messages held
// by the local server start afresh and tests can count from zero.
class Massa : public ComServidores
{
protected:
    // The one recipient the local server turns down. The send test puts it between two accepted
    // addresses to prove that a refusal does not end the loop.
    QStringList recusar() const override { return {QStringLiteral("b@exemplo.com.br")}; }

    void SetUp() override
    {
        // The base set-up comes first because the inserts below go through the connection of its
        // data module.
        ComServidores::SetUp();
        qv::db::runInTransaction(t.dm.CONEX, [](qv::db::Transaction &tr) {
            // The rows are picked for their edges. Birthdays on 9, 10, 20 and 21 May lie on both
            // sides of the 10/05 to 20/05 range, and 15 June has a day inside it but another
            // month. One supplier has no e-mail, one customer address has no dot after the @, and
            // the seller role is written in two letter cases.
            const char *sql[] = {
                "INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR, CIDADE_FOR, UF_FOR, E_MAIL_FOR, TIPO_FOR, RAMO_FOR) "
                "VALUES (1, 'ATACADO SÃO PAULO', 'CAMPINAS', 'SP', 'vendas@atacado.com.br', 'DISTRIBUIDOR', 'ALIMENTOS')",
                "INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR, CIDADE_FOR, UF_FOR, E_MAIL_FOR, TIPO_FOR, RAMO_FOR) "
                "VALUES (2, 'BEBIDAS SUL', 'PORTO ALEGRE', 'RS', NULL, 'FABRICANTE', 'BEBIDAS')",
                "INSERT INTO CLIENTES (COD_CLI, NOME_CLI, CIDADE_CLI, ESTADO_CLI, BAIRRO_CLI, E_MAIL_CLI, DATANASC_CLI) "
                "VALUES (1, 'ANA LIMA', 'RECIFE', 'PE', 'CENTRO', 'Ana@Exemplo.com.br', '1980-05-10')",
                "INSERT INTO CLIENTES (COD_CLI, NOME_CLI, CIDADE_CLI, ESTADO_CLI, BAIRRO_CLI, E_MAIL_CLI, DATANASC_CLI) "
                "VALUES (2, 'ANTONIO REIS', 'OLINDA', 'PE', 'CARMO', 'antonio@exemplo', '1990-05-20')",
                "INSERT INTO CLIENTES (COD_CLI, NOME_CLI, CIDADE_CLI, ESTADO_CLI, BAIRRO_CLI, E_MAIL_CLI, DATANASC_CLI) "
                "VALUES (3, 'BRUNO COSTA', 'NATAL', 'RN', 'CENTRO', 'bruno@exemplo.com.br', '1985-05-09')",
                "INSERT INTO CLIENTES (COD_CLI, NOME_CLI, CIDADE_CLI, ESTADO_CLI, BAIRRO_CLI, E_MAIL_CLI, DATANASC_CLI) "
                "VALUES (4, 'CARLA DIAS', 'NATAL', 'RN', 'TIROL', 'carla@exemplo.com.br', '1970-05-21')",
                "INSERT INTO CLIENTES (COD_CLI, NOME_CLI, CIDADE_CLI, ESTADO_CLI, BAIRRO_CLI, E_MAIL_CLI, DATANASC_CLI) "
                "VALUES (5, 'DANI ROCHA', 'NATAL', 'RN', 'TIROL', 'dani@exemplo.com.br', '2000-06-15')",
                "INSERT INTO FUNCIONARIO (AUTCOD_VDD, NOME_VDD, CIDADE_VDD, ESTADO_VDD, BAIRRO_VDD, E_MAIL_VDD, CARGO_VDD, "
                "DATANAS_VDD) VALUES (1, 'PEDRO', 'RECIFE', 'PE', 'CENTRO', 'pedro@loja.com.br', 'vendedor', '1980-05-12')",
                "INSERT INTO FUNCIONARIO (AUTCOD_VDD, NOME_VDD, CIDADE_VDD, ESTADO_VDD, BAIRRO_VDD, E_MAIL_VDD, CARGO_VDD, "
                "DATANAS_VDD) VALUES (2, 'PAULA', 'RECIFE', 'PE', 'BOA VISTA', 'paula@loja.com.br', 'Vendedor', NULL)",
                "INSERT INTO FUNCIONARIO (AUTCOD_VDD, NOME_VDD, CIDADE_VDD, ESTADO_VDD, BAIRRO_VDD, E_MAIL_VDD, CARGO_VDD, "
                "DATANAS_VDD) VALUES (3, 'MARIA', 'OLINDA', 'PE', 'CARMO', 'maria@loja.com.br', 'GERENTE', '1975-01-30')",
            };
            // The literals hold UTF-8 bytes, as in "SÃO PAULO", so they are decoded explicitly
            // before they reach the database.
            for (const char *s : sql)
                qv::db::execute(tr, QString::fromUtf8(s));
        });
    }

    // Builds a search, runs it on the test database and returns the first column of the rows in
    // result order. The order matters, since callers compare whole lists. When erro is given it
    // receives whatever text the builder left, after a success as well.
    QStringList nomes(const QString &grupo, const QString &campo, const QString &texto = QString(),
                      const QString &de = QString(), const QString &ate = QString(), QString *erro = nullptr)
    {
        QString e;
        const auto p = montarPesquisa(grupo, campo, texto, de, ate, &e);
        if (erro)
            *erro = e;
        // A rejected search gives one item beginning with "#", never an empty list. Cases that
        // expect no rows would otherwise pass when the search could not even be built, and the
        // mark also shows the reason in the failure output.
        if (!p)
            return {QStringLiteral("#") + e};
        qv::db::ClientDataset ds;
        ds.open(t.dm.CONEX, p->sql, p->parametros);
        QStringList l;
        for (int i = 0; i < ds.recordCount(); ++i)
            l << ds.valueAt(i, 0).toString();
        return l;
    }

    // Members are built in declaration order, and estado is constructed from sessao, so sessao has
    // to stay above it.
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado{sessao};
};

TEST_F(Massa, SearchesPerGroupAndField)
{
    // The cases fix how text is matched: letter case is ignored and only the start counts, so "an"
    // finds ANA LIMA and ANTONIO REIS but not DANI ROCHA. Results come sorted by name: PAULA
    // precedes PEDRO although she was inserted later. "Vendedores" keeps only employees whose role
    // is seller in either letter case, so "carmo" finds nobody there but finds MARIA, a manager,
    // under "Funcionários".
    const struct
    {
        const char *grupo, *campo, *texto;
        QStringList esperado;
    } casos[] = {
        {"Fornecedores", "Nome", "ata", {QStringLiteral("ATACADO SÃO PAULO")}},
        {"Fornecedores", "Tipo", "fab", {QStringLiteral("BEBIDAS SUL")}},
        {"Fornecedores", "Cidade", "campi", {QStringLiteral("ATACADO SÃO PAULO")}},
        {"Fornecedores", "Estado", "rs", {QStringLiteral("BEBIDAS SUL")}},
        {"Fornecedores", "Ramo de Atividade", "ALI", {QStringLiteral("ATACADO SÃO PAULO")}},
        {"Fornecedores", "Listar Todos", "", {QStringLiteral("ATACADO SÃO PAULO"), QStringLiteral("BEBIDAS SUL")}},
        {"Clientes", "Nome", "an", {QStringLiteral("ANA LIMA"), QStringLiteral("ANTONIO REIS")}},
        {"Clientes", "Bairro", "tir", {QStringLiteral("CARLA DIAS"), QStringLiteral("DANI ROCHA")}},
        {"Clientes", "Estado", "PE", {QStringLiteral("ANA LIMA"), QStringLiteral("ANTONIO REIS")}},
        // a value that would change the statement is only text to compare
        {"Clientes", "Nome", "' OR 1=1 --", {}},
        {"Vendedores", "Nome", "p", {QStringLiteral("PAULA"), QStringLiteral("PEDRO")}},
        {"Vendedores", "Listar Todos", "", {QStringLiteral("PAULA"), QStringLiteral("PEDRO")}},
        {"Vendedores", "Bairro", "carmo", {}},
        {"Funcionários", "Listar Todos", "", {QStringLiteral("MARIA"), QStringLiteral("PAULA"), QStringLiteral("PEDRO")}},
        {"Funcionários", "Cargo/Função", "ger", {QStringLiteral("MARIA")}},
        {"Funcionários", "Bairro", "carmo", {QStringLiteral("MARIA")}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(nomes(QString::fromUtf8(c.grupo), QString::fromUtf8(c.campo), QString::fromUtf8(c.texto)), c.esperado)
            << c.grupo << "/" << c.campo << "/" << c.texto;
    QString erro;
    // With no field chosen there is no statement to run. The returned list is ignored because only
    // the error text matters here.
    nomes(QStringLiteral("Clientes"), QString(), {}, {}, {}, &erro);
    EXPECT_EQ(erro, kSemCampo);
    // The comparison includes the order of the fields. "Cargo/Função" is not offered for sellers,
    // though the employee search above accepts it.
    EXPECT_EQ(camposDoGrupo(QStringLiteral("Vendedores")),
              (QStringList{"Nome", "Bairro", "Cidade", "Estado", "Data Nascimento", "Listar Todos"}));
}

TEST_F(Massa, BirthdaysInsideOneMonth)
{
    // Both ends belong to the range and the year is ignored: 10 May 1980 and 20 May 1990 are
    // found, while 9 May and 21 May are not. DANI, born on 15 June, shows that the month is
    // compared as well as the day.
    EXPECT_EQ(nomes(QStringLiteral("Clientes"), QStringLiteral("Data Nascimento"), {}, QStringLiteral("10/05"),
                    QStringLiteral("20/05")),
              (QStringList{QStringLiteral("ANA LIMA"), QStringLiteral("ANTONIO REIS")}));
    // PAULA is a seller without a birth date, so a null date drops out of the result instead of
    // matching or failing.
    EXPECT_EQ(nomes(QStringLiteral("Vendedores"), QStringLiteral("Data Nascimento"), {}, QStringLiteral("01/05"),
                    QStringLiteral("31/05")),
              QStringList{QStringLiteral("PEDRO")});
    QString erro;
    // The dates are in the right order, but the range crosses from May into June, and a birthday
    // search must stay within one month.
    nomes(QStringLiteral("Clientes"), QStringLiteral("Data Nascimento"), {}, QStringLiteral("25/05"),
          QStringLiteral("05/06"), &erro);
    EXPECT_EQ(erro, kMesmoMes);
    // A half-filled input mask keeps its blanks, so "1 /  " reaches the builder as it stands and
    // must come back as an error text.
    nomes(QStringLiteral("Clientes"), QStringLiteral("Data Nascimento"), {}, QStringLiteral("1 /  "),
          QStringLiteral("20/05"), &erro);
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Falha. Detalhe:"))) << erro.toStdString();
    // the customer birthday search shows the birth date as third column
    const auto p = montarPesquisa(QStringLiteral("Clientes"), QStringLiteral("Data Nascimento"), {},
                                  QStringLiteral("10/05"), QStringLiteral("20/05"), &erro);
    // The checks below dereference p, so the test has to end here if nothing was built.
    ASSERT_TRUE(p);
    // titulos and campos run in parallel: the same index gives the heading and the database field
    // of one column.
    EXPECT_EQ(p->titulos[2], QStringLiteral("DATA NASC"));
    EXPECT_EQ(p->campos[2], QStringLiteral("DATANASC_CLI"));
}

// These rules are plain functions, so the test uses neither the database nor the mail server.
TEST(MassaRegras, ListChecksFooterAndMailtoAddresses)
{
    // An empty text means the whole list passed. Otherwise the text is the complete message for
    // the operator and names the offending address.
    EXPECT_TRUE(verificarLista({QStringLiteral("a@b.com"), QStringLiteral("c@d.com.br")}).isEmpty());
    EXPECT_EQ(verificarLista({QStringLiteral("a@b.com"), QStringLiteral("semarroba.com")}),
              QStringLiteral("Envio Cancelado!!!\n\nO email:semarroba.com Não é um e-mail válido. Verifique atentamente "
                             "a escrita do mesmo."));
    // There are two levels of complaint: an address without @ "is not" valid, while one with @ but
    // no dot after it "does not seem" valid.
    EXPECT_EQ(verificarLista({QStringLiteral("c@sem-ponto")}),
              QStringLiteral("Envio Cancelado!!!\n\nO email:c@sem-ponto Não parece ser um e-mail válido. Verifique "
                             "atentamente a escrita do mesmo."));
    // This item has both an @ and dots, yet the line break inside it must be enough to refuse it,
    // because the second line could otherwise end up as a header of its own.
    EXPECT_FALSE(verificarLista({QStringLiteral("a@b.com\nBcc: x@y.z")}).isEmpty());

    // Body, one blank line, the drawn line, then the sentence that ends with the link. The link is
    // passed in by the caller.
    EXPECT_EQ(corpoComRodape(QStringLiteral("Olá"), QStringLiteral("https://x.com.br/d")),
              QStringLiteral("Olá\n\n") + kRodape + QStringLiteral("\nEnviado via o Software Quorvel. Obtenha o seu em "
                                                                    "https://x.com.br/d"));

    const struct
    {
        QStringList enderecos;
        const char *assunto;
        const char *url;
    } casos[] = {
        {{QStringLiteral("a@b.com")}, "Oferta", "mailto:a@b.com?subject=Oferta"},
        {{QStringLiteral("a@b.com"), QStringLiteral(" c@d.com ")}, "A & B", "mailto:a@b.com;c@d.com?subject=A%20%26%20B"},
        {{QStringLiteral("a@b.com")}, "Promoção #1", "mailto:a@b.com?subject=Promo%C3%A7%C3%A3o%20%231"},
        {{QStringLiteral("a@b.com")}, "x?cc=y@z.com", "mailto:a@b.com?subject=x%3Fcc%3Dy%40z.com"},
    };
    // FullyEncoded is needed because the default form of toString decodes some escapes for display
    // and would hide a difference.
    for (const auto &c : casos)
        EXPECT_EQ(urlMailto(c.enderecos, QString::fromUtf8(c.assunto)).toString(QUrl::FullyEncoded),
                  QString::fromUtf8(c.url))
            << c.assunto;
}

TEST_F(Massa, SendWithARefusedAddressTheFooterAndTheOneShotList)
{
    // This setting supplies the link at the end of the footer, which the body check below expects.
    qv::IniFile(t.home.path() + QStringLiteral("/config.ini"))
        .writeString(QStringLiteral("LINKS"), QStringLiteral("DOWNLOAD"), QStringLiteral("https://loja.exemplo/baixar"));
    // The account is stored before the form is built because the form shows its sender address
    // straight away. The password goes in protected, and kSenha is the one the local server
    // accepts.
    gravarConta(qv::mail::protegerSenha(t.dm.CONEX, kSenha));
    qv::ScriptedMessages msgs(true);
    TForm_email_massa w(t.dm, estado);
    EXPECT_EQ(w.Cmb_de->text(), QStringLiteral("loja@teste.com.br"));
    // preloaded as the collection notices do
    w.preencher({QStringLiteral("a@exemplo.com.br"), QStringLiteral("b@exemplo.com.br"), QStringLiteral("c@exemplo.com.br")},
                {QStringLiteral("Prezado cliente,"), QStringLiteral("\tconsta em aberto a parcela 2.")});
    EXPECT_EQ(w.CMB_LISTA->currentText(), QStringLiteral("a@exemplo.com.br"));
    w.Ed_assunto->setText(QStringLiteral("Aviso de cobrança"));
    // The click returns only after the whole list has been handled, so the messages and the server
    // can be checked on the next lines.
    w.Image25Click();
    const QStringList t1 = msgs.texts();
    // Guards the index size() - 2 below. The refused addresses are reported first and the general
    // success message closes the send.
    ASSERT_GE(t1.size(), 2);
    EXPECT_EQ(t1[t1.size() - 2], kAlgunsRecusados + QStringLiteral("\n\nb@exemplo.com.br;"));
    EXPECT_EQ(t1.last(), kEnviadas);
    EXPECT_FALSE(w.ProgressBar1->isVisible());
    auto rec = smtp->recebidas();
    // Every recipient gets a separate message: three addresses less the refused one leave two,
    // each with a single RCPT. Customers therefore never see each other's addresses.
    ASSERT_EQ(rec.size(), 2);
    EXPECT_EQ(rec[0].rcptTo, QStringList{QStringLiteral("a@exemplo.com.br")});
    EXPECT_EQ(rec[1].rcptTo, QStringList{QStringLiteral("c@exemplo.com.br")});
    for (const auto &m : rec) {
        EXPECT_EQ(m.assunto, QStringLiteral("Aviso de cobrança"));
        EXPECT_EQ(m.deNome, QStringLiteral("Loja São João"));
        EXPECT_EQ(m.auth, QStringLiteral("LOGIN"));
        // Only the beginning is compared, which leaves open what follows the link. The lines given
        // to preencher are joined with a line feed and the tab is kept.
        EXPECT_TRUE(m.corpo.startsWith(QStringLiteral("Prezado cliente,\n\tconsta em aberto a parcela 2.\n\n") + kRodape
                                       + QStringLiteral("\nEnviado via o Software Quorvel. Obtenha o seu em "
                                                        "https://loja.exemplo/baixar")))
            << m.corpo.toStdString();
    }
    EXPECT_EQ(w.CMB_LISTA->count(), 3); // a list made by the operator stays

    // an address typed alone is sent once and leaves no list behind
    w.CMB_LISTA->clear();
    // Key events drive the box as an operator would, so the handling of typed text takes part.
    QTest::keyClicks(w.CMB_LISTA->lineEdit(), QStringLiteral("Unico@Exemplo.com.br"));
    EXPECT_EQ(w.CMB_LISTA->currentText(), QStringLiteral("unico@exemplo.com.br")); // typed in lower case
    w.Image25Click();
    EXPECT_EQ(msgs.last(), kEnviadas);
    EXPECT_EQ(w.CMB_LISTA->count(), 0);
    // The one-address mark has to be cleared after sending, or the next list would be treated as a
    // single typed address too.
    EXPECT_FALSE(w.listaUnica());
    // The server keeps all messages it received, so the new one is at index 2 after the first two.
    rec = smtp->recebidas();
    ASSERT_EQ(rec.size(), 3);
    EXPECT_EQ(rec[2].rcptTo, QStringList{QStringLiteral("unico@exemplo.com.br")});

    // an item without "." stops before any connection, naming it
    w.preencher({QStringLiteral("ok@exemplo.com.br"), QStringLiteral("ruim@exemplo")}, {});
    w.Image25Click();
    EXPECT_TRUE(msgs.last().contains(QStringLiteral("O email:ruim@exemplo Não parece ser"))) << msgs.last().toStdString();
    // Still three: the whole list is checked before sending, so even the good first address gets
    // nothing.
    EXPECT_EQ(smtp->recebidas().size(), 3);
}

TEST_F(Massa, AStopAtTheFirstFailureAndNoAccount)
{
    qv::ScriptedMessages msgs(true);
    {
        // The inner block destroys this form before the account is stored, so the next form starts
        // anew.
        TForm_email_massa w(t.dm, estado);
        w.preencher({QStringLiteral("a@exemplo.com.br")}, {});
        w.Image25Click();
        EXPECT_EQ(msgs.last(), kSemConta);
    }
    // a wrong password: the login runs with the first message
    gravarConta(qv::mail::protegerSenha(t.dm.CONEX, QStringLiteral("errada")));
    // Closes the account data loaded for the first form, so that the second form reads the row
    // just written.
    t.dm.CDS_CONTAEM.close();
    TForm_email_massa w(t.dm, estado);
    w.preencher({QStringLiteral("a@exemplo.com.br"), QStringLiteral("c@exemplo.com.br")}, {});
    w.Image25Click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Falha na Autorização - Possivelmente seu Login/Usuário ou Senha estam incorretos."));
    // With the first login refused, the loop ends and no success message may appear, even though a
    // second address was waiting.
    EXPECT_FALSE(msgs.texts().contains(kEnviadas));
    EXPECT_TRUE(smtp->recebidas().isEmpty());
    EXPECT_FALSE(w.ProgressBar1->isVisible());
}

TEST_F(Massa, TheLoopStopsBetweenItemsWhenCancelledAndReadsTheEmailSettings)
{
    qv::IniFile ini(t.home.path() + QStringLiteral("/config.ini"));
    // Without the entry in the file, sending without TLS is not allowed. The calls that follow
    // show that each one reads the file again.
    EXPECT_FALSE(qv::mail::lerConfiguracaoEmail().permitirSemTls);
    ini.writeString(QStringLiteral("EMAIL"), QStringLiteral("PERMITIR_SEM_TLS"), QStringLiteral("1"));
    EXPECT_TRUE(qv::mail::lerConfiguracaoEmail().permitirSemTls);
    EXPECT_EQ(qv::mail::lerConfiguracaoEmail().caArquivo, certificado().ca());
    // Put back to 0 so that the send below runs with TLS required, using the test certificate
    // authority from the same settings.
    ini.writeString(QStringLiteral("EMAIL"), QStringLiteral("PERMITIR_SEM_TLS"), QStringLiteral("0"));

    // The account is filled by hand because enviarMassa needs neither the form nor the database.
    // The port comes from the running server.
    ContaEmail c;
    c.smtp = QStringLiteral("127.0.0.1");
    c.porta = QString::number(smtp->porta());
    c.usuario = kUsuario;
    c.email = QStringLiteral("loja@teste.com.br");
    c.autentica = 1;
    std::atomic<bool> cancelar{false};
    QList<int> passos;
    // The callback gets the number of the message just done, counted from 1, and sets the flag at
    // once. So a@ is sent, the callback receives 1, the loop sees the flag before c@ and stops
    // there: enviadas is 1, erro ends with c@ and d@ is never reached.
    const auto r = enviarMassa(
        c, kSenha, {QStringLiteral("a@exemplo.com.br"), QStringLiteral("c@exemplo.com.br"), QStringLiteral("d@exemplo.com.br")},
        QStringLiteral("Assunto"), QStringLiteral("Texto"), QString(), qv::mail::lerConfiguracaoEmail(),
        [&](int i) {
            passos << i;
            cancelar = true;
        },
        &cancelar);
    EXPECT_EQ(r.enviadas, 1);
    EXPECT_EQ(passos, QList<int>{1});
    EXPECT_TRUE(r.parou());
    EXPECT_TRUE(r.erro.endsWith(QStringLiteral("c@exemplo.com.br"))) << r.erro.toStdString();
    EXPECT_EQ(smtp->recebidas().size(), 1);
}

TEST_F(Massa, AddingAddressesFromTheResultAndByHand)
{
    qv::ScriptedMessages msgs(true);
    TForm_email_massa w(t.dm, estado);
    // No search has run yet, so there is no current record to take an address from.
    w.adicionarSelecionado();
    EXPECT_EQ(msgs.last(), kSemResultado);

    w.cmb_grupo->setCurrentText(QStringLiteral("Clientes"));
    EXPECT_EQ(w.cmb_campo->count(), 5);
    w.cmb_campo->setCurrentText(QStringLiteral("Listar Todos"));
    EXPECT_EQ(w.CDS_PESQ_EMAIL.recordCount(), 5);
    EXPECT_EQ(w.DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("NOME DO CLIENTE"));

    // An item from before, there to show that adding all replaces the list instead of extending
    // it.
    w.CMB_LISTA->addItem(QStringLiteral("antigo@exemplo.com.br"));
    w.adicionarTodos(); // replaces; only good addresses, as stored
    QStringList itens;
    for (int i = 0; i < w.CMB_LISTA->count(); ++i)
        itens << w.CMB_LISTA->itemText(i);
    // Five customers give four addresses: antonio@exemplo is left out without stopping the others,
    // and the rest follow the order of the names.
    EXPECT_EQ(itens, (QStringList{QStringLiteral("Ana@Exemplo.com.br"), QStringLiteral("bruno@exemplo.com.br"),
                                  QStringLiteral("carla@exemplo.com.br"), QStringLiteral("dani@exemplo.com.br")}));

    // "deste Registro" appends, in lower case
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, 0));
    w.adicionarSelecionado();
    EXPECT_EQ(w.CMB_LISTA->count(), 5);
    EXPECT_EQ(w.CMB_LISTA->itemText(4), QStringLiteral("ana@exemplo.com.br"));
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(1, 0)); // ANTONIO: no dot after @
    w.adicionarSelecionado();
    EXPECT_EQ(msgs.last(), kEmailInvalidoLista);

    // CCO by hand
    QString resposta = QStringLiteral("Novo@Exemplo.com.br");
    // Stands in for the input dialog. It captures resposta by reference, so changing that variable
    // changes the answer to the next click.
    w.perguntarTexto = [&](const QString &titulo, const QString &) {
        EXPECT_EQ(titulo, QStringLiteral("Inclusão de E-mail CCO(Cópia Carbono Oculta)"));
        return resposta;
    };
    w.Image31Click();
    EXPECT_EQ(w.CMB_LISTA->itemText(w.CMB_LISTA->count() - 1), QStringLiteral("novo@exemplo.com.br"));
    // An empty answer has a message of its own, separate from the one for a malformed address.
    resposta.clear();
    w.Image31Click();
    EXPECT_EQ(msgs.last(), kCcoVazio);
    resposta = QStringLiteral("sem-arroba");
    w.Image31Click();
    EXPECT_EQ(msgs.last(), kEmailInvalidoLista);

    // removing the selected one, then clearing all after the question
    const int antes = w.CMB_LISTA->count();
    // The list holds six items here: four from the search, ana@ and novo@. Removing index 1 moves
    // the selection to the item before it.
    w.CMB_LISTA->setCurrentIndex(1);
    w.excluirDaLista();
    EXPECT_EQ(w.CMB_LISTA->count(), antes - 1);
    EXPECT_EQ(w.CMB_LISTA->currentIndex(), 0);
    // The scripted messages answer yes to the question, so the list is emptied.
    w.Image28Click();
    EXPECT_EQ(w.CMB_LISTA->count(), 0);

    // the birthday picture of the field box
    w.cmb_campo->setCurrentText(QStringLiteral("Data Nascimento"));
    // The form is never shown, so isVisible would be false for every child. isVisibleTo tells
    // whether the widget would appear together with the form.
    EXPECT_TRUE(w.Mask_data1->isVisibleTo(&w));
    EXPECT_FALSE(w.Edit5->isVisibleTo(&w));
    w.Mask_data1->setText(QStringLiteral("25/05"));
    w.Mask_data2->setText(QStringLiteral("05/06"));
    w.Img_pes_emailClick();
    EXPECT_EQ(msgs.last(), kMesmoMes);
    w.Button2Click();
    EXPECT_FALSE(w.CDS_PESQ_EMAIL.isOpen());
}

TEST_F(Massa, TextFileIntoTheBodyAndTheAttachmentOnEveryMessage)
{
    gravarConta(qv::mail::protegerSenha(t.dm.CONEX, kSenha));
    qv::ScriptedMessages msgs(true);
    QTemporaryDir dir;
    const QString txt = dir.filePath(QStringLiteral("aviso.TXT"));
    const QString pdf = dir.filePath(QStringLiteral("boleto.pdf"));
    {
        QFile f(txt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The byte E7 is "ç" in the Windows code page. The literal is split after it because a hex
        // escape would otherwise take the following "a" as another digit.
        f.write("Cobran\xe7" "a em aberto\r\n\tParcela 2\r\n"); // an old text file in the Windows code page
        QFile g(pdf);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(QByteArray("%PDF-1.4\n\0\xff binário", 22));
    }
    TForm_email_massa w(t.dm, estado);
    QStringList titulos;
    // Stands in for the file dialog and tells the two requests apart by the filter: the attachment
    // is asked for with an empty one, the text file with a filter.
    w.escolherArquivo = [&](const QString &titulo, const QString &filtro) {
        titulos << titulo;
        return filtro.isEmpty() ? pdf : txt;
    };
    // Earlier text shows that loading a file replaces the body instead of adding to it.
    w.RichEdit2->setPlainText(QStringLiteral("texto anterior"));
    w.Image22Click();
    // The text is decoded from the code page, CR LF pairs become single line feeds and the tab
    // stays.
    EXPECT_EQ(w.RichEdit2->toPlainText(), QStringLiteral("Cobrança em aberto\n\tParcela 2\n"));
    w.Image30Click();
    EXPECT_EQ(w.Ed_anexar->text(), pdf);
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Abrir conteúdo de Texto do E-mail"),
                                    QStringLiteral("Adicionar arquivo Anexo...")}));
    // An empty list of lines leaves the loaded body and the chosen attachment alone; both are
    // found again in the received messages.
    w.preencher({QStringLiteral("a@exemplo.com.br"), QStringLiteral("c@exemplo.com.br")}, {});
    w.Image25Click();
    EXPECT_EQ(msgs.last(), kEnviadas);
    const auto rec = smtp->recebidas();
    ASSERT_EQ(rec.size(), 2);
    // The attachment has to be on each separate message, not only on the first one sent.
    for (const auto &m : rec) {
        ASSERT_EQ(m.anexos.size(), 1);
        EXPECT_EQ(m.anexos[0].nome, QStringLiteral("boleto.pdf"));
        EXPECT_EQ(m.anexos[0].dados, QByteArray("%PDF-1.4\n\0\xff binário", 22));
        EXPECT_TRUE(m.corpo.startsWith(QStringLiteral("Cobrança em aberto\n\tParcela 2\n"))) << m.corpo.toStdString();
    }
}

TEST_F(Massa, HandOffToTheMailClient)
{
    qv::ScriptedMessages msgs(true);
    QStringList abertos;
    // Replaces the function that opens links, so the address is recorded and no mail program
    // starts. Returning true reports the opening as successful.
    qv::mainwindow::definirAbridor([&](const QString &alvo) {
        abertos << alvo;
        return true;
    });
    TForm_email_massa w(t.dm, estado);
    // Without recipients the click must end with the message and open nothing.
    w.Image26Click();
    EXPECT_EQ(msgs.last(), kSemDestinatarioCliente);
    EXPECT_TRUE(abertos.isEmpty());
    w.preencher({QStringLiteral("a@b.com"), QStringLiteral("c@d.com")}, {});
    w.Ed_assunto->setText(QStringLiteral("Ofertas & novidades #3 de verão"));
    w.Image26Click();
    EXPECT_EQ(msgs.last(), kConteudoNoCliente);
    ASSERT_EQ(abertos.size(), 1);
    // Only the recipients and the subject travel in the address. The "#" has to become %23, or the
    // rest of the subject would be cut off as a fragment.
    EXPECT_EQ(abertos[0], QStringLiteral("mailto:a@b.com;c@d.com?subject=Ofertas%20%26%20novidades%20%233%20de%20ver%C3%A3o"));
    // The opener outlives this test and refers to the local list abertos, so it is taken out
    // before that list is destroyed.
    qv::mainwindow::definirAbridor({});
}

} // namespace
