// Undoing settlements and deleting instalments without a window, on instalments written by
// real sales and settled by the real settlement: what the undo leaves in RECEBER, CAIXA,
// PIX_TRANSF, CTL_CARTAO and the customer's credit, beside the rows it must not touch.
#include "lojabaixa.h"

#include "qv/finance/settlementundo/settlementundo.h"
#include "qv/format.h"

#include <thread>

using namespace baixatest;
using namespace qv::finance::settlement;
using namespace qv::finance::settlementundo;

namespace {

// Everything an undo must give back as it was (ID_CAIXA_REC is kept on the reopened row).
QStringList estado(LojaBaixa &l)
{
    QStringList r;
    r << l.linhas(QStringLiteral("SELECT LANC_REC, N_PARC, VLR_REC, DESC_REC, JUROS_REC, TOTAL_REC, DATAPAG_REC, "
                                 "DATA_BAIXA_REC, STATUS_ROT, ID_PIX_REC, ID_CARTAO_REC FROM RECEBER ORDER BY LANC_REC"));
    r << l.linhas(QStringLiteral("SELECT * FROM PIX_TRANSF ORDER BY COD_TRANSF"));
    r << l.linhas(QStringLiteral("SELECT * FROM CTL_CARTAO ORDER BY 1"));
    r << l.linhas(QStringLiteral("SELECT COD_CLI, SALDO_CRED FROM CLIENTES ORDER BY COD_CLI"));
    return r;
}

QStringList caixa(LojaBaixa &l)
{
    return l.linhas(QStringLiteral("SELECT DT_CAIXA, COD_CLI, DT_MOV, DESCRICAO, DOC_ORIG, VALOR, TOTAL_PG, ESPECIE, "
                                   "TIPO, CATEGORIA FROM CAIXA ORDER BY SEQ"));
}

// The sale's own PIX and card rows on the order and day of the settlements.
void movimentoDaVenda(LojaBaixa &l)
{
    l.ddl(QStringLiteral("INSERT INTO PIX_TRANSF (COD_TRANSF, PED_VEND, DATA_TRANSF, TIPO, VALOR, GEROU_VIA) "
                         "VALUES (9001, 10, '2026-05-20', 'PIX', 80, 'VEN')"));
    l.ddl(QStringLiteral("INSERT INTO CTL_CARTAO (AUTCOD_CCART, PED_VEND_CCART, EMISSAO_CCART, VALOR_CCART, TIPO_CCART) "
                         "VALUES (9001, 10, '2026-05-20', 80, 'C')"));
}

RetiradaBaixa retirada(int lanc, QDate hoje = kHoje) { return RetiradaBaixa{lanc, 1, hoje}; }

} // namespace

TEST(SettlementUndo, EachKindOfSettlementIsUndoneWhateverTheDays)
{
    enum Tipo { Dinheiro, Pix, CartaoFora, CartaoNoCaixa };
    const struct
    {
        const char *nome;
        Tipo tipo;
    } tipos[] = {{"dinheiro", Dinheiro}, {"PIX", Pix}, {"cartão fora do caixa", CartaoFora}, {"cartão no caixa", CartaoNoCaixa}};
    const struct
    {
        QDate pagamento;   // the payment date, and so the cash day
        QDate desfeita;    // the day of the undo
        bool estorno;      // an earlier cash day is reversed, today's is deleted
    } dias[] = {
        {kHoje, kHoje, false},
        {kHoje.addDays(-3), kHoje, true},
        {kHoje, kHoje.addDays(7), true},
        {kHoje.addDays(-3), kHoje.addDays(7), true},
    };
    for (const auto &t : tipos) {
        SCOPED_TRACE(t.nome);
        LojaBaixa l;
        const std::vector<int> lancs = l.crediario(10, 1, 3);
        movimentoDaVenda(l);
        // another instalment of the order paid the same day by PIX stays paid
        Baixa outra = l.baixa(lancs[1]);
        outra.especie = Especie::Pix;
        ASSERT_TRUE(ReceivableSettlement(l.con()).gravar(outra).gravada());
        const QStringList antes = estado(l);

        for (const auto &d : dias) {
            SCOPED_TRACE(qv::formatDate(d.pagamento).toStdString() + " desfeita " + qv::formatDate(d.desfeita).toStdString());
            const QStringList caixaAntes = caixa(l);
            Baixa b = l.baixa(lancs[0]);
            b.dataPagamento = d.pagamento;
            if (t.tipo == Pix)
                b.especie = Especie::Pix;
            if (t.tipo == CartaoFora || t.tipo == CartaoNoCaixa) {
                b.especie = Especie::CartaoCredito;
                b.cartao = cartao("C", dec("50"));
                b.cartaoNoCaixa = t.tipo == CartaoNoCaixa;
            }
            ASSERT_TRUE(ReceivableSettlement(l.con()).gravar(b).gravada());
            const QStringList caixaBaixa = caixa(l);

            const ResultadoRetirada r = SettlementUndo(l.con()).retirar(retirada(lancs[0], d.desfeita));
            ASSERT_TRUE(r.ok()) << r.mensagem.toStdString() << r.detalhe.toStdString();
            EXPECT_EQ(estado(l), antes);
            EXPECT_EQ(r.statusRot, QString());

            QStringList esperado = caixaAntes;
            if (t.tipo != CartaoFora && d.estorno) {
                esperado = caixaBaixa;
                esperado << QStringLiteral("%1|1|%1|Exclusão de Baixa. Ped.: 10 Parc.:1 - Cliente: MARIA APARECIDA||50.00|50.00||D|17")
                                .arg(qv::formatDate(d.desfeita));
            }
            EXPECT_EQ(caixa(l), esperado);
        }
    }
}

