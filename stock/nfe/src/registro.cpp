#include "qv/stock/nfe/registro.h"

#include "qv/mainwindow/estado.h"
#include "qv/stock/nfe/tform_entradanf.h"
#include "qv/stock/purchases/registro.h"
#include "qv/stock/purchases/tform_compras.h"

namespace qv::stock::nfe {

void abrirEntradaXml(qv::stock::purchases::TForm_compras &compras, bool usarVencimento, std::function<void()> aoFechar,
                     std::function<void(TForm_entradaNF &)> mostrar)
{
    ContextoEntradaNF ctx;
    ctx.usarVencimento = usarVencimento;
    ctx.aoFechar = std::move(aoFechar);
    ctx.aposEntrega = [&compras] { compras.atualizarTela(); };
    TForm_entradaNF w(compras.draft().conexao(), compras.draft(), std::move(ctx), &compras);
    if (mostrar)
        mostrar(w);
    else
        w.exec();
}

void instalarEntradaXml()
{
    qv::stock::purchases::definirEntradaXml(
        [](qv::stock::purchases::TForm_compras &compras, qv::datamodule::TDM &, qv::mainwindow::EstadoForm1 &e) {
            abrirEntradaXml(compras, e.cfg.CfgUsarVenc == 1, [&e] { e.CadProdutoExterno = 0; });
        });
}

} // namespace qv::stock::nfe
