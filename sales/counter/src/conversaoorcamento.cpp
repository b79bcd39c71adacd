#include "qv/sales/counter/conversaoorcamento.h"

#include "qv/sales/counter/counteritementry.h"
#include "qv/sales/counter/countersale.h"
#include "qv/sales/itementry/itemcore.h"

namespace qv::sales::counter {

ResultadoConversao converterOrcamento(const FonteOrcamento &orcamento, CounterItemEntry &entrada,
                                      DescontoAcrescimo &desconto)
{
    ResultadoConversao r;
    for (const LinhaOrcamento &l : orcamento.linhasProdutos()) {
        ++r.linhasLidas;
        CamposItem c;
        c.E_CODPROD = QString::number(l.CODPROD_ORC);
        if (!entrada.sairDoCodigo(c))
            continue;
        c.E_QUANT = qv::sales::itementry::numeroGeral(l.QUT_ORC);
        entrada.precoUnitario(c, l.PCUNT_ORC);
        if (entrada.incluir(c))
            r.linhasIncluidas += entrada.linhasIncluidas();
    }
    desconto.zerar(entrada.subtotal());
    const qv::Decimal perc = lerPercentualTexto(orcamento.descontoProdutos());
    if (perc > qv::Decimal())
        desconto.editarPercentual(orcamento.descontoProdutos().trimmed());
    return r;
}

} // namespace qv::sales::counter
