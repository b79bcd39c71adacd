// The instalment plan and the cheque list without a window: amounts in cents that add up,
// the due-date rules, the plan rows, the checks of the conclusion in order, the cash-book
// kinds of an instalment sale, and the cheques' amounts, numbers and dates.
#include "qv/sales/instalments/chequeschedule.h"
#include "qv/sales/instalments/instalmentplan.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qv::sales::instalments;
using qv::Decimal;
using qv::sales::EstadoFechamento;
using qv::sales::ParcelaPlano;

namespace {

Decimal dec(const char *s) { return *Decimal::parse(QString::fromLatin1(s)); }
QString d2(Decimal v) { return v.toString(2); }

PainelCrediario painel(const char *total)
{
    PainelCrediario p;
    p.total = p.editTotal = dec(total);
    p.codigoCliente = QStringLiteral("1");
    p.semLimite = true;
    return p;
}

Decimal soma(const std::vector<ParcelaPlano> &linhas, bool semEntradas = true)
{
    Decimal s;
    for (const auto &l : linhas)
        if (!semEntradas || !l.dataPagamento.isValid())
            s += l.valor;
    return s;
}

QStringList datas(const std::vector<ParcelaPlano> &linhas)
{
    QStringList out;
    for (const auto &l : linhas)
        out << l.nParc + QLatin1Char(' ') + l.vencimento.toString(QStringLiteral("dd/MM/yyyy"));
    return out;
}

} // namespace

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '{' << l.join(" / ").toStdString() << '}'; }

