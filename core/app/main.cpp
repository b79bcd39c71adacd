#include "qv/customers/registro.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/tform1.h"
#include "qv/startup/mainprogram.h"
#include "qv/stock/registro.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    auto &registro = qv::mainwindow::RegistroJanelas::global();
    qv::stock::registrarJanelasEstoque(registro);
    qv::customers::registrarJanelasClientes(registro);
    qv::startup::setMainWindowFactory(&qv::mainwindow::criarJanelaPrincipal);
    return qv::startup::runMainProgram(app);
}
