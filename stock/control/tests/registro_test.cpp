#include "fixture.h"

#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/tform1.h"
#include "qv/stock/control/panel_pos_estoq.h"
#include "qv/operators/operatorsession.h"
#include "qv/stock/control/registro.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using ctltest::Loja;

TEST(Registro, MenuCommandsOpenTheirWindows)
{
    Loja l;
    qv::operators::OperatorSession sessao;
    sessao.NivelOperador = 1;
    sessao.NomeOperador = "ANA";
    qv::mainwindow::EstadoForm1 estado(sessao);
    estado.cfg.CfgUsarVenc = 1;
    qv::mainwindow::RegistroJanelas r;
    qv::stock::control::registrarJanelasControle(r);
    struct Caso { const char *janela; const char *comando; const char *titulo; };
    const Caso casos[] = {
        {"TForm_EstoqueExclusivo", "ContagemExclusivaEstoque1Click", "QUORVEL - ESTOQUE"},
        {"TForm_ctrl_venc", "ProdutosForadaValidade1Click", "QUORVEL"},
        {"TForm_atualiza_preco", "Atualizarpreos1Click", "QUORVEL"},
    };
    for (const Caso &c : casos) {
        qv::ScriptedMessages msgs;
        QString titulo;
        QSize tamanho;
        QTimer::singleShot(0, [&] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                titulo = w->windowTitle();
                tamanho = w->size();
                QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
                w->grab().save(QStringLiteral(QV_GRAB_DIR "/") + QString::fromLatin1(c.janela) + QStringLiteral(".png"));
                w->close();
            }
        });
        qv::mainwindow::ContextoJanela ctx{c.janela, c.comando, l.t.dm, estado, nullptr, {}};
        EXPECT_TRUE(r.abrir(ctx));
        EXPECT_EQ(titulo, QString::fromUtf8(c.titulo)) << c.janela;
        EXPECT_LE(tamanho.width(), 1366) << c.janela;
        EXPECT_LE(tamanho.height(), 768) << c.janela;
        EXPECT_TRUE(msgs.texts().isEmpty()) << c.janela;
    }
    // the stock position needs the run's search window
    EXPECT_TRUE(r.contem("TForm_pesquisa"));
}

// Through the real main window: "Posição do Estoque" shows the run's search window with the
// panel given once; the count item appears after Ctrl+F1 and opens for level 1.
TEST(Registro, MainWindowOpensThePositionPanelAndTheCount)
{
    Loja l;
    qv::ScriptedMessages msgs;
    l.produto(1, "ARROZ", 3);
    qv::operators::OperatorSession sessao;
    sessao.CodOperador = qv::datamodule::inserirOperador(l.con(), "ANA", "1234", 1);
    sessao.NomeOperador = "ANA";
    sessao.NivelOperador = 1;
    qv::mainwindow::RegistroJanelas registro;
    qv::stock::control::registrarJanelasControle(registro);
    qv::mainwindow::registrarJanelasDoNucleo(registro);
    qv::mainwindow::TForm1 w(l.t.dm, sessao, 0, &registro);
    l.t.dm.CDS_PESQG.open(l.con(), "SELECT COD_PROD, NOME_PROD FROM PRODUTOS");
    QWidget *primeiro = nullptr;
    for (int vez = 0; vez < 2; ++vez) {
        QString titulo;
        bool painelVisivel = false;
        QTimer::singleShot(0, [&] {
            if (QWidget *d = QApplication::activeModalWidget()) {
                titulo = d->windowTitle();
                auto *p = d->findChild<qv::stock::control::Panel_pos_estoq *>();
                painelVisivel = p && p->isVisible();
                QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
                d->grab().save(QStringLiteral(QV_GRAB_DIR "/Panel_pos_estoq.png"));
                if (!primeiro)
                    primeiro = p;
                else
                    EXPECT_EQ(p, primeiro);
                d->close();
            }
        });
        EXPECT_TRUE(w.executar("PosiodoEstoque1Click"));
        EXPECT_EQ(titulo, "QUORVEL");
        EXPECT_TRUE(painelVisivel);
    }
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
    EXPECT_EQ(l.t.dm.CDS_PESQG.value("NOME_PROD").toString(), "ARROZ");

    QString titulo;
    QTimer::singleShot(0, [&] {
        if (QWidget *d = QApplication::activeModalWidget()) {
            titulo = d->windowTitle();
            d->close();
        }
    });
    EXPECT_TRUE(w.executar("ContagemExclusivaAtivar"));
    EXPECT_TRUE(w.executar("ContagemExclusivaEstoque1Click"));
    EXPECT_EQ(titulo, "QUORVEL - ESTOQUE");
}
