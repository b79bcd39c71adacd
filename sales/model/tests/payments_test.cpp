// The money records of a sale, one table row per payment form and its parts: what each
// leaves in RECEBER, CHEQUES_PRE, CTL_CARTAO, CAIXA, PIX_TRANSF, VENDAS and the
// customer's available credit.
#include "salestest.h"

#include "qv/messages.h"
#include "qv/schema/testdatabase.h"

#include <gtest/gtest.h>

using namespace salestest;
using qv::sales::EstadoFechamento;
using qv::sales::PaymentRecords;
using qv::sales::SaleConclusion;

namespace {

struct Esperado
{
    QStringList caixa;     // ESPECIE|DESCRICAO|VALOR by SEQ
    QStringList receber;   // N_PARC|VLR_REC|VENC_REC|STATUS_ROT|DATAPAG_REC|DESCR_REC by LANC_REC
    QStringList cheques;   // VALOR|N_CHQ|BOMPARA|CODCLI
    QStringList cartoes;   // NOME|VALOR|N_PARC|TIPO|COD_CART
    QStringList pix;       // TIPO|VALOR|GEROU_VIA|PED_VEND
    QString venda;         // FORM_PG|MEIO_PAGTO|N_PAR|CLIENTE_AVULSO|CODCLI|VLR_ENT|VLR_TOTAL|FINANCEIRA|OBS
    QString saldoCliente1 = QStringLiteral("1000.00");
};

struct Caso
{
    const char *nome;
    std::function<void(SaleConclusion::Pedido &, LojaTeste &)> montar;
    Esperado esperado;
};

void rotativoAberto(LojaTeste &loja, const QDate &venc)
{
    qv::db::runInTransaction(loja.conexao(), [&](qv::db::Transaction &tr) {
        qv::db::execute(tr, QStringLiteral(
            "INSERT INTO RECEBER (LANC_REC, CODCLI_REC, N_PARC, VLR_REC, VENC_REC, STATUS_ROT, DESCR_REC, TOTAL_REC) "
            "VALUES (900, 1, '1', 50, :V, 'S', 'VENDA NO ROTATIVO', 0)"), {{QStringLiteral("V"), venc}});
    });
}

void rotativo(SaleConclusion::Pedido &p)
{
    auto &e = p.estado;
    e.FormaPagto = QStringLiteral("Cred-Rotativo");
    e.TipoPagto = QStringLiteral("A PRAZO");
    e.CODCLI_GERAL = QStringLiteral("1");
    e.ED_CLIENTE = QStringLiteral("MARIA APARECIDA");
    e.SemLimite = 0;
    e.diaVencimento = 10;
    e.ValorCaixa = {};
    e.EspecieCaixa.clear();
}

const QString kV = QStringLiteral("A VISTA");

std::vector<Caso> casos()
{
    return {
        {"dinheiro com parte em PIX",
         [](SaleConclusion::Pedido &p, LojaTeste &) {
             auto &e = p.estado;
             e.ValorCaixa = dec("70");
             e.ValorParte = dec("30");
             e.EspecieParte = QStringLiteral("PIX");
             e.ValorPix = dec("30");
             e.ObsVenda = QStringLiteral("Incluso Parte em PIX");
         },
         {{QStringLiteral("Dinheiro|Venda à vista em dinheiro, Ped.: 0001 - Venda Rápida|70.00"),
           QStringLiteral("PIX|Parte em PIX, Ref. ao ped.:0001  |30.00")},
          {}, {}, {},
          {QStringLiteral("PartePix|30.00|VD|1")},
          QStringLiteral("A VISTA|Dinheiro|1|VENDA RÁPIDA|0|0.00|100.00||Incluso Parte em PIX")}},
        {"PIX com parte em dinheiro",
         [](SaleConclusion::Pedido &p, LojaTeste &) {
             auto &e = p.estado;
             e.FormaPagto = QStringLiteral("PIX");
             e.ValorCaixa = dec("80");
             e.EspecieCaixa = QStringLiteral("PIX");
             e.ValorPix = dec("80");
             e.ValorParte = dec("20");
             e.EspecieParte = QStringLiteral("Din");
             e.ValorEntrada = dec("20");
             e.ED_CLIENTE = QStringLiteral("PEDRO ÁLVARES");
         },
         {{QStringLiteral("PIX|Venda à vista em PIX, Ped.: 0001  PEDRO ÁLVARES|80.00"),
           QStringLiteral("Din|Parte em Din, Ref. ao ped.:0001  PEDRO ÁLVARES|20.00")},
          {}, {}, {},
          {QStringLiteral("PIX|80.00|VD|1")},
          QStringLiteral("A VISTA|PIX|1|PEDRO ÁLVARES|0|20.00|100.00||")}},
        {"cartão com partes em dinheiro e PIX, no caixa",
         [](SaleConclusion::Pedido &p, LojaTeste &) {
             auto &e = p.estado;
             e.FormaPagto = QStringLiteral("Cartão");
             e.TipoPagto = QStringLiteral("A PRAZO");
             e.NumParcelas = QStringLiteral("3");
             e.cartoes[0] = {QStringLiteral("VISA"), QStringLiteral("3"), dec("60")};
             e.ValorEntrada = dec("20");
             e.ValorCaixa = dec("80");
             e.EspecieCaixa = QStringLiteral("Din/cart");
             e.ValorParte = dec("20");
             e.EspecieParte = QStringLiteral("PIX");
             e.ValorPix = dec("20");
             e.ED_CLIENTE = QStringLiteral("PEDRO");
             e.ObsVenda = QStringLiteral("Incluso entrada em Din+Parte em PIX");
         },
         {{QStringLiteral("Din/cart|Venda em Din/Cartão Ref. ao Ped.:0001  PEDRO|80.00"),
           QStringLiteral("PIX|Parte em PIX, Ref. ao ped.:0001  PEDRO|20.00")},
          {}, {},
          {QStringLiteral("VISA|60.00|3|C|1")},
          {QStringLiteral("PartePix|20.00|VD|1")},
          QStringLiteral("A PRAZO|Cartão|3|PEDRO|0|20.00|100.00||Incluso entrada em Din+Parte em PIX")}},
        {"cartão de débito fora do caixa",
         [](SaleConclusion::Pedido &p, LojaTeste &) {
             auto &e = p.estado;
             e.FormaPagto = QStringLiteral("Cartão");
             e.TipoPagto = QStringLiteral("A PRAZO");
             e.NumParcelas = QStringLiteral("-1");
             e.cartoes[0] = {QStringLiteral("MASTER"), QStringLiteral("-1"), dec("100")};
             e.ValorCaixa = {};
             e.EspecieCaixa = QStringLiteral("Din");
         },
         {{}, {}, {},
          {QStringLiteral("MASTER|100.00|1|D|2")},
          {},
          QStringLiteral("A PRAZO|Cartão|-1|VENDA RÁPIDA|0|0.00|100.00||")}},
        {"cheques de cliente cadastrado, pedido informado",
         [](SaleConclusion::Pedido &p, LojaTeste &) {
             auto &e = p.estado;
             e.FormaPagto = QStringLiteral("Cheque");
             e.TipoPagto = QStringLiteral("A PRAZO");
             e.NumParcelas = QStringLiteral("2");
             e.CODCLI_GERAL = QStringLiteral("1");
             e.ED_CLIENTE = QStringLiteral("MARIA APARECIDA");
             e.ed_pedido = QStringLiteral(" 77 ");
             e.ChequesInformados = 1;
             e.QtdCheques = 2;
             e.cheques = {{QStringLiteral("MARIA APARECIDA"), QDate(2026, 4, 5), dec("50"), QStringLiteral("001"), QStringLiteral("000101")},
                          {QStringLiteral("MARIA APARECIDA"), QDate(2026, 5, 5), dec("50"), QStringLiteral("001"), QStringLiteral("000102")},
                          {QStringLiteral("OUTRO"), QDate(2026, 6, 5), dec("99"), QStringLiteral("001"), QStringLiteral("000103")}};
             e.ValorChequesPre = dec("100");
             e.EspecieCaixa = QStringLiteral("Cheque");
         },
         {{QStringLiteral("Cheque|0077 - Cliente: MARIA APARECIDA|100.00")},
          {},
          {QStringLiteral("50.00|000101|05/04/2026|1"), QStringLiteral("50.00|000102|05/05/2026|1")},
          {}, {},
          QStringLiteral("A PRAZO|Cheque|2|MARIA APARECIDA|1|0.00|100.00||")}},
        {"crediário com entrada em dinheiro e PIX",
         [](SaleConclusion::Pedido &p, LojaTeste &) {
             auto &e = p.estado;
             e.FormaPagto = QStringLiteral("Crediário");
             e.TipoPagto = QStringLiteral("A PRAZO");
             e.NumParcelas = QStringLiteral("2");
             e.CODCLI_GERAL = QStringLiteral("1");
             e.ED_CLIENTE = QStringLiteral("MARIA APARECIDA");
             e.SemLimite = 0;
             e.Edit_total = dec("100");
             e.Edit_vlrent = dec("10");
             e.Pix_Entrada_Cred = dec("10");
             e.ValorEntrada = dec("20");
             e.ValorCaixa = dec("10");
             e.EspecieCaixa = QStringLiteral("Din");
             e.ValorParte = dec("10");
             e.EspecieParte = QStringLiteral("PIX");
             e.ValorPix = dec("10");
             e.plano = {{QStringLiteral("ENT"), dec("10"), kHoje, dec("10"), kHoje},
                        {QStringLiteral("PIX"), dec("10"), kHoje, dec("10"), kHoje},
                        {QStringLiteral("1"), dec("40"), QDate(2026, 4, 5), {}, {}},
                        {QStringLiteral("2"), dec("40"), QDate(2026, 5, 5), {}, {}}};
         },
         {{QStringLiteral("Dinheiro|Entrada em dinheiro, Ref. ao ped.:0001 - Cliente: MARIA APARECIDA|10.00"),
           QStringLiteral("PIX|Parte em PIX, Ref. ao ped.:0001  MARIA APARECIDA|10.00")},
          {QStringLiteral("ENT|10.00|05/03/2026||05/03/2026|COMPRA DE PRODUTOS"),
           QStringLiteral("PIX|10.00|05/03/2026||05/03/2026|COMPRA DE PRODUTOS"),
           QStringLiteral("1|40.00|05/04/2026|||COMPRA DE PRODUTOS"),
           QStringLiteral("2|40.00|05/05/2026|||COMPRA DE PRODUTOS")},
          {}, {},
          {QStringLiteral("PartePix|10.00|VD|1")},
          QStringLiteral("A PRAZO|Crediário|2|MARIA APARECIDA|1|20.00|100.00||"),
          QStringLiteral("920.00")}},
        {"rotativo: primeira entrada antes do dia de vencimento",
         [](SaleConclusion::Pedido &p, LojaTeste &) { rotativo(p); },
         {{},
          {QStringLiteral("1|100.00|10/03/2026|S||VENDA NO ROTATIVO")},
          {}, {}, {},
          QStringLiteral("A PRAZO|Cred-Rotativo|1||1|0.00|100.00||"),
          QStringLiteral("900.00")}},
        {"rotativo: no dia do vencimento junta-se à entrada aberta",
         [](SaleConclusion::Pedido &p, LojaTeste &loja) {
             rotativo(p);
             p.estado.DATA_VENDA = QDate(2026, 3, 10);
             rotativoAberto(loja, QDate(2026, 3, 10));
         },
         {{},
          {QStringLiteral("1|150.00|10/03/2026|S||VENDA NO ROTATIVO")},
          {}, {}, {},
          QStringLiteral("A PRAZO|Cred-Rotativo|1||1|0.00|100.00||"),
          QStringLiteral("900.00")}},
        {"rotativo: depois do vencimento fecha a entrada e abre outra",
         [](SaleConclusion::Pedido &p, LojaTeste &loja) {
             rotativo(p);
             p.estado.DATA_VENDA = QDate(2026, 3, 11);
             p.estado.ValorEntrada = dec("30");
             p.estado.ValorCaixa = dec("30");
             p.estado.EspecieCaixa = QStringLiteral("Dinheiro");
             rotativoAberto(loja, QDate(2026, 3, 10));
         },
         {{QStringLiteral("Dinheiro|Venda  à vista em dinheiro, Ped.: 0001 - Cliente: MARIA APARECIDA|30.00")},
          {QStringLiteral("1|50.00|10/03/2026|N||VENDA NO ROTATIVO"),
           QStringLiteral("1|70.00|10/04/2026|S||VENDA NO ROTATIVO")},
          {}, {}, {},
          QStringLiteral("A PRAZO|Cred-Rotativo|1||1|30.00|100.00||"),
          QStringLiteral("930.00")}},
        {"múltiplos pagamentos em dois cartões e dinheiro",
         [](SaleConclusion::Pedido &p, LojaTeste &) {
             auto &e = p.estado;
             e.FormaPagto = QStringLiteral("Multiplos Pagto");
             e.TipoPagto = QStringLiteral("A PRAZO");
             e.NumParcelas = QStringLiteral("6");   // left over from an earlier sale: not stored
             e.cartoes[0] = {QStringLiteral("VISA"), QStringLiteral("2"), dec("40")};
             e.cartoes[1] = {QStringLiteral("MASTER"), QStringLiteral("-1"), dec("40")};
             e.ValorEntrada = dec("20");
             e.ValorCaixa = dec("20");
             e.EspecieCaixa = QStringLiteral("Din");
         },
         {{QStringLiteral("Dinheiro|Entrada em dinheiro, Ref. ao ped.:0001  |20.00")},
          {}, {},
          {QStringLiteral("VISA|40.00|2|C|1"), QStringLiteral("MASTER|40.00|1|D|2")},
          {},
          QStringLiteral("A PRAZO|Cartão|1|VENDA RÁPIDA|0|20.00|100.00||")}},
        {"vale compra",
         [](SaleConclusion::Pedido &p, LojaTeste &) {
             auto &e = p.estado;
             e.FormaPagto = QStringLiteral("Vale Compra");
             e.TipoPagto.clear();
             e.NumParcelas = QStringLiteral("5");
             e.ValorCaixa = {};
         },
         {{}, {}, {}, {}, {},
          QStringLiteral("A VISTA|Vale Compra|1|VENDA RÁPIDA|0|0.00|100.00||")}},
        {"financeira com entrada em dinheiro",
         [](SaleConclusion::Pedido &p, LojaTeste &) {
             auto &e = p.estado;
             e.FormaPagto = QStringLiteral("Financeira");
             e.TipoPagto = QStringLiteral("A PRAZO");
             e.financeira = QStringLiteral("CREDIFÁCIL");
             e.ValorEntrada = dec("30");
             e.ValorCaixa = dec("30");
             e.EspecieCaixa = QStringLiteral("Din");
         },
         {{QStringLiteral("Dinheiro|Entrada em dinheiro, Ref. ao ped.:0001  |30.00")},
          {}, {}, {}, {},
          QStringLiteral("A PRAZO|Financeira|1|CLIENTE VIA CREDIFÁCIL|0|30.00|100.00|CREDIFÁCIL|")}},
    };
}

} // namespace

