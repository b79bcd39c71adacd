// Card sales and card receivables: the instalments a month receives (gross, net, k/N, the
// day), the card entry's checks and row, and the printed lists read back as text.
#include "qv/datamodule/testing.h"
#include "qv/db/clientdataset.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/cards/cardentry.h"
#include "qv/finance/cards/cardreceivables.h"
#include "qv/finance/cards/chequesearch.h"
#include "qv/finance/cards/relatorioscartoes.h"
#include "qv/format.h"
#include "textorelatorio.h"

#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace qv::finance::cards;

namespace {

qv::Decimal reais(const char *s)
{
    return *qv::Decimal::parse(QString::fromLatin1(s));
}

struct Loja
{
    qv::datamodule::TestDataModule t;
    qv::db::Connection &c = t.dm.CONEX;
    qint64 visa = 0, master = 0;

    Loja()
    {
        visa = cartao("VISA", "5", "4", "2");
        master = cartao("MASTER", "3", "2,5", "1");
    }
    qint64 cartao(const char *nome, const char *venc, const char *parc, const char *deb)
    {
        qv::db::Transaction tr(c);
        const QVariant id = qv::db::selectValue(
            tr, QStringLiteral("INSERT INTO CARTOES (NOME_CART, DESC_NO_VENC, DESC_NO_PARC, DESC_NO_DEB) "
                               "VALUES (:N, :V, :P, :D) RETURNING AUTCOD_CART"),
            {{QStringLiteral("N"), QString::fromLatin1(nome)}, {QStringLiteral("V"), reais(venc).toDouble()},
             {QStringLiteral("P"), reais(parc).toDouble()}, {QStringLiteral("D"), reais(deb).toDouble()}});
        tr.commit();
        return id.toLongLong();
    }
    void venda(qint64 cod, const char *nome, QDate emissao, const char *valor, int n, const char *tipo, int pedido = 1)
    {
        c.exec(QStringLiteral("INSERT INTO CTL_CARTAO (PED_VEND_CCART, EMISSAO_CCART, NOMECAR_CCART, VALOR_CCART, "
                              "N_PARC_CCART, COD_CART, TIPO_CCART) VALUES (:P, :E, :N, :V, :K, :C, :T)"),
               {{QStringLiteral("P"), pedido}, {QStringLiteral("E"), emissao}, {QStringLiteral("N"), QString::fromLatin1(nome)},
                {QStringLiteral("V"), reais(valor).toDouble()}, {QStringLiteral("K"), n}, {QStringLiteral("C"), cod},
                {QStringLiteral("T"), tipo ? QVariant(QString::fromLatin1(tipo)) : QVariant()}});
    }
};

// "card parc gross net day" per row
QStringList linhas(const RecebimentosMes &r)
{
    QStringList out;
    for (const auto &p : r.linhas)
        out << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(p.cartao, p.parc, qv::formatNumber(p.bruto), qv::formatNumber(p.liquido), qv::formatDate(p.entraEm));
    return out;
}

} // namespace

TEST(RecebimentosCartao, ParcelaCalculada)
{
    struct Caso
    {
        const char *emissao;
        const char *valor;
        int n;
        const char *tipo;
        int mes, ano;
        const char *parc, *bruto, *liquido, *entra;
    };
    // fees: 5 % in one instalment, 4 % per instalment, 2 % debit
    const std::vector<Caso> casos{
        {"15/11/2025", "300", 3, "C", 12, 2025, "1/3", "100,00", "96,00", "15/12/2025"},
        {"15/11/2025", "300", 3, "C", 1, 2026, "2/3", "100,00", "96,00", "15/01/2026"},
        {"15/11/2025", "300", 3, "C", 2, 2026, "3/3", "100,00", "96,00", "15/02/2026"},
        {"31/01/2025", "200", 1, "C", 2, 2025, "1/1", "200,00", "190,00", "28/02/2025"},
        {"31/01/2024", "200", 1, "C", 2, 2024, "1/1", "200,00", "190,00", "29/02/2024"},
        {"10/03/2025", "50", 1, "D", 3, 2025, "0/1", "50,00", "49,00", "11/03/2025"},
        {"30/04/2025", "50", 1, "D", 4, 2025, "0/1", "50,00", "49,00", "30/04/2025"},
        {"31/03/2025", "50", 1, "D", 3, 2025, "0/1", "50,00", "49,00", "31/03/2025"},
        {"15/03/2025", "1800", 18, "C", 4, 2026, "13/18", "100,00", "96,00", "15/04/2026"},
        {"31/10/2025", "100", 3, nullptr, 11, 2025, "1/3", "33,34", "32,01", "30/11/2025"},
        {"31/10/2025", "100", 3, nullptr, 12, 2025, "2/3", "33,33", "32,00", "30/12/2025"},
        {"30/12/2025", "100", 3, "C", 2, 2026, "2/3", "33,33", "32,00", "28/02/2026"},
    };
    for (const auto &c : casos) {
        ParcelaCartao p;
        p.emissao = *qv::parseDate(QString::fromLatin1(c.emissao));
        p.valor = reais(c.valor);
        p.parcelas = c.n;
        p.tipo = c.tipo ? QString::fromLatin1(c.tipo) : QString();
        p.descVenc = qv::Decimal(5);
        p.descParc = qv::Decimal(4);
        p.descDeb = qv::Decimal(2);
        calcularParcela(p, c.mes, c.ano);
        EXPECT_EQ(p.parc, QString::fromLatin1(c.parc)) << c.emissao << " " << c.mes;
        EXPECT_EQ(qv::formatNumber(p.bruto), QString::fromLatin1(c.bruto)) << c.emissao << " " << c.mes;
        EXPECT_EQ(qv::formatNumber(p.liquido), QString::fromLatin1(c.liquido)) << c.emissao << " " << c.mes;
        EXPECT_EQ(qv::formatDate(p.entraEm), QString::fromLatin1(c.entra)) << c.emissao << " " << c.mes;
    }
    // the instalments of 100,00 in 3 add up to the sale
    EXPECT_EQ(brutoDaParcela(reais("100"), 3, 1) + brutoDaParcela(reais("100"), 3, 2) + brutoDaParcela(reais("100"), 3, 3),
              reais("100"));
}

