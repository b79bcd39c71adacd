// The payment panels' rules and the checks of "Concluir(F8)" without a window: amounts kept
// in step, refusals with their field, the closing state each panel leaves, financ.ini.
#include "qv/sales/closing/campos.h"
#include "qv/sales/closing/regraspagamento.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace qv::sales::closing;
using qv::Decimal;
using qv::sales::EstadoFechamento;

namespace {

Decimal dec(const char *s) { return *Decimal::parse(QString::fromLatin1(s)); }

PainelPagamento painel(const char *forma, const char *total)
{
    PainelPagamento p;
    p.forma = QString::fromUtf8(forma);
    p.total = dec(total);
    return p;
}

void escrever(const QString &arquivo, const QByteArray &texto)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
}

} // namespace

TEST(RegrasPagamento, CashWithAPixPart)
{
    auto p = painel("Dinheiro", "50");
    p.pixParte = dec("20");
    EXPECT_EQ(dinheiroAVista(p), dec("30"));
    p.recebido = dec("40");
    EXPECT_EQ(troco(p.recebido, dinheiroAVista(p)), dec("10"));
    EXPECT_EQ(troco(dec("20"), dinheiroAVista(p)), Decimal());   // never below 0
    EstadoFechamento e;
    ASSERT_FALSE(aplicarPainel(p, {}, e));
    EXPECT_EQ(e.TipoPagto, "A VISTA");
    EXPECT_EQ(e.ValorCaixa, dec("30"));
    EXPECT_EQ(e.EspecieCaixa, "Dinheiro");
    EXPECT_EQ(e.ValorParte, dec("20"));
    EXPECT_EQ(e.EspecieParte, "PIX");
    EXPECT_EQ(e.ValorPix, dec("20"));
    EXPECT_EQ(e.NumParcelas, "1");
    EXPECT_EQ(e.ValorEntrada, Decimal());
    EXPECT_EQ(e.ObsVenda, "Incluso Parte em PIX");
}

