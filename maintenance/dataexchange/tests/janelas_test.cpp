// TForm_importar and TForm_exportar offscreen on a real database: the panels, an import
// with its counter and buttons, the deletion and its log line, "Ver dados Importados"
// through the registry, and exported tables read back.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/maintenance/dataexchange/registro.h"
#include "qv/maintenance/dataexchange/spreadsheetimport.h"
#include "qv/maintenance/dataexchange/tform_exportar.h"
#include "qv/maintenance/dataexchange/tform_importar.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/servicos.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/sheet/planilha.h"
#include "qv/sheet/testing.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace qv::maintenance::dataexchange;

namespace {

QVariant valor(qv::db::Connection &c, const QString &sql)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, sql);
}
QString monit(qv::db::Connection &c)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    QString t;
    for (const QVariantMap &r : qv::db::selectRows(tr, QStringLiteral("SELECT RASTREIO_MON FROM MONIT")))
        t += r.value(QStringLiteral("RASTREIO_MON")).toString();
    return t;
}
void escolher(TForm_importar &w, const QString &item)
{
    w.ComboBox1->setCurrentText(item);
    w.ComboBox1Select();
}
void grab(QWidget &w, const QString &nome)
{
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    w.grab().save(QStringLiteral(QV_GRAB_DIR "/") + nome + QStringLiteral(".png"));
}

struct Janela
{
    qv::datamodule::TestDataModule t{1};
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado{sessao};
    QStringList abertas;   // janela|comando|tag
    std::unique_ptr<TForm_importar> w;

    Janela()
    {
        estado.cfg.CfgMon = 1;
        sessao.CodOperador = 1;
        ContextoImportar ctx;
        ctx.abrirJanela = [this](const QString &j, const QString &cmd, const QVariantMap &x) {
            abertas << j + QLatin1Char('|') + cmd + QLatin1Char('|') + x.value(QStringLiteral("tag")).toString();
        };
        w = std::make_unique<TForm_importar>(t.dm, estado, std::move(ctx));
    }
};

} // namespace

TEST(TFormImportar, PaineisTamanhosEUmPorVez)
{
    Janela j;
    TForm_importar &w = *j.w;
    w.show();
    EXPECT_EQ(w.size(), QSize(543, 92));
    EXPECT_LT(w.Panel_importar->geometry().bottom(), 0); // outside until a kind is chosen
    escolher(w, QStringLiteral("CLIENTES"));
    escolher(w, QStringLiteral("PRODUTOS"));
    for (const char *p : {"Panel_fornecedor", "Panel_produtos", "Panel_clientes", "Panel_contas_rec", "Panel_contas_pag",
                          "Panel_Grades", "Panel_Composi"})
        EXPECT_EQ(w.painel(QString::fromLatin1(p))->isVisible(), QByteArray(p) == "Panel_produtos") << p;
    EXPECT_EQ(w.size(), QSize(980, 389 + 124));
    EXPECT_EQ(w.Panel_importar->y(), 389);
    EXPECT_TRUE(w.painel(QStringLiteral("Panel_produtos"))
                    ->findChild<QLabel *>(QStringLiteral("Titulo"))
                    ->text()
                    .endsWith(QStringLiteral("Tabela de Produtos")));
    grab(w, QStringLiteral("importar_produtos"));
    escolher(w, QStringLiteral("CONTAS A PAGAR"));
    EXPECT_EQ(w.size(), QSize(980, 348 + 124));
    EXPECT_EQ(w.Panel_importar->y(), 348);
    EXPECT_LE(w.width(), 1366);
    EXPECT_LE(w.height(), 768);
}

