#include "qv/startup/mainprogram.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return qv::startup::runMainProgram(app);
}
