#include "qv/mainwindow/inventario.h"

#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/report/report.h"

namespace qv::mainwindow {

using qv::report::Context;
using qv::report::SysData;

QString sqlInventario()
{
    // Every product holding stock, whatever its flags: goods kept out of the fiscal notes
    // or no longer sold are still goods held. Supplier, class and subclass are looked up
    // without dropping a product whose row is missing, and the subclass name is taken once
    // (the row of the product's own class first) even where two classes share a code.
    return QStringLiteral(
        "SELECT P.UND_PROD, P.NCM_PROD, P.COD_PROD, P.CODFOR_PROD, F.NOME_FOR, P.NOME_PROD, P.PV_PRAZO_PROD,"
        "P.PV_VISTA_PROD, P.PV_PRAZOAT_PROD, P.PV_VISTAAT_PROD, P.PROMOCAOAT, P.PROMOCAO, P.ESTOQ_PROD, "
        "P.CODCLASSE_PROD, P.CUST_PROD, P.CODSUBCLA_PROD, COALESCE(C.NOME_CLA, '') AS NOME_CLA, "
        "(SELECT FIRST 1 S.NOME_SUB FROM SUBCLASSE S WHERE S.COD_SUBCLA = P.CODSUBCLA_PROD "
        "ORDER BY CASE WHEN S.COD_CLA = P.CODCLASSE_PROD THEN 0 ELSE 1 END, S.AUTCOD_SUB) AS NOME_SUB, "
        "P.USAR_PROD, P.SNTF FROM PRODUTOS P "
        "LEFT JOIN FORNECEDOR F ON F.AUTCOD_FOR = P.CODFOR_PROD "
        "LEFT JOIN CLASSE C ON C.AUTCOD_CLA = P.CODCLASSE_PROD "
        "WHERE P.ESTOQ_PROD > 0 ORDER BY 17, P.NOME_PROD");
}

namespace {

QVariant totalDaLinha(const Context &ctx)
{
    return QVariant::fromValue(ctx.decimal(QStringLiteral("ESTOQ_PROD")) * ctx.decimal(QStringLiteral("CUST_PROD")));
}

} // namespace

std::unique_ptr<qv::report::Report> montarInventario(qv::db::Connection &c, const CabecalhoInventario &cab,
                                                      const QString &ano)
{
    static const QStringList colunas = {QStringLiteral("COD_PROD"), QStringLiteral("NCM_PROD"),
                                        QStringLiteral("NOME_PROD"), QStringLiteral("UND_PROD"),
                                        QStringLiteral("ESTOQ_PROD"), QStringLiteral("CUST_PROD"),
                                        QStringLiteral("NOME_CLA"), QStringLiteral("NOME_SUB"),
                                        QStringLiteral("NOME_FOR")};
    auto linhas = std::make_unique<qv::report::VectorRowSource>(colunas);
    {
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        for (const QVariantMap &l : qv::db::selectRows(tr, sqlInventario())) {
            std::vector<QVariant> v;
            v.reserve(colunas.size());
            for (const QString &col : colunas)
                v.push_back(l.value(col));
            linhas->addRow(std::move(v));
        }
    }

    auto r = std::make_unique<qv::report::Report>(kInventarioTitulo);
    r->setPage(qv::report::PageSetup::a4().margins(10));
    r->setPrinterName(cab.impressora);
    r->setDataSource(std::move(linhas));

    auto &ph = r->pageHeader(150);
    ph.logo(0, 0, 110, 70).name(QStringLiteral("QR_LOGOMARCA"));
    ph.label(120, 0, 480, 20, cab.razao).name(QStringLiteral("QRL_NOME_RAZAO")).size(15).bold();
    ph.label(120, 22, 480, 16, cab.endereco).name(QStringLiteral("QRL_END_DA_EMPRESA"));
    ph.label(120, 38, 480, 16, cab.bairro + QStringLiteral("  ") + cab.cidadeUf)
        .name(QStringLiteral("QRL_BAIRO_CIDADE_UF"));
    ph.label(120, 54, 480, 16, QStringLiteral("CEP: ") + cab.cep + QStringLiteral("   FONE: ") + cab.fone)
        .name(QStringLiteral("QRL_CEP_FONE"));
    ph.label(120, 70, 40, 16, QStringLiteral("CNPJ:")).bold();
    ph.label(160, 70, 180, 16, cab.cnpj).name(QStringLiteral("QRL_CNPJ"));
    ph.label(350, 70, 80, 16, QStringLiteral("Insc. Est.:")).bold();
    ph.label(430, 70, 170, 16, cab.inscEst).name(QStringLiteral("QRL_INSC_ESTADUAL"));
    ph.label(0, 96, 710, 24, QStringLiteral("RELATÓRIO DE INVENTÁRIO DE MERCADORIAS")).size(17).bold().center();
    ph.label(0, 122, 710, 18, QStringLiteral("Em 31 de dezembro de ") + ano)
        .name(QStringLiteral("QRL_DataInventario")).bold().center();
    ph.sysData(600, 0, 110, 16, SysData::Date).prefix(QStringLiteral("Emissão: ")).alignRight();

    auto &ch = r->columnHeader(20);
    ch.frame.top = ch.frame.bottom = true;
    ch.label(0, 2, 50, 16, QStringLiteral("CÓD")).bold();
    ch.label(52, 2, 80, 16, QStringLiteral("NCM")).bold();
    // each title within its own column, a gap between neighbours
    ch.label(134, 2, 250, 16, QStringLiteral("DESCRIÇÃO DO PRODUTO")).bold();
    ch.label(388, 2, 40, 16, QStringLiteral("UND")).bold();
    ch.label(432, 2, 80, 16, QStringLiteral("QUANT.")).bold().alignRight();
    ch.label(522, 2, 90, 16, QStringLiteral("CUSTO UNIT.")).bold().alignRight();
    ch.label(618, 2, 92, 16, QStringLiteral("TOTAL")).bold().alignRight();

    auto &g = r->group(QStringLiteral("NOME_CLA"));
    g.header(20).field(0, 2, 500, 16, QStringLiteral("NOME_CLA")).prefix(QStringLiteral("CLASSE: ")).bold();
    auto &gf = g.footer(20);
    gf.label(400, 2, 210, 16, QStringLiteral("Total da classe:")).bold().alignRight();
    gf.sum(618, 2, 92, 16, totalDaLinha).mask(QStringLiteral("#,##0.00")).bold().alignRight();

    auto &d = r->detail(16);
    d.field(0, 0, 50, 16, QStringLiteral("COD_PROD")).mask(QStringLiteral("#00000"));
    d.field(52, 0, 80, 16, QStringLiteral("NCM_PROD")).clipped();
    d.field(134, 0, 250, 16, QStringLiteral("NOME_PROD")).clipped();
    d.field(388, 0, 40, 16, QStringLiteral("UND_PROD")).clipped();
    d.field(432, 0, 80, 16, QStringLiteral("ESTOQ_PROD")).mask(QStringLiteral("#,##0.00")).alignRight();
    d.field(522, 0, 90, 16, QStringLiteral("CUST_PROD")).mask(QStringLiteral("#,##0.00")).alignRight();
    d.expr(618, 0, 92, 16, totalDaLinha).mask(QStringLiteral("#,##0.00")).alignRight();

    auto &s = r->summary(24);
    s.frame.top = true;
    s.count(0, 4, 300, 16).prefix(QStringLiteral("Total de produtos: ")).bold();
    s.label(330, 4, 280, 16, QStringLiteral("TOTAL GERAL DO INVENTÁRIO: R$")).bold().alignRight();
    s.sum(618, 4, 92, 16, totalDaLinha).mask(QStringLiteral("#,##0.00")).bold().alignRight();

    r->pageFooter(20).sysData(600, 2, 110, 16, SysData::PageNumber).prefix(QStringLiteral("Pág.: ")).alignRight();
    return r;
}

} // namespace qv::mainwindow