TEST(PaymentRecords, OneRowPerPaymentForm)
{
    for (const Caso &c : casos()) {
        SCOPED_TRACE(c.nome);
        qv::schema::TestDatabase db;
        LojaTeste loja(db.connection());
        auto p = pedido(loja, 1, {loja.linha(LojaTeste::kProdSimples, 10)});
        c.montar(p, loja);
        qv::ScriptedMessages msgs;
        SaleConclusion sc(db.connection());
        const auto r = sc.concluir(p);
        ASSERT_TRUE(r.concluida) << r.mensagens.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(msgs.texts(), QStringList{qv::sales::kMsgVendaConcluida});

        const Esperado &x = c.esperado;
        EXPECT_EQ(rows(loja, QStringLiteral("SELECT ESPECIE, DESCRICAO, VALOR FROM CAIXA ORDER BY SEQ")), x.caixa);
        EXPECT_EQ(rows(loja, QStringLiteral("SELECT N_PARC, VLR_REC, VENC_REC, STATUS_ROT, DATAPAG_REC, DESCR_REC "
                                            "FROM RECEBER ORDER BY VENC_REC, LANC_REC")), x.receber);
        EXPECT_EQ(rows(loja, QStringLiteral("SELECT VALOR_CHQ, N_CHQ, BOMPARA_CHQ, CODCLI_CHQ FROM CHEQUES_PRE "
                                            "ORDER BY AUTCOD_CHQ")), x.cheques);
        EXPECT_EQ(rows(loja, QStringLiteral("SELECT NOMECAR_CCART, VALOR_CCART, N_PARC_CCART, TIPO_CCART, COD_CART "
                                            "FROM CTL_CARTAO ORDER BY AUTCOD_CCART")), x.cartoes);
        EXPECT_EQ(rows(loja, QStringLiteral("SELECT TIPO, VALOR, GEROU_VIA, PED_VEND FROM PIX_TRANSF ORDER BY COD_TRANSF")),
                  x.pix);
        EXPECT_EQ(rows(loja, QStringLiteral("SELECT FORM_PG_VEN, MEIO_PAGTO_VEN, N_PAR_VEN, CLIENTE_AVULSO_VEN, CODCLI_VEN, "
                                            "VLR_ENT_VEN, VLR_TOTAL_VEN, FINANCEIRA, OBS_VEN FROM VENDAS")),
                  QStringList{x.venda});
        // the sale's cash-book number is that of its main row, 0 without one
        const auto idCaixa = loja.linhas(QStringLiteral("SELECT ID_CAIXA_VEN FROM VENDAS")).value(0).value(QStringLiteral("ID_CAIXA_VEN")).toInt();
        EXPECT_EQ(idCaixa != 0, p.estado.ValorCaixa > Decimal());
        EXPECT_EQ(idCaixa, r.seqCaixa);
        EXPECT_EQ(loja.saldoCredito(1).toString(2), x.saldoCliente1);
        EXPECT_EQ(loja.estoque(LojaTeste::kProdSimples), Decimal(90));
        // every line points at the sale's revolving entry, 0 for other forms
        const auto rot = rows(loja, QStringLiteral("SELECT DISTINCT NUM_CONTROLE_ROT FROM VENDAS_DET"));
        EXPECT_EQ(rot, QStringList{QString::number(r.lancamentoRotativo)});
    }
}

