#include "qv/sales/counter/countersale.h"

#include "qv/format.h"

namespace qv::sales::counter {

const QStringList &itensPagamento()
{
    static const QStringList itens = {
        QStringLiteral("0-Dinheiro"),     QStringLiteral("1-Crediário"),     QStringLiteral("2-Cartão"),
        QStringLiteral("3-PIX"),          QStringLiteral("4-Cheque"),        QStringLiteral("5-Cred-Rotativo"),
        QStringLiteral("6-Multiplos Pagto"), QStringLiteral("7-Vale Compra"), QStringLiteral("8-Pre-Venda"),
        QStringLiteral("9-Financeira"),
    };
    return itens;
}

int posicaoDoItem(const QString &item)
{
    if (item == kItemNaoInformar)
        return kPosNaoInformar;
    return int(itensPagamento().indexOf(item));
}

QString mensagemLimiteDesconto(const QString &perc)
{
    return QStringLiteral("Usuário Operador do Sistema não tem permissão para fornecer essse desconto:") + perc +
           QStringLiteral("% Contate o Administrador do Programa Realizar a Venda");
}

QString logCancelamento(const QString &codVenda)
{
    return QStringLiteral("Cancelamento por completo do Pedido de Venda em Edição N: ") + codVenda;
}

QString logSaida(const QString &codVenda)
{
    return QStringLiteral("Saiu da área de Vendas Balcão, cancelando assim o pedido Nº ") + codVenda;
}

QString tituloPedido(const QString &titulo, int autocodVen)
{
    return titulo + QStringLiteral("  [ Pedido de Venda Nº ") + qv::formatFloat(QStringLiteral("#000000"), autocodVen) +
           QStringLiteral(" ]");
}

QString tituloTroca(const QString &titulo, const QString &numPedido)
{
    return titulo + QStringLiteral("  [ Pedido de Venda(Troca) Nº ") + numPedido + QStringLiteral(" ]");
}

// ---------------------------------------------------------------------------------------------
// discount and surcharge

QString textoPercentual(qv::Decimal p)
{
    QString t = p.roundedHalfEven(3).toString(3);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

qv::Decimal lerPercentualTexto(const QString &texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const auto d = qv::Decimal::parse(t);
    return d ? d->roundedHalfEven(3) : qv::Decimal();
}

qv::Decimal DescontoAcrescimo::percentualValor() const { return lerPercentualTexto(percentual); }

void DescontoAcrescimo::editarPercentual(const QString &texto)
{
    percentual = texto;
    // the amount in cents: a third decimal would leave tenths of a cent in the total
    valor = (subtotal * lerPercentualTexto(texto) / 100).roundedHalfEven(2);
}

void DescontoAcrescimo::editarValor(qv::Decimal v)
{
    valor = v.roundedHalfEven(2);
    // (amount - subtotal) * 100 / subtotal + 100 is amount * 100 / subtotal; a subtotal
    // of 0 gives no rate to show
    percentual = subtotal.isZero() ? QStringLiteral("0") : textoPercentual(valor * 100 / subtotal);
}

void DescontoAcrescimo::mudarTipo(bool acrescimoNovo)
{
    acrescimo = acrescimoNovo;
    const QString p = percentual.trimmed();
    if (!p.isEmpty() && p != QLatin1String("0"))
        valor = (subtotal * lerPercentualTexto(p) / 100).roundedHalfEven(2);
}

void DescontoAcrescimo::zerar(qv::Decimal novoSubtotal)
{
    subtotal = novoSubtotal;
    valor = {};
    percentual = QStringLiteral("0");
}

QString DescontoAcrescimo::percentualAssinado() const
{
    const qv::Decimal p = percentualValor();
    if (!acrescimo || p.isZero())
        return textoPercentual(p);
    return textoPercentual(-p);
}

// ---------------------------------------------------------------------------------------------
// confirmation

DecisaoConfirmacao decidirConfirmacao(const EntradaConfirmacao &e)
{
    DecisaoConfirmacao d;
    // 1. a concluded sale on screen is not confirmed again
    if (e.vendaConsultada)
        return d;
    d.percentualEmBranco = e.percentual.trimmed().isEmpty();
    const QString perc = d.percentualEmBranco ? QStringLiteral("0") : e.percentual.trimmed();
    auto recusa = [&](const QString &msg, TipoMensagem tipo = TipoMensagem::Simples, const QString &titulo = {},
                      const QString &foco = {}) {
        d.destino = DestinoConfirmacao::Recusa;
        d.mensagem = msg;
        d.tipo = tipo;
        d.titulo = titulo;
        d.foco = foco;
        return d;
    };
    // 2. the discount (or surcharge) rate against the operator's limit and the grant's
    const qv::Decimal p = lerPercentualTexto(perc).abs();
    if (p > e.limiteOperador && p > e.limiteAutorizacao)
        return recusa(mensagemLimiteDesconto(perc));
    const int pos = posicaoDoItem(e.item);
    // 3. nothing to pay: only a voucher or an output without payment
    if (e.total <= qv::Decimal() && pos != kPosVale && pos != kPosNaoInformar)
        return recusa(kMsgSemValor, TipoMensagem::Simples, {}, QStringLiteral("E_CODPROD"));
    // 4. the voucher needs its right
    if (pos == kPosVale && !e.permVale)
        return recusa(kMsgSemNivel, TipoMensagem::Aviso, QStringLiteral("QUORVEL"));
    const bool semItem = e.item.trimmed().isEmpty();
    // 5. how it is paid
    if (semItem && !e.troca)
        return recusa(kMsgInformePagamento);
    // 6. a stored pre-sale is concluded with a real payment
    if (e.statusMestre == QLatin1String("PRE-VENDA") && pos == kPosPreVenda)
        return recusa(kMsgPreVendaDeNovo, TipoMensagem::Aviso, QStringLiteral("Quorvel"));
    // 7. no item outside the exchange's settlement
    if (semItem && e.apoioPagarCom != QLatin1String("TROCA"))
        return d;
    // 8. the exchange
    if (e.troca && e.apoioPagarCom == QLatin1String("TROCA")) {
        d.destino = DestinoConfirmacao::LiquidarTroca;
        return d;
    }
    const bool transf = e.modoOutrasSaidas == kModoTransf;
    const bool devol = e.modoOutrasSaidas == kModoDevol;
    // 9. transfers and returns carry no payment
    if (transf && pos != kPosNaoInformar)
        return recusa(kMsgSoNaoInformarTransf, TipoMensagem::Erro, QStringLiteral("QUORVEL"));
    if (devol && pos != kPosNaoInformar)
        return recusa(kMsgSoNaoInformarDevol, TipoMensagem::Erro, QStringLiteral("QUORVEL"));
    // "10-Não Informar" outside the two modes would hand a sale over with no payment
    if (pos == kPosNaoInformar && !transf && !devol)
        return recusa(kMsgNaoInformarForaDoModo, TipoMensagem::Erro, QStringLiteral("QUORVEL"));
    // 10. dispatch
    if (pos == kPosPreVenda)
        d.destino = DestinoConfirmacao::PreVenda;
    else if (pos == kPosNaoInformar)
        d.destino = transf ? DestinoConfirmacao::Transferencia : DestinoConfirmacao::Devolucao;
    else
        d.destino = DestinoConfirmacao::Fechamento;
    return d;
}

EscolhaItem escolherItem(const QString &item, const QString &modoOutrasSaidas)
{
    if (item == kItemNaoInformar && modoOutrasSaidas != kModoTransf && modoOutrasSaidas != kModoDevol)
        return EscolhaItem::RecusarNaoInformar;
    if (posicaoDoItem(item) == kPosPreVenda)
        return EscolhaItem::Aguardar;
    return EscolhaItem::Confirmar;
}

QString recusaAtacado(bool temLinhas, const QString &codigoDigitado)
{
    if (temLinhas)
        return kMsgAtacadoComLinhas;
    if (!codigoDigitado.trimmed().isEmpty())
        return kMsgAtacadoComCodigo;
    return {};
}

} // namespace qv::sales::counter
