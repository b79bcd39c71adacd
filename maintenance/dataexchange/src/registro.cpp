#include "qv/maintenance/dataexchange/registro.h"

#include "qv/maintenance/dataexchange/tform_exportar.h"
#include "qv/maintenance/dataexchange/tform_importar.h"
#include "qv/mainwindow/servicos.h"

#include <QPointer>

namespace qv::maintenance::dataexchange {

void registrarJanelasImportar(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_importar"), [](qv::mainwindow::ContextoJanela &c) {
        ContextoImportar ctx;
        TForm_importar *janela = nullptr;
        ctx.abrirJanela = [&c, &janela](const QString &nome, const QString &comando, const QVariantMap &extras) {
            qv::mainwindow::ContextoJanela x{nome, comando, c.dm, c.estado, janela ? janela : c.pai, extras};
            qv::mainwindow::RegistroJanelas::global().abrir(x);
        };
        TForm_importar w(c.dm, c.estado, std::move(ctx), c.pai);
        janela = &w;
        w.exec();
    });
}

void registrarJanelasExportar(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_exportar"), [](qv::mainwindow::ContextoJanela &c) {
        ContextoExportar ctx;
        ctx.abrirAjuda = [pai = QPointer<QWidget>(c.pai)] { qv::mainwindow::AbrirAjuda(pai); };
        TForm_exportar w(c.dm, c.estado, std::move(ctx), c.pai);
        w.exec();
    });
}

void registrarJanelasTrocaDados(qv::mainwindow::RegistroJanelas &r)
{
    registrarJanelasImportar(r);
    registrarJanelasExportar(r);
}

} // namespace qv::maintenance::dataexchange
