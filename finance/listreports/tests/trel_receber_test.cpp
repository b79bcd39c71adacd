// The receivable list layouts read back as texts against small expected files: each layout
// with its labels filled over two rows, each with no rows (title, column titles and totals),
// the discount as a whole number, the general list's period without its connector and its
// distribution block, and the layouts reached by name.
#include "qv/report/esperados.h"
#include "qv/finance/listreports/trel_receber.h"
#include "qv/report/rowsource.h"

#include <gtest/gtest.h>

using namespace qv::finance::listreports;
using qv::report::VectorRowSource;
using qv::report::testing::compararComEsperado;

namespace {

const QString kPasta = QStringLiteral(QV_ESPERADOS);

// Two rows of a customer's list: one received 6 days late with a discount of 10,00, one open.
std::unique_ptr<VectorRowSource> linhasCliente(bool vazia, bool geral = false)
{
    QStringList cols{"N_PARC", "DESCR_REC", "VLR_REC", "VENC_REC", "DESC_REC", "JUROS_REC", "DATAPAG_REC", "TOTAL_REC",
                     "ATRASO"};
    if (geral)
        cols << "CODCLI_REC" << "NOME_CLI";
    auto v = std::make_unique<VectorRowSource>(cols);
    if (!vazia) {
        std::vector<QVariant> a{QStringLiteral("1"), QStringLiteral("VENDA DE AÇÚCAR"), 120.0, QDate(2025, 5, 10), 10.0,
                                2.35, QDate(2025, 5, 16), 112.35, 6};
        std::vector<QVariant> b{QStringLiteral("ENT"), QStringLiteral("CARNÊ"), 1250.5, QDate(2025, 7, 10), 0.0, 0.0,
                                QVariant(), 0.0, QVariant()};
        if (geral) {
            a.insert(a.end(), {7, QStringLiteral("JOSÉ DA SILVA")});
            b.insert(b.end(), {12, QStringLiteral("ÂNGELA SOUZA")});
        }
        v->addRow(a);
        v->addRow(b);
    }
    return v;
}

void preencher(qv::report::Report &r, const QStringList &pares)
{
    for (const QString &par : pares) {
        const QString nome = par.section(QLatin1Char('='), 0, 0);
        auto *l = r.label(nome);
        ASSERT_TRUE(l) << nome.toStdString();
        l->setText(par.section(QLatin1Char('='), 1));
    }
}

} // namespace

TEST(TRelReceber, LayoutsDoClienteComSeusRotulos)
{
    struct Caso
    {
        const char *layout;
        QStringList rotulos;
        const char *arquivo;
    };
    const Caso casos[] = {
        {"QRP_RECEBER",
         {"QRL_NOMELOJA_RECE=MERCADO BOM PREÇO", "QRL_CODCLI=00007", "QRL_NOMECLI=JOSÉ DA SILVA",
          "QRL_AVENCER=R$ 1.250,50", "QRL_VENCIDO=R$ 0,00", "QRL_TOTALGERAL=R$ 1.250,50",
          "QRL_TIPO=TODAS A VENCER/VENCIDAS", "QRL_RAZAO_REC=BOM PREÇO LTDA"},
         "receber_vencer.txt"},
        {"QRP_TODAS",
         {"QRL_NOMELOJA_TODAS=MERCADO BOM PREÇO", "QRL_CODCLI_TODAS=00007", "QRL_NOMECLI_TODAS=JOSÉ DA SILVA",
          "QRL_RECEBER=R$ 1.250,50", "QRL_RECEBIDO=R$ 112,35", "QRL_TIPO_TODAS=TODA MOVIMENTAÇÃO",
          "QRL_RAZAO_TODA2=BOM PREÇO LTDA"},
         "receber_todas.txt"},
        {"QRP_REBIDO",
         {"QRP_TIPO_RECEBIDO=MERCADO BOM PREÇO", "QRL_CODCLI_RECEBIDO=00007", "QRL_NOMECLI_RECEBIDO=JOSÉ DA SILVA",
          "QRL_RECEBIDO2=R$ 112,35", "QRL_TIPO_RECEBIDO=TODAS RECEBIDAS", "QRL_RAZAO_PED=BOM PREÇO LTDA"},
         "receber_recebidas.txt"},
        {"QRP_RECATRASO",
         {"QRL_NOMELOJA_RECE_ATRASO=MERCADO BOM PREÇO", "QRL_CODCLI_ATRASO=00007", "QRL_NOMECLI_ATRASO=JOSÉ DA SILVA",
          "QRL_TOTAL_ATRASO=R$ 1.250,50", "QRL_TIPO_ATRASO=TODAS EM ATRASO", "QRL_RAZAO_ATRASO=BOM PREÇO LTDA"},
         "receber_atraso.txt"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.layout);
        auto r = layoutReceber(QString::fromLatin1(c.layout), linhasCliente(false));
        ASSERT_TRUE(r);
        preencher(*r, c.rotulos);
        const auto doc = r->render();
        ASSERT_EQ(doc.pages.size(), 1u);
        compararComEsperado(doc.pages.at(0).texts(), kPasta, QString::fromLatin1(c.arquivo));
    }
}