TEST(SettlementUndo, ASettlementWithoutStoredLinksRemovesOnlyItsOwnRows)
{
    // settled on kHoje with an earlier payment date, its PIX and card rows dated kHoje
    for (const bool pix : {true, false}) {
        SCOPED_TRACE(pix ? "PIX" : "cartão");
        LojaBaixa l;
        const std::vector<int> lancs = l.crediario(10, 1, 3);
        movimentoDaVenda(l);
        const QStringList antes = estado(l);
        Baixa b = l.baixa(lancs[0]);
        b.dataPagamento = kHoje.addDays(-3);
        if (pix) {
            b.especie = Especie::Pix;
        } else {
            b.especie = Especie::CartaoDebito;
            b.cartao = cartao("D", dec("50"));
        }
        ASSERT_TRUE(ReceivableSettlement(l.con()).gravar(b).gravada());
        l.ddl(QStringLiteral("UPDATE RECEBER SET ID_PIX_REC = NULL, ID_CARTAO_REC = NULL"));

        const ResultadoRetirada r = SettlementUndo(l.con()).retirar(retirada(lancs[0]));
        ASSERT_TRUE(r.ok()) << r.detalhe.toStdString();
        EXPECT_EQ(r.pixExcluidos, pix ? 1 : 0);
        EXPECT_EQ(r.cartoesExcluidos, pix ? 0 : 1);
        EXPECT_EQ(estado(l), antes);
    }
}

TEST(SettlementUndo, RevolvingRowsGetTheirStatusBack)
{
    {
        SCOPED_TRACE("entrada do rotativo, e depois uma entrada mais nova");
        LojaBaixa l;
        const int entrada = l.rotativo(20);
        ASSERT_TRUE(ReceivableSettlement(l.con()).gravar(l.baixa(entrada, dec("100"))).gravada());
        auto r = SettlementUndo(l.con()).retirar(retirada(entrada));
        ASSERT_TRUE(r.ok()) << r.detalhe.toStdString();
        EXPECT_EQ(r.statusRot, QStringLiteral("S"));
        EXPECT_EQ(l.linhas(QStringLiteral("SELECT STATUS_ROT FROM RECEBER WHERE LANC_REC = :L"), {{QStringLiteral("L"), entrada}}),
                  QStringList{QStringLiteral("S")});

        // settled again, a new revolving sale opens a newer entry: the old one stays behind
        ASSERT_TRUE(ReceivableSettlement(l.con()).gravar(l.baixa(entrada, dec("100"))).gravada());
        const int nova = l.rotativo(21);
        ASSERT_NE(nova, entrada);
        r = SettlementUndo(l.con()).retirar(retirada(entrada));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.statusRot, QStringLiteral("N"));
        EXPECT_EQ(l.linhas(QStringLiteral("SELECT COUNT(*) FROM RECEBER WHERE STATUS_ROT = 'S'")), QStringList{QStringLiteral("1")});
    }
    {
        SCOPED_TRACE("resto do rotativo");
        LojaBaixa l;
        const int entrada = l.rotativo(20);
        Baixa b = l.baixa(entrada, dec("60"));
        b.restante = RestanteConfirmado{dec("40"), QDate(2026, 6, 10), QStringLiteral("1A")};
        const auto rb = ReceivableSettlement(l.con()).gravar(b);
        ASSERT_TRUE(rb.gravada());
        ASSERT_TRUE(ReceivableSettlement(l.con()).gravar(l.baixa(rb.lancRestante, dec("40"))).gravada());
        const auto r = SettlementUndo(l.con()).retirar(retirada(rb.lancRestante));
        ASSERT_TRUE(r.ok()) << r.detalhe.toStdString();
        EXPECT_EQ(r.statusRot, QStringLiteral("S"));
    }
}