TEST(InstalmentPlan, AmountsInCentsAddUpToTheFinancedAmount)
{
    struct Caso
    {
        const char *financiado;
        int n;
        const char *primeiraDigitada;   // empty: split evenly
        const char *primeira, *demais;
    } casos[] = {
        {"100", 3, "", "33.34", "33.33"},
        {"100", 1, "", "100.00", "100.00"},   // one instalment: "Demais" shows the financed amount too
        {"99.99", 1, "", "99.99", "99.99"},
        {"10", 3, "", "3.34", "3.33"},
        {"0.05", 3, "", "0.01", "0.02"},    // the first takes what is left, even below the others
        {"1000", 7, "", "142.84", "142.86"},
        {"100", 3, "50", "50.00", "25.00"},
        {"100", 4, "10", "10.00", "30.00"},
        {"100", 4, "9.99", "10.00", "30.00"},   // 90,01 / 3 = 30,00: the cent goes back to the first
        {"100", 3, "40.01", "40.00", "30.00"},  // 59,99 / 2 = 29,995: 30,00 to the even cent
        {"100", 1, "40", "100.00", "0.00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.financiado) + " em " + std::to_string(c.n) + " primeira " + c.primeiraDigitada);
        const ValoresParcelas v = *c.primeiraDigitada
                                      ? InstalmentPlan::comPrimeira(dec(c.financiado), dec(c.primeiraDigitada), c.n)
                                      : InstalmentPlan::dividir(dec(c.financiado), c.n);
        EXPECT_EQ(d2(v.primeira), c.primeira);
        EXPECT_EQ(d2(v.demais), c.demais);
        // whatever was typed, the rows add up to the financed amount
        EXPECT_EQ(v.primeira + Decimal(c.n - 1) * v.demais, dec(c.financiado));
    }
}

TEST(InstalmentPlan, DownPaymentsChangeTheFinancedAmountAndThePartsOutside)
{
    PainelCrediario p = painel("500");
    p.entrada = dec("50");
    p.pixEntrada = dec("30.01");
    EXPECT_EQ(d2(p.financiado()), "419.99");
    const auto v = InstalmentPlan::dividir(p.financiado(), 4);
    EXPECT_EQ(d2(v.demais), "105.00");
    EXPECT_EQ(d2(v.primeira), "104.99");
    // leaving Edit_total, C_VLR_RESTO1 and 2: the next part is what the total leaves, unclamped
    p.editTotal = dec("300");
    EXPECT_EQ(d2(InstalmentPlan::restoSeguinte(p, 0)), "200.00");
    p.restos[0] = dec("150");
    EXPECT_EQ(d2(InstalmentPlan::restoSeguinte(p, 1)), "50.00");
    p.restos[1] = dec("80");
    EXPECT_EQ(d2(InstalmentPlan::restoSeguinte(p, 2)), "-30.00");
}

TEST(InstalmentPlan, DueDates)
{
    // first due date on leaving the interval
    struct Primeiro
    {
        QDate venda;
        const char *intervalo;
        QDate primeiro;
        bool ajustado;
    } primeiros[] = {
        {QDate(2024, 1, 31), "01 MÊS", QDate(2024, 2, 29), true},
        {QDate(2025, 1, 31), "01 MÊS", QDate(2025, 2, 28), true},
        {QDate(2025, 1, 28), "01 MÊS", QDate(2025, 2, 28), true},    // 28 of a common year
        {QDate(2024, 1, 28), "01 MÊS", QDate(2024, 2, 28), true},
        {QDate(2024, 1, 29), "01 MÊS", QDate(2024, 2, 29), true},
        {QDate(2024, 1, 10), "01 MÊS", QDate(2024, 2, 10), false},
        {QDate(2024, 1, 27), "01 MÊS", QDate(2024, 2, 27), false},
        {QDate(2024, 3, 31), "01 MÊS", QDate(2024, 4, 30), false},
        {QDate(2024, 12, 31), "01 MÊS", QDate(2025, 1, 31), false},  // December into January
        {QDate(2024, 8, 31), "01 MÊS", QDate(2024, 9, 30), false},
        {QDate(2024, 3, 1), "14 DIAS", QDate(2024, 3, 15), false},
        {QDate(2024, 12, 20), "30 DIAS", QDate(2025, 1, 19), false},
        {QDate(2024, 2, 22), "07 DIAS", QDate(2024, 2, 29), false},
    };
    for (const Primeiro &c : primeiros) {
        SCOPED_TRACE(c.venda.toString(Qt::ISODate).toStdString() + " " + c.intervalo);
        const auto pv = InstalmentPlan::primeiroVencimento(c.venda, QString::fromUtf8(c.intervalo));
        ASSERT_TRUE(pv);
        EXPECT_EQ(pv->data, c.primeiro);
        EXPECT_EQ(pv->ajustado, c.ajustado);
    }
    EXPECT_FALSE(InstalmentPlan::primeiroVencimento(QDate(2024, 1, 1), QString()));

    // the adjustment choices
    EXPECT_EQ(InstalmentPlan::opcoesAjuste(28), (QStringList{"Não Alterar", "Vencer dia 29", "Vencer dia 30"}));
    EXPECT_EQ(InstalmentPlan::opcoesAjuste(29), (QStringList{"Não Alterar", "Vencer dia 30"}));
    EXPECT_EQ(InstalmentPlan::diaDaEscolha(QStringLiteral("Vencer dia 30"), 29), 30);
    EXPECT_EQ(InstalmentPlan::diaDaEscolha(QStringLiteral("Não Alterar"), 29), 29);

    // whole plans: first due date, interval, count, day of the following months
    struct Plano
    {
        QDate primeiro;
        const char *intervalo;
        int n;
        int dia;   // 0: the first's
        QStringList esperado;
    } planos[] = {
        {QDate(2024, 2, 29), "01 MÊS", 4, 30, {"1 29/02/2024", "2 30/03/2024", "3 30/04/2024", "4 30/05/2024"}},
        {QDate(2024, 2, 29), "01 MÊS", 3, 0, {"1 29/02/2024", "2 29/03/2024", "3 29/04/2024"}},
        {QDate(2024, 3, 1), "14 DIAS", 3, 0, {"1 01/03/2024", "2 15/03/2024", "3 29/03/2024"}},
        {QDate(2024, 8, 31), "01 MÊS", 6, 0,
         {"1 31/08/2024", "2 30/09/2024", "3 31/10/2024", "4 30/11/2024", "5 31/12/2024", "6 31/01/2025"}},
        {QDate(2024, 11, 30), "01 MÊS", 4, 0, {"1 30/11/2024", "2 30/12/2024", "3 30/01/2025", "4 28/02/2025"}},
        {QDate(2024, 12, 10), "30 DIAS", 2, 0, {"1 10/12/2024", "2 09/01/2025"}},
    };
    for (const Plano &c : planos) {
        SCOPED_TRACE(c.primeiro.toString(Qt::ISODate).toStdString() + " " + c.intervalo);
        PainelCrediario p = painel("100");
        p.parcelas = c.n;
        p.intervalo = QString::fromUtf8(c.intervalo);
        p.primeiroVencimento = c.primeiro;
        const auto r = InstalmentPlan::montar(p, ComunsPlano{}, QDate(2024, 1, 1), false, c.dia);
        ASSERT_EQ(r.passo, PassoPlano::Montado);
        EXPECT_EQ(datas(r.linhas), c.esperado);
        EXPECT_EQ(soma(r.linhas), Decimal(100));
    }
}

TEST(InstalmentPlan, BuildingRefusesInOrderAndAsksForAnEarlyFirstDueDate)
{
    const QDate hoje(2024, 5, 10);
    PainelCrediario p = painel("100");
    auto montar = [&](bool confirmado = false, QDate venda = QDate()) {
        ComunsPlano c;
        c.dataVenda = venda;
        return InstalmentPlan::montar(p, c, hoje, confirmado);
    };
    auto r = montar();
    EXPECT_EQ(r.passo, PassoPlano::Recusado);
    EXPECT_EQ(r.recusa.mensagem, kMsgSemVencimento);
    EXPECT_EQ(r.recusa.foco, "DateEdit2");
    p.primeiroVencimento = hoje;
    EXPECT_EQ(montar().recusa.foco, "CMB_INTERVALO");
    p.intervalo = QStringLiteral("01 MÊS");
    EXPECT_EQ(montar().recusa.mensagem, kMsgSemParcelas);
    EXPECT_EQ(montar().recusa.foco, "CMB_PARC_CRED");
    p.parcelas = 3;
    // a first due date on the sale date (today without one) asks; Yes builds the plan
    r = montar();
    EXPECT_EQ(r.passo, PassoPlano::Perguntar);
    EXPECT_EQ(r.recusa.mensagem, kMsgVencimentoHoje);
    EXPECT_TRUE(r.linhas.empty());
    EXPECT_EQ(montar(false, QDate(2024, 5, 20)).recusa.mensagem, kMsgVencimentoPedido);
    EXPECT_EQ(montar(true).passo, PassoPlano::Montado);
    p.primeiroVencimento = hoje.addDays(1);
    EXPECT_EQ(montar().passo, PassoPlano::Montado);
}

TEST(InstalmentPlan, DownPaymentRowsComeFirstWithTheirPaymentDate)
{
    PainelCrediario p = painel("300");
    p.entrada = dec("50");
    p.pixEntrada = dec("20");
    p.parcelas = 3;
    p.intervalo = QStringLiteral("30 DIAS");
    p.primeiroVencimento = QDate(2024, 6, 9);
    p.primeira = dec("76.68");   // typed: 230 - 76,68 = 153,32 -> 76,66 each
    ComunsPlano c;
    c.dataVenda = QDate(2024, 5, 10);
    const auto r = InstalmentPlan::montar(p, c, QDate(2024, 5, 10), false);
    ASSERT_EQ(r.passo, PassoPlano::Montado);
    ASSERT_EQ(r.linhas.size(), 5u);
    EXPECT_EQ(r.linhas[0].nParc, "ENT");
    EXPECT_EQ(d2(r.linhas[0].valor), "50.00");
    EXPECT_EQ(d2(r.linhas[0].totalRec), "50.00");
    EXPECT_EQ(r.linhas[0].dataPagamento, QDate(2024, 5, 10));
    EXPECT_EQ(r.linhas[0].vencimento, QDate(2024, 5, 10));
    EXPECT_EQ(r.linhas[1].nParc, "PIX");
    EXPECT_EQ(d2(r.linhas[1].valor), "20.00");
    EXPECT_EQ(r.linhas[1].dataPagamento, QDate(2024, 5, 10));
    EXPECT_EQ(r.linhas[2].nParc, "1");
    EXPECT_EQ(d2(r.linhas[2].valor), "76.68");
    EXPECT_FALSE(r.linhas[2].dataPagamento.isValid());
    EXPECT_EQ(d2(r.linhas[3].valor), "76.66");
    EXPECT_EQ(soma(r.linhas), dec("230"));
    EXPECT_EQ(soma(r.linhas, false), dec("300"));
}

TEST(InstalmentPlan, ChecksAtConcluirInOrder)
{
    PainelCrediario p = painel("100");
    p.codigoCliente = QStringLiteral("0");
    p.semLimite = false;
    p.creditoDisponivel = dec("40");
    EstadoFechamento e;
    e.TipoPagto = QStringLiteral("intocado");
    auto foco = [&] {
        auto r = InstalmentPlan::aplicar(p, false, e);
        return r ? r->mensagem.left(40) + QLatin1Char('|') + r->foco : QString();
    };
    EXPECT_EQ(foco(), kMsgSemParcelas.left(40) + "|CMB_PARC_CRED");
    p.parcelas = 2;
    EXPECT_EQ(foco(), kMsgClienteObrigatorio.left(40) + "|CODCLI_GERAL");
    p.codigoCliente = QStringLiteral("1");
    p.editTotal = dec("60");
    p.restos[0] = dec("39.99");
    EXPECT_EQ(foco(), kMsgDivergencia.left(40) + "|Edit_vlrent");
    p.restos[0] = dec("40");
    p.cartoes[0] = kCheque;
    // the credit message shows the credit as the field does
    auto r = InstalmentPlan::aplicar(p, false, e);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mensagem, "Esse cliente não está com Limite de Crédito Disponível para Comprar.Limite atual "
                           "Disponível [ 40,00 ] .Favor, consulte o Gerente e analise o limite para o Cliente!");
    p.entrada = dec("20");   // financed 40: within the credit
    EXPECT_EQ(foco(), kMsgSemCheque.left(40) + "|BTN_CADCHEQ_CRED");
    p.chequesInformados = true;
    EXPECT_EQ(foco(), kMsgFormaDoSaldo.left(40) + "|Cmb_cartao1");
    p.parcelasCartao[0] = QStringLiteral("2");
    EXPECT_EQ(e.TipoPagto, "intocado");   // refusals leave the state alone
    EXPECT_EQ(foco(), QString());
    EXPECT_EQ(e.TipoPagto, "A PRAZO");
    EXPECT_EQ(e.NumParcelas, "2");
    EXPECT_EQ(e.ChequesInformados, 1);
    EXPECT_EQ(d2(e.ValorChequesPre), "40.00");
    EXPECT_EQ(d2(e.ValorCrediario), "40.00");
    EXPECT_EQ(d2(e.ValorEntrada), "20.00");
    EXPECT_EQ(e.EspecieCaixa, "Din/chq");
    EXPECT_EQ(d2(e.ValorCaixa), "60.00");
    EXPECT_EQ(e.ObsVenda, "Incluso: Cheque(s)");
    EXPECT_TRUE(e.cartoes[0].vazio());   // a cheque fills no card slot
}

