/*
 * Starts the viewer: registers it as the handler of .qrp files, then opens the main window with
 * the arguments after the program name.
 */
#include "mainwindow.h"
#include "qv/traducao.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qv::ui::carregarTraducoesQt(app);
    QApplication::setApplicationName(QStringLiteral("Pagelune"));
    qv::viewer::RegisterAssociation(QCoreApplication::applicationFilePath());
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    qv::viewer::TfrmMain w(args);
    w.show();
    return app.exec();
}
