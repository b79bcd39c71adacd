#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rotulex"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Rotulex"));
    w.show();
    return app.exec();
}
