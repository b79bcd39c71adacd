// Receivables: the monthly due dates of a hand entry, the entry and the change with their
// credit moves in one transaction, a customer's list with its totals per filter, and the
// general view of every customer with its sums and chart shares, on a real database.
#include "qv/datamodule/testing.h"
#include "qv/db/clientdataset.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/finance/receivables/generalview.h"
#include "qv/finance/receivables/instalmententry.h"
#include "qv/finance/receivables/receivableslist.h"
#include "qv/format.h"
#include "qv/schema/upgrade.h"

#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace qv::finance::receivables;

namespace {

QDate d(const char *s)
{
    return *qv::parseDate(QString::fromLatin1(s));
}

QString valor(qv::db::Connection &c, const QString &sql, const QVariantMap &p = {})
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, sql, p).toString();
}

QString saldo(qv::db::Connection &c, int cli)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::formatNumber(qv::db::toDecimal(qv::db::selectValue(
        tr, QStringLiteral("SELECT SALDO_CRED FROM CLIENTES WHERE COD_CLI = :C"), {{QStringLiteral("C"), cli}})));
}

struct Loja
{
    qv::datamodule::TestDataModule t;
    qv::db::Connection &c = t.dm.CONEX;
    Loja()
    {
        c.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI, LIMITECRED_CLI, SALDO_CRED, ATIVO_CLI) "
                              "VALUES (1, 'ANA COM LIMITE', 1000, 1000, 'S')"));
        c.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI, SALDO_CRED) VALUES (2, 'BIA SEM LIMITE', 0)"));
        c.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI, SALDO_CRED, ATIVO_CLI) VALUES (3, 'CAIO INATIVO', 0, 'N')"));
        c.exec(QStringLiteral("INSERT INTO FUNCIONARIO (AUTCOD_VDD, NOME_VDD) VALUES (4, 'VENDEDOR UM')"));
    }
    // a row as a sale or a settlement leaves it
    void parcela(int cli, const char *n, const char *vlr, QDate venc, QDate pag = {}, const char *recebido = nullptr)
    {
        c.exec(QStringLiteral("INSERT INTO RECEBER (CODCLI_REC, N_PARC, VLR_REC, VENC_REC, DATAPAG_REC, TOTAL_REC, "
                              "DESCR_REC) VALUES (:C, :N, :V, :VE, :P, :T, :D)"),
               {{QStringLiteral("C"), cli}, {QStringLiteral("N"), QString::fromLatin1(n)},
                {QStringLiteral("V"), qv::Decimal::parse(QString::fromLatin1(vlr))->toDouble()},
                {QStringLiteral("VE"), venc}, {QStringLiteral("P"), pag.isValid() ? QVariant(pag) : QVariant()},
                {QStringLiteral("T"), recebido ? QVariant(qv::Decimal::parse(QString::fromLatin1(recebido))->toDouble())
                                               : QVariant(0)},
                {QStringLiteral("D"), QStringLiteral("%1 %2 %3").arg(cli).arg(QString::fromLatin1(n), qv::formatDate(venc))}});
    }
};

Lancamento lancamento(const char *cli, const char *venc, const char *n, const char *vlr = "100")
{
    Lancamento l;
    l.codCliente = QString::fromLatin1(cli);
    l.descricao = QStringLiteral("CARNÊ DA LOJA");
    l.valor = *qv::Decimal::parse(QString::fromLatin1(vlr));
    l.formaPag = QStringLiteral("A PRAZO");
    l.meioPag = QStringLiteral("Crediário");
    l.parcelas = QString::fromLatin1(n);
    l.vencimento = venc ? d(venc) : QDate();
    l.vendedor = QStringLiteral("4");
    l.pedido = QStringLiteral("321");
    return l;
}

} // namespace

TEST(LancamentoReceber, VencimentosMesAMes)
{
    struct Caso
    {
        const char *primeiro;
        int n;
        QStringList datas;   // the first ones and the last
    };
    const std::vector<Caso> casos{
        {"31/01/2024", 4, {"31/01/2024", "29/02/2024", "31/03/2024", "30/04/2024"}},
        {"31/10/2023", 3, {"31/10/2023", "30/11/2023", "31/12/2023"}},
        {"15/12/2024", 2, {"15/12/2024", "15/01/2025"}},
        {"30/01/2023", 2, {"30/01/2023", "28/02/2023"}},
    };
    for (const auto &c : casos) {
        QStringList datas;
        for (int i = 0; i < c.n; ++i)
            datas << qv::formatDate(vencimentoDaParcela(d(c.primeiro), i));
        EXPECT_EQ(datas, c.datas) << c.primeiro;
    }
    EXPECT_EQ(qv::formatDate(vencimentoDaParcela(d("29/02/2024"), 12)), QStringLiteral("28/02/2025"));

    const QDate hoje(2025, 6, 18);
    EXPECT_TRUE(vencimentoPedeConfirmacao(hoje, hoje));
    EXPECT_FALSE(vencimentoPedeConfirmacao(hoje.addDays(1), hoje));
    // the checks before anything is written, in order
    EXPECT_EQ(verificarLancamento(lancamento("", nullptr, "x")), kMsgSemCliente);
    EXPECT_EQ(verificarLancamento(lancamento("1", nullptr, "x")), kMsgSemVencimento);
    for (const char *n : {"0", "25", "x", "2,5", ""})
        EXPECT_EQ(verificarLancamento(lancamento("1", "01/07/2025", n)), kMsgParcelas) << n;
    for (const char *n : {"1", "24", " 3 "})
        EXPECT_FALSE(verificarLancamento(lancamento("1", "01/07/2025", n))) << n;
}

