// The customer history's reading and reckoning on a real database: delays and their
// averages, colours, interest, the lists and their order, comments, the financial detail
// of a purchase and the sale or purchase behind an instalment.
#include "lojahistorico.h"

#include "qv/customers/history/detalhecompra.h"
#include "qv/customers/history/historicocliente.h"
#include "qv/db/clientdataset.h"
#include "qv/db/types.h"
#include "qv/format.h"
#include "qv/schema/testdatabase.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace qv::customers::history;
using qv::customers::history::teste::Loja;

namespace {

QDate dia(const char *t) { return qv::parseDate(QString::fromLatin1(t)).value_or(QDate()); }
qv::Decimal dec(const char *t) { return *qv::Decimal::parse(QString::fromLatin1(t)); }

QStringList coluna(const qv::db::ClientDataset &ds, const QString &campo)
{
    QStringList out;
    for (int i = 0; i < ds.recordCount(); ++i)
        out << ds.valueAt(i, ds.fieldIndex(campo)).toString().trimmed();
    return out;
}

} // namespace

TEST(Historico, DiasDeAtraso)
{
    struct Caso { const char *venc, *pago, *hoje; int dias; };
    const Caso casos[] = {
        {"10/03/2025", "13/03/2025", "01/06/2025", 3},  // paid three days late
        {"10/03/2025", "10/03/2025", "01/06/2025", -1}, // on the day: no delay
        {"10/03/2025", "05/03/2025", "01/06/2025", -1}, // paid before its due date
        {"10/03/2025", "", "20/03/2025", 10},           // unpaid: against today
        {"", "13/03/2025", "01/06/2025", -1},           // no due date
    };
    for (const Caso &c : casos) {
        const auto a = diasAtraso(dia(c.venc), dia(c.pago), dia(c.hoje));
        EXPECT_EQ(a.value_or(-1), c.dias) << c.venc << " " << c.pago;
    }
}

TEST(Historico, CorDaParcela)
{
    const QDate hoje = dia("15/05/2025");
    struct Caso { const char *venc, *pago; CorParcela cor; };
    const Caso casos[] = {{"14/05/2025", "", CorParcela::Vermelha},
                          {"15/05/2025", "", CorParcela::Verde},
                          {"16/05/2025", "", CorParcela::Preta},
                          {"01/05/2025", "10/05/2025", CorParcela::Azul}};
    for (const Caso &c : casos)
        EXPECT_EQ(corParcela(dia(c.venc), dia(c.pago), hoje), c.cor) << c.venc;
}

TEST(Historico, TextoDosDias)
{
    EXPECT_EQ(textoDias(dec("1.5")), QStringLiteral("1,5 dias"));
    EXPECT_EQ(textoDias(dec("1")), QStringLiteral("1 dias"));
    EXPECT_EQ(textoDias(qv::Decimal(4) / qv::Decimal(3)), QStringLiteral("1,33 dias"));
    EXPECT_EQ(textoDias(qv::Decimal(2) / qv::Decimal(3)), QStringLiteral("0,67 dias"));
    EXPECT_EQ(textoDias(qv::Decimal()), QStringLiteral("0 dias"));
}

TEST(Historico, JurosAteHoje)
{
    const QDate hoje = dia("25/03/2025");
    // due today: nothing to pay
    EXPECT_EQ(mensagemJuros(QStringLiteral("2"), hoje, hoje, 3, 0, dec("1000")), kSemJuros);
    // 2 months and 15 days at 3 % a month
    EXPECT_EQ(mensagemJuros(QStringLiteral("1"), dia("10/01/2025"), hoje, 3, 0, dec("1000")),
              QStringLiteral("Parcela: 1 -> Vencida em:10/01/2025\n\nVALOR DO JUROS ATÉ HOJE...:R$ 76,81"
                             "\n\nTOTAL COM JUROS...........:R$ 1.076,81"));
    EXPECT_EQ(mensagemJuros(QStringLiteral("1"), dia("10/01/2025"), hoje, 3, 1, dec("1000")),
              QStringLiteral("Parcela: 1 -> Vencida em:10/01/2025\n\nVALOR DO JUROS ATÉ HOJE...:R$ 75,00"
                             "\n\nTOTAL COM JUROS...........:R$ 1.075,00"));
    // no rate: no interest
    EXPECT_EQ(mensagemJuros(QStringLiteral("1"), dia("10/01/2025"), hoje, 0, 0, dec("1000")), kSemJuros);
}

