// The general list of payables on a real database: the statement of each option and category
// with its rows and sums, the down payments never listed, the distribution's bars, the month
// period, the summaries by payment kind and a statement of the caller's own read by name.
#include "movimentogeral.h"

#include "qv/datamodule/testing.h"
#include "qv/finance/common/distribuicao.h"
#include "qv/finance/common/totaisselecao.h"
#include "qv/db/types.h"
#include "qv/finance/payables/payablesgenerallist.h"
#include "qv/format.h"

#include <gtest/gtest.h>

using namespace qv::finance::payables;
using namespace pagartest;

namespace {

QString reais(qv::Decimal v)
{
    return qv::formatNumber(v);
}

QStringList documentos(const qv::db::ClientDataset &cds)
{
    QStringList r;
    for (int i = 0; i < cds.recordCount(); ++i)
        r << cds.valueAt(i, cds.fieldIndex(QStringLiteral("N_DOC_PAG"))).toString();
    return r;
}

struct GeralPagar : ::testing::Test
{
    qv::datamodule::TestDataModule t;
    void SetUp() override
    {
        t.dm.CONEX.exec(QStringLiteral("INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR) VALUES (7, 'DISTRIBUIDORA SÃO JOÃO')"));
        inserirMovimentoGeral(t.dm.CONEX);
    }
};

} // namespace

TEST_F(GeralPagar, OpcaoPorCategoria)
{
    struct Caso
    {
        OpcaoGeral opcao;
        const char *categoria;
        QStringList docs;
        const char *p, *a, *d, *pp;
    };
    const Caso casos[] = {
        // open and due in the period, or paid in it; the paid one due before counts in P only
        {OpcaoGeral::TodaMovimentacao, "TODAS", {"102", "101", "103", "104"}, "250,00", "100,00", "25,00", "50,00"},
        // one category: due in the period, open or paid (G paid after the period is listed)
        {OpcaoGeral::TodaMovimentacao, "MERCADORIA", {"101", "107"}, "80,00", "100,00", "0,00", "0,00"},
        {OpcaoGeral::JaPagas, "TODAS", {"102", "103"}, "250,00", "0,00", "0,00", "50,00"},
        {OpcaoGeral::JaPagas, "MERCADORIA", {"102"}, "200,00", "0,00", "0,00", "0,00"},
        {OpcaoGeral::APagar, "TODAS", {"101", "104"}, "0,00", "0,00", "125,00", "0,00"},
        {OpcaoGeral::APagar, "DESPESAS", {"104"}, "0,00", "0,00", "25,00", "0,00"},
    };
    PayablesGeneralList g;
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.categoria) + " " + std::to_string(int(c.opcao)));
        FiltroGeralPagar f;
        f.opcao = c.opcao;
        f.de = kJunho1;
        f.ate = kJunho30;
        f.categoria = QString::fromLatin1(c.categoria);
        f.hoje = QDate(2025, 6, 18);
        const SomasGeralPagar s = g.abrir(t.dm.CONEX, f);
        EXPECT_EQ(documentos(g.CDS_PAGGERAL()), c.docs);
        EXPECT_EQ(reais(s.pago), QString::fromLatin1(c.p));
        EXPECT_EQ(reais(s.atrasado), QString::fromLatin1(c.a));
        EXPECT_EQ(reais(s.noPrazo), QString::fromLatin1(c.d));
        EXPECT_EQ(reais(s.pagoPeriodo), QString::fromLatin1(c.pp));
        // every value is a parameter
        EXPECT_FALSE(PayablesGeneralList::consulta(f).sql.contains(QStringLiteral("2025")));
        EXPECT_FALSE(PayablesGeneralList::consulta(f).sql.contains(f.categoria));
    }
}