TEST(PaymentRecords, RevolvingDueDate)
{
    struct { QDate data; int dia; QDate venc; } casos[] = {
        {QDate(2026, 3, 5), 10, QDate(2026, 3, 10)},
        {QDate(2026, 3, 10), 10, QDate(2026, 4, 10)},
        {QDate(2026, 12, 20), 10, QDate(2027, 1, 10)},
        {QDate(2026, 4, 5), 31, QDate(2026, 4, 30)},   // April has no 31st: its last day
        {QDate(2026, 3, 31), 31, QDate(2026, 4, 30)},
        {QDate(2026, 1, 31), 31, QDate(2026, 2, 28)},
        {QDate(2028, 1, 31), 30, QDate(2028, 2, 29)},
    };
    for (const auto &c : casos)
        EXPECT_EQ(PaymentRecords::vencimentoRotativo(c.data, c.dia), c.venc) << c.data.toString().toStdString();
}

TEST(PaymentRecords, DueDay31InAprilIsStored)
{
    qv::schema::TestDatabase db;
    LojaTeste loja(db.connection());
    auto p = pedido(loja, 1, {loja.linha(LojaTeste::kProdSimples, 1)});
    rotativo(p);
    p.estado.CODCLI_GERAL = QStringLiteral("2");
    p.estado.SemLimite = 1;
    p.estado.diaVencimento = 31;
    p.estado.DATA_VENDA = QDate(2026, 4, 5);
    qv::ScriptedMessages msgs;
    ASSERT_TRUE(SaleConclusion(db.connection()).concluir(p).concluida);
    EXPECT_EQ(rows(loja, QStringLiteral("SELECT VENC_REC, VLR_REC FROM RECEBER")), QStringList{QStringLiteral("30/04/2026|10.00")});
    EXPECT_EQ(loja.saldoCredito(2), Decimal());   // no limit: the credit is not touched
}

