// The cheques and cards window offscreen: what an operator does in turn in each mode, and the
// settlement's card dialog.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/tablemodel.h"
#include "qv/db/transaction.h"
#include "qv/finance/cards/chequeseries.h"
#include "qv/finance/cards/tform_ctrl_chqcart.h"
#include "qv/format.h"
#include "qv/messages.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace qv::finance::cards;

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
    QStringList impressos, exportados;
    QString destinoPesquisa;
    std::unique_ptr<TForm_ctrl_chqcart> w;

    Janela()
    {
        c.exec(QStringLiteral("INSERT INTO BANCOS (NOME_BANCO) VALUES ('BRADESCO')"));
        c.exec(QStringLiteral("INSERT INTO BANCOS (NOME_BANCO) VALUES ('ITAÚ')"));
        c.exec(QStringLiteral("INSERT INTO CARTOES (AUTCOD_CART, NOME_CART, DESC_NO_VENC, DESC_NO_PARC, DESC_NO_DEB) "
                              "VALUES (3, 'VISA', 5, 4, 2)"));
        c.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI, FONE1_CLI) VALUES (5, 'JOÃO DAS NEVES', '1199')"));
        ContextoChqCart x;
        x.hoje = hoje;
        x.cartoes = {{QStringLiteral("3"), QStringLiteral("VISA")}};
        x.empresa = QStringLiteral("LOJA DO TESTE");
        x.razao = QStringLiteral("LOJA DO TESTE LTDA");
        x.abrirImpressao = [this](std::unique_ptr<qv::report::Report>, const QString &t) { impressos << t; };
        x.exportarExcel = [this](const qv::db::DatasetTableModel &m, const QString &l) {
            exportados << l + QStringLiteral(" (%1)").arg(m.rowCount());
        };
        x.pesquisarCliente = [this](const QString &destino, std::function<void(const QString &, const QString &)> r) {
            destinoPesquisa = destino;
            r(QStringLiteral("5"), QStringLiteral("JOÃO DAS NEVES"));
        };
        w = std::make_unique<TForm_ctrl_chqcart>(c, std::move(x));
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

