// The label window offscreen: what each choice shows, the refusals through the window,
// a run handed to the print dialog's service, the spreadsheet, the customer panel with a
// stand-in for the letters window, and the sheet editor.
#include "fixture.h"

#include "qv/config/configini.h"
#include "qv/db/tablemodel.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"
#include "qv/report/report.h"
#include "qv/stock/labelsheets/sheeteditor.h"
#include "qv/stock/labelsheets/tform_etiquetas.h"
#include "qv/stock/labelsheets/trel_etiquetas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv::stock::labelsheets;

namespace {

struct Janela : ::testing::Test
{
    Janela()
    {
        b.produto(1, QStringLiteral("ARROZ"), 2.6, 24.9, QStringLiteral("7891000100103"));
        b.produto(2, QStringLiteral("FEIJÃO"), 0.4, 8.0, QStringLiteral("123"));
        ctx.abrirImpressao = [this](std::unique_ptr<qv::report::Report> r, const QString &titulo) {
            titulos << titulo;
            documentos.push_back(r->render());
        };
        ctx.exportarExcel = [this](const qv::db::DatasetTableModel &m, const QString &legenda) {
            legendas << legenda;
            QStringList cab;
            for (int c = 0; c < m.columnCount(); ++c)
                cab << m.headerData(c, Qt::Horizontal).toString();
            cabecalho = cab.join('|');
            linhasPlanilha = m.rowCount();
        };
        ctx.hoje = QDate(2025, 6, 30);
    }
    void escolher(QComboBox *cb, const QString &texto)
    {
        const int i = cb->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        cb->setCurrentIndex(i);
        emit cb->activated(i);
    }

    etiqtest::Base b;
    ContextoEtiquetas ctx;
    QStringList titulos, legendas;
    std::vector<qv::report::Document> documentos;
    QString cabecalho;
    int linhasPlanilha = -1;
};

} // namespace

TEST_F(Janela, EscolhasMostramEEscondem)
{
    qv::ScriptedMessages msgs;
    TForm_etiquetas w(b.t.dm, ctx);
    w.show();
    EXPECT_EQ(w.windowTitle(), "GERAÇÃO DE ETIQUETAS");
    EXPECT_EQ(w.CB_FOLHAS->count(), 2);
    EXPECT_FALSE(w.CB_MODELO->isVisible());
    escolher(w.CB_FONTE, QStringLiteral("PRODUTOS"));
    EXPECT_EQ(w.CB_PESQUISA->count(), 3);
    EXPECT_EQ(w.CB_PESQUISA->currentIndex(), -1);
    EXPECT_TRUE(w.CK_ESTOQUE->isVisible());
    EXPECT_TRUE(w.BTN_EXCEL->isVisible());
    escolher(w.CB_PESQUISA, QStringLiteral("Código"));
    EXPECT_TRUE(w.Panel_codigo->isVisible());
    EXPECT_FALSE(w.Panel_data->isVisible());
    EXPECT_TRUE(w.CB_MODELO->isVisible());
    EXPECT_EQ(w.ED_COD1->text(), "1");
    EXPECT_EQ(w.ED_COD2->text(), "30");
    escolher(w.CB_PESQUISA, QStringLiteral("Data Cadastro"));
    EXPECT_FALSE(w.Panel_codigo->isVisible());
    EXPECT_TRUE(w.Panel_data->isVisible());
    escolher(w.CB_FONTE, QStringLiteral("FONERCEDORES"));
    EXPECT_EQ(w.CB_PESQUISA->count(), 2);
    EXPECT_FALSE(w.CK_ESTOQUE->isVisible());
    EXPECT_FALSE(w.CK_PRECO->isVisible());
    EXPECT_FALSE(w.BTN_EXCEL->isVisible());
    escolher(w.CB_PESQUISA, QStringLiteral("Código"));
    EXPECT_FALSE(w.CB_MODELO->isVisible()) << "suppliers have one layout";
    // continuous paper: the width from config.ini; refused for suppliers when the list closes
    qv::config::ConfigIni().gravarFolhaContinuaTam(80);
    escolher(w.CB_PAPEL, QStringLiteral("Folhas Continua ( Impressora tipo bobinas )"));
    EXPECT_TRUE(w.ED_LARGURA->isVisible());
    EXPECT_EQ(w.ED_LARGURA->text(), "80");
    EXPECT_EQ(msgs.last(), kContinuoSoProdutos);
    w.ED_LARGURA->setText(QStringLiteral("62"));
    emit w.ED_LARGURA->editingFinished();
    EXPECT_EQ(qv::config::ConfigIni().folhaContinuaTam(), 62);
    w.ED_LARGURA->setText(QStringLiteral("0"));
    emit w.ED_LARGURA->editingFinished();
    EXPECT_EQ(qv::config::ConfigIni().folhaContinuaTam(), 62) << "0 is not written";
    escolher(w.CB_FONTE, QStringLiteral("Clientes..."));
    EXPECT_EQ(msgs.last(), kClientesPeloMenu);
    QTest::keyClicks(w.ED_POSICAO, QStringLiteral("a3;"));
    EXPECT_EQ(w.ED_POSICAO->text(), "03") << "only digits and the comma";
    w.grab().save(QStringLiteral("/tmp/tform_etiquetas.png"));
}

