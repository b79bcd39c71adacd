// The undo and deletion commands as the windows reach them through the window registry:
// the settlement window's popup command from the window itself, the receivables window's
// commands by their registry names, each with its scripted answers, right, log lines and
// failure message.
#include "lojabaixa.h"

#include "qv/finance/receivables/tform_receber.h"
#include "qv/finance/settlement/tform_baixarec.h"
#include "qv/finance/settlementundo/registro.h"
#include "qv/finance/settlementundo/settlementundo.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/operators/operatorsession.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>

using namespace baixatest;
using namespace qv::finance::settlement;
using namespace qv::finance::settlementundo;

namespace {

struct Comandos : ComOperador
{
    void SetUp() override
    {
        ComOperador::SetUp();
        sessao.PermAltReceber = 1;
        estado.cfg.CfgMon = 1;
        registrarComandosRetirada(qv::mainwindow::RegistroJanelas::global());
    }

    void baixar(int lanc) { ASSERT_TRUE(ReceivableSettlement(l.con()).gravar(l.baixa(lanc)).gravada()); }
    bool aberta(int lanc)
    {
        return l.linhas(QStringLiteral("SELECT DATAPAG_REC FROM RECEBER WHERE LANC_REC = %1").arg(lanc))
               == QStringList{QString()};
    }
    QStringList monit()
    {
        QStringList r;
        for (const QString &t : l.linhas(QStringLiteral("SELECT RASTREIO_MON FROM MONIT")))
            for (const QString &linha : t.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                r << linha.mid(linha.indexOf(QStringLiteral("  ")) + 2).trimmed();
        return r;
    }
    void abrir(const char *nome, int lanc)
    {
        qv::mainwindow::ContextoJanela c{QString::fromLatin1(nome), {}, l.t.dm, estado, nullptr,
                                         {{QStringLiteral("LANC_REC"), lanc}}};
        qv::mainwindow::RegistroJanelas::global().abrir(c);
    }
};

qv::Messages::Script responder(bool sim)
{
    return [sim](const qv::MessageRecord &m) {
        return m.question ? (sim ? qv::MsgAnswer::Yes : qv::MsgAnswer::No) : qv::MsgAnswer::Ok;
    };
}

} // namespace

TEST_F(Comandos, TheSettlementWindowUndoesTheSelectedRowAndReloadsItsList)
{
    baixar(lancs[0]);
    TForm_baixarec w(l.t.dm, estado);
    w.hoje = kHoje;
    w.abrirJanela = [&](const QString &janela, const QString &comando, const QVariantMap &x) {
        qv::mainwindow::ContextoJanela c{janela, comando, l.t.dm, estado, &w, x};
        qv::mainwindow::RegistroJanelas::global().abrir(c);
    };
    w.show();
    w.E_CODCLIENTE->setText(QStringLiteral("1"));
    w.E_CODCLIENTEExit();
    const auto tomar = [&] { ASSERT_TRUE(w.CDS_BAIXAREC.locate(QStringLiteral("LANC_REC"), lancs[0])); };

    // No: nothing; Yes without the right: the refusal after the question, nothing
    {
        qv::ScriptedMessages msgs(responder(false));
        tomar();
        w.RetirarBaixadessaparcela1Click();
        ASSERT_EQ(msgs.shown().size(), 1u);
        EXPECT_EQ(msgs.shown()[0].text, kPerguntaRetirarBaixa);
        EXPECT_EQ(msgs.shown()[0].icon, qv::MsgIcon::Error);
        EXPECT_TRUE(msgs.shown()[0].defaultNo);
    }
    sessao.PermAltReceber = 0;
    {
        qv::ScriptedMessages msgs(responder(true));
        tomar();
        w.RetirarBaixadessaparcela1Click();
        EXPECT_EQ(msgs.texts(), (QStringList{kPerguntaRetirarBaixa, kMsgSemPermissaoRetirar}));
    }
    EXPECT_FALSE(aberta(lancs[0]));
    EXPECT_TRUE(monit().isEmpty());

    // with the right: reopened, one log line, the list shows it open
    sessao.PermAltReceber = 1;
    {
        qv::ScriptedMessages msgs(responder(true));
        tomar();
        w.RetirarBaixadessaparcela1Click();
        EXPECT_EQ(msgs.texts(), QStringList{kPerguntaRetirarBaixa});
    }
    EXPECT_TRUE(aberta(lancs[0]));
    EXPECT_EQ(monit(), QStringList{QStringLiteral(
                           "RETIRARAM A BAIXA DA PARCELA N: 1Pedido: 10 VALOR 50,00  DO CLIENTE: 1  MARIA APARECIDA")});
    ASSERT_TRUE(w.CDS_BAIXAREC.locate(QStringLiteral("LANC_REC"), lancs[0]));
    EXPECT_TRUE(w.CDS_BAIXAREC.value(QStringLiteral("DATAPAG_REC")).isNull());
}

TEST_F(Comandos, TheReceivablesWindowUndoesAndDeletesFromBothPopups)
{
    baixar(lancs[0]);
    qv::finance::receivables::ContextoReceber x;
    x.hoje = kHoje;
    x.permAltReceber = x.permMovgRc = 1;
    qv::finance::receivables::TForm_receber *janela = nullptr;
    x.abrirJanela = [&](const QString &nome, const QString &comando, const QVariantMap &extras) {
        qv::mainwindow::ContextoJanela c{nome, comando, l.t.dm, estado, janela, extras};
        qv::mainwindow::RegistroJanelas::global().abrir(c);
    };
    qv::finance::receivables::TForm_receber w(l.con(), std::move(x));
    janela = &w;
    w.show();
    w.Edit1->setText(QStringLiteral("1"));
    w.RadioButton4->setChecked(true);   // all the customer's instalments, settled ones too
    w.Edit1Exit();
    const auto acao = [&](int lanc, const QString &texto) {
        ASSERT_TRUE(w.CDS_CONSLANC().locate(QStringLiteral("LANC_REC"), lanc));
        for (QAction *a : w.PopupMenu1->actions())
            if (a->text() == texto)
                a->trigger();
    };

    qv::ScriptedMessages msgs(responder(true));
    acao(lancs[0], QStringLiteral("Retirar a Baixa dessa parcela"));
    EXPECT_EQ(msgs.texts(), QStringList{kPerguntaRetirarBaixaReceber});
    EXPECT_TRUE(aberta(lancs[0]));
    // the list was read again: the row shows open
    ASSERT_TRUE(w.CDS_CONSLANC().locate(QStringLiteral("LANC_REC"), lancs[0]));
    EXPECT_TRUE(w.CDS_CONSLANC().value(QStringLiteral("DATAPAG_REC")).isNull());

    const int antes = w.CDS_CONSLANC().recordCount();
    acao(lancs[2], QStringLiteral("Excluir lançamento"));
    EXPECT_EQ(msgs.texts().last(), kPerguntaExcluir);
    EXPECT_EQ(w.CDS_CONSLANC().recordCount(), antes - 1);
    EXPECT_FALSE(w.CDS_CONSLANC().locate(QStringLiteral("LANC_REC"), lancs[2]));

    // the general list: the settlement of May's movement undone, the query run again
    baixar(lancs[1]);
    w.mostrarPagina(1);
    w.DateEdit1->setText(QStringLiteral("01/05/2026"));
    w.DateEdit2->setText(QStringLiteral("31/05/2026"));
    w.RDB1->click();
    w.BTN_CONSULTAGERALClick();
    ASSERT_TRUE(w.CDS_RECGERAL().locate(QStringLiteral("LANC_REC"), lancs[1]));
    for (QAction *a : w.PopupMenu2->actions())
        if (a->text() == QStringLiteral("Retirar a Baixa dessa Parcela"))
            a->trigger();
    EXPECT_EQ(msgs.texts().last(), kPerguntaRetirarBaixaReceber);
    EXPECT_TRUE(aberta(lancs[1]));
    // due 05/05/2026, it stays in May's list, open now
    ASSERT_TRUE(w.CDS_RECGERAL().locate(QStringLiteral("LANC_REC"), lancs[1]));
    EXPECT_TRUE(w.CDS_RECGERAL().value(QStringLiteral("DATAPAG_REC")).isNull());
}

TEST_F(Comandos, TheReceivablesListsUndoAndDeleteByTheirRegistryNames)
{
    const struct
    {
        const char *nome;
        bool baixada;          // settled before the command
        QStringList log;       // with CfgMon on
    } casos[] = {
        {"TForm_receber.RetirarBaixa", true,
         {QStringLiteral("RETIRAM A BAIXA DA PARCELA Nº: 1Pedido: 10  DO CLIENTE: 1  MARIA APARECIDA"),
          QStringLiteral("RETIRARAM A BAIXA DO LANÇAMETO: %1 DE VALOR:  50,00")}},
        {"TForm_receber.RetirarBaixaGeral", true,
         {QStringLiteral("RETIRAM A BAIXA DA PARCELA Nº: 1Pedido: 10VALOR: 50,00 DO  CLIENTE: 1  MARIA APARECIDA")}},
        {"TForm_receber.ExcluirLancamento", false,
         {QStringLiteral("EXCLUIRAM A PARCELA Nº: 1 Pedido: 00010 VALOR:  50,00  DO CLIENTE: 1  MARIA APARECIDA")}},
    };
    const QString descr = l.linhas(QStringLiteral("SELECT DESCR_REC FROM RECEBER WHERE LANC_REC = %1").arg(lancs[0])).value(0);
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        l.ddl(QStringLiteral("DELETE FROM MONIT"));
        if (c.baixada)
            baixar(lancs[0]);
        const QStringList antes = l.retrato();
        // the right is checked before the question
        sessao.PermAltReceber = 0;
        {
            qv::ScriptedMessages msgs(responder(true));
            abrir(c.nome, lancs[0]);
            ASSERT_EQ(msgs.shown().size(), 1u);
            EXPECT_FALSE(msgs.shown()[0].question);
        }
        sessao.PermAltReceber = 1;
        {
            qv::ScriptedMessages msgs(responder(false));
            abrir(c.nome, lancs[0]);
            ASSERT_EQ(msgs.shown().size(), 1u);
            EXPECT_TRUE(msgs.shown()[0].question);
        }
        EXPECT_EQ(l.retrato(), antes);
        {
            qv::ScriptedMessages msgs(responder(true));
            abrir(c.nome, lancs[0]);
            EXPECT_EQ(msgs.shown().size(), 1u) << msgs.texts().join(QLatin1Char('|')).toStdString();
        }
        QStringList log = c.log;
        for (QString &t : log)
            if (t.contains(QStringLiteral("%1")))
                t = t.arg(descr);
        EXPECT_EQ(monit(), log);
        if (c.baixada)
            EXPECT_TRUE(aberta(lancs[0]));
        else
            EXPECT_EQ(l.linhas(QStringLiteral("SELECT COUNT(*) FROM RECEBER WHERE LANC_REC = %1").arg(lancs[0])),
                      QStringList{QStringLiteral("0")});
    }
}

