/*
 * Fills a client dataset with product, supplier or priced stock rows and lays out the printed
 * lists that read them. An opener replaces the query the dataset held, and a report builder then
 * takes that dataset, the company name and figures worked out beforehand, so the query has to be
 * open before its report is built. Column names tie the two halves together: each field named in a
 * report's column table must exist in the SELECT of the matching opener. The item lists pair a
 * display text with the code that serves as a filter value.
 */
#include "qv/stock/reports/listasprodutos.h"

#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"
#include "qv/stock/control/relatorios.h"

#include <QApplication>

namespace qv::stock::reports {

using qv::report::Report;
using qv::report::SysData;

// Gives the size of the whole result without loading the remaining rows. A closed dataset counts
// as 0, a fully fetched one answers from memory, and otherwise the server counts the same query.
int totalDeLinhas(const qv::db::ClientDataset &ds, qv::db::Connection &c)
{
    if (!ds.isOpen())
        return 0;
    if (ds.allFetched())
        return ds.recordCount();
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    // The dataset's own SQL becomes a derived table, so its filters apply unchanged and its
    // parameter map has to be bound again. The command text must therefore stay a single SELECT
    // without a trailing semicolon.
    return qv::db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM (") + ds.commandText() + QStringLiteral(")"),
                               ds.params())
        .toInt();
}

// Returns false only after a database error has been shown to the user. A closed or already
// complete dataset is a success with nothing to do.
bool lerTodasAsLinhas(qv::db::ClientDataset &ds, QWidget *pai)
{
    if (!ds.isOpen() || ds.allFetched())
        return true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        ds.fetchAll();
    } catch (const qv::db::DbError &e) {
        // The wait cursor is removed before the message box opens, otherwise it would stay over
        // the dialog the user has to answer. Qt stacks override cursors, so this path and the
        // normal one below must each undo the one push above.
        QApplication::restoreOverrideCursor();
        Messages::error(e.message(), pai);
        return false;
    }
    QApplication::restoreOverrideCursor();
    return true;
}

// The texts follow the order of the cases in the switch of abrirListaProdutos; keep the two lists
// in step.
QStringList itensPesquisaProduto()
{
    return {QStringLiteral("Nome do produto"), QStringLiteral("Fornecedor"), QStringLiteral("Código"),
            QStringLiteral("Classe"), QStringLiteral("SubClasse"), QStringLiteral("Listar Todos")};
}

// The first three texts stand in the same order as the column table in abrirListaFornecedores, and
// the last is the choice without a filter.
QStringList itensPesquisaFornecedor()
{
    return {QStringLiteral("Nome do Fornecedor"), QStringLiteral("Cidade"), QStringLiteral("Estado"),
            QStringLiteral("Listar Todos")};
}

// Each kind of search adds at most one condition, using :T for a text prefix or :K for an exact
// key. The parameter map is then filled to match the placeholder that was chosen.
void abrirListaProdutos(qv::db::ClientDataset &ds, qv::db::Connection &c, PesquisaProduto p, const QVariant &valor,
                        bool soComEstoque)
{
    QString cond;
    // The stock floor is bound for every search, so one SQL text serves both modes. A floor of 1
    // keeps products with at least one unit, while -10000 lets zero and negative stock down to
    // that value through. A NULL stock fails the comparison in either mode.
    QVariantMap par{{QStringLiteral("PISO"), soComEstoque ? 1 : -10000}};
    switch (p) {
    case PesquisaProduto::Nome: cond = QStringLiteral(" AND P.NOME_PROD STARTING WITH :T"); break;
    case PesquisaProduto::Fornecedor: cond = QStringLiteral(" AND F.NOME_FOR STARTING WITH :T"); break;
    // The numeric code is compared as text, so this is a prefix search too: typing 12 finds 12,
    // 120 and 1234.
    case PesquisaProduto::Codigo: cond = QStringLiteral(" AND CAST(P.COD_PROD AS VARCHAR(12)) STARTING WITH :T"); break;
    case PesquisaProduto::Classe: cond = QStringLiteral(" AND P.CODCLASSE_PROD = :K"); break;
    case PesquisaProduto::SubClasse: cond = QStringLiteral(" AND P.CODSUBCLA_PROD = :K"); break;
    case PesquisaProduto::Todos: break;
    }
    if (cond.contains(QLatin1String(":T")))
        par.insert(QStringLiteral("T"), qv::ui::maiusculas(valor.toString()));
    else if (p == PesquisaProduto::Classe)
        par.insert(QStringLiteral("K"), valor.toLongLong());
    else if (p == PesquisaProduto::SubClasse)
        par.insert(QStringLiteral("K"), valor.toString());
    ds.close();
    // The LEFT JOIN keeps products that have no supplier, with an empty NOME_FOR; a supplier
    // search drops them because NULL never matches a prefix. The code as second sort key gives
    // products with equal names a fixed order.
    ds.open(c,
            QStringLiteral("SELECT P.*, F.NOME_FOR FROM PRODUTOS P LEFT JOIN FORNECEDOR F ON F.AUTCOD_FOR = P.CODFOR_PROD "
                           "WHERE P.ESTOQ_PROD >= :PISO")
                + cond + QStringLiteral(" ORDER BY P.NOME_PROD, P.COD_PROD"),
            par);
}