TEST(SettlementUndo, APartialSettlementTakesItsOpenRemainderWithIt)
{
    LojaBaixa l;
    const std::vector<int> lancs = l.crediario(10, 1, 2);
    const QStringList antes = estado(l);
    Baixa b = l.baixa(lancs[0], dec("30"));
    b.restante = RestanteConfirmado{dec("20"), QDate(2026, 6, 20), QStringLiteral("1A")};
    const auto rb = ReceivableSettlement(l.con()).gravar(b);
    ASSERT_TRUE(rb.gravada());

    // the remainder settled: refused, nothing moves
    ASSERT_TRUE(ReceivableSettlement(l.con()).gravar(l.baixa(rb.lancRestante, dec("20"))).gravada());
    const QStringList comRestante = estado(l);
    const QStringList caixaComRestante = caixa(l);
    auto r = SettlementUndo(l.con()).retirar(retirada(lancs[0]));
    EXPECT_EQ(r.estado, ResultadoRetirada::Estado::Recusada);
    EXPECT_EQ(r.mensagem, QStringLiteral("Retire antes a baixa da parcela restante 1A!"));
    EXPECT_EQ(estado(l), comRestante);
    EXPECT_EQ(caixa(l), caixaComRestante);

    // its settlement undone first, the first undo goes through and takes it away
    ASSERT_TRUE(SettlementUndo(l.con()).retirar(retirada(rb.lancRestante)).ok());
    r = SettlementUndo(l.con()).retirar(retirada(lancs[0]));
    ASSERT_TRUE(r.ok()) << r.detalhe.toStdString();
    EXPECT_EQ(r.lancRestanteExcluido, rb.lancRestante);
    EXPECT_EQ(estado(l), antes);
    EXPECT_EQ(l.contar("CAIXA"), 0);
}

TEST(SettlementUndo, ARevolvingRemainderWithLaterPurchasesRefusesTheUndo)
{
    LojaBaixa l;
    const int entrada = l.rotativo(20);
    Baixa b = l.baixa(entrada, dec("60"));
    b.restante = RestanteConfirmado{dec("40"), QDate(2026, 6, 10), QStringLiteral("1A")};
    const auto rb = ReceivableSettlement(l.con()).gravar(b);
    ASSERT_TRUE(rb.gravada());
    l.rotativo(21);   // booked into the open remainder
    ASSERT_EQ(l.linhas(QStringLiteral("SELECT COUNT(*) FROM VENDAS_DET WHERE NUM_CONTROLE_ROT = :R"),
                       {{QStringLiteral("R"), rb.lancRestante}}),
              QStringList{QStringLiteral("1")});
    const QStringList depois = estado(l);
    const auto r = SettlementUndo(l.con()).retirar(retirada(entrada));
    EXPECT_EQ(r.estado, ResultadoRetirada::Estado::Recusada);
    EXPECT_EQ(r.mensagem,
              QStringLiteral("A parcela restante 1A já recebeu compras do rotativo. Ajuste-a antes de retirar a baixa!"));
    EXPECT_EQ(estado(l), depois);
}