TEST(InstalmentPlan, CashBookKindsCardSlotsAndNotes)
{
    // the parts: 1 card, 1 cheque, 2 card; cash down payment; cards in the cash book
    struct Caso
    {
        const char *parte1;   // "", "VISA" or "Cheque"
        bool cartao2;
        bool dinheiro;
        bool emCaixa;
        const char *valor, *especie;
    } casos[] = {
        {"VISA", false, true, true, "250.00", "Din/Cart"},
        {"VISA", false, true, false, "50.00", "Din"},
        {"VISA", false, false, true, "200.00", "Cart/cred"},
        {"VISA", false, false, false, "0.00", ""},
        {"Cheque", true, true, true, "250.00", "Din/chq/Cart"},
        {"Cheque", true, true, false, "170.00", "Din/chq"},
        {"Cheque", true, false, true, "120.00", "Chq/Cred"},
        {"Cheque", true, false, false, "120.00", "Chq/Cred"},
        {"Cheque", false, true, true, "170.00", "Din/chq"},
        {"Cheque", false, false, false, "120.00", "Cheq/cred"},
        {"", false, true, false, "50.00", "Din"},
        {"", false, false, true, "0.00", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.parte1) + (c.cartao2 ? " +cartão2" : "") + (c.dinheiro ? " +din" : "")
                     + (c.emCaixa ? " no caixa" : ""));
        PainelCrediario p = painel("1000");
        p.editTotal = dec("800");
        p.entrada = c.dinheiro ? dec("50") : Decimal();
        p.parcelas = 2;
        if (*c.parte1) {
            p.cartoes[0] = QString::fromUtf8(c.parte1);
            p.restos[0] = dec("120");
            p.parcelasCartao[0] = QStringLiteral("DB");
        }
        if (c.cartao2) {
            p.cartoes[1] = QStringLiteral("MASTER");
            p.restos[1] = dec("80");
            p.parcelasCartao[1] = QStringLiteral("3");
        } else if (*c.parte1) {
            p.cartoes[2] = QStringLiteral("MASTER");   // a third part keeps the sum whole
            p.restos[2] = dec("80");
            p.parcelasCartao[2] = QStringLiteral("3");
        } else {
            p.editTotal = dec("1000");
        }
        p.chequesInformados = true;
        EstadoFechamento e;
        ASSERT_FALSE(InstalmentPlan::aplicar(p, c.emCaixa, e));
        EXPECT_EQ(d2(e.ValorCaixa), c.valor);
        EXPECT_EQ(e.EspecieCaixa, c.especie);
        // card slots: a card part with an amount, debit as "-1"; the cheque fills none
        const bool visa = std::string(c.parte1) == "VISA";
        EXPECT_EQ(e.cartoes[0].nome, visa ? "VISA" : "");
        EXPECT_EQ(e.cartoes[0].parcelas, visa ? "-1" : "");
        EXPECT_EQ(e.somaCartoes(), (visa ? dec("120") : Decimal()) + (*c.parte1 ? dec("80") : Decimal()));
    }

    // the note: the last that applies
    PainelCrediario p = painel("300");
    EXPECT_EQ(InstalmentPlan::observacao(p), "");
    p.cartoes[0] = kCheque;
    p.restos[0] = dec("100");
    EXPECT_EQ(InstalmentPlan::observacao(p), "Incluso: Cheque(s)");
    p.cartoes[1] = QStringLiteral("VISA");
    p.restos[1] = dec("50");
    EXPECT_EQ(InstalmentPlan::observacao(p), "Incluso Cartão nesta venda");
    p.entrada = dec("10");
    p.pixEntrada = dec("10");
    EXPECT_EQ(InstalmentPlan::observacao(p), "Incluso entrada em Din+Parte em Pix");

    // the PIX down payment is the second cash-book part
    PainelCrediario q = painel("100");
    q.parcelas = 1;
    q.pixEntrada = dec("25");
    EstadoFechamento e;
    ASSERT_FALSE(InstalmentPlan::aplicar(q, false, e));
    EXPECT_EQ(d2(e.ValorParte), "25.00");
    EXPECT_EQ(d2(e.ValorPix), "25.00");
    EXPECT_EQ(e.EspecieParte, "PIX");
    EXPECT_EQ(d2(e.ValorCrediario), "75.00");
}

