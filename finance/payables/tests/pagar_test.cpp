// Payables: the instalments of a new entry (due dates by interval, values, protest term), the
// entry written all or nothing, the change and the deletion of one instalment, and a supplier's
// list with its totals per option, on a real database.
#include "qv/datamodule/testing.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/finance/payables/payablesentry.h"
#include "qv/finance/payables/payableslist.h"
#include "qv/format.h"

#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace qv::finance::payables;

namespace {

QDate d(const char *s)
{
    return *qv::parseDate(QString::fromLatin1(s));
}

qv::Decimal dec(const char *s)
{
    return *qv::Decimal::parse(QString::fromLatin1(s));
}

void ddl(qv::db::Connection &c, const QString &sql)
{
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) { qv::db::execute(tr, sql); });
}

const QDate kHoje(2025, 6, 18);

struct Loja
{
    qv::datamodule::TestDataModule t;
    qv::db::Connection &c = t.dm.CONEX;
    Loja()
    {
        c.exec(QStringLiteral("INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR) VALUES (7, 'DISTRIBUIDORA SÃO JOÃO')"));
        c.exec(QStringLiteral("INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR) VALUES (8, 'ATACADO NORTE')"));
    }
    // a row as purchases or a settlement leave it
    qint64 parcela(int forn, const char *n, const char *vlr, QDate venc, QDate pag = {}, const char *pago = nullptr)
    {
        qv::db::Transaction tr(c);
        const qint64 k = qv::db::selectValue(
                             tr,
                             QStringLiteral("INSERT INTO PAGAR (COD_FOR_PAG, COD_COMPRA_PAG, N_PARC_PAG, VLR_PAG, VENC_PAG, "
                                            "DATAPAG_PAG, TOTAL_PAG, N_DOC_PAG, FORM_PAG, PROTESTA) VALUES (:F, 55, :N, :V, "
                                            ":VE, :P, :T, 'NF 1234', 'A Prazo', 'D') RETURNING LANC_PAG"),
                             {{QStringLiteral("F"), forn},
                              {QStringLiteral("N"), QString::fromLatin1(n)},
                              {QStringLiteral("V"), dec(vlr).toDouble()},
                              {QStringLiteral("VE"), venc},
                              {QStringLiteral("P"), pag.isValid() ? QVariant(pag) : QVariant()},
                              {QStringLiteral("T"), pago ? QVariant(dec(pago).toDouble()) : QVariant()}})
                             .toLongLong();
        tr.commit();
        return k;
    }
    int linhas(int forn)
    {
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        return qv::db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM PAGAR WHERE COD_FOR_PAG = :F"),
                                   {{QStringLiteral("F"), forn}})
            .toInt();
    }
};

LancamentoPagar lancamento(const char *parcelas, const char *v1, const char *v2, const char *intervalo = "",
                           const char *venc = "10/07/2025")
{
    LancamentoPagar l;
    l.codFornecedor = QStringLiteral("7");
    l.descricao = QStringLiteral("MERCADORIA DE JUNHO");
    l.formaPag = QStringLiteral("A Prazo");
    l.parcelas = QString::fromLatin1(parcelas);
    l.valor1 = dec(v1);
    l.valorDemais = dec(v2);
    l.intervalo = QString::fromUtf8(intervalo);
    l.vencimento = venc ? d(venc) : QDate();
    l.especie = QStringLiteral("Duplicata/Boleto");
    l.categoria = QStringLiteral("FORNECEDORES");
    l.documento = QStringLiteral("NF 998");
    l.banco = QStringLiteral("BANCO DO POVO");
    l.protesta = QStringLiteral("30");
    return l;
}

QStringList datas(const std::vector<ParcelaGerada> &ps)
{
    QStringList r;
    for (const auto &p : ps)
        r << qv::formatDate(p.vencimento);
    return r;
}

QStringList valores(const std::vector<ParcelaGerada> &ps)
{
    QStringList r;
    for (const auto &p : ps)
        r << qv::formatNumber(p.valor);
    return r;
}

} // namespace