void abrirListaFornecedores(qv::db::ClientDataset &ds, qv::db::Connection &c, PesquisaFornecedor p, const QString &texto)
{
    // Indexed by the numeric value of the enum, so the order here must follow PesquisaFornecedor.
    // The column name can be joined into the SQL because it comes from this fixed table, while the
    // typed text travels as a parameter.
    static const char *const colunas[] = {"NOME_FOR", "CIDADE_FOR", "UF_FOR"};
    QString sql = QStringLiteral("SELECT * FROM FORNECEDOR");
    QVariantMap par;
    if (p != PesquisaFornecedor::Todos) {
        sql += QStringLiteral(" WHERE ") + QString::fromLatin1(colunas[int(p)]) + QStringLiteral(" STARTING WITH :T");
        par.insert(QStringLiteral("T"), qv::ui::maiusculas(texto));
    }
    ds.close();
    ds.open(c, sql + QStringLiteral(" ORDER BY NOME_FOR, AUTCOD_FOR"), par);
}

// Both queries rename their columns to COD and NOME, which lets a single loop build the entries
// for either table.
QList<qv::stock::control::ItemLista> itensClasses(qv::db::Connection &c, bool subclasses)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const QString sql = subclasses ? QStringLiteral("SELECT COD_SUBCLA AS COD, NOME_SUB AS NOME FROM SUBCLASSE ORDER BY COD_SUBCLA")
                                   : QStringLiteral("SELECT AUTCOD_CLA AS COD, NOME_CLA AS NOME FROM CLASSE ORDER BY AUTCOD_CLA");
    QList<qv::stock::control::ItemLista> l;
    // Code 3 named BEBIDAS is shown as "3-BEBIDAS" and carries the value 3. Padding is trimmed
    // from the shown text only; the value keeps the code as the database returned it.
    for (const QVariantMap &r : qv::db::selectRows(tr, sql))
        l.append({r.value(QStringLiteral("COD")).toString().trimmed() + QLatin1Char('-') + r.value(QStringLiteral("NOME")).toString(),
                  r.value(QStringLiteral("COD"))});
    return l;
}

QList<qv::stock::control::ItemLista> itensFornecedoresEstoque(qv::db::Connection &c)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    // The first entry carries an empty QVariant, which abrirEstoqueComPreco reads as no supplier
    // filter.
    QList<qv::stock::control::ItemLista> l{{QStringLiteral("Todos"), QVariant()}};
    for (const QVariantMap &r :
         qv::db::selectRows(tr, QStringLiteral("SELECT AUTCOD_FOR, NOME_FOR FROM FORNECEDOR ORDER BY NOME_FOR")))
        l.append({r.value(QStringLiteral("NOME_FOR")).toString() + QLatin1Char('|')
                      + r.value(QStringLiteral("AUTCOD_FOR")).toString(),
                  r.value(QStringLiteral("AUTCOD_FOR"))});
    return l;
}

// Lists what is in stock, with any quantity above zero, for one supplier or for all when the value
// is invalid or null.
void abrirEstoqueComPreco(qv::db::ClientDataset &ds, qv::db::Connection &c, const QVariant &fornecedor)
{
    // totaisEstoquePreco and QRP_REL_ESTOQPRECO look these columns up by name, so removing or
    // renaming one here affects both.
    QString sql = QStringLiteral("SELECT P.COD_PROD, P.NOME_PROD, P.CODFOR_PROD, P.CUSTF_PROD, P.ESTOQ_PROD, P.PV_PRAZO_PROD, "
                                 "P.PV_PRAZOAT_PROD, F.NOME_FOR FROM PRODUTOS P "
                                 "LEFT JOIN FORNECEDOR F ON F.AUTCOD_FOR = P.CODFOR_PROD WHERE P.ESTOQ_PROD > 0");
    QVariantMap par;
    if (fornecedor.isValid() && !fornecedor.isNull()) {
        sql += QStringLiteral(" AND P.CODFOR_PROD = :F");
        par.insert(QStringLiteral("F"), fornecedor.toLongLong());
    }
    ds.close();
    ds.open(c, sql + QStringLiteral(" ORDER BY P.NOME_PROD, P.COD_PROD"), par);
}

