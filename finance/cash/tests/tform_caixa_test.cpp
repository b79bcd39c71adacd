// The cash book window offscreen: opened on today with the logged operator's item, the
// operator filter refused without the right, an entry typed, saved, changed and re-dated,
// the PIX refusal and warning, and the command as the main window runs it.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/cash/registro.h"
#include "qv/finance/cash/tform_caixa.h"
#include "qv/mainwindow/comandos.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QKeyEvent>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv::finance::cash;

namespace {

struct Janela
{
    Janela()
        : estado(sessao)
    {
        ana = qv::datamodule::inserirOperador(t.dm.CONEX, "ANA", "x", 3);
        beto = qv::datamodule::inserirOperador(t.dm.CONEX, "BETO", "x", 3);
        sessao.NomeOperador = "ANA";
        sessao.CodOperador = ana;
        sessao.NivelOperador = 3;
        sessao.PermAcCaixa = 1;
        estado.cfg.CfgMon = 1;
        t.dm.apontarMonitora(ana);
    }
    int contar(const QString &sql)
    {
        qv::db::Transaction tr(t.dm.CONEX, qv::db::TransactionMode::ReadOnly);
        return qv::db::selectValue(tr, sql).toInt();
    }
    qv::datamodule::TestDataModule t{1};
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado;
    int ana = 0, beto = 0;
};

void entrada(TForm_caixa &w, const QString &d, const QString &v, const QString &tipo, const QString &esp,
             const QString &cat)
{
    w.Edit1->setText(d);
    w.Edit2->setText(v);
    w.ComboBox1->setCurrentIndex(w.ComboBox1->findText(tipo));
    w.cmb_especie->setCurrentIndex(w.cmb_especie->findText(esp));
    w.CMB_CATEGORIA->setCurrentIndex(w.CMB_CATEGORIA->findText(cat));
}

} // namespace

TEST(TForm_caixa, OpensOnTodayWithTheOwnOperatorAndRefusesOthers)
{
    Janela j;
    qv::ScriptedMessages msgs(true);
    const QDate hoje = QDate::currentDate();
    TForm_caixa w(j.t.dm, j.estado, nullptr, hoje);
    w.show();
    EXPECT_EQ(w.windowTitle(), "QUORVEL [ CAIXA ]");
    EXPECT_EQ(w.DateTimePicker1->date(), hoje);
    EXPECT_EQ(w.ComboBox2->currentText(), QString("%1-ANA").arg(j.ana));
    EXPECT_EQ(w.ComboBox2->itemText(0), "Todos");
    EXPECT_EQ(w.tagOperador(), w.ComboBox2->currentIndex());
    EXPECT_EQ(w.BitBtn1->text(), "INCLUIR");
    EXPECT_EQ(w.cmb_especie->currentText(), "Dinheiro");
    EXPECT_EQ(w.Edit2->text(), "0,00");
    EXPECT_TRUE(w.Edit1->styleSheet().contains("253, 255, 225"));
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    EXPECT_EQ(w.LBL_NOMEDATA->text(), br.toString(hoje, "dddd, dd 'de' MMMM 'de' yyyy"));
    w.Edit1->setText("x");
    emit w.Edit1->textEdited("x");
    EXPECT_TRUE(w.Edit1->styleSheet().contains("white"));

    // another operator without the right: back to the own item with the text
    w.ComboBox2->setCurrentIndex(w.ComboBox2->findText(QString("%1-BETO").arg(j.beto)));
    w.ComboBox2Select(w.ComboBox2->currentIndex());
    EXPECT_EQ(msgs.last(), kSemAutorizacaoOutros);
    EXPECT_EQ(w.ComboBox2->currentIndex(), w.tagOperador());
    // with a supervisor's grant the choice goes through
    j.sessao.AutTempAcesso = 1;
    w.ComboBox2->setCurrentIndex(0);
    w.ComboBox2Select(0);
    EXPECT_EQ(w.ComboBox2->currentIndex(), 0);
    EXPECT_EQ(w.LBL_SALDO_OP->text(), " - ");
#ifdef QV_GRAB_DIR
    QDir().mkpath(QV_GRAB_DIR);
    w.grab().save(QString(QV_GRAB_DIR) + "/tform_caixa.png");
#endif
    EXPECT_LE(w.frameGeometry().width(), 1366);
    EXPECT_LE(w.frameGeometry().height(), 768);
}