TEST(JanelaCheques, NovoSalvarRecusarEDepositar)
{
    Janela j;
    auto &w = *j.w;
    // a cheque due today is on the opening list
    gravarSerie(j.c, [&] {
        SerieCheques s;
        s.proprietario = QStringLiteral("MARIA");
        s.valor = qv::Decimal(80);
        s.banco = QStringLiteral("ITAÚ");
        s.bomPara = j.hoje;
        return s;
    }());
    w.prepararCheques();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("QUORVEL - CONTROLE DE CHEQUES RECEBIDOS"));
    EXPECT_EQ(w.DBComboBox1->count(), 2);
    EXPECT_TRUE(w.RDB_BOMHOJE->isChecked());
    EXPECT_EQ(w.CDS_CONSCHEQ().recordCount(), 1);
    EXPECT_EQ(w.LBL_TOTAL->text(), QStringLiteral("R$ 80,00"));
    EXPECT_FALSE(w.BTN_SALVAR->isEnabled());

    qv::ScriptedMessages msgs(false);   // answers No
    w.btn_novoClick();
    EXPECT_TRUE(w.BTN_SALVAR->isEnabled());
    EXPECT_FALSE(w.btn_novo->isEnabled());
    EXPECT_FALSE(w.CDS_CONSCHEQ().isOpen());
    w.E_CODCLI->setText(QStringLiteral("5"));
    w.E_CODCLIExit();
    EXPECT_EQ(w.ED_CLIENTE->text(), QStringLiteral("JOÃO DAS NEVES"));
    EXPECT_EQ(w.DBEdit3->text(), QStringLiteral("JOÃO DAS NEVES"));
    EXPECT_EQ(w.E_FONE->text(), QStringLiteral("1199"));
    w.DBEdit2->setText(QStringLiteral("12"));
    w.RxDBCalcEdit1->setText(QStringLiteral("150,25"));
    // refused: no bank; the fields keep what was typed
    EXPECT_FALSE(w.BTN_SALVARClick());
    EXPECT_EQ(msgs.last(), kMsgSemBanco);
    EXPECT_EQ(w.RxDBCalcEdit1->text(), QStringLiteral("150,25"));
    w.DBComboBox1->setCurrentIndex(0);
    EXPECT_FALSE(w.BTN_SALVARClick());
    EXPECT_EQ(msgs.last(), kMsgSemData);
    // a first date of today is questioned; No keeps the operator on the date
    w.DBDateEdit2->setText(qv::formatDate(j.hoje));
    EXPECT_FALSE(w.DBDateEdit2Exit());
    EXPECT_EQ(msgs.last(), kPerguntaDataHoje);
    msgs.shown();
    w.DBDateEdit2->setText(qv::formatDate(j.hoje.addDays(1)));
    qv::Messages::clearShown();
    EXPECT_TRUE(w.DBDateEdit2Exit());
    EXPECT_TRUE(msgs.texts().isEmpty());
    w.DBEdit5->setText(QStringLiteral("000900"));
    w.ComboBox1->setCurrentIndex(2);   // three cheques
    ASSERT_TRUE(w.BTN_SALVARClick());
    EXPECT_EQ(valor(j.c, QStringLiteral("SELECT LIST(N_CHQ, ',') FROM (SELECT N_CHQ FROM CHEQUES_PRE WHERE CODCLI_CHQ = 5 "
                                        "ORDER BY N_CHQ)")),
              QStringLiteral("900,901,902"));
    // after the save: the customer's cheques, browsing state
    EXPECT_EQ(w.CDS_CONSCHEQ().recordCount(), 3);
    EXPECT_EQ(w.LBL_TOTAL->text(), QStringLiteral("R$ 450,75"));
    EXPECT_TRUE(w.btn_novo->isEnabled());

    // click a row, then deposit it: the list is read again on the same cheque
    QTest::mouseClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, w.DBGrid1->visualRect(w.DBGrid1->model()->index(1, 0)).center());
    const qint64 id = w.CDS_CONSCHEQ().value(QStringLiteral("AUTCOD_CHQ")).toLongLong();
    w.marcarDepositado();
    EXPECT_EQ(w.CDS_CONSCHEQ().value(QStringLiteral("AUTCOD_CHQ")).toLongLong(), id);
    EXPECT_EQ(w.CDS_CONSCHEQ().value(QStringLiteral("VEZ")).toString(), QStringLiteral("1ª"));
    w.marcarDepositado();
    EXPECT_EQ(w.CDS_CONSCHEQ().value(QStringLiteral("VEZ")).toString(), QStringLiteral("2ª"));

    // change it: a new value, saved on the same row
    w.alterarCheque();
    EXPECT_EQ(w.RxDBCalcEdit1->text(), QStringLiteral("150,25"));
    w.RxDBCalcEdit1->setText(QStringLiteral("99,90"));
    ASSERT_TRUE(w.BTN_SALVARClick());
    EXPECT_EQ(valor(j.c, QStringLiteral("SELECT COUNT(*) FROM CHEQUES_PRE")), QStringLiteral("4"));
    EXPECT_EQ(w.CDS_CONSCHEQ().value(QStringLiteral("AUTCOD_CHQ")).toLongLong(), id);
    EXPECT_EQ(w.LBL_TOTAL->text(), QStringLiteral("R$ 400,40"));

    // the searches: no kind, no dates, then a kind between two dates
    w.ComboBox2->setCurrentIndex(-1);
    w.btn_pesquisarClick();
    EXPECT_EQ(msgs.last(), kMsgEscolhaTipo);
    w.ComboBox2->setCurrentIndex(0);
    w.DateEdit1->clear();
    w.btn_pesquisarClick();
    EXPECT_EQ(msgs.last(), kMsgInformeDatas);
    w.DateEdit1->setText(qv::formatDate(j.hoje));
    w.DateEdit2->setText(qv::formatDate(j.hoje.addMonths(1)));
    w.btn_pesquisarClick();
    EXPECT_EQ(w.CDS_CONSCHEQ().recordCount(), 2);   // today's and the first of the series
    w.Button5Click();
    w.exportarCheques();
    EXPECT_EQ(j.impressos, QStringList{"RELATÓRIO DE CHEQUES VENCENDO"});
    EXPECT_EQ(j.exportados, QStringList{"Cheques Bom entre: entre 18/06/2025 e 18/07/2025 - Quorvel (2)"});

    // the registered customer's search goes to C_CHEQUES_PESQ and paints the name red
    w.pesquisaClienteCadastrado();
    EXPECT_EQ(j.destinoPesquisa, QStringLiteral("C_CHEQUES_PESQ"));
    EXPECT_EQ(w.CDS_CONSCHEQ().recordCount(), 3);
    EXPECT_EQ(w.ED_CLIENTE->palette().color(QPalette::Base), QColor(Qt::red));
    j.grab("cheques.png");
}

