#include "qv/finance/payables/registro.h"

#include "qv/datamodule/tdm.h"
#include "qv/finance/payables/tform_baixapag.h"
#include "qv/finance/payables/tform_pagar.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"
#include "qv/report/report.h"
#include "qv/search/tform_pesquisa.h"

#include <QLabel>
#include <QPointer>

namespace qv::finance::payables {

namespace {

void pesquisarFornecedor(const QString &modo, std::function<void(const QString &)> receber)
{
    qv::search::TForm_pesquisa *p = qv::mainwindow::pesquisaGeral();
    if (!p)
        return;
    p->reiniciarCampoSeOutroModo(modo);
    p->pesquisar(modo, QString(), {[receber](const qv::search::Escolha &e) { receber(e.codigoTexto); }, {}});
}

} // namespace

void registrarJanelasPagar(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_pagar"), [](qv::mainwindow::ContextoJanela &c) {
        TForm_pagar w(c.dm, c.estado, c.pai);
        w.abrirAjuda = [&w] { qv::mainwindow::AbrirAjuda(&w); };
        w.abrirCalculadora = [&w] { qv::mainwindow::Abacor1Click(&w); };
        w.pesquisarFornecedor = [](std::function<void(const QString &)> receber) {
            pesquisarFornecedor(QStringLiteral("APAGAR"), std::move(receber));
        };
        w.abrirJanela = [&c, &w](const QString &janela, const QString &comando, const QVariantMap &extras) {
            qv::mainwindow::ContextoJanela outra{janela, comando, c.dm, c.estado, &w, extras};
            qv::mainwindow::RegistroJanelas::global().abrir(outra);
        };
        auto *form1 = qobject_cast<qv::mainwindow::TForm1 *>(c.pai);
        if (form1 && form1->LBL_EMPRESA)
            w.empresa = form1->LBL_EMPRESA->text();
        QPointer<QWidget> pai = c.pai;
        auto *estado = &c.estado;
        w.abrirImpressao = [pai, estado, &w](std::unique_ptr<qv::report::Report> r, const QString &titulo) {
            r->setPrinterName(estado->NomeImpRelatorio);
            if (auto *f1 = qobject_cast<qv::mainwindow::TForm1 *>(pai.data()))
                f1->AbrirImpressao(std::move(r), titulo);
            else
                qv::printing::AbrirImpressao(std::move(r), titulo, w.empresa, &w);
        };
        w.exportarExcel = [&w](const qv::db::DatasetTableModel &grade, const QString &legenda) {
            qv::mainwindow::ExportarExcel(grade, legenda, &w);
        };
        // from the due-payables panel: "Movimento geral", "Todas a Pagar" and the panel's period
        w.mostrarPagina(c.extras.value(QStringLiteral("tag")).toInt(), c.extras.value(QStringLiteral("DateEdit1")).toString(),
                        c.extras.value(QStringLiteral("DateEdit2")).toString());
        w.exec();
        c.estado.PagarViaPainel = 0;
    });
    r.registrar(QStringLiteral("TForm_baixaPag"), [](qv::mainwindow::ContextoJanela &c) {
        // level 4 is refused as the window opens
        if (c.estado.operador.NivelOperador == 4) {
            qv::Messages::error(kMsgNivelRecusado, c.pai);
            return;
        }
        TForm_baixaPag w(c.dm, c.estado, c.pai);
        w.abrirAjuda = [&w] { qv::mainwindow::AbrirAjuda(&w); };
        w.abrirCalculadora = [&w] { qv::mainwindow::Abacor1Click(&w); };
        w.pesquisarFornecedor = [](std::function<void(const QString &)> receber) {
            pesquisarFornecedor(QStringLiteral("BAIXA_PAG"), std::move(receber));
        };
        w.exec();
    });
}

} // namespace qv::finance::payables