// Sums quantity and stock value over the rows held in the dataset; a closed dataset gives the
// initial totals. Call lerTodasAsLinhas first when the figures must cover the whole list, since
// recordCount is the full total only once everything is fetched.
TotaisEstoquePreco totaisEstoquePreco(const qv::db::ClientDataset &ds)
{
    TotaisEstoquePreco t;
    if (!ds.isOpen())
        return t;
    const int e = ds.fieldIndex(QStringLiteral("ESTOQ_PROD")), v = ds.fieldIndex(QStringLiteral("PV_PRAZO_PROD")),
              a = ds.fieldIndex(QStringLiteral("PV_PRAZOAT_PROD")), cf = ds.fieldIndex(QStringLiteral("CUSTF_PROD"));
    // Fixes each value to a set number of decimals before any arithmetic: 3 for quantities, 2 for
    // sale prices and 4 for cost. A NULL column reads as 0 and so adds nothing.
    auto d = [&](int r, int i, int casas) { return Decimal::fromDouble(ds.valueAt(r, i).toDouble(), casas); };
    for (int r = 0; r < ds.recordCount(); ++r) {
        const Decimal q = d(r, e, 3);
        t.itens += q;
        t.varejo += q * d(r, v, 2);
        t.atacado += q * d(r, a, 2);
        t.custoFinal += q * d(r, cf, 4);
    }
    // Rounding waits until all rows are added. Two rows of 2.5 units at 3.99 give 9.975 + 9.975 =
    // 19.95, whereas rounding each row first would give 19.96.
    t.varejo = t.varejo.roundedHalfAwayFromZero(2);
    t.atacado = t.atacado.roundedHalfAwayFromZero(2);
    t.custoFinal = t.custoFinal.roundedHalfAwayFromZero(2);
    return t;
}

namespace {

void rodape(Report &r)
{
    r.pageFooter(20).sysData(600, 2, 110, 16, SysData::PageNumber).prefix(QStringLiteral("Pág.: ")).size(10).alignRight();
}

// Positions are derived from the page width: at 960 the company name ends at 810, the issue label
// starts at 820 and the date fills 880 to 960. The title ends at y 44, so callers place their own
// lines below that. An empty rotuloTitulo leaves the title without an element name.
void cabecalho(qv::report::Band &ph, const QString &rotulo, const QString &empresa, const QString &titulo,
               const QString &rotuloTitulo = {}, qreal largura = 710)
{
    ph.label(0, 0, largura - 150, 20, empresa).name(rotulo).size(14).bold();
    ph.label(largura - 140, 0, 60, 16, QStringLiteral("Emissão:")).size(10);
    ph.sysData(largura - 80, 0, 80, 16, SysData::Date).size(10);
    auto &t = ph.label(0, 24, largura, 20, titulo).size(13).bold().center();
    if (!rotuloTitulo.isEmpty())
        t.name(rotuloTitulo);
}

} // namespace

