#include "qv/finance/analysis/registro.h"

#include "qv/datamodule/tdm.h"
#include "qv/finance/analysis/tform_analisefinanc.h"
#include "qv/finance/common/campos.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/tform1.h"
#include "qv/printing/printing.h"

#include <QLabel>
#include <QPointer>

namespace qv::finance::analysis {

void registrarJanelasAnalise(qv::mainwindow::RegistroJanelas &r)
{
    // "Análise Financeira da Empresa": every operator
    r.registrar(QStringLiteral("TForm_analiseFinanc"), [](qv::mainwindow::ContextoJanela &c) {
        TForm_analiseFinanc w(c.dm.CONEX, c.pai);
        auto *principal = janelaPrincipal(c.pai);
        w.empresa = principal && principal->LBL_EMPRESA ? principal->LBL_EMPRESA->text() : c.estado.EmpNomeFantasia;
        w.impressora = c.estado.NomeImpRelatorio;
        QPointer<QWidget> pai = c.pai;
        w.abrirImpressao = [pai, &w](std::unique_ptr<qv::report::Report> rel, const QString &titulo) {
            if (auto *f = janelaPrincipal(pai))
                f->AbrirImpressao(std::move(rel), titulo);
            else
                qv::printing::AbrirImpressao(std::move(rel), titulo, w.empresa, &w);
        };
        w.exec();
    });
}

} // namespace qv::finance::analysis
