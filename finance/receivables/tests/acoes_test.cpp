// What the receivables window's commands work out, without the window: the collection
// notice's body and recipients, the totals of selected rows, the average delay, the
// settlement's pre-fill and its refusals, the interest message, the receipt's number and
// the printouts of both lists by filter and selection (read back as texts).
#include "qv/db/clientdataset.h"
#include "qv/report/esperados.h"
#include "qv/finance/receivables/collectionnotice.h"
#include "qv/finance/receivables/instalmentactions.h"
#include "qv/finance/receivables/receivablesprint.h"
#include "qv/format.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv::finance::receivables;
using qv::db::FieldType;
using qv::finance::TotaisSelecao;

namespace {

const QDate kHoje(2025, 6, 18);

// An in-memory list with the columns of the window's lists.
struct Lista
{
    qv::db::ClientDataset ds;
    Lista()
    {
        ds.createDataset({{QStringLiteral("LANC_REC"), FieldType::Integer},
                          {QStringLiteral("CODCLI_REC"), FieldType::Integer},
                          {QStringLiteral("NOME_CLI"), FieldType::String, 60},
                          {QStringLiteral("E_MAIL_CLI"), FieldType::String, 60},
                          {QStringLiteral("N_PARC"), FieldType::String, 3},
                          {QStringLiteral("DESCR_REC"), FieldType::String, 90},
                          {QStringLiteral("VLR_REC"), FieldType::Double},
                          {QStringLiteral("VENC_REC"), FieldType::Date},
                          {QStringLiteral("DESC_REC"), FieldType::Double},
                          {QStringLiteral("JUROS_REC"), FieldType::Double},
                          {QStringLiteral("DATAPAG_REC"), FieldType::Date},
                          {QStringLiteral("TOTAL_REC"), FieldType::Double},
                          {QStringLiteral("ATRASO"), FieldType::Integer}});
    }
    Lista &linha(int cli, const QString &email, double valor, const QDate &venc, double total = 0, const QDate &pag = {},
                 QVariant atraso = {}, double desc = 0, double juros = 0)
    {
        ds.append();
        ds.setValue(QStringLiteral("LANC_REC"), ds.recordCount());
        ds.setValue(QStringLiteral("CODCLI_REC"), cli);
        ds.setValue(QStringLiteral("NOME_CLI"), QStringLiteral("CLIENTE %1").arg(cli));
        ds.setValue(QStringLiteral("E_MAIL_CLI"), email);
        ds.setValue(QStringLiteral("N_PARC"), QString::number(ds.recordCount()));
        ds.setValue(QStringLiteral("DESCR_REC"), QStringLiteral("VENDA"));
        ds.setValue(QStringLiteral("VLR_REC"), valor);
        ds.setValue(QStringLiteral("VENC_REC"), venc);
        ds.setValue(QStringLiteral("DESC_REC"), desc);
        ds.setValue(QStringLiteral("JUROS_REC"), juros);
        ds.setValue(QStringLiteral("DATAPAG_REC"), pag.isValid() ? QVariant(pag) : QVariant());
        ds.setValue(QStringLiteral("TOTAL_REC"), total);
        ds.setValue(QStringLiteral("ATRASO"), atraso);
        ds.post();
        return *this;
    }
};

const QStringList kModelo{QStringLiteral("<saudacao>"), QStringLiteral("Prezado cliente,"),
                          QStringLiteral("Parcelas em atraso:"), QStringLiteral("<parcelas>"),
                          QStringLiteral("Atenciosamente, MERCADO BOM PREÇO")};

} // namespace

