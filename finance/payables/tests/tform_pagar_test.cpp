// The payables window offscreen, as an operator uses it: a new entry of three monthly
// instalments confirmed after the first due date's question, a failing write that keeps the
// entry open, the supplier list over its options, a change refused without the right and then
// made, the settlement window called from the list, the undo and the deletion with their log
// lines, and the opening for F5 through the registry.
#include "janelapagar.h"

#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/payables/registro.h"
#include "qv/finance/payables/tform_pagar.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace qv::finance::payables;

namespace {

using namespace pagartest;

struct JanelaPagar : JanelaBase
{
    void SetUp() override
    {
        JanelaBase::SetUp();
        t.dm.CONEX.exec(QStringLiteral("INSERT INTO CATEGORIA_DESP (NOME_CAT, USO) VALUES ('MERCADORIA', 0)"));
        t.dm.CONEX.exec(QStringLiteral("INSERT INTO CATEGORIA_DESP (NOME_CAT, USO) VALUES ('SALÁRIOS', 1)"));
    }
    QStringList linhas()
    {
        qv::db::Transaction tr(t.dm.CONEX, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, QStringLiteral("SELECT N_PARC_PAG, VLR_PAG, VENC_PAG, PROTESTA, CATEGORIA_PAG, TOTAL_PAG "
                                           "FROM PAGAR ORDER BY LANC_PAG"));
        q.execute();
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(q.value(0).toString(), qv::formatNumber(qv::db::toDecimal(q.value(1))),
                          qv::formatDate(q.value(2).toDate()), q.value(3).toString(), q.value(4).toString(),
                          q.isNull(5) ? QStringLiteral("-") : qv::formatNumber(qv::db::toDecimal(q.value(5))));
        return r;
    }
};

} // namespace

