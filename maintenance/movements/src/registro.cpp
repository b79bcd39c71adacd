#include "qv/datamodule/tdm.h"
#include "qv/maintenance/movements/tform_eliminar.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"

#include <QApplication>
#include <QPointer>

namespace qv::maintenance::movements {

namespace {

// The main window, from the window that opened the picker or among the top-level windows.
QPointer<qv::mainwindow::TForm1> janelaPrincipal(QWidget *pai)
{
    for (QWidget *w = pai; w; w = w->parentWidget())
        if (auto *f = qobject_cast<qv::mainwindow::TForm1 *>(w))
            return f;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<qv::mainwindow::TForm1 *>(w))
            return f;
    return nullptr;
}

} // namespace

void registrarJanelasEliminar(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_eliminar"), [](qv::mainwindow::ContextoJanela &c) {
        ContextoEliminar ctx;
        const bool eliminacao = c.comando.isEmpty() || c.comando == QLatin1String("EliminarMovimento1Click");
        if (!eliminacao) {
            ctx.modo = c.comando;
            c.estado.ModoPesquisa = c.comando;
            ctx.titulo = c.extras.value(QStringLiteral("titulo")).toString();
            ctx.tituloColuna = c.extras.value(QStringLiteral("tituloColuna")).toString();
            ctx.aoEscolher = c.extras.value(QStringLiteral("aoEscolher")).value<qv::mainwindow::EscolhaFuncionario>();
            ctx.novoFuncionario = [principal = janelaPrincipal(c.pai)] {
                if (principal)
                    principal->executar(QStringLiteral("FUNCIONARIOS1Click"));
            };
        }
        ctx.abrirAjuda = [pai = QPointer<QWidget>(c.pai)] { qv::mainwindow::AbrirAjuda(pai); };
        TForm_eliminar w(c.dm.CONEX, std::move(ctx), c.pai);
        w.exec();
    });
}

} // namespace qv::maintenance::movements