TEST(RegrasPagamento, RefusalsKeepTheStateAndNameTheirField)
{
    struct Caso
    {
        const char *nome;
        PainelPagamento p;
        ConfigPagamento cfg;
        QString foco;
        QString inicioMensagem;
        Recusa::Caixa caixa;
    };
    auto dinheiroMenor = painel("Dinheiro", "50");
    dinheiroMenor.recebido = dec("49.99");
    auto pixMaior = painel("Dinheiro", "50");
    pixMaior.pixParte = dec("30");
    auto pixDinheiroMaior = painel("PIX", "50");
    pixDinheiroMaior.dinheiroParte = dec("60");
    auto semCartao = painel("Cartão", "100");
    semCartao.parcelasCartao = "3";
    auto semParcelas = painel("Cartão", "100");
    semParcelas.cartao = "VISA";
    auto cartaoNegativo = painel("Cartão", "100");
    cartaoNegativo.cartao = "VISA";
    cartaoNegativo.parcelasCartao = "1";
    cartaoNegativo.entradaCartao = dec("80");
    cartaoNegativo.pixCartao = dec("30");
    auto rotSemCliente = painel("Cred-Rotativo", "100");
    rotSemCliente.codigoCliente = "0";
    auto rotSemDia = painel("Cred-Rotativo", "100");
    rotSemDia.codigoCliente = "1";
    auto rotSemCredito = painel("Cred-Rotativo", "100");
    rotSemCredito.codigoCliente = "1";
    rotSemCredito.diaVencimento = "10";
    rotSemCredito.creditoDisponivel = dec("1099.99");
    rotSemCredito.entradaRotativo = dec("-1000");   // 1.100,00 to the revolving credit
    auto finSemTipo = painel("Financeira", "100");
    finSemTipo.entradaFin = dec("10");
    finSemTipo.financeira = "BANCO X";

    const std::vector<Caso> casos = {
        {"recebido menor", dinheiroMenor, {}, "C_RECEBIDO", "Valor recebido não pode ser menor", Recusa::Caixa::Erro},
        {"pix maior que o dinheiro", pixMaior, {}, "Pix_Entrada_VendaDinheiro", "Valor da Parte em Pix superior",
         Recusa::Caixa::Erro},
        {"dinheiro maior que o pix", pixDinheiroMaior, {}, "C_Entrada_DinPix", "Valor da Parte em Dinheiro superior",
         Recusa::Caixa::Erro},
        {"sem cartão", semCartao, {}, "cmb_cartao", "INFORME O CARTÃO A USAR NESTA VENDA", Recusa::Caixa::Aviso},
        {"sem parcelas", semParcelas, {}, "CMB_PAR_CARTAO", "INFORME O PARCELAMENTO", Recusa::Caixa::Aviso},
        {"cartão negativo", cartaoNegativo, {}, "c_entrada_cartao", "A entrada em dinheiro mais a parte em PIX",
         Recusa::Caixa::Aviso},
        {"rotativo sem cliente", rotSemCliente, {}, "CODCLI_GERAL", "Favor informar o código do cliente",
         Recusa::Caixa::Aviso},
        {"rotativo sem vencimento", rotSemDia, {}, "CODCLI_GERAL", "Esse cliente não está com a Data de Vencimento",
         Recusa::Caixa::Aviso},
        {"rotativo sem crédito", rotSemCredito, {}, "CODCLI_GERAL",
         "Esse cliente não está com Limite de Crédito Disponível para Comprar.Limite atual Disponível [ 1.099,99 ]",
         Recusa::Caixa::Aviso},
        {"financeira sem tipo", finSemTipo, {}, "CMB_TIPO_ENTR_FIN", "Favor informar Informe o TIPO da entrada",
         Recusa::Caixa::Erro},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EstadoFechamento e;
        e.ValorCaixa = dec("7");
        e.TipoPagto = "ANTES";
        const auto r = aplicarPainel(c.p, c.cfg, e);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->foco, c.foco);
        EXPECT_TRUE(r->mensagem.startsWith(c.inicioMensagem)) << r->mensagem.toStdString();
        EXPECT_EQ(r->caixa, c.caixa);
        EXPECT_EQ(e.ValorCaixa, dec("7"));
        EXPECT_EQ(e.TipoPagto, "ANTES");
    }
    // leaving the fields gives the same refusals at once
    EXPECT_TRUE(sairParteEmPix(pixMaior));
    EXPECT_TRUE(sairParteEmDinheiro(pixDinheiroMaior));
    pixMaior.pixParte = dec("25");   // equal halves are fine
    EXPECT_FALSE(sairParteEmPix(pixMaior));
}

TEST(RegrasPagamento, PixWithACashPart)
{
    auto p = painel("PIX", "50");
    p.dinheiroParte = dec("15");
    EXPECT_EQ(pixTotal(p), dec("35"));
    EstadoFechamento e;
    e.ObsVenda = "antiga";
    ASSERT_FALSE(aplicarPainel(p, {}, e));
    EXPECT_EQ(e.ValorCaixa, dec("35"));
    EXPECT_EQ(e.EspecieCaixa, "PIX");
    EXPECT_EQ(e.ValorPix, dec("35"));
    EXPECT_EQ(e.ValorEntrada, dec("15"));
    EXPECT_EQ(e.ValorParte, dec("15"));
    EXPECT_EQ(e.EspecieParte, "Din");
    EXPECT_EQ(e.ObsVenda, "Incluso Parte em Din");
    // a whole PIX sale clears the note
    auto inteiro = painel("PIX", "50");
    EstadoFechamento e2;
    e2.ObsVenda = "antiga";
    ASSERT_FALSE(aplicarPainel(inteiro, {}, e2));
    EXPECT_EQ(e2.ObsVenda, "");
    EXPECT_EQ(e2.ValorEntrada, Decimal());
}

