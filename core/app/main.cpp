#include "qv/app/janelasdoprograma.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/startup/mainprogram.h"
#include "qv/traducao.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qv::ui::carregarTraducoesQt(app);
    qv::mainwindow::instalarAjudaPadrao(); // help also in the windows the login opens
    qv::app::registrarJanelasDoPrograma();
    qv::startup::setMainWindowFactory(&qv::mainwindow::criarJanelaPrincipal);
    return qv::startup::runMainProgram(app);
}
