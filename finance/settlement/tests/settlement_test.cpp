// The settlement of receivables without a window, on instalments written by real sales:
// what one settlement leaves in RECEBER, CAIXA, PIX_TRANSF, CTL_CARTAO and the customer's
// credit; the checks; two tills on one instalment; forced failures; interest.
#include "lojabaixa.h"

#include "qv/finance/settlement/remainder.h"

#include <thread>

using namespace baixatest;
using namespace qv::finance::settlement;

namespace {

struct Esperado
{
    QString parcela;      // N_PARC|DESC|JUROS|TOTAL|DATAPAG|DATA_BAIXA|STATUS_ROT of the settled row
    QStringList caixa;    // ESPECIE|DESCRICAO|VALOR|CATEGORIA|TIPO|DOC_ORIG
    QStringList pix;      // PED_VEND|TIPO|VALOR|GEROU_VIA|OBS
    int cartoes = 0;
    QStringList restantes; // N_PARC|VLR|VENC|STATUS_ROT|DESCR
    QString saldo1 = QStringLiteral("950.00");   // customer 1's credit
};

struct Caso
{
    const char *nome;
    int cliente;
    std::function<void(Baixa &)> montar;
    Esperado esperado;
};

} // namespace

TEST(ReceivableSettlement, OneSettlementWritesItsRowsInOneTransaction)
{
    const QString desc1 = QStringLiteral("Recebi Parc. Nº 01  Cód.: 001 - MARIA APARECIDA");
    const QString desc2 = QStringLiteral("Recebi Parc. Nº 01  Cód.: 002 - JOÃO DA CONCEIÇÃO");
    const std::vector<Caso> casos = {
        {"dinheiro, valor exato", 1, [](Baixa &) {},
         {QStringLiteral("1|0.00|0.00|50.00|20/05/2026|20/05/2026|N"),
          {QStringLiteral("Dinheiro|%1|50.00|17|C|10").arg(desc1)}}},
        {"cliente sem limite: o crédito não se move", 2, [](Baixa &) {},
         {QStringLiteral("1|0.00|0.00|50.00|20/05/2026|20/05/2026|N"),
          {QStringLiteral("Dinheiro|%1|50.00|17|C|10").arg(desc2)}, {}, 0, {}, QStringLiteral("1000.00")}},
        {"juros e desconto", 1,
         [](Baixa &b) {
             b.desconto = dec("2");
             b.juros = dec("1.255");   // to the even cent: 1,26
             b.total = dec("49.26");
         },
         {QStringLiteral("1|2.00|1.26|49.26|20/05/2026|20/05/2026|N"),
          {QStringLiteral("Dinheiro|%1|49.26|17|C|10").arg(desc1)}, {}, 0, {}, QStringLiteral("949.26")}},
        {"PIX", 1, [](Baixa &b) { b.especie = Especie::Pix; },
         {QStringLiteral("1|0.00|0.00|50.00|20/05/2026|20/05/2026|N"),
          {QStringLiteral("PIX|%1|50.00|17|C|10").arg(desc1)},
          {QStringLiteral("10|PIX|50.00|REC|BAIXA C.RECEBER")}}},
        {"cartão fora do caixa", 1,
         [](Baixa &b) {
             b.especie = Especie::CartaoCredito;
             b.cartao = cartao("C", dec("50"));
         },
         {QStringLiteral("1|0.00|0.00|50.00|20/05/2026|20/05/2026|N"), {}, {}, 1}},
        {"cartão no caixa", 1,
         [](Baixa &b) {
             b.especie = Especie::CartaoDebito;
             b.cartao = cartao("D", dec("50"));
             b.cartaoNoCaixa = true;
         },
         {QStringLiteral("1|0.00|0.00|50.00|20/05/2026|20/05/2026|N"),
          {QStringLiteral("Cartão|%1|50.00|17|C|10").arg(desc1)}, {}, 1}},
        {"um centavo a menos: o restante é a nova parcela", 1,
         [](Baixa &b) {
             b.total = dec("49.99");
             b.restante = RestanteConfirmado{dec("0.01"), QDate(2026, 6, 20), QStringLiteral("1A")};
         },
         {QStringLiteral("1|0.00|0.00|49.99|20/05/2026|20/05/2026|N"),
          {QStringLiteral("Dinheiro|%1|49.99|17|C|10").arg(desc1)}, {}, 0,
          {QStringLiteral("1A|0.01|20/06/2026||Resto da parcela que venceu dia: 05/04/2026")},
          QStringLiteral("949.99")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        LojaBaixa l;
        const std::vector<int> lancs = l.crediario(10, c.cliente, 2);
        ASSERT_EQ(lancs.size(), 2u);
        Baixa b = l.baixa(lancs[0]);
        c.montar(b);
        ReceivableSettlement s(l.con());
        const ResultadoBaixa r = s.gravar(b);
        ASSERT_TRUE(r.gravada()) << r.mensagem.toStdString() << r.detalhe.toStdString();
        const Esperado &e = c.esperado;
        EXPECT_EQ(l.linhas(QStringLiteral("SELECT N_PARC, DESC_REC, JUROS_REC, TOTAL_REC, DATAPAG_REC, DATA_BAIXA_REC, "
                                          "STATUS_ROT FROM RECEBER WHERE LANC_REC = :L"),
                           {{QStringLiteral("L"), lancs[0]}}),
                  QStringList{e.parcela});
        EXPECT_EQ(l.linhas(QStringLiteral("SELECT ESPECIE, DESCRICAO, VALOR, CATEGORIA, TIPO, DOC_ORIG FROM CAIXA "
                                          "WHERE CATEGORIA = 17 ORDER BY SEQ")),
                  e.caixa);
        EXPECT_EQ(l.linhas(QStringLiteral("SELECT PED_VEND, TIPO, VALOR, GEROU_VIA, OBS FROM PIX_TRANSF "
                                          "WHERE GEROU_VIA = 'REC'")),
                  e.pix);
        EXPECT_EQ(l.contar("CTL_CARTAO"), e.cartoes);
        EXPECT_EQ(l.linhas(QStringLiteral("SELECT N_PARC, VLR_REC, VENC_REC, STATUS_ROT, DESCR_REC FROM RECEBER "
                                          "WHERE CODVENDA_REC IS NULL ORDER BY LANC_REC")),
                  e.restantes);
        EXPECT_EQ(l.linhas(QStringLiteral("SELECT SALDO_CRED FROM CLIENTES WHERE COD_CLI = 1")), QStringList{e.saldo1});
        // the links the undo follows
        EXPECT_EQ(l.linhas(QStringLiteral("SELECT ID_CAIXA_REC, ID_PIX_REC, ID_CARTAO_REC "
                                          "FROM RECEBER WHERE LANC_REC = :L"),
                           {{QStringLiteral("L"), lancs[0]}}),
                  QStringList{QStringLiteral("%1|%2|%3").arg(r.seqCaixa).arg(r.idPix).arg(r.idCartao)});
        EXPECT_EQ(r.seqCaixa > 0, !e.caixa.isEmpty());
        EXPECT_EQ(r.idPix > 0, !e.pix.isEmpty());
        EXPECT_EQ(r.idCartao > 0, e.cartoes > 0);
        // the keys are those of the rows written
        if (r.idPix > 0)
            EXPECT_EQ(l.linhas(QStringLiteral("SELECT COD_TRANSF FROM PIX_TRANSF WHERE GEROU_VIA = 'REC'")),
                      QStringList{QString::number(r.idPix)});
        if (r.idCartao > 0)
            EXPECT_EQ(l.linhas(QStringLiteral("SELECT AUTCOD_CCART FROM CTL_CARTAO")), QStringList{QString::number(r.idCartao)});
        if (r.seqCaixa > 0)
            EXPECT_EQ(l.linhas(QStringLiteral("SELECT VALOR FROM CAIXA WHERE SEQ = :S"), {{QStringLiteral("S"), r.seqCaixa}}).size(), 1);
    }
}

TEST(ReceivableSettlement, RemainderProposalFollowsTheStoredInstalment)
{
    LojaBaixa l;
    const std::vector<int> lancs = l.crediario(10, 1, 1);
    const int rot = l.rotativo(11);
    ReceivableSettlement s(l.con());
    const auto parcela = s.lerParcela(lancs[0]);
    ASSERT_TRUE(parcela);

    // paid in full, or more: no remainder
    EXPECT_FALSE(propostaRestante(*parcela, {}, {}, dec("50")));
    EXPECT_FALSE(propostaRestante(*parcela, dec("5"), dec("1"), dec("46")));
    // one cent short
    auto p = propostaRestante(*parcela, {}, {}, dec("49.99"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->restante, dec("0.01"));
    EXPECT_EQ(p->aPagar, dec("50"));
    EXPECT_EQ(p->vencimento, QDate(2026, 4, 5));
    EXPECT_FALSE(p->rotativo);
    EXPECT_FALSE(p->comDesconto);
    EXPECT_FALSE(p->soJuros);
    EXPECT_EQ(p->numeroParcela, QStringLiteral("1"));
    // the value less the discount paid, the interest not: only the interest remains
    p = propostaRestante(*parcela, dec("3"), dec("2.5"), dec("47"));
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->soJuros);
    EXPECT_TRUE(p->comDesconto);
    EXPECT_EQ(p->aPagar, dec("52.5"));

    // the revolving entry keeps its due date for the remainder, which stays revolving
    const auto prot = s.lerParcela(rot);
    ASSERT_TRUE(prot);
    p = propostaRestante(*prot, {}, {}, dec("60"));
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->rotativo);
    EXPECT_EQ(p->vencimento, QDate(2026, 3, 10));
    Baixa b = l.baixa(rot, dec("60"));
    b.restante = RestanteConfirmado{p->restante, p->vencimento, *numeroRestante(p->numeroParcela)};
    ASSERT_TRUE(s.gravar(b).gravada());
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT N_PARC, VLR_REC, VENC_REC, STATUS_ROT, MEIO_PAGTO_REC, DESCR_REC, CODCLI_REC "
                                      "FROM RECEBER WHERE DATAPAG_REC IS NULL AND CODVENDA_REC IS NULL")),
              QStringList{QStringLiteral("1A|40.00|10/03/2026|S|Cred-Rotativo|Resto-COMPRA ROTATIVO Vencimento: "
                                         "10/03/2026|1")});
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT STATUS_ROT FROM RECEBER WHERE LANC_REC = :L"), {{QStringLiteral("L"), rot}}),
              QStringList{QStringLiteral("N")});
}

