// The cheque entry window offscreen on a real database: the list built from the answers
// (amounts in cents, numbers, day and monthly dates), Confirmar again rebuilding it, the
// date questions, the stored cheques of the order listed and kept apart, the customer
// look-up and the general search, the closing question, and a picture of the window.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/sales/instalments/chequeschedule.h"
#include "qv/sales/instalments/tform_infochq.h"
#include "qv/sales/testing/salesfixture.h"
#include "qv/search/tform_pesquisa.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace qv::sales::instalments;
using qv::Decimal;
using qv::sales::testing::LojaTeste;

namespace {

const QDate kHoje(2026, 5, 4);

struct Banco
{
    qv::datamodule::TestDataModule t;
    LojaTeste loja{t.dm.CONEX};

    Banco()
    {
        qv::db::runInTransaction(t.dm.CONEX, [](qv::db::Transaction &tr) {
            qv::db::execute(tr, QStringLiteral("INSERT INTO BANCOS (AUTCOD_BANCO, NOME_BANCO) VALUES (1, 'ITAÚ')"));
            qv::db::execute(tr, QStringLiteral("INSERT INTO BANCOS (AUTCOD_BANCO, NOME_BANCO) VALUES (2, 'BANCO DO BRASIL')"));
            qv::db::execute(tr, QStringLiteral("INSERT INTO BANCOS (AUTCOD_BANCO, NOME_BANCO) VALUES (3, 'CAIXA')"));
        });
    }

    std::unique_ptr<TForm_infochq> janela(ContextoInfochq ctx = {})
    {
        ctx.hoje = kHoje;
        if (!ctx.pesquisarCliente)
            ctx.pesquisarCliente = [](auto) {};
        auto w = std::make_unique<TForm_infochq>(t.dm.CONEX, std::move(ctx));
        return w;
    }
};

QStringList lista(const TForm_infochq &w)
{
    QStringList out;
    for (const auto &c : w.cheques())
        out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                   .arg(c.banco, c.numero, c.valor.toString(2), c.bomPara.toString(QStringLiteral("dd/MM/yyyy")),
                        c.proprietario, c.gravado() ? QStringLiteral("gravado") : QStringLiteral("novo"));
    return out;
}

TForm_infochq::Venda venda(const char *valor, int numVenda = 7)
{
    TForm_infochq::Venda v;
    v.valorCheques = *Decimal::parse(QString::fromLatin1(valor));
    v.numVenda = numVenda;
    return v;
}

} // namespace

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '{' << l.join(" / ").toStdString() << '}'; }