// A month of credit is read in parts of its 18 months and merged: the list comes in the
// order the one statement sorts it (card in binary order, day, issue date, key).
TEST(RecebimentosCartao, PartesJuntasNaOrdemDoComando)
{
    Loja l;
    const qint64 banri = l.cartao("banri", "1", "1", "1"), elo = l.cartao("ELO", "1", "1", "1");
    const std::pair<qint64, const char *> cartoes[] = {{l.visa, "VISA"}, {l.master, "MASTER"}, {banri, "banri"}, {elo, "ELO"}};
    int pedido = 1;
    for (int m = 0; m < 20; ++m)
        for (int k = 0; k < 4; ++k) {
            const auto &[cod, nome] = cartoes[(m + k) % 4];
            l.venda(cod, nome, QDate(2024, 4, 1).addMonths(m).addDays((m * 7 + k * 11) % 28), "180", 18 - k, "C", pedido++);
        }
    const auto mes = recebimentosDoMes(l.c, TipoRecebimento::Credito, 11, 2025);

    QList<qint64> esperado;
    qv::db::Transaction tr(l.c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, sqlRecebimentos(TipoRecebimento::Credito, false));
    q.bindAll({{QStringLiteral("DE"), QDate(2024, 5, 1)}, {QStringLiteral("ATE"), QDate(2025, 11, 1)},
               {QStringLiteral("T"), 12 * 2025 + 11}});
    while (q.next())
        esperado << q.value(0).toLongLong();
    tr.commit();
    QList<qint64> lidos;
    qv::Decimal soma;
    for (const auto &p : mes.linhas) {
        lidos << p.autcod;
        soma += p.liquido;
    }
    EXPECT_GT(esperado.size(), 40);
    EXPECT_EQ(lidos, esperado);
    EXPECT_EQ(mes.total, soma);
}

TEST(RecebimentosCartao, MesDeCreditoEDebito)
{
    Loja l;
    l.venda(l.visa, "VISA", QDate(2025, 11, 15), "300", 3, "C", 10);
    l.venda(l.master, "MASTER", QDate(2025, 11, 20), "100", 3, "C", 11);
    l.venda(l.visa, "VISA", QDate(2025, 12, 5), "80", 1, "D", 12);       // debit: only December's debit search
    l.venda(l.visa, "VISA", QDate(2025, 11, 30), "90", 1, nullptr, 13);  // no type: credit
    l.venda(l.visa, "VISA", QDate(2024, 3, 1), "1800", 18, "C", 14);     // 18 instalments up to September 2025
    l.venda(999, "SUMIDO", QDate(2025, 11, 10), "500", 2, "C", 15);      // a card missing from CARTOES

    const auto dez = recebimentosDoMes(l.c, TipoRecebimento::Credito, 12, 2025);
    EXPECT_EQ(linhas(dez), (QStringList{"MASTER 1/3 33,34 32,51 20/12/2025", "VISA 1/3 100,00 96,00 15/12/2025",
                                        "VISA 1/1 90,00 85,50 30/12/2025"}));
    EXPECT_EQ(qv::formatNumber(dez.total), QStringLiteral("214,01"));
    EXPECT_EQ(totalMes(l.c, TipoRecebimento::Credito, 12, 2025), dez.total);

    const auto soVisa = recebimentosDoMes(l.c, TipoRecebimento::Credito, 12, 2025, QStringLiteral("VISA"));
    EXPECT_EQ(soVisa.linhas.size(), 2u);
    EXPECT_EQ(qv::formatNumber(soVisa.total), QStringLiteral("181,50"));

    EXPECT_EQ(linhas(recebimentosDoMes(l.c, TipoRecebimento::Debito, 12, 2025)),
              QStringList{"VISA 0/1 80,00 78,40 06/12/2025"});
    EXPECT_TRUE(recebimentosDoMes(l.c, TipoRecebimento::Debito, 11, 2025).linhas.empty());

    // the long sale: 18/18 in September 2025, nothing in October
    EXPECT_EQ(linhas(recebimentosDoMes(l.c, TipoRecebimento::Credito, 9, 2025)),
              QStringList{"VISA 18/18 100,00 96,00 01/09/2025"});
    EXPECT_EQ(linhas(recebimentosDoMes(l.c, TipoRecebimento::Credito, 4, 2025)),
              QStringList{"VISA 13/18 100,00 96,00 01/04/2025"});
    EXPECT_TRUE(recebimentosDoMes(l.c, TipoRecebimento::Credito, 10, 2025).linhas.empty());
    EXPECT_EQ(textoTotal(recebimentosDoMes(l.c, TipoRecebimento::Credito, 10, 2025).total), QStringLiteral("R$ 0,00"));

    // the list the grid, the export and the report read
    qv::db::ClientDataset cds;
    preencherLista(cds, dez.linhas);
    ASSERT_EQ(cds.recordCount(), 3);
    EXPECT_EQ(qv::db::toDecimal(cds.sum(QStringLiteral("VlrLiquido"))), dez.total);
    const auto texto = textoPdf(*relatorioRecCartao(cds, QStringLiteral("LOJA DO TESTE"), QStringLiteral("DEZEMBRO/2025"),
                                                    QStringLiteral("Crédito"), textoTotal(dez.total),
                                                    QStringLiteral("LOJA DO TESTE LTDA")));
    compararComEsperado(texto, "rec_cartao.txt");
}

