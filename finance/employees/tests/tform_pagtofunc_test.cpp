// The employee payments window offscreen, with today fixed: the employee typed or picked,
// a period opened, refused inclusions changed and retried, the totals, closing, the
// navigator, the deletions, the receipt and the report panel, and the menu item as the
// main window runs it (refused without PAGTO_FUNC).
#include "qv/datamodule/testing.h"
#include "qv/db/navegador.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/employees/registro.h"
#include "qv/finance/employees/tform_pagtofunc.h"
#include "qv/finance/employees/trel_pagtofunc.h"
#include "qv/maintenance/movements/tform_eliminar.h"
#include "qv/mainwindow/comandos.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/tform1.h"
#include "qv/format.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/report/report.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qv::finance::employees;

namespace {

const QDate kHoje(2024, 5, 10);

struct Janela
{
    Janela()
        : estado(sessao)
    {
        sessao.CodOperador = qv::datamodule::inserirOperador(t.dm.CONEX, "ANA", "x", 2);
        sessao.NomeOperador = "ANA";
        sessao.NivelOperador = 2;
        estado.cfg.CfgMon = 1;
        t.dm.apontarMonitora(sessao.CodOperador);
        t.dm.CONEX.exec("INSERT INTO FUNCIONARIO (AUTCOD_VDD, NOME_VDD, SALARIO_VDD, CARGO_VDD) "
                        "VALUES (1, 'JOÃO DA SILVA', 1500, 'Vendedor')");
        t.dm.CONEX.exec("INSERT INTO FUNCIONARIO (AUTCOD_VDD, NOME_VDD, SALARIO_VDD, CARGO_VDD) "
                        "VALUES (2, 'MARIA SOUZA', 0, 'Caixa')");
    }
    int contar(const QString &sql)
    {
        qv::db::Transaction tr(t.dm.CONEX, qv::db::TransactionMode::ReadOnly);
        return qv::db::selectValue(tr, sql).toInt();
    }
    qv::datamodule::TestDataModule t{1};
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado;
};

void funcionario(TForm_PagtoFunc &w, const QString &codigo)
{
    w.ED_CODFUNC->setText(codigo);
    w.ED_CODFUNCExit();
}

void pagamento(TForm_PagtoFunc &w, const QString &descr, const QString &valor, const QString &data, const QString &cx)
{
    w.ED_DESCR->setText(descr);
    w.C_VALOR->setText(valor);
    w.Data_pagto->setText(data);
    w.CMB_CAIXA->setCurrentIndex(w.CMB_CAIXA->findText(cx));
}

QStringList totais(TForm_PagtoFunc &w)
{
    return {w.LBL_TOTALPAGTO->text(), w.LBL_SALDOSALARIO->text(), w.LBL_VALORES_EXTRAS->text()};
}

// Shown and active, so that the focus moves as the operator sees it.
void mostrar(QWidget &w)
{
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    (void)QTest::qWaitForWindowActive(&w);
}

void grab(QWidget &w, const char *nome)
{
    QDir().mkpath(QV_GRAB_DIR);
    w.grab().save(QString(QV_GRAB_DIR "/") + nome);
}

} // namespace