TEST_F(GeralPagar, OrdemPorColunaSoDaLista)
{
    FiltroGeralPagar f;
    f.de = kJunho1;
    f.ate = kJunho30;
    f.hoje = QDate(2025, 6, 18);
    PayablesGeneralList g;
    f.ordem = QStringLiteral("NOME_FOR DESC");
    g.abrir(t.dm.CONEX, f);
    EXPECT_EQ(documentos(g.CDS_PAGGERAL()), (QStringList{"101", "102", "103", "104"}));
    // anything else keeps the due-date order
    f.ordem = QStringLiteral("1; DROP TABLE PAGAR");
    EXPECT_FALSE(PayablesGeneralList::consulta(f).sql.contains(QStringLiteral("DROP")));
    g.abrir(t.dm.CONEX, f);
    EXPECT_EQ(documentos(g.CDS_PAGGERAL()), (QStringList{"102", "101", "103", "104"}));
}

TEST(DistribuicaoPagar, BarrasETextos)
{
    SomasGeralPagar s;
    s.pagoPeriodo = qv::Decimal(50);
    s.atrasado = qv::Decimal(25);
    s.noPrazo = qv::Decimal(25);
    const DistribuicaoPagar d = PayablesGeneralList::distribuicao(s);
    ASSERT_TRUE(d.calculada);
    EXPECT_EQ(d.pg.largura, 51);
    EXPECT_EQ(d.at.largura, 26);
    EXPECT_EQ(d.dp.largura, 26);
    EXPECT_EQ(d.ap.largura, 51);
    EXPECT_EQ(d.pg.rotulo, QStringLiteral("R$ 50,00 - 50%"));
    EXPECT_EQ(d.at.rotulo, QStringLiteral("R$ 25,00 - 25%"));
    EXPECT_EQ(d.dp.rotulo, QStringLiteral("R$ 25,00 - 25%"));
    EXPECT_EQ(d.ap.rotulo, QStringLiteral("R$ 50,00 - 50%"));
    // a third: 33,33 and halves to even (12,5 -> 12 pixels + 1)
    s = {};
    s.pagoPeriodo = qv::Decimal(200);
    s.noPrazo = qv::Decimal(100);
    EXPECT_EQ(PayablesGeneralList::distribuicao(s).dp.rotulo, QStringLiteral("R$ 100,00 - 33,33%"));
    EXPECT_EQ(qv::finance::barraDistribuicao(qv::Decimal(125), qv::Decimal(1000)).largura, 13);
    // paid outside the period only: T = 0, the reset state stays
    s = {};
    s.pago = qv::Decimal(80);
    const DistribuicaoPagar zero = PayablesGeneralList::distribuicao(s);
    EXPECT_FALSE(zero.calculada);
    EXPECT_EQ(zero.pg.largura, 1);
    EXPECT_EQ(zero.pg.rotulo, qv::finance::kRotuloZerado);
}

TEST(MesPequisa, UltimoDiaDoMes)
{
    struct Caso { int mes, ano; const char *de, *ate; };
    const Caso casos[] = {{2, 2024, "01/02/2024", "29/02/2024"}, {2, 2025, "01/02/2025", "28/02/2025"},
                          {2, 2000, "01/02/2000", "29/02/2000"}, {2, 1900, "01/02/1900", "28/02/1900"},
                          {4, 2025, "01/04/2025", "30/04/2025"}, {12, 2025, "01/12/2025", "31/12/2025"}};
    for (const Caso &c : casos) {
        const auto [de, ate] = qv::finance::periodoDoMes(c.mes, c.ano);
        EXPECT_EQ(qv::formatDate(de), QString::fromLatin1(c.de));
        EXPECT_EQ(qv::formatDate(ate), QString::fromLatin1(c.ate));
    }
    EXPECT_EQ(qv::finance::nomesDosMeses().at(2), QStringLiteral("MARÇO"));
}