TEST(ReceivableSettlement, ChecksInOrderWriteNothing)
{
    LojaBaixa l;
    const std::vector<int> lancs = l.crediario(10, 1, 2);
    ReceivableSettlement s(l.con());
    ASSERT_TRUE(s.gravar(l.baixa(lancs[1])).gravada());   // settled today: still listed
    const QStringList antes = l.retrato();

    const Confirmacao ok{QStringLiteral("1"), kHoje, QStringLiteral("1"), lancs[0], dec("50"), kHoje};
    EXPECT_FALSE(s.verificar(ok));
    const struct
    {
        const char *nome;
        std::function<void(Confirmacao &)> mudar;
        QString mensagem;
        Foco foco;
    } casos[] = {
        {"sem parcela", [](Confirmacao &c) { c.parcela = QStringLiteral("  "); c.dataPagamento = {}; }, kMsgInformeParcela, Foco::Parcela},
        {"sem data", [](Confirmacao &c) { c.dataPagamento = {}; c.codCliente.clear(); }, kMsgInformeData, Foco::Data},
        {"sem cliente", [](Confirmacao &c) { c.codCliente = QStringLiteral(" "); }, kMsgInformeCodigo, Foco::Cliente},
        {"já baixada hoje", [&](Confirmacao &c) { c.lanc = lancs[1]; c.dataPagamento = kHoje.addDays(1); }, kMsgJaBaixada, Foco::Nenhum},
        {"parcela de outro cliente", [](Confirmacao &c) { c.codCliente = QStringLiteral("2"); }, kMsgParcelaDeOutroCliente, Foco::Parcela},
        {"data futura", [](Confirmacao &c) { c.dataPagamento = kHoje.addDays(1); }, kMsgDataFutura, Foco::Data},
        {"nada recebido", [](Confirmacao &c) { c.total = {}; }, kMsgInformeValorPago, Foco::Total},
        {"recebido negativo", [](Confirmacao &c) { c.total = dec("-1"); }, kMsgInformeValorPago, Foco::Total},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        Confirmacao x = ok;
        c.mudar(x);
        const auto r = s.verificar(x);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->mensagem, c.mensagem);
        EXPECT_EQ(r->foco, c.foco);
        EXPECT_EQ(r->jaBaixada, c.mensagem == kMsgJaBaixada);
    }
    // a discount at or above the value leaves nothing received: refused by the writer too
    Baixa zero = l.baixa(lancs[0], {});
    zero.desconto = dec("50");
    EXPECT_EQ(s.gravar(zero).estado, ResultadoBaixa::Estado::Recusada);
    // the settled instalment refused by the writer as well
    EXPECT_EQ(s.gravar(l.baixa(lancs[1])).estado, ResultadoBaixa::Estado::JaBaixada);
    EXPECT_EQ(l.retrato(), antes);

    // the year question: two years back asks, one does not
    EXPECT_TRUE(precisaConfirmarAno(QDate(2024, 12, 31), kHoje));
    EXPECT_FALSE(precisaConfirmarAno(QDate(2025, 1, 1), kHoje));
    EXPECT_FALSE(precisaConfirmarAno(kHoje, kHoje));
}