TEST(TForm_PagtoFunc, EmployeePeriodAndPaymentsWithTheirChecks)
{
    Janela j;
    qv::ScriptedMessages msgs(true);
    TForm_PagtoFunc w(j.t.dm, j.estado, nullptr, kHoje);
    mostrar(w);
    EXPECT_EQ(w.windowTitle(), "QUORVEL - SISTEMA COMERCIAL");
    EXPECT_EQ(QApplication::focusWidget(), w.ED_CODFUNC);
    EXPECT_EQ(totais(w), QStringList({"R$ 0,00", "R$ 0,00", "R$ 0,00"}));
    EXPECT_FALSE(w.LBL_VALORES_EXTRAS->isVisible());
    EXPECT_FALSE(w.Btn_fecharmov->isEnabled());
    EXPECT_TRUE(w.Btn_abrirmov->isEnabled());
    EXPECT_EQ(w.CMB_CAIXA->currentIndex(), -1);

    // no employee
    EXPECT_FALSE(w.Button3Click());
    EXPECT_EQ(msgs.last(), kInformeFuncionario);
    w.Btn_abrirmovClick();
    EXPECT_EQ(msgs.last(), kInformeFuncionario);
    // an unknown code is told and cleared; a known one loads
    funcionario(w, "99");
    EXPECT_EQ(msgs.last(), kFuncionarioInexistente);
    EXPECT_TRUE(w.ED_CODFUNC->text().isEmpty());
    funcionario(w, "1");
    EXPECT_EQ(w.ED_NOMEFUNC->text(), "JOÃO DA SILVA");
    EXPECT_EQ(w.LBL_SALARIO->text(), "R$ 1.500,00");
    EXPECT_TRUE(w.DB_STATUSMOV->text().isEmpty());
    EXPECT_TRUE(w.Btn_abrirmov->isEnabled());
    EXPECT_FALSE(w.Btn_fecharmov->isEnabled());

    // the checks in order, each fixed and retried
    pagamento(w, "VALE", "", "", "");
    EXPECT_FALSE(w.Button3Click());
    EXPECT_EQ(msgs.last(), kDataAntiga);
    w.Data_pagto->setText("11/05/2024");
    EXPECT_FALSE(w.Button3Click());
    EXPECT_EQ(msgs.last(), kDataFutura);
    w.Data_pagto->setText("10/05/2024");
    EXPECT_FALSE(w.Button3Click());
    EXPECT_EQ(msgs.last(), kSemPeriodoAberto);
    // "Abrir Movimento", "Cancelar", and again
    w.Btn_abrirmovClick();
    EXPECT_EQ(w.Btn_abrirmov->text(), kCancelar);
    EXPECT_EQ(w.DB_STATUSMOV->text(), "ABERTA");
    EXPECT_EQ(w.DBDateEdit1->text(), "10/05/2024");
    EXPECT_EQ(QApplication::focusWidget(), w.ED_DESCR);
    w.Btn_abrirmovClick();
    EXPECT_EQ(w.Btn_abrirmov->text(), kAbrirMovimento);
    EXPECT_TRUE(w.DB_STATUSMOV->text().isEmpty());
    w.Btn_abrirmovClick();
    EXPECT_EQ(j.contar("SELECT COUNT(*) FROM PAGTO_FUNC"), 0);
    const size_t antes = msgs.shown().size();
    EXPECT_FALSE(w.Button3Click());
    EXPECT_EQ(msgs.shown().size(), antes) << "an amount of 0 only takes the focus";
    EXPECT_EQ(QApplication::focusWidget(), w.C_VALOR);
    // leaving the amount with an empty date fills today
    w.C_VALOR->setText("500,00");
    w.Data_pagto->clear();
    w.ED_DESCR->setFocus();
    EXPECT_EQ(w.Data_pagto->text(), "10/05/2024");
    EXPECT_FALSE(w.Button3Click());
    EXPECT_EQ(msgs.last(), kInformeCaixa);
    EXPECT_EQ(w.ED_DESCR->text(), "VALE") << "nothing typed is lost";
    w.CMB_CAIXA->setCurrentIndex(w.CMB_CAIXA->findText("S"));
    ASSERT_TRUE(w.Button3Click()) << msgs.last().toStdString();
    EXPECT_EQ(msgs.last(), kPagamentoIncluso);
    EXPECT_TRUE(w.ED_DESCR->text().isEmpty());
    EXPECT_TRUE(w.C_VALOR->text().isEmpty());
    EXPECT_TRUE(w.Data_pagto->text().isEmpty());
    EXPECT_EQ(w.Btn_abrirmov->text(), kAbrirMovimento);
    EXPECT_FALSE(w.Btn_abrirmov->isEnabled());
    EXPECT_TRUE(w.Btn_fecharmov->isEnabled());
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(totais(w), QStringList({"R$ 500,00", "R$ 1.000,00", "R$ 0,00"}));
    pagamento(w, "SALÁRIO", "1.200,00", "09/05/2024", "N");
    ASSERT_TRUE(w.Button3Click());
    EXPECT_EQ(totais(w), QStringList({"R$ 1.700,00", "R$ 0,00", "R$ 200,00"}));
    EXPECT_EQ(j.contar("SELECT COUNT(*) FROM CAIXA WHERE CATEGORIA = 19 AND TIPO = 'D'"), 1);
    EXPECT_EQ(j.contar("SELECT COUNT(*) FROM PAGTO_FUNC"), 1);
    EXPECT_EQ(w.DBGrid1->model()->index(1, 0).data().toString(), "09/05/2024");
    EXPECT_EQ(w.DBGrid1->model()->index(1, 2).data().toString(), "1.200,00");

    // a second employee with salary 0
    funcionario(w, "2");
    EXPECT_EQ(w.LBL_SALARIO->text(), "R$ 0,00");
    EXPECT_EQ(totais(w), QStringList({"R$ 0,00", "R$ 0,00", "R$ 0,00"}));
    w.Btn_abrirmovClick();
    pagamento(w, "VALE", "80,00", "08/05/2024", "N");
    ASSERT_TRUE(w.Button3Click());
    EXPECT_EQ(totais(w), QStringList({"R$ 80,00", "R$ 0,00", "R$ 80,00"}));

    // Enter in the code goes to the description; leaving the same code keeps the screen
    w.ED_CODFUNC->setFocus();
    QTest::keyClick(w.ED_CODFUNC, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.ED_DESCR);
    EXPECT_EQ(w.ED_NOMEFUNC->text(), "MARIA SOUZA");
    // the dialog of hints
    w.DicasClick();
    EXPECT_EQ(msgs.last(), kDicas);
    EXPECT_TRUE(msgs.last().startsWith("Ao iniciar Pagamentos de Vales ou Salários"));
}