TEST(TFormImportar, ImportaExcluiEVeOsDados)
{
    Janela j;
    TForm_importar &w = *j.w;
    auto &c = j.t.dm.CONEX;
    QTemporaryDir dir;
    qv::sheet::Linhas l{{}};
    for (int i = 1; i <= 35; ++i)
        l[0] << QStringLiteral("C%1").arg(i);
    for (int i = 1; i <= 150; ++i) {
        QVariantList r;
        for (int k = 1; k <= 35; ++k)
            r << (k == 1 ? QVariant(i) : k == 4 ? QVariant(QStringLiteral("CLIENTE %1").arg(i)) : QVariant());
        l << r;
    }
    const QString arq = dir.filePath(QStringLiteral("clientes.xlsx"));
    qv::sheet::escreverXlsx(arq, l);
    w.show();
    escolher(w, QStringLiteral("CLIENTES"));
    j.t.dm.CDS_CLIENTE.open(c);
    w.E_ARQUIVO->setText(dir.filePath(QStringLiteral("clientes.csv")));
    {
        qv::ScriptedMessages msgs;
        EXPECT_FALSE(w.Button1Click());
        EXPECT_EQ(msgs.last(), kArquivoNaoExcel);
    }
    w.E_ARQUIVO->setText(arq);
    // while the rows go in: "Importar" is disabled, a second click does nothing and Esc
    // does not close the window
    bool desabilitado = false, segundo = true, abertaAposEsc = false;
    QTimer::singleShot(0, &w, [&] {
        desabilitado = !w.Button1->isEnabled();
        segundo = w.Button1Click();
        QTest::keyClick(&w, Qt::Key_Escape);
        abertaAposEsc = w.isVisible();
    });
    {
        qv::ScriptedMessages msgs;
        ASSERT_TRUE(w.Button1Click());
        EXPECT_EQ(msgs.last(), kSucesso);
    }
    EXPECT_TRUE(desabilitado);
    EXPECT_FALSE(segundo);
    EXPECT_TRUE(abertaAposEsc);
    EXPECT_TRUE(w.Button1->isEnabled());
    EXPECT_EQ(w.LBL_REGISTRO->text(), QStringLiteral("151/151"));
    EXPECT_TRUE(w.BTN_EXCLUIR->isVisible());
    EXPECT_TRUE(w.BTN_IMPORTADOS->isVisible());
    EXPECT_FALSE(j.t.dm.CDS_CLIENTE.isOpen());
    EXPECT_EQ(valor(c, QStringLiteral("SELECT COUNT(*) FROM CLIENTES")).toInt(), 150);
    // a second import is refused: the table has rows now
    {
        qv::ScriptedMessages msgs;
        EXPECT_FALSE(w.Button1Click());
        EXPECT_EQ(msgs.last(), tipoPorItem(QStringLiteral("CLIENTES"))->recusa);
    }

    w.BTN_IMPORTADOSClick();
    EXPECT_EQ(j.abertas, QStringList{QStringLiteral("TForm_cliente|CLIENTE1Click|")});

    // "No" keeps the rows; "Yes" empties the table and logs it
    {
        qv::ScriptedMessages nao(false);
        w.BTN_EXCLUIRClick();
        EXPECT_EQ(nao.shown().front().text, kPerguntaExcluir);
    }
    EXPECT_EQ(valor(c, QStringLiteral("SELECT COUNT(*) FROM CLIENTES")).toInt(), 150);
    {
        qv::ScriptedMessages sim(true);
        w.BTN_EXCLUIRClick();
        EXPECT_EQ(sim.last(), kExcluidos);
    }
    EXPECT_EQ(valor(c, QStringLiteral("SELECT COUNT(*) FROM CLIENTES")).toInt(), 0);
    EXPECT_TRUE(monit(c).contains(QStringLiteral("EXCLUIU OS DADOS IMPORTADOS DE CLIENTES")));

    // receivables: the message first, then the payables-style window on its general tab
    escolher(w, QStringLiteral("CONTAS A RECEBER"));
    j.abertas.clear();
    {
        qv::ScriptedMessages msgs;
        w.BTN_IMPORTADOSClick();
        EXPECT_EQ(msgs.last(), QStringLiteral("Efetue uma pesquisa de Contas e veja se estão todos os Dados "
                                              "Corretamente Importado!"));
    }
    escolher(w, QStringLiteral("CONTAS A PAGAR"));
    {
        qv::ScriptedMessages msgs;
        w.BTN_IMPORTADOSClick();
        EXPECT_EQ(msgs.texts().size(), 1);
    }
    escolher(w, QStringLiteral("GRADE DE PRODUTOS"));
    w.BTN_IMPORTADOSClick();
    EXPECT_EQ(j.abertas, (QStringList{QStringLiteral("TForm_receber|CadastroConsultas1Click|1"),
                                      QStringLiteral("TForm_pagar|CadastroConsulta1Click|1"),
                                      QStringLiteral("TForm_produtos|PRODUTO1Click|")}));

    // Esc closes and logs the exit
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(monit(c).contains(QStringLiteral("SAIU DE IMPORTAR DADOS")));
}