TEST(SettlementUndo, AFailingStepLeavesEveryTableAsItWas)
{
    const struct
    {
        const char *nome;
        const char *gatilho;   // table and event refused by a test trigger
        QDate desfeita;
        QString mensagem;
    } casos[] = {
        {"parcela", "RECEBER BEFORE UPDATE", kHoje, kMsgFalhaExclusao},
        {"PIX", "PIX_TRANSF BEFORE DELETE", kHoje, kMsgFalhaExclusao},
        {"exclusão do caixa", "CAIXA BEFORE DELETE", kHoje, kMsgFalhaExcluirCaixa},
        {"estorno no caixa", "CAIXA BEFORE INSERT", kHoje.addDays(1), kMsgFalhaInserirCaixa},
        {"crédito", "CLIENTES BEFORE UPDATE", kHoje, kMsgFalhaExclusao},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        LojaBaixa l;
        const std::vector<int> lancs = l.crediario(10, 1, 1);
        Baixa b = l.baixa(lancs[0]);
        b.especie = Especie::Pix;
        ASSERT_TRUE(ReceivableSettlement(l.con()).gravar(b).gravada());
        const QStringList antes = estado(l);
        const QStringList caixaAntes = caixa(l);
        l.ddl(QStringLiteral("CREATE EXCEPTION E_TESTE 'recusado pelo teste'"));
        l.ddl(QStringLiteral("CREATE TRIGGER T_TESTE FOR %1 POSITION 5 AS BEGIN EXCEPTION E_TESTE; END")
                  .arg(QString::fromLatin1(c.gatilho)));

        const auto r = SettlementUndo(l.con()).retirar(retirada(lancs[0], c.desfeita));
        EXPECT_EQ(r.estado, ResultadoRetirada::Estado::Falhou);
        EXPECT_EQ(r.mensagem, c.mensagem);
        EXPECT_TRUE(r.detalhe.contains(QStringLiteral("recusado pelo teste"))) << r.detalhe.toStdString();
        EXPECT_EQ(estado(l), antes);
        EXPECT_EQ(caixa(l), caixaAntes);

        // the trigger gone, the same undo goes through
        l.ddl(QStringLiteral("DROP TRIGGER T_TESTE"));
        EXPECT_TRUE(SettlementUndo(l.con()).retirar(retirada(lancs[0], c.desfeita)).ok());
    }
}

TEST(SettlementUndo, OpenOrVanishedInstalmentsAreRefusedAndACashlessSettlementLeavesTheCashBook)
{
    LojaBaixa l;
    const std::vector<int> lancs = l.crediario(10, 1, 2);
    EXPECT_EQ(SettlementUndo(l.con()).retirar(retirada(lancs[0])).estado, ResultadoRetirada::Estado::NaoBaixada);
    EXPECT_EQ(SettlementUndo(l.con()).retirar(retirada(99999)).estado, ResultadoRetirada::Estado::NaoExiste);

    // a settlement without a cash row (ID_CAIXA_REC 0) changes no cash row
    ASSERT_TRUE(ReceivableSettlement(l.con()).gravar(l.baixa(lancs[1])).gravada());
    l.ddl(QStringLiteral("UPDATE RECEBER SET ID_CAIXA_REC = 0 WHERE LANC_REC = %1").arg(lancs[1]));
    const QStringList caixaAntes = caixa(l);
    const auto r = SettlementUndo(l.con()).retirar(retirada(lancs[1], kHoje.addDays(2)));
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.caixaExcluido);
    EXPECT_EQ(r.seqEstorno, 0);
    EXPECT_EQ(caixa(l), caixaAntes);
}

TEST(SettlementUndo, TwoTillsUndoOneSettlementOnce)
{
    LojaBaixa l;
    const std::vector<int> lancs = l.crediario(10, 1, 1);
    ASSERT_TRUE(ReceivableSettlement(l.con()).gravar(l.baixa(lancs[0])).gravada());
    const QStringList saldoAntes = l.linhas(QStringLiteral("SELECT SALDO_CRED FROM CLIENTES WHERE COD_CLI = 1"));
    qv::db::Connection outra = l.t.db.openConnection();
    ResultadoRetirada r2;
    {
        qv::db::Transaction tr(l.con());
        ASSERT_TRUE(retirarBaixa(tr, retirada(lancs[0], kHoje.addDays(1))).ok());
        std::thread outraCaixa([&] { r2 = SettlementUndo(outra).retirar(retirada(lancs[0], kHoje.addDays(1))); });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        tr.commit();
        outraCaixa.join();
    }
    EXPECT_EQ(r2.estado, ResultadoRetirada::Estado::NaoBaixada);
    // one reversal, the credit taken back once
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE TIPO = 'D'")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT SALDO_CRED FROM CLIENTES WHERE COD_CLI = 1")),
              QStringList{QStringLiteral("950.00")});
    EXPECT_EQ(saldoAntes, QStringList{QStringLiteral("1000.00")});
}