TEST(TForm_PagtoFunc, CloseNavigateAndDelete)
{
    Janela j;
    bool sim = true;
    qv::ScriptedMessages msgs([&](const qv::MessageRecord &) { return sim ? qv::MsgAnswer::Yes : qv::MsgAnswer::No; });
    j.t.dm.CONEX.exec("INSERT INTO PAGTO_FUNC (AUTCOD_PG, CODFUNC, STATUSMOV, DATAINICIO, DATAFECHA) "
                      "VALUES (GEN_ID(GEN_PAGTO_FUNC_ID, 1), 1, 'FECHADA', '2024-04-01', '2024-04-30')");
    j.t.dm.CONEX.exec("INSERT INTO PAGTO_FUNC_DET (CODPG_PGD, CODFUNC_PGD, DATAMOV, DESCRICAO, VALOR) "
                      "VALUES (GEN_ID(GEN_PAGTO_FUNC_ID, 0), 1, '2024-04-15', 'VALE ABRIL', 300)");
    TForm_PagtoFunc w(j.t.dm, j.estado, nullptr, kHoje);
    mostrar(w);
    funcionario(w, "1");
    EXPECT_EQ(w.DB_STATUSMOV->text(), "FECHADA");
    EXPECT_EQ(totais(w).at(0), "R$ 300,00");
    w.Btn_abrirmovClick();
    pagamento(w, "VALE ONTEM", "40,00", "09/05/2024", "S");
    ASSERT_TRUE(w.Button3Click());
    pagamento(w, "VALE HOJE", "60,00", "10/05/2024", "S");
    ASSERT_TRUE(w.Button3Click());
    EXPECT_EQ(j.contar("SELECT COUNT(*) FROM CAIXA"), 2);

    // the navigator: the April period, then back
    auto *anterior = w.DBNavigator1->botao(qv::db::NavegadorDataset::Anterior);
    EXPECT_EQ(w.pagamentos().periodos().recordCount(), 2);
    EXPECT_EQ(w.pagamentos().periodos().recNo(), 2);
    ASSERT_TRUE(anterior->isEnabled());
    anterior->click();
    EXPECT_EQ(w.DB_STATUSMOV->text(), "FECHADA");
    EXPECT_EQ(w.DBDateEdit2->text(), "30/04/2024");
    EXPECT_FALSE(w.Btn_fecharmov->isEnabled());
    EXPECT_EQ(totais(w).at(0), "R$ 300,00");
    w.DBNavigator1->botao(qv::db::NavegadorDataset::Ultimo)->click();
    EXPECT_EQ(w.DB_STATUSMOV->text(), "ABERTA");
    EXPECT_TRUE(w.Btn_fecharmov->isEnabled());
    EXPECT_EQ(totais(w).at(0), "R$ 100,00");

    // delete yesterday's payment (its debit stays), through the popup on the clicked row
    w.selecionarLinha(0);
    EXPECT_EQ(w.pagamentos().pagamentos().value("DESCRICAO").toString(), "VALE ONTEM");
    sim = false;
    w.PopupMenu1->actions().at(0)->trigger();
    EXPECT_EQ(msgs.last(), kConfirmaExcluirPagamento);
    EXPECT_EQ(msgs.shown().back().icon, qv::MsgIcon::Warning);
    EXPECT_TRUE(msgs.shown().back().defaultNo);
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 2);
    sim = true;
    w.ExcluirPagamento1Click();
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(j.contar("SELECT COUNT(*) FROM CAIXA"), 2);
    EXPECT_EQ(totais(w).at(0), "R$ 60,00");
    // Ctrl+Del in the grid deletes nothing
    QKeyEvent ctrlDel(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::sendEvent(w.DBGrid1, &ctrlDel);
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 1);

    // closing: No leaves it open; Yes writes today
    sim = false;
    w.Btn_fecharmovClick();
    EXPECT_EQ(msgs.last(), kConfirmaFechamento);
    EXPECT_EQ(w.DB_STATUSMOV->text(), "ABERTA");
    sim = true;
    w.ED_DESCR->setText("ESQUECIDO");
    w.Btn_fecharmovClick();
    EXPECT_EQ(w.DB_STATUSMOV->text(), "FECHADA");
    EXPECT_EQ(w.DBDateEdit2->text(), "10/05/2024");
    EXPECT_TRUE(w.ED_DESCR->text().isEmpty());
    EXPECT_TRUE(w.Btn_abrirmov->isEnabled());
    EXPECT_FALSE(w.Btn_fecharmov->isEnabled());

    // F5: No keeps it; Yes deletes the period and its payments, not their debits
    sim = false;
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(msgs.last(), kConfirmaExcluirPeriodo);
    EXPECT_EQ(j.contar("SELECT COUNT(*) FROM PAGTO_FUNC"), 2);
    sim = true;
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(j.contar("SELECT COUNT(*) FROM PAGTO_FUNC"), 1);
    EXPECT_EQ(j.contar("SELECT COUNT(*) FROM PAGTO_FUNC_DET"), 1);
    EXPECT_EQ(j.contar("SELECT COUNT(*) FROM CAIXA"), 2);
    EXPECT_EQ(w.DBDateEdit1->text(), "01/04/2024");
    EXPECT_TRUE(w.Btn_abrirmov->isEnabled());
    EXPECT_FALSE(w.Btn_fecharmov->isEnabled());
    EXPECT_EQ(j.contar("SELECT COUNT(*) FROM MONIT WHERE RASTREIO_MON CONTAINING 'EXCLUSÃO TOTAL DOS PAGTOS DO "
                       "FUNCIONÁRIO: 1  JOÃO DA SILVA'"),
              1);
}