TEST(LancamentoReceber, GravaParcelasECreditoNumaTransacao)
{
    Loja l;
    const QDate hoje(2025, 6, 18);
    EXPECT_EQ(gravarLancamento(l.c, lancamento("1", "10/07/2025", "3"), hoje).size(), 3u);
    EXPECT_EQ(gravarLancamento(l.c, lancamento("2", "31/07/2025", "1", "55,50"), hoje).size(), 1u);
    EXPECT_EQ(saldo(l.c, 1), QStringLiteral("700,00"));
    EXPECT_EQ(saldo(l.c, 2), QStringLiteral("-55,50"));
    EXPECT_EQ(valor(l.c, QStringLiteral("SELECT LIST(N_PARC || '|' || VENC_REC || '|' || COALESCE(VENDEDOR_REC, '-') || '|' || "
                                        "CAST(TOTAL_REC AS INTEGER) || CAST(DESC_REC AS INTEGER) || CAST(JUROS_REC AS INTEGER) || '|' || DATA_LANC_REC || '|' || CODPED_REC, ';') "
                                        "FROM (SELECT * FROM RECEBER WHERE CODCLI_REC = 1 ORDER BY VENC_REC)")),
              QStringLiteral("1|2025-07-10|4|000|2025-06-18|321;2|2025-08-10|-|000|2025-06-18|321;"
                             "3|2025-09-10|-|000|2025-06-18|321"));

    // the third row fails: no row stays and no credit moves
    l.c.exec(QStringLiteral("CREATE TRIGGER T_FALHA FOR RECEBER BEFORE INSERT AS BEGIN "
                            "IF (NEW.N_PARC = '3') THEN NEW.VLR_REC = 1 / 0; END"));
    EXPECT_THROW(gravarLancamento(l.c, lancamento("1", "10/07/2025", "4"), hoje), qv::db::DbError);
    EXPECT_EQ(valor(l.c, QStringLiteral("SELECT COUNT(*) FROM RECEBER")), QStringLiteral("4"));
    EXPECT_EQ(saldo(l.c, 1), QStringLiteral("700,00"));
}

TEST(AlteracaoReceber, DiferencaEOutroCliente)
{
    Loja l;
    const QDate hoje(2025, 6, 18);
    const auto chaves = gravarLancamento(l.c, lancamento("1", "10/07/2025", "2"), hoje);
    auto p = *lerParcela(l.c, chaves[0]);
    EXPECT_EQ(p.valor, qv::Decimal(100));
    EXPECT_EQ(p.vendedor, QStringLiteral("4"));
    p.valor = qv::Decimal(150);
    EXPECT_EQ(gravarAlteracao(l.c, p, hoje.addDays(1)), qv::Decimal(100));
    EXPECT_EQ(saldo(l.c, 1), QStringLiteral("750,00"));   // 1000 - 100 - 150
    EXPECT_EQ(saldo(l.c, 2), QStringLiteral("0,00"));
    EXPECT_EQ(valor(l.c, QStringLiteral("SELECT DATA_LANC_REC FROM RECEBER WHERE LANC_REC = :L"),
                    {{QStringLiteral("L"), chaves[0]}}),
              QStringLiteral("2025-06-19"));
    // the instalment goes to another customer: 150 back to the first, 120 off the second
    p.codCliente = QStringLiteral("2");
    p.valor = qv::Decimal(120);
    gravarAlteracao(l.c, p, hoje);
    EXPECT_EQ(saldo(l.c, 1), QStringLiteral("900,00"));
    EXPECT_EQ(saldo(l.c, 2), QStringLiteral("-120,00"));
}