TEST(RegrasPagamento, CardWithCashAndPixParts)
{
    struct Caso
    {
        bool emCaixa;
        const char *entrada, *pixParte, *parcelas;
        const char *caixa;
        QString especie, obs, slotParcelas, numParcelas;
    };
    const std::vector<Caso> casos = {
        {true, "30", "0", "3", "100", "Din/cart", "", "3", "3"},
        {false, "30", "0", "3", "30", "Din", "", "3", "3"},
        {true, "0", "0", "DB", "100", "Cartão", "", "-1", "1"},
        {true, "10", "20", "2", "80", "Din/cart", "Incluso entrada em Din+Parte em PIX", "2", "2"},
        {false, "0", "20", "1", "0", "Din", "Incluso parte em PIX", "1", "1"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.entrada) + "/" + c.pixParte + "/" + c.parcelas + (c.emCaixa ? " caixa" : ""));
        auto p = painel("Cartão", "100");
        p.entradaCartao = dec(c.entrada);
        p.pixCartao = dec(c.pixParte);
        p.cartao = "VISA";
        p.parcelasCartao = c.parcelas;
        ConfigPagamento cfg{c.emCaixa, "CARTAO"};
        EstadoFechamento e;
        ASSERT_FALSE(aplicarPainel(p, cfg, e));
        EXPECT_EQ(e.ValorCaixa, dec(c.caixa));
        EXPECT_EQ(e.EspecieCaixa, c.especie);
        EXPECT_EQ(e.ObsVenda, c.obs);
        EXPECT_EQ(e.TipoPagto, "CARTAO");
        EXPECT_EQ(e.cartoes[0].nome, "VISA");
        EXPECT_EQ(e.cartoes[0].parcelas, c.slotParcelas);
        EXPECT_EQ(e.cartoes[0].valor, valorCartao(p));
        EXPECT_EQ(e.NumParcelas, c.numParcelas);
        EXPECT_EQ(e.ValorEntrada, dec(c.entrada));
        EXPECT_EQ(e.ValorPix, dec(c.pixParte));
    }
    auto p = painel("Cartão", "100");
    p.entradaCartao = dec("30");
    EXPECT_EQ(valorParcelaCartao(valorCartao(p), "3"), dec("23.33"));
    EXPECT_EQ(valorParcelaCartao(valorCartao(p), "DB"), dec("70"));
    EXPECT_EQ(valorParcelaCartao(valorCartao(p), ""), Decimal());
    // halves go to the even cent, as every amount does
    EXPECT_EQ(valorParcelaCartao(dec("0.10"), "4"), dec("0.02"));
    EXPECT_EQ(valorParcelaCartao(dec("0.30"), "4"), dec("0.08"));
}

TEST(RegrasPagamento, RevolvingCreditUpToTheAvailableCredit)
{
    auto p = painel("Cred-Rotativo", "300");
    p.codigoCliente = "3";
    p.diaVencimento = "31";
    p.entradaRotativo = dec("250");
    p.creditoDisponivel = dec("50");   // exactly what goes to the revolving credit
    EXPECT_EQ(valorRotativo(p), dec("50"));
    EstadoFechamento e;
    ASSERT_FALSE(aplicarPainel(p, {}, e));
    EXPECT_EQ(e.TipoPagto, "A PRAZO");
    EXPECT_EQ(e.ValorCaixa, dec("250"));
    EXPECT_EQ(e.EspecieCaixa, "Dinheiro");
    EXPECT_EQ(e.ValorEntrada, dec("250"));
    // one cent more is refused, unless the customer has no limit
    p.entradaRotativo = dec("249.99");
    EXPECT_TRUE(aplicarPainel(p, {}, e));
    p.semLimite = true;
    EXPECT_FALSE(aplicarPainel(p, {}, e));
}

TEST(RegrasPagamento, FinanceCompanyDownPayments)
{
    struct Caso
    {
        const char *entrada, *tipo;
        bool emCaixa;
        const char *caixa;
        QString especie;
    };
    const std::vector<Caso> casos = {
        {"0", "", false, "0", ""},
        {"20", "DIN", false, "20", "Din"},
        {"20", "CHQ", false, "20", "CHQ"},
        {"20", "CART", true, "20", "CART"},
        {"20", "CART", false, "0", ""},   // cards out of the cash book: no cash-book row
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.entrada) + c.tipo + (c.emCaixa ? " caixa" : ""));
        auto p = painel("Financeira", "100");
        p.entradaFin = dec(c.entrada);
        p.tipoEntradaFin = c.tipo;
        p.financeira = "CREDIFACIL";
        EXPECT_EQ(liquidoFinanceira(p), dec("100") - dec(c.entrada));
        EstadoFechamento e;
        ASSERT_FALSE(aplicarPainel(p, ConfigPagamento{c.emCaixa, "X"}, e));
        EXPECT_EQ(e.TipoPagto, "A PRAZO");
        EXPECT_EQ(e.NumParcelas, "1");
        EXPECT_EQ(e.ValorCaixa, dec(c.caixa));
        EXPECT_EQ(e.EspecieCaixa, c.especie);
        EXPECT_EQ(e.ValorEntrada, dec(c.entrada));
        EXPECT_EQ(e.financeira, "CREDIFACIL");
    }
    // the voucher books nothing
    EstadoFechamento v;
    v.ValorCaixa = dec("5");
    EXPECT_FALSE(aplicarPainel(painel("Vale Compra", "80"), {}, v));
    EXPECT_EQ(v.ValorCaixa, Decimal());
}

