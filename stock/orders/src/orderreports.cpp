/*
 * Builds the two printouts of the order window: the purchase order itself and the analysis of a
 * period. Both functions follow the same path: copy the data into a row source, hand it to a new
 * report, then lay out the page header, the detail band and the summary. Detail fields find their
 * values by column name, so the names in the row source and in the fields must agree. The caller
 * receives ownership of the finished report; no database is read here, only the order or analysis
 * passed in.
 */
#include "qv/stock/orders/orderreports.h"

#include "qv/format.h"

namespace qv::stock::orders {

using qv::report::Report;
using qv::report::SysData;
using qv::report::VectorRowSource;

namespace {

QVariant decimal(const qv::Decimal &d) { return QVariant::fromValue(d); }
// An absent value becomes a null variant, which keeps it distinct from a real zero.
QVariant decimal(const std::optional<qv::Decimal> &d) { return d ? QVariant::fromValue(*d) : QVariant(); }
// An invalid date is likewise passed as null, as for an order that has not arrived.
QVariant data(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }

} // namespace

// Takes the order as it stands in memory, lines and header alike, so unsaved changes would be
// printed too.
std::unique_ptr<Report> relatorioPedido(const PurchaseOrder &pedido, const QString &empresa,
                                        const qv::company::EmpresaPrincipal &e)
{
    const CabecalhoPedido &c = pedido.cabecalho();
    // addRow fills these columns by position; a column added or moved here must be added or moved
    // in the row below as well.
    auto linhas = std::make_unique<VectorRowSource>(QStringList{
        QStringLiteral("DESCPROD_PED"), QStringLiteral("CODPROD_PED"), QStringLiteral("QT_PED"),
        QStringLiteral("VLR_FRETE_PED"), QStringLiteral("CUST_PED"), QStringLiteral("CUSTF_PED"),
        QStringLiteral("TOTAL_PROD")});
    // A free description has no product code, so its code cell stays null instead of showing 0.
    for (const LinhaPedido &l : pedido.linhas())
        linhas->addRow({l.DESCPROD_PED, l.CODPROD_PED > 0 ? QVariant(l.CODPROD_PED) : QVariant(), decimal(l.QT_PED),
                        decimal(l.VLR_FRETE_PED), decimal(l.CUST_PED), decimal(l.CUSTF_PED), decimal(l.total())});

    auto r = std::make_unique<Report>(kTituloRelPedido);
    r->setPage(qv::report::PageSetup::a4().margins(10));
    // The source is moved into the report and cannot be used afterwards, so the rows have to be
    // added before this point.
    r->setDataSource(std::move(linhas));

    // The height covers the column headings at the bottom, which start at 235 and are 16 high,
    // ending at 251. Anything added below them needs a taller band.
    auto &ph = r->pageHeader(252);
    ph.logo(0, 0, 120, 80).name(QStringLiteral("QR_IMG_LOGO_EMPRESA"));
    ph.label(130, 0, 580, 22, empresa).name(QStringLiteral("QRL_NOMEEMPRESA")).size(16).bold();
    ph.label(130, 24, 580, 16, e.EmpEndereco).name(QStringLiteral("QRL_END_EMPRESA")).size(11);
    ph.label(130, 40, 580, 16, e.EmpBairro + QStringLiteral("  ") + e.EmpCidadeUf)
        .name(QStringLiteral("QRL_BAIRRO_CID_EMPRESA")).size(11);
    ph.label(130, 56, 580, 16, e.EmpCep + QStringLiteral("  ") + e.EmpFone).name(QStringLiteral("QRL_CEP_FONE_EMPRESA")).size(11);
    ph.label(130, 72, 300, 16, e.EmpRazao).name(QStringLiteral("QRL_RAZAO")).size(11);
    ph.label(430, 72, 40, 16, QStringLiteral("CNPJ:")).size(11).bold();
    ph.label(470, 72, 240, 16, e.EmpCnpj).name(QStringLiteral("QRL_CNPJ")).size(11);
    ph.label(430, 88, 110, 16, QStringLiteral("Inscr. Estadual:")).size(11).bold();
    ph.label(540, 88, 170, 16, e.EmpInscEst).name(QStringLiteral("QRL_INSC_ESTADUAL")).size(11);
    ph.hline(0, 108, 710);
    ph.label(0, 114, 710, 22, QStringLiteral("PEDIDOS DE COMPRA")).size(16).bold().center();
    ph.label(0, 142, 130, 16, QStringLiteral("PEDIDO Nº......: ")).size(12).bold();
    ph.label(130, 142, 200, 16, c.N_PEDM).name(QStringLiteral("QRDBText_N_PEDM")).size(12);
    ph.label(340, 142, 110, 16, QStringLiteral("DATA EMISSÃO:")).size(12).bold();
    ph.label(450, 142, 120, 16, qv::formatDate(c.DATA_PEDM)).size(12);
    ph.label(0, 160, 130, 16, QStringLiteral("FORNECEDOR:")).size(12).bold();
    ph.label(130, 160, 580, 16, c.NOMEFOR_PEDM).size(12).clipped();
    ph.label(0, 178, 130, 16, QStringLiteral("PARC. PARA..:")).size(12).bold();
    // With no instalments the number is left blank, though the word beside it is still printed.
    ph.label(130, 178, 40, 16, c.N_PARC_PEDM > 0 ? QString::number(c.N_PARC_PEDM) : QString())
        .name(QStringLiteral("QRL_VEZES")).size(12);
    ph.label(170, 178, 60, 16, QStringLiteral("Vezes")).size(12);
    // The notes take the right half beside the supplier and instalment lines; 160 plus 70 ends at
    // 230, just above the rule at 232.
    ph.richText(340, 160, 370, 70, c.ANOT_PEDM).name(QStringLiteral("QRRichText1")).size(10);
    ph.hline(0, 232, 710);
    // These headings share their left edges and widths with the detail fields below, for example
    // 360 plus 60 ends at 420, where the freight column begins. Move a heading and its field
    // together.
    ph.label(0, 235, 300, 16, QStringLiteral("DESCRIÇÃO DO PRODUTO")).size(11).bold();
    ph.label(300, 235, 60, 16, QStringLiteral("CÓDIGO")).size(11).bold();
    ph.label(360, 235, 60, 16, QStringLiteral("QUT")).size(11).bold().alignRight();
    ph.label(420, 235, 70, 16, QStringLiteral("VLR. FRETE")).size(11).bold().alignRight();
    ph.label(490, 235, 75, 16, QStringLiteral("CUSTO UNIT.")).size(11).bold().alignRight();
    ph.label(565, 235, 75, 16, QStringLiteral("CUSTO FINAL")).size(11).bold().alignRight();
    ph.label(640, 235, 70, 16, QStringLiteral("TOTAL")).size(11).bold().alignRight();

    auto &d = r->detail(16);
    d.field(0, 0, 300, 16, QStringLiteral("DESCPROD_PED")).size(11).clipped();
    d.field(300, 0, 60, 16, QStringLiteral("CODPROD_PED")).mask(QStringLiteral("#00000")).size(11);
    d.field(360, 0, 60, 16, QStringLiteral("QT_PED")).mask(QStringLiteral("#,##0.###")).size(11).alignRight();
    d.field(420, 0, 70, 16, QStringLiteral("VLR_FRETE_PED")).mask(QStringLiteral("#,##0.00")).size(11).alignRight();
    d.field(490, 0, 75, 16, QStringLiteral("CUST_PED")).mask(QStringLiteral("#,##0.00")).size(11).alignRight();
    // Four decimals are shown because a unit cost can carry fractions of a cent: 1.2345 cut to
    // 1.23 would hide 4.50 over 1000 units.
    d.field(565, 0, 75, 16, QStringLiteral("CUSTF_PED")).mask(QStringLiteral("#,##0.0000")).size(11).alignRight();
    d.field(640, 0, 70, 16, QStringLiteral("TOTAL_PROD")).mask(QStringLiteral("#,##0.00")).size(11).alignRight();

    auto &s = r->summary(28);
    s.hline(0, 2, 710);
    s.label(460, 8, 80, 18, QStringLiteral("TOTAL...:")).size(13).bold();
    // The total is the one held in the order's header, not a sum of the printed rows, so it is
    // only as current as that header.
    s.label(540, 8, 170, 18, qv::formatFloat(QStringLiteral("R$ #,##0.00"), c.TOTAL_PEDM))
        .name(QStringLiteral("QRDBText_TOTAL_PEDM")).size(13).bold().alignRight();
    r->pageFooter(20).sysData(600, 2, 110, 16, SysData::PageNumber).prefix(QStringLiteral("Pág.: ")).size(11).alignRight();
    return r;
}

// The two dates arrive as ready text and are printed as given; they do not filter anything. The
// caller must pass the period that was used to obtain the analysis.
std::unique_ptr<Report> relatorioAnalise(const Analise &a, const QString &empresa, const QString &data1,
                                         const QString &data2)
{
    auto linhas = std::make_unique<VectorRowSource>(QStringList{
        QStringLiteral("DATA_PEDM"), QStringLiteral("N_PEDM"), QStringLiteral("NOMEFOR_PEDM"),
        QStringLiteral("VLRFRETE_PEDM"), QStringLiteral("TOTAL_PEDM"), QStringLiteral("N_PARC_PEDM"),
        QStringLiteral("Parc_comfrete"), QStringLiteral("Parc_semfrete"), QStringLiteral("DATA_CHEG_PEDM")});
    // An order without instalments passes 0 as its count and null for both instalment values, as
    // consultar left them empty.
    for (const LinhaAnalise &l : a.linhas)
        linhas->addRow({data(l.DATA_PEDM), l.N_PEDM, l.NOMEFOR_PEDM, decimal(l.VLRFRETE_PEDM), decimal(l.TOTAL_PEDM),
                        l.N_PARC_PEDM, decimal(l.Parc_comfrete), decimal(l.Parc_semfrete), data(l.DATA_CHEG_PEDM)});

    auto r = std::make_unique<Report>(kTituloRelAnalise);
    r->setPage(qv::report::PageSetup::a4().margins(10));
    r->setDataSource(std::move(linhas));

    auto &ph = r->pageHeader(96);
    ph.label(0, 0, 520, 20, empresa).name(QStringLiteral("QRL_NOMELOJA_ANALISEPED")).size(15).bold();
    ph.label(540, 0, 60, 16, QStringLiteral("Emissão:")).size(11);
    ph.sysData(600, 0, 110, 16, SysData::Date).size(11);
    ph.label(0, 26, 710, 20, QStringLiteral("RELATÓRIO DE ANÁLISE DE PEDIDOS")).size(15).bold().center();
    ph.label(0, 52, 70, 16, QStringLiteral("PERÍODO:")).size(11).bold();
    ph.label(70, 52, 90, 16, data1).name(QStringLiteral("QRL_ANALISE_DATA1")).size(11);
    ph.label(160, 52, 20, 16, QStringLiteral("E")).size(11).bold();
    ph.label(180, 52, 90, 16, data2).name(QStringLiteral("QRL_ANALISE_DATA2")).size(11);
    // One baseline for all the headings: 76 plus 16 ends at 92, above the rule at 94 and inside
    // the band of 96.
    const qreal y = 76;
    ph.label(0, y, 70, 16, QStringLiteral("DATA")).size(10).bold();
    ph.label(70, y, 55, 16, QStringLiteral("PEDIDO")).size(10).bold();
    ph.label(125, y, 190, 16, QStringLiteral("FORNECEDOR")).size(10).bold();
    ph.label(315, y, 60, 16, QStringLiteral("FRETE")).size(10).bold().alignRight();
    ph.label(375, y, 80, 16, QStringLiteral("CURSTO FINAL")).size(10).bold().alignRight();
    ph.label(455, y, 35, 16, QStringLiteral("PARC")).size(10).bold().alignRight();
    ph.label(490, y, 75, 16, QStringLiteral("Vlr. C/Frete")).size(10).bold().alignRight();
    ph.label(565, y, 75, 16, QStringLiteral("Vlr. S/Frete")).size(10).bold().alignRight();
    // Starts at 645 although the column before it ends at 640; the gap keeps a right-aligned
    // amount from touching the left-aligned date.
    ph.label(645, y, 65, 16, QStringLiteral("DT. CHEGOU")).size(10).bold();
    ph.hline(0, 94, 710);

    auto &d = r->detail(15);
    d.field(0, 0, 70, 15, QStringLiteral("DATA_PEDM")).size(10);
    d.field(70, 0, 55, 15, QStringLiteral("N_PEDM")).size(10);
    d.field(125, 0, 190, 15, QStringLiteral("NOMEFOR_PEDM")).size(10).clipped();
    d.field(315, 0, 60, 15, QStringLiteral("VLRFRETE_PEDM")).mask(QStringLiteral("#,##0.00")).size(10).alignRight();
    d.field(375, 0, 80, 15, QStringLiteral("TOTAL_PEDM")).mask(QStringLiteral("#,##0.00")).size(10).alignRight();
    d.field(455, 0, 35, 15, QStringLiteral("N_PARC_PEDM")).size(10).alignRight();
    d.field(490, 0, 75, 15, QStringLiteral("Parc_comfrete")).mask(QStringLiteral("#,##0.00")).size(10).alignRight();
    d.field(565, 0, 75, 15, QStringLiteral("Parc_semfrete")).mask(QStringLiteral("#,##0.00")).size(10).alignRight();
    d.field(645, 0, 65, 15, QStringLiteral("DATA_CHEG_PEDM")).size(10);

    // The same pattern as the amounts in the detail band, so that totals and columns read alike.
    const QString mask = QStringLiteral("#,##0.00");
    auto &s = r->summary(26);
    s.hline(0, 2, 710);
    s.sysData(0, 6, 80, 16, SysData::PageNumber).prefix(QStringLiteral("PÁG.: ")).size(10);
    s.label(250, 6, 60, 16, QStringLiteral("TOTAIS:")).size(10).bold();
    // The totals come from the analysis and are not added up again. This label starts at 310, five
    // units before its column, to give a larger sum more room, yet both end at 375 and stay
    // aligned on the right.
    s.label(310, 6, 65, 16, qv::formatFloat(mask, a.totalFrete)).name(QStringLiteral("QTL_TOTALFRETE")).size(10).bold().alignRight();
    s.label(375, 6, 80, 16, qv::formatFloat(mask, a.totalGeral)).name(QStringLiteral("QTL_TOTALFINAL")).size(10).bold().alignRight();
    // The two instalment totals cover only orders that have instalments, so they can be lower than
    // the general total suggests.
    s.label(490, 6, 75, 16, qv::formatFloat(mask, a.totalParcComFrete))
        .name(QStringLiteral("QTL_TOTALCOMFRETE")).size(10).bold().alignRight();
    s.label(565, 6, 75, 16, qv::formatFloat(mask, a.totalParcSemFrete))
        .name(QStringLiteral("QTL_TOTALSEMFRETE")).size(10).bold().alignRight();
    return r;
}

} // namespace qv::stock::orders
