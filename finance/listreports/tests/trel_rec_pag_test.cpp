// The payable list layouts read back as texts against small expected files: each layout with
// its labels filled, an empty supplier list (title, column titles and totals, no row), the
// general list with and without its distribution block, and the layouts reached by name.
#include "qv/report/esperados.h"
#include "qv/finance/listreports/trel_rec_pag.h"
#include "qv/report/rowsource.h"

#include <gtest/gtest.h>

using namespace qv::finance::listreports;
using qv::report::VectorRowSource;

namespace {

void compararOuGravar(const QStringList &textos, const QString &arquivo)
{
    qv::report::testing::compararComEsperado(textos, QStringLiteral(QV_ESPERADOS), arquivo);
}

std::unique_ptr<VectorRowSource> linhasFornecedor(bool vazia)
{
    auto v = std::make_unique<VectorRowSource>(QStringList{"N_DOC_PAG", "DESCR_PAG", "VENC_PAG", "N_PARC_PAG", "VLR_PAG",
                                                           "DATAPAG_PAG", "TOTAL_PAG", "CATEGORIA_PAG"});
    if (!vazia) {
        v->addRow({QStringLiteral("NF 120"), QStringLiteral("COMPRA DE AÇÚCAR"), QDate(2025, 6, 2), QStringLiteral("1"),
                   1250.5, QDate(2025, 6, 3), 1250.5, QStringLiteral("MERCADORIA")});
        v->addRow({QStringLiteral("NF 120"), QStringLiteral("COMPRA DE AÇÚCAR"), QDate(2025, 7, 2), QStringLiteral("2"),
                   1000.0, QVariant(), 0.0, QStringLiteral("MERCADORIA")});
    }
    return v;
}

std::unique_ptr<VectorRowSource> linhasGeral()
{
    auto v = std::make_unique<VectorRowSource>(QStringList{"N_DOC_PAG", "NOME_FOR", "VENC_PAG", "N_PARC_PAG", "VLR_PAG",
                                                           "DATAPAG_PAG", "TOTAL_PAG", "CATEGORIA_PAG"});
    v->addRow({QStringLiteral("55"), QStringLiteral("DISTRIBUIDORA SÃO JOÃO"), QDate(2025, 6, 10), QStringLiteral("1"),
               50.0, QDate(2025, 6, 10), 50.0, QStringLiteral("MERCADORIA")});
    v->addRow({QStringLiteral("56"), QStringLiteral("ÁGUA E LUZ"), QDate(2025, 6, 12), QStringLiteral("2"), 25.0,
               QVariant(), QVariant(), QStringLiteral("DESPESAS")});
    return v;
}

} // namespace

TEST(TRelRecPag, LayoutsDoFornecedorComSeusRotulos)
{
    struct Caso
    {
        const char *layout;
        QStringList rotulos;     // name=text pairs
        bool vazia;
        const char *arquivo;
    };
    const Caso casos[] = {
        {"QRP_PAGAR_VEN_VENCI",
         {"QR_EMPRESA_VEN_VENCI=MERCADO BOM PREÇO", "QRL_CLI_VEN_VENCI=00007", "QRL_NOME_VEN_VENCI=DISTRIBUIDORA SÃO JOÃO",
          "QRL_PAGOS_VEN_VENCI=R$ 1.250,50", "QRL_APAGAR_VEN_VENCI=R$ 1.000,00", "QRL_PAGAR_VENCI_A_VENCER=R$ 2.250,50",
          "QRL_RAZAO_VENC_VENCIDA=BOM PREÇO LTDA", "QRL_TIPO_VEN_VENCI=TODAS A VENCER/VENCIDAS"},
         false, "pagar_ven_venci.txt"},
        {"QRP_PAGAR_TODA",
         {"QRL_NOMELOJA_PAGARTODA=MERCADO BOM PREÇO", "QRL_CODFOR=00007", "QRL_NOMEFOR=DISTRIBUIDORA SÃO JOÃO",
          "QRL_PAGARTODA=R$ 1.000,00", "QRL_PAGO_TODA=R$ 1.250,50", "QRL_RAZAO_TODA=BOM PREÇO LTDA",
          "QRL_TIPOPAGARTODA=TODA MOVIMENTAÇÃO"},
         false, "pagar_toda.txt"},
        {"QRP_PAGAR_PAGO",
         {"QRL_NOMEEMPRESA_PAGO=MERCADO BOM PREÇO", "QRL_CLI_PAGAR_PAGO=00007",
          "QRL_NOMECLI_PAGAR_PAGO=DISTRIBUIDORA SÃO JOÃO", "QRL_PAGAR_PAGO=R$ 0,00", "QRL_RAZAO_PAGO=BOM PREÇO LTDA",
          "QRL_TIPO_PAGAR_PAGO=TODAS PAGAS"},
         true, "pagar_pago_vazio.txt"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.layout);
        auto r = layoutRecPag(QString::fromLatin1(c.layout), linhasFornecedor(c.vazia));
        ASSERT_TRUE(r);
        for (const QString &par : c.rotulos) {
            const QString nome = par.section(QLatin1Char('='), 0, 0);
            auto *l = r->label(nome);
            ASSERT_TRUE(l) << nome.toStdString();
            l->setText(par.section(QLatin1Char('='), 1));
        }
        const auto doc = r->render();
        ASSERT_EQ(doc.pages.size(), 1u);
        compararOuGravar(doc.pages.at(0).texts(), QString::fromLatin1(c.arquivo));
    }
}

