/*
 * Registers the stock windows by name with the main window's registry and builds the context they
 * receive. When a name is opened, its lambda takes the connection, settings and parent from
 * ContextoJanela. Three entries run a modal dialog that lives only for that call, while the search
 * entry shows a panel that stays in the search window for later use.
 */
#include "qv/stock/control/registro.h"

#include "qv/datamodule/tdm.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/inicio.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"
#include "qv/search/tform_pesquisa.h"
#include "qv/stock/control/panel_pos_estoq.h"
#include "qv/stock/control/tform_atualiza_preco.h"
#include "qv/stock/control/tform_ctrl_venc.h"
#include "qv/stock/control/tform_estoqueexclusivo.h"

#include <QLabel>
#include <QPointer>

namespace qv::stock::control {

using qv::mainwindow::ContextoJanela;

ContextoControle contextoDaJanela(ContextoJanela &c)
{
    ContextoControle ctx;
    auto *form1 = qobject_cast<qv::mainwindow::TForm1 *>(c.pai);
    // Guarded pointers turn null when the widget is destroyed, which matters because the callbacks
    // can outlive this call.
    QPointer<QWidget> pai = c.pai;
    // This one is a plain pointer, so the state must outlive every copy of the context.
    qv::mainwindow::EstadoForm1 *estado = &c.estado;
    QPointer<qv::mainwindow::TForm1> f1 = form1;
    // Printing goes through the main window while it exists. Otherwise the free function is used,
    // with the company name read at print time, unlike ctx.empresa, which is fixed when the
    // context is built.
    ctx.abrirImpressao = [f1, pai, estado](std::unique_ptr<qv::report::Report> r, const QString &titulo) {
        if (f1)
            f1->AbrirImpressao(std::move(r), titulo);
        else
            qv::printing::AbrirImpressao(std::move(r), titulo, estado->EmpNomeFantasia, pai);
    };
    ctx.exportarExcel = [pai](const qv::db::DatasetTableModel &m, const QString &legenda, const QList<int> &ordem) {
        qv::mainwindow::ExportarExcel(m, legenda, pai, ordem);
    };
    ctx.abrirAjuda = [pai] { qv::mainwindow::AbrirAjuda(pai); };
    ctx.empresa = form1 && form1->LBL_EMPRESA ? form1->LBL_EMPRESA->text() : c.estado.EmpNomeFantasia;
    ctx.impRelatorio = c.estado.NomeImpRelatorio;
    ctx.operador = c.estado.operador.NomeOperador;
    return ctx;
}

void registrarJanelasControle(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_EstoqueExclusivo"), [](ContextoJanela &c) {
        TForm_EstoqueExclusivo w(c.dm.CONEX, contextoDaJanela(c), c.pai);
        w.exec();
    });
    r.registrar(QStringLiteral("TForm_ctrl_venc"), [](ContextoJanela &c) {
        // Only the value 1 opens the window; any other setting ends in the warning.
        if (c.estado.cfg.CfgUsarVenc != 1) {
            Messages::warning(QStringLiteral("Essa função de CONTROLE DE VENCIMENTO DE PRODUTOS não está ativa no "
                                             "programa."),
                              c.pai);
            return;
        }
        TForm_ctrl_venc w(c.dm.CONEX, c.estado.cfg.CfgUsarVenc, contextoDaJanela(c), c.pai);
        w.exec();
    });
    r.registrar(QStringLiteral("TForm_atualiza_preco"), [](ContextoJanela &c) {
        TForm_atualiza_preco w(c.dm.CONEX, contextoDaJanela(c), c.pai);
        w.exec();
    });
    r.registrar(QStringLiteral("TForm_pesquisa"), [](ContextoJanela &c) {
        auto *form1 = qobject_cast<qv::mainwindow::TForm1 *>(c.pai);
        // A parent that is not TForm1 falls back to the general search window, which may be null.
        qv::search::TForm_pesquisa *p = form1 ? &form1->pesquisa() : qv::mainwindow::pesquisaGeral();
        if (!p) {
            Messages::info(qv::mainwindow::kModuloIndisponivel, c.pai);
            return;
        }
        // The panel is created on first use and then reused, so it keeps the context from that
        // first opening.
        if (!p->painelPosicaoEstoque())
            p->setPainelPosicaoEstoque(new Panel_pos_estoq(c.dm.CONEX, contextoDaJanela(c), p));
        p->mostrarPosicaoEstoque();
    });
}

} // namespace qv::stock::control
