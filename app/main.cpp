#include "qv/app/janelasdoprograma.h"
#include "qv/db/aplicacaoprotegida.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/startup/mainprogram.h"
#include "qv/traducao.h"
#ifdef QV_COM_MAINTENANCE
#include "qv/maintenance/online/atualizacaoonline.h"
#endif

int main(int argc, char **argv)
{
    // a database error left by any window's handler is shown there and the program goes on
    qv::db::AplicacaoProtegida app(argc, argv);
    qv::ui::carregarTraducoesQt(app);
    qv::mainwindow::instalarAjudaPadrao(); // help also in the windows the login opens
    qv::app::registrarJanelasDoPrograma();
#ifdef QV_COM_MAINTENANCE
    // the update check of the activation and of "Verificar Atualizações": HTTPS, signed files
    qv::mainwindow::definirVerificadorAtualizacao(qv::maintenance::online::criarAtualizacaoOnline());
#endif
    qv::startup::setMainWindowFactory(&qv::mainwindow::criarJanelaPrincipal);
    return qv::startup::runMainProgram(app);
}
