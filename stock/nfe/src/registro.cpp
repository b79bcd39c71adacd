#include "qv/stock/nfe/registro.h"

#include "qv/datamodule/tdm.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/tform1.h"
#include "qv/search/tform_pesquisa.h"
#include "qv/stock/products/tform_produtos.h"
#include "qv/stock/purchases/registro.h"
#include "qv/stock/purchases/tform_compras.h"
#include "qv/stock/suppliers/tform_fornecedor.h"

#include <QApplication>

namespace qv::stock::nfe {

void abrirEntradaXml(qv::stock::purchases::TForm_compras &compras, ContextoEntradaNF ctx,
                     std::function<void(TForm_entradaNF &)> mostrar)
{
    ctx.aposEntrega = [&compras] { compras.atualizarTela(); };
    TForm_entradaNF w(compras.draft().conexao(), compras.draft(), std::move(ctx), &compras);
    if (mostrar)
        mostrar(w);
    else
        w.exec();
}

void criarFornecedorDoEmitente(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &e, const NfeEmitente &emitente,
                               std::function<void(qv::stock::suppliers::TForm_fornecedor &)> mostrar)
{
    qv::stock::suppliers::ContextoJanelaFornecedor fc;
    fc.cadastro.nivelOperador = e.operador.NivelOperador;
    fc.cadastro.codOperador = e.operador.CodOperador;
    fc.cadastro.cfgMon = e.cfg.CfgMon;
    fc.cadastro.gravarMonit = [&dm, &e](const QString &t) { dm.GravarMonit(t, e.operador.CodOperador); };
    qv::stock::suppliers::TForm_fornecedor w(dm, std::move(fc), QApplication::activeModalWidget());
    w.btn_novoClick();
    auto &cds = w.cadastro().cds();
    const std::pair<const char *, QString> campos[] = {
        {"NOME_FOR", emitente.nome}, {"NOME_FAN", emitente.fantasia}, {"CNPJ_FOR", emitente.cnpj},
        {"INSC_EST_FOR", emitente.inscricaoEstadual}, {"END_FOR", emitente.logradouro}, {"NUM_FOR", emitente.numero},
        {"BAIRRO_FOR", emitente.bairro}, {"CEP_FOR", emitente.cep}, {"CIDADE_FOR", emitente.municipio}, {"UF_FOR", emitente.uf}};
    for (const auto &[coluna, valor] : campos)
        if (!valor.isEmpty())
            cds.setValue(QString::fromLatin1(coluna), valor);
    if (mostrar)
        mostrar(w);
    else
        w.exec();
}

void instalarEntradaXml()
{
    qv::stock::purchases::definirEntradaXml([](qv::stock::purchases::TForm_compras &compras, qv::datamodule::TDM &dm,
                                               qv::mainwindow::EstadoForm1 &e) {
        ContextoEntradaNF ctx;
        ctx.usarVencimento = e.cfg.CfgUsarVenc == 1;
        ctx.aoFechar = [&e] { e.CadProdutoExterno = 0; };
        ctx.cadastrarProduto = [&dm, &e](const QVariantMap &valores, std::function<void(std::optional<qint64>)> fim) {
            qv::stock::products::cadastrarProdutoExterno(dm, e, valores, fim, QApplication::activeModalWidget());
        };
        ctx.pesquisarFornecedor = [](std::function<void(qint64, const QString &)> receber) {
            qv::search::TForm_pesquisa *p = qv::mainwindow::pesquisaGeral();
            if (!p)
                return;
            p->reiniciarCampoSeOutroModo(QStringLiteral("ENTRADA_XML"));
            p->pesquisar(QStringLiteral("ENTRADA_XML"), QString(),
                         {[receber](const qv::search::Escolha &esc) { receber(esc.codigo, esc.nome); }, {}});
        };
        ctx.criarFornecedor = [&dm, &e](const NfeEmitente &emitente) { criarFornecedorDoEmitente(dm, e, emitente); };
        ctx.distribuirGrade = [&dm, &e](const qv::stock::purchases::ProdutoCompra &p, const QString &quantidade) {
            return qv::stock::purchases::gradeDaCompra(dm.CONEX, p.COD_PROD, quantidade, e.cfg.CfgEstZero,
                                                       QApplication::activeModalWidget());
        };
        abrirEntradaXml(compras, std::move(ctx));
    });
}

} // namespace qv::stock::nfe
