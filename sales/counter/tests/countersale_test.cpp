// The counter sale's decisions as tables: discount and surcharge fields, the confirmation
// by payment position, state and total, the drop-down choice and retail/wholesale.
#include "qv/sales/counter/countersale.h"

#include <gtest/gtest.h>

using namespace qv::sales::counter;
using qv::Decimal;

namespace {
Decimal d(const char *t) { return *Decimal::parse(QString::fromLatin1(t)); }
}

TEST(DescontoAcrescimo, PercentualValorETotal)
{
    // 10 % on 200,00: 20,00 off, or 220,00 with a surcharge
    DescontoAcrescimo a;
    a.subtotal = d("200");
    a.editarPercentual(QStringLiteral("10"));
    EXPECT_EQ(a.valor, d("20"));
    EXPECT_EQ(a.total(), d("180"));
    a.mudarTipo(true);
    EXPECT_EQ(a.valor, d("20"));
    EXPECT_EQ(a.total(), d("220"));
    EXPECT_EQ(a.valorAssinado(), d("-20"));
    EXPECT_EQ(a.percentualAssinado(), QStringLiteral("-10"));

    // 150 typed on 1.000,00 shows 15
    DescontoAcrescimo b;
    b.subtotal = d("1000");
    b.editarValor(d("150"));
    EXPECT_EQ(b.percentual, QStringLiteral("15"));
    EXPECT_EQ(b.total(), d("850"));

    // amounts in cents, the percentage to 3 decimals
    DescontoAcrescimo c;
    c.subtotal = d("33.33");
    c.editarPercentual(QStringLiteral("7,5"));
    EXPECT_EQ(c.valor, d("2.50"));     // 2,49975 to cents
    EXPECT_EQ(c.total(), d("30.83"));
    c.editarValor(d("1"));
    EXPECT_EQ(c.percentual, QStringLiteral("3"));   // 3,0003 to 3 decimals
}

TEST(DescontoAcrescimo, SubtotalZeroEPercentualEmBranco)
{
    DescontoAcrescimo a;
    a.editarValor(d("5"));            // no subtotal: no rate to show, no division
    EXPECT_EQ(a.percentual, QStringLiteral("0"));
    a.subtotal = d("50");
    a.editarPercentual(QString());
    EXPECT_EQ(a.valor, Decimal());
    a.zerar(d("80"));
    EXPECT_EQ(a.total(), d("80"));
    EXPECT_EQ(a.percentual, QStringLiteral("0"));
    EXPECT_EQ(textoPercentual(d("12.5")), QStringLiteral("12,5"));
    EXPECT_EQ(textoPercentual(d("33.3333")), QStringLiteral("33,333"));
}

