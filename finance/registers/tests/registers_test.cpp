// The bank, card and city register, the boleto account window and the PIX movements
// list on a real database, offscreen.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/registers/cardcityrules.h"
#include "qv/finance/registers/tform_cart_banco.h"
#include "qv/finance/registers/tform_contaboleto.h"
#include "qv/finance/registers/tform_mov_pix.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv::finance::registers;

namespace {

struct Base
{
    explicit Base(int mon = 0) : t(mon), estado(sessao)
    {
        sessao.NomeOperador = QStringLiteral("ANA");
        sessao.CodOperador = 7;
        sessao.NivelOperador = 1;
        estado.cfg.CfgMon = mon;
        t.dm.apontarMonitora(7);
    }
    qv::db::Connection &con() { return t.dm.CONEX; }
    void exec(const QString &sql, const QVariantMap &p = {})
    {
        qv::db::runInTransaction(con(), [&](qv::db::Transaction &tr) { qv::db::execute(tr, sql, p); });
    }
    QVariant valor(const QString &sql, const QVariantMap &p = {})
    {
        qv::db::Transaction tr(con(), qv::db::TransactionMode::ReadOnly);
        return qv::db::selectValue(tr, sql, p);
    }
    QString logs()
    {
        qv::db::Transaction tr(con(), qv::db::TransactionMode::ReadOnly);
        QStringList out;
        for (const auto &r : qv::db::selectRows(tr, QStringLiteral("SELECT RASTREIO_MON FROM MONIT")))
            out << r.value(QStringLiteral("RASTREIO_MON")).toString();
        return out.join(QLatin1Char('\n'));
    }
    qv::datamodule::TestDataModule t;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado;
};

// Types into an edit as the operator does (the first key puts the row in edit).
void digitar(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    e->selectAll();
    if (texto.isEmpty())
        QTest::keyClick(e, Qt::Key_Backspace);
    for (QChar c : texto) {
        QKeyEvent press(QEvent::KeyPress, c.unicode() < 128 ? int(c.toUpper().unicode()) : 0, Qt::NoModifier,
                        QString(c));
        QApplication::sendEvent(e, &press);
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(e, &release);
    }
}

void escolher(QComboBox *c, const QString &texto)
{
    c->setCurrentIndex(c->findText(texto));
    emit c->activated(c->currentIndex());
}

void novoCartao(TFORM_CART_BANCO &w, const QString &nome, const QString &venc, const QString &parc, const QString &deb)
{
    w.BTN_NOVO2Click();
    digitar(w.DBEdit3, nome);
    digitar(w.DBEdit5, venc);
    digitar(w.DBEdit6, parc);
    digitar(w.DBEdit9, deb);
}

} // namespace