// The caller passes the total because the dataset may be only partly fetched when the report is
// built; totalDeLinhas yields it in either state.
std::unique_ptr<Report> QRP_PRODUTOS(const qv::db::ClientDataset &ds, const QString &empresa, int total)
{
    auto r = std::make_unique<Report>(QStringLiteral("Relatório de Produtos"));
    r->setPage(qv::report::PageSetup::a4(true).margins(10));
    r->setDataSource(std::make_unique<qv::stock::control::LinhasDoDataset>(ds));
    auto &ph = r->pageHeader(72);
    cabecalho(ph, QStringLiteral("QRL_TITULOPROD"), empresa, QStringLiteral("LISTA DE PRODUTOS DA EMPRESA"),
              QStringLiteral("QRL_EMPRESA_PROD"), 960);
    struct Col { int x, w; const char *titulo, *campo, *mascara; bool direita; };
    // Each row drives both the heading and the detail field, which keeps them aligned. The last
    // column ends at 835 + 125 = 960, the width given to cabecalho and to the rule, so widening
    // one column means moving those after it.
    static const Col cols[] = {
        {0, 45, "CÓD", "COD_PROD", "#00000", false},       {45, 45, "Estoq", "ESTOQ_PROD", "#,##0.###", true},
        {95, 210, "NOME DO PRODUTO", "NOME_PROD", "", false}, {305, 130, "FORNECEDOR", "NOME_FOR", "", false},
        {435, 55, "C. Unit", "CUST_PROD", "#,##0.00", true},  {490, 35, "IPI", "IPI_PROD", "#,##0.00", true},
        {525, 40, "Frete", "FRETE_PROD", "#,##0.00", true},   {565, 45, "Outros", "C_EXTRA_PROD", "#,##0.00", true},
        {610, 60, "Custo Final", "CUSTF_PROD", "#,##0.00", true}, {670, 50, "M.Lucro", "ML_PRAZO_PROD", "#,##0.00", true},
        {720, 55, "PÇ Prazo", "PV_PRAZO_PROD", "#,##0.00", true}, {775, 55, "PÇ Vista", "PV_VISTA_PROD", "#,##0.00", true},
        {835, 125, "Referência", "REF_PROD", "", false}};
    auto &d = r->detail(14);
    for (const Col &c : cols) {
        auto &t = ph.label(c.x, 52, c.w, 16, QString::fromUtf8(c.titulo)).size(9).bold();
        auto &f = d.field(c.x, 0, c.w, 14, QString::fromLatin1(c.campo)).size(9).clipped();
        // An empty mask string marks a column printed as it comes, so no mask is set for it.
        if (*c.mascara)
            f.mask(QString::fromLatin1(c.mascara));
        if (c.direita) {
            t.alignRight();
            f.alignRight();
        }
    }
    ph.shape(0, 70, 960, 1, qv::report::Shape::HorizontalLine);
    auto &s = r->summary(24);
    s.label(0, 4, 140, 16, QStringLiteral("Total de Produtos:")).size(11).bold();
    s.label(140, 4, 120, 16, QString::number(total)).name(QStringLiteral("QRL_TOTALPROD")).size(11);
    rodape(*r);
    return r;
}

std::unique_ptr<Report> QRP_FORNECEDOR(const qv::db::ClientDataset &ds, const QString &empresa, int total)
{
    auto r = std::make_unique<Report>(QStringLiteral("Relatório de Fornecedores"));
    r->setPage(qv::report::PageSetup::a4(true).margins(10));
    r->setDataSource(std::make_unique<qv::stock::control::LinhasDoDataset>(ds));
    auto &ph = r->pageHeader(72);
    cabecalho(ph, QStringLiteral("QRL_TITULOFORN"), empresa, QStringLiteral("LISTA DE PRODUTOS DE FORNECEDORES"), {}, 960);
    struct Col { int x, w; const char *titulo, *campo, *mascara; };
    // The columns touch without gaps, from 0 to 790 + 170 = 960. There is no alignment flag
    // because all of them, the code included, stay left aligned.
    static const Col cols[] = {{0, 45, "CÓD", "AUTCOD_FOR", "#0000"},         {45, 180, "RAZÃO SOCIAL", "NOME_FOR", ""},
                               {225, 140, "NOME DE FANTASIA", "NOME_FAN", ""}, {365, 110, "CNPJ", "CNPJ_FOR", ""},
                               {475, 90, "INSCR. EST", "INSC_EST_FOR", ""},    {565, 110, "CIDADE", "CIDADE_FOR", ""},
                               {675, 25, "UF", "UF_FOR", ""},                  {700, 90, "FONE 1", "FONE1_FOR", ""},
                               {790, 170, "REPRESENTANTE", "REPRES_FOR", ""}};
    auto &d = r->detail(14);
    for (const Col &c : cols) {
        ph.label(c.x, 52, c.w, 16, QString::fromUtf8(c.titulo)).size(9).bold();
        auto &f = d.field(c.x, 0, c.w, 14, QString::fromLatin1(c.campo)).size(9).clipped();
        if (*c.mascara)
            f.mask(QString::fromLatin1(c.mascara));
    }
    ph.shape(0, 70, 960, 1, qv::report::Shape::HorizontalLine);
    auto &s = r->summary(24);
    s.label(0, 4, 140, 16, QStringLiteral("Total de Produtos:")).size(11).bold();
    s.label(140, 4, 120, 16, QString::number(total)).name(QStringLiteral("QRL_TOTALFORN")).size(11);
    rodape(*r);
    return r;
}

