// The receivables window offscreen: a customer looked up and listed, an entry typed and
// confirmed, a change refused without the right, the general view refused without its right
// and run by month.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/receivables/instalmententry.h"
#include "qv/finance/receivables/tform_receber.h"
#include "qv/format.h"
#include "qv/messages.h"

#include <QAction>
#include <QMenu>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace qv::finance::receivables;

namespace {

QString valor(qv::db::Connection &c, const QString &sql)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, sql).toString();
}

struct Janela
{
    qv::datamodule::TestDataModule t;
    qv::db::Connection &c = t.dm.CONEX;
    const QDate hoje{2025, 6, 18};
    QStringList monit;
    std::unique_ptr<TForm_receber> w;

    explicit Janela(int perm = 1)
    {
        c.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI, LIMITECRED_CLI, SALDO_CRED) "
                              "VALUES (1, 'JOÃO DA SILVA', 500, 500)"));
        c.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI, SALDO_CRED) VALUES (2, 'MARIA SEM LIMITE', 0)"));
        ContextoReceber x;
        x.hoje = hoje;
        x.permAltReceber = perm;
        x.permMovgRc = perm;
        x.monitorar = true;
        x.gravarMonit = [this](const QString &l) { monit << l; };
        x.pesquisarCliente = [](std::function<void(const QString &)> r) { r(QStringLiteral("1")); };
        w = std::make_unique<TForm_receber>(c, std::move(x));
    }
    void grab(const char *nome)
    {
        QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
        w->show();
        QApplication::processEvents();
        w->grab().save(QStringLiteral(QV_GRAB_DIR "/") + QString::fromLatin1(nome));
        EXPECT_LE(w->frameGeometry().width(), 1366);
        EXPECT_LE(w->frameGeometry().height(), 768);
    }
};

} // namespace