TEST(RegrasPagamento, ChecksBeforeThePanelInOrder)
{
    struct Caso
    {
        const char *nome;
        EntradaConclusao in;
        PassoConclusao passo;
        QString foco;
        QString inicio;
    };
    EntradaConclusao base;
    base.campoDoPainel = "C_RECEBIDO";
    auto fin = base;
    fin.painelFinanceira = true;
    fin.exigeCliente = true;   // the finance company comes first
    auto finSem = fin;
    finSem.financeira = kSemFinanceira;
    auto cliente = base;
    cliente.exigeCliente = true;
    cliente.nomeCliente = "   ";
    auto clienteOk = cliente;
    clienteOk.nomeCliente = "JOSÉ";
    auto endereco = base;
    endereco.imprimirComprovante = true;
    endereco.enderecoSempre = true;
    endereco.cliEndereco = ", -";   // what a walk-in customer leaves
    auto enderecoDigitado = endereco;
    enderecoDigitado.enderecoEntrega = "RUA A, 10";
    auto enderecoSemRecibo = endereco;
    enderecoSemRecibo.imprimirComprovante = false;
    auto desc = base;
    desc.percDesconto = dec("10.5");
    desc.limiteVendedor = dec("10");
    auto descIgual = desc;
    descIgual.percDesconto = dec("10");
    auto acrescimo = desc;
    acrescimo.percDesconto = dec("-10.5");
    auto semLimite = desc;
    semLimite.limiteVendedor = Decimal();
    auto autorizado = desc;
    autorizado.autTempLimiteDesc = dec("15");

    const std::vector<Caso> casos = {
        {"nada", base, PassoConclusao::Seguir, "", ""},
        {"financeira vazia", fin, PassoConclusao::Recusar, "cmb_financ", "Favor informe a Financeira!"},
        {"sem financeira cadastrada", finSem, PassoConclusao::Recusar, "cmb_financ", "Favor informe a Financeira!"},
        {"cliente exigido", cliente, PassoConclusao::Recusar, "CODCLI_GERAL", "Seu Quorvel foi configurado"},
        {"cliente informado", clienteOk, PassoConclusao::Seguir, "", ""},
        {"endereço de entrega", endereco, PassoConclusao::PerguntarEndereco, "",
         "O Quorvel foi configurado para solicitar o Endereço"},
        {"endereço já digitado", enderecoDigitado, PassoConclusao::Seguir, "", ""},
        {"sem recibo", enderecoSemRecibo, PassoConclusao::Seguir, "", ""},
        {"desconto acima", desc, PassoConclusao::Recusar, "C_RECEBIDO",
         "ATENÇÃO... O vendedor especificado neste pedido de venda não tem permissão para fornecer 10,50% de Desconto."},
        {"desconto igual", descIgual, PassoConclusao::Seguir, "", ""},
        {"acréscimo acima", acrescimo, PassoConclusao::Recusar, "C_RECEBIDO", "ATENÇÃO... O vendedor"},
        {"vendedor sem limite", semLimite, PassoConclusao::Seguir, "", ""},
        {"autorização do supervisor", autorizado, PassoConclusao::Seguir, "", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = checarAntesDoPainel(c.in);
        EXPECT_EQ(r.passo, c.passo);
        if (c.passo != PassoConclusao::Seguir) {
            EXPECT_EQ(r.recusa.foco, c.foco);
            EXPECT_TRUE(r.recusa.mensagem.startsWith(c.inicio)) << r.recusa.mensagem.toStdString();
        }
    }
    EXPECT_EQ(checarAntesDoPainel(desc).recusa.titulo, "CONTROLE DE VENDAS");
}

TEST(RegrasPagamento, FinanceCompaniesFile)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("financ.ini");
    EXPECT_EQ(lerFinanceiras(arquivo), QStringList{kSemFinanceira});
    escrever(arquivo, "[NOME_FINANCEIRA]\nF1=  \nF2=\n");
    EXPECT_EQ(lerFinanceiras(arquivo), QStringList());
    escrever(arquivo, "[NOME_FINANCEIRA]\nF1=CREDIFACIL\nF3=  BANCO X \nF10=ÚLTIMA\nF11=FORA\n");
    EXPECT_EQ(lerFinanceiras(arquivo), (QStringList{"CREDIFACIL", "BANCO X", "ÚLTIMA"}));
    // the data home's file is found whatever the case of its name
    QTemporaryDir home;
    qputenv("QUORVEL_HOME", home.path().toUtf8());
    escrever(home.filePath("FINANC.INI"), "[NOME_FINANCEIRA]\nF1=MAIUSCULA\n");
    EXPECT_EQ(lerFinanceiras(caminhoFinanc()), QStringList{"MAIUSCULA"});
    qunsetenv("QUORVEL_HOME");
}

