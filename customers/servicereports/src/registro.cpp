#include "qv/customers/servicereports/tform_checklist.h"
#include "qv/customers/servicereports/tform_comiss_sev.h"
#include "qv/customers/serviceorders/tform_ordem.h"

#include "qv/datamodule/tdm.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/printing/printing.h"

#include <QLabel>
#include <QPointer>

namespace qv::customers::servicereports {

void registrarJanelasRelatoriosServico(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_comiss_sev"), [](qv::mainwindow::ContextoJanela &c) {
        qv::mainwindow::EstadoForm1 &e = c.estado;
        auto *form1 = qobject_cast<qv::mainwindow::TForm1 *>(c.pai);
        QPointer<QWidget> pai = c.pai;
        ContextoComissao ctx;
        ctx.empresa = form1 && form1->LBL_EMPRESA ? form1->LBL_EMPRESA->text() : e.EmpNomeFantasia;
        ctx.razao = e.EmpRazao;
        ctx.abrirImpressao = [form1, pai, &e](std::unique_ptr<qv::report::Report> rel, const QString &titulo) {
            rel->setPrinterName(e.NomeImpRelatorio);
            if (form1)
                form1->AbrirImpressao(std::move(rel), titulo);
            else
                qv::printing::AbrirImpressao(std::move(rel), titulo, e.EmpNomeFantasia, pai);
        };
        ctx.abrirAjuda = [pai] { qv::mainwindow::AbrirAjuda(pai); };
        const auto face = c.comando == QLatin1String("Marcas1Click") ? TForm_comiss_sev::Face::Marcas
                                                                     : TForm_comiss_sev::Face::Comissao;
        TForm_comiss_sev w(c.dm.CONEX, std::move(ctx), face, c.pai);
        w.exec();
    });

    // the menu's register, or the order window's list when an order comes in the extras
    r.registrar(QStringLiteral("TForm_checklist"), [](qv::mainwindow::ContextoJanela &c) {
        QPointer<QWidget> pai = c.pai;
        ContextoChecklist ctx;
        ctx.abrirAjuda = [pai] { qv::mainwindow::AbrirAjuda(pai); };
        std::optional<OrdemChecklist> ordem;
        if (auto *o = c.extras.value(QStringLiteral("ordemChecklist")).value<OrdemChecklist *>())
            ordem = *o;
        TForm_checklist w(c.dm.CONEX, std::move(ctx), std::move(ordem), c.pai);
        w.exec();
    });

    // "CHECK LIST (F3)" of the order window: the order's list through the registry; a saved
    // list's type is remembered by the order window for this opening
    serviceorders::ganchosPadraoOrdem().checklist = [registro = &r](serviceorders::TForm_ordem &o) {
        const auto &reg = o.ordem().registro;
        OrdemChecklist oc;
        oc.ordem = reg.AUTOCOD;
        oc.cliente = reg.CODCLI_ORD;
        oc.tipo = o.TipoChecklist.isEmpty() ? reg.CHECKLIST_NOME : o.TipoChecklist;
        oc.gravado = [&o](const QString &tipo) { o.TipoChecklist = tipo; };
        qv::mainwindow::ContextoJanela ctx{QStringLiteral("TForm_checklist"), QStringLiteral("checkListClick"), o.dm(),
                                           o.estado(), &o, {}};
        ctx.extras.insert(QStringLiteral("ordemChecklist"), QVariant::fromValue(&oc));
        registro->abrir(ctx);
    };
}

} // namespace qv::customers::servicereports
