// The payment panels' rules and the checks of "Concluir(F8)" without a window: amounts kept
// in step, refusals with their field, the closing state each panel leaves, financ.ini.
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
