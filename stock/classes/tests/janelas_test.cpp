#include "../../reports/tests/textosinteiros.h"
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/stock/classes/registro.h"
#include "qv/stock/classes/tform_classe.h"
#include "qv/stock/classes/tform_subclasse.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace qv::stock::classes;
using qv::datamodule::TestDataModule;

namespace {

QVariant valor(qv::db::Connection &c, const QString &sql)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, sql);
}

void gravarImagem(QWidget &w, const QString &nome)
{
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    w.grab().save(QStringLiteral(QV_GRAB_DIR) + QLatin1Char('/') + nome);
}

void digitar(QWidget *w, const QString &texto)
{
    for (const QChar ch : texto)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

TEST(Janelas, MenuCommandsOpenTheRegistersAndTheReportPanels)
{
    TestDataModule t;
    qv::operators::OperatorSession sessao;
    sessao.NivelOperador = 1;
    qv::mainwindow::EstadoForm1 estado(sessao);
    qv::mainwindow::RegistroJanelas r;
    registrarJanelasClasses(r);

    // the report panels live in the register windows, shown in place of the registers
    struct Caso { const char *janela; const char *comando; const char *titulo; const char *painel; };
    const Caso abre[] = {
        {"TForm_classe", "CLASSES1Click", "QUORVEL- CADASTRO DE CLASSES", ""},
        {"TForm_classe", "ParaoContasaPagar1Click", "QUORVEL - CONTROLE DE CATEGORIAS", ""},
        {"TForm_classe", "ParaoMovdeCaixa1Click", "QUORVEL - CONTROLE DE CATEGORIAS", ""},
        {"TForm_subclasse", "SUBCLASSE1Click", "QUORVEL - CADASTRO DE SUBCLASSES", ""},
        {"TForm_subclasse", "ListadeClientes1Click", "QUORVEL - Lista de Clientes", "Panel_LISTACLI"},
        {"TForm_subclasse", "ListadeProdutoscomEstoqueMniimo1Click", "QUORVEL - Relatório de Estoque", "Panel_REL_ESTOQMIN"},
        {"TForm_classe", "Vendas2Click", "QUORVEL - SISTEMA COMERCIAL", "PANEL_VENDAS"},
        {"TForm_classe", "Compras3Click", "QUORVEL - SISTEMA COMERCIAL", "PANEL_COMPRAS"},
        {"TForm_classe", "Servios3Click", "QUORVEL - SISTEMA COMERCIAL", "Panel_servico"},
        {"TForm_classe", "DesempenhodeProdutos1Click", "QUORVEL - SISTEMA COMERCIAL", "Panel_desempenho"},
        {"TForm_classe", "Desempenho1Click", "QUORVEL - SISTEMA COMERCIAL", "Panel_desempenho_cli"},
    };
    for (const Caso &c : abre) {
        qv::ScriptedMessages msgs;
        QString titulo, painel;
        bool janelaCerta = false;
        QSize tamanho;
        QTimer::singleShot(0, [&] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                titulo = w->windowTitle();
                QWidget *p = nullptr;
                if (auto *f = qobject_cast<TForm_classe *>(w)) {
                    janelaCerta = QLatin1String(c.janela) == QLatin1String("TForm_classe");
                    p = f->painelRelatorio();
                } else if (auto *f = qobject_cast<TForm_subclasse *>(w)) {
                    janelaCerta = QLatin1String(c.janela) == QLatin1String("TForm_subclasse");
                    p = f->painelRelatorio();
                }
                if (p) {
                    painel = p->objectName();
                    EXPECT_TRUE(p->isVisible()) << c.comando;
                    gravarImagem(*w, QString::fromLatin1(c.comando) + QStringLiteral(".png"));
                }
                tamanho = w->frameGeometry().size();
                EXPECT_EQ(qv::teste::textosCortados(*w), QStringList()) << c.comando;
                w->close();
            }
        });
        qv::mainwindow::ContextoJanela ctx{c.janela, c.comando, t.dm, estado, nullptr, {}};
        EXPECT_TRUE(r.abrir(ctx));
        EXPECT_EQ(titulo, QString::fromUtf8(c.titulo)) << c.comando;
        EXPECT_TRUE(janelaCerta) << c.comando;
        EXPECT_EQ(painel, QString::fromLatin1(c.painel)) << c.comando;
        EXPECT_LE(tamanho.width(), 1366) << c.comando;
        EXPECT_LE(tamanho.height(), 768) << c.comando;
        EXPECT_TRUE(msgs.texts().isEmpty()) << c.comando;
    }
    // the shared datasets are given back as the data module keeps them
    EXPECT_EQ(t.dm.CDS_CAT.commandText(), "select * from CATEGORIA_DESP");
    EXPECT_EQ(t.dm.CDS_CLASSE.commandText(), "select * from CLASSE where AUTCOD_CLA>0");
    EXPECT_EQ(t.dm.CDS_SUBCLASSE.commandText(), "select * from SUBCLASSE where COD_CLA>0");

    // a command of neither window's kind still says the module is not available
    {
        qv::ScriptedMessages msgs;
        qv::mainwindow::ContextoJanela ctx{QStringLiteral("TForm_classe"), QStringLiteral("OutroComando1Click"), t.dm, estado,
                                           nullptr, {}};
        r.abrir(ctx);
        EXPECT_EQ(msgs.texts(), QStringList{qv::mainwindow::kModuloIndisponivel});
    }
}