TEST_F(Janela, RecusasEImpressao)
{
    qv::ScriptedMessages msgs;
    TForm_etiquetas w(b.t.dm, ctx);
    w.show();
    escolher(w.CB_FONTE, QStringLiteral("PRODUTOS"));
    w.PrepararImprimir();
    EXPECT_EQ(msgs.last(), kSemFolha);
    escolher(w.CB_FOLHAS, QStringLiteral("PIMACO 3 COLUNAS"));
    w.PrepararImprimir();
    EXPECT_EQ(msgs.last(), kSemModelo);
    EXPECT_TRUE(titulos.isEmpty());
    escolher(w.CB_PESQUISA, QStringLiteral("Código"));
    escolher(w.CB_MODELO, QStringLiteral("Tamanho I com Código de Barra"));
    w.CK_ESTOQUE->setChecked(true);
    w.CK_PRECO->setChecked(true);
    w.ED_POSICAO->setText(QStringLiteral("2"));
    escolher(w.CB_PAPEL, QStringLiteral("Folhas Continua ( Impressora tipo bobinas )"));
    w.ED_LARGURA->setText(QStringLiteral("80"));
    w.PrepararImprimir();
    EXPECT_EQ(msgs.last(), kRoloEstreito);
    EXPECT_EQ(msgs.shown().back().title, "Quorvel");
    escolher(w.CB_PAPEL, QStringLiteral("Folhas A4 ( impressora comum )"));
    msgs.shown();
    qv::Messages::clearShown();
    w.PrepararImprimir();
    ASSERT_EQ(titulos, QStringList{kTituloEtiquetas});
    // one blank label, then three of ARROZ (stock 2,6); FEIJÃO (0,4) gets none
    const auto textos = documentos.at(0).pages.at(0).texts();
    EXPECT_EQ(textos.count(QStringLiteral("ARROZ")), 3);
    EXPECT_EQ(textos.count(QStringLiteral("R$ 24,90")), 3);
    EXPECT_FALSE(textos.contains(QStringLiteral("FEIJÃO")));
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('\n').toStdString();

    // a product whose stored code cannot print as bars is listed at the end
    w.CK_ESTOQUE->setChecked(false);
    w.PrepararImprimir();
    EXPECT_TRUE(msgs.last().contains(QStringLiteral("00002 - FEIJÃO"))) << msgs.last().toStdString();

    // the spreadsheet
    w.GerarExcel();
    EXPECT_EQ(legendas, QStringList{kLegendaPlanilha});
    EXPECT_EQ(cabecalho, "CODIGO|PRODUTO|PREÇO|CODIGO_BARRA");
    EXPECT_EQ(linhasPlanilha, 3) << "one blank label and two products";
}

