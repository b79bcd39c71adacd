#include "qv/sales/reports/relatoriosvendas.h"

#include "qv/db/clientdataset.h"
#include "qv/report/linhasdataset.h"

#include <QDate>

namespace qv::sales::reports {

using qv::report::Band;
using qv::report::linhasDoDataset;
using qv::report::Report;
using qv::report::SysData;

namespace {

struct Coluna
{
    const char *titulo;
    const char *campo;
    qreal largura;
    const char *mascara = nullptr;
    bool direita = false;
};

// Column titles in the page header and one detail line of fields.
void colunas(Report &r, Band &ph, qreal y, const std::vector<Coluna> &cols)
{
    auto &d = r.detail(15);
    qreal x = 0;
    for (const Coluna &c : cols) {
        auto &t = ph.label(x, y, c.largura - 2, 14, QString::fromUtf8(c.titulo)).bold().size(10).clipped();
        auto &f = d.field(x, 0, c.largura - 2, 14, QString::fromLatin1(c.campo)).size(10).clipped();
        if (c.mascara)
            f.mask(QString::fromLatin1(c.mascara));
        if (c.direita) {
            t.alignRight();
            f.alignRight();
        }
        x += c.largura;
    }
}

void cabecalhoResumo(Report &r, const CabecalhoResumo &c, const QString &titulo)
{
    auto &ph = r.pageHeader(112);
    ph.logo(0, 0, 100, 56).name(QStringLiteral("QRImage1"));
    ph.label(110, 0, 470, 20, c.loja).name(QStringLiteral("QRL_LOJA")).bold().size(15).center();
    ph.label(110, 24, 470, 20, titulo).name(QStringLiteral("QRL_TITULO")).bold().size(14).center();
    ph.sysData(590, 0, 128, 16, SysData::Date).prefix(QStringLiteral("Emissão: ")).size(11).alignRight();
    ph.label(110, 50, 300, 16, QStringLiteral("Meio de Pagamento: ") + c.meio).name(QStringLiteral("QRL_MEIO")).size(11);
    ph.label(420, 50, 298, 16, c.rotuloCondicao + QLatin1Char(' ') + c.condicao).name(QStringLiteral("QRL_CONDICAO")).size(11);
    ph.label(110, 68, 400, 16, QStringLiteral("Período: %1 a %2").arg(c.de, c.ate)).name(QStringLiteral("QRL_PERIODO")).size(11);
    ph.hline(0, 90, 718);
    ph.hline(0, 110, 718);
    r.pageFooter(20).sysData(600, 2, 118, 16, SysData::PageNumber).prefix(QStringLiteral("Pág.: ")).size(11).alignRight();
    auto &s = r.summary(44);
    s.hline(0, 2, 718);
    s.label(0, 6, 400, 16, QStringLiteral("Empresa: ") + c.razao).name(QStringLiteral("QRL_RAZAO")).size(11);
    s.label(420, 6, 298, 16, QStringLiteral("TOTAL..: ") + c.total).name(QStringLiteral("QRL_TOTAL")).bold().size(11).alignRight();
    s.label(0, 24, 400, 16, QStringLiteral("Sub-Total..: ") + c.subtotal).name(QStringLiteral("QRL_SUBTOTAL")).size(11);
    s.label(420, 24, 298, 16, QStringLiteral("Ent.: ") + c.entradas).name(QStringLiteral("QRL_ENTRADAS")).size(11).alignRight();
}

} // namespace

QString tituloResumo2(const QString &tipoVenda)
{
    if (tipoVenda == QLatin1String("Produtos"))
        return QStringLiteral("RESUMO DE VENDAS DE PRODUTOS");
    if (tipoVenda == QStringLiteral("Serviços"))
        return QStringLiteral("RESUMO SERVIÇOS REALIZADOS SEM PRODUTOS");
    return QStringLiteral("RESUMO DE VENDAS DE PRODUTOS E SERVIÇOS");
}

std::unique_ptr<Report> QRP_RESUMO1(const qv::db::ClientDataset &lista, const CabecalhoResumo &c)
{
    auto r = std::make_unique<Report>(QStringLiteral("RESUMO DE VENDAS"));
    r->setPage(qv::report::PageSetup::a4().margins(10));
    r->setDataSource(linhasDoDataset(lista));
    cabecalhoResumo(*r, c, QStringLiteral("RESUMO DE VENDAS"));
    colunas(*r, *r->pageHeaderBand(), 94,
            {{"Nº PEDIDO", "N_PED_VEN", 52, "#00000"}, {"CÓD.", "CODCLI_VEN", 40, "#00000"},
             {"NOME DO CLIENTE", "NOMECLI_VEN", 150}, {"DATA", "DATA_VEN", 58, "dd/MM/yy"},
             {"CONDIÇÃO", "FORM_PG_VEN", 58}, {"MEIO PAGTO", "MEIO_PAGTO_VEN", 80},
             {" %", "IND_DESC_VEN", 30, "#,##0.00", true}, {"DESC.", "VLR_DES_VEN", 48, "#,##0.00", true},
             {"TIPO", "TIPO_VEN", 56}, {"SERVIÇO", "TOTAL_SERV", 48, "#,##0.00", true},
             {"ENT", "VLR_ENT_VEN", 46, "#,##0.00", true}, {"TOTAL", "VLR_TOTAL_VEN", 52, "#,##0.00", true}});
    return r;
}

std::unique_ptr<Report> QRP_RESUMO2(const qv::db::ClientDataset &lista, const CabecalhoResumo &c)
{
    const QString titulo = tituloResumo2(c.tipo);
    auto r = std::make_unique<Report>(titulo);
    r->setPage(qv::report::PageSetup::a4().margins(10));
    r->setDataSource(linhasDoDataset(lista));
    cabecalhoResumo(*r, c, titulo);
    colunas(*r, *r->pageHeaderBand(), 94,
            {{"PEDIDO", "N_PED_VEN", 44, "#00000"}, {"CÓD.", "CODCLI_VEN", 36, "#00000"},
             {"NOME DO CLIENTE", "NOMECLI_VEN", 118}, {"DATA", "DATA_VEN", 52, "dd/MM/yy"},
             {"Condição", "FORM_PG_VEN", 52}, {"Meio Pagto", "MEIO_PAGTO_VEN", 70},
             {" %", "IND_DESC_VEN", 28, "#,##0.00", true}, {"Desc.Prod", "VLR_DES_VEN", 48, "#,##0.00", true},
             {" %", "IND_DESC_VEN_SERV", 28, "#,##0.00", true}, {"Desc.Serv", "VLR_DESC_VEN_SERV", 46, "#,##0.00", true},
             {"Tipo", "TIPO_VEN", 52}, {"SERVIÇO", "TOTAL_SERV", 48, "#,##0.00", true},
             {"ENT", "VLR_ENT_VEN", 44, "#,##0.00", true}, {"TOTAL", "VLR_TOTAL_VEN", 52, "#,##0.00", true}});
    return r;
}

std::unique_ptr<Report> QRP_INFO_LUCRA(const qv::db::ClientDataset &linhas, const RodapeLucro &rp)
{
    auto r = std::make_unique<Report>(QStringLiteral("INFORMAÇÕES DE LUCRATIVIDADE NAS VENDAS"));
    r->setPage(qv::report::PageSetup::a4().margins(10));
    r->setDataSource(linhasDoDataset(linhas));
    auto &ph = r->pageHeader(96);
    ph.logo(0, 0, 100, 56).name(QStringLiteral("QRImage1"));
    ph.label(110, 0, 470, 20, rp.empresa).name(QStringLiteral("QRL_EMPRESA_INFO_LUCRA")).bold().size(15).center();
    ph.label(110, 26, 470, 20, QStringLiteral("INFORMAÇÕES DE LUCRATIVIDADE NAS VENDAS")).bold().size(14).center();
    ph.sysData(590, 0, 128, 16, SysData::Date).prefix(QStringLiteral("Emissão: ")).size(11).alignRight();
    ph.hline(0, 74, 718);
    ph.hline(0, 94, 718);
    colunas(*r, ph, 78,
            {{"CÓDIGO", "CODPROD_VD", 52, "#00000"}, {"PRODUTO", "NOME_PROD", 230},
             {"VENDIDO POR", "PC_VENDIDO", 70, "#,##0.00", true}, {"CUST. UNIT.", "CUST_PROD", 66, "#,##0.00", true},
             {"CUST. FINAL", "CUSTF_PROD", 66, "#,##0.00", true}, {"LUCRO", "LUCRO_UNIT", 60, "#,##0.00", true},
             {"%", "INDICE_LUCRO", 50, "#,##0.00", true}, {"QUT", "QT_VD", 44, "#,##0.###", true},
             {"TOTAL LUCRO", "TOTAL_LUCRO", 80, "#,##0.00", true}});
    auto &s = r->summary(84);
    s.hline(0, 2, 718);
    s.label(0, 6, 230, 16, QStringLiteral("Total Geral em Vendas........:")).bold().size(11);
    s.label(232, 6, 200, 16, rp.totalVendas).name(QStringLiteral("QRL_TOTALVENDAS")).size(11);
    s.label(0, 24, 230, 16, QStringLiteral("Total em Lucros(bruto)........:")).bold().size(11);
    s.label(232, 24, 200, 16, rp.totalLucro).name(QStringLiteral("QRL_TOTAL_LUCRO_BRUTO")).size(11);
    s.label(0, 42, 230, 16, QStringLiteral("Média Margem de Lucro......:")).bold().size(11);
    s.label(232, 42, 200, 16, rp.media).name(QStringLiteral("QRL_MEDIALUCRO")).size(11);
    s.label(0, 62, 718, 16, QStringLiteral("EMPRESA: ") + rp.razao).name(QStringLiteral("QRL_EMPRESA_INFOLUCRO")).size(11);
    r->pageFooter(20).sysData(600, 2, 118, 16, SysData::PageNumber).prefix(QStringLiteral("Pág.: ")).size(11).alignRight();
    return r;
}

} // namespace qv::sales::reports
