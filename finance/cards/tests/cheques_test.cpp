// Post-dated cheques: a registration series (numbers, monthly dates, one transaction), the
// list's searches with "Bom para Hoje", and the status commands of the popup, on a real
// database.
#include "qv/datamodule/testing.h"
#include "qv/db/clientdataset.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/cards/chequesearch.h"
#include "qv/finance/cards/chequeseries.h"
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

QStringList colunaTexto(qv::db::Connection &c, const QString &sql, const QVariantMap &p = {})
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, sql);
    q.bindAll(p);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QDate d(const char *s)
{
    return *qv::parseDate(QString::fromLatin1(s));
}

SerieCheques serie(const char *primeiraData, int n, const char *numero = "000123")
{
    SerieCheques s;
    s.pedido = QStringLiteral("42");
    s.emissao = d("10/01/2025");
    s.proprietario = QStringLiteral("JOSÉ DA SILVA");
    s.valor = qv::Decimal::fromScaled(15050, 2);
    s.banco = QStringLiteral("BANCO DO BRASIL");
    s.bomPara = d(primeiraData);
    s.numero = QString::fromLatin1(numero);
    s.quantidade = n;
    s.fone = QStringLiteral("(11) 5555-0000");
    return s;
}

} // namespace

TEST(SerieCheques, NumerosEDatasMesAMes)
{
    struct Caso
    {
        const char *primeira;
        int n;
        const char *numero;
        QStringList datas;
        QStringList numeros;
    };
    const std::vector<Caso> casos{
        {"31/01/2025", 5, "000123", {"31/01/2025", "28/02/2025", "31/03/2025", "30/04/2025", "31/05/2025"},
         {"123", "124", "125", "126", "127"}},
        {"31/01/2024", 3, "000123", {"31/01/2024", "29/02/2024", "31/03/2024"}, {"123", "124", "125"}},
        {"30/11/2025", 3, "9", {"30/11/2025", "30/12/2025", "30/01/2026"}, {"9", "10", "11"}},   // across the year end
        {"15/06/2025", 1, "77", {"15/06/2025"}, {"77"}},
        {"29/01/2025", 2, "", {"29/01/2025", "28/02/2025"}, {"", ""}},                     // no number given
    };
    for (const auto &c : casos) {
        const auto cheques = chequesDaSerie(serie(c.primeira, c.n, c.numero));
        QStringList datas, numeros;
        for (const auto &ch : cheques) {
            datas << qv::formatDate(ch.bomPara);
            numeros << ch.numero;
        }
        EXPECT_EQ(datas, c.datas) << c.primeira;
        EXPECT_EQ(numeros, c.numeros) << c.primeira;
    }
}

TEST(SerieCheques, VerificacoesNaOrdem)
{
    SerieCheques s = serie("31/01/2025", 2);
    s.banco.clear();
    s.valor = qv::Decimal();
    s.bomPara = QDate();
    EXPECT_EQ(verificarSerie(s)->mensagem, kMsgSemBanco);
    s.banco = QStringLiteral("ITAÚ");
    EXPECT_EQ(verificarSerie(s)->mensagem, kMsgSemValor);
    s.valor = qv::Decimal(10);
    EXPECT_EQ(verificarSerie(s)->mensagem, kMsgSemData);
    s.bomPara = d("01/02/2025");
    EXPECT_FALSE(verificarSerie(s));
}