TEST(CartBanco, CardRatesCheckedInOrderAndZeroIsARate)
{
    Base b;
    qv::ScriptedMessages msgs(true);
    TFORM_CART_BANCO w(b.t.dm, b.estado, RegistroCartBanco::Cartoes);
    w.show();
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(w.windowTitle(), "QUORVEL - Cadastro de Cartões");
    EXPECT_TRUE(w.Panel_cartao->isVisible());
    EXPECT_FALSE(w.Panel_cidades->isVisible());

    novoCartao(w, "visa crédito", "", "", "");
    EXPECT_EQ(w.DBEdit3->text(), "VISA CRÉDITO") << "capitals, accents too";
    EXPECT_FALSE(w.BTN_NOVO2->isEnabled());
    // rates take digits and the comma only
    digitar(w.DBEdit5, "2x.,5");
    EXPECT_EQ(w.DBEdit5->text(), "2,5");
    // refuse, fill, retry: each empty rate in turn
    const QList<std::pair<QLineEdit *, QString>> passos = {{w.DBEdit6, kInformeDescParc}, {w.DBEdit9, kInformeDescDeb}};
    for (const auto &[campo, texto] : passos) {
        EXPECT_FALSE(w.BTN_SALVAR2Click());
        EXPECT_EQ(msgs.last(), texto);
        digitar(campo, "0");
    }
    digitar(w.DBEdit5, "");
    EXPECT_FALSE(w.BTN_SALVAR2Click());
    EXPECT_EQ(msgs.last(), kInformeDescVenc);
    EXPECT_EQ(b.valor("SELECT COUNT(*) FROM CARTOES").toInt(), 0) << "nothing saved while a rate is missing";
    digitar(w.DBEdit5, "3,25");
    ASSERT_TRUE(w.BTN_SALVAR2Click());
    EXPECT_EQ(msgs.last(), kDadosGravados);
    EXPECT_TRUE(w.BTN_NOVO2->isEnabled());
    EXPECT_FALSE(w.BTN_SALVAR2->isEnabled());
    const auto row = [&] {
        qv::db::Transaction tr(b.con(), qv::db::TransactionMode::ReadOnly);
        return *qv::db::selectRow(tr, "SELECT * FROM CARTOES");
    }();
    EXPECT_EQ(row.value("NOME_CART").toString(), "VISA CRÉDITO");
    EXPECT_DOUBLE_EQ(row.value("DESC_NO_VENC").toDouble(), 3.25);
    EXPECT_DOUBLE_EQ(row.value("DESC_NO_PARC").toDouble(), 0.0);
    EXPECT_FALSE(row.value("DESC_NO_DEB").isNull());
    EXPECT_EQ(w.DBEdit4->text(), QString("%1").arg(row.value("AUTCOD_CART").toInt(), 4, 10, QChar('0')))
        << "the new key is shown";

    // a change of an existing card: typing puts it in edit; cancel brings the old rate back
    digitar(w.DBEdit6, "9");
    EXPECT_TRUE(w.BTN_SALVAR2->isEnabled());
    w.BTN_CANCELAR2Click();
    EXPECT_EQ(w.DBEdit6->text(), "0");
    EXPECT_FALSE(w.BTN_SALVAR2->isEnabled());
}