TEST(RegrasPagamento, ChequePanel)
{
    PainelPagamento p = painel("Cheque", "100");
    p.entradaCheque = dec("30");
    p.pixCheque = dec("10");
    EXPECT_EQ(valorCheque(p), dec("60"));
    EXPECT_EQ(valorPorCheque(dec("60"), "7").toString(2), "8.57");
    EXPECT_EQ(valorPorCheque(dec("60"), ""), Decimal());
    ConfigPagamento cfg;
    cfg.tipoVCheque = QStringLiteral("A VISTA");
    EstadoFechamento e;
    auto r = aplicarPainel(p, cfg, e);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mensagem, "Favor informar a Dados do Cheque!");
    EXPECT_EQ(r->foco, "BTN_CADCHEQ_C");
    p.chequesInformados = true;
    p.numCheques = QStringLiteral("2");
    ASSERT_FALSE(aplicarPainel(p, cfg, e));
    EXPECT_EQ(e.TipoPagto, "A VISTA");
    EXPECT_EQ(e.ChequesInformados, 1);
    EXPECT_EQ(e.NumParcelas, "2");
    EXPECT_EQ(e.ValorChequesPre, dec("60"));
    EXPECT_EQ(e.ValorCaixa, dec("90"));
    EXPECT_EQ(e.EspecieCaixa, "Din/chq");
    EXPECT_EQ(e.ValorEntrada, dec("30"));
    EXPECT_EQ(e.ValorParte, dec("10"));
    EXPECT_EQ(e.EspecieParte, "PIX");
    EXPECT_EQ(e.ObsVenda, "Incluso entrada em Din+Parte em Pix");
    // cheques alone
    p.entradaCheque = p.pixCheque = Decimal();
    EstadoFechamento s;
    ASSERT_FALSE(aplicarPainel(p, cfg, s));
    EXPECT_EQ(s.ValorCaixa, dec("100"));
    EXPECT_EQ(s.EspecieCaixa, "Cheque");
    EXPECT_EQ(s.ObsVenda, "");
    // cash and PIX above the total leave nothing for the cheques
    p.entradaCheque = dec("90");
    p.pixCheque = dec("20");
    EXPECT_TRUE(aplicarPainel(p, cfg, s));
}