TEST(ReceivableSettlement, TwoTillsSettleOneInstalmentOnce)
{
    LojaBaixa l;
    const std::vector<int> lancs = l.crediario(10, 1, 1);
    qv::db::Connection outra = l.t.db.openConnection();
    ReceivableSettlement caixa1(l.con()), caixa2(outra);
    // both see it open
    const Confirmacao c{QStringLiteral("1"), kHoje, QStringLiteral("1"), lancs[0], dec("50"), kHoje};
    ASSERT_FALSE(caixa1.verificar(c));
    ASSERT_FALSE(caixa2.verificar(c));

    // till 1 holds its transaction open while till 2 tries: till 2 waits, then finds it settled
    ResultadoBaixa r2;
    {
        qv::db::Transaction tr(l.con());
        Baixa b1 = l.baixa(lancs[0]);
        b1.especie = Especie::Pix;
        ASSERT_TRUE(gravarBaixa(tr, b1).gravada());
        std::thread outraCaixa([&] { r2 = caixa2.gravar(l.baixa(lancs[0])); });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        tr.commit();
        outraCaixa.join();
    }
    EXPECT_EQ(r2.estado, ResultadoBaixa::Estado::JaBaixada);
    EXPECT_EQ(r2.seqCaixa, 0);
    EXPECT_EQ(l.contar("CAIXA"), 1);
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT COUNT(*) FROM PIX_TRANSF WHERE GEROU_VIA = 'REC'")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT SALDO_CRED FROM CLIENTES WHERE COD_CLI = 1")), QStringList{QStringLiteral("1000.00")});
    // one after the other: the second is refused as well
    EXPECT_EQ(caixa1.gravar(l.baixa(lancs[0])).estado, ResultadoBaixa::Estado::JaBaixada);
    EXPECT_EQ(l.contar("CAIXA"), 1);
}

