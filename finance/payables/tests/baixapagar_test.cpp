// Settlement of payables: the amounts and the remainder of a short payment written with the
// settlement in one transaction, the list of open and today's settled instalments, a second
// confirmation and a second till refused, and the undo with and without its remainder.
#include "qv/datamodule/testing.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/finance/payables/payablesettlement.h"
#include "qv/finance/settlement/receivablesettlement.h"
#include "qv/format.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace qv::finance::payables;
using qv::finance::settlement::RestanteConfirmado;

namespace {

const QDate kHoje(2025, 6, 18);

qv::Money dec(const char *s)
{
    return *qv::Decimal::parse(QString::fromLatin1(s));
}

struct Loja
{
    qv::datamodule::TestDataModule t;
    qv::db::Connection &c = t.dm.CONEX;
    Loja() { c.exec(QStringLiteral("INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR) VALUES (7, 'DISTRIBUIDORA SÃO JOÃO')")); }
    // an open instalment as purchases write it
    qint64 parcela(const char *n = "1", const char *vlr = "100", const char *doc = "NF 1234")
    {
        qv::db::Transaction tr(c);
        const qint64 k = qv::db::selectValue(
                             tr,
                             QStringLiteral("INSERT INTO PAGAR (COD_FOR_PAG, COD_COMPRA_PAG, N_PARC_PAG, VLR_PAG, VENC_PAG, "
                                            "N_DOC_PAG, CATEGORIA_PAG, FORM_PAG, DATA_LANC_PAG) VALUES (7, 55, :N, :V, "
                                            ":VE, :DOC, 'MERCADORIA', 'A PRAZO', :VE) RETURNING LANC_PAG"),
                             {{QStringLiteral("N"), QString::fromLatin1(n)},
                              {QStringLiteral("V"), dec(vlr).toDouble()},
                              {QStringLiteral("VE"), QDate(2025, 6, 10)},
                              {QStringLiteral("DOC"), doc ? QVariant(QString::fromLatin1(doc)) : QVariant()}})
                             .toLongLong();
        tr.commit();
        return k;
    }
    // every row of the supplier: number, value, discount, interest, paid, payment date, recorded,
    // due date, document, category, description
    QStringList linhas()
    {
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, QStringLiteral("SELECT N_PARC_PAG, VLR_PAG, DESC_PAG, JUROS_PAG, TOTAL_PAG, DATAPAG_PAG, "
                                           "DATA_BAIXA_PAG, VENC_PAG, N_DOC_PAG, CATEGORIA_PAG, DESCR_PAG, DATA_LANC_PAG "
                                           "FROM PAGAR WHERE COD_FOR_PAG = 7 ORDER BY LANC_PAG"));
        q.execute();
        QStringList r;
        auto n = [&](int i) { return q.isNull(i) ? QStringLiteral("-") : qv::formatNumber(qv::db::toDecimal(q.value(i))); };
        auto dt = [&](int i) { return q.isNull(i) ? QStringLiteral("-") : qv::formatDate(q.value(i).toDate()); };
        auto tx = [&](int i) { return q.isNull(i) ? QStringLiteral("-") : q.value(i).toString(); };
        while (q.next())
            r << QStringList{tx(0), n(1), n(2), n(3), n(4), dt(5), dt(6), dt(7), tx(8), tx(9), tx(10), dt(11)}.join(
                QLatin1Char('|'));
        return r;
    }
};

BaixaPagar baixa(qint64 lanc, const char *desconto, const char *juros, const char *pago)
{
    BaixaPagar b;
    b.lanc = lanc;
    b.desconto = dec(desconto);
    b.juros = dec(juros);
    b.pago = dec(pago);
    b.pagamento = kHoje.addDays(-1);
    b.hoje = kHoje;
    return b;
}

} // namespace

TEST(BaixaPagar, ChecagensEProposta)
{
    EXPECT_EQ(verificarBaixaPagar(QDate(), QString(), 0), kMsgInformeDataPagto);
    EXPECT_EQ(verificarBaixaPagar(kHoje, QStringLiteral(" "), 0), kMsgInformeFornecedor);
    EXPECT_EQ(verificarBaixaPagar(kHoje, QStringLiteral("7"), 0), qv::finance::settlement::kMsgNenhumaParcela);
    EXPECT_FALSE(verificarBaixaPagar(kHoje, QStringLiteral("7"), 12));

    struct Caso
    {
        const char *desconto, *pago;
        const char *restante;   // nullptr: settled in full
        bool avisoDesconto;
    };
    const std::vector<Caso> casos{
        {"10", "90", nullptr, false},
        {"10", "50", "40,00", true},
        {"0", "50", "50,00", false},
        {"0", "100", nullptr, false},
        {"0", "150", nullptr, false},
        {"0", "99,99", "0,01", false},
    };
    for (const auto &c : casos) {
        const auto p = restanteProposto(dec("100"), kHoje, QStringLiteral("2"), dec(c.desconto), dec(c.pago));
        ASSERT_EQ(p.has_value(), c.restante != nullptr) << c.desconto << ' ' << c.pago;
        if (p) {
            EXPECT_EQ(qv::formatNumber(p->restante), QString::fromLatin1(c.restante));
            EXPECT_EQ(p->comDesconto, c.avisoDesconto);
            EXPECT_EQ(qv::formatNumber(p->aPagar), QStringLiteral("100,00"));
            EXPECT_EQ(p->numeroParcela, QStringLiteral("2"));
        }
    }
    EXPECT_EQ(qv::formatNumber(diferencaPago(dec("100"), dec("10"), dec("50"))), QStringLiteral("-40,00"));
}

