#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pagelune"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Pagelune"));
    w.show();
    return app.exec();
}
