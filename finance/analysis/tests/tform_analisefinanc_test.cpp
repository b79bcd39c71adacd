// The financial analysis window offscreen: the month chosen fills the figures, the year's
// arrows, a white field left recalculates, "Resgatar" leaves the totals, the balance's
// caption and colour, baseoper.sys in the data home, the printout read back, a database
// failure that keeps what was shown, and the menu item that opens the window.
#include "lojaanalise.h"

#include "qv/report/esperados.h"
#include "qv/finance/analysis/qrp_analisefin.h"
#include "qv/finance/analysis/registro.h"
#include "qv/finance/analysis/tform_analisefinanc.h"
#include "qv/format.h"
#include "qv/mainwindow/comandos.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/report/document.h"
#include "qv/settings/inifile.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qv::finance::analysis;

namespace {

const QDate kHoje(2025, 4, 10);

struct Janela
{
    Janela() : w(t.dm.CONEX, nullptr, kHoje)
    {
        semearMes(t.dm.CONEX);
        w.empresa = "LOJA MODELO";
        w.impressora = "LASER";
    }
    void escolherMes(int mes)
    {
        w.CMB_MES->setCurrentIndex(mes - 1);
        emit w.CMB_MES->activated(mes - 1);
    }
    QStringList valores() const
    {
        QStringList l;
        for (const QLineEdit *e : {w.C_VD_VISTA, w.C_ENTRADA, w.C_PIX, w.C_REC_CONTAS, w.C_REC_CARTAO, w.C_REC_OUTROS,
                                   w.D_DUPLIC, w.D_DUPLIC_APAGAR, w.D_IMPOSTO, w.D_OPERACIONAL, w.D_ALUGUEL, w.D_FINANC,
                                   w.D_EXTRAS})
            l << e->text();
        return l;
    }
    QStringList totais() const
    {
        return {w.LBL_TOTALREC->text(), w.LBL_TOTALDESP->text(), w.LBL_SALDO->text(), w.LBL_LEGENDASALDO->text()};
    }
    qv::datamodule::TestDataModule t;
    TForm_analiseFinanc w;
};

QString cor(const QLabel *l)
{
    return l->styleSheet();
}

// The page's texts against the expected file (today's date as <hoje>).
void compararOuGravar(const QStringList &textos, const char *arquivo)
{
    qv::report::testing::compararComEsperado(qv::report::testing::comHojeMarcado(textos), QStringLiteral(QV_ESPERADOS),
                                             QString::fromLatin1(arquivo));
}

} // namespace