TEST(BaixaPagar, GravaComOuSemRestante)
{
    struct Caso
    {
        const char *desconto, *juros, *pago;
        bool comRestante;
        QStringList linhas;
    };
    const QString aberta = QStringLiteral("|17/06/2025|18/06/2025|10/06/2025|NF 1234|MERCADORIA|-|10/06/2025");
    const std::vector<Caso> casos{
        {"10", "0", "90", false, {QStringLiteral("1|100,00|10,00|0,00|90,00") + aberta}},
        {"0", "5", "100", false, {QStringLiteral("1|100,00|0,00|5,00|100,00") + aberta}},
        {"0", "0", "130", false, {QStringLiteral("1|100,00|0,00|0,00|130,00") + aberta}},
        {"10",
         "0",
         "50",
         true,
         {QStringLiteral("1|100,00|10,00|0,00|50,00") + aberta,
          QStringLiteral("1A|40,00|-|-|-|-|-|10/07/2025|NF 1234|MERCADORIA|Resto da parcela que venceu dia: "
                         "10/06/2025|18/06/2025")}},
    };
    for (const auto &c : casos) {
        Loja loja;
        const qint64 lanc = loja.parcela();
        auto b = baixa(lanc, c.desconto, c.juros, c.pago);
        if (c.comRestante) {
            const auto p = restanteProposto(dec("100"), QDate(2025, 6, 10), QStringLiteral("1"), b.desconto, b.pago);
            ASSERT_TRUE(p);
            b.restante = RestanteConfirmado{p->restante, QDate(2025, 7, 10), QStringLiteral("1A")};
        }
        EXPECT_EQ(gravarBaixaPagar(loja.c, b), ResultadoBaixaPagar::Gravada);
        EXPECT_EQ(loja.linhas(), c.linhas) << c.pago;
        // the settled row stays listed today, not tomorrow; the remainder is listed open
        EXPECT_EQ(listarBaixaPagar(loja.c, 7, QString(), kHoje).size(), c.comRestante ? 2u : 1u);
        EXPECT_EQ(listarBaixaPagar(loja.c, 7, QString(), kHoje.addDays(1)).size(), c.comRestante ? 1u : 0u);
        // confirming again writes nothing: no second settlement, no second remainder
        auto outra = b;
        outra.pago = dec("1");
        EXPECT_EQ(gravarBaixaPagar(loja.c, outra), ResultadoBaixaPagar::JaBaixada);
        EXPECT_EQ(loja.linhas(), c.linhas) << c.pago;
    }
}

TEST(BaixaPagar, ListaPorDocumentoEFalhaNaoGravaNada)
{
    Loja loja;
    const qint64 a = loja.parcela("1", "100", "NF 1");
    loja.parcela("2", "100", "NF 1");
    loja.parcela("1", "70", "NF 2");
    loja.parcela("1", "70", nullptr);
    EXPECT_EQ(listarBaixaPagar(loja.c, 7, QString(), kHoje).size(), 4u);
    const auto so = listarBaixaPagar(loja.c, 7, QStringLiteral(" NF 1 "), kHoje);
    ASSERT_EQ(so.size(), 2u);
    EXPECT_EQ(so[0].nomeFornecedor, QStringLiteral("DISTRIBUIDORA SÃO JOÃO"));
    EXPECT_TRUE(listarBaixaPagar(loja.c, 8, QString(), kHoje).empty());

    // a remainder whose write fails leaves the instalment open
    const QStringList antes = loja.linhas();
    auto b = baixa(a, "0", "0", "40");
    b.restante = RestanteConfirmado{dec("60"), QDate(2025, 7, 10), QStringLiteral("1AAA")};   // too long for the column
    EXPECT_THROW(gravarBaixaPagar(loja.c, b), qv::db::DbError);
    EXPECT_EQ(loja.linhas(), antes);
    EXPECT_EQ(gravarBaixaPagar(loja.c, baixa(999999, "0", "0", "1")), ResultadoBaixaPagar::ParcelaSumiu);
}