// Prints the rows of abrirEstoqueComPreco on the narrower page, 710 wide. The totals come ready
// from totaisEstoquePreco, so both must be taken from the same dataset contents. The header is 20
// units taller than in the other lists to fit the line that names the selection.
std::unique_ptr<Report> QRP_REL_ESTOQPRECO(const qv::db::ClientDataset &ds, const QString &empresa,
                                           const QString &listagem, const TotaisEstoquePreco &t)
{
    auto r = std::make_unique<Report>(QStringLiteral("Relatório de Estoque com Preço de Venda"));
    r->setPage(qv::report::PageSetup::a4().margins(10));
    r->setDataSource(std::make_unique<qv::stock::control::LinhasDoDataset>(ds));
    auto &ph = r->pageHeader(92);
    cabecalho(ph, QStringLiteral("QRL_EMPRESA_ESTOQPRECO"), empresa,
              QStringLiteral("RELAÇÃO DE PRODUTOS EM ESTOQUE COM PREÇOS DE VENDAS"));
    ph.label(0, 50, 60, 16, QStringLiteral("LISTAR:")).size(10).bold();
    ph.label(60, 50, 650, 16, listagem.isEmpty() ? QStringLiteral("Todos os Produtos") : listagem)
        .name(QStringLiteral("QRL_TIPO_LISTAGEM_ESTOQPRECO")).size(10);
    struct Col { int x, w; const char *titulo, *campo, *mascara; bool direita; };
    static const Col cols[] = {{0, 45, "CÓD", "COD_PROD", "#0000", false},
                               {45, 230, "DESCRIÇÃO DO PRODUTO", "NOME_PROD", "", false},
                               {275, 140, "FORNECEDOR", "NOME_FOR", "", false},
                               {415, 55, "QT", "ESTOQ_PROD", "#,##0.###", true},
                               {470, 80, "Custo Final", "CUSTF_PROD", "R$ #,##0.00", true},
                               {550, 80, "Pço Varejo", "PV_PRAZO_PROD", "R$ #,##0.00", true},
                               {630, 80, "Pço Atacado", "PV_PRAZOAT_PROD", "R$ #,##0.00", true}};
    auto &d = r->detail(15);
    for (const Col &c : cols) {
        auto &tl = ph.label(c.x, 72, c.w, 16, QString::fromUtf8(c.titulo)).size(10).bold();
        auto &f = d.field(c.x, 0, c.w, 15, QString::fromLatin1(c.campo)).size(10).clipped();
        if (*c.mascara)
            f.mask(QString::fromLatin1(c.mascara));
        if (c.direita) {
            tl.alignRight();
            f.alignRight();
        }
    }
    ph.shape(0, 90, 710, 1, qv::report::Shape::HorizontalLine);
    auto &s = r->summary(64);
    s.label(0, 4, 160, 16, QStringLiteral("TOTAL DE PRODUTOS:")).size(11).bold();
    // This is the sum of quantities, not the number of rows: products with 3 and 2.5 units print
    // 5,5 in Brazilian format.
    s.label(160, 4, 100, 16, qv::formatFloat(QStringLiteral("#,##0.###"), t.itens))
        .name(QStringLiteral("QRL_TOTALITENS_ESTOQPRECO")).size(11).alignRight();
    s.label(265, 4, 150, 16, QStringLiteral("Itens disponíveis")).size(11);
    s.label(0, 24, 280, 16, QStringLiteral("Saldo Financeiro ( Estoq x Preço ):")).size(11).bold();
    // Only a total above zero goes through formatMoney; zero or less prints as the fixed text.
    auto dinheiro = [](const Decimal &v) { return v > Decimal() ? qv::formatMoney(v) : QStringLiteral("R$ 0,00"); };
    // The three amounts repeat the x and width of the cost, retail and wholesale columns (470, 550
    // and 630, each 80 wide), so they must move together with the column table.
    s.label(470, 24, 80, 16, dinheiro(t.custoFinal)).name(QStringLiteral("QRL_TOTAL_CUSTOFINAL")).size(10).alignRight();
    s.label(550, 24, 80, 16, dinheiro(t.varejo)).name(QStringLiteral("QRL_TOTAL_PCVAR")).size(10).alignRight();
    s.label(630, 24, 80, 16, dinheiro(t.atacado)).name(QStringLiteral("QRL_TOTAL_PCATAC")).size(10).alignRight();
    rodape(*r);
    return r;
}

} // namespace qv::stock::reports
