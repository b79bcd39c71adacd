/*
 * Runs the SQL selects behind the purchase query and the purchase summary and lays out the printed
 * summary. The abrir functions close the caller's dataset, build the statement and open it again
 * with the outside values bound as parameters, so one dataset serves search after search. The rows
 * then stay in that dataset: totalCompras adds them up, textoTotal turns the sum into text, and
 * QRP_RESUMOCOMPRAS prints them. The report needs a dataset opened by abrirResumo, because the
 * columns read by the purchase query lack the payment and freight fields. Nothing here writes to
 * the database.
 */
#include "qv/stock/purchasequery/consultacompras.h"

#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/format.h"
#include "qv/maiusculas.h"
#include "qv/stock/control/relatorios.h"

namespace qv::stock::purchasequery {

using qv::report::Report;
using qv::report::SysData;

namespace {

// Ends without a space or a WHERE, so whatever is appended must begin with a space. The alias
// keeps the name NOMFOR_COM for the cast column, which is how readers of the dataset find it.
const QString kColunasConsulta = QStringLiteral(
    "SELECT AUTOCOD_COM, N_NF_COM, DATAC_COM, CODFOR_COM, CAST(NOMFOR_COM AS VARCHAR(80)) AS NOMFOR_COM, TOTAL_COM "
    "FROM COMPRAS");

} // namespace

// Only NotaFiscal selects the invoice search; the other values, Data included, search the supplier
// name. A search by day goes through abrirConsultaData instead.
void abrirConsulta(qv::db::ClientDataset &ds, qv::db::Connection &c, PesquisaCompra tipo, const QString &texto)
{
    // Trimming comes before the empty test, so a text of spaces also lists every purchase,
    // whatever tipo is.
    const QString t = qv::ui::maiusculas(texto.trimmed());
    ds.close();
    if (t.isEmpty()) {
        ds.open(c, kColunasConsulta + QStringLiteral(" ORDER BY AUTOCOD_COM"));
        return;
    }
    // the invoice number is compared as text, so "12" finds 12, 120 and 1234
    const QString cond = tipo == PesquisaCompra::NotaFiscal
        ? QStringLiteral(" WHERE CAST(N_NF_COM AS VARCHAR(12)) STARTING WITH :T ORDER BY N_NF_COM, AUTOCOD_COM")
        : QStringLiteral(" WHERE NOMFOR_COM STARTING WITH :T ORDER BY NOMFOR_COM, AUTOCOD_COM");
    // STARTING WITH has no wildcards, so a typed % or _ is matched as an ordinary character.
    ds.open(c, kColunasConsulta + cond, {{QStringLiteral("T"), t}});
}

void abrirConsultaData(qv::db::ClientDataset &ds, qv::db::Connection &c, const QDate &dia)
{
    ds.close();
    ds.open(c, kColunasConsulta + QStringLiteral(" WHERE DATAC_COM = :D ORDER BY AUTOCOD_COM"), {{QStringLiteral("D"), dia}});
}

void abrirTodas(qv::db::ClientDataset &ds, qv::db::Connection &c)
{
    ds.close();
    ds.open(c, kColunasConsulta + QStringLiteral(" ORDER BY AUTOCOD_COM"));
    // With the rows in AUTOCOD_COM order, the last row is the one with the highest code; another
    // ORDER BY would make a different purchase current.
    ds.last();
}

qv::Decimal totalCompras(const qv::db::ClientDataset &ds)
{
    if (!ds.isOpen())
        return {};
    // Rounded once, after the sum, so cents are not lost row by row. Halves move away from zero:
    // 10.125 gives 10.13 and -10.125 gives -10.13.
    return qv::db::toDecimal(ds.sum(QStringLiteral("TOTAL_COM"))).roundedHalfAwayFromZero(2);
}

QString textoTotal(qv::Decimal total)
{
    // A negative total also shows as "R$ 0,00", so the text can't be used to tell it from zero.
    return total.sign() > 0 ? qv::formatMoney(total) : QStringLiteral("R$ 0,00");
}

void abrirResumo(qv::db::ClientDataset &ds, qv::db::Connection &c, const FiltroResumo &f)
{
    QString sql = QStringLiteral("SELECT AUTOCOD_COM, DATAC_COM, N_NF_COM, N_PARC_COM, FORMPG_COM, MEIO_PAGTO_COM, CODFOR_COM, "
                                 "CAST(NOMFOR_COM AS VARCHAR(80)) AS NOMFOR_COM, TOTAL_COM, FRETE_VLR, FRETE_IND FROM COMPRAS "
                                 "WHERE DATAC_COM BETWEEN :D1 AND :D2");
    QVariantMap par{{QStringLiteral("D1"), f.de}, {QStringLiteral("D2"), f.ate}};
    if (!f.meio.isEmpty() && f.meio != QLatin1String("Todos")) {
        sql += QStringLiteral(" AND MEIO_PAGTO_COM = :M");
        par.insert(QStringLiteral("M"), f.meio);
    }
    if (f.condicao != CondicaoResumo::Todas) {
        sql += QStringLiteral(" AND FORMPG_COM = :C");
        // These are the values compared with the column, without the accent that textoCondicao
        // puts in "À VISTA" for print. The two spellings must not be swapped.
        par.insert(QStringLiteral("C"), f.condicao == CondicaoResumo::APrazo ? QStringLiteral("A PRAZO") : QStringLiteral("A VISTA"));
    }
    // Tests whether a code is present, not its value, so a code of 0 still filters.
    if (f.fornecedor) {
        sql += QStringLiteral(" AND CODFOR_COM = :F");
        par.insert(QStringLiteral("F"), *f.fornecedor);
    }
    ds.close();
    // The ORDER BY can only be added after the last condition. AUTOCOD_COM gives purchases of the
    // same day a fixed order.
    ds.open(c, sql + QStringLiteral(" ORDER BY DATAC_COM, AUTOCOD_COM"), par);
}

void abrirProdutosCompra(qv::db::ClientDataset &ds, qv::db::Connection &c, qint64 autocod)
{
    ds.close();
    ds.open(c,
            QStringLiteral("SELECT CODPROD_CD, NOMEPROD_CD, QT_CD, CUSTF_CD FROM COMPRAS_DET WHERE CODCOMPRA_CD = :CODCOMPRA_RES "
                           "ORDER BY AUTOCOD_CD"),
            {{QStringLiteral("CODCOMPRA_RES"), autocod}});
}

QPair<QDate, QDate> periodoDoMes(int mes, int ano)
{
    // The month's length comes from its first day, which takes care of leap years: 2 and 2024 give
    // 01/02/2024 to 29/02/2024. A month outside 1 to 12 gives two invalid dates.
    const QDate primeiro(ano, mes, 1);
    return {primeiro, QDate(ano, mes, primeiro.daysInMonth())};
}

QList<QPair<qint64, QString>> fornecedoresResumo(qv::db::Connection &c)
{
    QList<QPair<qint64, QString>> out;
    // Declared before the query so that it outlives it: locals are destroyed in reverse order.
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, QStringLiteral("SELECT AUTCOD_FOR, NOME_FOR FROM FORNECEDOR ORDER BY NOME_FOR, AUTCOD_FOR"));
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString()});
    return out;
}

