/*
 * Lays out the stock reports: current position, products near expiry, count results and a sheet
 * for counting by hand. Each builder creates an A4 report, attaches the dataset through
 * LinhasDoDataset, places its bands at fixed coordinates within a width of 710, and hands
 * ownership to the caller. The builders do not select rows, so the dataset must already hold what
 * the headings claim. Detail fields are looked up by name, and those names must match the columns
 * of the caller's query.
 */
#include "qv/stock/control/relatorios.h"

#include "qv/db/clientdataset.h"
#include "qv/format.h"

namespace qv::stock::control {

using qv::report::Report;
using qv::report::SysData;

// Returns an invalid QVariant for an unknown field or a position past the last row, so a missing
// column yields an empty value instead of an out-of-range read.
QVariant LinhasDoDataset::value(const QString &field) const
{
    const int i = m_ds.fieldIndex(field);
    if (i < 0 || m_pos >= m_ds.recordCount())
        return {};
    return m_ds.valueAt(m_pos, i);
}

bool LinhasDoDataset::hasField(const QString &field) const { return m_ds.hasField(field); }

QStringList LinhasDoDataset::fields() const { return m_ds.fieldNames(); }

namespace {

// Shared by all four reports, so a change here shows in each of them.
void rodapeData(Report &r)
{
    auto &pf = r.pageFooter(20);
    pf.label(0, 2, 100, 16, QStringLiteral("DATA EMISSÃO:")).size(11);
    pf.sysData(100, 2, 120, 16, SysData::Date).size(11);
    pf.sysData(600, 2, 110, 16, SysData::PageNumber).prefix(QStringLiteral("Pág.: ")).size(11).alignRight();
}

} // namespace

std::unique_ptr<Report> relatorioPosicaoEstoque(const qv::db::ClientDataset &ds, const CabecalhoPosicao &c)
{
    auto r = std::make_unique<Report>(QStringLiteral("Relatório da Posição do Estoque"));
    r->setPage(qv::report::PageSetup::a4().margins(10));
    r->setDataSource(std::make_unique<LinhasDoDataset>(ds));
    auto &ph = r->pageHeader(88);
    ph.label(0, 0, 710, 20, c.empresa).name(QStringLiteral("QRL_EMPRESA_POSICAO_ESTOQ")).size(15).bold().center();
    ph.label(0, 24, 710, 18, QStringLiteral("RELATÓRIO DA POSIÇÃO DE ESTOQUE ATUAL")).size(14).bold().center();
    ph.label(0, 46, 60, 16, QStringLiteral("Emissão:")).size(11);
    ph.sysData(60, 46, 100, 16, SysData::Date).size(11);
    ph.label(200, 46, 140, 16, c.listadoPor).name(QStringLiteral("QRL_LISTADOPOR")).size(11).bold();
    ph.label(340, 46, 370, 16, c.tipoListagem).name(QStringLiteral("QRL_TIPO_LISTAGEM")).size(11);
    // Headings and detail fields are placed separately and must agree on x and width. ESTOQUE, for
    // example, takes 490 to 560 in both, and the last column ends at 640 + 70 = 710. Moving a
    // column means editing both bands.
    ph.label(0, 70, 60, 16, QStringLiteral("CÓDIGO")).size(11).bold();
    ph.label(60, 70, 260, 16, QStringLiteral("DESCRIÇÃO DO PRODUTO")).size(11).bold();
    ph.label(320, 70, 170, 16, QStringLiteral("FORNECEDOR")).size(11).bold();
    ph.label(490, 70, 70, 16, QStringLiteral("ESTOQUE")).size(11).bold().alignRight();
    ph.label(565, 70, 75, 16, QStringLiteral("ÚLT. COMPRA")).size(11).bold();
    ph.label(640, 70, 70, 16, QStringLiteral("CUSTO UNIT.")).size(11).bold().alignRight();
    // The headings end at 70 + 16 = 86, so the line sits right under them and inside the band
    // height of 88.
    ph.shape(0, 86, 710, 1, qv::report::Shape::HorizontalLine);
    auto &d = r->detail(15);
    d.field(0, 0, 60, 15, QStringLiteral("COD_PROD")).mask(QStringLiteral("#00000")).size(11);
    d.field(60, 0, 260, 15, QStringLiteral("NOME_PROD")).size(11).clipped();
    d.field(320, 0, 170, 15, QStringLiteral("NOME_FOR")).size(11).clipped();
    d.field(490, 0, 70, 15, QStringLiteral("ESTOQ_PROD")).mask(QStringLiteral("#,##0.###")).size(11).bold().alignRight();
    d.field(565, 0, 75, 15, QStringLiteral("DATA_ULT_COMPRA_PROD")).size(11);
    d.field(640, 0, 70, 15, QStringLiteral("CUST_PROD")).mask(QStringLiteral("#,##0.00")).size(11).alignRight();
    auto &s = r->summary(40);
    // Both totals arrive as finished text in CabecalhoPosicao; nothing is added up here, so the
    // caller must compute them from the same rows.
    s.label(0, 4, 160, 16, QStringLiteral("TOTAL NO ESTOQUE:")).size(12).bold();
    s.label(160, 4, 200, 16, c.totalEstoque).name(QStringLiteral("QRL_TOTALPROD")).size(12);
    s.label(0, 22, 160, 16, QStringLiteral("TOTAL DE ÍTENS:")).size(12).bold();
    s.label(160, 22, 200, 16, c.totalItens).name(QStringLiteral("QRL_TOTALITENS")).size(12);
    rodapeData(*r);
    return r;
}

// The value in dias is only printed in the heading. It has to be the same limit the caller used
// when selecting the rows, or the title will not match the list.
std::unique_ptr<Report> relatorioVencimentos(const qv::db::ClientDataset &ds, const QString &empresa, const QString &dias)
{
    auto r = std::make_unique<Report>(QStringLiteral("Relatório de Controle de Validade de Produtos"));
    r->setPage(qv::report::PageSetup::a4().margins(10));
    r->setDataSource(std::make_unique<LinhasDoDataset>(ds));
    auto &ph = r->pageHeader(110);
    ph.label(0, 0, 500, 20, empresa).name(QStringLiteral("QRL_NOMEEMPRESA")).size(15).bold();
    ph.label(520, 0, 70, 16, QStringLiteral("Emissão:")).size(11);
    ph.sysData(590, 0, 120, 16, SysData::Date).size(11);
    ph.label(0, 28, 710, 20, QStringLiteral("RELATÓRIO DE PRODUTOS A VENCER/VENCIDOS")).size(15).bold().center();
    ph.label(0, 54, 380, 16, QStringLiteral("RELAÇAO DE PRODUTOS COM VENCIMENTO EM ATÉ:")).size(12);
    ph.label(380, 54, 80, 16, dias).name(QStringLiteral("QRL_DIASVENC")).size(12).bold();
    ph.label(0, 90, 250, 16, QStringLiteral("DESCRIÇÃO DO PRODUTO")).size(11).bold();
    ph.label(250, 90, 170, 16, QStringLiteral("FORNECEDOR")).size(11).bold();
    ph.label(420, 90, 70, 16, QStringLiteral("N. FISCAL")).size(11).bold();
    ph.label(490, 90, 55, 16, QStringLiteral("FALTAM")).size(11).bold().alignRight();
    ph.label(555, 90, 80, 16, QStringLiteral("Nº LOTE")).size(11).bold();
    ph.label(635, 90, 75, 16, QStringLiteral("LOTE VENCE")).size(11).bold();
    auto &d = r->detail(15);
    d.field(0, 0, 250, 15, QStringLiteral("NOME_PROD")).size(11).clipped();
    d.field(250, 0, 170, 15, QStringLiteral("NOME_FOR")).size(11).clipped();
    d.field(420, 0, 70, 15, QStringLiteral("NF_CV")).size(11);
    d.field(490, 0, 55, 15, QStringLiteral("N_DIAS")).size(11).alignRight();
    d.field(555, 0, 80, 15, QStringLiteral("LOTE_CV")).size(11);
    d.field(635, 0, 75, 15, QStringLiteral("VENCPROD_CV")).size(11);
    auto &s = r->summary(40);
    // One sentence split over two labels: the first covers 4 to 20 and the second starts at 20,
    // ending at 36 within the band of 40.
    s.label(0, 4, 710, 16, QStringLiteral("Assim que retirar os produtos a vencer ou vencidos da área de vendas, volte ao "))
        .size(11);
    s.label(0, 20, 710, 16, QStringLiteral("CONTROLE DE PRODUTOS FORA DA VALIDADE e clicando com botão DIREITO exclua-o."))
        .size(11);
    rodapeData(*r);
    return r;
}

QString textoFiltro(const FiltroContagem &f)
{
    if (f.todos || f.contados || f.texto.isEmpty())
        return QStringLiteral("TODOS OS PRODUTOS");
    // The position in this array is the numeric value of campo, which must lie between 0 and 3;
    // reordering the enum means reordering the names. The accented name is why the conversion is
    // from UTF-8.
    static const char *nomes[] = {"PRODUTO", "CÓDIGO", "FORNECEDOR", "CLASSE"};
    return QString::fromUtf8(nomes[int(f.campo)]) + QStringLiteral(" = ") + f.texto;
}

namespace {

// Heading shared by the two count reports. The first four columns are common and end at 480. With
// balanco set, the rest is a single wide CONTAGEM column from 500 to 710; without it, three
// numeric columns start at 480, 550 and 620.
void cabecalhoContagem(Report &r, const QString &titulo, const QString &filtro, bool balanco)
{
    auto &ph = r.pageHeader(78);
    ph.label(0, 0, 710, 20, titulo).size(15).bold().center();
    ph.label(0, 26, 60, 16, QStringLiteral("Emissão:")).size(11);
    ph.sysData(60, 26, 100, 16, SysData::Date).size(11);
    ph.label(200, 26, 510, 16, QStringLiteral("FIltro da Pesquisa: ") + filtro).name(QStringLiteral("QRL_FILTRO")).size(11);
    ph.label(0, 58, 50, 16, QStringLiteral("CÓDIGO")).size(10).bold();
    ph.label(50, 58, 230, 16, QStringLiteral("NOME DO PRODUTO")).size(10).bold();
    ph.label(280, 58, 150, 16, QStringLiteral("FORNECEDOR")).size(10).bold();
    ph.label(430, 58, 50, 16, QStringLiteral("ESTQ")).size(10).bold().alignRight();
    if (balanco) {
        ph.label(500, 58, 210, 16, QStringLiteral("CONTAGEM")).size(10).bold();
    } else {
        ph.label(480, 58, 70, 16, QStringLiteral("CONTAGEM")).size(10).bold().alignRight();
        ph.label(550, 58, 70, 16, QStringLiteral("DIFERENÇA")).size(10).bold().alignRight();
        ph.label(620, 58, 90, 16, QStringLiteral("FINANCEIRO")).size(10).bold().alignRight();
    }
    ph.shape(0, 76, 710, 1, qv::report::Shape::HorizontalLine);
}

// Fills only the four columns common to both count reports, at the same positions as in
// cabecalhoContagem. Each caller adds its own fields to the right of 480.
void linhaContagem(qv::report::Band &d)
{
    d.field(0, 0, 50, 15, QStringLiteral("COD_PROD")).mask(QStringLiteral("#0000")).size(10);
    d.field(50, 0, 230, 15, QStringLiteral("NOME_PROD")).size(10).clipped();
    d.field(280, 0, 150, 15, QStringLiteral("NOME_FOR")).size(10).clipped();
    d.field(430, 0, 50, 15, QStringLiteral("ESTOQ_PROD")).mask(QStringLiteral("#,##0.###")).size(10).alignRight();
}

} // namespace

// Here opcao decides only which total lines are printed; it does not filter the rows. Dataset and
// totals must therefore already correspond to that choice.
std::unique_ptr<Report> relatorioContagem(const qv::db::ClientDataset &ds, const QString &filtro, OpcaoLista opcao,
                                          const Totais &t)
{
    auto r = std::make_unique<Report>(QStringLiteral("RELATÓRIO DE POSIÇÃO DE CONTAGEM DO ESTOQUE"));
    r->setPage(qv::report::PageSetup::a4().margins(10));
    r->setDataSource(std::make_unique<LinhasDoDataset>(ds));
    cabecalhoContagem(*r, QStringLiteral("RELATÓRIO DE POSIÇÃO DE CONTAGEM DO ESTOQUE"), filtro, false);
    auto &d = r->detail(15);
    linhaContagem(d);
    // These three fields sit under the headings that cabecalhoContagem draws when balanco is
    // false.
    d.field(480, 0, 70, 15, QStringLiteral("CONT_EXC")).mask(QStringLiteral("#,##0.###")).size(10).alignRight();
    d.field(550, 0, 70, 15, QStringLiteral("DIFER_EXC")).mask(QStringLiteral("#,##0.###")).size(10).alignRight();
    d.field(620, 0, 90, 15, QStringLiteral("DIF_FINAN")).mask(QStringLiteral("R$ #,##0.00")).size(10).alignRight();
    // The height leaves room for the count and three total lines: they start at 22, 40 and 58, and
    // the last one ends at 74.
    auto &s = r->summary(80);
    s.count(0, 4, 200, 16).prefix(QStringLiteral("Total de Itens: ")).size(11).bold();
    int y = 22;
    // Captures y by reference, so each printed line moves the next one down by 18 and a skipped
    // line leaves no gap. With Falta, the shortages land at 22 and the balance at 40.
    auto linha = [&](const QString &rotulo, const Decimal &q, const Decimal &v) {
        s.label(0, y, 150, 16, rotulo).size(11).bold();
        s.label(150, y, 120, 16, textoQuantidade(q)).size(11).alignRight();
        s.label(290, y, 160, 16, textoReais(v)).size(11).alignRight();
        y += 18;
    };
    // Surpluses are left out only for Falta and shortages only for Sobra; any other option prints
    // both.
    if (opcao != OpcaoLista::Falta)
        linha(QStringLiteral("Total Sobras.:"), t.sobraQt, t.sobraValor);
    if (opcao != OpcaoLista::Sobra)
        linha(QStringLiteral("Total Faltas...:"), t.faltaQt, t.faltaValor);
    // The balance is printed for every option and comes from t as a whole, even when one of its
    // two parts was left out above.
    linha(QStringLiteral("Saldo Geral.:"), t.saldoQt(), t.saldoValor());
    rodapeData(*r);
    return r;
}

std::unique_ptr<Report> relatorioBalanco(const qv::db::ClientDataset &ds, const QString &filtro)
{
    auto r = std::make_unique<Report>(QStringLiteral("B A L A N Ç O    G E R A L "));
    r->setPage(qv::report::PageSetup::a4().margins(10));
    r->setDataSource(std::make_unique<LinhasDoDataset>(ds));
    cabecalhoContagem(*r, QStringLiteral("B A L A N Ç O    G E R A L "), filtro, true);
    // Rows are 18 high instead of the 15 used in the other reports, which gives more space for
    // writing.
    auto &d = r->detail(18);
    linhaContagem(d);
    // Being in the detail band, the brackets repeat on every row, under the CONTAGEM heading at
    // 500, as the place to write the counted quantity.
    d.label(500, 0, 210, 15, QStringLiteral("[                  ]")).size(10);
    r->summary(24).count(0, 4, 200, 16).prefix(QStringLiteral("Total de Itens: ")).size(11).bold();
    rodapeData(*r);
    return r;
}

} // namespace qv::stock::control
