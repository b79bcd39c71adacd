#include "qv/stock/labelsheets/tform_etiquetas.h"

#include "qv/datamodule/tdm.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/printing/printing.h"

#include <QPointer>

namespace qv::stock::labelsheets {

using qv::mainwindow::ContextoJanela;

namespace {

// The main window's services for the label window.
ContextoEtiquetas contexto(ContextoJanela &c)
{
    ContextoEtiquetas ctx;
    QPointer<QWidget> pai = c.pai;
    QPointer<qv::mainwindow::TForm1> f1 = qobject_cast<qv::mainwindow::TForm1 *>(c.pai);
    qv::mainwindow::EstadoForm1 *estado = &c.estado;
    if (f1)
        f1->atualizarImpressoras();
    ctx.abrirImpressao = [f1, pai, estado](std::unique_ptr<qv::report::Report> rel, const QString &titulo) {
        if (f1)
            f1->AbrirImpressao(std::move(rel), titulo);
        else
            qv::printing::AbrirImpressao(std::move(rel), titulo, estado->EmpNomeFantasia, pai);
    };
    ctx.exportarExcel = [pai](const qv::db::DatasetTableModel &m, const QString &legenda) {
        qv::mainwindow::ExportarExcel(m, legenda, pai);
    };
    ctx.abrirAjuda = [pai] { qv::mainwindow::AbrirAjuda(pai); };
    ctx.impRelatorio = c.estado.NomeImpRelatorio;
    return ctx;
}

} // namespace

void registrarJanelasEtiquetas(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_etiquetas"), [](ContextoJanela &c) {
        TForm_etiquetas w(c.dm, contexto(c), c.pai);
        // the letters window's customers, when it opened the labels
        if (const auto *origem = c.extras.value(QStringLiteral("origemClientes")).value<const OrigemClientes *>())
            w.mostrarPainelClientes(origem);
        w.exec();
    });
}

void abrirEtiquetasClientes(ContextoJanela &c, const OrigemClientes &origem)
{
    TForm_etiquetas w(c.dm, contexto(c), c.pai);
    w.mostrarPainelClientes(&origem);
    w.exec();
}

} // namespace qv::stock::labelsheets