TEST(TForm_PagtoFunc, AFailedDebitLeavesNothingAndKeepsWhatWasTyped)
{
    Janela j;
    qv::ScriptedMessages msgs(true);
    TForm_PagtoFunc w(j.t.dm, j.estado, nullptr, kHoje);
    mostrar(w);
    funcionario(w, "1");
    w.Btn_abrirmovClick();
    j.t.dm.CONEX.exec("CREATE EXCEPTION CAIXA_FECHADO 'CAIXA FECHADO PARA TESTE'");
    j.t.dm.CONEX.exec("CREATE TRIGGER CAIXA_TESTE FOR CAIXA ACTIVE BEFORE INSERT AS BEGIN EXCEPTION CAIXA_FECHADO; END");
    pagamento(w, "VALE", "90,00", "10/05/2024", "S");
    EXPECT_FALSE(w.Button3Click());
    EXPECT_TRUE(msgs.last().startsWith(kFalhaCaixa + " ")) << msgs.last().toStdString();
    EXPECT_TRUE(msgs.last().contains("CAIXA FECHADO PARA TESTE"));
    EXPECT_EQ(msgs.shown().back().icon, qv::MsgIcon::Error);
    EXPECT_EQ(j.contar("SELECT COUNT(*) FROM PAGTO_FUNC"), 0);
    EXPECT_EQ(j.contar("SELECT COUNT(*) FROM PAGTO_FUNC_DET"), 0);
    EXPECT_EQ(w.ED_DESCR->text(), "VALE");
    EXPECT_EQ(w.C_VALOR->text(), "90,00");
    EXPECT_EQ(w.Btn_abrirmov->text(), kCancelar) << "the new period waits for the retry";
    // not from the cash book this time: written
    w.CMB_CAIXA->setCurrentIndex(w.CMB_CAIXA->findText("N"));
    ASSERT_TRUE(w.Button3Click());
    EXPECT_EQ(msgs.last(), kPagamentoIncluso);
    EXPECT_EQ(j.contar("SELECT COUNT(*) FROM PAGTO_FUNC_DET WHERE COD_CAIXA IS NULL"), 1);
    EXPECT_EQ(totais(w).at(0), "R$ 90,00");
}