TEST(TForm_analiseFinanc, OpensWithoutAMonthOnTheCurrentYear)
{
    Janela j;
    qv::ScriptedMessages msgs;
    j.w.show();
    EXPECT_EQ(j.w.windowTitle(), "QUORVEL - Análise Financeira");
    EXPECT_EQ(j.w.LBL_TITULO->text(), "ANÁLISE FINANCEIRA DA EMPRESA");
    EXPECT_EQ(j.w.CMB_MES->currentIndex(), -1);
    EXPECT_EQ(j.w.CMB_MES->count(), 12);
    EXPECT_EQ(j.w.CMB_MES->itemText(2), "MARÇO");
    EXPECT_EQ(j.w.Ed_ano->text(), "2025");
    EXPECT_EQ(j.valores(), QStringList(13, "0,00"));
    // the white fields are the typed ones
    EXPECT_TRUE(j.w.C_VD_VISTA->isReadOnly());
    EXPECT_FALSE(j.w.C_REC_OUTROS->isReadOnly());
    EXPECT_EQ(j.w.C_REC_OUTROS->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_NE(j.w.C_VD_VISTA->palette().color(QPalette::Base), QColor(Qt::white));

    // the year's arrows; an empty year becomes the current one
    j.w.UpDown3_cima->click();
    EXPECT_EQ(j.w.Ed_ano->text(), "2026");
    j.w.UpDown3_baixo->click();
    j.w.UpDown3_baixo->click();
    EXPECT_EQ(j.w.Ed_ano->text(), "2024");
    j.w.Ed_ano->clear();
    j.w.UpDown3_baixo->click();
    EXPECT_EQ(j.w.Ed_ano->text(), "2025");
    // letters never get into the year
    QTest::keyClicks(j.w.Ed_ano, "x");
    EXPECT_EQ(j.w.Ed_ano->text(), "2025");

    // without a month every database figure is 0 and the totals are the typed ones
    j.w.C_REC_OUTROS->setText("10,00");
    EXPECT_TRUE(j.w.BTN_OBTERDADOSClick());
    EXPECT_EQ(j.totais(), QStringList({"R$ 10,00", "R$ 0,00", "R$ 10,00",
                                         "Saldo Financeiro em /2025.............................:"}));
    EXPECT_TRUE(msgs.texts().isEmpty());
}

TEST(TForm_analiseFinanc, AMonthChosenFillsTheFiguresTotalsAndBalance)
{
    Janela j;
    qv::ScriptedMessages msgs;
    j.w.show();
    j.w.C_REC_OUTROS->setText("100,00");
    j.w.D_IMPOSTO->setText("50,00");
    j.w.D_OPERACIONAL->setText("1.000,00");
    j.w.D_ALUGUEL->setText("800,00");
    j.w.D_FINANC->setText("200,00");
    j.w.D_EXTRAS->setText("30,00");
    j.escolherMes(3);
    EXPECT_EQ(j.valores(), QStringList({"190,50", "70,00", "25,25", "230,10", "342,50", "100,00", "630,30", "325,00",
                                          "50,00", "1.000,00", "800,00", "200,00", "30,00"}));
    EXPECT_EQ(j.totais(), QStringList({"R$ 958,35", "R$ 3.035,30", "-R$ 2.076,95",
                                         "Saldo Financeiro em MAR/2025.............................:"}));
    EXPECT_EQ(cor(j.w.LBL_SALDO), "color: red;");

    // the same month of another year: nothing there; a balance of 0 is blue
    for (QLineEdit *e : {j.w.C_REC_OUTROS, j.w.D_IMPOSTO, j.w.D_OPERACIONAL, j.w.D_ALUGUEL, j.w.D_FINANC, j.w.D_EXTRAS})
        e->setText("0,00");
    j.w.UpDown3_baixo->click();
    EXPECT_EQ(j.w.LBL_LEGENDASALDO->text(), "Saldo Financeiro em MAR/2025.............................:");
    j.w.BTN_OBTERDADOS->click();
    EXPECT_EQ(j.totais(), QStringList({"R$ 0,00", "R$ 0,00", "R$ 0,00",
                                         "Saldo Financeiro em MAR/2024.............................:"}));
    EXPECT_EQ(cor(j.w.LBL_SALDO), "color: blue;");

    // receipts only: a positive balance is blue
    j.w.Ed_ano->setText("2025");
    j.w.BTN_OBTERDADOS->click();
    EXPECT_EQ(j.w.LBL_SALDO->text(), "-R$ 96,95");
    EXPECT_EQ(cor(j.w.LBL_SALDO), "color: red;");
    j.w.C_REC_OUTROS->setText("1.000,00");
    j.w.BTN_OBTERDADOS->click();
    EXPECT_EQ(j.w.LBL_SALDO->text(), "R$ 903,05");
    EXPECT_EQ(cor(j.w.LBL_SALDO), "color: blue;");
    EXPECT_TRUE(msgs.texts().isEmpty());
}

TEST(TForm_analiseFinanc, LeavingAWhiteFieldRecalculatesFromTheDatabase)
{
    Janela j;
    qv::ScriptedMessages msgs;
    j.w.show();
    j.w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j.w));
    j.escolherMes(3);
    // a sale arrives meanwhile; leaving a typed field reads every figure again
    j.t.dm.CONEX.exec("INSERT INTO VENDAS (AUTOCOD_VEN, DATA_VEN, FORM_PG_VEN, VLR_TOTAL_VEN) "
                      "VALUES (50, '2025-03-20', 'A VISTA', 9.5)");
    const QLineEdit *brancos[] = {j.w.C_REC_OUTROS, j.w.D_IMPOSTO, j.w.D_OPERACIONAL, j.w.D_ALUGUEL, j.w.D_FINANC,
                                  j.w.D_EXTRAS};
    for (const QLineEdit *c : brancos) {
        auto *campo = const_cast<QLineEdit *>(c);
        SCOPED_TRACE(campo->objectName().toStdString());
        campo->setFocus();
        campo->selectAll();
        QTest::keyClicks(campo, "1500");
        EXPECT_EQ(j.w.LBL_TOTALREC->text(), c == brancos[0] ? "R$ 858,35" : "R$ 2.367,85");
        QTest::keyClick(campo, Qt::Key_Tab);
        EXPECT_FALSE(campo->hasFocus());
        // shown as the field shows amounts, and counted
        EXPECT_EQ(campo->text(), "1.500,00");
        EXPECT_EQ(j.w.C_VD_VISTA->text(), "200,00");
        EXPECT_EQ(j.w.LBL_TOTALREC->text(), "R$ 2.367,85");
    }
    EXPECT_EQ(j.w.LBL_TOTALDESP->text(), "R$ 8.455,30");
    // a field left blank reads 0,00
    j.w.D_EXTRAS->setFocus();
    j.w.D_EXTRAS->clear();
    QTest::keyClick(j.w.D_EXTRAS, Qt::Key_Tab);
    EXPECT_EQ(j.w.D_EXTRAS->text(), "0,00");
    EXPECT_EQ(j.w.LBL_TOTALDESP->text(), "R$ 6.955,30");
    EXPECT_TRUE(msgs.texts().isEmpty());
}