TEST(AvisoCobranca, ModeloDeCincoLinhasAsOnzeEMeia)
{
    Lista l;
    l.linha(7, QStringLiteral("ana@x.com"), 120, QDate(2025, 5, 10))
        .linha(7, QStringLiteral("ana@x.com"), 1250.5, QDate(2025, 6, 17))
        .linha(7, QStringLiteral("ana@x.com"), 80, kHoje)                                   // due today: not late
        .linha(7, QStringLiteral("ana@x.com"), 90, QDate(2025, 5, 1), 90, QDate(2025, 5, 2)); // received
    const auto parcelas = CollectionNotice::parcelasAtrasadas(l.ds, kHoje);
    ASSERT_EQ(parcelas.size(), 2u);
    EXPECT_EQ(CollectionNotice::corpo(kModelo, QTime(11, 30), parcelas),
              (QStringList{"Bom dia,", "Prezado cliente,", "Parcelas em atraso:",
                           "R$ 120,00 Venceu: 10/05/2025 ==> 39 Dias em Atraso",
                           "R$ 1.250,50 Venceu: 17/06/2025 ==> 1 Dias em Atraso", "Atenciosamente, MERCADO BOM PREÇO"}));
    // without the placeholder no instalment line; without a template an empty body
    EXPECT_EQ(CollectionNotice::corpo(QStringList{"<saudacao>", "Pague logo."}, QTime(20, 0), parcelas),
              (QStringList{"Boa Noite,", "Pague logo."}));
    EXPECT_TRUE(CollectionNotice::corpo(std::nullopt, QTime(11, 30), parcelas).isEmpty());
    // placeholders are whole lines, compared exactly
    EXPECT_EQ(CollectionNotice::corpo(QStringList{" <saudacao>", "<PARCELAS>"}, QTime(9, 0), parcelas),
              (QStringList{" <saudacao>", "<PARCELAS>"}));
}

TEST(AvisoCobranca, SaudacaoPelaHora)
{
    const std::pair<QTime, const char *> casos[] = {{QTime(0, 0), "Bom dia,"},        {QTime(11, 59, 59), "Bom dia,"},
                                                    {QTime(12, 0), "Boa tarde,"},     {QTime(15, 0), "Boa tarde,"},
                                                    {QTime(17, 59, 59), "Boa tarde,"}, {QTime(18, 0), "Boa Noite,"},
                                                    {QTime(20, 0), "Boa Noite,"}};
    for (const auto &[hora, saudacao] : casos)
        EXPECT_EQ(CollectionNotice::saudacao(hora), QString::fromUtf8(saudacao)) << hora.toString().toStdString();
}

TEST(AvisoCobranca, ParaTodosCadaEnderecoUmaVezSemValores)
{
    Lista l;
    l.linha(1, QStringLiteral("ana@x.com"), 10, QDate(2025, 5, 1))
        .linha(2, QStringLiteral("semarroba.com"), 10, QDate(2025, 5, 1))
        .linha(3, QStringLiteral("bia@semponto"), 10, QDate(2025, 5, 1))
        .linha(4, QString(), 10, QDate(2025, 5, 1))
        .linha(5, QStringLiteral("  caio@y.com.br "), 10, QDate(2025, 5, 2))
        .linha(1, QStringLiteral("ANA@x.com"), 10, QDate(2025, 5, 3))          // the same address again
        .linha(6, QStringLiteral("dani@z.com"), 10, kHoje)                     // due today: not late
        .linha(7, QStringLiteral("edu@z.com"), 10, QDate(2025, 5, 1), 10, QDate(2025, 5, 1)); // received
    EXPECT_EQ(CollectionNotice::destinatarios(l.ds, kHoje), (QStringList{"ana@x.com", "caio@y.com.br"}));
    EXPECT_EQ(CollectionNotice::corpoParaTodos(kModelo, QTime(15, 0)),
              (QStringList{"Boa tarde,", "Prezado cliente,", "", "", "Atenciosamente, MERCADO BOM PREÇO"}));
    EXPECT_TRUE(CollectionNotice::corpoParaTodos(std::nullopt, QTime(15, 0)).isEmpty());
    // one customer's overdue rows of the general list
    const auto so1 = CollectionNotice::parcelasAtrasadas(l.ds, kHoje, 1);
    ASSERT_EQ(so1.size(), 2u);
    EXPECT_EQ(so1[1].vencimento, QDate(2025, 5, 3));
}

TEST(AvisoCobranca, ModeloLidoDoArquivo)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath(kArquivoAvisoCobranca);
    EXPECT_FALSE(CollectionNotice::lerModelo(arq));
    struct Caso { QByteArray bytes; QStringList linhas; };
    const Caso casos[] = {{"<saudacao>\r\nCaro cliente\xc3\xa7,\r\n\r\n<parcelas>\r\n", {"<saudacao>", "Caro clienteç,", "", "<parcelas>"}},
                          {"Ol\xe1\nfim", {"Olá", "fim"}},   // an older file in the Windows code page
                          {"", {}}};
    for (const Caso &c : casos) {
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        const auto m = CollectionNotice::lerModelo(arq);
        ASSERT_TRUE(m);
        EXPECT_EQ(*m, c.linhas);
    }
}