TEST(ListaCliente, FiltrosETotais)
{
    Loja l;
    const QDate hoje(2025, 6, 18);
    l.parcela(1, "ENT", "10", hoje.addDays(-30));                        // open down payment
    l.parcela(1, "1", "100", hoje.addDays(-1));
    l.parcela(1, "2", "100", hoje);
    l.parcela(1, "3", "100", hoje.addDays(1));
    l.parcela(1, "4", "80", hoje.addDays(-40), hoje.addDays(-35), "85");  // paid 5 days late
    l.parcela(2, "1", "999", hoje.addDays(-1));                           // another customer
    struct Caso
    {
        FiltroCliente f;
        int linhas;
        const char *rotulo1, *total1, *rotulo2, *total2;
        bool soma;
    };
    const std::vector<Caso> casos{
        {FiltroCliente::AVencerVencidas, 4, "TOTAL VENCIDO", "110,00", "TOTAL A VENCER", "200,00", true},
        {FiltroCliente::TodaMovimentacao, 5, "TOTAL A RECEBER", "310,00", "TOTAL RECEBIDO", "85,00", false},
        {FiltroCliente::EmAtraso, 2, "TOTAL A RECEBER", "110,00", "TOTAL RECEBIDO", "0,00", true},
        {FiltroCliente::Recebidas, 1, "TOTAL A RECEBER", "0,00", "TOTAL RECEBIDO", "85,00", false},
    };
    qv::db::ClientDataset cds;
    for (const auto &c : casos) {
        const auto t = abrirContasCliente(cds, l.c, 1, c.f, hoje);
        EXPECT_EQ(cds.recordCount(), c.linhas) << int(c.f);
        EXPECT_EQ(t.rotulo1, QString::fromUtf8(c.rotulo1));
        EXPECT_EQ(qv::formatNumber(t.total1), QString::fromLatin1(c.total1)) << int(c.f);
        EXPECT_EQ(t.rotulo2, QString::fromUtf8(c.rotulo2));
        EXPECT_EQ(qv::formatNumber(t.total2), QString::fromLatin1(c.total2)) << int(c.f);
        EXPECT_EQ(t.vencEVencida.has_value(), c.soma);
    }
    // late days: an open row to today, a paid one to its payment
    EXPECT_EQ(diasAtraso(hoje.addDays(-1), {}, hoje), 1);
    EXPECT_EQ(diasAtraso(hoje, {}, hoje), std::nullopt);
    EXPECT_EQ(diasAtraso(hoje.addDays(-40), hoje.addDays(-35), hoje), 5);
    EXPECT_EQ(diasAtraso(hoje.addDays(-40), hoje.addDays(-41), hoje), std::nullopt);
    // the customer and the seller
    EXPECT_EQ(lerClienteReceber(l.c, 1)->limite, qv::Decimal(1000));
    EXPECT_EQ(lerClienteReceber(l.c, 2)->limite, qv::Decimal());
    EXPECT_FALSE(lerClienteReceber(l.c, 99));
    EXPECT_EQ(nomeVendedor(l.c, 4), QStringLiteral("VENDEDOR UM"));
    EXPECT_FALSE(nomeVendedor(l.c, 5));
}