TEST(TForm_analiseFinanc, GuardarAndResgatarKeepTheFixedCostsInTheDataHome)
{
    Janela j;
    qv::ScriptedMessages msgs;
    j.w.show();
    EXPECT_EQ(j.w.arquivoBase, QDir(j.t.home.path()).filePath("baseoper.sys"));
    j.w.D_OPERACIONAL->setText("1.234,56");
    j.w.D_ALUGUEL->setText("800,00");
    j.w.D_FINANC->setText("");
    j.w.D_EXTRAS->setText("12,5");
    j.w.Button2->click();
    EXPECT_EQ(msgs.last(), kMsgBaseGuardada);
    EXPECT_EQ(msgs.shown().back().icon, qv::MsgIcon::Information);
    EXPECT_EQ(msgs.shown().back().title, "QUORVEL");
    qv::IniFile ini(j.w.arquivoBase);
    EXPECT_EQ(ini.readString("BASE_OPERACIONAL", "DESP_OPER"), "1.234,56");
    EXPECT_EQ(ini.readString("BASE_OPERACIONAL", "DESP_ALUG"), "800,00");
    EXPECT_EQ(ini.readString("BASE_OPERACIONAL", "DESP_FINANC"), "0,00");
    EXPECT_EQ(ini.readString("BASE_OPERACIONAL", "DESP_EXTRAS"), "12,50");

    // another month: the costs fetched, the totals left until the next recalculation
    j.escolherMes(4);
    for (QLineEdit *e : {j.w.D_OPERACIONAL, j.w.D_ALUGUEL, j.w.D_FINANC, j.w.D_EXTRAS})
        e->setText("0,00");
    j.w.BTN_OBTERDADOS->click();
    const QStringList antes = j.totais();
    EXPECT_EQ(antes.at(1), "R$ 490,00");
    j.w.Button3->click();
    EXPECT_EQ(j.w.D_OPERACIONAL->text(), "1.234,56");
    EXPECT_EQ(j.w.D_ALUGUEL->text(), "800,00");
    EXPECT_EQ(j.w.D_FINANC->text(), "0,00");
    EXPECT_EQ(j.w.D_EXTRAS->text(), "12,50");
    EXPECT_EQ(j.totais(), antes);
    j.w.BTN_OBTERDADOS->click();
    EXPECT_EQ(j.w.LBL_TOTALDESP->text(), "R$ 2.537,06");

    // a file that cannot be written: said so, not reported as kept
    j.w.arquivoBase = QDir(j.t.home.path()).filePath("config.ini/baseoper.sys");
    QFile(QDir(j.t.home.path()).filePath("config.ini")).open(QIODevice::Append);
    j.w.Button2->click();
    EXPECT_EQ(msgs.last(), kMsgBaseNaoGravada.arg(j.w.arquivoBase));
    EXPECT_EQ(msgs.shown().back().icon, qv::MsgIcon::Error);
}

TEST(TForm_analiseFinanc, PrintsTheFiguresAsShown)
{
    Janela j;
    qv::ScriptedMessages msgs;
    j.w.show();
    j.w.C_REC_OUTROS->setText("100,00");
    j.w.D_IMPOSTO->setText("50,00");
    j.escolherMes(3);
    // fetched costs not yet totalled are totalled before printing
    ASSERT_TRUE(guardarBase(j.w.arquivoBase, {"1.000,00", "800,00", "200,00", "30,00"}));
    j.w.Button3->click();
    EXPECT_EQ(j.w.LBL_TOTALDESP->text(), "R$ 1.005,30");
    QString titulo, impressora;
    QStringList textos;
    int paginas = 0;
    j.w.abrirImpressao = [&](std::unique_ptr<qv::report::Report> r, const QString &t) {
        titulo = t;
        impressora = r->printerName();
        const auto doc = r->render();
        paginas = int(doc.pages.size());
        textos = doc.pages.at(0).texts();
        QDir().mkpath(QV_GRAB_DIR);
        qv::report::renderPageImage(doc.pages.at(0)).save(QString(QV_GRAB_DIR) + "/qrp_analisefin.png");
    };
    j.w.BTN_IMPRIMIR->click();
    EXPECT_EQ(titulo, "Relatorio de Análise Financeira da Empresa");
    EXPECT_EQ(impressora, "LASER");
    EXPECT_EQ(paginas, 1);
    EXPECT_EQ(j.w.LBL_TOTALDESP->text(), "R$ 3.035,30");
    EXPECT_EQ(j.w.LBL_SALDO->text(), "-R$ 2.076,95");
    compararOuGravar(textos, "analisefin_esperado.txt");
    EXPECT_TRUE(msgs.texts().isEmpty());
}

