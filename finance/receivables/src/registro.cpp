#include "qv/finance/receivables/registro.h"

#include "qv/datamodule/tdm.h"
#include "qv/finance/common/campos.h"
#include "qv/finance/receivables/tform_receber.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/inicio.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/printing/printing.h"
#include "qv/receipt/panel_recibo.h"
#include "qv/report/report.h"
#include "qv/search/tform_pesquisa.h"

#include <QLabel>
#include <QPointer>

namespace qv::finance::receivables {

void registrarJanelasReceber(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_receber"), [](qv::mainwindow::ContextoJanela &c) {
        ContextoReceber x;
        x.permAltReceber = c.estado.operador.PermAltReceber;
        x.permMovgRc = c.estado.operador.PermMovgRc;
        x.monitorar = c.estado.cfg.CfgMon == 1;
        auto &dm = c.dm;
        const int operador = c.estado.operador.CodOperador;
        x.gravarMonit = [&dm, operador](const QString &linha) { dm.GravarMonit(linha, operador); };
        QPointer<QWidget> pai = c.pai;
        x.pesquisarCliente = [pai](std::function<void(const QString &)> receber) {
            auto *f = janelaPrincipal(pai);
            qv::search::TForm_pesquisa *p = f ? &f->pesquisa() : qv::mainwindow::pesquisaGeral();
            if (p)
                p->pesquisar(QStringLiteral("CLIENTES"), QStringLiteral("C_RECEBER"),
                             {[receber](const qv::search::Escolha &e) { receber(e.codigoTexto); }, {}});
        };
        x.abrirAjuda = [pai] { qv::mainwindow::AbrirAjuda(pai); };
        x.abrirCalculadora = [pai] { qv::mainwindow::Abacor1Click(pai); };
        x.abrirJanela = [&c](const QString &janela, const QString &comando, const QVariantMap &extras) {
            qv::mainwindow::ContextoJanela outra{janela, comando, c.dm, c.estado, c.pai, extras};
            qv::mainwindow::RegistroJanelas::global().abrir(outra);
        };
        auto *form1 = janelaPrincipal(pai);
        x.empresa = form1 && form1->LBL_EMPRESA ? form1->LBL_EMPRESA->text() : c.estado.EmpNomeFantasia;
        x.razao = c.estado.EmpRazao;
        x.taxaJuros = c.estado.EmpTaxaJuros;
        x.tipoJuros = c.estado.EmpTipoJuros;
        auto *estado = &c.estado;
        // every receivable layout starts on the report printer
        x.abrirImpressao = [pai, estado](std::unique_ptr<qv::report::Report> r, const QString &titulo) {
            r->setPrinterName(estado->NomeImpRelatorio);
            if (auto *f1 = janelaPrincipal(pai))
                f1->AbrirImpressao(std::move(r), titulo);
            else
                qv::printing::AbrirImpressao(std::move(r), titulo, estado->EmpNomeFantasia, pai);
        };
        x.exportarExcel = [pai](const qv::db::DatasetTableModel &grade, const QString &legenda) {
            qv::mainwindow::ExportarExcel(grade, legenda, pai);
        };
        x.prepararRecibo = [estado](qv::receipt::TForm_recibo &w) {
            qv::receipt::Panel_recibo *p = w.panel();
            const qv::mainwindow::EstadoForm1 &e = *estado;
            qv::mainwindow::prepararImpressaoRecibo(*p, e);
            p->preparar({e.EmpNomeFantasia, e.EmpRazao, e.EmpEndereco, e.EmpBairro, e.EmpCep, e.EmpCidadeUf, e.EmpFone,
                         e.EmpCnpj});
        };
        TForm_receber w(c.dm.CONEX, std::move(x), c.pai);
        w.mostrarPagina(c.extras.value(QStringLiteral("tag")).toInt());
        w.exec();
    });
}

} // namespace qv::finance::receivables