TEST(JanelaReceber, PesquisaLancamentoEAlteracao)
{
    Janela j;
    auto &w = *j.w;
    w.mostrarPagina(0);
    EXPECT_EQ(w.PageControl1->currentIndex(), 0);
    qv::ScriptedMessages msgs(false);   // No to every question
    w.ListarContasCliente();
    EXPECT_EQ(msgs.last(), kMsgInformeCliente);
    w.Image2Click();   // the search hands back customer 1
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("1"));
    EXPECT_EQ(w.Label2->text(), QStringLiteral("JOÃO DA SILVA"));
    EXPECT_EQ(w.LimiteCredCliente(), qv::Decimal(500));
    EXPECT_TRUE(w.CDS_CONSLANC().isOpen());

    // an entry: refused date question, then a date of tomorrow
    w.btn_novoClick();
    EXPECT_EQ(w.btn_novo->text(), QStringLiteral("CANCELAR..."));
    EXPECT_EQ(w.DBEdit5->text(), QStringLiteral("1"));
    w.DBEdit1->setText(QStringLiteral("CARNÊ"));
    w.dbedit2->setText(QStringLiteral("100,00"));
    w.DBComboBox1->setCurrentText(QStringLiteral("30"));
    w.DBDateEdit1->setText(qv::formatDate(j.hoje));
    EXPECT_FALSE(w.BitBtn1Click());
    EXPECT_EQ(msgs.last(), kMsgParcelas);
    w.DBComboBox1->setCurrentText(QStringLiteral("3"));
    EXPECT_FALSE(w.BitBtn1Click());
    EXPECT_EQ(msgs.last(), kPerguntaVencimento);
    EXPECT_EQ(valor(j.c, QStringLiteral("SELECT COUNT(*) FROM RECEBER")), QStringLiteral("0"));
    w.DBDateEdit1->setText(qv::formatDate(j.hoje.addDays(1)));
    ASSERT_TRUE(w.BitBtn1Click());
    EXPECT_EQ(msgs.last(), kMsgGravado);
    EXPECT_EQ(w.btn_novo->text(), QStringLiteral("&NOVO LANÇAMENTO (F4)"));
    EXPECT_EQ(w.CDS_CONSLANC().recordCount(), 3);
    EXPECT_EQ(w.LBL_TOTALREC2->text(), QStringLiteral("R$ 300,00"));
    EXPECT_EQ(w.Label14->text(), QStringLiteral("TOTAL VENCIDO"));
    EXPECT_EQ(valor(j.c, QStringLiteral("SELECT CAST(SALDO_CRED * 100 AS INTEGER) FROM CLIENTES WHERE COD_CLI = 1")),
              QStringLiteral("20000"));

    // click the second row, change it: 150 instead of 100
    QTest::mouseClick(w.DBGrid1->viewport(), Qt::LeftButton, {},
                      w.DBGrid1->visualRect(w.DBGrid1->model()->index(1, 0)).center());
    w.Alterarlanamento1Click();
    EXPECT_EQ(w.EmAlteracao(), 1);
    EXPECT_EQ(w.dbedit2->text(), QStringLiteral("100,00"));
    w.dbedit2->setText(QStringLiteral("150,00"));
    ASSERT_TRUE(w.BitBtn1Click());
    EXPECT_EQ(valor(j.c, QStringLiteral("SELECT CAST(SALDO_CRED * 100 AS INTEGER) FROM CLIENTES WHERE COD_CLI = 1")),
              QStringLiteral("15000"));
    EXPECT_EQ(valor(j.c, QStringLiteral("SELECT COUNT(*) FROM RECEBER")), QStringLiteral("3"));
    EXPECT_EQ(j.monit.size(), 2);
    EXPECT_TRUE(j.monit.value(1).startsWith(QStringLiteral("CONCLUÍRAM ALTERAÇÃO NA PARCELA Nº: 2 ")));

    // cancel a change, then a new entry writes new rows, not a change
    w.Alterarlanamento1Click();
    w.btn_novoClick();
    EXPECT_EQ(w.EmAlteracao(), 0);
    w.btn_novoClick();
    w.DBEdit1->setText(QStringLiteral("OUTRO"));
    w.dbedit2->setText(QStringLiteral("10"));
    w.DBComboBox1->setCurrentText(QStringLiteral("1"));
    w.DBDateEdit1->setText(qv::formatDate(j.hoje.addDays(5)));
    ASSERT_TRUE(w.BitBtn1Click());
    EXPECT_EQ(valor(j.c, QStringLiteral("SELECT COUNT(*) FROM RECEBER")), QStringLiteral("4"));

    // filters: the received ones show "R$ 0,00" first
    w.RadioButton1->click();
    EXPECT_EQ(w.LBL_TOTALREC1->text(), QStringLiteral("R$ 0,00"));
    EXPECT_EQ(w.Label14->text(), QStringLiteral("TOTAL A RECEBER"));
    w.RadioButton3->click();
    // a customer without a limit after one with a limit
    w.Edit1->setText(QStringLiteral("2"));
    w.Edit1Exit();
    EXPECT_EQ(w.LimiteCredCliente(), qv::Decimal());
    w.Edit1->setText(QStringLiteral("1"));
    w.Edit1Exit();
    j.grab("receber_lancamentos.png");
}

