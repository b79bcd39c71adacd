// Rotulex: product labels on thermal label printers, from the shop's database.
#include "qv/traducao.h"
#include "rotulex/tfprincipal.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qv::ui::carregarTraducoesQt(app);
    QApplication::setApplicationName(QStringLiteral("Rotulex"));
    rotulex::TFPrincipal w;
    w.show();
    return app.exec();
}