TEST(Historico, LegendaDoComentario)
{
    EXPECT_EQ(legendaComentario(QString()), QStringLiteral("Inserir Comentário que houve sobre essa parcela"));
    EXPECT_EQ(legendaComentario(QStringLiteral("  ")), QStringLiteral("Inserir Comentário que houve sobre essa parcela"));
    EXPECT_EQ(legendaComentario(QStringLiteral("ligou")), QStringLiteral("Ver Comentário que houve sobre essa parcela"));
}

class HistoricoBanco : public ::testing::Test
{
protected:
    qv::schema::TestDatabase db;
    Loja loja{db.connection()};
    qv::db::Connection &con() { return db.connection(); }
};

TEST_F(HistoricoBanco, ListasDoClienteComParametrosEOrdem)
{
    loja.cliente(1, QStringLiteral("JOÃO DA SILVA"));
    loja.cliente(2, QStringLiteral("OUTRO"));
    loja.venda(10, 100, 1, dia("01/02/2025"), 50);
    loja.venda(11, 101, 1, dia("05/02/2025"), 70);
    loja.venda(12, 102, 2, dia("06/02/2025"), 90);
    loja.parcela(1, 1, 10, 100, QStringLiteral("1"), dia("01/03/2025"), 25, dia("04/03/2025"), 25);
    loja.parcela(2, 1, 10, 100, QStringLiteral("2"), dia("01/04/2025"), 25);
    loja.parcela(3, 1, 11, 101, QStringLiteral("1"), dia("01/03/2025"), 35);
    loja.parcela(4, 2, 12, 102, QStringLiteral("1"), dia("01/03/2025"), 90);

    qv::db::ClientDataset compras, pagos, abertas;
    abrirCompras(compras, con(), 1);
    EXPECT_EQ(coluna(compras, QStringLiteral("AUTOCOD_VEN")), (QStringList{"11", "10"})); // newest first
    EXPECT_EQ(compras.value(QStringLiteral("NOME_CLI")).toString(), QStringLiteral("JOÃO DA SILVA"));
    abrirCompras(compras, con(), 1, {QStringLiteral("VLR_TOTAL_VEN"), false});
    EXPECT_EQ(coluna(compras, QStringLiteral("AUTOCOD_VEN")), (QStringList{"10", "11"}));
    // a column that is not the list's keeps the default order and runs nothing of its own
    abrirCompras(compras, con(), 1, {QStringLiteral("DATA_VEN; DELETE FROM VENDAS"), false});
    EXPECT_EQ(coluna(compras, QStringLiteral("AUTOCOD_VEN")), (QStringList{"11", "10"}));

    abrirParcelas(pagos, con(), 1, true, dia("10/03/2025"));
    abrirParcelas(abertas, con(), 1, false, dia("10/03/2025"));
    EXPECT_EQ(coluna(pagos, QStringLiteral("LANC_REC")), QStringList{"1"});
    EXPECT_EQ(coluna(abertas, QStringLiteral("LANC_REC")), (QStringList{"3", "2"}));
    EXPECT_EQ(pagos.value(QStringLiteral("Atraso")).toDouble(), 3.0);
    EXPECT_EQ(qv::db::toDecimal(abertas.sum(QStringLiteral("VLR_REC"))), dec("60"));

    abrirCompras(compras, con(), 99);
    EXPECT_TRUE(compras.isEmpty());
    EXPECT_FALSE(codigoCliente(QStringLiteral("1,5")));
    EXPECT_FALSE(codigoCliente(QStringLiteral("  ")));
    EXPECT_EQ(codigoCliente(QStringLiteral(" 12 ")).value_or(0), 12);
}