// Payment position x state x total -> where the confirmation goes, or its exact message.
TEST(Confirmacao, TabelaDePosicaoEstadoETotal)
{
    enum Estado { Nova, PreVendaCarregada, Consultada, Transf, Devol, Troca };
    using D = DestinoConfirmacao;
    struct Caso
    {
        Estado estado;
        int pos;            // -1: none chosen
        const char *total;
        D destino;
        QString mensagem;
    };
    const QString semValor = kMsgSemValor;
    const std::vector<Caso> casos = {
        {Nova, 0, "10", D::Fechamento, {}},
        {Nova, 2, "10", D::Fechamento, {}},
        {Nova, 9, "10", D::Fechamento, {}},
        {Nova, 0, "0", D::Recusa, semValor},
        {Nova, 7, "0", D::Fechamento, {}},                       // a voucher with the right
        {Nova, 8, "10", D::PreVenda, {}},
        {Nova, 8, "0", D::Recusa, semValor},
        {Nova, -1, "10", D::Recusa, kMsgInformePagamento},
        {Nova, 10, "10", D::Recusa, kMsgNaoInformarForaDoModo},
        {Nova, 10, "0", D::Recusa, kMsgNaoInformarForaDoModo},  // never a sale with no payment
        {PreVendaCarregada, 8, "10", D::Recusa, kMsgPreVendaDeNovo},
        {PreVendaCarregada, 0, "10", D::Fechamento, {}},
        {Consultada, 0, "10", D::Nada, {}},
        {Consultada, 8, "0", D::Nada, {}},
        {Transf, 0, "10", D::Recusa, kMsgSoNaoInformarTransf},
        {Transf, 8, "10", D::Recusa, kMsgSoNaoInformarTransf},
        {Transf, 10, "10", D::Transferencia, {}},
        {Transf, 10, "0", D::Transferencia, {}},
        {Transf, 0, "0", D::Recusa, semValor},
        {Devol, 3, "10", D::Recusa, kMsgSoNaoInformarDevol},
        {Devol, 10, "0", D::Devolucao, {}},
        {Troca, -1, "10", D::LiquidarTroca, {}},
        {Troca, -1, "0", D::Recusa, semValor},
        {Troca, 0, "10", D::LiquidarTroca, {}},
    };
    for (const Caso &c : casos) {
        EntradaConfirmacao e;
        e.percentual = QStringLiteral("0");
        e.limiteOperador = d("10");
        e.total = d(c.total);
        e.permVale = true;
        e.item = c.pos < 0 ? QString() : c.pos == 10 ? kItemNaoInformar : itensPagamento().at(c.pos);
        e.vendaConsultada = c.estado == Consultada;
        e.statusMestre = c.estado == PreVendaCarregada ? QStringLiteral("PRE-VENDA") : QString();
        e.modoOutrasSaidas = c.estado == Transf ? kModoTransf : c.estado == Devol ? kModoDevol : QString();
        e.troca = c.estado == Troca;
        e.apoioPagarCom = c.estado == Troca ? QStringLiteral("TROCA") : QString();
        const DecisaoConfirmacao r = decidirConfirmacao(e);
        SCOPED_TRACE(testing::Message() << "estado " << c.estado << " posição " << c.pos << " total " << c.total);
        EXPECT_EQ(r.destino, c.destino);
        EXPECT_EQ(r.mensagem, c.mensagem);
    }
}

TEST(Confirmacao, LimiteDeDescontoEValeSemDireito)
{
    EntradaConfirmacao e;
    e.total = d("220");
    e.item = QStringLiteral("0-Dinheiro");
    e.percentual = QStringLiteral("10");      // a surcharge's rate is tested the same way
    e.limiteOperador = d("5");
    auto r = decidirConfirmacao(e);
    EXPECT_EQ(r.mensagem, QStringLiteral("Usuário Operador do Sistema não tem permissão para fornecer essse desconto:"
                                         "10% Contate o Administrador do Programa Realizar a Venda"));
    e.limiteAutorizacao = d("10");            // a supervisor's grant up to 10 %
    EXPECT_EQ(decidirConfirmacao(e).destino, DestinoConfirmacao::Fechamento);
    e.percentual = QString();                 // blank reads as 0 and is shown as "0"
    r = decidirConfirmacao(e);
    EXPECT_TRUE(r.percentualEmBranco);
    EXPECT_EQ(r.destino, DestinoConfirmacao::Fechamento);

    e.item = QStringLiteral("7-Vale Compra");
    e.permVale = false;
    r = decidirConfirmacao(e);
    EXPECT_EQ(r.mensagem, kMsgSemNivel);
    EXPECT_EQ(r.tipo, TipoMensagem::Aviso);
}

TEST(Confirmacao, EscolhaNaListaEAtacado)
{
    EXPECT_EQ(escolherItem(QStringLiteral("2-Cartão"), {}), EscolhaItem::Confirmar);
    EXPECT_EQ(escolherItem(QStringLiteral("8-Pre-Venda"), {}), EscolhaItem::Aguardar);
    EXPECT_EQ(escolherItem(kItemNaoInformar, {}), EscolhaItem::RecusarNaoInformar);
    EXPECT_EQ(escolherItem(kItemNaoInformar, kModoDevol), EscolhaItem::Confirmar);
    EXPECT_EQ(recusaAtacado(true, {}), kMsgAtacadoComLinhas);
    EXPECT_EQ(recusaAtacado(false, QStringLiteral("12")), kMsgAtacadoComCodigo);
    EXPECT_TRUE(recusaAtacado(false, QStringLiteral("  ")).isEmpty());
    EXPECT_EQ(tituloPedido(kTituloJanela, 42), kTituloJanela + QStringLiteral("  [ Pedido de Venda Nº 000042 ]"));
}