TEST(TRelRecPag, GeralComEsemDistribuicao)
{
    for (const bool comBloco : {false, true}) {
        SCOPED_TRACE(comBloco);
        auto r = QRP_PAGGERAL(linhasGeral());
        r->label(QStringLiteral("QRL_EMPRESA_PAGAR_GERAL"))->setText(QStringLiteral("MERCADO BOM PREÇO"));
        r->label(QStringLiteral("QRL_DATA_PAGAR_GERAL1"))->setText(QStringLiteral("01/06/2025"));
        r->label(QStringLiteral("QRL_DATA_PAGAR_GERAL2"))->setText(QStringLiteral("30/06/2025"));
        r->label(QStringLiteral("QRL_PAGAR_GERAL_PAGO"))->setText(QStringLiteral("R$ 25,00"));
        r->label(QStringLiteral("QRL_PAGAR_GERAL_APAGAR"))->setText(QStringLiteral("R$ 50,00"));
        r->label(QStringLiteral("QRL_TIPO_PAGAR_GERAL"))->setText(QStringLiteral("TODA MOVIMENTAÇÃO"));
        if (comBloco)
            ligarDistribuicaoPagar(*r, {68, QStringLiteral("R$ 50,00 - 66,67%")}, {35, QStringLiteral("R$ 25,00 - 33,33%")},
                                   {1, QStringLiteral("R$ 0,00 - 0%")}, {35, QStringLiteral("R$ 25,00 - 33,33%")});
        const auto doc = r->render();
        ASSERT_EQ(doc.pages.size(), 1u);
        compararOuGravar(doc.pages.at(0).texts(),
                         comBloco ? QStringLiteral("pagar_geral_bloco.txt") : QStringLiteral("pagar_geral.txt"));
        if (comBloco) {
            EXPECT_EQ(r->item<qv::report::Shape>(QStringLiteral("QRShape_pg"))->geometry.width(), 68);
            EXPECT_EQ(r->item<qv::report::Shape>(QStringLiteral("QRShape_AT2"))->geometry.width(), 1);
        }
    }
}

TEST(TRelRecPag, LayoutsPorNome)
{
    EXPECT_EQ(layoutsRecPag(), (QStringList{"QRP_PAGAR_PAGO", "QRP_PAGAR_TODA", "QRP_PAGAR_VEN_VENCI", "QRP_PAGGERAL"}));
    EXPECT_EQ(layoutRecPag(QStringLiteral("QRP_NAO_EXISTE"), linhasGeral()), nullptr);
    // the banner, the kind and every column title are there before any label is filled
    auto r = layoutRecPag(QStringLiteral("QRP_PAGGERAL"), linhasGeral());
    const QStringList t = r->render().pages.at(0).texts();
    for (const char *s : {"PERÍODO:", "Nº DOC.", "FORNECEDOR", "VENCTO", "PARC", "VALOR", "DT PAGTO", "PAGO", "CATEGORIA",
                          "10/06/25", "50,00", "ÁGUA E LUZ", "PÁG.: 1"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    EXPECT_FALSE(t.contains(QStringLiteral("DETALHAMENTO")));
}