TEST(TForm_PagtoFunc, ReceiptAndReportOnTheReportPrinter)
{
    Janela j;
    qv::ScriptedMessages msgs(true);
    TForm_PagtoFunc w(j.t.dm, j.estado, nullptr, kHoje);
    w.empresa = "LOJA MODELO";
    w.impRelatorio = "LASER";
    QStringList titulos, impressoras;
    QStringList textos;
    w.abrirImpressao = [&](std::unique_ptr<qv::report::Report> r, const QString &titulo) {
        titulos << titulo;
        impressoras << r->printerName();
        textos = r->render().pages.at(0).texts();
    };
    mostrar(w);
    funcionario(w, "1");
    w.Btn_abrirmovClick();
    pagamento(w, "VALE", "150,00", "08/05/2024", "N");
    ASSERT_TRUE(w.Button3Click());
    pagamento(w, "COMISSÃO", "75,50", "10/05/2024", "N");
    ASSERT_TRUE(w.Button3Click());

    w.selecionarLinha(0);
    w.Button1->click();
    EXPECT_EQ(titulos, QStringList({"Comprovantes"}));
    EXPECT_EQ(impressoras, QStringList({"LASER"}));
    EXPECT_TRUE(textos.contains("LOJA MODELO"));
    EXPECT_TRUE(textos.contains("JOÃO DA SILVA"));
    EXPECT_TRUE(textos.contains("VALE"));
    EXPECT_TRUE(textos.contains("R$ 150,00"));
    EXPECT_TRUE(textos.contains("08/05/2024"));
    // a double click prints that row's receipt
    const QRect r1 = w.DBGrid1->visualRect(w.DBGrid1->model()->index(1, 1));
    QTest::mouseClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, r1.center());
    QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, r1.center());
    ASSERT_EQ(titulos.size(), 2);
    EXPECT_TRUE(textos.contains("COMISSÃO"));
    EXPECT_TRUE(textos.contains("R$ 75,50"));

    // F9: the report panel at 8, 550, inside the window
    EXPECT_FALSE(w.Panel_relatorio->isVisible());
    QTest::keyClick(&w, Qt::Key_F9);
    ASSERT_TRUE(w.Panel_relatorio->isVisible());
    EXPECT_EQ(w.Panel_relatorio->pos(), QPoint(8, 550));
    EXPECT_TRUE(w.rect().contains(w.Panel_relatorio->geometry()));
    grab(w, "tform_pagtofunc_relatorio.png");
    w.Button2Click();
    EXPECT_EQ(msgs.last(), kInformeDataInicial);
    w.DateEdit1->setText("01/05/2024");
    w.Button2Click();
    EXPECT_EQ(msgs.last(), kInformeDataInicial);
    w.DateEdit2->setText("31/05/2024");
    // "Funcionário ativo neste controle" takes the kind from the current period
    w.ComboBox1->setCurrentIndex(1);
    w.ComboBox2->setCurrentIndex(1);
    w.ComboBox2Exit();
    EXPECT_EQ(w.ComboBox1->currentText(), kTipoAberta);
    w.Button2Click();
    ASSERT_EQ(titulos.size(), 3);
    EXPECT_EQ(titulos.last(), "Relatório de pagamentos");
    EXPECT_EQ(impressoras.last(), "LASER");
    EXPECT_TRUE(textos.contains("Movimentação em Aberto"));
    EXPECT_TRUE(textos.contains("R$ 225,50"));
    EXPECT_TRUE(textos.contains("JOÃO DA SILVA"));
    // the current employee without a code
    w.ED_CODFUNC->clear();
    w.Button2Click();
    EXPECT_EQ(msgs.last(), kRelatorioSemFuncionario);
    EXPECT_EQ(titulos.size(), 3);
    w.ImageFecharRelatorio->click();
    EXPECT_FALSE(w.Panel_relatorio->isVisible());
}

