/*
 * Builds the printable product search report from a dataset and a list of row positions. A small
 * row source walks that list and fetches each value from the dataset on demand, so the report
 * follows the caller's order without the data being sorted or copied. The report takes ownership
 * of the row source, but the dataset stays with the caller.
 */
#include "qv/stock/tax/relatoriopesquisa.h"

#include "qv/db/clientdataset.h"
#include "qv/report/rowsource.h"

namespace qv::stock::tax {

namespace {

// The dataset's rows in a given order.
class LinhasEmOrdem : public qv::report::RowSource
{
public:
    // Keeps a reference to the dataset but its own copy of the order. With ordem {4, 0, 2} the
    // report reads dataset rows 4, 0 and 2; rows left out of the list are not visited. The
    // positions must be valid for the dataset, as they are not checked here.
    LinhasEmOrdem(const qv::db::ClientDataset &ds, QList<int> ordem) : m_ds(ds), m_ordem(std::move(ordem)) {}
    void first() override { m_pos = 0; }
    void next() override { if (m_pos < m_ordem.size()) ++m_pos; }
    bool eof() const override { return m_pos >= m_ordem.size(); }
    QVariant value(const QString &field) const override
    {
        const int i = m_ds.fieldIndex(field);
        // An unknown field or a position past the end gives an invalid QVariant, so m_ordem is not
        // indexed out of range.
        if (i < 0 || eof())
            return {};
        return m_ds.valueAt(m_ordem[m_pos], i);
    }
    bool hasField(const QString &field) const override { return m_ds.hasField(field); }
    QStringList fields() const override { return m_ds.fieldNames(); }

private:
    const qv::db::ClientDataset &m_ds;
    QList<int> m_ordem;
    qsizetype m_pos = 0;
};

} // namespace

std::unique_ptr<qv::report::Report> relatorioPesquisaProdutos(const qv::db::ClientDataset &ds, QList<int> ordem,
                                                              const QString &empresa, bool fantasia)
{
    using qv::report::SysData;
    auto r = std::make_unique<qv::report::Report>(QStringLiteral("Relatório de Pesquisa de Produtos"));
    r->setPage(qv::report::PageSetup::a4().margins(10));
    // The row source refers to ds, so ds must outlive the returned report.
    r->setDataSource(std::make_unique<LinhasEmOrdem>(ds, std::move(ordem)));
    auto &ph = r->pageHeader(82);
    ph.label(0, 0, 710, 20, empresa).name(QStringLiteral("QRL_EMPRESA_IMPRI_PESQ")).size(15).bold().center();
    ph.label(0, 24, 710, 18, QStringLiteral("RELATÓRIO DE PESQUISA DE PRODUTOS")).size(14).bold().center();
    ph.label(0, 46, 60, 16, QStringLiteral("Emissão:")).size(11);
    ph.sysData(60, 46, 100, 16, SysData::Date).size(11);
    // These column positions and widths are repeated in the detail band below, so change both
    // together. They fill the 710 width exactly: the last column starts at 639 and is 71 wide.
    ph.label(0, 64, 55, 16, QStringLiteral("CÓDIGO")).size(10).bold();
    ph.label(55, 64, 235, 16, QStringLiteral("NOME DO PRODUTO")).size(10).bold();
    ph.label(290, 64, 150, 16, QStringLiteral("FORNECEDOR")).size(10).bold();
    ph.label(440, 64, 55, 16, QStringLiteral("ESTQ")).size(10).bold().alignRight();
    ph.label(495, 64, 72, 16, QStringLiteral("PC. PRAZO")).size(10).bold().alignRight();
    ph.label(567, 64, 72, 16, QStringLiteral("PC. VISTA")).size(10).bold().alignRight();
    ph.label(639, 64, 71, 16, QStringLiteral("PROMOÇÃO")).size(10).bold().alignRight();
    ph.shape(0, 80, 710, 1, qv::report::Shape::HorizontalLine);
    auto &d = r->detail(15);
    d.field(0, 0, 55, 15, QStringLiteral("COD_PROD")).mask(QStringLiteral("#00000")).size(10);
    d.field(55, 0, 235, 15, QStringLiteral("NOME_PROD")).size(10).clipped();
    // The flag picks which supplier name column is printed; the heading stays FORNECEDOR either
    // way.
    d.field(290, 0, 150, 15, fantasia ? QStringLiteral("NOME_FAN") : QStringLiteral("NOME_FOR")).size(10).clipped();
    d.field(440, 0, 55, 15, QStringLiteral("ESTOQ_PROD")).mask(QStringLiteral("#,##0.###")).size(10).alignRight();
    d.field(495, 0, 72, 15, QStringLiteral("PV_PRAZO_PROD")).mask(QStringLiteral("#,##0.00")).size(10).alignRight();
    d.field(567, 0, 72, 15, QStringLiteral("PV_VISTA_PROD")).mask(QStringLiteral("#,##0.00")).size(10).alignRight();
    d.field(639, 0, 71, 15, QStringLiteral("PROMOCAO")).mask(QStringLiteral("#,##0.00")).size(10).alignRight();
    r->summary(24).count(0, 4, 300, 16).prefix(QStringLiteral("Total de Itens: ")).size(11).bold();
    auto &pf = r->pageFooter(20);
    pf.sysData(600, 2, 110, 16, SysData::PageNumber).prefix(QStringLiteral("Pág.: ")).size(10).alignRight();
    return r;
}

} // namespace qv::stock::tax