TEST(TotaisSelecionados, QuatroCasasPorValor)
{
    Lista l;
    l.linha(1, {}, 33.333333333, QDate(2025, 5, 1), 33.333333333, QDate(2025, 5, 1), {}, 0.000049, 1.23456789)
        .linha(1, {}, 33.333333333, QDate(2025, 5, 1), 33.333333333, QDate(2025, 5, 1), {}, 0.000049, 1.23456789)
        .linha(1, {}, 33.333333333, QDate(2025, 5, 1), 33.333333333, QDate(2025, 5, 1), {}, 0.000049, 1.23456789)
        .linha(1, {}, 1000, QDate(2025, 5, 1));
    struct Caso { QList<int> linhas; int n; const char *valor, *juros, *desconto, *pago; };
    const Caso casos[] = {
        // 33.3333 x 3 = 99.9999; 1.2346 x 3 = 3.7038; 0.00005 rounds to 0 each... 0.000049 -> 0.0000
        {{0, 1, 2}, 3, "R$ 100,00", "R$ 3,70", "R$ 0,00", "R$ 100,00"},
        {{3}, 1, "R$ 1.000,00", "R$ 0,00", "R$ 0,00", "R$ 0,00"},
        {{}, 0, "R$ 0,00", "R$ 0,00", "R$ 0,00", "R$ 0,00"},
    };
    for (const Caso &c : casos) {
        const TotaisSelecao t = totaisSelecionados(l.ds, c.linhas);
        EXPECT_EQ(t.linhas, c.n);
        EXPECT_EQ(t.mensagem(), QStringLiteral("******* Total referente a %1 duplicatas Selecionadas *******\r\r"
                                               "Campo VALOR =====>%2\rCampo JUROS =====>%3\rCampo DESCONTO ==>%4\r"
                                               "Campo RECEBIDO ==>%5")
                                    .arg(c.n)
                                    .arg(QString::fromUtf8(c.valor), QString::fromUtf8(c.juros),
                                         QString::fromUtf8(c.desconto), QString::fromUtf8(c.pago)));
    }
    // the sums are of the values rounded to four places, not of the doubles
    EXPECT_EQ(totaisSelecionados(l.ds, {0, 1, 2}).valor, qv::Decimal::fromScaled(999999, 4));
    EXPECT_EQ(totaisSelecionados(l.ds, {0, 1, 2}).juros, qv::Decimal::fromScaled(37038, 4));
}

TEST(MediaAtrasos, TodasEUltimasTres)
{
    struct Caso { std::vector<QVariant> atrasos; const char *media, *ultimos; };
    const Caso casos[] = {{{6}, "6", "2"},
                          {{6, QVariant(), 1}, "2,33", "2,33"},
                          {{10, 20, 1, 2, 4}, "7,4", "2,33"},
                          {{1, 1, 0, 0}, "0,5", "0,33"},
                          {{5, 0}, "2,5", "1,67"}};
    for (const Caso &c : casos) {
        Lista l;
        for (const QVariant &a : c.atrasos)
            l.linha(1, {}, 10, QDate(2025, 5, 1), 10, QDate(2025, 5, 1), a);
        const auto m = mediaAtraso(l.ds);
        ASSERT_TRUE(m);
        EXPECT_EQ(mensagemMediaAtraso(*m), QStringLiteral("****** MÉDIA DE ATRASOS NOS PAGAMENTOS ******\r\r"
                                                          "Atraso Médio: %1 dias\r\rÚltimos 3 Meses: %2 dias")
                                               .arg(QString::fromUtf8(c.media), QString::fromUtf8(c.ultimos)));
    }
    Lista vazia;
    EXPECT_FALSE(mediaAtraso(vazia.ds));
}