TEST(ChequeSchedule, AmountsNumbersAndDates)
{
    auto montar = [](int n, const char *valor, const char *numero, QDate data, const char *intervalo) {
        ChequeSchedule::Entrada in;
        in.quantidade = n;
        in.valor = dec(valor);
        in.numeroInicial = QString::fromLatin1(numero);
        in.primeiraData = data;
        in.intervalo = QString::fromUtf8(intervalo);
        in.banco = QStringLiteral("BANCO DO BRASIL");
        in.proprietario = QStringLiteral("JOSÉ");
        return ChequeSchedule::montar(in);
    };
    auto linhas = [](const std::vector<qv::sales::ChequeInformado> &cs) {
        QStringList out;
        for (const auto &c : cs)
            out << c.numero + QLatin1Char(' ') + c.valor.toString(2) + QLatin1Char(' ')
                       + c.bomPara.toString(QStringLiteral("dd/MM/yyyy"));
        return out;
    };
    struct Caso
    {
        int n;
        const char *valor, *numero;
        QDate data;
        const char *intervalo;
        QStringList esperado;
    } casos[] = {
        {3, "100", "1001", QDate(2026, 5, 10), "01 MÊS",
         {"1001 33.34 10/05/2026", "1002 33.33 10/06/2026", "1003 33.33 10/07/2026"}},
        {5, "500", "", QDate(2026, 1, 31), "01 MÊS",
         {"0 100.00 31/01/2026", "0 100.00 28/02/2026", "0 100.00 31/03/2026", "0 100.00 30/04/2026",
          "0 100.00 31/05/2026"}},
        {2, "10", "", QDate(2028, 1, 31), "01 MÊS", {"0 5.00 31/01/2028", "0 5.00 29/02/2028"}},
        {3, "90", "77", QDate(2026, 3, 15), "15 DIAS",
         {"77 30.00 15/03/2026", "78 30.00 30/03/2026", "79 30.00 14/04/2026"}},
        {2, "0.03", "9", QDate(2026, 12, 15), "01 MÊS", {"9 0.01 15/12/2026", "10 0.02 15/01/2027"}},
        {1, "250", "123456", QDate(2026, 7, 1), "", {"123456 250.00 01/07/2026"}},   // one cheque: number kept
        {2, "20", "5", QDate(2026, 7, 1), "", {"5 10.00 01/07/2026", "6 10.00 01/07/2026"}},   // no interval
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.n) + " " + c.valor + " " + c.intervalo);
        const auto cs = montar(c.n, c.valor, c.numero, c.data, c.intervalo);
        EXPECT_EQ(linhas(cs), c.esperado);
        Decimal s;
        for (const auto &ch : cs) {
            s += ch.valor;
            EXPECT_EQ(ch.banco, "BANCO DO BRASIL");
            EXPECT_EQ(ch.proprietario, "JOSÉ");
            EXPECT_FALSE(ch.gravado());
        }
        EXPECT_EQ(s, dec(c.valor));
    }
    EXPECT_TRUE(montar(0, "100", "1", QDate(2026, 1, 1), "").empty());
}

