#include "qv/stock/orders/registro.h"

#include "qv/datamodule/tdm.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/printing/printing.h"
#include "qv/search/tform_pesquisa.h"
#include "qv/stock/picker/tform_consprod.h"
#include "qv/stock/picker/tform_grade.h"
#include "qv/stock/purchases/registro.h"

#include <QLabel>
#include <QPointer>

namespace qv::stock::orders {

using qv::mainwindow::ContextoJanela;

ContextoPedidos contextoPedidos(ContextoJanela &c, qv::mainwindow::RegistroJanelas &registro,
                                std::function<QWidget *()> janela)
{
    qv::mainwindow::EstadoForm1 &e = c.estado;
    qv::datamodule::TDM &dm = c.dm;
    ContextoPedidos ctx;
    ctx.nivelOperador = e.operador.NivelOperador;
    ctx.monitorar = e.cfg.CfgMon == 1;
    auto *form1 = qobject_cast<qv::mainwindow::TForm1 *>(c.pai);
    ctx.empresa = form1 && form1->LBL_EMPRESA ? form1->LBL_EMPRESA->text() : e.EmpNomeFantasia;
    ctx.dadosEmpresa = e;
    ctx.impRelatorio = e.NomeImpRelatorio;
    ctx.gravarMonit = [&dm, &e](const QString &t) { dm.GravarMonit(t, e.operador.CodOperador); };
    ctx.abrirAjuda = [pai = c.pai] { qv::mainwindow::AbrirAjuda(pai); };
    QPointer<qv::mainwindow::TForm1> f1 = form1;
    const QString empresa = ctx.empresa;
    ctx.abrirImpressao = [f1, empresa, janela](std::unique_ptr<qv::report::Report> r, const QString &titulo) {
        if (f1)
            f1->AbrirImpressao(std::move(r), titulo);
        else
            qv::printing::AbrirImpressao(std::move(r), titulo, empresa, janela());
    };
    ctx.exportar = [janela](const qv::db::DatasetTableModel &m, const QString &legenda) {
        qv::mainwindow::ExportarExcel(m, legenda, janela());
    };
    ctx.pesquisarFornecedor = [f1](std::function<void(qint64)> receber) {
        qv::search::TForm_pesquisa *p = f1 ? &f1->pesquisa() : qv::mainwindow::pesquisaGeral();
        if (!p)
            return;
        p->reiniciarCampoSeOutroModo(QStringLiteral("PEDIDOS"));
        p->pesquisar(QStringLiteral("PEDIDOS"), QString(),
                     {[receber](const qv::search::Escolha &esc) { receber(esc.codigo); }, {}});
    };
    // the picker is kept while the window is open and freed when it closes
    auto seletor = std::make_shared<std::unique_ptr<qv::stock::picker::SeletorProdutos>>();
    ctx.abrirSeletor = [seletor, &dm, &e, janela](std::function<void(const ProdutoParaPedido &)> receber) {
        if (!*seletor)
            *seletor = std::make_unique<qv::stock::picker::SeletorProdutos>(dm, e, QStringLiteral("PRODUTOS_PEDIDOS"),
                                                                            janela());
        (*seletor)->abrir([receber](const qv::stock::picker::ProdutoEscolhido &p) {
            receber({p.codigo, p.nome, p.custo, p.usaGrade});
        });
    };
    ctx.liberarSeletor = [seletor, &e] {
        if (*seletor)
            (*seletor)->chamadorFechou();
        else if (e.ModoPesquisa == QLatin1String("PRODUTOS_PEDIDOS"))
            e.ModoPesquisa.clear();
        seletor->reset();
    };
    ctx.distribuirGrade = [&dm, &e, janela](qint64 produto,
                                            const QString &quantidade) -> std::optional<std::vector<GradePedido>> {
        qv::stock::picker::ParametrosGrade pg;
        pg.modoGrade = QStringLiteral("Pedido");
        pg.cfgEstZero = e.cfg.CfgEstZero;
        const auto linhas = qv::stock::picker::distribuirGrade(dm.CONEX, produto, quantidade, pg, janela());
        if (linhas.empty())
            return std::nullopt;
        std::vector<GradePedido> out; // empty: no grid rows, one plain line
        for (const auto &l : linhas)
            if (l.autocod > 0)
                out.push_back({l.autocod, l.descricao, l.quantidade});
        return out;
    };
    ctx.abrirCompra = [&registro, &dm, &e, janela](PreencherCompraPedido preencher) {
        ContextoJanela cj{QStringLiteral("TForm_compras"), QString(), dm, e, janela(), {}};
        cj.extras.insert(QStringLiteral("preencherCompra"),
                         QVariant::fromValue(qv::stock::purchases::PreencherCompra(std::move(preencher))));
        registro.abrir(cj);
    };
    return ctx;
}

void registrarJanelasPedidos(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_pedidos"), [&r](ContextoJanela &c) {
        TForm_pedidos *janela = nullptr;
        ContextoPedidos ctx = contextoPedidos(c, r, [&janela]() -> QWidget * { return janela; });
        TForm_pedidos w(c.dm.CONEX, std::move(ctx), c.pai);
        janela = &w;
        if (c.comando == QLatin1String("PedidosdeCompras1Click"))
            w.btn_listaClick();
        else
            w.Tag = 1;
        w.exec();
    });
}

} // namespace qv::stock::orders