TEST(Janelas, ClassWindowNewSaveAndColours)
{
    TestDataModule t;
    qv::ScriptedMessages msgs(true);
    TForm_classe w(t.dm, ModoClasse::Classes);
    w.show();
    EXPECT_TRUE(w.Ed_nomeclasse->styleSheet().contains("254, 251, 216"));
    w.btn_novoClick();
    EXPECT_EQ(w.Ed_cod->text(), "1");
    EXPECT_TRUE(w.Ed_nomeclasse->styleSheet().contains("white"));
    EXPECT_TRUE(w.BTN_SALVAR->isEnabled());
    digitar(w.Ed_nomeclasse, "ferramentas elétricas");
    EXPECT_EQ(w.Ed_nomeclasse->text(), "FERRAMENTAS ELÉTRICAS");
    w.BTN_SALVARClick();
    EXPECT_EQ(msgs.last(), msg::ClasseGravada);
    EXPECT_TRUE(w.Ed_cod->text().isEmpty());
    EXPECT_FALSE(w.BTN_SALVAR->isEnabled());
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT NOME_CLA FROM CLASSE WHERE AUTCOD_CLA = 1").toString(), "FERRAMENTAS ELÉTRICAS");
    w.btn_novoClick();
    EXPECT_EQ(w.Ed_cod->text(), "2");
    w.Ed_cod->setText("0");
    w.BTN_SALVARClick();
    EXPECT_EQ(msgs.last(), msg::ClasseZero);
    w.Ed_cod->setText("2");
    digitar(w.Ed_nomeclasse, "pintura");
    gravarImagem(w, "tform_classe.png");
    w.BTN_SALVARClick();
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 2);
}

TEST(Janelas, CategoryWindowProtectsStandardsAndRefusesClosingWhileTyping)
{
    TestDataModule t;
    qv::ScriptedMessages msgs(true);
    TForm_classe w(t.dm, ModoClasse::CategoriasCaixa);
    w.show();
    EXPECT_EQ(w.Label2->text(), "CATEGORIAS PARA MOV. DE CAIXA");
    EXPECT_EQ(w.property("tag").toInt(), 1);
    ASSERT_TRUE(w.categorias()->cds().locate("AUTOCOD", 17));
    EXPECT_EQ(w.DBEdit2->text(), "VENDAS E RECEBIMENTOS");
    EXPECT_FALSE(w.DBEdit2->isEnabled());
    w.BTN_EXCLUIRCClick();
    EXPECT_EQ(msgs.last(), msg::CategoriaPadrao);

    w.BTN_NOVOCClick();
    EXPECT_TRUE(w.DBEdit2->isEnabled());
    digitar(w.DBEdit2, "aluguel são joão");
    EXPECT_EQ(w.DBEdit2->text(), "ALUGUEL SÃO JOÃO") << "typed in capitals, accents too";
    gravarImagem(w, "tform_classe_categorias.png");
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(msgs.last(), msg::EmEdicao);
    w.BTN_SALVARCClick();
    EXPECT_EQ(msgs.last(), msg::CategoriaGravada);
    EXPECT_TRUE(w.BTN_NOVOC->isEnabled());
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT USO FROM CATEGORIA_DESP WHERE NOME_CAT = 'ALUGUEL SÃO JOÃO'").toInt(), 1);
}

TEST(Janelas, SubclassWindowProposesTheCodeAndSearchesClasses)
{
    TestDataModule t;
    qv::ScriptedMessages msgs(true);
    t.dm.CONEX.exec("INSERT INTO CLASSE (AUTCOD_CLA, NOME_CLA) VALUES (5, 'BEBIDAS')");
    t.dm.CONEX.exec("INSERT INTO CLASSE (AUTCOD_CLA, NOME_CLA) VALUES (6, 'CARNES')");
    TForm_subclasse w(t.dm, 3);
    w.show();
    w.btn_novoClick();
    // the class search panel
    w.Image1Click();
    EXPECT_TRUE(w.Panel_pesq->isVisible());
    digitar(w.Edit4, "be");
    ASSERT_EQ(w.DBGrid2->model()->rowCount(), 1);
    w.DBGrid2DblClick();
    EXPECT_FALSE(w.Panel_pesq->isVisible());
    EXPECT_EQ(w.Edit3->text(), "5");
    EXPECT_EQ(w.Edit2->text(), "BEBIDAS");
    w.Edit1Enter();
    EXPECT_EQ(w.Edit5->text(), "5A");
    digitar(w.Edit1, "refrigerantes");
    gravarImagem(w, "tform_subclasse.png");
    w.BTN_SALVARClick();
    EXPECT_TRUE(msgs.texts().isEmpty());
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT NOME_SUB FROM SUBCLASSE WHERE COD_SUBCLA = '5A'").toString(), "REFRIGERANTES");

    // an unknown class is refused when the field is left
    w.btn_novoClick();
    w.Edit3->setText("9");
    EXPECT_FALSE(w.Edit3Exit());
    EXPECT_EQ(msgs.last(), msg::ClasseInexistente);
    EXPECT_TRUE(w.Edit3->text().isEmpty());
    w.btn_cancelarClick();

    // the hidden generator command wants level 1 or 2
    w.Label1DblClick();
    EXPECT_EQ(msgs.last(), msg::SemNivel);
}

} // namespace