TEST_F(JanelaPagar, LancaAlteraBaixaRetiraEExclui)
{
    qv::ScriptedMessages msgs(true);
    TForm_pagar w(t.dm, estado);
    w.hoje = kHoje;
    w.show();
    // categories of payables only
    EXPECT_GE(w.DBComboBox1->findText(QStringLiteral("MERCADORIA")), 0);
    EXPECT_EQ(w.DBComboBox1->findText(QStringLiteral("SALÁRIOS")), -1);

    // F4 with the supplier looked at: the entry opens with its code
    w.Edit1->setText(QStringLiteral("7"));
    w.Pesquisa_fornecedor();
    EXPECT_EQ(w.Label2->text(), QStringLiteral("DISTRIBUIDORA SÃO JOÃO"));
    w.btn_novoClick();
    EXPECT_EQ(w.btn_novo->text(), kCancelar);
    EXPECT_EQ(w.DBEdit5->text(), QStringLiteral("7"));
    EXPECT_TRUE(w.DBEdit5Exit());
    w.DBComboBox5->setCurrentText(QStringLiteral("A Prazo"));
    w.DBComboBox6->setCurrentText(QStringLiteral("3"));
    w.DBComboBox6Exit();
    w.C_VALOR1->setText(QStringLiteral("150,00"));
    w.C_VALOR1Exit();
    EXPECT_EQ(w.C_VALORDEMAIS->text(), QStringLiteral("150,00"));   // copied on leaving
    w.C_VALORDEMAIS->setText(QStringLiteral("100,00"));
    w.ComboBox5->setCurrentText(QString::fromUtf8("01 MÊS"));
    w.DBDateEdit1->setText(QStringLiteral("18/06/2025"));   // today: the question
    w.DBComboBox1->setCurrentText(QStringLiteral("MERCADORIA"));
    w.DBComboBox3->setEditText(QStringLiteral("30"));

    // a failing write keeps the entry as typed and does not say it was stored
    auto ddl = [&](const QString &sql) {
        qv::db::runInTransaction(t.dm.CONEX, [&](qv::db::Transaction &tr) { qv::db::execute(tr, sql); });
    };
    ddl(QStringLiteral("CREATE EXCEPTION E_TESTE 'recusado pelo teste'"));
    ddl(QStringLiteral("CREATE TRIGGER T_TESTE FOR PAGAR ACTIVE BEFORE INSERT POSITION 5 AS "
                       "BEGIN IF (NEW.N_PARC_PAG = '3') THEN EXCEPTION E_TESTE; END"));
    qv::Messages::clearShown();
    w.BitBtn1Click();
    ASSERT_EQ(msgs.texts().size(), 2);
    EXPECT_EQ(msgs.texts()[0], kPerguntaVencimento);
    EXPECT_TRUE(msgs.texts()[1].startsWith(kMsgFalhaGravar));
    EXPECT_TRUE(linhas().isEmpty());
    EXPECT_EQ(w.btn_novo->text(), kCancelar);
    EXPECT_EQ(w.C_VALOR1->text(), QStringLiteral("150,00"));

    ddl(QStringLiteral("DROP TRIGGER T_TESTE"));
    qv::Messages::clearShown();
    w.BitBtn1Click();
    EXPECT_EQ(msgs.texts(), (QStringList{kPerguntaVencimento, kMsgGravado}));
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("1 150,00 18/06/2025 30D MERCADORIA -"),
                                     QStringLiteral("2 100,00 18/07/2025 30D MERCADORIA -"),
                                     QStringLiteral("3 100,00 18/08/2025 30D MERCADORIA -")}));
    EXPECT_EQ(w.btn_novo->text(), kNovoLancamento);
    ASSERT_EQ(w.DBGrid1->rowCount(), 3);
    EXPECT_EQ(w.Label20->text(), QStringLiteral("TOTAL A VENCER"));
    EXPECT_EQ(w.LBL_TOTALREC2->text(), QStringLiteral("R$ 350,00"));
    grab(w, "pagar_lancado");

    // a click on the value's title sorts by it; on the due date's, back
    w.ordenarPor(3);
    EXPECT_EQ(w.DBGrid1->item(0, 1)->text(), QStringLiteral("2"));
    EXPECT_EQ(w.DBGrid1->item(2, 1)->text(), QStringLiteral("1"));
    w.ordenarPor(4);
    EXPECT_EQ(w.DBGrid1->item(0, 1)->text(), QStringLiteral("1"));

    // the change of the second: refused without the right, then to 120,00
    w.DBGrid1->setCurrentCell(1, 0);
    qv::Messages::clearShown();
    w.Alterarlanamento1Click();
    EXPECT_EQ(msgs.texts(), QStringList{kMsgSemPermissaoAlterar});
    sessao.PermAltPagar = 1;
    w.Alterarlanamento1Click();
    EXPECT_EQ(w.ModoAlteracao, 1);
    EXPECT_EQ(w.C_VALORDEMAIS->text(), QStringLiteral("100,00"));
    EXPECT_FALSE(w.C_VALOR1->isEnabled());
    w.C_VALORDEMAIS->setText(QStringLiteral("120,00"));
    w.BitBtn1Click();
    EXPECT_EQ(linhas().value(1), QStringLiteral("2 120,00 18/07/2025 30D MERCADORIA -"));
    EXPECT_EQ(w.ModoAlteracao, 0);

    // the first settled from the list in full, then undone, then deleted
    w.DBGrid1->setCurrentCell(0, 0);
    w.mostrarBaixa = [](TForm_baixaPag &b) {
        EXPECT_EQ(b.C_Valor->text(), QStringLiteral("150,00"));
        EXPECT_EQ(b.Edit3->text(), QStringLiteral("1"));
        b.Button1Click();
    };
    w.dbaixa1Click();
    EXPECT_EQ(linhas().value(0), QStringLiteral("1 150,00 18/06/2025 30D MERCADORIA 150,00"));
    EXPECT_EQ(w.DBGrid1->rowCount(), 2);   // open ones only
    w.RadioToda->setChecked(true);
    w.consulta_pag();
    ASSERT_EQ(w.DBGrid1->rowCount(), 3);
    EXPECT_EQ(w.LBL_TOTALREC1->text(), QStringLiteral("R$ 220,00"));
    EXPECT_EQ(w.LBL_TOTALREC2->text(), QStringLiteral("R$ 150,00"));
    estado.cfg.CfgMon = 1;
    w.DBGrid1->setCurrentCell(0, 0);
    w.RetiraraBaixadessaDuplicata1Click();
    EXPECT_EQ(linhas().value(0), QStringLiteral("1 150,00 18/06/2025 30D MERCADORIA 0,00"));
    w.DBGrid1->setCurrentCell(0, 0);
    w.Excluirlanamento1Click();
    EXPECT_EQ(linhas().size(), 2);
    EXPECT_EQ(w.DBGrid1->rowCount(), 2);
    // both in the activity log
    QString log;
    {
        qv::db::Transaction tr(t.dm.CONEX, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, QStringLiteral("SELECT RASTREIO_MON FROM MONIT"));
        q.execute();
        while (q.next())
            log += q.value(0).toString() + QLatin1Char('\n');
    }
    EXPECT_TRUE(log.contains(QStringLiteral("RETIRARAM UMA BAIXA DO CONTAS A PAGAR, PARCELA Nº: 1Doc. de Nº:   DO "
                                            "FORNECEDOR: 7  DISTRIBUIDORA SÃO JOÃO")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("EXCLUIRAM UMA DUPLICATA/BOLETO DO CONTAS A PAGAR, PARCELA Nº: 1 Doc. de Nº: "
                                            "  DO FORNECEDOR: 7  DISTRIBUIDORA SÃO JOÃO")))
        << log.toStdString();
}