TEST_F(GeralPagar, ResumosPorMeioDePagamento)
{
    // no category filter and the down payments included
    qv::db::ClientDataset cds;
    auto linhas = [&] {
        QStringList r;
        for (int i = 0; i < cds.recordCount(); ++i)
            r << cds.valueAt(i, cds.fieldIndex(QStringLiteral("ESPECIE_PAG"))).toString() + QLatin1Char(' ')
                     + qv::formatNumber(qv::db::toDecimal(cds.valueAt(i, cds.fieldIndex(QStringLiteral("TOTAL")))));
        r.sort();
        return r;
    };
    abrirResumoPagar(cds, t.dm.CONEX, ResumoPagar::JaPagas, kJunho1, kJunho30);
    EXPECT_EQ(linhas(), (QStringList{"Cheque 50,00", "Dinheiro 30,00", "Duplicata/Boleto 200,00"}));
    abrirResumoPagar(cds, t.dm.CONEX, ResumoPagar::APagar, kJunho1, kJunho30);
    EXPECT_EQ(linhas(), (QStringList{"Duplicata/Boleto 125,00"}));
    EXPECT_EQ(tituloResumo(ResumoPagar::JaPagas), QStringLiteral("RESUMO DE CONTAS JÁ PAGAS POR MEIO DE PAGTO"));
    EXPECT_EQ(tituloResumo(ResumoPagar::APagar), QStringLiteral("RESUMO DE CONTAS A PAGAR POR MEIO DE PAGTO"));
}

TEST_F(GeralPagar, InstrucaoPropriaLidaPorNome)
{
    // the daily reports: their own statement through the same list, fields read by name
    PayablesGeneralList g;
    g.abrir(t.dm.CONEX,
            QStringLiteral("SELECT P.COD_FOR_PAG, F.NOME_FOR, P.DESCR_PAG, P.N_DOC_PAG, P.N_PARC_PAG, P.VLR_PAG, P.VENC_PAG "
                           "FROM PAGAR P JOIN FORNECEDOR F ON F.AUTCOD_FOR = P.COD_FOR_PAG "
                           "WHERE P.VENC_PAG = :D AND P.DATAPAG_PAG IS NULL"),
            {{QStringLiteral("D"), QDate(2025, 6, 25)}});
    auto &c = g.CDS_PAGGERAL();
    ASSERT_EQ(c.recordCount(), 1);
    EXPECT_EQ(c.value(QStringLiteral("COD_FOR_PAG")).toInt(), 8);
    EXPECT_EQ(c.value(QStringLiteral("NOME_FOR")).toString(), QStringLiteral("ÁGUA E LUZ LTDA"));
    EXPECT_EQ(c.value(QStringLiteral("DESCR_PAG")).toString(), QStringLiteral("COMPRA 104"));
    EXPECT_EQ(c.value(QStringLiteral("N_DOC_PAG")).toString(), QStringLiteral("104"));
    EXPECT_EQ(c.value(QStringLiteral("N_PARC_PAG")).toString(), QStringLiteral("2"));
    EXPECT_EQ(qv::formatNumber(qv::db::toDecimal(c.value(QStringLiteral("VLR_PAG")))), QStringLiteral("25,00"));
    EXPECT_EQ(c.value(QStringLiteral("VENC_PAG")).toDate(), QDate(2025, 6, 25));
}

TEST(TotaisSelecao, QuatroCasasEMensagem)
{
    qv::finance::TotaisSelecao t;
    t.somar(qv::Decimal(100), qv::Decimal(0), qv::Decimal(0), qv::Decimal(0));
    t.somar(*qv::Decimal::parse(QStringLiteral("1234.56")), *qv::Decimal::parse(QStringLiteral("2.00005")),
            *qv::Decimal::parse(QStringLiteral("0.5")), *qv::Decimal::parse(QStringLiteral("1236.06")));
    EXPECT_EQ(t.juros.toString(), QStringLiteral("2"));   // 2,00005 rounded to 1/10000 (half to even) before the sum
    EXPECT_EQ(t.mensagem(), QStringLiteral("******* Total referente a 2 duplicatas Selecionadas *******\r\r"
                                           "Campo VALOR =====>R$ 1.334,56\rCampo JUROS =====>R$ 2,00\r"
                                           "Campo DESCONTO ==>R$ 0,50\rCampo RECEBIDO ==>R$ 1.236,06"));
}