TEST(TForm_infochq, ConfirmarBuildsTheListAndBuildsItAgain)
{
    Banco b;
    qv::ScriptedMessages msgs(true);
    auto w = b.janela();
    w->entregar(3, venda("100"), QString(), QString());
    w->show();
    QApplication::setActiveWindow(w.get());
    EXPECT_EQ(w->windowTitle(), "QUORVEL - CONTROLE DE CHEQUES");
    EXPECT_EQ(w->LBL_NUM_PARC->text(), "3");
    EXPECT_EQ(w->cmb_bancochq->count(), 3);
    EXPECT_EQ(w->cmb_bancochq->itemText(0), "BANCO DO BRASIL");
    EXPECT_EQ(w->cmb_bancochq->itemText(2), "ITAÚ");
    EXPECT_TRUE(w->cmb_intervalo->isEnabled());
    EXPECT_EQ(w->cmb_intervalo->currentText(), "01 MÊS");
    EXPECT_EQ(QApplication::focusWidget(), w->E_CODCLI);
    EXPECT_FALSE(w->temCheques());

    // no date
    EXPECT_FALSE(w->BitBtn3Click());
    EXPECT_EQ(msgs.last(), "Favor, informe a Data do 1º cheque!");

    QTest::keyClicks(w->E_PROPRIETARIO, "jose da silva");
    EXPECT_TRUE(w->edicaoIniciada());
    w->ED_NUMCHEQ->setText("1001");
    w->cmb_bancochq->setCurrentText("ITAÚ");
    w->datchq_bompara->setText("10/05/2026");
    qv::Messages::clearShown();
    ASSERT_TRUE(w->BitBtn3Click());
    EXPECT_TRUE(msgs.texts().isEmpty());
    const QStringList esperado{"ITAÚ|1001|33.34|10/05/2026|JOSE DA SILVA|novo",
                               "ITAÚ|1002|33.33|10/06/2026|JOSE DA SILVA|novo",
                               "ITAÚ|1003|33.33|10/07/2026|JOSE DA SILVA|novo"};
    EXPECT_EQ(lista(*w), esperado);
    EXPECT_FALSE(w->edicaoIniciada());
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 3);
    EXPECT_EQ(w->DBGrid1->model()->index(0, 2).data().toString(), "33,34");
    EXPECT_EQ(w->DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), "Nº Cheque");
    // Confirmar again: the same three, not six
    ASSERT_TRUE(w->BitBtn3Click());
    EXPECT_EQ(lista(*w), esperado);
    // shown again for the same sale: the list typed stays
    w->entregar(3, venda("100"), QString(), QString());
    EXPECT_EQ(lista(*w), esperado);

    // "15 DIAS", no number: every cheque "0"
    w->ED_NUMCHEQ->clear();
    w->cmb_intervalo->setCurrentText("15 DIAS");
    w->datchq_bompara->setText("15/05/2026");
    ASSERT_TRUE(w->BitBtn3Click());
    EXPECT_EQ(lista(*w), (QStringList{"ITAÚ|0|33.34|15/05/2026|JOSE DA SILVA|novo",
                                      "ITAÚ|0|33.33|30/05/2026|JOSE DA SILVA|novo",
                                      "ITAÚ|0|33.33|14/06/2026|JOSE DA SILVA|novo"}));

    // one cheque: no interval, the number as typed
    w->entregar(1, venda("80"), QString(), QString());
    EXPECT_FALSE(w->cmb_intervalo->isEnabled());
    w->ED_NUMCHEQ->setText("555");
    ASSERT_TRUE(w->BitBtn3Click());
    EXPECT_EQ(lista(*w), QStringList{"ITAÚ|555|80.00|15/05/2026|JOSE DA SILVA|novo"});
}

TEST(TForm_infochq, ADateOfTodayOrBeforeAsks)
{
    Banco b;
    auto w = b.janela();
    w->entregar(2, venda("50"), QString(), QString());
    w->datchq_bompara->setText("04/05/2026");
    {
        qv::ScriptedMessages nao(false);
        EXPECT_FALSE(w->BitBtn3Click());
        ASSERT_EQ(nao.shown().size(), 1u);
        EXPECT_EQ(nao.last(), "A data informada é igual ou inferior a atual, deseja realmente usar essa DATA?");
        EXPECT_TRUE(nao.shown()[0].question);
        EXPECT_TRUE(nao.shown()[0].defaultNo);
        EXPECT_FALSE(w->temCheques());
    }
    qv::ScriptedMessages sim(true);
    w->datchq_bompara->setText("01/05/2026");
    EXPECT_TRUE(w->BitBtn3Click());
    EXPECT_EQ(lista(*w), (QStringList{"|0|25.00|01/05/2026||novo", "|0|25.00|01/06/2026||novo"}));
}