TEST(LancamentoCartao, VerificacoesGravacaoEVendasDoMes)
{
    LancamentoCartao l;
    struct Passo
    {
        std::function<void()> mudar;
        QString mensagem;
    };
    const std::vector<Passo> passos{
        {[] {}, kMsgSemTipo},
        {[&] { l.tipo = QStringLiteral("D"); l.parcelas = 2; }, kMsgDebitoParcelado},
        {[&] { l.tipo = QStringLiteral("C"); }, kMsgSemCartao},
        {[&] { l.cartao = QStringLiteral("VISA"); l.parcelas = 0; }, kMsgSemParcelas},
        {[&] { l.parcelas = 3; }, kMsgSemValorCartao},
        {[&] { l.valor = reais("120,50"); }, QString()},
    };
    for (const auto &p : passos) {
        p.mudar();
        const auto r = verificarLancamento(l);
        EXPECT_EQ(r ? r->mensagem : QString(), p.mensagem);
    }
    EXPECT_TRUE(verificarLancamento(l) == std::nullopt);

    Loja loja;
    l.codCartao = QString::number(loja.visa);
    l.pedido = QStringLiteral(" 77 ");
    l.proprietario = QStringLiteral("ANA");
    const QDate hoje(2025, 11, 15);
    gravarLancamento(loja.c, l, hoje);            // no issue date: today
    l.emissao = QDate(2025, 10, 31);
    l.tipo = QStringLiteral("D");
    l.parcelas = 1;
    l.pedido.clear();
    gravarLancamento(loja.c, l, hoje);
    loja.venda(loja.master, "MASTER", QDate(2025, 11, 30), "10", 1, "D");

    qv::db::ClientDataset cds;
    EXPECT_EQ(qv::formatNumber(abrirVendasMes(cds, loja.c, 11, 2025, kTodos)), QStringLiteral("130,50"));
    ASSERT_EQ(cds.recordCount(), 2);
    EXPECT_EQ(cds.value(QStringLiteral("PED_VEND_CCART")).toInt(), 77);
    EXPECT_EQ(cds.value(QStringLiteral("COD_CART")).toLongLong(), loja.visa);
    EXPECT_EQ(cds.value(QStringLiteral("N_PARC_CCART")).toInt(), 3);
    EXPECT_EQ(qv::formatNumber(abrirVendasMes(cds, loja.c, 11, 2025, QStringLiteral("MASTER"))), QStringLiteral("10,00"));
    EXPECT_EQ(qv::formatNumber(abrirVendasMes(cds, loja.c, 10, 2025, kTodos)), QStringLiteral("120,50"));
    EXPECT_EQ(cds.value(QStringLiteral("PED_VEND_CCART")).toInt(), 0);
    EXPECT_EQ(abrirVendasMes(cds, loja.c, 9, 2025, kTodos), qv::Decimal());

    abrirVendasMes(cds, loja.c, 11, 2025, kTodos, QStringLiteral("VALOR_CCART DESC"));
    EXPECT_EQ(cds.value(QStringLiteral("VALOR_CCART")).toDouble(), 120.5);
    const auto texto = textoPdf(*relatorioVendasCartao(cds, QStringLiteral("LOJA DO TESTE"), QStringLiteral("NOVEMBRO/2025"),
                                                       QStringLiteral("LOJA DO TESTE LTDA")));
    compararComEsperado(texto, "vendas_cartao.txt");

    excluirVendas(loja.c, {cds.value(QStringLiteral("AUTCOD_CCART")).toLongLong()});
    EXPECT_EQ(qv::formatNumber(abrirVendasMes(cds, loja.c, 11, 2025, kTodos)), QStringLiteral("10,00"));
}