TEST(InstalmentDeletion, OpenInstalmentsGoAndGiveTheirCreditBack)
{
    const struct
    {
        const char *nome;
        int cliente;
        QString saldo;   // the customer's credit after deleting one instalment of 50,00
    } casos[] = {
        {"cliente com limite", LojaTeste::kCliLimite, QStringLiteral("950.00")},
        {"cliente sem limite", LojaTeste::kCliSemLimite, QStringLiteral("")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        LojaBaixa l;
        const std::vector<int> lancs = l.crediario(10, c.cliente, 2);
        movimentoDaVenda(l);
        const QString sql = QStringLiteral("SELECT SALDO_CRED FROM CLIENTES WHERE COD_CLI = %1").arg(c.cliente);
        const QStringList saldoAntes = l.linhas(sql);
        const QStringList pix = l.linhas(QStringLiteral("SELECT * FROM PIX_TRANSF"));
        const QStringList cartoes = l.linhas(QStringLiteral("SELECT * FROM CTL_CARTAO"));

        const auto r = InstalmentDeletion(l.con()).excluir(lancs[0]);
        ASSERT_TRUE(r.ok()) << r.detalhe.toStdString();
        EXPECT_EQ(l.linhas(QStringLiteral("SELECT COUNT(*) FROM RECEBER WHERE LANC_REC = %1").arg(lancs[0])),
                  QStringList{QStringLiteral("0")});
        if (c.cliente == LojaTeste::kCliLimite) {
            EXPECT_EQ(saldoAntes, QStringList{QStringLiteral("900.00")});
            EXPECT_EQ(l.linhas(sql), QStringList{c.saldo});
        } else {
            EXPECT_EQ(l.linhas(sql), saldoAntes);
        }
        EXPECT_EQ(l.linhas(QStringLiteral("SELECT * FROM PIX_TRANSF")), pix);
        EXPECT_EQ(l.linhas(QStringLiteral("SELECT * FROM CTL_CARTAO")), cartoes);

        // a settled one is refused and stays; a vanished one says so
        ASSERT_TRUE(ReceivableSettlement(l.con()).gravar(l.baixa(lancs[1])).gravada());
        const QStringList depois = estado(l);
        const auto x = InstalmentDeletion(l.con()).excluir(lancs[1]);
        EXPECT_EQ(x.estado, ResultadoExclusao::Estado::Recusada);
        EXPECT_EQ(x.mensagem, QStringLiteral("Esta parcela já foi baixada. Retire a baixa antes de excluí-la!"));
        EXPECT_EQ(estado(l), depois);
        EXPECT_EQ(InstalmentDeletion(l.con()).excluir(lancs[0]).estado, ResultadoExclusao::Estado::NaoExiste);
    }
}

TEST(InstalmentDeletion, AFailureKeepsTheInstalmentAndTheCredit)
{
    LojaBaixa l;
    const std::vector<int> lancs = l.crediario(10, 1, 1);
    const QStringList antes = estado(l);
    l.ddl(QStringLiteral("CREATE EXCEPTION E_TESTE 'recusado pelo teste'"));
    l.ddl(QStringLiteral("CREATE TRIGGER T_TESTE FOR CLIENTES BEFORE UPDATE POSITION 5 AS BEGIN EXCEPTION E_TESTE; END"));
    const auto r = InstalmentDeletion(l.con()).excluir(lancs[0]);
    EXPECT_EQ(r.estado, ResultadoExclusao::Estado::Falhou);
    EXPECT_EQ(r.mensagem, kMsgFalhaExclusaoParcela);
    EXPECT_TRUE(r.detalhe.contains(QStringLiteral("recusado pelo teste")));
    EXPECT_EQ(estado(l), antes);
}
