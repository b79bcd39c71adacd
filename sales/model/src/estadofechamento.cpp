#include "qv/sales/model/estadofechamento.h"

namespace qv::sales {

QString formaPagtoDoItem(const QString &item)
{
    return item.mid(2);
}

qv::Decimal lerPercentual(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    const auto d = qv::Decimal::parse(t);
    return d ? d->roundedHalfEven(3) : qv::Decimal();
}

EstadoFechamento lerValoresDoChamador(ChamadorFechamento &c)
{
    EstadoFechamento e;
    e.Subtotal = c.subtotal();
    e.ValorDesconto = c.valorDesconto();
    e.PercDesconto = lerPercentual(c.percDesconto());
    e.ValorDescServ = c.valorDescServ();
    e.PercDescServ = lerPercentual(c.percDescServ());
    e.SubtotalServ = c.subtotalServ();
    const QString num = c.numVenda().trimmed();
    if (!num.isEmpty())
        e.NumVenda = num.toInt();
    e.TotalVenda = c.totalVenda();
    e.FormaPagto = formaPagtoDoItem(c.formaPagtoItem());
    e.CODCLI_GERAL = c.codigoCliente();
    e.ED_CLIENTE = c.nomeCliente();
    if (c.emTroca()) {
        e.TotalVenda = c.totalVenda() - c.valorTrocado();
        c.definirTotalDaTroca(e.TotalVenda);
        e.CODCLI_GERAL = c.trocaCodCliente();
        e.ED_CLIENTE = c.trocaNomeCliente();
        e.ed_pedido = c.trocaNumPedido();
        e.COD_VENDEDOR = c.trocaCodVendedor();
        if (c.formaPagtoItem().trimmed().isEmpty())
            e.FormaPagto = c.trocaMeioPagto();
    }
    return e;
}

} // namespace qv::sales