TEST(MovimentoGeral, SelecoesSomasEGrafico)
{
    Loja l;
    const QDate hoje(2024, 5, 10);
    l.parcela(1, "1", "100", d("15/03/2024"));                                   // March, open
    l.parcela(1, "2", "50", d("20/02/2024"), d("05/03/2024"), "50");             // paid in March, due February
    l.parcela(1, "3", "70", d("25/03/2024"), d("02/04/2024"), "70");             // due March, paid April
    l.parcela(1, "4", "25", d("10/03/2024"), d("11/03/2024"), "25");             // due and paid in March
    l.parcela(2, "ENT", "30", d("12/03/2024"));                                  // open down payment
    l.parcela(2, "1", "40", d("09/05/2024"));                                    // a day late on 10 May
    l.parcela(2, "2", "45", d("10/04/2024"));                                    // 30 days late
    l.parcela(2, "3", "46", d("11/04/2024"));                                    // 29 days late
    l.parcela(3, "1", "500", d("20/03/2024"));                                   // inactive customer
    l.c.exec(QStringLiteral("UPDATE RECEBER SET TOTAL_REC = NULL WHERE VLR_REC = 46"));   // left empty by an import

    auto rotulos = [&](const FiltroGeral &f, SomasGeral *s = nullptr) {
        qv::db::ClientDataset cds;
        const SomasGeral soma = abrirGeral(cds, l.c, f);
        if (s)
            *s = soma;
        QStringList out;
        for (cds.first(); !cds.eof(); cds.next())
            out << cds.value(QStringLiteral("DESCR_REC")).toString();
        return out;
    };
    FiltroGeral marco;
    marco.hoje = hoje;
    std::tie(marco.de, marco.ate) = periodoDoMes(3, 2024);
    marco.selecao = SelecaoGeral::TodaMovimentacao;
    SomasGeral s;
    EXPECT_EQ(rotulos(marco, &s), (QStringList{"1 2 20/02/2024", "1 4 10/03/2024", "1 1 15/03/2024"}));
    EXPECT_EQ(s.recebido, qv::Decimal(75));
    EXPECT_EQ(s.recebidoPeriodo, qv::Decimal(25));   // only the one also due in March
    EXPECT_EQ(s.atrasado, qv::Decimal(100));
    EXPECT_EQ(s.noPrazo, qv::Decimal());

    // the chart of 25 received in the period, 50 overdue and 25 within term
    SomasGeral partes;
    partes.recebidoPeriodo = qv::Decimal(25);
    partes.atrasado = qv::Decimal(50);
    partes.noPrazo = qv::Decimal(25);
    const Grafico g = graficoGeral(partes);
    ASSERT_TRUE(g.calculado);
    EXPECT_EQ(g.rc.largura, 26);
    EXPECT_EQ(g.at.largura, 51);
    EXPECT_EQ(g.ar.largura, 76);
    EXPECT_EQ(g.rc.rotulo, QStringLiteral("R$ 25,00 - 25%"));
    EXPECT_EQ(g.ar.rotulo, QStringLiteral("R$ 75,00 - 75%"));
    EXPECT_EQ(rotuloBarra(qv::Decimal(1250), *qv::Decimal::parse(QStringLiteral("33.3333"))),
              QStringLiteral("R$ 1.250,00 - 33,33%"));
    EXPECT_FALSE(graficoGeral(SomasGeral{}).calculado);

    marco.selecao = SelecaoGeral::Recebidas;
    EXPECT_EQ(rotulos(marco, &s), (QStringList{"1 2 20/02/2024", "1 4 10/03/2024"}));
    EXPECT_EQ(s.recebidoPeriodo, qv::Decimal(25));
    marco.selecao = SelecaoGeral::AReceber;
    EXPECT_EQ(rotulos(marco, &s), (QStringList{"2 ENT 12/03/2024", "1 1 15/03/2024"}));
    EXPECT_EQ(s.noPrazo, qv::Decimal(130));
    marco.semInativos = false;
    EXPECT_EQ(rotulos(marco, &s).size(), 3);
    EXPECT_EQ(s.noPrazo, qv::Decimal(630));

    FiltroGeral atraso;
    atraso.hoje = hoje;
    atraso.qualquerPeriodo = true;
    atraso.selecao = SelecaoGeral::EmAtraso;
    atraso.diasAtraso = 1;
    EXPECT_EQ(rotulos(atraso), (QStringList{"2 1 09/05/2024", "2 3 11/04/2024", "2 2 10/04/2024", "1 1 15/03/2024",
                                            "2 ENT 12/03/2024"}));
    atraso.diasAtraso = 30;
    EXPECT_EQ(rotulos(atraso), (QStringList{"2 2 10/04/2024", "1 1 15/03/2024", "2 ENT 12/03/2024"}));
    atraso.selecao = SelecaoGeral::TodaMovimentacao;
    EXPECT_EQ(rotulos(atraso).size(), 7);   // every row but the down payment and the inactive customer's

    EXPECT_EQ(periodoDoMes(2, 2024), std::make_pair(d("01/02/2024"), d("29/02/2024")));
    EXPECT_EQ(lerDiasAtraso(QStringLiteral(" 05 ")), 5);
    EXPECT_FALSE(lerDiasAtraso(QStringLiteral("cinco")));
    EXPECT_FALSE(lerDiasAtraso(QStringLiteral("")));
}

TEST(EsquemaReceber, ValoresRecebidosVaziosViramZero)
{
    // a database whose RECEBER columns have no default and rows left empty there (an import)
    Loja l;
    for (const char *col : {"TOTAL_REC", "DESC_REC", "JUROS_REC"})
        l.c.exec(QStringLiteral("ALTER TABLE RECEBER ALTER %1 DROP DEFAULT").arg(QString::fromLatin1(col)));
    l.c.exec(QStringLiteral("INSERT INTO RECEBER (CODCLI_REC, N_PARC, VLR_REC, VENC_REC) VALUES (1, '1', 10, '2025-01-10')"));
    EXPECT_EQ(valor(l.c, QStringLiteral("SELECT COUNT(*) FROM RECEBER WHERE TOTAL_REC IS NULL")), QStringLiteral("1"));
    const auto r = qv::schema::atualizarBanco(l.c);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    l.c.exec(QStringLiteral("INSERT INTO RECEBER (CODCLI_REC, N_PARC, VLR_REC, VENC_REC) VALUES (1, '2', 10, '2025-02-10')"));
    EXPECT_EQ(valor(l.c, QStringLiteral("SELECT COUNT(*) FROM RECEBER WHERE TOTAL_REC = 0 AND DESC_REC = 0 AND JUROS_REC = 0")),
              QStringLiteral("2"));
}
