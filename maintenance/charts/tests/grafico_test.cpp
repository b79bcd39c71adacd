// Charts of sales and purchases on a real database, offscreen.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/testing.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/maintenance/charts/graficovendas.h"
#include "qv/maintenance/charts/tform_grafico.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

using namespace qv::maintenance::charts;

namespace {

// sales and purchases only in 2020
void movimento(qv::db::Connection &c)
{
    int k = 1;
    for (const auto &[dia, valor] : std::vector<std::pair<QDate, double>>{{QDate(2020, 3, 10), 100.0},
                                                                         {QDate(2020, 4, 5), 50.0},
                                                                         {QDate(2020, 5, 20), 30.0},
                                                                         {QDate(2020, 5, 21), 19.995},
                                                                         {QDate(2020, 5, 21), 0.005}}) {
        c.exec("INSERT INTO VENDAS (AUTOCOD_VEN, DATA_VEN, VLR_TOTAL_VEN) VALUES (:K, :D, :V)", {{"K", k}, {"D", dia}, {"V", valor}});
        c.exec("INSERT INTO COMPRAS (AUTOCOD_COM, DATAC_COM, TOTAL_COM) VALUES (:K, :D, :V)",
             {{"K", k}, {"D", dia}, {"V", valor * 2}});
        ++k;
    }
}

QStringList rotulos(const ResultadoGrafico &r)
{
    QStringList l;
    for (const auto &p : r.pontos)
        l << QStringLiteral("%1=%2").arg(p.rotulo).arg(p.valor, 0, 'f', 2);
    return l;
}

} // namespace