TEST(TForm_analiseFinanc, FailuresKeepWhatWasShown)
{
    Janela j;
    qv::ScriptedMessages msgs;
    j.w.show();
    j.escolherMes(3);
    const QStringList valores = j.valores();
    const QStringList totais = j.totais();

    // a year out of range: said so, nothing changed
    j.w.Ed_ano->setText("0");
    j.escolherMes(4);
    EXPECT_EQ(msgs.last(), kMsgAnoInvalido);
    EXPECT_EQ(j.valores(), valores);
    EXPECT_EQ(j.totais(), totais);

    // sums beyond what an amount holds (damaged rows): said so, nothing changed
    j.w.Ed_ano->setText("2025");
    j.t.dm.CONEX.exec("INSERT INTO VENDAS (AUTOCOD_VEN, DATA_VEN, FORM_PG_VEN, VLR_TOTAL_VEN) VALUES "
                      "(90, '2025-05-02', 'A VISTA', 5e12)");
    j.t.dm.CONEX.exec("INSERT INTO VENDAS (AUTOCOD_VEN, DATA_VEN, FORM_PG_VEN, VLR_TOTAL_VEN) VALUES "
                      "(91, '2025-05-03', 'A VISTA', 5e12)");
    j.escolherMes(5);
    EXPECT_EQ(msgs.last(), "Valor fora do limite permitido");
    EXPECT_EQ(j.valores(), valores);
    EXPECT_EQ(j.totais(), totais);

    // the database gone: the engine's message, the fields as they were, a typed value kept
    j.w.Ed_ano->setText("2025");
    j.w.D_IMPOSTO->setText("7,00");
    j.t.dm.CONEX.close();
    EXPECT_FALSE(j.w.BTN_OBTERDADOSClick());
    EXPECT_TRUE(msgs.last().startsWith("Falha de comunicação com o banco de dados.")) << msgs.last().toStdString();
    EXPECT_EQ(msgs.shown().back().icon, qv::MsgIcon::Error);
    EXPECT_EQ(j.w.C_VD_VISTA->text(), "190,50");
    EXPECT_EQ(j.w.D_IMPOSTO->text(), "7,00");
    EXPECT_EQ(j.totais(), totais);
}

TEST(TForm_analiseFinanc, MenuItemOpensTheWindowForEveryOperator)
{
    qv::datamodule::TestDataModule t;
    qv::ScriptedMessages msgs;
    qv::operators::OperatorSession sessao;   // no right at all
    sessao.NomeOperador = "ANA";
    sessao.CodOperador = 1;
    qv::mainwindow::EstadoForm1 estado(sessao);
    estado.NomeImpRelatorio = "LASER";
    qv::mainwindow::RegistroJanelas r;
    registrarJanelasAnalise(r);
    const auto *cmd = qv::mainwindow::comando("AnliseFinanceiradaEmprsa1Click");
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->janela, "TForm_analiseFinanc");
    EXPECT_FALSE(qv::mainwindow::recusaDoComando(*cmd, estado, {}));
    QString titulo, impressora;
    bool cabe = false;
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<TForm_analiseFinanc *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        titulo = w->windowTitle();
        impressora = w->impressora;
        // every text whole on a 1366x768 screen
        w->resize(w->sizeHint());
        cabe = w->frameGeometry().width() <= 1366 && w->frameGeometry().height() <= 768;
        for (const QLabel *l : w->findChildren<QLabel *>())
            if (l->isVisible() && !l->wordWrap())
                EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
        for (const QLineEdit *e : w->findChildren<QLineEdit *>(QRegularExpression("^[CD]_")))
            EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance("999.999.999,99")) << e->objectName().toStdString();
        QDir().mkpath(QV_GRAB_DIR);
        w->grab().save(QString(QV_GRAB_DIR) + "/tform_analisefinanc.png");
        w->close();
    });
    qv::mainwindow::ContextoJanela ctx{"TForm_analiseFinanc", "AnliseFinanceiradaEmprsa1Click", t.dm, estado, nullptr, {}};
    EXPECT_TRUE(r.abrir(ctx));
    EXPECT_EQ(titulo, "QUORVEL - Análise Financeira");
    EXPECT_EQ(impressora, "LASER");
    EXPECT_TRUE(cabe);
    EXPECT_TRUE(msgs.texts().isEmpty());
}
