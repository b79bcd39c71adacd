#include "qv/sales/closing/regraspagamento.h"

#include "qv/datahome.h"
#include "qv/format.h"
#include "qv/settings/inifile.h"

#include <QFileInfo>

namespace qv::sales::closing {

namespace {

using qv::Decimal;

const Decimal kZero;

bool acima(Decimal v) { return v > kZero; }

Recusa erro(const QString &msg, const QString &foco)
{
    return Recusa{msg, foco, Recusa::Caixa::Erro};
}

Recusa aviso(const QString &msg, const QString &foco)
{
    return Recusa{msg, foco, Recusa::Caixa::Aviso};
}

// Sums are compared to the ten-thousandth.
bool difere(Decimal a, Decimal b)
{
    return a.roundedHalfAwayFromZero(4) != b.roundedHalfAwayFromZero(4);
}

std::optional<Recusa> dinheiro(const PainelPagamento &p, EstadoFechamento &e)
{
    if (auto r = sairParteEmPix(p))
        return r;
    const Decimal din = dinheiroAVista(p);
    if (acima(p.recebido) && p.recebido < din)
        return erro(QStringLiteral("Valor recebido não pode ser menor que o valor da Compra!"),
                    QStringLiteral("C_RECEBIDO"));
    if (difere(p.total, din + p.pixParte))
        return aviso(QStringLiteral("O valor em dinheiro/Pix foi informado Diferente ao total da venda, corrija!"),
                     QStringLiteral("C_DINHEIRO"));
    e.TipoPagto = QStringLiteral("A VISTA");
    e.ValorCaixa = din;
    e.EspecieCaixa = QStringLiteral("Dinheiro");
    e.NumParcelas = QStringLiteral("1");
    e.ValorEntrada = kZero;
    if (acima(p.pixParte)) {
        e.ValorParte = e.ValorPix = p.pixParte;
        e.EspecieParte = QStringLiteral("PIX");
        e.ObsVenda = QStringLiteral("Incluso Parte em PIX");
    }
    return std::nullopt;
}

std::optional<Recusa> pix(const PainelPagamento &p, EstadoFechamento &e)
{
    if (auto r = sairParteEmDinheiro(p))
        return r;
    const Decimal valorPix = pixTotal(p);
    if (difere(valorPix + p.dinheiroParte, p.total))
        return aviso(QStringLiteral("Valor recebido em PIX mais a parte em Dinheiro,  não pode ser diferente do "
                                    "valor total da Compra!"),
                     QStringLiteral("C_ValorPixTotal"));
    e.TipoPagto = QStringLiteral("A VISTA");
    e.ValorCaixa = valorPix;
    e.EspecieCaixa = QStringLiteral("PIX");
    e.NumParcelas = QStringLiteral("1");
    e.ValorPix = valorPix;
    e.ObsVenda.clear();
    e.ValorEntrada = p.dinheiroParte;
    if (acima(p.dinheiroParte)) {
        e.ValorParte = p.dinheiroParte;
        e.EspecieParte = QStringLiteral("Din");
        e.ObsVenda = QStringLiteral("Incluso Parte em Din");
    }
    return std::nullopt;
}

std::optional<Recusa> cartao(const PainelPagamento &p, const ConfigPagamento &cfg, EstadoFechamento &e)
{
    if (p.cartao.trimmed().isEmpty())
        return aviso(QStringLiteral("INFORME O CARTÃO A USAR NESTA VENDA"), QStringLiteral("cmb_cartao"));
    if (p.parcelasCartao.trimmed().isEmpty())
        return aviso(QStringLiteral("INFORME O PARCELAMENTO"), QStringLiteral("CMB_PAR_CARTAO"));
    const Decimal vc = valorCartao(p);
    // the cash and PIX parts together cannot pass the total: the card would get a negative amount
    if (vc < kZero)
        return aviso(QStringLiteral("A entrada em dinheiro mais a parte em PIX não pode superar o total da venda, "
                                    "corrija!"),
                     QStringLiteral("c_entrada_cartao"));
    const bool debito = p.parcelasCartao.compare(QLatin1String("DB"), Qt::CaseInsensitive) == 0;
    e.cartoes[0] = CartaoSlot{p.cartao, debito ? QStringLiteral("-1") : p.parcelasCartao.trimmed(), vc};
    e.NumParcelas = debito ? QStringLiteral("1") : p.parcelasCartao.trimmed();
    e.TipoPagto = cfg.tipoVCartao;
    e.ValorEntrada = p.entradaCartao;
    if (cfg.cartaoEmCaixa) {
        e.ValorCaixa = vc + p.entradaCartao;
        e.EspecieCaixa = acima(p.entradaCartao) ? QStringLiteral("Din/cart") : QStringLiteral("Cartão");
    } else {
        e.ValorCaixa = p.entradaCartao;
        e.EspecieCaixa = QStringLiteral("Din");
    }
    e.ObsVenda.clear();
    if (acima(p.pixCartao)) {
        e.ValorParte = e.ValorPix = p.pixCartao;
        e.EspecieParte = QStringLiteral("PIX");
        e.ObsVenda = acima(p.entradaCartao) ? QStringLiteral("Incluso entrada em Din+Parte em PIX")
                                            : QStringLiteral("Incluso parte em PIX");
    }
    return std::nullopt;
}

std::optional<Recusa> rotativo(const PainelPagamento &p, EstadoFechamento &e)
{
    const QString cod = p.codigoCliente.trimmed();
    if (cod.isEmpty() || cod.toLongLong() == 0)
        return aviso(QStringLiteral("Favor informar o código do cliente previamente cadastrado!"),
                     QStringLiteral("CODCLI_GERAL"));
    if (p.diaVencimento.trimmed().isEmpty())
        return aviso(QStringLiteral("Esse cliente não está com a Data de Vencimento definida para compra no Crédito "
                                    "Rotativo. Favor cancele esse processo e vá ao cadastro de clientes e informe a "
                                    "Data de Vencimento!"),
                     QStringLiteral("CODCLI_GERAL"));
    if (!p.semLimite && p.creditoDisponivel < valorRotativo(p))
        return aviso(QStringLiteral("Esse cliente não está com Limite de Crédito Disponível para Comprar.Limite atual "
                                    "Disponível [ %1 ] .Favor, consulte o Gerente e analise o limite para o Cliente!")
                         .arg(qv::formatNumber(p.creditoDisponivel)),
                     QStringLiteral("CODCLI_GERAL"));
    e.TipoPagto = QStringLiteral("A PRAZO");
    e.ValorCaixa = p.entradaRotativo;
    e.EspecieCaixa = QStringLiteral("Dinheiro");
    e.ValorEntrada = p.entradaRotativo;
    return std::nullopt;
}

std::optional<Recusa> financeira(const PainelPagamento &p, const ConfigPagamento &cfg, EstadoFechamento &e)
{
    const QString tipo = p.tipoEntradaFin.trimmed().toUpper();
    if (acima(p.entradaFin) && tipo.isEmpty())
        return erro(QStringLiteral("Favor informar Informe o TIPO da entrada ( Dinheiro/Cartão/Cheque )!"),
                    QStringLiteral("CMB_TIPO_ENTR_FIN"));
    e.TipoPagto = QStringLiteral("A PRAZO");
    e.NumParcelas = QStringLiteral("1");
    e.financeira = p.financeira;
    e.ValorEntrada = p.entradaFin;
    if (acima(p.entradaFin)) {
        // a card down payment stays out of the cash book when cards do, like every card amount
        if (tipo == QLatin1String("CART") && !cfg.cartaoEmCaixa)
            return std::nullopt;
        e.ValorCaixa = p.entradaFin;
        e.EspecieCaixa = tipo == QLatin1String("DIN") ? QStringLiteral("Din") : tipo;
    }
    return std::nullopt;
}

} // namespace

Decimal dinheiroAVista(const PainelPagamento &p) { return p.total - p.pixParte; }

Decimal troco(Decimal recebido, Decimal dinheiro)
{
    const Decimal t = recebido - dinheiro;
    return t < kZero ? kZero : t;
}

Decimal pixTotal(const PainelPagamento &p) { return p.total - p.dinheiroParte; }
Decimal valorCartao(const PainelPagamento &p) { return p.total - p.entradaCartao - p.pixCartao; }

Decimal valorParcelaCartao(Decimal valor, const QString &parcelas)
{
    const QString t = parcelas.trimmed();
    if (t.compare(QLatin1String("DB"), Qt::CaseInsensitive) == 0)
        return valor.roundedHalfAwayFromZero(2);
    const int n = t.toInt();
    if (n <= 0)
        return kZero;
    return (valor / Decimal(n)).roundedHalfAwayFromZero(2);
}

Decimal valorRotativo(const PainelPagamento &p) { return p.total - p.entradaRotativo; }
Decimal liquidoFinanceira(const PainelPagamento &p) { return p.total - p.entradaFin; }

std::optional<Recusa> sairParteEmPix(const PainelPagamento &p)
{
    if (dinheiroAVista(p) < p.pixParte)
        return erro(QStringLiteral("Valor da Parte em Pix superior ao Dinheiro. Caso o PIX seja maior, use o meio de "
                                   "Pagto PIX que poderá informar a parte em Dinheiro na Transação!"),
                    QStringLiteral("Pix_Entrada_VendaDinheiro"));
    return std::nullopt;
}

std::optional<Recusa> sairParteEmDinheiro(const PainelPagamento &p)
{
    if (pixTotal(p) < p.dinheiroParte)
        return erro(QStringLiteral("Valor da Parte em Dinheiro superior ao PIX. Caso o Dinheiro seja maior, use o "
                                   "meio de Pagto Dinheiro que poderá informar a parte em PIX na Transação!"),
                    QStringLiteral("C_Entrada_DinPix"));
    return std::nullopt;
}

std::optional<Recusa> aplicarPainel(const PainelPagamento &p, const ConfigPagamento &cfg, EstadoFechamento &e)
{
    EstadoFechamento novo = e;
    std::optional<Recusa> r;
    if (p.forma == QLatin1String("Dinheiro"))
        r = dinheiro(p, novo);
    else if (p.forma == QLatin1String("PIX"))
        r = pix(p, novo);
    else if (p.forma == QStringLiteral("Cartão"))
        r = cartao(p, cfg, novo);
    else if (p.forma == QLatin1String("Cred-Rotativo"))
        r = rotativo(p, novo);
    else if (p.forma == QLatin1String("Financeira"))
        r = financeira(p, cfg, novo);
    else if (p.forma == QLatin1String("Vale Compra"))
        novo.ValorCaixa = kZero;   // the voucher pays it all; nothing goes to the cash book
    else
        r = aviso(QStringLiteral("Meio de pagamento \"%1\" ainda não disponível nesta versão.").arg(p.forma),
                  QString());
    if (!r)
        e = std::move(novo);
    return r;
}

ResultadoChecagem checarAntesDoPainel(const EntradaConclusao &in)
{
    ResultadoChecagem r;
    auto recusar = [&r](Recusa rec) {
        r.passo = PassoConclusao::Recusar;
        r.recusa = std::move(rec);
        return r;
    };
    const QString fin = in.financeira.trimmed();
    if (in.painelFinanceira && (fin.isEmpty() || fin == kSemFinanceira))
        return recusar(aviso(QStringLiteral("Favor informe a Financeira!"), QStringLiteral("cmb_financ")));
    if (in.exigeCliente && in.nomeCliente.trimmed().isEmpty())
        return recusar(aviso(
            QStringLiteral("Seu Quorvel foi configurado para informar um cliente. Caso seja uma venda à vista, cartão "
                           "ou outra modalidade que não deseje cadastrar previamente o cliente com todos os dados, "
                           "então Favor digite \"0\" no campo CÓDIGO e no campo CLIENTE digite o nome para o Cliente!"),
            QStringLiteral("CODCLI_GERAL")));
    if (in.imprimirComprovante && in.enderecoSempre && in.cliEndereco.size() < 5
        && in.enderecoEntrega.trimmed().isEmpty()) {
        r.passo = PassoConclusao::PerguntarEndereco;
        r.recusa = aviso(QStringLiteral("O Quorvel foi configurado para solicitar o Endereço de Entrega caso o mesmo "
                                        "não conste no cadastro de cliente. Deseja informar o Endereço agora?"),
                         QString());
        return r;
    }
    // a surcharge arrives as a negative percentage: its size is what the limit bounds
    const Decimal perc = in.percDesconto < kZero ? -in.percDesconto : in.percDesconto;
    if (in.limiteVendedor > kZero && perc > in.limiteVendedor && perc > in.autTempLimiteDesc) {
        Recusa rec = aviso(QStringLiteral("ATENÇÃO... O vendedor especificado neste pedido de venda não tem permissão "
                                          "para fornecer %1% de Desconto.")
                               .arg(qv::formatNumber(perc)),
                           in.campoDoPainel);
        rec.titulo = QStringLiteral("CONTROLE DE VENDAS");
        return recusar(std::move(rec));
    }
    return r;
}

QStringList lerFinanceiras(const QString &arquivo)
{
    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo))
        return {kSemFinanceira};
    const qv::IniFile ini(arquivo);
    QStringList nomes;
    for (int i = 1; i <= 10; ++i) {
        const QString nome = ini.readString(QStringLiteral("NOME_FINANCEIRA"), QStringLiteral("F%1").arg(i)).trimmed();
        if (!nome.isEmpty())
            nomes << nome;
    }
    return nomes;
}

QString caminhoFinanc() { return qv::dataPath(QStringLiteral("financ.ini")); }

} // namespace qv::sales::closing