TEST(TFormImportar, CtrlF5MostraAExclusao)
{
    Janela j;
    j.w->show();
    escolher(*j.w, QStringLiteral("FORNECEDORES"));
    EXPECT_FALSE(j.w->BTN_EXCLUIR->isVisible());
    QTest::keyClick(j.w.get(), Qt::Key_F5, Qt::ControlModifier);
    EXPECT_TRUE(j.w->BTN_EXCLUIR->isVisible());
    EXPECT_FALSE(j.w->BTN_IMPORTADOS->isVisible());
}

TEST(TFormExportar, TabelasInteirasLidasDeVolta)
{
    qv::datamodule::TestDataModule t;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado{sessao};
    qv::mainwindow::definirAbridor([](const QString &) { return true; });
    t.dm.CONEX.exec(QStringLiteral("INSERT INTO GRADE (CODPROD_GD, DESCRICAO_GD, QT_GD) VALUES (5, 'AZUL M', 2.5)"));
    int ajuda = 0;
    ContextoExportar ctx;
    ctx.abrirAjuda = [&] { ++ajuda; };
    TForm_exportar w(t.dm, estado, std::move(ctx));
    w.show();
    EXPECT_LE(w.width(), 1366);
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(ajuda, 1);

    // no table chosen: the service's failure, nothing written
    {
        qv::ScriptedMessages msgs;
        EXPECT_TRUE(w.Button1Click().isEmpty());
        EXPECT_EQ(msgs.last(), qv::mainwindow::kFalhaExportacao);
    }
    w.ComboBox1->setCurrentText(QStringLiteral("GRADE DE PRODUTOS"));
    QString arq = w.Button1Click();
    ASSERT_FALSE(arq.isEmpty());
    EXPECT_TRUE(QFileInfo(arq).fileName().startsWith(QStringLiteral("Tabela_de_GRADE_DE_PRODUTOS")));
    qv::sheet::Planilha p = qv::sheet::lerPlanilha(arq);
    QStringList titulos;
    for (int c = 1; c <= p.colunas(); ++c)
        titulos << p.celula(1, c).texto;
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("AUTOCOD_GD"), QStringLiteral("CODPROD_GD"),
                                    QStringLiteral("DESCRICAO_GD"), QStringLiteral("QT_GD")}));
    EXPECT_EQ(p.linhas(), 2);
    EXPECT_EQ(p.celula(2, 3).texto, QStringLiteral("AZUL M"));
    EXPECT_EQ(p.celula(2, 4).numero, 2.5);
    // the import refuses that sheet until the key column goes
    EXPECT_EQ(importarArquivo(t.dm.CONEX, *tipoPorItem(QStringLiteral("GRADE DE PRODUTOS")), arq).situacao,
              ResultadoImportacao::Situacao::TabelaComDados);

    // an empty table: the title row only
    w.ComboBox1->setCurrentText(QStringLiteral("CONTAS A PAGAR"));
    arq = w.Button1Click();
    ASSERT_FALSE(arq.isEmpty());
    p = qv::sheet::lerPlanilha(arq);
    EXPECT_EQ(p.linhas(), 1);
    EXPECT_EQ(p.celula(1, 1).texto, QStringLiteral("LANC_PAG"));
    qv::mainwindow::definirAbridor({});
}

TEST(TrocaDados, RegistradasNoRegistro)
{
    qv::mainwindow::RegistroJanelas r;
    registrarJanelasTrocaDados(r);
    EXPECT_TRUE(r.contem(QStringLiteral("TForm_importar")));
    EXPECT_TRUE(r.contem(QStringLiteral("TForm_exportar")));
}
