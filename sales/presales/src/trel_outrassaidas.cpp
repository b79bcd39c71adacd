/*
 * Builds two printable reports of transfers between branches: one for a single transfer, one for a
 * period with a subtotal for each order. Both copy the dataset into rows owned by the report and
 * share the page header, column titles, detail line and summary; they differ in the title band and
 * in the grouping. The functions return a report that is ready to render and leave printing to the
 * caller.
 */
#include "qv/sales/presales/trel_outrassaidas.h"

#include "qv/db/clientdataset.h"
#include "qv/format.h"

namespace qv::sales::presales {

using qv::report::Band;
using qv::report::Report;
using qv::report::SysData;
using qv::report::VectorRowSource;

namespace {

// Copies the dataset row by row, so the report no longer depends on it once built and the caller
// may close or reload it. Values are added in the order of fieldNames(), which is how the bands
// find them by name. A closed dataset gives no rows.
std::unique_ptr<VectorRowSource> linhasDoDataset(const qv::db::ClientDataset &ds)
{
    auto src = std::make_unique<VectorRowSource>(ds.fieldNames());
    const int n = ds.isOpen() ? ds.recordCount() : 0;
    for (int r = 0; r < n; ++r) {
        std::vector<QVariant> linha;
        for (int f = 0; f < ds.fieldCount(); ++f)
            linha.push_back(ds.valueAt(r, f));
        src->addRow(std::move(linha));
    }
    return src;
}

constexpr qreal kLargura = 718;
const QString kDinheiro = QStringLiteral("#,##0.00");
const QString kReais = QStringLiteral("R$ #,##0.00");

// columns: code, description, quantity, cost, cost total, price, price total
struct Col { qreal x, w; };
// Each column starts 2 units after the previous one ends, for instance 52 + 300 + 2 = 354, and the
// last ends at 634 + 84 = 718, which is kLargura. Widening a column means shifting those to its
// right and taking the width from another.
constexpr Col kCod{0, 50}, kDesc{52, 300}, kQt{354, 50}, kCusto{406, 70}, kTotCusto{478, 76}, kPreco{556, 76},
    kTotPreco{634, 84};

// The logo, the centred company text and the issue date sit side by side, at 0 to 100, 110 to 580
// and 590 to 718. The closing rule at 100 stays inside the height of 104; alturaExtra adds room
// below it.
void cabecalho(Report &r, const CabecalhoEmpresa &e, qreal alturaExtra)
{
    auto &ph = r.pageHeader(104 + alturaExtra);
    ph.logo(0, 0, 100, 60).name(QStringLiteral("QRImage1"));
    ph.label(110, 0, 470, 20, e.fantasia).name(QStringLiteral("QRL_EMPRESA")).bold().size(15).center();
    ph.label(110, 22, 470, 16, e.endereco).size(11).center();
    ph.label(110, 38, 470, 16, e.bairro + QStringLiteral("  ") + e.cidadeUf).size(11).center();
    ph.label(110, 54, 470, 16, QStringLiteral("CEP: ") + e.cep + QStringLiteral("   FONE: ") + e.fone).size(11).center();
    ph.label(110, 74, 470, 20, QStringLiteral("TRANSFERÊNCIAS ENTRE FILIAIS")).bold().size(14).center();
    ph.sysData(590, 0, 128, 16, SysData::Date).prefix(QStringLiteral("Emissão: ")).size(11).alignRight();
    ph.hline(0, 100, kLargura);
}

// Draws the titles at height y of a band and a rule 16 below, so the band needs more than y + 16:
// the callers use 42 in a height of 62 and 22 in a height of 42. Numeric titles are right-aligned
// like their values.
void titulosColunas(Band &b, qreal y)
{
    auto t = [&](Col c, const char *texto, bool direita) {
        auto &l = b.label(c.x, y, c.w, 14, QString::fromUtf8(texto)).bold().size(10);
        if (direita)
            l.alignRight();
    };
    t(kCod, "CÓDIGO", false);
    t(kDesc, "DESCRIÇÃO", false);
    t(kQt, "QUANT", true);
    t(kCusto, "PÇ CUSTO", true);
    t(kTotCusto, "TOTAL", true);
    t(kPreco, "PÇ VENDA", true);
    t(kTotPreco, "TOTAL", true);
    b.hline(0, y + 16, kLargura);
}

// One line for each dataset row. The query must supply these field names, including the calculated
// TOTAL_CUSTOFINAL; a description wider than its column is cut instead of running into the
// quantity.
void detalhe(Report &r)
{
    auto &d = r.detail(16);
    d.field(kCod.x, 0, kCod.w, 14, QStringLiteral("CODPROD_VD")).mask(QStringLiteral("#00000")).size(10);
    d.field(kDesc.x, 0, kDesc.w, 14, QStringLiteral("NOME_PROD")).size(10).clipped();
    d.field(kQt.x, 0, kQt.w, 14, QStringLiteral("QT_VD")).mask(QStringLiteral("#,##0.###")).size(10).alignRight();
    d.field(kCusto.x, 0, kCusto.w, 14, QStringLiteral("CUSTF_PROD")).mask(kDinheiro).size(10).alignRight();
    d.field(kTotCusto.x, 0, kTotCusto.w, 14, QStringLiteral("TOTAL_CUSTOFINAL")).mask(kDinheiro).size(10).alignRight();
    d.field(kPreco.x, 0, kPreco.w, 14, QStringLiteral("VLR_VD")).mask(kDinheiro).size(10).alignRight();
    d.field(kTotPreco.x, 0, kTotPreco.w, 14, QStringLiteral("TOTAL_VD")).mask(kDinheiro).size(10).alignRight();
}

// Sale value of a row, calculated as quantity times price instead of read from TOTAL_VD: 3 units
// at 10,00 give 30,00. The order subtotals and the grand total both use it, so they add up alike.
qv::report::ValueFn vendaLinha()
{
    return [](const qv::report::Context &c) {
        return QVariant::fromValue(c.decimal(QStringLiteral("QT_VD")) * c.decimal(QStringLiteral("VLR_VD")));
    };
}
// The same for cost, from the product's CUSTF_PROD: 3 units at 6,00 give 18,00.
qv::report::ValueFn custoLinha()
{
    return [](const qv::report::Context &c) {
        return QVariant::fromValue(c.decimal(QStringLiteral("QT_VD")) * c.decimal(QStringLiteral("CUSTF_PROD")));
    };
}

// Adds the grand totals and the company name, and also the page footer with the page number, so
// both reports get the footer through this call.
void resumo(Report &r, const CabecalhoEmpresa &e)
{
    auto &s = r.summary(40);
    s.hline(0, 2, kLargura);
    s.label(kQt.x - 100, 6, 140, 16, QStringLiteral("TOTAL..:")).bold().size(11);
    // The box starts 30 further left and is 30 wider, which leaves room for "R$" and larger totals
    // while its right edge stays on the column: 448 + 106 = 478 + 76 = 554.
    s.sum(kTotCusto.x - 30, 6, kTotCusto.w + 30, 16, custoLinha()).mask(kReais).bold().size(11).alignRight();
    s.sum(kTotPreco.x - 30, 6, kTotPreco.w + 30, 16, vendaLinha()).mask(kReais).bold().size(11).alignRight();
    s.label(0, 24, 500, 16, QStringLiteral("Empresa: ") + e.fantasia).size(11);
    r.pageFooter(20).sysData(600, 2, 118, 16, SysData::PageNumber).prefix(QStringLiteral("PÁG.: ")).size(11).alignRight();
}

} // namespace

// Report of one transfer. The rows must all belong to it, since nothing here filters or groups
// them; destination, date and order number come from the caller and not from the dataset. The date
// is printed twice, beside the destination and beside the order.
std::unique_ptr<Report> relatorioTransferencia(const qv::db::ClientDataset &linhas, const CabecalhoEmpresa &e,
                                               const QString &destino, const QDate &data, int pedido)
{
    auto r = std::make_unique<Report>(kTituloImpressaoTransferencias);
    r->setPage(qv::report::PageSetup::a4().margins(10));
    r->setDataSource(linhasDoDataset(linhas));
    cabecalho(*r, e, 0);
    auto &t = r->title(62);
    t.label(0, 2, 80, 16, QStringLiteral("TRANSF. P/")).bold().size(11);
    t.label(82, 2, 450, 16, destino).name(QStringLiteral("QRL_DESTINO")).size(11).clipped();
    t.label(540, 2, 60, 16, QStringLiteral("DATA:")).bold().size(11);
    t.label(600, 2, 118, 16, qv::formatDate(data)).size(11);
    t.label(0, 22, 70, 16, QStringLiteral("PEDIDO")).bold().size(11);
    t.label(72, 22, 120, 16, qv::formatCode(pedido)).size(11);
    t.label(200, 22, 60, 16, QStringLiteral("DATA")).bold().size(11);
    t.label(262, 22, 120, 16, qv::formatDate(data)).size(11);
    titulosColunas(t, 42);
    detalhe(*r);
    resumo(*r, e);
    return r;
}

// Report of a period, with the rows grouped by order. The dataset also needs COD_VD, DATA_VD and
// NOME_CLI for the group header. The two limits are ready-made text and are printed as given;
// choosing the rows of the period is the caller's job.
std::unique_ptr<Report> relatorioTransferencias(const qv::db::ClientDataset &linhas, const CabecalhoEmpresa &e,
                                                const QString &de, const QString &ate)
{
    auto r = std::make_unique<Report>(kTituloImpressaoTransferencias);
    r->setPage(qv::report::PageSetup::a4().margins(10));
    r->setDataSource(linhasDoDataset(linhas));
    cabecalho(*r, e, 0);
    auto &t = r->title(42);
    t.label(0, 2, 500, 16, QStringLiteral("ENTRE: ") + de + QStringLiteral(" E ") + ate).bold().size(11);
    titulosColunas(t, 22);
    auto &g = r->group(QStringLiteral("COD_VD"));
    auto &gh = g.header(20);
    gh.label(0, 2, 60, 16, QStringLiteral("PEDIDO")).bold().size(11);
    gh.field(62, 2, 80, 16, QStringLiteral("COD_VD")).mask(QStringLiteral("#00000")).size(11);
    gh.label(150, 2, 50, 16, QStringLiteral("DATA")).bold().size(11);
    gh.field(202, 2, 90, 16, QStringLiteral("DATA_VD")).mask(QStringLiteral("dd/MM/yyyy")).size(11);
    gh.label(300, 2, 60, 16, QStringLiteral("FILIAL:")).bold().size(11);
    gh.field(362, 2, 356, 16, QStringLiteral("NOME_CLI")).size(11).clipped();
    auto &gf = g.footer(20);
    gf.label(kQt.x - 200, 2, 240, 16, QStringLiteral("TOTAL PEDIDO....:")).bold().size(10);
    // These boxes have the geometry of the summary's, so subtotals and grand totals line up.
    // Orders costing 12,00 and 18,00 give a grand total of 30,00.
    gf.sum(kTotCusto.x - 30, 2, kTotCusto.w + 30, 16, custoLinha()).mask(kDinheiro).size(10).alignRight();
    gf.sum(kTotPreco.x - 30, 2, kTotPreco.w + 30, 16, vendaLinha()).mask(kDinheiro).size(10).alignRight();
    detalhe(*r);
    resumo(*r, e);
    return r;
}

} // namespace qv::sales::presales