TEST_F(Janela, FornecedorComTresColunasRecusado)
{
    qv::ScriptedMessages msgs;
    TForm_etiquetas w(b.t.dm, ctx);
    w.show();
    escolher(w.CB_FONTE, QStringLiteral("FONERCEDORES"));
    escolher(w.CB_FOLHAS, QStringLiteral("PIMACO 3 COLUNAS"));
    w.PrepararImprimir();
    EXPECT_EQ(msgs.last(), kFornecedorSemPesquisa);
    escolher(w.CB_PESQUISA, QStringLiteral("Mostrar Todos"));
    w.PrepararImprimir();
    EXPECT_EQ(msgs.last(), kFornecedorColunas);
    EXPECT_TRUE(titulos.isEmpty());
    escolher(w.CB_FOLHAS, QStringLiteral("ROLO 2 COLUNAS"));
    w.PrepararImprimir();
    EXPECT_EQ(msgs.last(), kDemora);
    ASSERT_EQ(documentos.size(), 1u);
    EXPECT_EQ(documentos[0].pages[0].texts().count(QStringLiteral("ATACADO NORTE")), 1);
}

TEST_F(Janela, PainelDeClientesComStandIn)
{
    qv::ScriptedMessages msgs;
    etiqtest::CartasStandIn cartas;
    cartas.filtroTexto = QStringLiteral("Todos");
    cartas.lista = {{{"NOME_CLI", "MARIA DAS DORES"}, {"CIDADE_CLI", "IPATINGA"}, {"ESTADO_CLI", "MG"}}};
    TForm_etiquetas w(b.t.dm, ctx);
    w.mostrarPainelClientes(&cartas);
    w.show();
    EXPECT_TRUE(w.Panel_clientes->isVisible());
    EXPECT_EQ(w.CB_FONTE->currentIndex(), -1);
    escolher(w.CB_FOLHAS, QStringLiteral("ROLO 2 COLUNAS"));
    w.PrepararImprimir();
    ASSERT_EQ(titulos, QStringList{kTituloEtiquetas});
    EXPECT_TRUE(documentos[0].pages[0].texts().contains(QStringLiteral("MARIA DAS DORES")));
    EXPECT_TRUE(documentos[0].pages[0].texts().contains(QStringLiteral("IPATINGA")));
}

TEST_F(Janela, EditorDeFolhas)
{
    qv::ScriptedMessages msgs; // No to every question
    TForm_etiquetas w(b.t.dm, ctx);
    w.show();
    escolher(w.CB_FOLHAS, QStringLiteral("ROLO 2 COLUNAS"));
    w.Editar();
    EXPECT_TRUE(w.Panel_editor->isVisible());
    EXPECT_EQ(w.ED_NOME->text(), "ROLO 2 COLUNAS");
    EXPECT_EQ(w.ED_ALT->text(), "25,5");
    escolher(w.CB_FONTE, QStringLiteral("PRODUTOS"));
    escolher(w.CB_PESQUISA, QStringLiteral("Código"));
    EXPECT_LE(w.sizeHint().height(), 740) << "fits a 1366x768 screen";
    w.grab().save(QStringLiteral("/tmp/tform_etiquetas_editor.png"));
    EXPECT_FALSE(w.BTN_SALVAR->isEnabled());
    EXPECT_TRUE(w.BTN_EXCLUIR->isEnabled());

    // a deletion answered No keeps the sheet
    w.Excluir();
    EXPECT_EQ(msgs.texts().mid(msgs.texts().size() - 2), QStringList({kPerguntaExcluir, kExclusaoCancelada}));
    EXPECT_EQ(listarFolhas(b.con()).size(), 2u);

    // a new sheet: checks in order font, name, columns
    w.Novo();
    EXPECT_EQ(w.BTN_NOVO->text(), "&Cancelar");
    EXPECT_TRUE(w.BTN_SALVAR->isEnabled());
    EXPECT_FALSE(w.BTN_EXCLUIR->isEnabled());
    w.Salvar();
    EXPECT_EQ(msgs.last(), kSemFonte);
    w.CB_TAM_FONTE->setCurrentIndex(w.CB_TAM_FONTE->findText(QStringLiteral("9")));
    emit w.CB_TAM_FONTE->activated(w.CB_TAM_FONTE->currentIndex());
    w.Salvar();
    EXPECT_EQ(msgs.last(), kSemNome);
    QTest::keyClicks(w.ED_NOME, QStringLiteral("GONDOLA"));
    w.Salvar();
    EXPECT_EQ(msgs.last(), kSemColunas);
    w.CB_COLUNAS->setCurrentIndex(w.CB_COLUNAS->findText(QStringLiteral("4")));
    emit w.CB_COLUNAS->activated(w.CB_COLUNAS->currentIndex());
    QTest::keyClicks(w.ED_ALT, QStringLiteral("21,2"));
    w.Salvar();
    EXPECT_EQ(msgs.last(), kFolhaGravada) << msgs.last().toStdString();
    EXPECT_EQ(w.BTN_NOVO->text(), "&NOVO");
    const auto folhas = listarFolhas(b.con());
    ASSERT_EQ(folhas.size(), 3u);
    EXPECT_EQ(folhas[2].nome, "GONDOLA");
    EXPECT_EQ(folhas[2].numColunas(), 4);
    EXPECT_EQ(folhas[2].altura.toString(2), "21.20");
    EXPECT_EQ(folhas[2].fonte, 9);
    EXPECT_GT(folhas[2].codigo, 2);

    // editing an existing sheet turns on "&SALVAR" through the data module's signal
    QTest::keyClicks(w.ED_NOME, QStringLiteral(" A"));
    EXPECT_TRUE(w.BTN_SALVAR->isEnabled());
    EXPECT_FALSE(w.BTN_EXCLUIR->isEnabled());
    w.Voltar();
    EXPECT_FALSE(w.Panel_editor->isVisible());
    EXPECT_EQ(w.CB_FOLHAS->count(), 3);
}