TEST(RegrasPagamento, MultiplePaymentPartsAndChecks)
{
    PainelPagamento p = painel("Multiplos Pagto", "100");
    p.entradaMult = dec("20");
    p.pixMult = dec("10");
    EXPECT_EQ(parte1Mult(p), dec("70"));
    p.partesMult = {dec("50"), {}, {}, {}};
    EXPECT_EQ(parteSeguinteMult(p, 1), dec("20"));
    p.partesMult[1] = dec("30");
    EXPECT_EQ(parteSeguinteMult(p, 2), Decimal());   // negative: 0
    p.partesMult[1] = dec("20");

    ConfigPagamento cfg;
    cfg.tipoVCartao = QStringLiteral("CARTAO");
    cfg.tipoVCheque = QStringLiteral("CHEQUE");
    EstadoFechamento e;
    p.cartoesMult[0] = QStringLiteral("Cheque");
    auto r = aplicarPainel(p, cfg, e);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mensagem, "Favor informar Dados do Cheque!");
    EXPECT_EQ(r->foco, "BTN_CADCHEQ");
    p.chequesInformados = true;
    r = aplicarPainel(p, cfg, e);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mensagem, " Informe a Forma de Pagto do Saldo!");
    EXPECT_EQ(r->foco, "Cmb_cartao1_MULT");
    p.parcelasMult[0] = QStringLiteral("2");
    EXPECT_EQ(aplicarPainel(p, cfg, e)->foco, "Cmb_cartao2_MULT");
    p.cartoesMult[1] = QStringLiteral("VISA");
    p.parcelasMult[1] = QStringLiteral("DB");
    p.partesMult[1] = dec("19.99");
    r = aplicarPainel(p, cfg, e);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->foco, "c_entrada_multipag");
    EXPECT_TRUE(r->mensagem.startsWith("Há divergência da distribuição de parcelamento desta venda..."));
    p.partesMult[1] = dec("20");
    ASSERT_FALSE(aplicarPainel(p, cfg, e));
    EXPECT_EQ(e.ChequesInformados, 1);
    EXPECT_TRUE(e.cartoes[0].vazio());   // the cheque part fills no slot
    EXPECT_EQ(e.cartoes[1].nome, "VISA");
    EXPECT_EQ(e.cartoes[1].parcelas, "-1");
    EXPECT_EQ(e.ValorChequesPre, dec("50"));
    EXPECT_EQ(e.TipoPagto, "CARTAO");
    EXPECT_EQ(e.ObsVenda, "Incluso entrada em Din+Parte em Pix");
    EXPECT_EQ(e.ValorPix, dec("10"));
    EXPECT_EQ(e.ValorEntrada, dec("20"));
    // the fourth part as a debit is stored as one, like the others
    PainelPagamento q = painel("Multiplos Pagto", "40");
    q.partesMult = {dec("10"), dec("10"), dec("10"), dec("10")};
    q.cartoesMult = {QStringLiteral("VISA"), QStringLiteral("VISA"), QStringLiteral("VISA"), QStringLiteral("MASTER")};
    q.parcelasMult = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("DB")};
    EstadoFechamento f;
    ASSERT_FALSE(aplicarPainel(q, cfg, f));
    EXPECT_EQ(f.cartoes[3].parcelas, "-1");
    EXPECT_TRUE(f.cartoes[3].debito());
    EXPECT_EQ(f.somaCartoes(), dec("40"));
    EXPECT_EQ(f.ObsVenda, "");
}