TEST(SerieCheques, GravaTodaASerieOuNada)
{
    qv::datamodule::TestDataModule t;
    auto &c = t.dm.CONEX;
    gravarSerie(c, serie("31/01/2025", 5));
    EXPECT_EQ(colunaTexto(c, QStringLiteral("SELECT N_CHQ || '|' || BOMPARA_CHQ || '|' || CAST(VALOR_CHQ AS NUMERIC(12,2)) || '|' || "
                                            "PED_VEND_CHQ || '|' || CODCLI_CHQ || '|' || COALESCE(STATUS_CHQ, '-') "
                                            "FROM CHEQUES_PRE ORDER BY BOMPARA_CHQ")),
              (QStringList{"123|2025-01-31|150.50|42|0|-", "124|2025-02-28|150.50|42|0|-", "125|2025-03-31|150.50|42|0|-",
                           "126|2025-04-30|150.50|42|0|-", "127|2025-05-31|150.50|42|0|-"}));

    // the third insert of the next series fails: none of its cheques stays
    c.exec(QStringLiteral("CREATE TRIGGER T_FALHA FOR CHEQUES_PRE BEFORE INSERT AS BEGIN "
                          "IF (NEW.N_CHQ = '503') THEN NEW.VALOR_CHQ = 1 / 0; END"));
    EXPECT_THROW(gravarSerie(c, serie("10/03/2025", 4, "501")), qv::db::DbError);
    EXPECT_EQ(colunaTexto(c, QStringLiteral("SELECT COUNT(*) FROM CHEQUES_PRE")), QStringList{"5"});
}

namespace {

// Cheques in every state around a fixed today; the owner names them.
struct Carteira
{
    qv::datamodule::TestDataModule t;
    qv::db::Connection &c = t.dm.CONEX;
    const QDate hoje{2025, 6, 18};

    void cheque(const char *nome, QDate bomPara, const char *status = nullptr, QDate postado = {}, QDate compen = {},
                QDate emissao = {}, int valor = 100, int pedido = 7, const char *banco = "ITAÚ")
    {
        c.exec(QStringLiteral("INSERT INTO CHEQUES_PRE (PROPRI_CHQ, BOMPARA_CHQ, STATUS_CHQ, DATA_POSTADO, DATA_COMPEN, "
                              "EMISSAO_CHQ, VALOR_CHQ, PED_VEND_CHQ, BANCO) VALUES (:N, :B, :S, :P, :C, :E, :V, :PED, :BA)"),
               {{QStringLiteral("N"), QString::fromUtf8(nome)},
                {QStringLiteral("B"), bomPara},
                {QStringLiteral("S"), status ? QVariant(QString::fromUtf8(status)) : QVariant()},
                {QStringLiteral("P"), postado.isValid() ? QVariant(postado) : QVariant()},
                {QStringLiteral("C"), compen.isValid() ? QVariant(compen) : QVariant()},
                {QStringLiteral("E"), emissao.isValid() ? QVariant(emissao) : QVariant(hoje.addDays(-30))},
                {QStringLiteral("V"), valor},
                {QStringLiteral("PED"), pedido},
                {QStringLiteral("BA"), QString::fromUtf8(banco)}});
    }

    Carteira()
    {
        cheque("VENCEU ONTEM", hoje.addDays(-1));
        cheque("VENCE HOJE", hoje, nullptr, {}, {}, {}, 250);
        cheque("VENCE AMANHA", hoje.addDays(1));
        cheque("COMPENSOU HOJE", hoje.addDays(-5), "Compensado", hoje, hoje);
        cheque("COMPENSOU ONTEM", hoje.addDays(-5), "Compensado", hoje.addDays(-1), hoje.addDays(-1));
        cheque("DEPOSITADO ONTEM", hoje.addDays(-3), "Depositado", hoje.addDays(-1));
        cheque("DEPOSITADO 2 DIAS", hoje.addDays(-3), "Depositado", hoje.addDays(-2));
        cheque("DEPOSITADO 3 DIAS", hoje.addDays(-3), "Depositado", hoje.addDays(-3));
        cheque("DEVOLVIDO", hoje.addDays(-10), "Devolvido", hoje.addDays(-4));
        cheque("NAO COMPENSOU", hoje.addDays(-40), "Não Compensou", hoje.addDays(-4));
    }

