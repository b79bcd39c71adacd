// Rotulex: product labels on thermal label printers, from the shop's database.
#include "qv/traducao.h"
#include "rotulex/etqsettings.h"
#include "rotulex/productsource.h"
#include "rotulex/tfprincipal.h"

#include "qv/settings/inifile.h"
#include "qv/signalexit.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qv::ui::carregarTraducoesQt(app);
    QApplication::setApplicationName(QStringLiteral("Rotulex"));
    // SIGTERM, SIGINT and SIGHUP close the window and end the program the normal way
    qv::SignalExit::install([](int) { qv::SignalExit::closeAllWindowsAndQuit(); });
    // the settings hold the database password: closed to other users
    qv::IniFile::tightenPermissions(rotulex::settingsPath());
    // a local database is read through the data home's server, as the main program does
    rotulex::useDataServer(true);
    rotulex::TFPrincipal w;
    w.show();
    return app.exec();
}