TEST(ReceivableSettlement, AFailingStepLeavesNothingAndNamesItself)
{
    const struct
    {
        const char *tabela;
        QString mensagem;
        Especie especie;
    } casos[] = {
        {"RECEBER", kMsgFalhaBaixa, Especie::Pix},
        {"CAIXA", kMsgFalhaCaixa, Especie::Pix},
        {"PIX_TRANSF", kMsgFalhaBaixa, Especie::Pix},
        {"CLIENTES", kMsgFalhaCredito, Especie::Pix},
        {"CTL_CARTAO", kMsgFalhaBaixa, Especie::CartaoCredito},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tabela);
        LojaBaixa l;
        const std::vector<int> lancs = l.crediario(10, 1, 1);
        const QStringList antes = l.retrato();
        l.recusarTabela(QString::fromLatin1(c.tabela));
        Baixa b = l.baixa(lancs[0], dec("30"));
        b.especie = c.especie;
        b.cartaoNoCaixa = true;
        if (ehCartao(c.especie))
            b.cartao = cartao("C", dec("30"));
        b.restante = RestanteConfirmado{dec("20"), QDate(2026, 6, 20), QStringLiteral("1A")};
        ReceivableSettlement s(l.con());
        const ResultadoBaixa r = s.gravar(b);
        EXPECT_EQ(r.estado, ResultadoBaixa::Estado::Falhou);
        EXPECT_EQ(r.mensagem, c.mensagem);
        EXPECT_TRUE(r.detalhe.contains(QStringLiteral("recusado pelo teste"))) << r.detalhe.toStdString();
        if (QLatin1String(c.tabela) == QLatin1String("PIX_TRANSF"))
            EXPECT_TRUE(r.detalhe.startsWith(qv::datamodule::kMsgFalhaPix));
        EXPECT_EQ(l.retrato(), antes);
    }
}

TEST(ReceivableSettlement, InterestRoundsToTheEvenCent)
{
    const QDate venc(2026, 1, 5);
    const struct
    {
        const char *valor;
        double taxa;
        int tipo;          // 0 compound, 1 simple
        QDate pagamento;
        const char *juros;
    } casos[] = {
        {"10.50", 1, 1, QDate(2026, 2, 5), "0.10"},    // 0,105
        {"13.50", 1, 1, QDate(2026, 2, 5), "0.14"},    // 0,135
        {"10.50", 1, 0, QDate(2026, 2, 5), "0.10"},    // compound, one month: 0,105
        {"100", 1, 0, QDate(2026, 3, 5), "2.01"},      // compound, two months: 2,01
        {"100", 1, 1, QDate(2026, 3, 5), "2.00"},      // simple, two months
        {"100", 3, 1, QDate(2026, 1, 10), "0.50"},     // five days at 0,1 % a day
        {"100", 3, 1, venc, "0.00"},                   // on the due date
        {"100", 3, 1, QDate(2026, 1, 1), "0.00"},      // before it
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.valor) + " " + std::to_string(c.tipo) + " " + c.pagamento.toString().toStdString());
        EXPECT_EQ(jurosDaParcela(venc, c.pagamento, c.taxa, c.tipo, dec(c.valor)), dec(c.juros));
    }
    EXPECT_EQ(mensagemJurosDaLista(QStringLiteral("2"), venc, dec("1.5"), dec("100")),
              QStringLiteral("Parcela: 2 -> Vencida em:05/01/2026\n\nVALOR DO JUROS ATÉ HOJE...:R$ 1,50\n\n"
                             "TOTAL COM JUROS...........:R$ 101,50"));
}
