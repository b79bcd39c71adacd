#include "qv/maintenance/queries/trel_consulta_tec.h"

#include "qv/report/linhasdataset.h"

#include <QDate>

namespace qv::maintenance::queries {

using namespace qv::report;

std::unique_ptr<Report> TRel_consulta_tec(const ConsultaGravada &layout, const qv::db::ClientDataset &resultado,
                                          const DadosRelatorioConsulta &dados)
{
    auto r = std::make_unique<Report>(QStringLiteral("Relatório Personalizado de Consulta"));
    r->setPage(PageSetup::a4().margins(10, 10, 8, 8));
    r->setPrinterName(dados.impressora);
    r->setDataSource(linhasDoDataset(resultado));
    const qreal largura = r->page().contentPx().width();

    Band &t = r->title(62);
    t.shape(0, 0, largura, 60).pen(1);
    t.label((largura - 654) / 2, 4, 654, 20, dados.empresa).name(QStringLiteral("QRL_EMPRESA")).size(16).bold().center();
    t.label((largura - 360) / 2, 30, 360, 18, layout.tituloGeral).name(QStringLiteral("QRL_TIT")).size(15).center();
    t.label(largura - 150, 40, 142, 16, QStringLiteral("Emissão: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")))
        .alignRight();

    Band &h = r->columnHeader(27);
    Band &d = r->detail(20);
    for (int n = 1; n <= 12; ++n) {
        const ColunaRelatorio &c = layout.colunas[size_t(n - 1)];
        if (c.campo.trimmed().isEmpty() || !resultado.hasField(c.campo))
            continue;
        const qreal x = c.posicao.value_or(kPosicoesPadrao[size_t(n - 1)]);
        const qreal w = c.largura.value_or(kLargurasPadrao[size_t(n - 1)]);
        h.label(x, 6, w, 16, c.titulo).name(QStringLiteral("QRL%1").arg(n)).bold().clipped();
        DbText &v = d.field(x, 2, w, 16, c.campo).name(QStringLiteral("Q_DB%1").arg(n)).stretch();
        if (c.alinhamento == QLatin1String("C"))
            v.center();
        else if (c.alinhamento == QLatin1String("D"))
            v.alignRight();
    }
    h.hline(0, 25, largura);

    Band &s = r->summary(92);
    s.hline(0, 2, largura);
    const qreal ys[3] = {19, 43, 67};
    for (int n = 1; n <= 3; ++n) {
        s.label(103, ys[n - 1], 170, 18, layout.tituloTotal[size_t(n - 1)])
            .name(QStringLiteral("Campototal%1").arg(n)).size(12).bold();
        s.label(281, ys[n - 1], 120, 18, dados.totais[size_t(n - 1)]).name(QStringLiteral("QRL_TOTAL%1").arg(n)).alignRight();
    }
    return r;
}

} // namespace qv::maintenance::queries