TEST(JanelaReceber, DireitosEMovimentoGeral)
{
    {
        Janela sem(0);
        qv::ScriptedMessages msgs;
        sem.w->mostrarPagina(1);
        EXPECT_FALSE(sem.w->BTN_CONSULTAGERALClick());
        EXPECT_EQ(msgs.last(), kMsgSemDireito);
        // without the right to change, the change closes the window
        sem.w->show();
        sem.w->Edit1->setText(QStringLiteral("1"));
        sem.w->Edit1Exit();
        sem.w->Alterarlanamento1Click();
        EXPECT_EQ(msgs.last(), kMsgSemDireito);
        EXPECT_FALSE(sem.w->isVisible());
    }
    Janela j;
    Lancamento l;
    l.codCliente = QStringLiteral("1");
    l.valor = qv::Decimal(40);
    l.parcelas = QStringLiteral("4");
    l.vencimento = QDate(2025, 5, 10);
    gravarLancamento(j.c, l, j.hoje);   // May, June, July, August
    auto &w = *j.w;
    w.mostrarPagina(1);
    qv::ScriptedMessages msgs;
    w.CMB_MES->setCurrentIndex(5);   // June of this year
    w.CMB_MESSelect();
    EXPECT_EQ(w.DateEdit1->text(), QStringLiteral("01/06/2025"));
    EXPECT_EQ(w.DateEdit2->text(), QStringLiteral("30/06/2025"));
    EXPECT_EQ(w.CDS_RECGERAL().recordCount(), 1);
    EXPECT_EQ(w.LBL_TOTALREC4->text(), QStringLiteral("R$ 40,00"));
    w.RD_QUALQUER->setChecked(true);
    w.RD_QUALQUERClick();
    w.RDB4->click();   // one day late or more: June, then May
    EXPECT_EQ(w.CDS_RECGERAL().recordCount(), 2);
    EXPECT_EQ(w.CDS_RECGERAL().value(QStringLiteral("Atraso")).toInt(), 8);
    w.CMB_ATRASO->setCurrentText(QStringLiteral("dez"));
    EXPECT_FALSE(w.BTN_CONSULTAGERALClick());
    EXPECT_EQ(msgs.last(), kMsgDiasAtraso);
    w.CMB_ATRASO->setCurrentText(QStringLiteral("01"));
    w.RDB1->click();
    w.mostrarGrafico();
    EXPECT_EQ(w.CDS_RECGERAL().recordCount(), 4);
    EXPECT_FALSE(w.Panel_graf->isHidden());
    w.BTN_CONSULTAGERALClick();
    EXPECT_EQ(w.LBL_AT_VALOR->text(), QStringLiteral("R$ 80,00 - 50%"));
    EXPECT_EQ(w.LBL_AR_VALOR->text(), QStringLiteral("R$ 160,00 - 100%"));
    EXPECT_EQ(w.Shape_dp->width(), 51);
    j.grab("receber_geral.png");
}

TEST(JanelaReceber, FalhaNaGravacaoMantemOLancamento)
{
    Janela j;
    auto &w = *j.w;
    w.mostrarPagina(0);
    j.c.exec(QStringLiteral("CREATE TRIGGER T_FALHA FOR RECEBER BEFORE INSERT AS BEGIN "
                            "IF (NEW.N_PARC = '3') THEN NEW.VLR_REC = 1 / 0; END"));
    qv::ScriptedMessages msgs(true);
    w.Edit1->setText(QStringLiteral("1"));
    w.Edit1Exit();
    w.btn_novoClick();
    w.DBEdit1->setText(QStringLiteral("CARNÊ"));
    w.dbedit2->setText(QStringLiteral("100"));
    w.DBComboBox1->setCurrentText(QStringLiteral("4"));
    w.DBDateEdit1->setText(qv::formatDate(j.hoje.addDays(3)));
    qv::Messages::clearShown();
    EXPECT_FALSE(w.BitBtn1Click());
    EXPECT_TRUE(msgs.last().startsWith(kMsgFalhaParcelas));
    EXPECT_FALSE(msgs.texts().contains(kMsgGravado));
    EXPECT_EQ(valor(j.c, QStringLiteral("SELECT COUNT(*) FROM RECEBER")), QStringLiteral("0"));
    EXPECT_EQ(valor(j.c, QStringLiteral("SELECT CAST(SALDO_CRED * 100 AS INTEGER) FROM CLIENTES WHERE COD_CLI = 1")),
              QStringLiteral("50000"));
    // the entry is still open with what was typed: three instalments go through
    EXPECT_TRUE(w.emEdicao());
    EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("CARNÊ"));
    w.DBComboBox1->setCurrentText(QStringLiteral("2"));
    EXPECT_TRUE(w.BitBtn1Click());
    EXPECT_EQ(valor(j.c, QStringLiteral("SELECT COUNT(*) FROM RECEBER")), QStringLiteral("2"));

    // a received row of the general view counts its delay to today
    j.c.exec(QStringLiteral("UPDATE RECEBER SET VENC_REC = '2025-06-08', DATAPAG_REC = '2025-06-10', TOTAL_REC = 100 "
                            "WHERE N_PARC = '1'"));
    w.mostrarPagina(1);
    w.RD_QUALQUER->setChecked(true);
    w.RD_QUALQUERClick();
    w.RDB2->click();
    ASSERT_EQ(w.CDS_RECGERAL().recordCount(), 1);
    EXPECT_EQ(w.CDS_RECGERAL().value(QStringLiteral("Atraso")).toInt(), 10);
    EXPECT_EQ(w.LBL_TOTALREC3->text(), QStringLiteral("R$ 100,00"));
    // and on page 0 the same row counts to its payment
    w.Edit1Exit();
    w.RadioButton1->click();
    ASSERT_EQ(w.CDS_CONSLANC().recordCount(), 1);
    EXPECT_EQ(w.CDS_CONSLANC().value(QStringLiteral("ATRASO")).toInt(), 2);
}