TEST_F(HistoricoBanco, MediasDeAtrasoNaOrdemDaLista)
{
    loja.cliente(1, QStringLiteral("A"));
    loja.cliente(2, QStringLiteral("B"));
    loja.cliente(3, QStringLiteral("C"));
    // 3 days late and paid before its due date (0)
    loja.parcela(1, 1, 0, 0, QStringLiteral("1"), dia("10/01/2025"), 10, dia("13/01/2025"), 10);
    loja.parcela(2, 1, 0, 0, QStringLiteral("2"), dia("10/02/2025"), 10, dia("01/02/2025"), 10);
    // 2, 4, 6 and 8 days late: the last three of the list are 4, 6, 8
    for (int i = 0; i < 4; ++i)
        loja.parcela(10 + i, 2, 0, 0, QString::number(i + 1), dia("10/01/2025").addMonths(i), 10,
                     dia("10/01/2025").addMonths(i).addDays(2 * (i + 1)), 10);
    struct Caso { qint64 cliente; const char *media; const char *ultimos; };
    const Caso casos[] = {{1, "1,5 dias", "1 dias"}, {2, "5 dias", "6 dias"}, {3, "0 dias", "0 dias"}};
    for (const Caso &c : casos) {
        qv::db::ClientDataset pagos;
        abrirParcelas(pagos, con(), c.cliente, true, dia("01/06/2025"));
        const MediasAtraso m = mediasAtraso(pagos);
        EXPECT_EQ(m.media, QString::fromUtf8(c.media)) << c.cliente;
        EXPECT_EQ(m.ultimos3, QString::fromUtf8(c.ultimos)) << c.cliente;
    }
    // sorted by due date descending, the last three are 6, 4, 2
    qv::db::ClientDataset pagos;
    abrirParcelas(pagos, con(), 2, true, dia("01/06/2025"), {QStringLiteral("VENC_REC"), true});
    EXPECT_EQ(mediasAtraso(pagos).ultimos3, QStringLiteral("4 dias"));
}

TEST_F(HistoricoBanco, ComentarioGravadoNaParcela)
{
    loja.cliente(1, QStringLiteral("A"));
    loja.parcela(7, 1, 0, 0, QStringLiteral("1"), dia("10/01/2025"), 10);
    loja.parcela(8, 1, 0, 0, QStringLiteral("2"), dia("10/02/2025"), 10, {}, 0, {}, QStringLiteral("antigo"));
    auto cm = [&](qint64 l) {
        qv::db::Transaction tr(con(), qv::db::TransactionMode::ReadOnly);
        return qv::db::selectValue(tr, QStringLiteral("SELECT CM FROM RECEBER WHERE LANC_REC = :L"),
                                   {{QStringLiteral("L"), l}});
    };
    gravarComentario(con(), 7, QStringLiteral("Cliente prometeu pagar sexta'; --"));
    EXPECT_EQ(cm(7).toString(), QStringLiteral("Cliente prometeu pagar sexta'; --"));
    EXPECT_EQ(cm(8).toString(), QStringLiteral("antigo")); // only that instalment
    gravarComentario(con(), 7, QString(255, QLatin1Char('x')));
    EXPECT_EQ(cm(7).toString().size(), 255);
    EXPECT_THROW(gravarComentario(con(), 7, QString(256, QLatin1Char('y'))), std::invalid_argument);
    EXPECT_EQ(cm(7).toString().size(), 255); // the refused text changed nothing
    gravarComentario(con(), 8, QString());
    EXPECT_TRUE(cm(8).isNull());
}

