// The menu items of the finance registers as the main window runs them: a level 1
// operator gets each window with its caption and panel, a level 3 one the refusal; each
// window is grabbed for a look.
#include "qv/datamodule/testing.h"
#include "qv/finance/registers/registro.h"
#include "qv/finance/registers/tform_cart_banco.h"
#include "qv/mainwindow/comandos.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <gtest/gtest.h>

TEST(JanelasCadastrosFinanceiros, MenuItemsOpenForLevel1AndRefuseLevel3)
{
    qv::datamodule::TestDataModule t;
    qv::ScriptedMessages msgs(true);
    const int adm = qv::datamodule::inserirOperador(t.dm.CONEX, "ADM", "x", 1);
    const int caixa = qv::datamodule::inserirOperador(t.dm.CONEX, "CAIXA", "x", 3);
    qv::mainwindow::RegistroJanelas r;
    qv::finance::registers::registrarJanelasCadastros(r);

    struct Caso
    {
        QString comando, janela, titulo, painel;
    };
    const QList<Caso> casos = {
        {"BANCOS1Click", "TFORM_CART_BANCO", "QUORVEL - Cadastro de Bancos", "Panel_bancos"},
        {"CARTESDECRDITOS1Click", "TFORM_CART_BANCO", "QUORVEL - Cadastro de Cartões", "Panel_cartao"},
        {"CIDADES1Click", "TFORM_CART_BANCO", "QUORVEL - Cadastro de Cidades", "Panel_cidades"},
        {"CONTABOLETO1Click", "TForm_contaboleto", "QUORVEL - CRIAR CONTA BOLETO", ""},
        {"PIXTransferncias1Click", "TForm_Mov_PIX", "Controle de Movimentos de PIX", ""},
        {"MovimentaodePIX1Click", "TForm_Mov_PIX", "Controle de Movimentos de PIX", ""},
    };
    const QString pasta = QStringLiteral(QV_GRAB_DIR);
    QDir().mkpath(pasta);
    for (const auto &c : casos) {
        SCOPED_TRACE(c.comando.toStdString());
        const auto *cmd = qv::mainwindow::comando(c.comando);
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(cmd->janela, c.janela);
        for (const auto &[cod, nivel] : {std::pair{adm, 1}, std::pair{caixa, 3}}) {
            qv::operators::OperatorSession sessao;
            sessao.CodOperador = cod;
            sessao.NivelOperador = nivel;
            qv::mainwindow::EstadoForm1 estado(sessao);
            const auto recusa = qv::mainwindow::recusaDoComando(*cmd, estado, [&](const QString &col) {
                return qv::mainwindow::VerificaPermissao(t.dm.CONEX, col, cod);
            });
            if (nivel == 3) {
                EXPECT_EQ(recusa, std::optional<QString>(qv::mainwindow::recusa::R));
                continue;
            }
            ASSERT_FALSE(recusa);
            QString titulo;
            bool painelVisivel = c.painel.isEmpty();
            QSize tamanho;
            QTimer::singleShot(0, [&] {
                auto *w = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                ASSERT_NE(w, nullptr);
                titulo = w->windowTitle();
                if (!c.painel.isEmpty())
                    if (auto *p = w->findChild<QWidget *>(c.painel))
                        painelVisivel = p->isVisible();
                tamanho = w->frameGeometry().size();
                w->grab().save(pasta + "/" + c.comando + ".png");
                w->close();
            });
            qv::mainwindow::ContextoJanela ctx{c.janela, c.comando, t.dm, estado, nullptr, {}};
            EXPECT_TRUE(r.abrir(ctx));
            EXPECT_EQ(titulo, c.titulo);
            EXPECT_TRUE(painelVisivel);
            EXPECT_LE(tamanho.width(), 1366);
            EXPECT_LE(tamanho.height(), 768);
        }
    }
}
