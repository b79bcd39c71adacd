#include "qv/mainwindow/tform1.h"
#include "qv/startup/mainprogram.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qv::startup::setMainWindowFactory(&qv::mainwindow::criarJanelaPrincipal);
    return qv::startup::runMainProgram(app);
}