    QStringList donos(const ConsultaCheques &q, qv::Decimal *total = nullptr)
    {
        qv::db::ClientDataset cds;
        const qv::Decimal tot = abrirCheques(cds, c, q);
        if (total)
            *total = tot;
        QStringList out;
        for (cds.first(); !cds.eof(); cds.next())
            out << cds.value(QStringLiteral("PROPRI_CHQ")).toString();
        out.sort();
        return out;
    }
};

} // namespace

TEST(PesquisaCheques, BomParaHojeEPorTipo)
{
    Carteira k;
    qv::Decimal total;
    EXPECT_EQ(k.donos(consultaBomParaHoje(k.hoje), &total),
              (QStringList{"COMPENSOU HOJE", "DEPOSITADO 2 DIAS", "DEPOSITADO 3 DIAS", "VENCE HOJE", "VENCEU ONTEM"}));
    EXPECT_EQ(textoTotal(total), QStringLiteral("R$ 650,00"));
    {
        qv::db::ClientDataset cds;
        abrirCheques(cds, k.c, consultaBomParaHoje(k.hoje));
        const QString titulo = tituloRelatorioCheques(TipoPesquisaCheque::BomEntre);
        compararComEsperado(textoPdf(*relatorioCheques(cds, titulo, QStringLiteral("LOJA DO TESTE"))), "cheques_hoje.txt");
        EXPECT_EQ(tituloRelatorioCheques(TipoPesquisaCheque::NaoCompensou),
                  QStringLiteral("RELATÓRIO DE CHEQUES QUE NÃO COMPENSARAM ( após várias devoluções )"));
    }

    const QDate de = k.hoje.addDays(-4), ate = k.hoje;
    struct Caso
    {
        TipoPesquisaCheque tipo;
        QStringList donos;
    };
    const std::vector<Caso> casos{
        {TipoPesquisaCheque::BomEntre, {"DEPOSITADO 2 DIAS", "DEPOSITADO 3 DIAS", "DEPOSITADO ONTEM", "VENCE HOJE", "VENCEU ONTEM"}},
        {TipoPesquisaCheque::Compensado, {"COMPENSOU HOJE", "COMPENSOU ONTEM"}},
        {TipoPesquisaCheque::Depositado, {"DEPOSITADO 2 DIAS", "DEPOSITADO 3 DIAS", "DEPOSITADO ONTEM"}},
        {TipoPesquisaCheque::Devolvido, {"DEVOLVIDO"}},
        {TipoPesquisaCheque::NaoCompensou, {"NAO COMPENSOU"}},
        {TipoPesquisaCheque::EmitidoEntre, {}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(k.donos(consultaPorTipo(c.tipo, de, ate)), c.donos) << int(c.tipo);
    // both dates count; an empty result totals "R$ 0,00"
    EXPECT_EQ(k.donos(consultaPorTipo(TipoPesquisaCheque::EmitidoEntre, k.hoje.addDays(-30), k.hoje.addDays(-30))).size(), 10);
    EXPECT_EQ(k.donos(consultaPorTipo(TipoPesquisaCheque::EmitidoEntre, k.hoje, k.hoje), &total), QStringList{});
    EXPECT_EQ(textoTotal(total), QStringLiteral("R$ 0,00"));
    EXPECT_EQ(k.donos(consultaPorProprietario(QStringLiteral("  deposi "))).size(), 3);
    // a column title orders by its column; anything else leaves the statement alone
    const auto q = consultaBomParaHoje(k.hoje);
    EXPECT_TRUE(ordenada(q, QStringLiteral("VALOR_CHQ"), true).sql.endsWith(QStringLiteral("ORDER BY VALOR_CHQ DESC")));
    EXPECT_EQ(ordenada(q, QStringLiteral("1; DELETE FROM CHEQUES_PRE"), false).sql, q.sql);
}

TEST(StatusCheques, DepositosDevolucoesEExclusaoDaSerie)
{
    EXPECT_EQ(proximaVez(QString()), QStringLiteral("1ª"));
    EXPECT_EQ(proximaVez(QStringLiteral("2ª")), QStringLiteral("3ª"));
    EXPECT_EQ(proximaVez(QStringLiteral("x")), QStringLiteral("1ª"));

    Carteira k;
    const qint64 id = colunaTexto(k.c, QStringLiteral("SELECT AUTCOD_CHQ FROM CHEQUES_PRE WHERE PROPRI_CHQ = 'VENCE HOJE'"))
                          .value(0).toLongLong();
    auto linha = [&] {
        return colunaTexto(k.c, QStringLiteral("SELECT STATUS_CHQ || '|' || COALESCE(TRIM(VEZ), '') || '|' || "
                                               "COALESCE(CAST(DATA_POSTADO AS VARCHAR(10)), '') || '|' || "
                                               "COALESCE(CAST(DATA_COMPEN AS VARCHAR(10)), '') "
                                               "FROM CHEQUES_PRE WHERE AUTCOD_CHQ = :ID"),
                           {{QStringLiteral("ID"), id}})
            .value(0);
    };
    // deposited, returned, deposited again, compensated, deposited a third time
    marcarDepositado(k.c, id, k.hoje);
    EXPECT_EQ(linha(), QStringLiteral("Depositado|1ª|2025-06-18|"));
    marcarDevolvido(k.c, id, k.hoje.addDays(2));
    EXPECT_EQ(linha(), QStringLiteral("Devolvido|1ª|2025-06-20|"));
    marcarDepositado(k.c, id, k.hoje.addDays(3));
    marcarCompensado(k.c, id, k.hoje.addDays(5));
    EXPECT_EQ(linha(), QStringLiteral("Compensado|2ª|2025-06-23|2025-06-23"));
    marcarDepositado(k.c, id, k.hoje.addDays(6));
    EXPECT_EQ(linha(), QStringLiteral("Depositado|3ª|2025-06-24|"));
    marcarNaoCompensou(k.c, id, k.hoje.addDays(9));
    EXPECT_EQ(linha(), QStringLiteral("Não Compensou|3ª|2025-06-27|"));

    // one series: order 90, BRADESCO, MARIA, issued on the 1st; the neighbours differ in one field each
    const QDate em(2025, 6, 1);
    for (int i = 0; i < 3; ++i)
        k.cheque("MARIA", em.addMonths(i), nullptr, {}, {}, em, 100, 90, "BRADESCO");
    k.cheque("MARIA", em, nullptr, {}, {}, em, 100, 91, "BRADESCO");
    k.cheque("MARIA", em, nullptr, {}, {}, em, 100, 90, "ITAÚ");
    k.cheque("MARIA SOUZA", em, nullptr, {}, {}, em, 100, 90, "BRADESCO");
    k.cheque("MARIA", em, nullptr, {}, {}, em.addDays(1), 100, 90, "BRADESCO");
    const qint64 umDaSerie =
        colunaTexto(k.c, QStringLiteral("SELECT MIN(AUTCOD_CHQ) FROM CHEQUES_PRE WHERE PED_VEND_CHQ = 90 AND "
                                        "BANCO = 'BRADESCO' AND PROPRI_CHQ = 'MARIA' AND EMISSAO_CHQ = '2025-06-01'"))
            .value(0).toLongLong();
    EXPECT_EQ(excluirSerie(k.c, umDaSerie), 3);
    EXPECT_EQ(colunaTexto(k.c, QStringLiteral("SELECT COUNT(*) FROM CHEQUES_PRE WHERE PROPRI_CHQ STARTING WITH 'MARIA'")),
              QStringList{"4"});
    excluirCheque(k.c, id);
    EXPECT_EQ(colunaTexto(k.c, QStringLiteral("SELECT COUNT(*) FROM CHEQUES_PRE")), QStringList{"13"});
}
