#include "qv/customers/letters/tform_cartas.h"

#include "qv/datahome.h"
#include "qv/datamodule/tdm.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/operators/operatorsession.h"
#include "qv/printing/printing.h"

#include <QFileInfo>
#include <QLabel>
#include <QPointer>

namespace qv::customers::letters {

void registrarJanelasCartas(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_cartas"), [registro = &r](qv::mainwindow::ContextoJanela &c) {
        qv::mainwindow::EstadoForm1 &e = c.estado;
        auto *form1 = qobject_cast<qv::mainwindow::TForm1 *>(c.pai);
        QPointer<QWidget> pai = c.pai;
        ContextoCartas ctx;
        ctx.nivel = e.operador.NivelOperador;
        ctx.timbre.empresa = form1 && form1->LBL_EMPRESA ? form1->LBL_EMPRESA->text() : e.EmpNomeFantasia;
        ctx.timbre.razao = e.EmpRazao;
        ctx.timbre.linhas = {e.EmpEndereco, e.EmpBairro + QStringLiteral("  -  ") + e.EmpCidadeUf,
                             QStringLiteral("FONE: ") + e.EmpFone + QStringLiteral("   CNPJ: ") + e.EmpCnpj};
        const QString logo = qv::dataPath(QStringLiteral("DADOS/LOGO_EMPRESA.BMP"));
        if (QFileInfo(logo).isFile())
            ctx.timbre.logo = QImage(logo);
        ctx.abrirImpressao = [form1, pai, &e](std::unique_ptr<qv::report::Report> rel, const QString &titulo) {
            rel->setPrinterName(e.NomeImpRelatorio);
            if (form1)
                form1->AbrirImpressao(std::move(rel), titulo);
            else
                qv::printing::AbrirImpressao(std::move(rel), titulo, e.EmpNomeFantasia, pai);
        };
        ctx.abrirAjuda = [pai] { qv::mainwindow::AbrirAjuda(pai); };
        ctx.abrirEtiquetas = [registro, &c](const qv::stock::labelsheets::OrigemClientes &origem) {
            qv::mainwindow::ContextoJanela et{QStringLiteral("TForm_etiquetas"), QStringLiteral("Cartas"), c.dm,
                                              c.estado, c.pai, {}};
            et.extras.insert(QStringLiteral("origemClientes"),
                             QVariant::fromValue(static_cast<const qv::stock::labelsheets::OrigemClientes *>(&origem)));
            registro->abrir(et);
        };
        TForm_cartas w(c.dm.CONEX, std::move(ctx), c.pai);
        if (c.comando == QLatin1String("Cartas") && c.extras.contains(QStringLiteral("COD_CLI")))
            w.preSelecionarCliente(c.extras.value(QStringLiteral("COD_CLI")).toString());
        w.exec();
    });
}

} // namespace qv::customers::letters
