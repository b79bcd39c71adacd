#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Abacor"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Abacor"));
    w.show();
    return app.exec();
}