TEST(JanelaCheques, FalhaNaSerieNaoGravaNada)
{
    Janela j;
    auto &w = *j.w;
    w.prepararCheques();
    j.c.exec(QStringLiteral("CREATE TRIGGER T_FALHA FOR CHEQUES_PRE BEFORE INSERT AS BEGIN "
                            "IF (NEW.N_CHQ = '3') THEN NEW.VALOR_CHQ = 1 / 0; END"));
    qv::ScriptedMessages msgs(true);
    w.btn_novoClick();
    w.DBEdit3->setText(QStringLiteral("ANA"));
    w.RxDBCalcEdit1->setText(QStringLiteral("10"));
    w.DBComboBox1->setCurrentIndex(1);
    w.DBDateEdit2->setText(QStringLiteral("10/07/2025"));
    w.DBEdit5->setText(QStringLiteral("1"));
    w.ComboBox1->setCurrentIndex(4);
    EXPECT_FALSE(w.BTN_SALVARClick());
    EXPECT_EQ(msgs.last(), kMsgProcessoCancelado);
    EXPECT_EQ(valor(j.c, QStringLiteral("SELECT COUNT(*) FROM CHEQUES_PRE")), QStringLiteral("0"));
    // still in the entry, the typing intact: the operator changes the number and retries
    EXPECT_TRUE(w.BTN_SALVAR->isEnabled());
    EXPECT_EQ(w.DBEdit3->text(), QStringLiteral("ANA"));
    w.DBEdit5->setText(QStringLiteral("10"));
    EXPECT_TRUE(w.BTN_SALVARClick());
    EXPECT_EQ(valor(j.c, QStringLiteral("SELECT COUNT(*) FROM CHEQUES_PRE")), QStringLiteral("5"));
}

TEST(JanelaCartoes, IncluirRecusarExcluirEReceber)
{
    Janela j;
    auto &w = *j.w;
    w.prepararCartoes();
    EXPECT_TRUE(w.modoCartao());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("QUORVEL - CONTROLE DE CARTÕES DE CRÉDITOS"));
    EXPECT_EQ(w.CMB_MES->currentText(), QStringLiteral("JUNHO"));
    EXPECT_EQ(w.CMB_CARTAO->currentText(), kTodos);
    EXPECT_EQ(w.LBL_TOTALVENDAS->text(), QStringLiteral("R$ 0,00"));

    qv::ScriptedMessages msgs(true);
    w.BTN_IncluirClick();
    EXPECT_FALSE(w.BTN_Incluir->isEnabled());
    EXPECT_EQ(w.CMB_LISTACARTAO->count(), 1);
    w.CMB_LISTACARTAO->setCurrentIndex(0);
    w.DB_VALOR->setText(QStringLiteral("300,00"));
    w.DBC_TIPO->setCurrentText(QStringLiteral("D"));
    w.DBC_NPARC->setCurrentIndex(2);
    EXPECT_FALSE(w.Button7Click());
    EXPECT_EQ(msgs.last(), kMsgDebitoParcelado);
    EXPECT_EQ(msgs.shown().back().icon, qv::MsgIcon::Error);
    w.DBC_TIPO->setCurrentText(QStringLiteral("C"));
    w.DBData->setText(QStringLiteral("15/05/2025"));
    ASSERT_TRUE(w.Button7Click());
    EXPECT_EQ(msgs.last(), kMsgCartaoGravado);
    EXPECT_FALSE(w.Panel_incluircartao->isVisibleTo(&w));
    EXPECT_EQ(valor(j.c, QStringLiteral("SELECT COD_CART FROM CTL_CARTAO")), QStringLiteral("3"));
    w.CMB_MES->setCurrentIndex(4);
    w.listarVendas();
    EXPECT_EQ(w.LBL_TOTALVENDAS->text(), QStringLiteral("R$ 300,00"));

    // receivables: no month chosen yet
    w.Btn_PequisaCartClick();
    EXPECT_EQ(msgs.last(), kMsgInformeMes);
    EXPECT_EQ(w.CDS_CONSCARTAO().isOpen(), false);
    w.CMB_MESREC->setCurrentIndex(5);   // June: instalment 1/3
    w.Btn_PequisaCartClick();
    EXPECT_EQ(w.CDS_CONSCARTAO().recordCount(), 1);
    EXPECT_EQ(w.CDS_CONSCARTAO().value(QStringLiteral("PARC")).toString(), QStringLiteral("1/3"));
    EXPECT_EQ(w.LBL_TOTALARECEBER->text(), QStringLiteral("R$ 96,00"));
    w.anoRecebimentos(1);   // one year on, no new search
    EXPECT_EQ(w.ed_ano2->text(), QStringLiteral("2026"));
    EXPECT_EQ(w.LBL_TOTALARECEBER->text(), QStringLiteral("R$ 96,00"));
    w.cmb_tipocartao->setCurrentIndex(1);
    w.Btn_PequisaCartClick();
    EXPECT_EQ(w.LBL_TOTALARECEBER->text(), QStringLiteral("R$ 0,00"));
    w.anoRecebimentos(-1);
    w.cmb_tipocartao->setCurrentIndex(0);
    w.Btn_PequisaCartClick();
    w.Button3Click();
    w.Button4Click();
    w.exportarVendas();
    w.exportarRecebimentos();
    EXPECT_EQ(j.impressos, (QStringList{"Relatório de Vendas à Cartão", "Relatório de vendas à cartão"}));
    EXPECT_EQ(j.exportados, (QStringList{"Cartão Todos Mês: MAIO Ano: 2025 - Quorvel (1)",
                                         "Recebimento de Cartão Todos Mês: JUNHO Ano: 2025 - Quorvel (1)"}));
    j.grab("cartoes.png");

    // deleting the month's sales
    w.excluirVendasDoMes();
    EXPECT_EQ(valor(j.c, QStringLiteral("SELECT COUNT(*) FROM CTL_CARTAO")), QStringLiteral("0"));
    EXPECT_EQ(w.LBL_TOTALVENDAS->text(), QStringLiteral("R$ 0,00"));
}

