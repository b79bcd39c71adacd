#include "qv/stock/purchases/registro.h"

#include "qv/datamodule/tdm.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/search/tform_pesquisa.h"
#include "qv/stock/picker/tform_consprod.h"
#include "qv/stock/picker/tform_grade.h"
#include "qv/stock/purchases/tform_compras.h"

namespace qv::stock::purchases {

using qv::mainwindow::ContextoJanela;

namespace {
AbrirEntradaXml &entradaXmlInstalada()
{
    static AbrirEntradaXml abrir;
    return abrir;
}

AbrirEntradaXml &localizarInstalado()
{
    static AbrirEntradaXml abrir;
    return abrir;
}
} // namespace

void definirEntradaXml(AbrirEntradaXml abrir) { entradaXmlInstalada() = std::move(abrir); }
void definirLocalizarCompra(AbrirEntradaXml abrir) { localizarInstalado() = std::move(abrir); }

std::optional<std::vector<QuantidadeGrade>> gradeDaCompra(qv::db::Connection &conexao, qint64 produto,
                                                          const QString &quantidade, int cfgEstZero, QWidget *pai)
{
    qv::stock::picker::ParametrosGrade pg;
    pg.cfgEstZero = cfgEstZero;
    pg.mostrarEstoque = false;
    const auto linhas = qv::stock::picker::distribuirGrade(conexao, produto, quantidade, pg, pai);
    if (linhas.empty())
        return std::nullopt; // nothing distributed: nothing is added
    std::vector<QuantidadeGrade> out; // empty: no grid rows, one plain line
    for (const auto &l : linhas)
        if (l.autocod > 0)
            out.push_back({l.autocod, l.descricao, l.quantidade});
    return out;
}

void ligarSeletorEGrade(ContextoCompras &ctx, qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado,
                        std::function<QWidget *()> janela)
{
    auto seletor = std::make_shared<std::unique_ptr<qv::stock::picker::SeletorProdutos>>();
    ctx.abrirSeletor = [seletor, &dm, &estado, janela](std::function<void(qint64)> receber) {
        if (!*seletor)
            *seletor = std::make_unique<qv::stock::picker::SeletorProdutos>(dm, estado, QStringLiteral("PRODUTOS_COMPRAS"),
                                                                            janela());
        (*seletor)->abrir([receber](const qv::stock::picker::ProdutoEscolhido &p) { receber(p.codigo); });
    };
    ctx.liberarSeletor = [seletor, &estado] {
        if (*seletor)
            (*seletor)->chamadorFechou();
        else if (estado.ModoPesquisa == QLatin1String("PRODUTOS_COMPRAS"))
            estado.ModoPesquisa.clear();
        seletor->reset();
    };
    ctx.distribuirGrade = [&dm, &estado, janela](const ProdutoCompra &p, const QString &quantidade) {
        return gradeDaCompra(dm.CONEX, p.COD_PROD, quantidade, estado.cfg.CfgEstZero, janela());
    };
}

void registrarJanelasCompras(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_compras"), [](ContextoJanela &c) {
        qv::mainwindow::EstadoForm1 &e = c.estado;
        ContextoCompras ctx;
        ctx.usarVencimento = e.cfg.CfgUsarVenc == 1;
        ctx.monitorar = e.cfg.CfgMon == 1;
        ctx.codOperador = e.operador.CodOperador;
        ctx.gravarMonit = [&dm = c.dm, &e](const QString &t) { dm.GravarMonit(t, e.operador.CodOperador); };
        ctx.abrirAjuda = [pai = c.pai] { qv::mainwindow::AbrirAjuda(pai); };
        if (entradaXmlInstalada())
            ctx.entradaXml = [abrir = entradaXmlInstalada(), &dm = c.dm, &e](TForm_compras &f) { abrir(f, dm, e); };
        if (localizarInstalado())
            ctx.localizarCompra = [abrir = localizarInstalado(), &dm = c.dm, &e](TForm_compras &f) { abrir(f, dm, e); };
        auto *form1 = qobject_cast<qv::mainwindow::TForm1 *>(c.pai);
        ctx.executarComando = [form1](const QString &comando) {
            if (form1)
                form1->executar(comando);
        };
        ctx.exportar = [](const qv::db::DatasetTableModel &m, const QString &titulo) {
            return qv::mainwindow::ExportarExcel(m, titulo);
        };
        ctx.pesquisarFornecedor = [form1, &e](std::function<void(qint64)> receber) {
            qv::search::TForm_pesquisa *p = form1 ? &form1->pesquisa() : qv::mainwindow::pesquisaGeral();
            if (!p)
                return;
            p->reiniciarCampoSeOutroModo(QStringLiteral("COMPRAS_FOR"));
            p->pesquisar(QStringLiteral("COMPRAS_FOR"), QString(),
                         {[receber](const qv::search::Escolha &esc) { receber(esc.codigo); }, {}});
            (void)e;
        };
        TForm_compras *janela = nullptr;
        ligarSeletorEGrade(ctx, c.dm, e, [&janela]() -> QWidget * { return janela; });
        TForm_compras w(c.dm.CONEX, std::move(ctx), c.pai);
        janela = &w;
        if (const auto preencher = c.extras.value(QStringLiteral("preencherCompra")).value<PreencherCompra>();
            preencher && !preencher(w))
            return;
        w.exec();
    });
}

} // namespace qv::stock::purchases
