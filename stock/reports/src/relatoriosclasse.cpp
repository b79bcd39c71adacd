/*
 * Supplies the sales, purchase, service and ranking reports in two halves. The abrir functions
 * each close the given dataset and reopen it with one SQL query, binding dates, keys and counts as
 * parameters. The report functions lay out bands over such a dataset and return the report to the
 * caller. The halves meet only through column names, so an alias changed in a query must also
 * change in the matching layout. Daily groups and rankings rely on the ORDER BY of the query.
 */
#include "qv/stock/reports/relatoriosclasse.h"

#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/stock/control/relatorios.h"

namespace qv::stock::reports {

using qv::report::Report;
using qv::report::SysData;

namespace {

// Lets through sales whose STATUS_VEN is null or empty and drops those with any other text.
// COALESCE is needed because comparing NULL with '' is never true in SQL. Queries that use this
// fragment must give VENDAS the alias V.
const QString kConcluida = QStringLiteral("COALESCE(V.STATUS_VEN, '') = ''");

} // namespace

// Yields one of two row shapes: totals per product and sale mode for TRel_vendas2 when porProduto
// is set, otherwise one row per sold item for TRel_vendas. Conditions are gathered in cond and
// their values in par, and the two must stay in step: each placeholder added to the text needs its
// entry in the map. Both end dates count as part of the period.
void abrirVendas(qv::db::ClientDataset &ds, qv::db::Connection &c, const FiltroVendas &f)
{
    QString cond = QStringLiteral(" WHERE D.DATA_VD BETWEEN :D1 AND :D2 AND ") + kConcluida;
    QVariantMap par{{QStringLiteral("D1"), f.de}, {QStringLiteral("D2"), f.ate}};
    // The per-product report covers all products, so pesquisa and chave are ignored there; the
    // seller and mode filters still apply.
    if (!f.porProduto && f.pesquisa != PesquisaVendas::Todos) {
        static const char *const k[] = {"", " AND D.CODPROD_VD = :K", " AND P.CODCLASSE_PROD = :K",
                                        " AND P.CODSUBCLA_PROD = :K", " AND P.CODFOR_PROD = :K"};
        cond += QString::fromLatin1(k[int(f.pesquisa)]);
        // Subclass keys are bound as text and the other keys as 64-bit integers.
        par.insert(QStringLiteral("K"), f.pesquisa == PesquisaVendas::Subclasse ? QVariant(f.chave.toString())
                                                                                 : QVariant(f.chave.toLongLong()));
    }
    if (f.vendedor) {
        cond += QStringLiteral(" AND D.CODVENDEDOR_VD = :S");
        par.insert(QStringLiteral("S"), *f.vendedor);
    }
    // With no mode chosen, sales whose MODO_VEN is empty or null are dropped, since NULL <> ''
    // isn't true either. The exception is the per-product query for a single seller, which adds no
    // mode condition and so keeps them.
    if (f.modo == ModoVenda::Varejo)
        cond += QStringLiteral(" AND V.MODO_VEN = 'VAR'");
    else if (f.modo == ModoVenda::Atacado)
        cond += QStringLiteral(" AND V.MODO_VEN = 'ATA'");
    else if (!(f.porProduto && f.vendedor))
        cond += QStringLiteral(" AND V.MODO_VEN <> ''");
    // The left joins keep sold items whose product or supplier record can't be found, with empty
    // names. A filter on class, subclass or supplier tests a column of P, so it removes the items
    // without a product again.
    const QString juntas = QStringLiteral(" FROM VENDAS_DET D JOIN VENDAS V ON V.AUTOCOD_VEN = D.COD_VD "
                                          "LEFT JOIN PRODUTOS P ON P.COD_PROD = D.CODPROD_VD "
                                          "LEFT JOIN FORNECEDOR F ON F.AUTCOD_FOR = P.CODFOR_PROD");
    ds.close();
    // Grouping includes the mode, so a product sold both at retail and wholesale gives two rows.
    // The total is net: 100 with a discount of 10 counts as 90. A null discount is taken as 0,
    // because otherwise the subtraction would be null and SUM would skip that item.
    if (f.porProduto)
        ds.open(c,
                QStringLiteral("SELECT D.CODPROD_VD, P.NOME_PROD, V.MODO_VEN, F.NOME_FOR, SUM(D.QT_VD) AS QUTVENDIDA, "
                               "SUM(D.TOTAL_VD - COALESCE(D.DESC_VD, 0)) AS TOTALVENDIDO")
                    + juntas + cond
                    + QStringLiteral(" GROUP BY D.CODPROD_VD, P.NOME_PROD, V.MODO_VEN, F.NOME_FOR ORDER BY D.CODPROD_VD, V.MODO_VEN"),
                par);
    else
        ds.open(c,
                QStringLiteral("SELECT D.CODPROD_VD, D.DATA_VD, COALESCE(D.DESC_VD, 0) AS DESC_VD, P.NOME_PROD AS NOMEPROD_VD, "
                               "D.QT_VD, D.VLR_VD, D.TOTAL_VD - COALESCE(D.DESC_VD, 0) AS TOTALVENDAS, D.AUTOCOD_VD, "
                               "V.N_PED_VEN, D.COD_VD, F.AUTCOD_FOR, F.NOME_FOR, V.AUTOCOD_VEN, V.MODO_VEN, P.COD_PROD")
                    + juntas + cond + QStringLiteral(" ORDER BY D.DATA_VD, D.COD_VD, D.AUTOCOD_VD"),
                par);
}

// Ranks products by quantity sold, using the date of the sale header. The groups come from sold
// items, so a product with no sale in the period is absent even from the least-sold list, and an
// item without a product record is dropped by the outer join.
void abrirDesempenhoProdutos(qv::db::ClientDataset &ds, qv::db::Connection &c, const QDate &de, const QDate &ate,
                             bool maisVendidos, int quantos)
{
    // the lines are grouped before the names are joined; only the chosen count is read
    const QString ordem = maisVendidos ? QStringLiteral("DESC") : QStringLiteral("ASC");
    ds.close();
    // The sort direction is a keyword and can't be bound, so it is joined into the text from two
    // fixed words. The product code breaks ties, which keeps the cut at N rows repeatable. A count
    // of 0 or less is raised to 1.
    ds.open(c,
            QStringLiteral("SELECT FIRST (:N) G.CODPROD_VD, P.NOME_PROD, G.TL_VEND, P.DATA_ULT_COMPRA_PROD FROM "
                           "(SELECT D.CODPROD_VD, SUM(D.QT_VD) AS TL_VEND FROM VENDAS_DET D "
                           "JOIN VENDAS V ON V.AUTOCOD_VEN = D.COD_VD WHERE V.DATA_VEN BETWEEN :D1 AND :D2 AND ")
                + kConcluida
                + QStringLiteral(" GROUP BY D.CODPROD_VD) G JOIN PRODUTOS P ON P.COD_PROD = G.CODPROD_VD ORDER BY G.TL_VEND ")
                + ordem + QStringLiteral(", G.CODPROD_VD"),
            {{QStringLiteral("N"), qMax(1, quantos)}, {QStringLiteral("D1"), de}, {QStringLiteral("D2"), ate}});
}

// Returns one row per purchased item, limited to one supplier only when fornecedor holds a value.
void abrirCompras(qv::db::ClientDataset &ds, qv::db::Connection &c, const QDate &de, const QDate &ate,
                  const std::optional<qint64> &fornecedor)
{
    // TOTAL_CALC is worked out per item: 3 units at a final cost of 12.50 give 37.50. TOTAL_COM
    // belongs to the purchase header and repeats on each of its items, so adding it up over the
    // rows would count a purchase several times.
    QString sql = QStringLiteral("SELECT D.CODCOMPRA_CD, D.CODPROD_CD, D.NOMEPROD_CD, D.UND_CD, D.QT_CD, D.IPI_CD, D.FRETE_CD, "
                                 "D.C_EXTRA_CD, D.CUST_CD, D.CUSTF_CD, D.QT_CD * D.CUSTF_CD AS TOTAL_CALC, C.DATAC_COM, "
                                 "C.TOTAL_COM FROM COMPRAS_DET D JOIN COMPRAS C ON C.AUTOCOD_COM = D.CODCOMPRA_CD "
                                 "WHERE C.DATAC_COM BETWEEN :D1 AND :D2");
    QVariantMap par{{QStringLiteral("D1"), de}, {QStringLiteral("D2"), ate}};
    if (fornecedor) {
        sql += QStringLiteral(" AND C.CODFOR_COM = :F");
        par.insert(QStringLiteral("F"), *fornecedor);
    }
    ds.close();
    // The date must come first in the order, because TRel_compras starts a new group whenever
    // DATAC_COM changes.
    ds.open(c, sql + QStringLiteral(" ORDER BY C.DATAC_COM, D.CODCOMPRA_CD, D.AUTOCOD_CD"), par);
}

// Returns one row per service of the orders opened in the period. The optional filter looks at
// whether the order is concluded, while the dates refer to its opening.
void abrirServicos(qv::db::ClientDataset &ds, qv::db::Connection &c, const QDate &de, const QDate &ate, int posicao)
{
    // VALORFINAL takes DESC_COMISS off as a percentage: 200 with 10 gives 200 - 200 * 10 / 100 =
    // 180, and a null percentage leaves 200. The left join keeps services that have no entry in
    // CAD_SERVICO.
    QString sql = QStringLiteral("SELECT S.N_ORDSV, S.COD_SERV, S.VALOR, S.QUT_SERV, S.TOTAL_SERV, S.DESC_COMISS, "
                                 "S.TOTAL_SERV - S.TOTAL_SERV * COALESCE(S.DESC_COMISS, 0) / 100 AS VALORFINAL, "
                                 "CS.DESC_SERV, O.DATA_ABR, O.TIPO, O.CONCLUIDO FROM SERVICO S "
                                 "JOIN ORDEM_SERV O ON O.AUTOCOD = S.N_ORDSV LEFT JOIN CAD_SERVICO CS ON CS.AUTOCOD = S.COD_SERV "
                                 "WHERE O.DATA_ABR BETWEEN :D1 AND :D2");
    QVariantMap par{{QStringLiteral("D1"), de}, {QStringLiteral("D2"), ate}};
    // Position 1 asks for CONCLUIDO = SIM and 2 for NÃO; any other value adds no condition, so
    // both kinds are listed.
    if (posicao == 1 || posicao == 2) {
        sql += QStringLiteral(" AND O.CONCLUIDO = :C");
        par.insert(QStringLiteral("C"), posicao == 1 ? QStringLiteral("SIM") : QStringLiteral("NÃO"));
    }
    ds.close();
    ds.open(c, sql + QStringLiteral(" ORDER BY O.DATA_ABR, S.N_ORDSV, S.AUTOCOD"), par);
}

// Ranks customers either by money spent or by number of items bought, highest first in both cases.
// The money variant reads VENDAS alone: joined to its items, a sale of 100 with three items would
// be counted as 300.
void abrirDesempenhoClientes(qv::db::ClientDataset &ds, qv::db::Connection &c, const QDate &de, const QDate &ate,
                             bool porRenda, int quantos)
{
    const QString g = porRenda
        ? QStringLiteral("SELECT V.CODCLI_VEN, SUM(COALESCE(V.VLR_TOTAL_VEN, 0) - COALESCE(V.VLR_DES_VEN, 0)) AS TOTAL "
                         "FROM VENDAS V")
        : QStringLiteral("SELECT V.CODCLI_VEN, SUM(D.QT_VD) AS TOTAL FROM VENDAS_DET D JOIN VENDAS V ON V.AUTOCOD_VEN = D.COD_VD");
    // The alias depends on porRenda, and QRP_MAISRENDA_CLI picks its field from its own renda
    // flag. Both calls must receive the same value or the layout will look for a column the query
    // didn't return.
    const QString nome = porRenda ? QStringLiteral("TOTAL_COMPRA") : QStringLiteral("TOTAL_PROD");
    ds.close();
    // Either form of the inner query ends before its WHERE, so the shared conditions can follow.
    // CODCLI_VEN > 0 leaves out sales with a zero or null customer code, and the code breaks ties
    // between equal totals.
    ds.open(c,
            QStringLiteral("SELECT FIRST (:N) G.CODCLI_VEN, C.NOME_CLI, G.TOTAL AS ") + nome + QStringLiteral(" FROM (") + g
                + QStringLiteral(" WHERE V.DATA_VEN BETWEEN :D1 AND :D2 AND V.CODCLI_VEN > 0 AND ") + kConcluida
                + QStringLiteral(" GROUP BY V.CODCLI_VEN) G JOIN CLIENTES C ON C.COD_CLI = G.CODCLI_VEN "
                                 "ORDER BY G.TOTAL DESC, G.CODCLI_VEN"),
            {{QStringLiteral("N"), qMax(1, quantos)}, {QStringLiteral("D1"), de}, {QStringLiteral("D2"), ate}});
}

namespace {

// Prepares what the reports here share: A4 page, data source, company heading, title and page
// number. It also creates the page header and footer bands, which is why callers can fetch them
// afterwards and add to them. The layouts use a width of 710 units.
std::unique_ptr<Report> novo(const qv::db::ClientDataset &ds, const QString &titulo, const QString &cabecalho,
                            const CabecalhoClasse &c, qreal altura, bool razao)
{
    auto r = std::make_unique<Report>(titulo);
    r->setPage(qv::report::PageSetup::a4().margins(10));
    r->setDataSource(std::make_unique<qv::stock::control::LinhasDoDataset>(ds));
    // altura must leave room for what the caller adds below the title. With column headings at
    // 104, colunas draws its line at 122, which fits a height of 124; headings at 86 put the line
    // at 104, within 106.
    auto &ph = r->pageHeader(altura);
    ph.logo(0, 0, 70, 40);
    ph.label(80, 0, 480, 20, c.empresa).name(QStringLiteral("QRL_EMPRESA")).size(14).bold();
    ph.label(570, 0, 60, 16, QStringLiteral("Emissão:")).size(10);
    ph.sysData(630, 0, 80, 16, SysData::Date).size(10);
    if (razao) {
        ph.label(80, 22, 60, 16, QStringLiteral("Empresa:")).size(10);
        ph.label(140, 22, 420, 16, c.razao).name(QStringLiteral("QRL_RAZAOEMPRESA")).size(10);
    }
    ph.label(0, 44, 710, 20, cabecalho).size(13).bold().center();
    auto &pf = r->pageFooter(20);
    pf.sysData(600, 2, 110, 16, SysData::PageNumber).prefix(QStringLiteral("Pág.: ")).size(10).alignRight();
    return r;
}

// Describes one column for both bands: x and w place the heading and the value alike. An empty
// mascara means no mask, and direita aligns heading and value to the right.
struct Col { int x, w; const char *titulo, *campo, *mascara; bool direita; };

// Taking the array by reference lets the compiler supply its length, so a table can gain a column
// without a separate count. The heading goes to height y of the page header and the field to the
// top of the detail band, at the same x and width, which keeps them lined up.
template <size_t N>
void colunas(qv::report::Band &ph, qv::report::Band &d, qreal y, const Col (&cols)[N])
{
    for (const Col &c : cols) {
        auto &t = ph.label(c.x, y, c.w, 16, QString::fromUtf8(c.titulo)).size(9).bold();
        auto &f = d.field(c.x, 0, c.w, 14, QString::fromLatin1(c.campo)).size(9).clipped();
        // The first character is read directly, so a column without a mask must use an empty
        // string and not a null pointer.
        if (*c.mascara)
            f.mask(QString::fromLatin1(c.mascara));
        if (c.direita) {
            t.alignRight();
            f.alignRight();
        }
    }
    ph.shape(0, y + 18, 710, 1, qv::report::Shape::HorizontalLine);
}

// Fills two rows at 68 and 86, just below the title placed by novo. The second ends at 102, so the
// column headings of both sales reports can start at 104.
void cabecalhoVendas(qv::report::Band &ph, const CabecalhoClasse &c)
{
    ph.label(0, 68, 40, 16, QStringLiteral("Tipo:")).size(10).bold();
    ph.label(40, 68, 330, 16, c.tipo).name(QStringLiteral("QRL_TIPOPESQUISA")).size(10).clipped();
    ph.label(380, 68, 70, 16, QStringLiteral("PERÍODO:")).size(10).bold();
    ph.label(450, 68, 260, 16, c.data1 + QStringLiteral(" E ") + c.data2).name(QStringLiteral("QRL_DATA1")).size(10);
    ph.label(0, 86, 70, 16, QStringLiteral("Vendedor.:")).size(10).bold();
    ph.label(70, 86, 300, 16, c.vendedor).name(QStringLiteral("QRL_VENDEDOR")).size(10).clipped();
    ph.label(380, 86, 80, 16, QStringLiteral("Modo Venda:")).size(10).bold();
    ph.label(460, 86, 250, 16, c.modo).name(QStringLiteral("QRL_MODO")).size(10);
}

// The caller gives the height within its summary band. At 24 the notes end at 38, which fits the
// 42 units both sales reports reserve.
void notasVendas(qv::report::Band &s, qreal y)
{
    s.label(0, y, 400, 14, QStringLiteral("Obs.: Total não inclui valores de Serviços")).size(9);
    s.label(400, y, 310, 14, QStringLiteral("( * ) VAR -> Varejo e ATA->Atacado")).size(9).alignRight();
}

} // namespace

// Expects the item rows that abrirVendas produces when porProduto is off; the grouped rows lack
// the date and the per-item columns used here.
std::unique_ptr<Report> TRel_vendas(const qv::db::ClientDataset &ds, const CabecalhoClasse &c)
{
    auto r = novo(ds, QStringLiteral("Relatório de Vendas"), QStringLiteral("RELATÓRIO DE VENDAS"), c, 124, true);
    auto &d = r->detail(14);
    static const Col cols[] = {{0, 50, "Nº PED", "N_PED_VEN", "#00000", false}, {50, 45, "CÓD", "CODPROD_VD", "#00000", false},
                               {95, 190, "PRODUTO", "NOMEPROD_VD", "", false},  {285, 115, "FORNECEDOR", "NOME_FOR", "", false},
                               {400, 45, "MODO *", "MODO_VEN", "", false},      {445, 45, "QUAT", "QT_VD", "#,##0.###", true},
                               {490, 75, "VALOR", "VLR_VD", "R$ #,##0.00", true}, {565, 65, "DESCTO", "DESC_VD", "R$ #,##0.00", true},
                               {630, 80, "TOTAL", "TOTALVENDAS", "R$ #,##0.00", true}};
    // The header band already exists because novo created it, so the pointer can be dereferenced.
    auto &ph = *r->pageHeaderBand();
    cabecalhoVendas(ph, c);
    colunas(ph, d, 104, cols);
    // Opens a new day whenever DATA_VD changes from one row to the next. The rows must arrive
    // sorted by date, or one day would be split into several groups with partial totals.
    auto &g = r->group(QStringLiteral("DATA_VD"));
    g.header(18).label(0, 2, 40, 14, QStringLiteral("DIA:")).size(10).bold();
    g.headerBand()->field(40, 2, 120, 14, QStringLiteral("DATA_VD")).size(10).bold();
    auto &gf = g.footer(52);
    gf.label(440, 2, 150, 14, QStringLiteral("Sub-Total dia:")).size(9).bold();
    // TOTALVENDAS already has the discount taken off, so the gross amount is rebuilt by adding it
    // back. For an item of 100 with a discount of 10 the footer shows 90 + 10 = 100 as the
    // subtotal, 10 as the discount and 90 as the day's total.
    gf.sum(590, 2, 120, 14, [](const qv::report::Context &x) {
          return QVariant((x.decimal(QStringLiteral("DESC_VD")) + x.decimal(QStringLiteral("TOTALVENDAS"))).toDouble());
      }).mask(QStringLiteral("R$ #,##0.00")).size(9).alignRight();
    gf.label(440, 18, 150, 14, QStringLiteral("Descontos do dia:")).size(9).bold();
    gf.sum(590, 18, 120, 14, QStringLiteral("DESC_VD")).mask(QStringLiteral("R$ #,##0.00")).size(9).alignRight();
    gf.label(440, 34, 150, 14, QStringLiteral("Total Dia:")).size(9).bold();
    gf.sum(590, 34, 120, 14, QStringLiteral("TOTALVENDAS")).mask(QStringLiteral("R$ #,##0.00")).size(9).bold().alignRight();
    auto &s = r->summary(42);
    s.label(400, 4, 170, 16, QStringLiteral("TOTAL NO PERÍODO:")).size(11).bold();
    // Adds up the net amounts, so this figure equals the sum of the day totals and not of the
    // subtotals.
    s.sum(570, 4, 140, 16, QStringLiteral("TOTALVENDAS")).mask(QStringLiteral("R$ #,##0.00")).size(11).bold().alignRight();
    notasVendas(s, 24);
    return r;
}

// Expects the grouped rows from abrirVendas with porProduto on. They carry no date, so there is no
// daily group, and a product sold in both modes takes two lines.
std::unique_ptr<Report> TRel_vendas2(const qv::db::ClientDataset &ds, const CabecalhoClasse &c)
{
    auto r = novo(ds, QStringLiteral("Relatório de Vendas"), QStringLiteral("RELATÓRIO DE VENDAS POR PRODUTOS"), c, 124, true);
    auto &d = r->detail(14);
    static const Col cols[] = {{0, 55, "CÓD", "CODPROD_VD", "#00000", false}, {55, 255, "PRODUTO", "NOME_PROD", "", false},
                               {310, 160, "FORNECEDOR", "NOME_FOR", "", false}, {470, 55, "MODO *", "MODO_VEN", "", false},
                               {525, 80, "QUAT", "QUTVENDIDA", "#,##0.###", true},
                               {605, 105, "TOTAL", "TOTALVENDIDO", "R$ #,##0.00", true}};
    auto &ph = *r->pageHeaderBand();
    cabecalhoVendas(ph, c);
    colunas(ph, d, 104, cols);
    auto &s = r->summary(42);
    s.label(400, 4, 170, 16, QStringLiteral("TOTAL NO PERÍODO:")).size(11).bold();
    s.sum(570, 4, 140, 16, QStringLiteral("TOTALVENDIDO")).mask(QStringLiteral("R$ #,##0.00")).size(11).bold().alignRight();
    notasVendas(s, 24);
    return r;
}

// The mais flag changes only the wording. The order and the cut come from abrirDesempenhoProdutos,
// so the same choice must be passed to both.
std::unique_ptr<Report> QRP_MAISVENDIDOS(const qv::db::ClientDataset &ds, const CabecalhoClasse &c, bool mais)
{
    const QString titulo = mais ? QStringLiteral("RELATÓRIO DE PRODUTOS MAIS VENDIDOS")
                                : QStringLiteral("RELATÓRIO DE PRODUTOS MENOS VENDIDOS");
    auto r = novo(ds, QStringLiteral("Relatório de Vendas"), titulo, c, 106, false);
    auto &ph = *r->pageHeaderBand();
    // An empty start date leaves the period line out; the band keeps its height, so the headings
    // below don't move.
    if (!c.data1.isEmpty()) {
        ph.label(0, 68, 70, 16, QStringLiteral("PERÍODO:")).size(10).bold();
        ph.label(70, 68, 300, 16, c.data1 + QStringLiteral(" E ") + c.data2).name(QStringLiteral("QRL_PERIODO")).size(10);
    }
    auto &d = r->detail(14);
    static const Col cols[] = {{0, 70, "CÓDIGO", "CODPROD_VD", "#00000", false}, {70, 430, "PRODUTO", "NOME_PROD", "", false},
                               {500, 100, "QUAT", "TL_VEND", "#,##0.###", true}};
    colunas(ph, d, 86, cols);
    ph.label(610, 86, 100, 16, QStringLiteral("POS.")).size(9).bold().alignRight();
    // The rank isn't a column of the query but the running line number, which is right only
    // because the rows arrive already sorted. It is placed by hand since Col can describe dataset
    // fields only.
    d.expr(610, 0, 100, 14, [](const qv::report::Context &x) { return QVariant(x.lineNumber()); }).size(9).alignRight();
    auto &pf = *r->pageFooterBand();
    // Shows the count that was asked for, which can be higher than the number of lines when fewer
    // products were sold. The label ends at 500 to stay clear of the page number at 600.
    pf.label(0, 2, 500, 16,
             QStringLiteral("OBS.: LISTA DOS ") + QString::number(c.quantos)
                 + (mais ? QStringLiteral(" PRODUTOS COM MAIS VENDAS") : QStringLiteral(" PRODUTOS COM MENOS VENDAS")))
        .name(QStringLiteral("QRL_OBS")).size(10);
    return r;
}

// Prints the rows of abrirCompras, one line per item, under the purchase date.
std::unique_ptr<Report> TRel_compras(const qv::db::ClientDataset &ds, const CabecalhoClasse &c)
{
    auto r = novo(ds, QStringLiteral("Relatório de Compras"), QStringLiteral("RELATÓRIO DE COMPRAS"), c, 106, true);
    auto &ph = *r->pageHeaderBand();
    ph.label(0, 68, 80, 16, QStringLiteral("Fornecedor:")).size(10).bold();
    ph.label(80, 68, 290, 16, c.fornecedor).name(QStringLiteral("QRL_FORNECEDOR")).size(10).clipped();
    ph.label(380, 68, 70, 16, QStringLiteral("PERÍODO:")).size(10).bold();
    ph.label(450, 68, 260, 16, c.data1 + QStringLiteral(" E ") + c.data2).size(10);
    auto &d = r->detail(14);
    static const Col cols[] = {{0, 50, "CÓDIGO", "CODPROD_CD", "#00000", false}, {50, 210, "PRODUTO", "NOMEPROD_CD", "", false},
                               {260, 45, "QT", "QT_CD", "#,##0.###", true},       {305, 65, "CUSTO", "CUST_CD", "#,##0.00", true},
                               {370, 40, "IPI", "IPI_CD", "#,##0.00", true},      {410, 40, "Frete", "FRETE_CD", "#,##0.00", true},
                               {450, 55, "OUTROS", "C_EXTRA_CD", "#,##0.00", true}, {505, 85, "C. FINAL", "CUSTF_CD", "R$ #,##0.00", true},
                               {590, 120, "TOTAL", "TOTAL_CALC", "R$ #,##0.00", true}};
    colunas(ph, d, 86, cols);
    // The break follows the purchase date alone, so several purchases made on one day share a
    // single heading and total.
    auto &g = r->group(QStringLiteral("DATAC_COM"));
    g.header(18).field(0, 2, 120, 14, QStringLiteral("DATAC_COM")).size(10).bold();
    auto &gf = g.footer(18);
    gf.label(440, 2, 150, 14, QStringLiteral("TOTAL DIA...:")).size(9).bold();
    gf.sum(590, 2, 120, 14, QStringLiteral("TOTAL_CALC")).mask(QStringLiteral("R$ #,##0.00")).size(9).bold().alignRight();
    auto &s = r->summary(24);
    s.label(440, 4, 150, 16, QStringLiteral("TOTAL GERAL.:")).size(11).bold();
    // Uses the same calculated column as the daily totals, so the general total always agrees with
    // them.
    s.sum(570, 4, 140, 16, QStringLiteral("TOTAL_CALC")).mask(QStringLiteral("R$ #,##0.00")).size(11).bold().alignRight();
    return r;
}

// Prints the rows of abrirServicos. The text in c.posicao is only displayed; the actual filter was
// applied by the query, so the caller must keep the two consistent.
std::unique_ptr<Report> QRP_RELSERV(const qv::db::ClientDataset &ds, const CabecalhoClasse &c)
{
    auto r = novo(ds, QStringLiteral("Relatório de Serviços"), QStringLiteral("RELATÓRIO DE SERVIÇOS"), c, 106, false);
    auto &ph = *r->pageHeaderBand();
    ph.label(0, 68, 70, 16, QStringLiteral("POSIÇÃO:")).size(10).bold();
    ph.label(70, 68, 300, 16, c.posicao).name(QStringLiteral("QRL_POSICAO")).size(10);
    ph.label(380, 68, 70, 16, QStringLiteral("PERÍODO:")).size(10).bold();
    ph.label(450, 68, 260, 16, c.data1 + QStringLiteral(" E ") + c.data2).size(10);
    auto &d = r->detail(14);
    // The table leaves a gap between 530, where VALOR ends, and 590, where TOTAL begins. The
    // discount column is put there separately.
    static const Col cols[] = {{0, 50, "ORD", "N_ORDSV", "#00000", false},  {50, 45, "CÓD", "COD_SERV", "#0000", false},
                               {95, 250, "SERVIÇO", "DESC_SERV", "", false}, {345, 50, "CONCL.", "CONCLUIDO", "", false},
                               {395, 45, "QUT", "QUT_SERV", "#,##0.###", true}, {440, 90, "VALOR", "VALOR", "R$ #,##0.00", true},
                               {590, 120, "TOTAL", "VALORFINAL", "R$ #,##0.00", true}};
    colunas(ph, d, 86, cols);
    ph.label(530, 86, 60, 16, QStringLiteral("DESC")).size(9).bold().alignRight();
    // DESC_COMISS already holds a percentage, so 10 is printed as ten with a percent sign and
    // isn't multiplied. Col has no place for a suffix, which is why this column doesn't go through
    // colunas.
    d.expr(530, 0, 60, 14, [](const qv::report::Context &x) { return x.value(QStringLiteral("DESC_COMISS")); })
        .mask(QStringLiteral("#,##0.00")).suffix(QStringLiteral("%")).size(9).alignRight();
    // Grouping follows the opening date, the first sort key of abrirServicos; orders opened on the
    // same day are totalled together.
    auto &g = r->group(QStringLiteral("DATA_ABR"));
    g.header(18).label(0, 2, 110, 14, QStringLiteral("DATA ABERTURA:")).size(10).bold();
    g.headerBand()->field(110, 2, 120, 14, QStringLiteral("DATA_ABR")).size(10).bold();
    auto &gf = g.footer(18);
    gf.label(440, 2, 150, 14, QStringLiteral("Sub-Total....:")).size(9).bold();
    // Sums the values after the discount, so the quantity times VALOR of the lines need not add up
    // to this figure.
    gf.sum(590, 2, 120, 14, QStringLiteral("VALORFINAL")).mask(QStringLiteral("R$ #,##0.00")).size(9).bold().alignRight();
    auto &s = r->summary(42);
    s.label(440, 4, 150, 16, QStringLiteral("Total Geral....:")).size(11).bold();
    s.sum(570, 4, 140, 16, QStringLiteral("VALORFINAL")).mask(QStringLiteral("R$ #,##0.00")).size(11).bold().alignRight();
    s.label(0, 24, 60, 16, QStringLiteral("Empresa:")).size(10);
    s.label(60, 24, 500, 16, c.empresa).size(10);
    return r;
}

// Serves both customer rankings of abrirDesempenhoClientes. The renda flag picks the titles, the
// total column and its mask, and must equal the porRenda used for the query.
std::unique_ptr<Report> QRP_MAISRENDA_CLI(const qv::db::ClientDataset &ds, const CabecalhoClasse &c, bool renda)
{
    const QString titulo = renda ? QStringLiteral("RELATÓRIO DE CLIENTES QUE GERARAM MAIS RENDA PARA A EMPRESA")
                                 : QStringLiteral("RELATÓRIO DE CLIENTES QUE MAIS COMPRARAM PRODUTOS(itens)");
    auto r = novo(ds, renda ? QStringLiteral("Relatório de Clientes com Mais Vendas") : QStringLiteral("Relatório de Vendas"),
                  titulo, c, 106, false);
    auto &ph = *r->pageHeaderBand();
    if (!c.data1.isEmpty()) {
        ph.label(0, 68, 70, 16, QStringLiteral("PERÍODO:")).size(10).bold();
        ph.label(70, 68, 300, 16, c.data1 + QStringLiteral(" E ") + c.data2).name(QStringLiteral("QRL_PERIODO")).size(10);
    }
    auto &d = r->detail(14);
    // The detail line and the summary both use this pair, so the total is shown in the same unit
    // as the lines: money, or a number of items without decimals.
    const QString campo = renda ? QStringLiteral("TOTAL_COMPRA") : QStringLiteral("TOTAL_PROD");
    const QString mascara = renda ? QStringLiteral("R$ #,##0.00") : QStringLiteral("#00");
    // These columns are written out instead of using colunas because the last field and its mask
    // are known only at run time. The heights 86 and 104 repeat the spacing colunas would give.
    ph.label(0, 86, 70, 16, QStringLiteral("CÓDIGO")).size(9).bold();
    ph.label(70, 86, 460, 16, QStringLiteral("CLIENTE")).size(9).bold();
    ph.label(530, 86, 180, 16, renda ? QStringLiteral("TOTAL DE COMPRAS") : QStringLiteral("QT. DE PRODUTOS")).size(9).bold().alignRight();
    ph.shape(0, 104, 710, 1, qv::report::Shape::HorizontalLine);
    d.field(0, 0, 70, 14, QStringLiteral("CODCLI_VEN")).mask(QStringLiteral("#00000")).size(9);
    d.field(70, 0, 460, 14, QStringLiteral("NOME_CLI")).size(9).clipped();
    d.field(530, 0, 180, 14, campo).mask(mascara).size(9).alignRight();
    auto &s = r->summary(24);
    s.label(400, 4, 130, 16, QStringLiteral("TOTAL...:")).size(11).bold();
    // Covers just the customers listed, since the query has already cut the ranking; it isn't the
    // total of the whole period.
    s.sum(530, 4, 180, 16, campo).mask(mascara).size(11).bold().alignRight();
    auto &pf = *r->pageFooterBand();
    // Prints the requested number of customers, even when fewer had purchases in the period.
    pf.label(0, 2, 560, 16,
             QStringLiteral("OBS.: LISTA DOS ") + QString::number(c.quantos)
                 + (renda ? QStringLiteral(" CLIENTE QUE GERARAM MAIS RENDA")
                          : QStringLiteral(" CLIENTE QUE MAIS COMPRARAM PRODUTOS(itens)")))
        .name(QStringLiteral("QRL_OBS")).size(10);
    return r;
}

} // namespace qv::stock::reports