TEST(TRelReceber, SemLinhasImprimeTituloColunasETotais)
{
    struct Caso
    {
        const char *layout;
        QStringList esperados;
    };
    const Caso casos[] = {
        {"QRP_RECEBER", {"CLIENTE:", "DESCRIÇÃO", "JUROS *", "DESCTO", "Total Vencido...................:",
                         "Total a Vencer..................:", "Total Vencido+A Vencer...:", "Empresa:", "PÁG.: 1"}},
        {"QRP_TODAS", {"CLIENTE:", "DESCONTO", "JUROS", "TOTAL PAGO", "Total a Receber..............:",
                       "Total Recebido...............:", "Empresa:", "PÁG.: 1"}},
        {"QRP_REBIDO", {"CLIENTE:", "DESCTO", "ATRASO", "Total Recebido...............:", "Empresa:", "PÁG.: 1"}},
        {"QRP_RECATRASO", {"CLIENTE:", "ATRASO", "DT PAGTO", "Total a Receber...........:", "Empresa:", "PÁG.: 1"}},
        {"QRP_RECGERAL", {"PERÍODO:", "E", "CLIENTE", "PAGO", "Total a Receber.............:",
                          "Total Recebido Geral....:", "Empresa:", "PÁG.: 1"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.layout);
        auto r = layoutReceber(QString::fromLatin1(c.layout), linhasCliente(true, true));
        const auto doc = r->render();
        ASSERT_EQ(doc.pages.size(), 1u);
        const QStringList t = doc.pages.at(0).texts();
        for (const QString &e : c.esperados)
            EXPECT_TRUE(t.contains(e)) << e.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("DETALHAMENTO")));
    }
}

TEST(TRelReceber, DescontoInteiroENotaDeJuros)
{
    // "#00": 10,00 prints "10", 0 prints "00", 7,6 prints "08"
    auto v = std::make_unique<VectorRowSource>(QStringList{"N_PARC", "DESC_REC", "JUROS_REC", "VLR_REC"});
    v->addRow({QStringLiteral("1"), 10.0, 0.0, 10.0});
    v->addRow({QStringLiteral("2"), 0.0, 0.0, 10.0});
    v->addRow({QStringLiteral("3"), 7.6, 0.0, 10.0});
    auto r = QRP_TODAS(std::move(v));
    const QStringList t = r->render().pages.at(0).texts();
    const int i = t.indexOf(QStringLiteral("10,00"));
    ASSERT_GE(i, 0);
    EXPECT_EQ(t.value(i + 1), QStringLiteral("10"));
    EXPECT_TRUE(t.contains(QStringLiteral("00")));
    EXPECT_TRUE(t.contains(QStringLiteral("08")));

    // the note of QRP_RECEBER can be hidden by its caller; QRP_RECATRASO always has it
    const QString nota =
        QStringLiteral("( * ) Valores de Juros serão calculados no ato do pagamento de acordo com os dias em Atraso");
    auto rec = QRP_RECEBER(linhasCliente(true));
    rec->label(QStringLiteral("QRL_LABEL_DO_JUROS"))->enabled = false;
    EXPECT_FALSE(rec->render().pages.at(0).texts().contains(nota));
    EXPECT_TRUE(QRP_RECATRASO(linhasCliente(true))->render().pages.at(0).texts().contains(nota));
    EXPECT_FALSE(QRP_TODAS(linhasCliente(true))->render().pages.at(0).texts().contains(nota));
}