TEST_F(HistoricoBanco, DetalheFinanceiroDaCompra)
{
    const QDate d = dia("10/04/2025");
    loja.cliente(1, QStringLiteral("MARIA"));
    loja.venda(20, 500, 1, d, 1000, 100);
    loja.parcela(1, 1, 20, 500, QStringLiteral("ENT"), d, 100, d, 100);
    loja.parcela(2, 1, 20, 500, QStringLiteral("1"), d.addMonths(1), 150, d, 150); // settled by PIX that day
    loja.parcela(3, 1, 20, 500, QStringLiteral("2"), d.addMonths(2), 150);
    loja.parcela(4, 1, 20, 500, QStringLiteral("3"), d.addMonths(3), 150);
    loja.cartao(500, d, 200);
    loja.cheque(500, d, 120);
    loja.pix(500, d, 130, QStringLiteral("VD"));
    loja.pix(500, d, 150, QStringLiteral("REC"));      // the instalment's settlement, not the sale's
    // another sale with the same order number on another day
    loja.venda(21, 500, 1, d.addDays(1), 77);
    loja.cartao(500, d.addDays(1), 77);
    loja.cheque(500, d.addDays(1), 33);
    loja.pix(500, d.addDays(1), 44, QStringLiteral("VD"));

    const auto det = detalheFinanceiroCompra(con(), 20, QStringLiteral("MARIA"));
    ASSERT_TRUE(det);
    EXPECT_EQ(det->pedido, QStringLiteral("00500"));
    EXPECT_EQ(det->cliente, QStringLiteral("MARIA"));
    EXPECT_EQ(det->entrada, dec("100"));
    EXPECT_EQ(det->crediario.size(), 3u);
    EXPECT_EQ(det->totalCrediario, dec("450"));
    EXPECT_EQ(det->totalCartao, dec("200"));
    EXPECT_EQ(det->totalCheque, dec("120"));
    EXPECT_EQ(det->totalPix, dec("130"));
    EXPECT_EQ(det->total(), dec("1000"));
    EXPECT_FALSE(detalheFinanceiroCompra(con(), 999, QString()));
}

class CompraDaParcela : public HistoricoBanco
{
protected:
    void SetUp() override
    {
        loja.cliente(1, QStringLiteral("JOSÉ"));
        loja.cliente(2, QStringLiteral("OUTRO"));
        loja.produto(1, QStringLiteral("CAMISA"));
        loja.produto(2, QStringLiteral("CALÇA"));
        loja.produto(3, QStringLiteral("MEIA"));
        // a plain sale with a PIX part
        loja.venda(30, 700, 1, dia("02/05/2025"), 250, 50, 10);
        loja.item(30, 1, 2, 50, dia("02/05/2025"), {}, QStringLiteral("M AZUL"));
        loja.item(30, 2, 1, 150, dia("02/05/2025"));
        loja.pix(700, dia("02/05/2025"), 40, QStringLiteral("VD"));
        loja.pix(700, dia("02/05/2025"), 60, QStringLiteral("REC"));
        // two sales charged to the revolving entry 90, their lines interleaved
        loja.venda(31, 701, 1, dia("03/05/2025"), 100, 20, 5);
        loja.venda(32, 702, 1, dia("04/05/2025"), 60, 10, 2);
        loja.item(31, 1, 1, 50, dia("03/05/2025"), 90);
        loja.item(32, 3, 2, 10, dia("04/05/2025"), 90);
        loja.item(31, 2, 1, 50, dia("03/05/2025"), 90);
        loja.item(32, 3, 4, 10, dia("04/05/2025"), 90);
        loja.item(31, 3, 1, 5, dia("03/05/2025"));   // of the sale, not of the entry
    }
};