TEST(LancamentoPagar, VencimentosPorIntervalo)
{
    struct Caso
    {
        const char *primeiro, *intervalo, *parcelas;
        QStringList datas;
    };
    const std::vector<Caso> casos{
        {"31/01/2024", "01 MÊS", "12",
         {"31/01/2024", "29/02/2024", "31/03/2024", "30/04/2024", "31/05/2024", "30/06/2024", "31/07/2024",
          "31/08/2024", "30/09/2024", "31/10/2024", "30/11/2024", "31/12/2024"}},
        {"30/01/2023", "01 MÊS", "3", {"30/01/2023", "28/02/2023", "30/03/2023"}},
        {"29/01/2024", "01 MÊS", "2", {"29/01/2024", "29/02/2024"}},
        {"15/11/2024", "01 MÊS", "3", {"15/11/2024", "15/12/2024", "15/01/2025"}},
        {"15/03/2024", "15 DIAS", "3", {"15/03/2024", "30/03/2024", "14/04/2024"}},
        {"25/12/2024", "07 DIAS", "2", {"25/12/2024", "01/01/2025"}},
        {"01/02/2024", "28 DIAS", "2", {"01/02/2024", "29/02/2024"}},
        {"10/07/2025", "", "3", {"10/07/2025", "10/07/2025", "10/07/2025"}},
        // one instalment takes no interval
        {"10/07/2025", "30 DIAS", "1", {"10/07/2025"}},
    };
    for (const auto &c : casos) {
        const auto ps = gerarParcelas(lancamento(c.parcelas, "0", "100", c.intervalo, c.primeiro));
        EXPECT_EQ(datas(ps), c.datas) << c.primeiro << ' ' << c.intervalo;
    }
    // the 24th monthly instalment from the 31st
    EXPECT_EQ(qv::formatDate(vencimentoDaParcela(d("31/01/2024"), QStringLiteral("01 MÊS"), 23)),
              QStringLiteral("31/12/2025"));
}