TEST_F(JanelaPagar, ChecagensEmOrdem)
{
    // each refusal answers No to the question; nothing is written
    qv::ScriptedMessages msgs(false);
    TForm_pagar w(t.dm, estado);
    w.hoje = kHoje;
    w.show();
    w.btn_novoClick();
    w.BitBtn1Click();
    EXPECT_EQ(msgs.last(), kMsgSemFornecedor);
    w.DBEdit5->setText(QStringLiteral("7"));
    w.BitBtn1Click();
    EXPECT_EQ(msgs.last(), kMsgSemParcelas);
    w.DBComboBox6->setCurrentText(QStringLiteral("1"));
    w.DBComboBox6Exit();
    EXPECT_FALSE(w.C_VALORDEMAIS->isEnabled());
    w.ComboBox5->setCurrentIndex(0);
    w.ComboBox5Change();
    EXPECT_EQ(msgs.last(), kMsgSemIntervalo);
    EXPECT_EQ(w.ComboBox5->currentIndex(), -1);
    w.BitBtn1Click();                               // empty date: the question, No
    EXPECT_EQ(msgs.last(), kPerguntaVencimento);
    EXPECT_TRUE(linhas().isEmpty());
    w.DBEdit5->setText(QStringLiteral("99"));
    EXPECT_FALSE(w.DBEdit5Exit());
    EXPECT_EQ(msgs.last(), kMsgFornecedorInexistente);
    // cancel: back to browsing
    w.btn_novoClick();
    EXPECT_EQ(w.btn_novo->text(), kNovoLancamento);
    EXPECT_TRUE(w.DBEdit5->isReadOnly());
    // the registry opens the window for F5
    auto &reg = qv::mainwindow::RegistroJanelas::global();
    registrarJanelasPagar(reg);
    estado.PagarViaPainel = 1;
    bool abriu = false;
    QTimer::singleShot(0, [&] {
        for (QWidget *x : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<TForm_pagar *>(x); p && p->isVisible()) {
                abriu = p->Edit1->text().isEmpty() && p->btn_novo->text() == kNovoLancamento;
                p->close();
            }
    });
    qv::mainwindow::ContextoJanela f5{QStringLiteral("TForm_pagar"), QStringLiteral("CadastroConsulta1Click"), t.dm,
                                      estado, nullptr, {}};
    EXPECT_TRUE(reg.abrir(f5));
    EXPECT_TRUE(abriu);
    EXPECT_EQ(estado.PagarViaPainel, 0);   // reset when the window closes
}

// "Produtos Comprados dessa duplicata": the purchase behind the instalment through the registry.
TEST_F(JanelaPagar, ProdutosCompradosDaDuplicataPeloRegistro)
{
    t.dm.CONEX.exec(QStringLiteral("INSERT INTO PAGAR (LANC_PAG, COD_FOR_PAG, N_DOC_PAG, N_PARC_PAG, VLR_PAG, VENC_PAG) "
                                   "VALUES (501, 7, '4455', '1', 80, '2025-07-01')"));
    TForm_pagar w(t.dm, estado);
    QString janela, comando;
    QVariantMap extras;
    w.abrirJanela = [&](const QString &j, const QString &c, const QVariantMap &e) {
        janela = j;
        comando = c;
        extras = e;
    };
    w.Edit1->setText(QStringLiteral("7"));
    w.Pesquisa_fornecedor();
    ASSERT_GE(w.DBGrid1->rowCount(), 1);
    w.DBGrid1->setCurrentCell(0, 0);
    w.Produtos1->trigger();
    EXPECT_EQ(janela, QStringLiteral("TForm_Extra_infor"));
    EXPECT_EQ(comando, QStringLiteral("CompraEmpresa"));
    EXPECT_EQ(extras.value("CODFOR_COM").toString(), QStringLiteral("7"));
    EXPECT_EQ(extras.value("N_NF_COM").toString(), QStringLiteral("4455"));
}
