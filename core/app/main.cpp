#ifdef QV_COM_CUSTOMERS
#include "qv/customers/registro.h"
#endif
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#ifdef QV_COM_SALES
#include "qv/sales/registro.h"
#endif
#include "qv/startup/mainprogram.h"
#include "qv/traducao.h"
#ifdef QV_COM_STOCK
#include "qv/stock/registro.h"
#endif

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qv::ui::carregarTraducoesQt(app);
    qv::mainwindow::instalarAjudaPadrao(); // help also in the windows the login opens
    [[maybe_unused]] auto &registro = qv::mainwindow::RegistroJanelas::global();
#ifdef QV_COM_STOCK
    qv::stock::registrarJanelasEstoque(registro);
#endif
#ifdef QV_COM_SALES
    qv::sales::registrarJanelasVendas(registro);
#endif
#ifdef QV_COM_CUSTOMERS
    qv::customers::registrarJanelasClientes(registro);
#endif
    qv::startup::setMainWindowFactory(&qv::mainwindow::criarJanelaPrincipal);
    return qv::startup::runMainProgram(app);
}