TEST(GraficoVendas, PeriodsTotalsAndAverages)
{
    qv::datamodule::TestDataModule t;
    auto &c = t.dm.CONEX;
    movimento(c);
    struct Caso
    {
        const char *nome;
        PedidoGrafico pedido;
        QStringList pontos;
        const char *total, *media;
    };
    PedidoGrafico anos{Dados::Vendas, Periodo::Anos, 2019, 2021};
    PedidoGrafico meses{Dados::Vendas, Periodo::Meses};
    meses.mes1 = 3, meses.mes2 = 5, meses.anoMes = 2020;
    PedidoGrafico dias{Dados::Vendas, Periodo::Dias};
    dias.dia1 = 1, dias.dia2 = 30, dias.mesDia = 5, dias.anoDia = 2020;
    PedidoGrafico compras = meses;
    compras.dados = Dados::Compras;
    PedidoGrafico diasAte31 = dias;
    diasAte31.dia2 = 31, diasAte31.mesDia = 4; // April has 30 days
    const Caso casos[] = {
        {"anos", anos, {"Ano 2020=200.00"}, "R$ 200,00", "R$ 66,67"},
        {"meses", meses, {"MÊS 3=100.00", "MÊS 4=50.00", "MÊS 5=50.00"}, "R$ 200,00", "R$ 66,67"},
        {"dias", dias, {"Dia 20=30.00", "Dia 21=20.00"}, "R$ 50,00", "R$ 1,67"},
        {"compras", compras, {"MÊS 3=200.00", "MÊS 4=100.00", "MÊS 5=100.00"}, "R$ 400,00", "R$ 133,33"},
        {"dia 31 de abril", diasAte31, {"Dia 05=50.00"}, "R$ 50,00", "R$ 1,61"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        const ResultadoGrafico r = montarGrafico(c, k.pedido);
        ASSERT_TRUE(r.ok) << r.erro.toStdString();
        EXPECT_EQ(rotulos(r), k.pontos);
        EXPECT_EQ(qv::formatMoney(r.total), k.total);
        EXPECT_EQ(qv::formatMoney(r.media), k.media);
    }
    // the date ranges select what the year/month/day extraction selects
    EXPECT_EQ(qv::db::rowsAsText(c, "SELECT EXTRACT(MONTH FROM DATA_VEN) AS MES, SUM(VLR_TOTAL_VEN) FROM VENDAS WHERE "
                                    "EXTRACT(MONTH FROM DATA_VEN) >= 3 AND EXTRACT(MONTH FROM DATA_VEN) <= 5 AND "
                                    "EXTRACT(YEAR FROM DATA_VEN) = 2020 GROUP BY MES ORDER BY MES"),
              QStringList({"3|100.00", "4|50.00", "5|50.00"}));
    // an inverted period is refused; a lost connection fails for both kinds
    PedidoGrafico invertido = anos;
    std::swap(invertido.ano1, invertido.ano2);
    EXPECT_EQ(montarGrafico(c, invertido).erro, kPeriodoInvertido);
    c.close();
    EXPECT_EQ(montarGrafico(c, anos).erro, kFalhaGrafico);
    EXPECT_EQ(montarGrafico(c, compras).erro, kFalhaGrafico);
    EXPECT_EQ(qv::chart::percentual(50, 200), "25 %");
}

TEST(TForm_grafico, DrawsPrintsAndRefuses)
{
    qv::datamodule::TestDataModule t;
    movimento(t.dm.CONEX);
    std::vector<qv::report::Document> impressos;
    qv::printing::setPrintHandler([&](const qv::report::Document &d, const QString &, QString *) {
        impressos.push_back(d);
        return true;
    });
    TForm_grafico w(t.dm.CONEX, "GRÁFICO DE VENDAS", {"Vendas anuais", "Vendas mensais", "Vendas diárias"},
                    QDate(2020, 8, 15));
    w.show();
    EXPECT_EQ(w.windowTitle(), "QUORVEL - Gráficos");
    EXPECT_EQ(w.ed_ano1->currentText(), "2020");
    EXPECT_EQ(w.ed_ano1->count(), 51);
    EXPECT_EQ(w.CMB_DIA2->currentText(), "30");
    EXPECT_TRUE(w.Panel_ano->isVisible());
    EXPECT_EQ(w.Panel_ano->pos(), QPoint(344, 501));
    w.ComboBox2->setCurrentIndex(1);
    EXPECT_TRUE(w.panel_mes->isVisible());
    EXPECT_FALSE(w.Panel_ano->isVisible());
    EXPECT_EQ(w.panel_mes->pos(), QPoint(280, 509));
    w.cmb_mes1->setCurrentIndex(2);
    w.cmb_mes2->setCurrentIndex(4);
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    for (int tipo = 0; tipo < 3; ++tipo) {
        w.ComboBox1->setCurrentIndex(tipo);
        qv::ScriptedMessages m;
        ASSERT_TRUE(w.Button1Click());
        EXPECT_TRUE(m.texts().isEmpty());
        EXPECT_EQ(w.LBL_TOTAL->text(), "R$ 200,00");
        EXPECT_EQ(w.LBL_MEDIA->text(), "R$ 66,67");
        EXPECT_TRUE(w.grafico->grafico().legenda);
        w.grab().save(QStringLiteral(QV_GRAB_DIR "/grafico_%1.png").arg(tipo));
    }
    {
        qv::ScriptedMessages nao(false);
        EXPECT_FALSE(w.Button2Click());
        EXPECT_EQ(nao.shown().back().title, QString("IMPRESSÃO DE GRÁFICO"));
        EXPECT_TRUE(impressos.empty());
    }
    qv::ScriptedMessages sim(true);
    EXPECT_TRUE(w.Button2Click());
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_EQ(impressos[0].pageCount(), 1);
    EXPECT_TRUE(impressos[0].printerName.isEmpty()) << "the default printer";
    // an inverted month range: refused, the chart emptied, the totals as they were
    w.cmb_mes2->setCurrentIndex(0);
    EXPECT_FALSE(w.Button1Click());
    EXPECT_EQ(sim.last(), kPeriodoInvertido);
    EXPECT_TRUE(w.grafico->grafico().pontos.empty());
    EXPECT_EQ(w.LBL_TOTAL->text(), "R$ 200,00");
    qv::printing::setPrintHandler({});
}