TEST(TRelReceber, GeralPeriodoEDistribuicao)
{
    struct Caso
    {
        bool qualquerPeriodo, bloco;
        const char *arquivo;
    };
    for (const Caso &c : {Caso{false, false, "receber_geral.txt"}, Caso{true, true, "receber_geral_bloco.txt"}}) {
        SCOPED_TRACE(c.arquivo);
        auto r = QRP_RECGERAL(linhasCliente(false, true));
        preencher(*r, {"QRL_GERAL_EMPRESA=MERCADO BOM PREÇO", "QRL_GERALRECEBER=R$ 1.250,50",
                       "QRL_GERALRECEBIDO=R$ 112,35", "QRL_TIPOGERAL=TODA MOVIMENTAÇÃO",
                       "QRL_RAZAO_RECGERAL=BOM PREÇO LTDA"});
        if (c.qualquerPeriodo) {
            r->label(QStringLiteral("QRL_DATAGERAL1"))->setText(QStringLiteral("Qualquer período"));
            r->label(QStringLiteral("QRLabel57"))->enabled = false;
            r->label(QStringLiteral("QRL_DATAGERAL2"))->enabled = false;
        } else {
            r->label(QStringLiteral("QRL_DATAGERAL1"))->setText(QStringLiteral("01/05/2025"));
            r->label(QStringLiteral("QRL_DATAGERAL2"))->setText(QStringLiteral("31/07/2025"));
        }
        if (c.bloco) {
            r->label(QStringLiteral("QRL_DETALHAMENTO"))->enabled = true;
            ligarDistribuicaoReceber(*r, {9, QStringLiteral("R$ 112,35 - 8,24%")},
                                     {93, QStringLiteral("R$ 1.250,50 - 91,76%")}, {1, QStringLiteral("R$ 0,00 - 0%")},
                                     {93, QStringLiteral("R$ 1.250,50 - 91,76%")});
        }
        const auto doc = r->render();
        ASSERT_EQ(doc.pages.size(), 1u);
        compararComEsperado(doc.pages.at(0).texts(), kPasta, QString::fromLatin1(c.arquivo));
        if (c.bloco) {
            EXPECT_EQ(r->item<qv::report::Shape>(QStringLiteral("QRShape_AR"))->geometry.width(), 93);
            EXPECT_EQ(r->item<qv::report::Shape>(QStringLiteral("QRShape_AT"))->geometry.width(), 1);
        }
    }
}

TEST(TRelReceber, LayoutsPorNome)
{
    EXPECT_EQ(layoutsReceber(),
              (QStringList{"QRP_REBIDO", "QRP_RECATRASO", "QRP_RECEBER", "QRP_RECGERAL", "QRP_TODAS"}));
    EXPECT_EQ(layoutReceber(QStringLiteral("QRP_PAGGERAL"), linhasCliente(true)), nullptr);
    for (const QString &n : layoutsReceber())
        EXPECT_EQ(layoutReceber(n, linhasCliente(true, true))->title(), n);
}
