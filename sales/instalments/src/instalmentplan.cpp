#include "qv/sales/instalments/instalmentplan.h"

#include "qv/db/clientdataset.h"
#include "qv/db/types.h"
#include "qv/sales/model/paymentrecords.h"

namespace qv::sales::instalments {

namespace {

using qv::Decimal;

const Decimal kZero;

Decimal cents(Decimal v) { return v.roundedHalfEven(2); }
bool acima(Decimal v) { return v > kZero; }

Recusa aviso(const QString &msg, const QString &foco) { return Recusa{msg, foco, Recusa::Caixa::Aviso}; }

bool cartaoComValor(const PainelCrediario &p, int i)
{
    return acima(p.restos[size_t(i)]) && !p.cartoes[size_t(i)].trimmed().isEmpty() && p.cartoes[size_t(i)] != kCheque;
}

bool chequeComValor(const PainelCrediario &p) { return p.chequeNaParte1() && acima(p.restos[0]); }

int diaDe(const QString &escolha)
{
    // "Vencer dia 30" -> 30
    return escolha.section(QLatin1Char(' '), -1).toInt();
}

} // namespace

QStringList itensIntervalo()
{
    return {QStringLiteral("07 DIAS"), QStringLiteral("14 DIAS"), QStringLiteral("15 DIAS"), QStringLiteral("21 DIAS"),
            QStringLiteral("28 DIAS"), kIntervaloPadrao, kUmMes};
}

ValoresParcelas InstalmentPlan::dividir(Decimal financiado, int n)
{
    if (n <= 0)
        return {};
    const Decimal demais = cents(financiado / Decimal(n));
    return {cents(financiado - Decimal(n - 1) * demais), demais};
}

ValoresParcelas InstalmentPlan::comPrimeira(Decimal financiado, Decimal primeira, int n)
{
    if (n <= 0)
        return {};
    if (n == 1)
        return {cents(financiado), kZero};
    const Decimal demais = cents((financiado - primeira) / Decimal(n - 1));
    // the cents the division leaves go to the first, as when the plan is split evenly
    return {cents(financiado - Decimal(n - 1) * demais), demais};
}

Decimal InstalmentPlan::restoSeguinte(const PainelCrediario &p, int ate)
{
    Decimal r = p.total - p.editTotal;
    for (int i = 0; i < ate && i < 3; ++i)
        r -= p.restos[size_t(i)];
    return r;
}

int InstalmentPlan::diasDoIntervalo(const QString &intervalo)
{
    const QString t = intervalo.trimmed();
    if (t.isEmpty() || t == kUmMes || !t.endsWith(QStringLiteral("DIAS")))
        return 0;
    return t.left(2).toInt();
}

std::optional<PrimeiroVencimento> InstalmentPlan::primeiroVencimento(const QDate &dataVenda, const QString &intervalo)
{
    const QString t = intervalo.trimmed();
    if (t.isEmpty() || !dataVenda.isValid())
        return std::nullopt;
    if (t != kUmMes) {
        const int dias = diasDoIntervalo(t);
        if (dias <= 0)
            return std::nullopt;
        return PrimeiroVencimento{dataVenda.addDays(dias), false};
    }
    const int d = dataVenda.day();
    if (dataVenda.month() == 12)
        return PrimeiroVencimento{QDate(dataVenda.year() + 1, 1, d), false};
    if (dataVenda.month() == 1) {
        const int ano = dataVenda.year();
        if (d < 28)
            return PrimeiroVencimento{QDate(ano, 2, d), false};
        const int dia = d > 28 && QDate::isLeapYear(ano) ? 29 : 28;
        return PrimeiroVencimento{QDate(ano, 2, dia), true};
    }
    const QDate mes(dataVenda.year(), dataVenda.month() + 1, 1);
    return PrimeiroVencimento{QDate(mes.year(), mes.month(), std::min(d, mes.daysInMonth())), false};
}

QStringList InstalmentPlan::opcoesAjuste(int diaPrimeiro)
{
    if (diaPrimeiro >= 29)
        return {QStringLiteral("Não Alterar"), QStringLiteral("Vencer dia 30")};
    return {QStringLiteral("Não Alterar"), QStringLiteral("Vencer dia 29"), QStringLiteral("Vencer dia 30")};
}

int InstalmentPlan::diaDaEscolha(const QString &escolha, int diaPrimeiro)
{
    const int d = diaDe(escolha);
    return d > 0 ? d : diaPrimeiro;
}

QDate InstalmentPlan::vencimentoMensal(const QDate &primeiro, int k, int dia)
{
    const QDate mes = QDate(primeiro.year(), primeiro.month(), 1).addMonths(k - 1);
    return QDate(mes.year(), mes.month(), std::min(std::max(dia, 1), mes.daysInMonth()));
}

ResultadoPlano InstalmentPlan::montar(const PainelCrediario &p, const ComunsPlano &c, const QDate &hoje, bool confirmado,
                                      int diaSeguintes)
{
    ResultadoPlano r;
    auto recusar = [&r](const QString &msg, const QString &foco) {
        r.passo = PassoPlano::Recusado;
        r.recusa = aviso(msg, foco);
        return r;
    };
    if (!p.primeiroVencimento.isValid())
        return recusar(kMsgSemVencimento, QStringLiteral("DateEdit2"));
    const QString intervalo = p.intervalo.trimmed();
    const int dias = diasDoIntervalo(intervalo);
    if (intervalo.isEmpty() || (dias == 0 && intervalo != kUmMes))
        return recusar(kMsgSemIntervaloParcelas, QStringLiteral("CMB_INTERVALO"));
    if (p.parcelas <= 0)
        return recusar(kMsgSemParcelas, QStringLiteral("CMB_PARC_CRED"));
    const QDate venda = c.dataVenda.isValid() ? c.dataVenda : hoje;
    if (p.primeiroVencimento <= venda && !confirmado) {
        r.passo = PassoPlano::Perguntar;
        r.recusa = aviso(c.dataVenda.isValid() ? kMsgVencimentoPedido : kMsgVencimentoHoje, QStringLiteral("DateEdit2"));
        r.recusa.caixa = Recusa::Caixa::Aviso;
        return r;
    }

    // the instalments add up to the financed amount whatever was typed in the first
    const ValoresParcelas v = acima(p.primeira) ? comPrimeira(p.financiado(), p.primeira, p.parcelas)
                                                : dividir(p.financiado(), p.parcelas);
    if (acima(p.entrada))
        r.linhas.push_back(ParcelaPlano{QStringLiteral("ENT"), cents(p.entrada), venda, cents(p.entrada), venda});
    if (acima(p.pixEntrada))
        r.linhas.push_back(ParcelaPlano{QStringLiteral("PIX"), cents(p.pixEntrada), venda, cents(p.pixEntrada), venda});
    const int dia = diaSeguintes > 0 ? diaSeguintes : p.primeiroVencimento.day();
    for (int k = 1; k <= p.parcelas; ++k) {
        QDate venc = p.primeiroVencimento;
        if (k > 1)
            venc = dias > 0 ? p.primeiroVencimento.addDays(qint64(k - 1) * dias) : vencimentoMensal(p.primeiroVencimento, k, dia);
        r.linhas.push_back(ParcelaPlano{QString::number(k), k == 1 ? v.primeira : v.demais, venc, {}, {}});
    }
    return r;
}

void InstalmentPlan::carregar(qv::db::ClientDataset &cds, qv::db::Connection &conexao,
                              const std::vector<ParcelaPlano> &linhas, const ComunsPlano &c, const QDate &hoje)
{
    cds.close();
    cds.setParam(QStringLiteral("AUTOCOD_VEN"), 0);
    cds.open(conexao);
    const QString pedido = c.pedido.trimmed();
    const int codPedido = pedido.isEmpty() ? c.numVenda : pedido.toInt();
    const QDate venda = c.dataVenda.isValid() ? c.dataVenda : hoje;
    for (const ParcelaPlano &l : linhas) {
        const bool entrada = l.dataPagamento.isValid();
        cds.append();
        cds.setValue(QStringLiteral("N_PARC"), l.nParc);
        cds.setValue(QStringLiteral("VLR_REC"), cents(l.valor).toDouble());
        cds.setValue(QStringLiteral("VENC_REC"), l.vencimento);
        if (entrada) {
            cds.setValue(QStringLiteral("TOTAL_REC"), cents(l.totalRec).toDouble());
            cds.setValue(QStringLiteral("DATAPAG_REC"), venda);
        }
        cds.setValue(QStringLiteral("DESCR_REC"),
                     entrada ? QStringLiteral("VENDA DE PRODUTOS") : QStringLiteral("COMPRA DE PRODUTOS"));
        cds.setValue(QStringLiteral("FORM_PAG"), c.formaPagto);
        cds.setValue(QStringLiteral("CODVENDA_REC"), c.numVenda);
        cds.setValue(QStringLiteral("CODPED_REC"), codPedido);
        cds.setValue(QStringLiteral("VENDEDOR_REC"), c.vendedor.trimmed().toInt());
        cds.post();
    }
    cds.first();
}

std::vector<ParcelaPlano> InstalmentPlan::ler(const qv::db::ClientDataset &cds)
{
    std::vector<ParcelaPlano> out;
    if (!cds.isOpen())
        return out;
    const int iParc = cds.fieldIndex(QStringLiteral("N_PARC"));
    const int iVlr = cds.fieldIndex(QStringLiteral("VLR_REC"));
    const int iVenc = cds.fieldIndex(QStringLiteral("VENC_REC"));
    const int iTot = cds.fieldIndex(QStringLiteral("TOTAL_REC"));
    const int iPag = cds.fieldIndex(QStringLiteral("DATAPAG_REC"));
    for (int i = 0; i < cds.recordCount(); ++i) {
        ParcelaPlano p;
        p.nParc = cds.valueAt(i, iParc).toString().trimmed();
        p.valor = cents(qv::db::toDecimal(cds.valueAt(i, iVlr)));
        p.vencimento = cds.valueAt(i, iVenc).toDate();
        p.totalRec = cents(qv::db::toDecimal(cds.valueAt(i, iTot)));
        p.dataPagamento = cds.valueAt(i, iPag).toDate();
        out.push_back(p);
    }
    return out;
}

std::optional<Recusa> InstalmentPlan::conferir(const std::vector<ParcelaPlano> &plano, const PainelCrediario &p)
{
    int parcelas = 0;
    Decimal soma, ent, pix;
    for (const ParcelaPlano &l : plano) {
        if (l.nParc == QLatin1String("ENT"))
            ent += l.valor;
        else if (l.nParc == QLatin1String("PIX"))
            pix += l.valor;
        else {
            ++parcelas;
            soma += l.valor;
        }
    }
    if (parcelas == 0)
        return aviso(kMsgPlanoAusente, QStringLiteral("img_calc_parc2"));
    if (parcelas != p.parcelas || soma != cents(p.financiado()) || ent != cents(p.entrada) || pix != cents(p.pixEntrada))
        return aviso(kMsgPlanoDiferente, QStringLiteral("img_calc_parc2"));
    return std::nullopt;
}

CaixaCrediario InstalmentPlan::caixa(const PainelCrediario &p, bool cartaoEmCaixa)
{
    const bool din = acima(p.entrada);
    const Decimal partes = p.restos[0] + p.restos[1] + p.restos[2];
    if (cartaoComValor(p, 0)) {
        if (din)
            return cartaoEmCaixa ? CaixaCrediario{p.entrada + partes, QStringLiteral("Din/Cart")}
                                 : CaixaCrediario{p.entrada, QStringLiteral("Din")};
        return cartaoEmCaixa ? CaixaCrediario{partes, QStringLiteral("Cart/cred")} : CaixaCrediario{};
    }
    if (chequeComValor(p)) {
        const Decimal chq = p.restos[0];
        if (cartaoComValor(p, 1)) {
            if (!din)
                return {chq, QStringLiteral("Chq/Cred")};
            return cartaoEmCaixa ? CaixaCrediario{p.entrada + chq + p.restos[1] + p.restos[2], QStringLiteral("Din/chq/Cart")}
                                 : CaixaCrediario{p.entrada + chq, QStringLiteral("Din/chq")};
        }
        return din ? CaixaCrediario{p.entrada + chq, QStringLiteral("Din/chq")} : CaixaCrediario{chq, QStringLiteral("Cheq/cred")};
    }
    return din ? CaixaCrediario{p.entrada, QStringLiteral("Din")} : CaixaCrediario{};
}

QString InstalmentPlan::observacao(const PainelCrediario &p)
{
    // each note that applies replaces the one before: the last is kept
    QString obs;
    if (chequeComValor(p))
        obs = QStringLiteral("Incluso: Cheque(s)");
    if (cartaoComValor(p, 0) || cartaoComValor(p, 1) || cartaoComValor(p, 2))
        obs = QStringLiteral("Incluso Cartão nesta venda");
    if (acima(p.entrada) && acima(p.pixEntrada))
        obs = QStringLiteral("Incluso entrada em Din+Parte em Pix");
    return obs;
}

std::optional<Recusa> InstalmentPlan::aplicar(const PainelCrediario &p, bool cartaoEmCaixa, EstadoFechamento &e)
{
    if (p.parcelas <= 0)
        return aviso(kMsgSemParcelas, QStringLiteral("CMB_PARC_CRED"));
    const QString cod = p.codigoCliente.trimmed();
    if (cod.isEmpty() || cod.toLongLong() == 0)
        return aviso(kMsgClienteObrigatorio, QStringLiteral("CODCLI_GERAL"));
    if (cents(p.editTotal + p.restos[0] + p.restos[1] + p.restos[2]) != cents(p.total))
        return aviso(kMsgDivergencia, QStringLiteral("Edit_vlrent"));
    if (!p.semLimite && p.creditoDisponivel < p.financiado())
        return aviso(qv::sales::mensagemSemLimite(p.creditoDisponivel), QStringLiteral("CODCLI_GERAL"));
    if (p.chequeNaParte1() && !p.chequesInformados)
        return aviso(kMsgSemCheque, QStringLiteral("BTN_CADCHEQ_CRED"));
    for (int i = 0; i < 3; ++i)
        if (acima(p.restos[size_t(i)])
            && (p.parcelasCartao[size_t(i)].trimmed().isEmpty() || p.cartoes[size_t(i)].trimmed().isEmpty()))
            return aviso(kMsgFormaDoSaldo, QStringLiteral("Cmb_cartao%1").arg(i + 1));

    EstadoFechamento n = e;
    n.limparValoresDePagamento();
    n.TipoPagto = QStringLiteral("A PRAZO");
    n.NumParcelas = QString::number(p.parcelas);
    n.cartoes = {};
    for (int i = 0; i < 3; ++i) {
        if (!cartaoComValor(p, i))
            continue;
        const QString parc = p.parcelasCartao[size_t(i)].trimmed();
        const bool debito = parc.compare(QLatin1String("DB"), Qt::CaseInsensitive) == 0;
        n.cartoes[size_t(i)] = CartaoSlot{p.cartoes[size_t(i)], debito ? QStringLiteral("-1") : parc, p.restos[size_t(i)]};
    }
    n.ObsVenda = observacao(p);
    const CaixaCrediario cx = caixa(p, cartaoEmCaixa);
    n.ValorCaixa = cx.valor;
    n.EspecieCaixa = cx.especie;
    n.ChequesInformados = chequeComValor(p) ? 1 : 0;
    n.ValorChequesPre = chequeComValor(p) ? p.restos[0] : kZero;
    n.ValorEntrada = p.entrada;
    n.ValorCrediario = p.financiado();
    n.Edit_total = p.editTotal;
    n.Edit_vlrent = p.entrada;
    n.Pix_Entrada_Cred = p.pixEntrada;
    if (acima(p.pixEntrada)) {
        n.ValorParte = n.ValorPix = p.pixEntrada;
        n.EspecieParte = QStringLiteral("PIX");
    }
    e = std::move(n);
    return std::nullopt;
}

} // namespace qv::sales::instalments