TEST(CartBanco, DeletedCardLeavesTheMainWindowListOnClose)
{
    Base b(1);
    qv::ScriptedMessages msgs(true);
    for (const char *n : {"ELO", "MASTER", "VISA"})
        b.exec("INSERT INTO CARTOES (NOME_CART, DESC_NO_VENC, DESC_NO_PARC, DESC_NO_DEB) VALUES (:N, 1, 2, 3)",
               {{"N", QString::fromLatin1(n)}});
    const int master = b.valor("SELECT AUTCOD_CART FROM CARTOES WHERE NOME_CART = 'MASTER'").toInt();
    {
        TFORM_CART_BANCO w(b.t.dm, b.estado, RegistroCartBanco::Cartoes);
        w.show();
    QApplication::setActiveWindow(&w);
        ASSERT_TRUE(w.cartoes().dados().locate("AUTCOD_CART", master));
        EXPECT_EQ(w.DBEdit3->text(), "MASTER");
        w.BTN_EXCLUIR2Click();
        EXPECT_EQ(msgs.texts().first(), kExcluirCartao);
        EXPECT_EQ(msgs.shown().front().title, "") << "the question has no title";
        w.close();
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(b.estado.Cartoes[1].nome, "ELO");
    EXPECT_EQ(b.estado.Cartoes[2].nome, "VISA");
    EXPECT_TRUE(b.estado.Cartoes[3].codigo.isEmpty()) << "entries after the last card are empty";
    EXPECT_TRUE(b.logs().contains(kLogExclusaoCartao + "MASTER"));
}

TEST(CartBanco, CardWithSalesIsKeptAndListTakes25)
{
    Base b;
    qv::ScriptedMessages msgs(true);
    for (int i = 1; i <= 27; ++i)
        b.exec("INSERT INTO CARTOES (NOME_CART, DESC_NO_VENC, DESC_NO_PARC, DESC_NO_DEB) VALUES (:N, 1, 2, 3)",
               {{"N", QStringLiteral("CARTAO %1").arg(i, 2, 10, QChar('0'))}});
    const int primeiro = b.valor("SELECT MIN(AUTCOD_CART) FROM CARTOES").toInt();
    b.exec("INSERT INTO CTL_CARTAO (PED_VEND_CCART, NOMECAR_CCART, VALOR_CCART, COD_CART) VALUES (1, 'CARTAO 01', 10, :C)",
           {{"C", primeiro}});
    // a row of an older sale that names the card only
    b.exec("INSERT INTO CTL_CARTAO (PED_VEND_CCART, NOMECAR_CCART, VALOR_CCART) VALUES (2, 'CARTAO 02', 10)");
    TFORM_CART_BANCO w(b.t.dm, b.estado, RegistroCartBanco::Cartoes);
    w.show();
    QApplication::setActiveWindow(&w);
    for (const QString nome : {"CARTAO 01", "CARTAO 02"}) {
        msgs.shown();
        qv::Messages::clearShown();
        ASSERT_TRUE(w.cartoes().dados().locate("NOME_CART", nome));
        w.BTN_EXCLUIR2Click();
        EXPECT_EQ(msgs.texts(), QStringList{kCartaoComVendas}) << "refused before the question";
    }
    EXPECT_EQ(b.valor("SELECT COUNT(*) FROM CARTOES").toInt(), 27);
    w.close();
    EXPECT_EQ(b.estado.Cartoes[25].nome, "CARTAO 25");
    EXPECT_EQ(b.estado.Cartoes.size(), 26u) << "entries 1 to 25";
}

TEST(CartBanco, CityUseThenStateAndKeysOnlyOnTheCityPanel)
{
    Base b;
    qv::ScriptedMessages msgs(true);
    TFORM_CART_BANCO w(b.t.dm, b.estado, RegistroCartBanco::Cidades);
    w.show();
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(w.windowTitle(), "QUORVEL - Cadastro de Cidades");
    EXPECT_EQ(w.DBComboBox1->count(), 27);
    EXPECT_EQ(w.DBComboBox1->itemText(0), "AC");
    EXPECT_EQ(w.DBComboBox1->itemText(26), "TO");
    EXPECT_EQ(w.DBComboBox2->count(), 3);
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_FALSE(w.BTN_NOVO3->isEnabled()) << "F4 = new city";
    digitar(w.DBEdit8, "sao joao del rei");
    EXPECT_EQ(w.DBEdit8->text(), "SAO JOAO DEL REI");
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(msgs.last(), kInformeUsoCidade);
    escolher(w.DBComboBox1, "MG");
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(msgs.last(), kInformeUsoCidade) << "the use is checked before the state";
    w.DBComboBox1->setCurrentIndex(-1);
    escolher(w.DBComboBox2, "CLIENTES/FORNECEDORES");
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(msgs.last(), kInformeUfCidade);
    escolher(w.DBComboBox1, "MG");
    // Enter in the use goes to the save button
    w.DBComboBox2->setFocus();
    QTest::keyClick(w.DBComboBox2, Qt::Key_Return);
    EXPECT_TRUE(w.BTN_SALVAR3->hasFocus());
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(msgs.last(), kDadosGravados);
    EXPECT_EQ(b.valor("SELECT UF || ' ' || USO FROM CIDADES WHERE CIDADE = 'SAO JOAO DEL REI'").toString(),
              "MG CLIENTES/FORNECEDORES");

    // F4 and F5 do nothing on the bank and card registers
    for (auto reg : {RegistroCartBanco::Bancos, RegistroCartBanco::Cartoes}) {
        TFORM_CART_BANCO o(b.t.dm, b.estado, reg);
        o.show();
        QTest::keyClick(&o, Qt::Key_F4);
        EXPECT_TRUE(o.BTN_NOVO->isEnabled());
        EXPECT_TRUE(o.BTN_NOVO2->isEnabled());
        EXPECT_TRUE(o.BTN_NOVO3->isEnabled());
        EXPECT_TRUE(o.cidades().dados().state() == qv::db::DatasetState::Inactive);
    }
}

TEST(CartBanco, BankSavedDeletedAndAFailedSaveKeepsWhatWasTyped)
{
    Base b;
    qv::ScriptedMessages msgs(true);
    TFORM_CART_BANCO w(b.t.dm, b.estado, RegistroCartBanco::Bancos);
    w.show();
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(w.windowTitle(), "QUORVEL - Cadastro de Bancos");
    w.BTN_NOVOClick();
    digitar(w.DBEdit2, "itau");
    ASSERT_TRUE(w.BTN_SALVARClick());
    EXPECT_EQ(b.valor("SELECT NOME_BANCO FROM BANCOS").toString(), "ITAU");

    // the database refuses the next change: the text stays, close is refused, cancel discards
    b.exec("CREATE EXCEPTION E_TESTE 'banco bloqueado'");
    b.exec("CREATE TRIGGER T_TESTE FOR BANCOS BEFORE UPDATE AS BEGIN EXCEPTION E_TESTE; END");
    digitar(w.DBEdit2, "bradesco");
    EXPECT_FALSE(w.BTN_SALVARClick());
    EXPECT_TRUE(msgs.last().contains("banco bloqueado"));
    EXPECT_EQ(w.DBEdit2->text(), "BRADESCO");
    EXPECT_TRUE(w.BTN_CANCELAR->isEnabled());
    w.close();
    EXPECT_TRUE(w.isVisible()) << "a change not saved keeps the window open";
    w.BTN_CANCELARClick();
    EXPECT_EQ(w.DBEdit2->text(), "ITAU");

    msgs.shown();
    w.BTN_EXCLUIRClick();
    EXPECT_EQ(msgs.last(), kExcluirBanco);
    EXPECT_EQ(b.valor("SELECT COUNT(*) FROM BANCOS").toInt(), 0);
    EXPECT_TRUE(w.DBEdit2->text().isEmpty());
}

// ---- boleto accounts -------------------------------------------------------------------

namespace {

void preencherConta(TForm_contaboleto &w, const QString &banco, const QString &carteira)
{
    w.btn_novoClick();
    escolher(w.DBC_BANCO, banco);
    escolher(w.DBC_CARTEIRA, carteira);
    digitar(w.DBEdit4, "1234");
    digitar(w.DBEdit5, "5");
    digitar(w.DBEdit6, "98765");
    digitar(w.DBEdit7, "0");
    digitar(w.DBEdit9, "1234567");
}

} // namespace

TEST(ContaBoleto, NewAccountBankChoiceAndSaveChecks)
{
    Base b(1);
    qv::ScriptedMessages msgs(true);
    TForm_contaboleto w(b.t.dm, b.estado);
    w.show();
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(w.windowTitle(), "QUORVEL - CRIAR CONTA BOLETO");
    EXPECT_TRUE(w.DBEdit_CONTREMESSA->isHidden());
    w.btn_novoClick();
    EXPECT_EQ(w.DBEdit15->text(), "0001");
    EXPECT_EQ(w.DBEdit17->text(), "9999");
    EXPECT_EQ(w.DBEdit16->text(), "0001");
    EXPECT_TRUE(w.DBC_BANCO->hasFocus());
    // nothing chosen: the bank is the first check
    EXPECT_FALSE(w.BTN_SALVARClick());
    EXPECT_EQ(msgs.last(), kInformeBanco);

    // a typed place of payment: kept by Itaú, replaced by Bradesco
    digitar(w.DBEdit18, "NO BANCO");
    escolher(w.DBC_BANCO, "ITAÚ");
    EXPECT_EQ(w.DBEdit3->text(), "341");
    EXPECT_EQ(w.DBEdit18->text(), "NO BANCO");
    EXPECT_EQ(w.DBC_LAYOUT->count(), 2);
    EXPECT_TRUE(w.DBEdit4->hasFocus());
    escolher(w.DBC_CARTEIRA, "131");
    EXPECT_EQ(w.DBEdit2->text(), "ITAÚ-Carteira: 131");
    escolher(w.DBC_BANCO, "BRADESCO");
    EXPECT_EQ(w.DBC_CARTEIRA->count(), 5) << "the carteira list is the new bank's";
    EXPECT_EQ(w.DBEdit3->text(), "237");
    EXPECT_EQ(w.DBEdit18->text(), "Pagável preferencialmente em qualquer Agência Bradesco");
    EXPECT_EQ(w.DBEdit2->text(), "BRADESCO-Carteira: ");
    EXPECT_FALSE(w.BTN_SALVARClick());
    EXPECT_EQ(msgs.last(), kInformeAgencia);
    preencherConta(w, "BRADESCO", "160");
    w.btn_cancelarClick(); // the first new row discarded, the second one filled
    preencherConta(w, "BRADESCO", "160");
    digitar(w.DBEdit16, "");
    EXPECT_FALSE(w.BTN_SALVARClick());
    EXPECT_EQ(msgs.last(), kInformeNsnProximo);
    EXPECT_TRUE(w.DBEdit16->hasFocus());
    digitar(w.DBEdit16, "10");
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(msgs.last(), kCadastroEmEdicao);
    ASSERT_TRUE(w.BTN_SALVARClick());
    EXPECT_EQ(msgs.last(), kContaCriada);
    {
        qv::db::Transaction tr(b.con(), qv::db::TransactionMode::ReadOnly);
        const auto r = *qv::db::selectRow(tr, "SELECT * FROM CONTA_BOLETO");
        EXPECT_EQ(r.value("NOMECONTA").toString(), "BRADESCO-Carteira: 160");
        EXPECT_EQ(r.value("NUM_BANCO").toString(), "237");
        EXPECT_EQ(r.value("DIG_BANCO").toInt(), 2);
        EXPECT_EQ(r.value("NSN_PROX").toInt(), 10);
        EXPECT_EQ(r.value("NSN_FINAL").toInt(), 9999);
        EXPECT_EQ(r.value("LOCAL_PAGTO").toString(), "Pagável preferencialmente em qualquer Agência Bradesco");
    }
    // a change is logged and says so
    digitar(w.DBEdit8, "777");
    ASSERT_TRUE(w.BTN_SALVARClick());
    EXPECT_EQ(msgs.last(), kContaAlterada);
    const QString cod = b.valor("SELECT AUTOCOD FROM CONTA_BOLETO").toString();
    EXPECT_TRUE(b.logs().contains("ALTERARAM DADOS DA CONTA BOLETO : " + cod + "  BRADESCO-Carteira: 160"));
    w.close();
    EXPECT_FALSE(w.isVisible());
}

TEST(ContaBoleto, BancoDoBrasilCaixaAndRangeChecks)
{
    Base b;
    qv::ScriptedMessages msgs(true);
    TForm_contaboleto w(b.t.dm, b.estado);
    w.show();
    QApplication::setActiveWindow(&w);
    // Banco do Brasil saves without a place of payment, but leaving it empty still warns
    preencherConta(w, "BANCO DO BRASIL", "17");
    EXPECT_TRUE(w.DBEdit18->text().isEmpty());
    EXPECT_FALSE(w.DBEdit18Exit());
    EXPECT_EQ(msgs.last(), kLocalPagtoVazio);
    digitar(w.DBEdit9, "");
    EXPECT_FALSE(w.BTN_SALVARClick());
    EXPECT_EQ(msgs.last(), kInformeConvenio);
    digitar(w.DBEdit9, "1234567");
    ASSERT_TRUE(w.BTN_SALVARClick());

    // both Caixa carteiras: the same cut name, two keys
    for (const QString carteira : {"SR", "RG"}) {
        preencherConta(w, "CAIXA ECONÔMICA FEDERAL", carteira);
        EXPECT_EQ(w.DBEdit3->text(), "104");
        ASSERT_TRUE(w.BTN_SALVARClick()) << msgs.last().toStdString();
    }
    qv::db::Transaction tr(b.con(), qv::db::TransactionMode::ReadOnly);
    const auto caixas = qv::db::selectRows(tr, "SELECT AUTOCOD, NOMECONTA, CARTEIRA FROM CONTA_BOLETO "
                                               "WHERE BANCO = 'CAIXA ECONÔMICA FEDERAL' ORDER BY AUTOCOD");
    ASSERT_EQ(caixas.size(), 2);
    EXPECT_EQ(caixas[0].value("NOMECONTA"), caixas[1].value("NOMECONTA"));
    EXPECT_EQ(caixas[0].value("NOMECONTA").toString(), "CAIXA ECONÔMICA FEDERAL-Cartei");
    EXPECT_NE(caixas[0].value("AUTOCOD"), caixas[1].value("AUTOCOD"));
    EXPECT_EQ(caixas[1].value("CARTEIRA").toString(), "RG");
    EXPECT_EQ(w.contas().dados().value("CARTEIRA").toString(), "RG") << "the new account is the row shown";

    // leaving a number: last below first, next below first, last below next
    digitar(w.DBEdit15, "100");
    digitar(w.DBEdit17, "50");
    EXPECT_FALSE(w.DBEdit17Exit());
    EXPECT_EQ(msgs.last(), kFinalAbaixoInicial);
    EXPECT_TRUE(w.DBEdit17->hasFocus());
    digitar(w.DBEdit17, "500");
    digitar(w.DBEdit16, "99");
    EXPECT_FALSE(w.DBEdit16Exit());
    EXPECT_EQ(msgs.last(), kProximoAbaixoInicial);
    EXPECT_TRUE(w.DBEdit16->hasFocus());
    digitar(w.DBEdit16, "501");
    EXPECT_FALSE(w.DBEdit16Exit());
    EXPECT_EQ(msgs.last(), kFinalAbaixoProximo);
    EXPECT_TRUE(w.DBEdit17->hasFocus());
    digitar(w.DBEdit16, "500");
    EXPECT_TRUE(w.DBEdit16Exit()) << "equal values pass";
    EXPECT_TRUE(w.DBEdit17Exit());
    w.btn_cancelarClick();
    EXPECT_EQ(w.DBEdit15->text(), "0001");
}

TEST(ContaBoleto, AccountWithOpenBoletoIsKept)
{
    Base b(1);
    qv::ScriptedMessages msgs(true);
    TForm_contaboleto w(b.t.dm, b.estado);
    w.show();
    QApplication::setActiveWindow(&w);
    preencherConta(w, "SANTANDER", "101");
    digitar(w.DBEdit18, "QUALQUER BANCO");
    ASSERT_TRUE(w.BTN_SALVARClick());
    const int cod = b.valor("SELECT AUTOCOD FROM CONTA_BOLETO").toInt();
    b.exec("INSERT INTO RECEBER (CODCLI_REC, VLR_REC, VENC_REC, NUM_CONTABOLETO_REC) VALUES (1, 10, '2026-02-10', :C)",
           {{"C", cod}});
    qv::Messages::clearShown();
    w.BTN_EXCLUIRClick();
    EXPECT_EQ(msgs.texts(), QStringList{kContaComBoletos});
    EXPECT_EQ(b.valor("SELECT COUNT(*) FROM CONTA_BOLETO").toInt(), 1);
    // once the instalment is paid the account goes, with its log line
    b.exec("UPDATE RECEBER SET DATAPAG_REC = '2026-02-10', TOTAL_REC = 10");
    qv::Messages::clearShown();
    w.BTN_EXCLUIRClick();
    EXPECT_EQ(msgs.texts(), (QStringList{kExcluirConta, kContaExcluida}));
    EXPECT_EQ(b.valor("SELECT COUNT(*) FROM CONTA_BOLETO").toInt(), 0);
    EXPECT_TRUE(b.logs().contains(QString("EXCLUÍRAM A CONTA BOLETO : %1  SANTANDER-Carteira: 101").arg(cod)));
}

// ---- PIX movements -----------------------------------------------------------------------

namespace {

void pix(Base &b, int ped, const QString &data, const QString &hora, const QString &tipo, double valor,
         const QString &via, const QString &obs)
{
    b.exec("INSERT INTO PIX_TRANSF (PED_VEND, DATA_TRANSF, HORA_TRANSF, TIPO, VALOR, COD_OPERADOR, GEROU_VIA, OBS) "
           "VALUES (:P, :D, :H, :T, :V, 7, :G, :O)",
           {{"P", ped}, {"D", QDate::fromString(data, "dd/MM/yyyy")}, {"H", QTime::fromString(hora, "HH:mm")},
            {"T", tipo}, {"V", valor}, {"G", via}, {"O", obs}});
}

} // namespace

TEST(MovPix, ListFiltersTotalAndDeletion)
{
    for (int mon : {0, 1}) {
        SCOPED_TRACE(mon);
        Base b(mon);
        bool sim = true;
        qv::ScriptedMessages msgs(
            [&](const qv::MessageRecord &) { return sim ? qv::MsgAnswer::Yes : qv::MsgAnswer::No; });
        pix(b, 0, "10/03/2026", "09:00", "PIX", 50.10, "CX", "VIA CAIXA");
        pix(b, 120, "10/03/2026", "10:30", "PartePix", 20.05, "VD", "");
        pix(b, 121, "11/03/2026", "11:00", "PIX", 100, "REC", "BAIXA C.RECEBER");
        pix(b, 122, "12/03/2026", "08:00", "PIX", 999, "VD", "");
        TForm_Mov_PIX w(b.t.dm, b.estado);
        w.show();
    QApplication::setActiveWindow(&w);
        EXPECT_EQ(w.DateEdit1->date(), QDate::currentDate());
        EXPECT_EQ(w.DateEdit2->date(), QDate::currentDate());
        EXPECT_EQ(w.CMB_TIPO->currentText(), "Todos");
        EXPECT_FALSE(w.movimentos().lista().isOpen()) << "empty until the first query";

        w.DateEdit1->setDate(QDate(2026, 3, 10));
        w.DateEdit2->setDate(QDate(2026, 3, 11));
        w.Button1Click();
        auto &l = w.movimentos().lista();
        ASSERT_EQ(l.recordCount(), 3);
        l.first();
        EXPECT_EQ(l.value("PED_VEND").toInt(), 0) << "the cash book's receipt has order 0";
        EXPECT_EQ(l.value("OBS").toString(), "VIA CAIXA");
        EXPECT_EQ(w.CURR_PIX->text(), "R$ 170,15");

        struct Caso
        {
            QDate de, ate;
            QString tipo;
            int linhas;
            QString total;
        };
        const QList<Caso> casos = {
            {QDate(2026, 3, 10), QDate(2026, 3, 12), "PIX", 3, "R$ 1.149,10"},
            {QDate(2026, 3, 10), QDate(2026, 3, 12), "PartePix", 1, "R$ 20,05"},
            {QDate(2026, 3, 12), QDate(2026, 3, 10), "Todos", 0, "R$ 0,00"}, // reversed period
        };
        for (const auto &c : casos) {
            w.DateEdit1->setDate(c.de);
            w.DateEdit2->setDate(c.ate);
            w.CMB_TIPO->setCurrentText(c.tipo);
            w.Button1Click();
            EXPECT_EQ(l.recordCount(), c.linhas) << c.tipo.toStdString();
            EXPECT_EQ(w.CURR_PIX->text(), c.total) << c.tipo.toStdString();
        }

        // click a row, then delete it: the total waits for the next query
        w.DateEdit1->setDate(QDate(2026, 3, 10));
        w.DateEdit2->setDate(QDate(2026, 3, 11));
        w.CMB_TIPO->setCurrentText("Todos");
        w.Button1Click();
        QTest::mouseClick(w.DBGRID_PIX->viewport(), Qt::LeftButton, {},
                          w.DBGRID_PIX->visualRect(w.DBGRID_PIX->model()->index(1, 0)).center());
        EXPECT_EQ(l.value("PED_VEND").toInt(), 120);
        msgs.shown();
        w.ExcluirLanamentodoPIX1Click();
        EXPECT_EQ(msgs.shown().back().text, kExcluirPix);
        EXPECT_EQ(msgs.shown().back().icon, qv::MsgIcon::Error);
        EXPECT_EQ(l.recordCount(), 2);
        EXPECT_EQ(w.CURR_PIX->text(), "R$ 170,15");
        EXPECT_EQ(b.valor("SELECT COUNT(*) FROM PIX_TRANSF WHERE PED_VEND = 120").toInt(), 0);
        w.Button1Click();
        EXPECT_EQ(w.CURR_PIX->text(), "R$ 150,10");
        EXPECT_EQ(b.logs().contains("EXCLUÍRAM PIX No valor : 20,05do Pedido Nº 120"), mon == 1);

        // a "No" deletes nothing
        sim = false;
        w.ExcluirLanamentodoPIX1Click();
        EXPECT_EQ(l.recordCount(), 2);

        // the export gets the grid and the title
        QString titulo;
        w.exportar = [&](const qv::db::DatasetTableModel &, const QString &t) { titulo = t; };
        w.ExportarparaExcel1Click();
        EXPECT_EQ(titulo, kTituloExportacaoPix);
    }
}