TEST(JanelaReceber, TeclasEFecharDescartaOLancamento)
{
    Janela j;
    auto &w = *j.w;
    w.mostrarPagina(0);
    w.show();
    QApplication::setActiveWindow(&w);
    w.Edit1->setText(QStringLiteral("1"));
    QTest::keyClick(w.Edit1, Qt::Key_Return);   // Enter looks the customer up
    EXPECT_EQ(w.Label2->text(), QStringLiteral("JOÃO DA SILVA"));
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_TRUE(w.emEdicao());
    w.dbedit2->setText(QStringLiteral("10"));
    w.DBDateEdit1->setText(qv::formatDate(j.hoje.addDays(2)));
    QTest::keyClick(&w, Qt::Key_Escape);        // closing discards the open entry
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.emEdicao());
    EXPECT_EQ(valor(j.c, QStringLiteral("SELECT COUNT(*) FROM RECEBER")), QStringLiteral("0"));
}

// The customer list's commands reach the other windows through the registry with the
// current instalment's data.
TEST(JanelaReceber, EntregasAOutrasJanelas)
{
    qv::datamodule::TestDataModule t;
    auto &c = t.dm.CONEX;
    c.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI, CIDADE_CLI) VALUES (7, 'ANA LIMA', 'LINS')"));
    c.exec(QStringLiteral("INSERT INTO RECEBER (LANC_REC, CODCLI_REC, CODVENDA_REC, N_PARC, VLR_REC, VENC_REC, TOTAL_REC) "
                          "VALUES (41, 7, 9, '1', 50, '2025-07-01', 0)"));
    QStringList abertas;
    QVariantMap ultimo;
    ContextoReceber x;
    x.hoje = QDate(2025, 6, 18);
    x.permAltReceber = x.permMovgRc = 1;
    x.abrirJanela = [&](const QString &janela, const QString &comando, const QVariantMap &extras) {
        abertas << janela + QLatin1Char('/') + comando;
        ultimo = extras;
    };
    TForm_receber w(c, std::move(x));
    qv::ScriptedMessages msgs;
    w.Edit1->setText(QStringLiteral("7"));
    w.Edit1Exit();
    ASSERT_TRUE(w.CDS_CONSLANC().isOpen());
    ASSERT_FALSE(w.CDS_CONSLANC().isEmpty());
    const auto acao = [&](const QString &texto) {
        for (QAction *a : w.PopupMenu1->actions())
            if (a->text() == texto)
                a->trigger();
    };
    acao(QStringLiteral("Chamar para dá BAIXA..."));
    EXPECT_EQ(ultimo.value("LancSelecionado").toInt(), 41);
    EXPECT_EQ(ultimo.value("E_CODCLIENTE").toString(), "7");
    acao(QStringLiteral("Gerar Boleto(s)"));
    EXPECT_EQ(ultimo.value("e_codpesq").toString(), "7");
    acao(QStringLiteral("Emitir Carta ao Cliente"));
    EXPECT_EQ(ultimo.value("COD_CLI").toString(), "7");
    acao(QStringLiteral("Produtos comprados que gerou esta Parcela"));
    EXPECT_EQ(ultimo.value("CODVENDA_REC").toInt(), 9);
    acao(QStringLiteral("Obter informações do Cadastro do Cliente"));
    EXPECT_TRUE(ultimo.value("linhas").toStringList().contains("NOME: ANA LIMA"));
    acao(QStringLiteral("Inserir Comentário que houve sobre essa parcela"));
    EXPECT_EQ(ultimo.value("origem").toString(), "CONTAS_RECEBER");
    EXPECT_EQ(abertas, QStringList({"TForm_baixarec/ContasReceber", "TForm_boletos/GerarBoletos", "TForm_cartas/Cartas",
                                    "TForm_Extra_infor/Mostrar_compra", "TForm_Extra_infor/InfoCliente",
                                    "TForm_Extra_infor/Comentario"}));
}
