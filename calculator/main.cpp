// Abacor: the printing calculator, started by the main program without arguments.
#include "form_calc.h"
#include "qv/traducao.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qv::ui::carregarTraducoesQt(app);
    QApplication::setApplicationName(QStringLiteral("Abacor"));
    qv::calc::TForm_calc window;
    window.show();
    return app.exec();
}