TEST(InstalmentPlan, ThePlanMustStillBeThePanels)
{
    PainelCrediario p = painel("100");
    p.entrada = dec("10");
    p.parcelas = 3;
    p.intervalo = QStringLiteral("30 DIAS");
    p.primeiroVencimento = QDate(2026, 6, 1);
    EXPECT_EQ(InstalmentPlan::conferir({}, p)->mensagem, kMsgPlanoAusente);
    const auto plano = InstalmentPlan::montar(p, ComunsPlano{}, QDate(2026, 5, 1), false).linhas;
    EXPECT_FALSE(InstalmentPlan::conferir(plano, p));
    struct Mudanca
    {
        const char *nome;
        std::function<void(PainelCrediario &)> mudar;
    } mudancas[] = {
        {"entrada", [](PainelCrediario &q) { q.entrada = dec("20"); }},
        {"pix", [](PainelCrediario &q) { q.pixEntrada = dec("1"); }},
        {"total", [](PainelCrediario &q) { q.editTotal = dec("90"); }},
        {"parcelas", [](PainelCrediario &q) { q.parcelas = 4; }},
    };
    for (const Mudanca &m : mudancas) {
        PainelCrediario q = p;
        m.mudar(q);
        const auto r = InstalmentPlan::conferir(plano, q);
        ASSERT_TRUE(r) << m.nome;
        EXPECT_EQ(r->mensagem, kMsgPlanoDiferente);
        EXPECT_EQ(r->foco, "img_calc_parc2");
    }
}

TEST(ChequeSchedule, NewChequesMustPayTheAmountInCheques)
{
    ChequeSchedule::Entrada in;
    in.quantidade = 3;
    in.valor = dec("100");
    in.primeiraData = QDate(2026, 6, 1);
    auto cheques = ChequeSchedule::montar(in);
    EXPECT_FALSE(ChequeSchedule::conferir(cheques, dec("100"), QStringLiteral("BTN_CADCHEQ")));
    // a stored cheque of the order is not counted
    qv::sales::ChequeInformado antigo;
    antigo.autcod = 9;
    antigo.valor = dec("50");
    cheques.insert(cheques.begin(), antigo);
    EXPECT_FALSE(ChequeSchedule::conferir(cheques, dec("100"), QStringLiteral("BTN_CADCHEQ")));
    const auto r = ChequeSchedule::conferir(cheques, dec("99.99"), QStringLiteral("BTN_CADCHEQ"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mensagem, kMsgChequesDiferentes);
    EXPECT_EQ(r->foco, "BTN_CADCHEQ");
}