TEST(AcoesParcela, BaixaJurosERecibo)
{
    ParcelaLida aberta;
    aberta.lanc = 41;
    aberta.cliente = 7;
    aberta.parcela = QStringLiteral("2");
    aberta.descricao = QStringLiteral("CARNÊ");
    aberta.pedido = QStringLiteral("123");
    aberta.valor = qv::Decimal(100);
    aberta.desconto = qv::Decimal(5);
    aberta.vencimento = QDate(2025, 6, 3);
    ParcelaLida recebida = aberta;
    recebida.pagamento = QDate(2025, 6, 4);
    recebida.recebido = qv::Decimal(95);

    EXPECT_EQ(std::get<QString>(prefillBaixa(recebida, QStringLiteral("ANA"), false)), kMsgBaixaRecusadaCliente);
    EXPECT_EQ(std::get<QString>(prefillBaixa(recebida, QStringLiteral("ANA"), true)), kMsgBaixaRecusadaGeral);
    for (const bool geral : {false, true}) {
        const auto f = std::get<qv::finance::settlement::SettlementPrefill>(prefillBaixa(aberta, QStringLiteral("ANA"), geral));
        EXPECT_EQ(f.lanc, 41);
        EXPECT_EQ(f.codCli, 7);
        EXPECT_EQ(f.total, qv::Decimal(100));
        EXPECT_EQ(f.vencimento, QStringLiteral("03/06/2025"));
        EXPECT_EQ(f.nomeCli, QStringLiteral("ANA"));
        EXPECT_FALSE(f.dataPagamento.isValid());
        EXPECT_EQ(f.toExtras().value(QStringLiteral("LancSelecionado")).toInt(), 41);
    }
    // page 1 hands the amount already written when there is one (a payment date not set yet)
    ParcelaLida parcial = aberta;
    parcial.recebido = qv::Decimal(40);
    EXPECT_EQ(std::get<qv::finance::settlement::SettlementPrefill>(prefillBaixa(parcial, {}, true)).total, qv::Decimal(40));
    EXPECT_EQ(std::get<qv::finance::settlement::SettlementPrefill>(prefillBaixa(parcial, {}, false)).total,
              qv::Decimal(100));

    // interest: due today none; 15 days late at 3% a month simple: 1,50
    ParcelaLida hoje = aberta;
    hoje.vencimento = kHoje;
    EXPECT_EQ(mensagemJuros(hoje, kHoje, 3, 1), kMsgSemJuros);
    EXPECT_EQ(mensagemJuros(aberta, kHoje, 3, 1),
              QStringLiteral("Parcela: 2 -> Vencida em:03/06/2025\r\rVALOR DO JUROS ATÉ HOJE...:R$ 1,50\r\r"
                             "TOTAL COM JUROS...........:R$ 101,50"));
    EXPECT_EQ(mensagemJuros(aberta, kHoje, 0, 1), kMsgSemJuros);

    const std::pair<const char *, const char *> numeros[] = {{"ENT", "ENT"}, {"7", "07"}, {"07", "07"},
                                                             {"12", "12"}, {"2A", "2A"}, {"", ""}};
    for (const auto &[n, e] : numeros)
        EXPECT_EQ(numeroRecibo(QString::fromLatin1(n)), QString::fromLatin1(e)) << n;
}