TEST(PaymentRecords, CashBookDescriptions)
{
    struct { const char *especie; const char *tipo; int cli; const char *nome; const char *texto; } casos[] = {
        {"Dinheiro", "Produtos", 0, "", "Venda à vista em dinheiro, Ped.: 0012 - Venda Rápida"},
        {"Cartão", "Produtos", 0, "", "Venda  com Cartão, Ped.: 0012 - Venda Rápida"},
        {"Cheque", "Produtos", 0, "", "Venda  com Cheque, Ped.: 0012  "},
        {"Dinheiro", "Serviços", 5, "JOSÉ", "Serviço  à vista em dinheiro, Ped.: 0012 - Cliente: JOSÉ"},
        {"PIX", "Prod/Serv", 0, "ANA", "Venda c/ serv. à vista em PIX, Ped.: 0012  ANA"},
        {"Din/chq/cart", "Produtos", 0, "UM NOME MUITO COMPRIDO DE CLIENTE", "Venda  em Din/Cheq/cart Ref. ao Ped.:0012  UM NOME MUITO COMPRI"},
        {"CART", "Produtos", 0, "", "Venda via Finan. c/ Entrada a cartão, ped.:0012  "},
        {"Chq/cart", "Produtos", 3, "ANA", "0012 - Cliente: ANA"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(PaymentRecords::descricaoCaixa(QString::fromUtf8(c.especie), QString::fromUtf8(c.tipo), 12, c.cli,
                                                 QString::fromUtf8(c.nome)),
                  QString::fromUtf8(c.texto));
    EXPECT_LE(PaymentRecords::descricaoCaixa(QStringLiteral("Din/Cart"), QStringLiteral("Prod/Serv"), 123456, 9,
                                             QString(40, QLatin1Char('X'))).size(), 75);
}

// Whether the customer has a limit is read from his row inside the conclusion, whatever the
// closing state says (a window that never looked him up leaves "no limit"): the credit is
// checked and moved, and the revolving entry falls due on his own day.
TEST(PaymentRecords, TheStoredCustomerDecidesTheLimitAndTheDueDay)
{
    const struct
    {
        int valor;
        bool concluida;
        const char *saldo;
    } casos[] = {{20, true, "30.00"}, {60, false, "50.00"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.valor);
        qv::schema::TestDatabase db;
        LojaTeste loja(db.connection());
        auto p = pedido(loja, 1, {loja.linha(LojaTeste::kProdSimples, c.valor / 10)});
        rotativo(p);
        p.estado.CODCLI_GERAL = QString::number(LojaTeste::kCliPouco);   // limit 500,00, 50,00 left, due day 31
        p.estado.SemLimite = 1;
        p.estado.diaVencimento = 0;
        p.estado.DATA_VENDA = QDate(2026, 4, 5);
        const auto r = SaleConclusion(db.connection()).executar(p);
        EXPECT_EQ(r.concluida, c.concluida);
        if (!c.concluida)
            EXPECT_EQ(r.mensagens.value(0), qv::sales::mensagemSemLimite(Decimal(50)));
        EXPECT_EQ(loja.saldoCredito(LojaTeste::kCliPouco), dec(c.saldo));
        EXPECT_EQ(rows(loja, QStringLiteral("SELECT VENC_REC FROM RECEBER")),
                  c.concluida ? QStringList{QStringLiteral("30/04/2026")} : QStringList{});
    }
}