TEST(RegrasPagamento, MultiplePaymentCashBookKinds)
{
    // part 1 in cheques or a card (50), cash 20, the rest in part 2 or part 3 by card; cards in the
    // cash book or not
    struct Caso
    {
        bool cheques, dinheiro, cartao2, emCaixa;
        const char *valor, *especie, *tipo;
    } casos[] = {
        {true, true, false, true, "70", "Din/chq", "CARTAO"},
        {true, true, true, true, "100", "Din/chq/cart", "CARTAO"},
        {true, true, true, false, "70", "Din/chq", "CARTAO"},
        {true, false, true, true, "100", "Chq/cart", "CARTAO"},
        {true, false, true, false, "50", "Cheque", "CARTAO"},   // cards stay out of the cash book
        {true, false, false, true, "100", "Cheque", "CHEQUE"},   // cheques alone are booked too
        {false, true, false, true, "100", "Din/cart", "CARTAO"},
        {false, true, true, false, "20", "Din", "CARTAO"},
        {false, false, true, true, "100", "Cartão", "CARTAO"},
        {false, false, false, false, "0", "", "CARTAO"},
    };
    ConfigPagamento cfg;
    cfg.tipoVCartao = QStringLiteral("CARTAO");
    cfg.tipoVCheque = QStringLiteral("CHEQUE");
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.cheques ? "chq " : "") + (c.dinheiro ? "din " : "") + (c.cartao2 ? "cart2 " : "")
                     + (c.emCaixa ? "no caixa" : "fora"));
        PainelPagamento p = painel("Multiplos Pagto", "100");
        p.chequesInformados = true;
        p.entradaMult = c.dinheiro ? dec("20") : Decimal();
        p.partesMult[0] = dec("50");
        p.cartoesMult[0] = c.cheques ? QStringLiteral("Cheque") : QStringLiteral("MASTER");
        p.parcelasMult[0] = QStringLiteral("2");
        // the rest of the total in part 2 (card) or part 3 (card)
        const size_t k = c.cartao2 ? 1 : 2;
        p.partesMult[k] = c.dinheiro ? dec("30") : dec("50");
        p.cartoesMult[k] = QStringLiteral("VISA");
        p.parcelasMult[k] = QStringLiteral("1");
        if (c.cartao2 && c.dinheiro) {
            p.partesMult[1] = dec("20");
            p.partesMult[2] = dec("10");
            p.cartoesMult[2] = QStringLiteral("VISA");
            p.parcelasMult[2] = QStringLiteral("1");
        }
        if (!c.cartao2 && !c.dinheiro) {
            // part 1 alone
            p.partesMult[0] = dec("100");
            p.partesMult[k] = Decimal();
        }
        cfg.cartaoEmCaixa = c.emCaixa;
        EstadoFechamento e;
        ASSERT_FALSE(aplicarPainel(p, cfg, e));
        EXPECT_EQ(e.ValorCaixa, dec(c.valor));
        EXPECT_EQ(e.EspecieCaixa, c.especie);
        EXPECT_EQ(e.TipoPagto, c.tipo);
    }
}

// The closing's amount fields read typed text as every other window does.
TEST(CamposValor, ReadAsTheRestOfTheProgram)
{
    struct { const char *texto; const char *valor; } casos[] = {
        {"1.500", "1500"}, {"1.500,25", "1500.25"}, {"1,2,3", "0"}, {"1..5", "0"}, {"  ", "0"}, {"-0", "0"},
        {"12345678901234567890", "0"}, {"999.999.999.999,99", "999999999999.99"}, {"9.999.999.999.999,99", "0"},
    };
    for (auto c : casos)
        EXPECT_EQ(lerValor(QString::fromLatin1(c.texto)), dec(c.valor)) << c.texto;
}

// A panel applied over the state an earlier attempt left (a PIX part, a down payment, a card,
// a note) keeps none of it: only what the panel shows now.
TEST(RegrasPagamento, EachApplicationStartsFromNoMoneyValue)
{
    EstadoFechamento antes;
    antes.ValorPix = antes.ValorParte = dec("5");
    antes.EspecieParte = "PIX";
    antes.ValorCaixa = antes.ValorEntrada = dec("8");
    antes.EspecieCaixa = "Din";
    antes.ObsVenda = "Incluso Parte em PIX";
    antes.cartoes[1] = {"VISA", "2", dec("3")};
    antes.ValorChequesPre = dec("4");
    antes.ChequesInformados = 1;
    antes.financeira = "CREDIFACIL";
    const struct
    {
        const char *forma;
        Decimal caixa;
        const char *especie;
    } casos[] = {{"Dinheiro", dec("20"), "Dinheiro"}, {"PIX", dec("20"), "PIX"}, {"Financeira", {}, ""},
                 {"Vale Compra", {}, ""}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.forma);
        auto p = painel(c.forma, "20");
        p.financeira = "BANCO SUL";
        EstadoFechamento e = antes;
        ASSERT_FALSE(aplicarPainel(p, {}, e));
        EXPECT_EQ(e.ValorCaixa, c.caixa);
        EXPECT_EQ(e.EspecieCaixa, c.especie);
        EXPECT_EQ(e.ValorPix, c.forma == QLatin1String("PIX") ? dec("20") : Decimal());
        EXPECT_EQ(e.ValorParte, Decimal());
        EXPECT_TRUE(e.EspecieParte.isEmpty());
        EXPECT_EQ(e.ValorEntrada, Decimal());
        EXPECT_TRUE(e.ObsVenda.isEmpty());
        EXPECT_EQ(e.somaCartoes(), Decimal());
        EXPECT_EQ(e.ValorChequesPre, Decimal());
        EXPECT_EQ(e.ChequesInformados, 0);
    }
}
