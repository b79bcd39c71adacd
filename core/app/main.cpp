#include "qv/configwindow/tform_configsis.h"
#include "qv/mainwindow/tform1.h"
#include "qv/startup/mainprogram.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qv::startup::setMainWindowFactory(&qv::mainwindow::criarJanelaPrincipal);
    qv::startup::setConfiguracaoReduzida([](QWidget *parent) { qv::configwindow::abrirConfiguracaoReduzida(parent); });
    return qv::startup::runMainProgram(app);
}