TEST(BaixaPagar, DuasEstacoesBaixamUmaVez)
{
    Loja loja;
    const qint64 lanc = loja.parcela();
    qv::db::Connection outra = loja.t.db.openConnection();
    ResultadoBaixaPagar r2{};
    {
        // till 1 holds its row locked while till 2 tries: till 2 waits, then finds it settled
        qv::db::Transaction tr(loja.c);
        qv::db::execute(tr, QStringLiteral("UPDATE PAGAR SET TOTAL_PAG = 100, DATAPAG_PAG = :D, DATA_BAIXA_PAG = :D "
                                           "WHERE LANC_PAG = :L"),
                        {{QStringLiteral("D"), kHoje}, {QStringLiteral("L"), lanc}});
        std::thread outraCaixa([&] {
            auto b = baixa(lanc, "0", "0", "40");
            b.restante = RestanteConfirmado{dec("60"), QDate(2025, 7, 10), QStringLiteral("1A")};
            r2 = gravarBaixaPagar(outra, b);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        tr.commit();
        outraCaixa.join();
    }
    EXPECT_EQ(r2, ResultadoBaixaPagar::JaBaixada);
    const QStringList l = loja.linhas();
    ASSERT_EQ(l.size(), 1);
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("1|100,00|-|-|100,00|18/06/2025"))) << l[0].toStdString();
}

TEST(BaixaPagar, RetirarBaixa)
{
    Loja loja;
    const QString reaberta = QStringLiteral("1|100,00|0,00|0,00|0,00|-|-|10/06/2025|NF 1234|MERCADORIA|-|10/06/2025");
    // without remainder
    const qint64 a = loja.parcela();
    ASSERT_EQ(gravarBaixaPagar(loja.c, baixa(a, "0", "5", "105")), ResultadoBaixaPagar::Gravada);
    auto r = retirarBaixaPagar(loja.c, a);
    EXPECT_EQ(r.estado, ResultadoRetirada::Estado::Retirada);
    EXPECT_TRUE(r.restante.isEmpty());
    EXPECT_EQ(loja.linhas(), QStringList{reaberta});

    // with its open remainder: both go; a like remainder of another document stays
    auto b = baixa(a, "0", "0", "60");
    b.restante = RestanteConfirmado{dec("40"), QDate(2025, 7, 10), QStringLiteral("1A")};
    ASSERT_EQ(gravarBaixaPagar(loja.c, b), ResultadoBaixaPagar::Gravada);
    const qint64 outroDoc = loja.parcela("1", "100", "NF 9");
    auto bo = baixa(outroDoc, "0", "0", "60");
    bo.restante = RestanteConfirmado{dec("40"), QDate(2025, 7, 10), QStringLiteral("1A")};
    ASSERT_EQ(gravarBaixaPagar(loja.c, bo), ResultadoBaixaPagar::Gravada);
    ASSERT_EQ(loja.linhas().size(), 4);
    r = retirarBaixaPagar(loja.c, a);
    EXPECT_EQ(r.estado, ResultadoRetirada::Estado::Retirada);
    EXPECT_EQ(r.restante, QStringLiteral("1A"));
    const QStringList depois = loja.linhas();
    ASSERT_EQ(depois.size(), 3);
    EXPECT_EQ(depois[0], reaberta);
    EXPECT_TRUE(depois[1].startsWith(QStringLiteral("1|100,00|0,00|0,00|60,00|17/06/2025|18/06/2025|10/06/2025|NF 9")));
    EXPECT_TRUE(depois[2].startsWith(QStringLiteral("1A|40,00|-|-|-|-|-|10/07/2025|NF 9")));

    // the remainder settled: refused, nothing changed
    QStringList ultimos = loja.linhas();
    const auto lista = listarBaixaPagar(loja.c, 7, QStringLiteral("NF 9"), kHoje);
    ASSERT_EQ(lista.size(), 2u);
    ASSERT_EQ(lista[1].parcela, QStringLiteral("1A"));
    ASSERT_EQ(gravarBaixaPagar(loja.c, baixa(lista[1].lanc, "0", "0", "40")), ResultadoBaixaPagar::Gravada);
    ultimos = loja.linhas();
    r = retirarBaixaPagar(loja.c, outroDoc);
    EXPECT_EQ(r.estado, ResultadoRetirada::Estado::RestantePago);
    EXPECT_EQ(r.mensagem(), QStringLiteral("Retire antes a baixa da parcela restante 1A!"));
    EXPECT_EQ(loja.linhas(), ultimos);
    EXPECT_EQ(retirarBaixaPagar(loja.c, 999999).estado, ResultadoRetirada::Estado::ParcelaSumiu);
}