TEST(TForm_infochq, StoredChequesOfTheOrderAreListedAndKeptApart)
{
    Banco b;
    qv::db::runInTransaction(b.t.dm.CONEX, [](qv::db::Transaction &tr) {
        qv::db::execute(tr, QStringLiteral(
            "INSERT INTO CHEQUES_PRE (PED_VEND_CHQ, EMISSAO_CHQ, PROPRI_CHQ, BOMPARA_CHQ, VALOR_CHQ, BANCO, N_CHQ) "
            "VALUES (42, '2026-05-04', 'PEDRO', '2026-06-01', 70, 'CAIXA', '9')"));
        // another order, another date: not listed
        qv::db::execute(tr, QStringLiteral(
            "INSERT INTO CHEQUES_PRE (PED_VEND_CHQ, EMISSAO_CHQ, PROPRI_CHQ, BOMPARA_CHQ, VALOR_CHQ, BANCO, N_CHQ) "
            "VALUES (43, '2026-05-04', 'OUTRO', '2026-06-01', 70, 'CAIXA', '9')"));
        qv::db::execute(tr, QStringLiteral(
            "INSERT INTO CHEQUES_PRE (PED_VEND_CHQ, EMISSAO_CHQ, PROPRI_CHQ, BOMPARA_CHQ, VALOR_CHQ, BANCO, N_CHQ) "
            "VALUES (42, '2026-05-03', 'ONTEM', '2026-06-01', 70, 'CAIXA', '9')"));
    });
    qv::ScriptedMessages msgs(true);
    auto w = b.janela();
    TForm_infochq::Venda v = venda("60", 7);
    v.pedido = QStringLiteral("42");   // the order number typed wins over the sale number
    w->entregar(2, v, QString(), QString());
    EXPECT_EQ(lista(*w), QStringList{"CAIXA|9|70.00|01/06/2026|PEDRO|gravado"});
    w->datchq_bompara->setText("10/05/2026");
    ASSERT_TRUE(w->BitBtn3Click());
    ASSERT_TRUE(w->BitBtn3Click());
    EXPECT_EQ(lista(*w), (QStringList{"CAIXA|9|70.00|01/06/2026|PEDRO|gravado", "|0|30.00|10/05/2026||novo",
                                      "|0|30.00|10/06/2026||novo"}));
    // the service order's number when no order number is typed
    v.pedido.clear();
    v.pedidoOrdem = QStringLiteral("43");
    w->entregar(2, v, QString(), QString());
    EXPECT_EQ(lista(*w), QStringList{"CAIXA|9|70.00|01/06/2026|OUTRO|gravado"});
}