QString textoCondicao(CondicaoResumo c)
{
    switch (c) {
    case CondicaoResumo::APrazo: return QStringLiteral("COMPRAS A PRAZO");
    case CondicaoResumo::AVista: return QStringLiteral("COMPRAS À VISTA");
    default: return QStringLiteral("TODAS");
    }
}

std::unique_ptr<Report> QRP_RESUMOCOMPRAS(const qv::db::ClientDataset &ds, const CabecalhoResumo &c)
{
    auto r = std::make_unique<Report>(QStringLiteral("Resumo de Compras"));
    r->setPage(qv::report::PageSetup::a4().margins(10));
    r->setDataSource(std::make_unique<qv::stock::control::LinhasDoDataset>(ds));
    auto &ph = r->pageHeader(128);
    ph.logo(0, 0, 70, 40);
    ph.label(80, 0, 480, 20, c.empresa).name(QStringLiteral("QRL_NOME_EMPRE_RESCOMPRA")).size(14).bold();
    ph.label(570, 0, 60, 16, QStringLiteral("Emissão:")).size(10);
    ph.sysData(630, 0, 80, 16, SysData::Date).size(10);
    ph.label(0, 44, 710, 20, QStringLiteral("RESUMO DE COMPRAS")).size(13).bold().center();
    ph.label(0, 70, 60, 16, QStringLiteral("Período:")).size(10).bold();
    ph.label(60, 70, 80, 16, c.periodo1).name(QStringLiteral("QRL_PERIODO1PAG")).size(10);
    ph.label(140, 70, 16, 16, QStringLiteral("a")).size(10);
    ph.label(156, 70, 80, 16, c.periodo2).name(QStringLiteral("QRL_PERIODO2PAG")).size(10);
    ph.label(250, 70, 130, 16, QStringLiteral("Meio de Pagamento:")).size(10).bold();
    ph.label(380, 70, 110, 16, c.meio).name(QStringLiteral("QRL_MEIOPAG")).size(10).clipped();
    ph.label(500, 70, 65, 16, QStringLiteral("Condição:")).size(10).bold();
    ph.label(565, 70, 145, 16, c.condicao).name(QStringLiteral("QRL_CONDPAG")).size(10);
    struct Col { int x, w; const char *titulo, *campo, *mascara; bool direita; };
    // Each column starts where the one before ends (0+45=45, 45+200=245) and the last ends at
    // 625+85=710, the width of the rules. Widening one means shifting those after it. The field
    // names must match the columns selected by abrirResumo.
    static const Col cols[] = {{0, 45, "CÓD. ", "CODFOR_COM", "#00000", false},
                               {45, 200, "FORNECEDOR/FABRICANTE", "NOMFOR_COM", "", false},
                               {245, 62, "DATA ", "DATAC_COM", "dd/mm/yy", false},
                               {307, 68, "CONDIÇÃO", "FORMPG_COM", "", false},
                               {375, 80, "MEIO PAGTO", "MEIO_PAGTO_COM", "", false},
                               {455, 65, "Nota Fiscal", "N_NF_COM", "", true},
                               {520, 40, "%", "FRETE_IND", "#,##0.00", true},
                               {560, 65, "Frete", "FRETE_VLR", "#,##0.00", true},
                               {625, 85, "VLR. TOTAL", "TOTAL_COM", "#,##0.00", true}};
    auto &d = r->detail(14);
    for (const Col &k : cols) {
        // The title goes in the page header and the field in the detail band with the same x and
        // width, which keeps them lined up.
        auto &t = ph.label(k.x, 104, k.w, 16, QString::fromUtf8(k.titulo)).size(9).bold();
        auto &f = d.field(k.x, 0, k.w, 14, QString::fromLatin1(k.campo)).size(9).clipped();
        if (*k.mascara)
            f.mask(QString::fromLatin1(k.mascara));
        if (k.direita) {
            t.alignRight();
            f.alignRight();
        }
    }
    ph.shape(0, 122, 710, 1, qv::report::Shape::HorizontalLine);
    auto &pf = r->pageFooter(20);
    pf.sysData(600, 2, 110, 16, SysData::PageNumber).prefix(QStringLiteral("Pág.: ")).size(10).alignRight();
    auto &s = r->summary(44);
    s.hline(0, 2, 710);
    s.label(480, 6, 80, 16, QStringLiteral("TOTAL..:")).size(11).bold();
    // Printed as received, not summed from the rows, so the caller must take it from the same
    // dataset.
    s.label(560, 6, 150, 16, c.total).name(QStringLiteral("QRL_TOTALRESCOMPRA")).size(11).bold().alignRight();
    s.label(0, 26, 60, 16, QStringLiteral("Empresa:")).size(10);
    s.label(60, 26, 500, 16, c.razao).name(QStringLiteral("QRL_RAZAO_RESCOMPRA")).size(10);
    return r;
}

} // namespace qv::stock::purchasequery
