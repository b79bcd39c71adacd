#include "fixture.h"

#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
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