TEST(ImpressaoReceber, ClientePorFiltro)
{
    Lista l;
    l.linha(7, {}, 120, QDate(2025, 5, 10), 112.35, QDate(2025, 5, 16), 6, 10, 2.35)
        .linha(7, {}, 1250.5, QDate(2025, 7, 10));
    struct Caso { FiltroCliente filtro; const char *layout, *arquivo; QStringList presentes; };
    const Caso casos[] = {
        {FiltroCliente::AVencerVencidas, "QRP_RECEBER", "janela_vencer.txt", {"TODAS A VENCER/VENCIDAS", "R$ 1.370,50"}},
        {FiltroCliente::TodaMovimentacao, "QRP_TODAS", "janela_todas.txt", {"TODA MOVIMENTAÇÃO"}},
        {FiltroCliente::Recebidas, "QRP_REBIDO", "janela_recebidas.txt", {"TODAS RECEBIDAS", "6 dias"}},
        {FiltroCliente::EmAtraso, "QRP_RECATRASO", "janela_atraso.txt", {"TODAS EM ATRASO"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.layout);
        RotulosCliente x;
        x.filtro = c.filtro;
        x.empresa = QStringLiteral("MERCADO BOM PREÇO");
        x.razao = QStringLiteral("BOM PREÇO LTDA");
        x.codigo = 7;
        x.nome = QStringLiteral("JOSÉ DA SILVA");
        x.total1 = QStringLiteral("R$ 120,00");
        x.total2 = QStringLiteral("R$ 1.250,50");
        x.vencEVencida = QStringLiteral("R$ 1.370,50");
        auto r = relatorioCliente(l.ds, x);
        EXPECT_EQ(r->title(), QString::fromLatin1(c.layout));
        const QStringList t = r->render().pages.at(0).texts();
        for (const QString &p : c.presentes)
            EXPECT_TRUE(t.contains(p)) << p.toStdString();
        qv::report::testing::compararComEsperado(t, QStringLiteral(QV_ESPERADOS), QString::fromLatin1(c.arquivo));
    }
}

TEST(ImpressaoReceber, GeralPorSelecaoPeriodoEGrafico)
{
    Lista l;
    l.linha(7, {}, 120, QDate(2025, 5, 10), 112.35, QDate(2025, 5, 16), 6, 10, 2.35)
        .linha(12, {}, 1250.5, QDate(2025, 7, 10));
    namespace lr = qv::finance::listreports;
    const std::array<lr::BarraImpressa, 4> barras{lr::BarraImpressa{9, QStringLiteral("R$ 112,35 - 8,24%")},
                                                  {93, QStringLiteral("R$ 1.250,50 - 91,76%")},
                                                  {1, QStringLiteral("R$ 0,00 - 0%")},
                                                  {93, QStringLiteral("R$ 1.250,50 - 91,76%")}};
    struct Caso
    {
        SelecaoGeral selecao;
        bool qualquer, grafico;
        const char *tipo;
        bool detalhamento;
    };
    const Caso casos[] = {{SelecaoGeral::TodaMovimentacao, false, false, "TODA MOVIMENTAÇÃO", true},
                          {SelecaoGeral::TodaMovimentacao, true, true, "TODA MOVIMENTAÇÃO", true},
                          {SelecaoGeral::Recebidas, false, true, "TODAS RECEBIDAS", false},
                          {SelecaoGeral::AReceber, true, false, "TODAS A RECEBER", false},
                          {SelecaoGeral::EmAtraso, false, false, "EM ATRASO POR 05 dias", false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        RotulosGeral x;
        x.selecao = c.selecao;
        x.empresa = QStringLiteral("MERCADO BOM PREÇO");
        x.razao = QStringLiteral("BOM PREÇO LTDA");
        x.qualquerPeriodo = c.qualquer;
        x.data1 = QStringLiteral("01/05/2025");
        x.data2 = QStringLiteral("31/07/2025");
        x.diasAtraso = QStringLiteral("05");
        x.aReceber = QStringLiteral("R$ 1.250,50");
        x.recebido = QStringLiteral("R$ 112,35");
        if (c.grafico)
            x.grafico = barras;   // the panel shows; only "Toda Movimentação" prints it
        auto r = relatorioGeral(l.ds, x);
        EXPECT_EQ(r->title(), QStringLiteral("QRP_RECGERAL"));
        const QStringList t = r->render().pages.at(0).texts();
        EXPECT_TRUE(t.contains(QString::fromUtf8(c.tipo)));
        EXPECT_EQ(t.contains(QStringLiteral("DETALHAMENTO")), c.detalhamento);
        EXPECT_EQ(t.contains(QStringLiteral("R$ 112,35 - 8,24%")), c.detalhamento && c.grafico);
        EXPECT_EQ(t.contains(QStringLiteral("Recebido ( no período ).:")), c.detalhamento && c.grafico);
        if (c.qualquer) {
            EXPECT_TRUE(t.contains(QStringLiteral("Qualquer período")));
            EXPECT_FALSE(t.contains(QStringLiteral("E")));
            EXPECT_FALSE(t.contains(QStringLiteral("31/07/2025")));
        } else {
            EXPECT_EQ(t.mid(t.indexOf(QStringLiteral("PERÍODO:")), 4),
                      (QStringList{"PERÍODO:", "01/05/2025", "E", "31/07/2025"}));
        }
        if (c.selecao == SelecaoGeral::TodaMovimentacao && c.grafico) {
            EXPECT_EQ(r->item<qv::report::Shape>(QStringLiteral("QRShape_AR"))->geometry.width(), 93);
            qv::report::testing::compararComEsperado(t, QStringLiteral(QV_ESPERADOS), QStringLiteral("janela_geral.txt"));
        }
    }
}