TEST(JanelaCartoes, ModoBaixaDevolveSemGravar)
{
    Janela j;
    LancamentoCartao inicial;
    inicial.valor = qv::Decimal::fromScaled(12345, 2);
    inicial.pedido = QStringLiteral("55");
    inicial.proprietario = QStringLiteral("CARLOS");
    inicial.tipo = QStringLiteral("C");
    auto &w = *j.w;
    w.prepararBaixa(inicial);
    EXPECT_TRUE(w.modoBaixa());
    EXPECT_FALSE(w.Btn_PequisaCart->isEnabled());
    EXPECT_FALSE(w.CDS_CARTAO().isOpen());   // no lists in the settlement's dialog
    EXPECT_EQ(w.DB_VALOR->text(), QStringLiteral("123,45"));
    qv::ScriptedMessages msgs;
    EXPECT_FALSE(w.Button7Click());            // no card yet
    EXPECT_EQ(msgs.last(), kMsgSemCartao);
    w.CMB_LISTACARTAO->setCurrentIndex(0);
    w.DBC_NPARC->setCurrentIndex(1);
    j.grab("baixa.png");
    ASSERT_TRUE(w.Button7Click());
    ASSERT_TRUE(w.lancamentoBaixa());
    EXPECT_EQ(w.lancamentoBaixa()->valor, inicial.valor);
    EXPECT_EQ(w.lancamentoBaixa()->codCartao, QStringLiteral("3"));
    EXPECT_EQ(w.lancamentoBaixa()->parcelas, 2);
    EXPECT_EQ(w.lancamentoBaixa()->emissao, j.hoje);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(valor(j.c, QStringLiteral("SELECT COUNT(*) FROM CTL_CARTAO")), QStringLiteral("0"));

    // "Cancelar" hands back nothing
    Janela k;
    k.w->prepararBaixa(inicial);
    k.w->CMB_LISTACARTAO->setCurrentIndex(0);
    k.w->Button8Click();
    EXPECT_FALSE(k.w->lancamentoBaixa());
    EXPECT_EQ(k.w->result(), QDialog::Rejected);
}

TEST(JanelaCheques, TeclasDeCadaModo)
{
    Janela j;
    auto &w = *j.w;
    w.prepararCheques();
    w.show();
    QApplication::setActiveWindow(&w);
    QTest::keyClick(&w, Qt::Key_F4);   // "&NOVO (F4)"
    EXPECT_TRUE(w.BTN_SALVAR->isEnabled());
    // Enter walks from the customer code to the next field, never closes the window
    w.E_CODCLI->setFocus();
    QTest::keyClick(w.E_CODCLI, Qt::Key_Return);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.DBEdit2->hasFocus());
    w.btn_cancelarClick();

    // in card mode F4 and F5 do nothing; F2 closes
    Janela k;
    k.w->prepararCartoes();
    k.w->show();
    QApplication::setActiveWindow(k.w.get());
    QTest::keyClick(k.w.get(), Qt::Key_F4);
    EXPECT_FALSE(k.w->BTN_SALVAR->isEnabled());
    QTest::keyClick(k.w.get(), Qt::Key_F2);
    EXPECT_FALSE(k.w->isVisible());
}
