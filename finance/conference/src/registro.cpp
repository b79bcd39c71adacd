#include "qv/finance/conference/registro.h"

#include "qv/datamodule/tdm.h"
#include "qv/finance/common/campos.h"
#include "qv/finance/conference/tform_confbaixa.h"
#include "qv/mainwindow/comandos.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"

#include <QLabel>
#include <QPointer>

namespace qv::finance::conference {

using qv::mainwindow::ContextoJanela;

void registrarJanelasConferencia(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TFORM_CONFBAIXA"), [](ContextoJanela &c) {
        // the menu refuses level 4 before it asks; any other caller is refused here the same way
        if (c.estado.operador.NivelOperador == 4) {
            qv::Messages::warning(qv::mainwindow::recusa::R, c.pai);
            return;
        }
        TFORM_CONFBAIXA w(c.dm.CONEX, c.pai);
        QPointer<qv::mainwindow::TForm1> form1 = janelaPrincipal(c.pai);
        w.empresa = form1 && form1->LBL_EMPRESA ? form1->LBL_EMPRESA->text() : c.estado.EmpNomeFantasia;
        w.impRelatorio = c.estado.NomeImpRelatorio;
        w.abrirImpressao = [form1, &w](std::unique_ptr<qv::report::Report> rel, const QString &titulo) {
            if (form1)
                form1->AbrirImpressao(std::move(rel), titulo);
            else
                qv::printing::AbrirImpressao(std::move(rel), titulo, w.empresa, &w);
        };
        w.exportar = [&w](const qv::db::DatasetTableModel &m, const QString &titulo) {
            qv::mainwindow::ExportarExcel(m, titulo, &w);
        };
        w.abrirAjuda = [&w] { qv::mainwindow::AbrirAjuda(&w); };
        w.exec();
    });
}

} // namespace qv::finance::conference
