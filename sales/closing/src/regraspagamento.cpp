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

std::optional<Recusa> cheque(const PainelPagamento &p, const ConfigPagamento &cfg, EstadoFechamento &e)
{
    const Decimal vc = valorCheque(p);
    // the cash and PIX parts together cannot pass the total: the cheques would get a negative amount
    if (vc < kZero)
        return aviso(QStringLiteral("A entrada em dinheiro mais a parte em PIX não pode superar o total da venda, "
                                    "corrija!"),
                     QStringLiteral("c_entrada_cheque"));
    if (!p.chequesInformados)
        return aviso(QStringLiteral("Favor informar a Dados do Cheque!"), QStringLiteral("BTN_CADCHEQ_C"));
    e.TipoPagto = cfg.tipoVCheque;
    e.ChequesInformados = 1;
    if (!p.numCheques.trimmed().isEmpty())
        e.NumParcelas = p.numCheques.trimmed();
    e.ValorChequesPre = vc;
    if (acima(p.entradaCheque)) {
        e.ValorCaixa = p.entradaCheque + vc;
        e.EspecieCaixa = QStringLiteral("Din/chq");
    } else {
        e.ValorCaixa = vc;
        e.EspecieCaixa = QStringLiteral("Cheque");
    }
    e.ValorEntrada = p.entradaCheque;
    e.ObsVenda.clear();
    if (acima(p.pixCheque)) {
        e.ValorParte = e.ValorPix = p.pixCheque;
        e.EspecieParte = QStringLiteral("PIX");
        if (acima(p.entradaCheque))
            e.ObsVenda = QStringLiteral("Incluso entrada em Din+Parte em Pix");
    }
    return std::nullopt;
}

bool chequeNaParte1Mult(const PainelPagamento &p) { return p.cartoesMult[0] == QLatin1String("Cheque"); }

std::optional<Recusa> multiplo(const PainelPagamento &p, const ConfigPagamento &cfg, EstadoFechamento &e)
{
    const bool cheques = chequeNaParte1Mult(p);
    if (cheques && !p.chequesInformados)
        return aviso(QStringLiteral("Favor informar Dados do Cheque!"), QStringLiteral("BTN_CADCHEQ"));
    for (int i = 0; i < 4; ++i)
        if (acima(p.partesMult[size_t(i)])
            && (p.parcelasMult[size_t(i)].trimmed().isEmpty() || p.cartoesMult[size_t(i)].trimmed().isEmpty()))
            return aviso(QStringLiteral(" Informe a Forma de Pagto do Saldo!"), QStringLiteral("Cmb_cartao%1_MULT").arg(i + 1));
    Decimal soma = p.entradaMult + p.pixMult;
    for (const Decimal &v : p.partesMult)
        soma += v;
    if (difere(soma, p.total))
        return aviso(QStringLiteral("Há divergência da distribuição de parcelamento desta venda... confira a "
                                    "Distribuição dos valores de Dinheiro,Parte em Pix, Cartão ou Cheques, pois os "
                                    "mesmos somados NÃO se igualam ao Total da venda!"),
                     QStringLiteral("c_entrada_multipag"));
    e.ChequesInformados = cheques ? 1 : 0;
    e.cartoes = {};
    for (int i = cheques ? 1 : 0; i < 4; ++i) {
        if (!acima(p.partesMult[size_t(i)]))
            continue;
        const QString parc = p.parcelasMult[size_t(i)].trimmed();
        const bool debito = parc.compare(QLatin1String("DB"), Qt::CaseInsensitive) == 0;
        e.cartoes[size_t(i)] = CartaoSlot{p.cartoesMult[size_t(i)], debito ? QStringLiteral("-1") : parc,
                                          p.partesMult[size_t(i)]};
    }
    e.ValorChequesPre = cheques ? p.partesMult[0] : kZero;
    e.ValorEntrada = p.entradaMult;
    const CaixaMult cx = caixaMultiplo(p, cfg.cartaoEmCaixa);
    e.ValorCaixa = cx.valor;
    e.EspecieCaixa = cx.especie;
    if (acima(e.somaCartoes()))
        e.TipoPagto = cfg.tipoVCartao;
    else if (cheques)
        e.TipoPagto = cfg.tipoVCheque;
    else
        e.TipoPagto = QStringLiteral("A PRAZO");
    e.ObsVenda.clear();
    if (acima(p.entradaMult))
        e.ObsVenda = acima(p.pixMult) ? QStringLiteral("Incluso entrada em Din+Parte em Pix")
                                      : QStringLiteral("Incluso entrada em Dinheiro");
    if (acima(p.pixMult)) {
        e.ValorParte = e.ValorPix = p.pixMult;
        e.EspecieParte = QStringLiteral("PIX");
    }
    return std::nullopt;
}

} // namespace

Decimal valorCheque(const PainelPagamento &p) { return p.total - p.entradaCheque - p.pixCheque; }

Decimal valorPorCheque(Decimal valor, const QString &numCheques)
{
    const int n = numCheques.trimmed().toInt();
    return n > 0 ? (valor / Decimal(n)).roundedHalfEven(2) : kZero;
}

Decimal parte1Mult(const PainelPagamento &p) { return p.total - p.entradaMult - p.pixMult; }

Decimal parteSeguinteMult(const PainelPagamento &p, int i)
{
    Decimal r = parte1Mult(p);
    for (int k = 0; k < i && k < 4; ++k)
        r -= p.partesMult[size_t(k)];
    return r < kZero ? kZero : r;
}

CaixaMult caixaMultiplo(const PainelPagamento &p, bool emCaixa)
{
    const bool cheques = chequeNaParte1Mult(p);
    const bool din = acima(p.entradaMult);
    const Decimal chq = cheques ? p.partesMult[0] : kZero;
    const Decimal cartoes2a4 = p.partesMult[1] + p.partesMult[2] + p.partesMult[3];
    const bool cartao2 = acima(p.partesMult[1]) && !p.cartoesMult[1].trimmed().isEmpty();
    if (cheques) {
        if (din) {
            if (cartao2 && emCaixa)
                return {p.entradaMult + chq + cartoes2a4, QStringLiteral("Din/chq/cart")};
            return {p.entradaMult + chq, QStringLiteral("Din/chq")};
        }
        // card amounts go into the cash book only when cards do; cheques always do, as in
        // every other cheque form
        if (cartao2 && emCaixa)
            return {chq + cartoes2a4, QStringLiteral("Chq/cart")};
        return {chq, QStringLiteral("Cheque")};
    }
    const Decimal partes = p.partesMult[0] + cartoes2a4;
    if (din)
        return emCaixa ? CaixaMult{p.entradaMult + partes, QStringLiteral("Din/cart")}
                       : CaixaMult{p.entradaMult, QStringLiteral("Din")};
    return emCaixa ? CaixaMult{partes, QStringLiteral("Cartão")} : CaixaMult{};
}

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
        return valor.roundedHalfEven(2);
    const int n = t.toInt();
    if (n <= 0)
        return kZero;
    return (valor / Decimal(n)).roundedHalfEven(2);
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
    // every attempt is worked out from the panel as it stands now, never from an earlier one
    EstadoFechamento novo = e;
    novo.limparValoresDePagamento();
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
    else if (p.forma == QLatin1String("Cheque"))
        r = cheque(p, cfg, novo);
    else if (p.forma == QLatin1String("Multiplos Pagto"))
        r = multiplo(p, cfg, novo);
    else if (p.forma == QStringLiteral("Crediário"))
        r = qv::sales::instalments::InstalmentPlan::aplicar(p.crediario, cfg.cartaoEmCaixa, novo);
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