TEST(TForm_caixa, EntryRefusedChangedRetriedChangedAndRedated)
{
    Janela j;
    bool sim = true;
    qv::ScriptedMessages msgs([&](const qv::MessageRecord &) { return sim ? qv::MsgAnswer::Yes : qv::MsgAnswer::No; });
    const QDate hoje = QDate::currentDate();
    TForm_caixa w(j.t.dm, j.estado, nullptr, hoje);
    w.show();
    // refuse (no category), change, retry
    entrada(w, "SANGRIA", "45,50", "D", "Dinheiro", "");
    EXPECT_FALSE(w.BitBtn1Click());
    EXPECT_EQ(msgs.last(), kInformeCategoria);
    EXPECT_EQ(w.Edit1->text(), "SANGRIA") << "nothing typed is lost";
    w.CMB_CATEGORIA->setCurrentIndex(w.CMB_CATEGORIA->findText("DIVERSOS"));
    ASSERT_TRUE(w.BitBtn1Click());
    EXPECT_EQ(msgs.last(), kLancamentoConcluido);
    EXPECT_TRUE(w.Edit1->text().isEmpty());
    EXPECT_EQ(w.LBL_DEB->text(), "45,50");
    EXPECT_EQ(w.LBL_SALDO_OP->text(), "-45,50");

    // a past day asks first; No writes nothing
    w.DateTimePicker1->setDate(hoje.addDays(-1));
    entrada(w, "TROCO", "10,00", "C", "Dinheiro", "DIVERSOS");
    sim = false;
    EXPECT_FALSE(w.BitBtn1Click());
    EXPECT_EQ(msgs.last(), kDataDiferente);
    sim = true;
    EXPECT_EQ(j.contar("SELECT COUNT(*) FROM CAIXA"), 1);
    w.DateTimePicker1->setDate(hoje);

    // click the row, then change it
    w.selecionarLinha(0);
    ASSERT_TRUE(w.AlterarLanamento1Click());
    EXPECT_EQ(w.BitBtn1->text(), "ALTERAR");
    EXPECT_EQ(w.Edit2->text(), "45,50");
    EXPECT_EQ(w.ComboBox1->currentText(), "D");
    EXPECT_EQ(w.CMB_CATEGORIA->currentIndex(), -1);
    w.Edit2->setText("40,00");
    EXPECT_FALSE(w.BitBtn1Click()) << "the category is chosen again";
    w.CMB_CATEGORIA->setCurrentIndex(w.CMB_CATEGORIA->findText("DIVERSOS"));
    ASSERT_TRUE(w.BitBtn1Click());
    EXPECT_EQ(w.BitBtn1->text(), "INCLUIR");
    EXPECT_EQ(j.contar("SELECT COUNT(*) FROM CAIXA"), 1);
    EXPECT_EQ(w.LBL_DEB->text(), "40,00");

    // to another day: the row leaves today's list
    w.selecionarLinha(0);
    w.LancloemoutraData1Click();
    EXPECT_TRUE(w.Panel_trocadata->isVisible());
    w.DateEdit_nova->setDate(hoje.addDays(-5));
    ASSERT_TRUE(w.Button4Click());
    EXPECT_FALSE(w.Panel_trocadata->isVisible());
    EXPECT_TRUE(w.caixa().lista().isEmpty());
    EXPECT_EQ(j.contar("SELECT COUNT(*) FROM CAIXA WHERE DT_CAIXA < CURRENT_DATE - 4"), 1);

    // a PIX entry: refused for a change; its deletion (level 3 refused, then granted) warns
    entrada(w, "PIX RECEBIDO", "12,00", "C", "PIX", "DIVERSOS");
    ASSERT_TRUE(w.BitBtn1Click());
    w.selecionarLinha(0);
    EXPECT_FALSE(w.AlterarLanamento1Click());
    EXPECT_EQ(msgs.last(), kPixNaoAltera);
    w.ExcluirLanamento1Click();
    EXPECT_EQ(msgs.last(), kSemAutorizacaoExcluir);
    j.sessao.AutorizacaoTemp = 1;
    w.ExcluirLanamento1Click();
    EXPECT_EQ(msgs.last(), kPixExcluido);
    EXPECT_EQ(msgs.shown().back().icon, qv::MsgIcon::Warning);
    EXPECT_EQ(j.contar("SELECT COUNT(*) FROM PIX_TRANSF"), 1);
    EXPECT_TRUE(w.caixa().lista().isEmpty());
    EXPECT_EQ(j.contar("SELECT COUNT(*) FROM MONIT WHERE RASTREIO_MON CONTAINING 'EXCLUÍRAM DO CAIXA O LANÇAMENTO : "
                       "PIX RECEBIDO'"),
              1);
}

