#include "qv/customers/servicereports/tform_comiss_sev.h"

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
}

} // namespace qv::customers::servicereports
