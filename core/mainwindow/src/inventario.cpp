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
        "WHERE P.ESTOQ_PROD > 0 ORDER BY 17, P.CODCLASSE_PROD, P.NOME_PROD");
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
                                        QStringLiteral("CODCLASSE_PROD"), QStringLiteral("NOME_CLA"),
                                        QStringLiteral("NOME_SUB"), QStringLiteral("NOME_FOR")};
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

    auto &t = r->title(115);
    t.logo(0, 0, 110, 70).name(QStringLiteral("QR_LOGOMARCA"));
    t.label(120, 0, 480, 20, cab.razao).name(QStringLiteral("QRL_NOME_RAZAO")).size(15).bold();
    t.label(120, 22, 480, 16, cab.endereco).name(QStringLiteral("QRL_END_DA_EMPRESA"));
    t.label(120, 38, 480, 16, cab.bairro + QStringLiteral("  ") + cab.cidadeUf)
        .name(QStringLiteral("QRL_BAIRO_CIDADE_UF"));
    t.label(120, 54, 480, 16, QStringLiteral("CEP: ") + cab.cep + QStringLiteral("   FONE: ") + cab.fone)
        .name(QStringLiteral("QRL_CEP_FONE"));
    t.label(120, 70, 40, 16, QStringLiteral("CNPJ:")).bold();
    t.label(162, 70, 170, 16, cab.cnpj).name(QStringLiteral("QRL_CNPJ"));
    t.label(340, 70, 112, 16, QStringLiteral("Inscr. Estadual:")).bold();
    t.label(454, 70, 200, 16, cab.inscEst).name(QStringLiteral("QRL_INSC_ESTADUAL"));
    t.label(0, 92, 420, 22, QStringLiteral("I N V E N T Á R I O  A N U A L")).size(16).bold();
    t.label(430, 94, 280, 18, QStringLiteral("Em 31 de dezembro de ") + ano)
        .name(QStringLiteral("QRL_DataInventario")).bold().alignRight();

    // each head within its own column, a gap between neighbours
    auto &ch = r->columnHeader(20);
    ch.frame.top = ch.frame.bottom = true;
    ch.label(0, 2, 240, 16, QStringLiteral("DESCRIÇÃO DO PRODUTO")).bold();
    ch.label(244, 2, 66, 16, QStringLiteral("NCM")).bold();
    ch.label(314, 2, 140, 16, QStringLiteral("Fornecedor")).bold();
    ch.label(458, 2, 32, 16, QStringLiteral("UND")).bold();
    ch.label(494, 2, 76, 16, QStringLiteral("Custo Unt")).bold().alignRight();
    ch.label(574, 2, 46, 16, QStringLiteral("SLD")).bold().alignRight();
    ch.label(624, 2, 86, 16, QStringLiteral("Total")).bold().alignRight();

    auto &g = r->group(QStringLiteral("CODCLASSE_PROD"));
    g.header(18).field(0, 1, 500, 16, QStringLiteral("NOME_CLA")).bold();

    auto &d = r->detail(14);
    d.field(0, 0, 240, 14, QStringLiteral("NOME_PROD")).clipped();
    d.field(244, 0, 66, 14, QStringLiteral("NCM_PROD")).clipped();
    d.field(314, 0, 140, 14, QStringLiteral("NOME_FOR")).clipped();
    d.field(458, 0, 32, 14, QStringLiteral("UND_PROD")).clipped();
    d.field(494, 0, 76, 14, QStringLiteral("CUST_PROD")).mask(QStringLiteral("#,##0.00")).alignRight();
    d.field(574, 0, 46, 14, QStringLiteral("ESTOQ_PROD")).alignRight();
    d.expr(624, 0, 86, 14, totalDaLinha).mask(QStringLiteral("#,##0.00")).bold().alignRight();

    auto &s = r->summary(24);
    s.frame.top = true;
    s.label(380, 4, 140, 16, QStringLiteral("TOTAL GERAL.....:")).bold();
    s.sum(524, 4, 186, 16, totalDaLinha).mask(QStringLiteral("R$ #,##0.00")).bold().alignRight();

    // the first page is numbered 2, as the shops' printed books have it
    auto &pf = r->pageFooter(20);
    pf.sysData(0, 2, 200, 16, SysData::Date).prefix(QStringLiteral("Emissão: "));
    pf.sysData(560, 2, 150, 16, SysData::PageNumber).prefix(QStringLiteral("Pág.: ")).addToNumber(1).alignRight();
    return r;
}

} // namespace qv::mainwindow