TEST_F(Comandos, AFailureShowsItsStepAndTheDatabaseText)
{
    baixar(lancs[0]);
    l.recusarTabela(QStringLiteral("RECEBER"));
    const QStringList antes = l.retrato();
    qv::ScriptedMessages msgs(responder(true));
    abrir("TForm_receber.RetirarBaixa", lancs[0]);
    ASSERT_EQ(msgs.shown().size(), 2u);
    EXPECT_TRUE(msgs.shown()[1].text.startsWith(kMsgFalhaExclusao + QLatin1Char(' ')));
    EXPECT_TRUE(msgs.shown()[1].text.contains(QStringLiteral("recusado pelo teste")));
    EXPECT_EQ(l.retrato(), antes);
    EXPECT_TRUE(monit().isEmpty());
}

TEST_F(Comandos, WithTheActivityLogOffNoLineIsWritten)
{
    estado.cfg.CfgMon = 0;
    baixar(lancs[0]);
    qv::ScriptedMessages msgs(responder(true));
    abrir("TForm_baixarec.RetirarBaixa", lancs[0]);
    abrir("TForm_receber.ExcluirLancamento", lancs[1]);
    EXPECT_TRUE(aberta(lancs[0]));
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT COUNT(*) FROM RECEBER WHERE LANC_REC = %1").arg(lancs[1])),
              QStringList{QStringLiteral("0")});
    EXPECT_TRUE(monit().isEmpty());
}