TEST(TForm_PagtoFunc, EmployeePickerThroughTheRegistry)
{
    Janela j;
    qv::ScriptedMessages msgs(true);
    auto &global = qv::mainwindow::RegistroJanelas::global();
    const bool tinha = global.contem("TForm_eliminar");
    qv::maintenance::movements::registrarJanelasEliminar(global);
    TForm_PagtoFunc w(j.t.dm, j.estado, nullptr, kHoje);
    mostrar(w);
    QString titulo;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<qv::maintenance::movements::TForm_eliminar *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        titulo = d->windowTitle();
        QTest::keyClicks(d->Edit1, "mar");
        QTest::keyClick(d->Edit1, Qt::Key_Down);
        QTest::keyClick(d->DBGrid1, Qt::Key_Return);
    });
    w.Image1->click();
    EXPECT_EQ(titulo, kTituloPesquisaFuncionario);
    EXPECT_EQ(j.estado.ModoPesquisa, "FORM_PAGTO_FUNCIONARIO");
    EXPECT_EQ(w.ED_CODFUNC->text(), "2");
    EXPECT_EQ(w.ED_NOMEFUNC->text(), "MARIA SOUZA");
    EXPECT_TRUE(w.Btn_abrirmov->isEnabled());
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();

    // without the picker: its message, and a typed code still works
    global.remover("TForm_eliminar");
    w.Image1->click();
    EXPECT_EQ(msgs.last(), qv::mainwindow::kModuloIndisponivel);
    funcionario(w, "1");
    EXPECT_EQ(w.ED_NOMEFUNC->text(), "JOÃO DA SILVA");
    if (tinha)
        qv::maintenance::movements::registrarJanelasEliminar(global);
}

TEST(TForm_PagtoFunc, MenuItemOpensOnlyWithThePermission)
{
    Janela j;
    qv::ScriptedMessages msgs(true);
    qv::mainwindow::RegistroJanelas registro;
    registrarJanelasPagtoFunc(registro);
    ASSERT_TRUE(registro.contem("TForm_PagtoFunc"));
    const auto *cmd = qv::mainwindow::comando("PAGTOFUNCIONAL1Click");
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->janela, "TForm_PagtoFunc");
    EXPECT_EQ(cmd->legenda(), "PGTO FUNCIONÁRIOS");
    qv::mainwindow::TForm1 principal(j.t.dm, j.sessao, 0, &registro);
    const auto permitir = [&](int v) {
        j.t.dm.CONEX.exec("UPDATE OPERADOR SET PAGTO_FUNC = :V WHERE CODIGO = :C", {{"V", v}, {"C", j.sessao.CodOperador}});
    };

    permitir(0);
    EXPECT_FALSE(principal.executar("PAGTOFUNCIONAL1Click"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(msgs.last(), qv::mainwindow::recusa::R);

    permitir(1);
    QString titulo;
    QSize tamanho;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TForm_PagtoFunc *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        titulo = d->windowTitle();
        tamanho = d->frameGeometry().size();
        funcionario(*d, "1");
        d->Btn_abrirmovClick();
        pagamento(*d, "VALE QUINZENA", "350,00", qv::formatDate(QDate::currentDate().addDays(-1)), "S");
        d->Button3Click();
        pagamento(*d, "COMISSÃO", "1.234,56", "", "");
        grab(*d, "tform_pagtofunc.png");
        d->close();
    });
    EXPECT_TRUE(principal.executar("PAGTOFUNCIONAL1Click"));
    EXPECT_EQ(titulo, "QUORVEL - SISTEMA COMERCIAL");
    EXPECT_LE(tamanho.width(), 1366);
    EXPECT_LE(tamanho.height(), 768);
}
