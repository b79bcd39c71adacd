#include "qv/finance/cards/registro.h"

#include "qv/datamodule/tdm.h"
#include "qv/finance/common/campos.h"
#include "qv/finance/cards/tform_ctrl_chqcart.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/printing/printing.h"
#include "qv/search/tform_pesquisa.h"

#include <QLabel>
#include <QPointer>

namespace qv::finance::cards {

ContextoChqCart contextoDaJanelaPrincipal(qv::mainwindow::ContextoJanela &c)
{
    ContextoChqCart x;
    for (const auto &k : c.estado.Cartoes)
        if (!k.codigo.trimmed().isEmpty())
            x.cartoes.push_back({k.codigo, k.nome});
    auto *principal = janelaPrincipal(c.pai);
    x.empresa = principal && principal->LBL_EMPRESA ? principal->LBL_EMPRESA->text() : c.estado.EmpNomeFantasia;
    x.razao = c.estado.EmpRazao;
    x.impressora = c.estado.NomeImpRelatorio;
    QPointer<QWidget> pai = c.pai;
    const QString empresa = x.empresa;
    x.abrirImpressao = [pai, empresa](std::unique_ptr<qv::report::Report> rel, const QString &titulo) {
        if (auto *f = janelaPrincipal(pai))
            f->AbrirImpressao(std::move(rel), titulo);
        else
            qv::printing::AbrirImpressao(std::move(rel), titulo, empresa, pai);
    };
    x.exportarExcel = [pai](const qv::db::DatasetTableModel &m, const QString &legenda) {
        qv::mainwindow::ExportarExcel(m, legenda, pai);
    };
    x.pesquisarCliente = [pai](const QString &destino,
                               std::function<void(const QString &, const QString &)> receber) {
        auto *f = janelaPrincipal(pai);
        qv::search::TForm_pesquisa *p = f ? &f->pesquisa() : qv::mainwindow::pesquisaGeral();
        if (p)
            p->pesquisar(QStringLiteral("CLIENTES"), destino,
                         {[receber](const qv::search::Escolha &e) { receber(e.codigoTexto, e.nome); }, {}});
    };
    x.abrirAjuda = [pai] { qv::mainwindow::AbrirAjuda(pai); };
    return x;
}

void registrarJanelasCartoes(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_ctrl_chqcart"), [](qv::mainwindow::ContextoJanela &c) {
        TForm_ctrl_chqcart w(c.dm.CONEX, contextoDaJanelaPrincipal(c), c.pai);
        if (c.comando == QLatin1String("CONTROLEDECARTES1Click"))
            w.prepararCartoes();
        else
            w.prepararCheques();
        w.exec();
    });
}

} // namespace qv::finance::cards