TEST(LancamentoPagar, ValoresParcelasEProtesto)
{
    struct Caso
    {
        const char *parcelas, *v1, *v2;
        QStringList valores;
    };
    const std::vector<Caso> casos{
        {"3", "0", "100", {"100,00", "100,00", "100,00"}},
        {"3", "150", "100", {"150,00", "100,00", "100,00"}},
        {"1", "80,5", "0", {"80,50"}},
        {"1", "0", "0", {"0,00"}},
        {"0", "10", "10", {}},
        {"25", "10", "10", {}},
        {"", "10", "10", {}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(valores(gerarParcelas(lancamento(c.parcelas, c.v1, c.v2))), c.valores) << c.parcelas << ' ' << c.v1;
    EXPECT_EQ(gerarParcelas(lancamento("24", "1", "2")).size(), 24u);

    EXPECT_EQ(protestaGravado(QString()), QStringLiteral("D"));
    EXPECT_EQ(protestaGravado(QStringLiteral("30")), QStringLiteral("30D"));
    EXPECT_EQ(protestaGravado(QStringLiteral(" 5 ")), QStringLiteral("5D"));

    // the checks in their order, then the first due date's question (an empty one asks too)
    auto l = lancamento("3", "0", "100");
    l.codFornecedor = QStringLiteral("  ");
    l.parcelas.clear();
    EXPECT_EQ(verificarLancamentoPagar(l), kMsgSemFornecedor);
    l.codFornecedor = QStringLiteral("7");
    EXPECT_EQ(verificarLancamentoPagar(l), kMsgSemParcelas);
    l.parcelas = QStringLiteral("3");
    EXPECT_FALSE(verificarLancamentoPagar(l));
    EXPECT_TRUE(vencimentoPedeConfirmacao(kHoje, kHoje));
    EXPECT_TRUE(vencimentoPedeConfirmacao(kHoje.addDays(-1), kHoje));
    EXPECT_TRUE(vencimentoPedeConfirmacao(QDate(), kHoje));
    EXPECT_FALSE(vencimentoPedeConfirmacao(kHoje.addDays(1), kHoje));

    // which value field a change offers
    for (const char *n : {"1", "0", "ENT", "1A", ""})
        EXPECT_TRUE(alteracaoPeloPrimeiroValor(QString::fromLatin1(n))) << n;
    for (const char *n : {"2", "12", "3A", " 24"})
        EXPECT_FALSE(alteracaoPeloPrimeiroValor(QString::fromLatin1(n))) << n;
}

TEST(LancamentoPagar, GravaTodasAsParcelasOuNenhuma)
{
    Loja loja;
    const auto chaves = gravarLancamentoPagar(loja.c, lancamento("3", "150", "100", "01 MÊS", "31/01/2026"), kHoje);
    ASSERT_EQ(chaves.size(), 3u);
    {
        qv::db::Transaction tr(loja.c, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, QStringLiteral("SELECT N_PARC_PAG, VLR_PAG, VENC_PAG, DATA_LANC_PAG, PROTESTA, BANCO, "
                                           "CATEGORIA_PAG, ESPECIE_PAG, N_DOC_PAG, FORM_PAG, DESCR_PAG, DATAPAG_PAG, "
                                           "TOTAL_PAG FROM PAGAR WHERE COD_FOR_PAG = 7 ORDER BY VENC_PAG"));
        q.execute();
        QStringList linhas;
        while (q.next())
            linhas << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12")
                          .arg(q.value(0).toString(), qv::formatNumber(qv::db::toDecimal(q.value(1))),
                               qv::formatDate(q.value(2).toDate()), qv::formatDate(q.value(3).toDate()),
                               q.value(4).toString(), q.value(5).toString(), q.value(6).toString(),
                               q.value(7).toString(), q.value(8).toString(), q.value(9).toString(),
                               q.value(10).toString(),
                               q.isNull(11) && q.isNull(12) ? QStringLiteral("aberta") : QStringLiteral("paga"));
        const QString resto = QStringLiteral("18/06/2025 30D BANCO DO POVO FORNECEDORES Duplicata/Boleto NF 998 A Prazo "
                                             "MERCADORIA DE JUNHO aberta");
        EXPECT_EQ(linhas, (QStringList{QStringLiteral("1 150,00 31/01/2026 ") + resto,
                                       QStringLiteral("2 100,00 28/02/2026 ") + resto,
                                       QStringLiteral("3 100,00 31/03/2026 ") + resto}));
    }

    // a failure on the fifth of twelve rows stores none of the twelve
    ddl(loja.c, QStringLiteral("CREATE EXCEPTION E_TESTE 'recusado pelo teste'"));
    ddl(loja.c, QStringLiteral("CREATE TRIGGER T_TESTE FOR PAGAR ACTIVE BEFORE INSERT POSITION 5 AS "
                               "BEGIN IF (NEW.N_PARC_PAG = '5') THEN EXCEPTION E_TESTE; END"));
    auto doze = lancamento("12", "0", "50", "30 DIAS");
    doze.codFornecedor = QStringLiteral("8");
    EXPECT_THROW(gravarLancamentoPagar(loja.c, doze, kHoje), qv::db::DbError);
    EXPECT_EQ(loja.linhas(8), 0);
    ddl(loja.c, QStringLiteral("DROP TRIGGER T_TESTE"));
    EXPECT_EQ(gravarLancamentoPagar(loja.c, doze, kHoje).size(), 12u);
    EXPECT_EQ(loja.linhas(8), 12);
}

TEST(LancamentoPagar, AlteraEExcluiUmaParcela)
{
    Loja loja;
    const auto chaves = gravarLancamentoPagar(loja.c, lancamento("2", "0", "100", "30 DIAS"), kHoje);
    auto p = lerParcelaPagar(loja.c, chaves[1]);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->parcela, QStringLiteral("2"));
    EXPECT_EQ(qv::formatNumber(p->valor), QStringLiteral("100,00"));
    EXPECT_EQ(p->protesta, QStringLiteral("30D"));

    // the row goes to another supplier with another value, due date and protest term
    p->codFornecedor = QStringLiteral("8");
    p->valor = dec("120,35");
    p->vencimento = d("20/08/2025");
    p->protesta = QStringLiteral("15");
    gravarAlteracaoPagar(loja.c, *p, kHoje.addDays(2));
    const auto depois = lerParcelaPagar(loja.c, chaves[1]);
    ASSERT_TRUE(depois);
    EXPECT_EQ(depois->codFornecedor, QStringLiteral("8"));
    EXPECT_EQ(qv::formatNumber(depois->valor), QStringLiteral("120,35"));
    EXPECT_EQ(depois->vencimento, d("20/08/2025"));
    EXPECT_EQ(depois->protesta, QStringLiteral("15"));
    EXPECT_EQ(depois->descricao, QStringLiteral("MERCADORIA DE JUNHO"));
    EXPECT_EQ(loja.linhas(7), 1);

    // a paid instalment is deleted too; a row gone is reported
    const qint64 paga = loja.parcela(7, "3", "40", d("01/06/2025"), d("01/06/2025"), "40");
    EXPECT_TRUE(excluirParcelaPagar(loja.c, paga));
    EXPECT_FALSE(excluirParcelaPagar(loja.c, paga));
    EXPECT_FALSE(lerParcelaPagar(loja.c, paga));
    ParcelaPagar sumida = *depois;
    sumida.lanc = paga;
    EXPECT_THROW(gravarAlteracaoPagar(loja.c, sumida, kHoje), qv::db::DbError);

    EXPECT_EQ(nomeFornecedor(loja.c, QStringLiteral(" 7 ")), QStringLiteral("DISTRIBUIDORA SÃO JOÃO"));
    EXPECT_FALSE(nomeFornecedor(loja.c, QStringLiteral("99")));
    EXPECT_FALSE(nomeFornecedor(loja.c, QStringLiteral("7A")));
}

TEST(ListaPagar, TotaisPorOpcao)
{
    Loja loja;
    loja.parcela(7, "1", "100", kHoje.addDays(-1));                        // overdue
    loja.parcela(7, "2", "200", kHoje);                                    // due today
    loja.parcela(7, "3", "300", kHoje.addDays(30));                        // to fall due
    loja.parcela(7, "4", "50", kHoje.addDays(-10), kHoje.addDays(-9), "0");  // paid with 0
    loja.parcela(7, "5", "70", kHoje.addDays(-20), kHoje.addDays(-20), "72,5");
    loja.parcela(8, "1", "999", kHoje.addDays(-1));                        // another supplier

    struct Caso
    {
        OpcaoLista opcao;
        QStringList parcelas;
        const char *rotulo1, *rotulo2, *total1, *total2;
    };
    const std::vector<Caso> casos{
        {OpcaoLista::AVencerVencidas, {"1", "2", "3"}, "TOTAL VENCIDO", "TOTAL A VENCER", "100,00", "500,00"},
        {OpcaoLista::TodaMovimentacao, {"5", "4", "1", "2", "3"}, "TOTAL A PAGAR", "TOTAL PAGO", "650,00", "72,50"},
        {OpcaoLista::Pagas, {"5", "4"}, "TOTAL A PAGAR", "TOTAL PAGO", "0,00", "72,50"},
    };
    for (const auto &c : casos) {
        const auto l = listarPagar(loja.c, 7, c.opcao, kHoje);
        QStringList ps;
        for (const auto &linha : l.linhas)
            ps << linha.parcela;
        EXPECT_EQ(ps, c.parcelas) << int(c.opcao);
        EXPECT_EQ(l.rotulo1, QString::fromUtf8(c.rotulo1));
        EXPECT_EQ(l.rotulo2, QString::fromUtf8(c.rotulo2));
        EXPECT_EQ(qv::formatNumber(l.total1), QString::fromLatin1(c.total1)) << int(c.opcao);
        EXPECT_EQ(qv::formatNumber(l.total2), QString::fromLatin1(c.total2)) << int(c.opcao);
    }
    EXPECT_EQ(qv::formatNumber(listarPagar(loja.c, 7, OpcaoLista::AVencerVencidas, kHoje).vencEVencida),
              QStringLiteral("600,00"));
    EXPECT_TRUE(listarPagar(loja.c, 99, OpcaoLista::TodaMovimentacao, kHoje).linhas.empty());

    // colours: overdue, due today, paid, to fall due
    const auto todas = listarPagar(loja.c, 7, OpcaoLista::TodaMovimentacao, kHoje).linhas;
    std::vector<CorLinha> cores;
    for (const auto &l : todas)
        cores.push_back(corDaLinha(l, kHoje));
    EXPECT_EQ(cores, (std::vector<CorLinha>{CorLinha::Paga, CorLinha::Paga, CorLinha::Vencida, CorLinha::VenceHoje,
                                            CorLinha::Normal}));
}