TEST(TForm_caixa, CommandOpensForThoseWithTheCashRight)
{
    Janela j;
    qv::ScriptedMessages msgs(true);
    qv::mainwindow::RegistroJanelas r;
    registrarJanelasCaixa(r);
    for (const char *id : {"C1Click"}) {
        const auto *cmd = qv::mainwindow::comando(id);
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(cmd->janela, "TForm_caixa");
        j.sessao.PermAcCaixa = 0;
        EXPECT_EQ(qv::mainwindow::recusaDoComando(*cmd, j.estado, {}),
                  std::optional<QString>(qv::mainwindow::recusa::Caixa));
        j.sessao.PermAcCaixa = 1;
        EXPECT_FALSE(qv::mainwindow::recusaDoComando(*cmd, j.estado, {}));
        QString titulo, operador, relatorio, operadorRelatorio;
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<TForm_caixa *>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            titulo = w->windowTitle();
            operador = w->ComboBox2->currentText();
            // "Relatórios": the report's filter dialog with the cash book's lists
            QTimer::singleShot(0, [&] {
                auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                ASSERT_NE(d, nullptr);
                relatorio = d->windowTitle();
                if (auto *op = d->findChild<QComboBox *>("ComboBox2"))
                    operadorRelatorio = op->itemText(op->count() - 1);
                d->close();
            });
            w->Button1->click();
            w->close();
        });
        qv::mainwindow::ContextoJanela ctx{"TForm_caixa", id, j.t.dm, j.estado, nullptr, {}};
        EXPECT_TRUE(r.abrir(ctx));
        EXPECT_EQ(titulo, "QUORVEL [ CAIXA ]");
        EXPECT_EQ(operador, QString("%1-ANA").arg(j.ana));
        EXPECT_EQ(relatorio, "QUORVEL - Relatórios Gerenciais");
        EXPECT_EQ(operadorRelatorio, QString("%1-BETO").arg(j.beto));
    }
    // F3 and the toolbar's "Caixa" run the same command
    bool f3 = false;
    for (const auto &a : qv::mainwindow::teclasDeFuncao())
        f3 = f3 || (a.tecla == "F3" && a.comando == "C1Click");
    EXPECT_TRUE(f3);
}

TEST(TForm_caixa, ListInWrittenOrderUntilATitleIsClickedAndDebitsInRed)
{
    Janela j;
    qv::ScriptedMessages msgs(true);
    TForm_caixa w(j.t.dm, j.estado, nullptr, QDate::currentDate());
    w.show();
    entrada(w, "SANGRIA", "5,00", "D", "Dinheiro", "DIVERSOS");
    ASSERT_TRUE(w.BitBtn1Click());
    entrada(w, "ABERTURA", "7,00", "C", "Dinheiro", "DIVERSOS");
    ASSERT_TRUE(w.BitBtn1Click());
    auto *m = w.DBGrid1->model();
    EXPECT_EQ(m->index(0, 0).data().toString(), "SANGRIA");
    EXPECT_EQ(m->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(m->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    w.DBGrid1->sortByColumn(0, Qt::AscendingOrder);
    EXPECT_EQ(m->index(0, 0).data().toString(), "ABERTURA");
    // the row clicked in the sorted list is the row acted on
    w.selecionarLinha(0);
    EXPECT_EQ(w.caixa().lista().value("DESCRICAO").toString(), "ABERTURA");
    // Ctrl+Del in the grid deletes nothing
    QKeyEvent ctrlDel(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::sendEvent(w.DBGrid1, &ctrlDel);
    EXPECT_EQ(w.caixa().lista().recordCount(), 2);
}