TEST(TForm_infochq, CustomerLookUpSearchAndConcluir)
{
    Banco b;
    qv::ScriptedMessages msgs;
    qv::search::TForm_pesquisa pesquisa(b.t.dm.CONEX, b.t.dm.CDS_PESQG, qv::search::ContextoPesquisa{});
    ContextoInfochq ctx;
    ctx.pesquisarCliente = [&](std::function<void(const QString &, const QString &)> receber) {
        QTimer::singleShot(0, &pesquisa, [&] {
            pesquisa.Edit1->setFocus();
            pesquisa.Edit1->setText("ANA PAULA");
            QTest::keyClick(pesquisa.Edit1, Qt::Key_Return);
            QElapsedTimer t;
            t.start();
            while (pesquisa.buscando() && t.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QTest::keyClick(pesquisa.Edit1, Qt::Key_Down);
            QTest::keyClick(pesquisa.DBGrid1, Qt::Key_Return);
            if (pesquisa.isVisible())
                pesquisa.reject();
        });
        pesquisa.pesquisar("CLIENTES", "C_CHEQUES_VENDAS",
                           {[receber](const qv::search::Escolha &e) { receber(e.codigoTexto, e.nome); }, {}});
    };
    auto w = b.janela(std::move(ctx));
    // handed over by the closing window: code, name and phone
    w->entregar(2, venda("10"), QStringLiteral("2"), QStringLiteral("JOÃO DA CONCEIÇÃO"), QStringLiteral("99998888"));
    w->show();
    QApplication::setActiveWindow(w.get());
    EXPECT_EQ(w->E_PROPRIETARIO->text(), QStringLiteral("JOÃO DA CONCEIÇÃO")) << w->E_PROPRIETARIO->text().toUtf8().toHex().toStdString();
    EXPECT_EQ(w->E_FONE->text(), "99998888");
    EXPECT_EQ(QApplication::focusWidget(), w->E_PROPRIETARIO);

    // a code typed: name and phone of the register, the owner follows the name
    w->E_CODCLI->setText("1");
    w->E_CODCLIExit();
    EXPECT_EQ(w->ED_CLIENTE->text(), "MARIA APARECIDA");
    EXPECT_EQ(w->E_FONE->text(), "1133334444");
    EXPECT_EQ(w->E_PROPRIETARIO->text(), "MARIA APARECIDA");
    // an unknown code keeps the name shown
    w->E_CODCLI->setText("999");
    w->E_CODCLIExit();
    EXPECT_EQ(w->ED_CLIENTE->text(), "MARIA APARECIDA");

    // the search window delivers code and name, then the look-up runs
    QTest::mouseClick(w->Image2, Qt::LeftButton);
    EXPECT_EQ(w->E_CODCLI->text(), "3");
    EXPECT_EQ(w->ED_CLIENTE->text(), "ANA PAULA DE SOUZA E SILVA");
    EXPECT_EQ(w->E_PROPRIETARIO->text(), "ANA PAULA DE SOUZA E SILVA");

    // Concluir (F5) hands the code to the closing window and closes
    QApplication::setActiveWindow(w.get());
    QString codigo;
    w->aoConcluir = [&](const QString &c) { codigo = c; };
    QTest::keyClick(w.get(), Qt::Key_F5);
    EXPECT_EQ(codigo, "3");
    EXPECT_FALSE(w->isVisible());
}

TEST(TForm_infochq, LeavingAnEditNotConfirmedAsks)
{
    Banco b;
    auto w = b.janela();
    w->entregar(1, venda("10"), QString(), QString());
    w->show();
    QApplication::setActiveWindow(w.get());
    QTest::keyClicks(w->E_FONE, "1234");
    {
        qv::ScriptedMessages nao(false);
        w->close();
        EXPECT_TRUE(w->isVisible());
        ASSERT_EQ(nao.shown().size(), 1u);
        EXPECT_EQ(nao.last(), "Você iniciou uma edição de Complemento de Informações do Cheque, deseja realmente sair "
                              "sem Confirmar?");
        EXPECT_EQ(nao.shown()[0].icon, qv::MsgIcon::Warning);
        EXPECT_EQ(nao.shown()[0].title, "");
        EXPECT_TRUE(nao.shown()[0].defaultNo);
    }
    qv::ScriptedMessages sim(true);
    w->reject();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(sim.shown().size(), 1u);
    // the flag belongs to the window: showing it again for the same sale still asks
    qv::Messages::clearShown();
    w->entregar(1, venda("10"), QString(), QString());
    w->show();
    w->close();
    EXPECT_EQ(sim.shown().size(), 1u);
    // Confirmar clears it: no question
    qv::Messages::clearShown();
    w->show();
    w->datchq_bompara->setText("10/05/2026");
    ASSERT_TRUE(w->BitBtn3Click());
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(sim.texts().isEmpty());
}

TEST(TForm_infochq, FitsTheScreenAndAPictureIsSaved)
{
    Banco b;
    qv::ScriptedMessages msgs(true);
    auto w = b.janela();
    w->entregar(3, venda("100"), QStringLiteral("1"), QStringLiteral("MARIA APARECIDA"));
    w->show();
    w->ED_NUMCHEQ->setText("1001");
    w->cmb_bancochq->setCurrentText("BANCO DO BRASIL");
    w->datchq_bompara->setText("10/05/2026");
    ASSERT_TRUE(w->BitBtn3Click());
    EXPECT_LE(w->width(), 1366);
    EXPECT_LE(w->height(), 768);
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->isVisible() && !l->wordWrap())
            EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
    const QString pasta = QDir::temp().filePath(QStringLiteral("qv-grabs"));
    QDir().mkpath(pasta);
    EXPECT_TRUE(w->grab().save(pasta + QStringLiteral("/tform_infochq.png")));
}