TEST_F(CompraDaParcela, PelasOrigens)
{
    struct Caso
    {
        const char *nome;
        QVariantMap extras;
        ResultadoCompra resultado;
        int linhas;
        const char *bruto, *entradas, *pix, *descontos, *liquido;
        qint64 pedido;
    };
    const QVariantMap plano{{"CODVENDA_REC", 30}, {"STATUS_ROT", QVariant()}, {"LANC_REC", 5}};
    auto com = [](QVariantMap m, const char *k, const QVariant &v) {
        m.insert(QString::fromLatin1(k), v);
        return m;
    };
    const QVariantMap rot{{"CODVENDA_REC", 31}, {"STATUS_ROT", "S"}, {"LANC_REC", 90}};
    const Caso casos[] = {
        {"Lancamentos", com(com(plano, "origem", "Lancamentos"), "Edit1", "1"), ResultadoCompra::Mostrar, 2, "250", "50",
         "40", "10", "150", 700},
        {"Geral", com(com(plano, "origem", "Geral"), "CODCLI_REC", 1), ResultadoCompra::Mostrar, 2, "250", "50", "40",
         "10", "150", 700},
        {"Hist_pago", com(com(plano, "origem", "Hist_pago"), "ED_CODCLI", "1"), ResultadoCompra::Mostrar, 2, "250",
         "50", "40", "10", "150", 700},
        {"Hist_receber rotativo", com(com(rot, "origem", "Hist_receber"), "ED_CODCLI", "1"), ResultadoCompra::Mostrar, 4,
         "160", "30", "0", "7", "123", 701},
        {"Baixa_rec rotativo", com(com(rot, "origem", "Baixa_rec"), "E_CODCLIENTE", "1"), ResultadoCompra::Mostrar, 4,
         "160", "30", "0", "7", "123", 701},
        {"sem venda", com(com(plano, "CODVENDA_REC", QVariant()), "CODCLI", "1"), ResultadoCompra::SemVenda, 0},
        {"venda 0", com(com(plano, "CODVENDA_REC", " 0 "), "CODCLI", "1"), ResultadoCompra::SemVenda, 0},
        {"outro cliente", com(plano, "CODCLI", "2"), ResultadoCompra::SemDados, 0},
        {"sem itens", com(com(plano, "CODVENDA_REC", 12345), "CODCLI", "1"), ResultadoCompra::SemDados, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        qv::db::ClientDataset itens;
        TotaisCompra t;
        const ResultadoCompra r = lerCompra(con(), itens, ParcelaDaCompra::deExtras(c.extras), t);
        ASSERT_EQ(r, c.resultado);
        if (r != ResultadoCompra::Mostrar)
            continue;
        EXPECT_EQ(itens.recordCount(), c.linhas);
        EXPECT_EQ(t.bruto, dec(c.bruto));
        EXPECT_EQ(t.entradas, dec(c.entradas));
        EXPECT_EQ(t.pix, dec(c.pix));
        EXPECT_EQ(t.descontos, dec(c.descontos));
        EXPECT_EQ(t.liquido(), dec(c.liquido));
        EXPECT_EQ(t.pedido, c.pedido);
    }
    // the item's name carries its size/colour
    qv::db::ClientDataset itens;
    TotaisCompra t;
    lerCompra(con(), itens, ParcelaDaCompra::deExtras(com(plano, "CODCLI", "1")), t);
    EXPECT_EQ(itens.value(QStringLiteral("NOMEPROD_VD")).toString().trimmed(), QStringLiteral("CAMISA M AZUL"));
    EXPECT_EQ(t.data, dia("02/05/2025"));
}

TEST_F(HistoricoBanco, CompraDaEmpresa)
{
    loja.sql(QStringLiteral("INSERT INTO COMPRAS (AUTOCOD_COM, DATAC_COM, N_PED_COM, N_NF_COM, CODFOR_COM, TOTAL_COM) "
                            "VALUES (1, '2025-05-02', 7, 4321, 3, 95)"));
    loja.sql(QStringLiteral("INSERT INTO COMPRAS_DET (CODCOMPRA_CD, CODPROD_CD, NOMEPROD_CD, QT_CD, CUSTF_CD) "
                            "VALUES (1, 5, 'PARAFUSO', 10, 2.5)"));
    loja.sql(QStringLiteral("INSERT INTO COMPRAS_DET (CODCOMPRA_CD, CODPROD_CD, NOMEPROD_CD, QT_CD, CUSTF_CD) "
                            "VALUES (1, 6, 'PORCA', 35, 2)"));
    qv::db::ClientDataset linhas;
    ASSERT_TRUE(lerCompraEmpresa(con(), linhas, 3, 4321));
    EXPECT_EQ(linhas.recordCount(), 2);
    EXPECT_EQ(qv::db::toDecimal(linhas.sum(QStringLiteral("TOTAL_CUSTO"))), dec("95"));
    EXPECT_FALSE(lerCompraEmpresa(con(), linhas, 4, 4321)); // another supplier's invoice
    EXPECT_FALSE(lerCompraEmpresa(con(), linhas, 3, 1));
}
