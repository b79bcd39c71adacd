#include "qv/finance/employees/registro.h"

#include "qv/datamodule/tdm.h"
#include "qv/finance/common/campos.h"
#include "qv/finance/employees/tform_pagtofunc.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/tform1.h"
#include "qv/report/report.h"

#include <QLabel>
#include <QPointer>

namespace qv::finance::employees {

void registrarJanelasPagtoFunc(qv::mainwindow::RegistroJanelas &r)
{
    // "PGTO FUNCIONÁRIOS": the menu lets in only operators with PAGTO_FUNC
    r.registrar(QStringLiteral("TForm_PagtoFunc"), [](qv::mainwindow::ContextoJanela &c) {
        TForm_PagtoFunc w(c.dm, c.estado, c.pai);
        QPointer<qv::mainwindow::TForm1> form1 = qv::finance::janelaPrincipal(c.pai);
        w.empresa = form1 && form1->LBL_EMPRESA ? form1->LBL_EMPRESA->text() : c.estado.EmpNomeFantasia;
        w.impRelatorio = c.estado.NomeImpRelatorio;
        if (form1)
            w.abrirImpressao = [form1](std::unique_ptr<qv::report::Report> rel, const QString &titulo) {
                if (form1)
                    form1->AbrirImpressao(std::move(rel), titulo);
            };
        w.exec();
    });
}

} // namespace qv::finance::employees