TEST_F(Janela, CartasAbremComOPainelDeClientes)
{
    qv::ScriptedMessages msgs;
    etiqtest::CartasStandIn cartas;
    cartas.filtroTexto = kFiltroAtraso;
    cartas.d1 = QDate(2025, 1, 1);
    cartas.d2 = QDate(2025, 12, 31);
    b.cliente(1, QStringLiteral("ANA"), QStringLiteral("CONTAGEM"));
    b.parcela(1, 1, QDate(2025, 2, 1));
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado(sessao);
    qv::mainwindow::ContextoJanela c{QStringLiteral("TForm_etiquetas"), QStringLiteral("Etiquetas"), b.t.dm, estado};
    bool viu = false;
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<TForm_etiquetas *>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        viu = w->Panel_clientes->isVisible() && w->CB_FONTE->currentIndex() == -1;
        w->reject();
    });
    abrirEtiquetasClientes(c, cartas);
    EXPECT_TRUE(viu);
}

TEST_F(Janela, GerarEtiquetasAbreAJanela)
{
    qv::ScriptedMessages msgs;
    qv::mainwindow::RegistroJanelas r;
    registrarJanelasEtiquetas(r);
    qv::operators::OperatorSession sessao;
    sessao.NivelOperador = 4; // open to every level
    qv::mainwindow::EstadoForm1 estado(sessao);
    qv::mainwindow::ContextoJanela c{QStringLiteral("TForm_etiquetas"), QStringLiteral("GerarEtiquetas1Click"), b.t.dm,
                                     estado};
    QString titulo;
    QTimer::singleShot(0, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            titulo = w->windowTitle();
            w->close();
        }
    });
    EXPECT_TRUE(r.abrir(c));
    EXPECT_EQ(titulo, "GERAÇÃO DE ETIQUETAS");
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('\n').toStdString();
}

TEST_F(Janela, ExclusaoConfirmadaApagaAFolha)
{
    qv::ScriptedMessages msgs(true); // Yes
    TForm_etiquetas w(b.t.dm, ctx);
    w.show();
    escolher(w.CB_FOLHAS, QStringLiteral("rolo 2 colunas").toUpper());
    w.Editar();
    EXPECT_EQ(w.LBL_CODIGO->text(), "2");
    w.Excluir();
    EXPECT_EQ(msgs.last(), kPerguntaExcluir);
    EXPECT_EQ(msgs.shown().back().defaultNo, true);
    const auto folhas = listarFolhas(b.con());
    ASSERT_EQ(folhas.size(), 1u);
    EXPECT_EQ(folhas[0].nome, "PIMACO 3 COLUNAS");
    w.Voltar();
    EXPECT_EQ(w.CB_FOLHAS->count(), 1);
}
