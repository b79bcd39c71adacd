#include "qv/customers/serviceorders/trel_servicos.h"

#include "impressaoordem_interno.h"
#include "qv/format.h"
#include "qv/report/rowsource.h"

namespace qv::customers::serviceorders {

using qv::report::Band;
using qv::report::Report;

namespace {

QVariant d(qv::Decimal v) { return QVariant::fromValue(v); }

struct Coluna
{
    const char *titulo, *campo;
    qreal x, w;
    const char *mascara;
    bool direita;
};

// Column titles over the detail fields.
void colunas(Band &titulos, qreal y, Band &detalhe, std::initializer_list<Coluna> cols)
{
    for (const Coluna &k : cols) {
        auto &l = titulos.label(k.x, y, k.w, 16, QString::fromUtf8(k.titulo)).bold().size(11);
        auto &f = detalhe.field(k.x, 1, k.w, 16, QString::fromLatin1(k.campo)).size(11).clipped();
        if (k.mascara)
            f.mask(QString::fromLatin1(k.mascara));
        if (k.direita) {
            l.alignRight();
            f.alignRight();
        }
    }
    titulos.hline(0, y + 18, kLarguraFolha);
}

// "SUB-TOTAL", "DESCONTO" and "TOTAL" of a block, from `y`, named by the sheet.
qreal totais(Band &b, qreal y, const DescontoOrdem &desc, const QString &sub, const QString &vlr, const QString &tot)
{
    const std::pair<const char *, std::pair<QString, qv::Decimal>> linhas[] = {
        {"SUB-TOTAL.......:", {sub, desc.subtotal}},
        {"DESCONTO........:", {vlr, desc.valor}},
        {"TOTAL.................:", {tot, desc.total}},
    };
    for (const auto &[rotulo, valor] : linhas) {
        b.label(430, y, 150, 18, QString::fromUtf8(rotulo)).bold().size(12);
        b.label(580, y, 138, 18, qv::formatMoney(valor.second)).name(valor.first).bold().size(12).alignRight();
        y += 20;
    }
    return y;
}

// A caption with its text under it in a band of its own, as tall as the text needs.
Band &texto(Band &depois, const QString &rotulo, const QString &nomeRotulo, const QString &nome, const QString &t)
{
    auto &b = depois.child(24);
    auto &l = b.label(0, 4, 84, 18, rotulo).bold().size(12);
    if (!nomeRotulo.isEmpty())
        l.name(nomeRotulo);
    b.memo(86, 4, kLarguraFolha - 86, 18, t).name(nome).size(12).stretch();
    return b;
}

} // namespace

std::unique_ptr<Report> QRP_SERV_PROD_A4(const OrdemImpressa &o, const EmpresaImpressa &e)
{
    auto linhas = std::make_unique<qv::report::VectorRowSource>(
        QStringList{QStringLiteral("CODPROD_VD"), QStringLiteral("NOME_PROD_VD"), QStringLiteral("QT_VD"),
                    QStringLiteral("VLR_VD"), QStringLiteral("TOTAL_VD")});
    for (const LinhaProdutoOrdem &p : o.produtos)
        linhas->addRow({p.CODPROD_VD, p.NOME_PROD_VD, d(p.QT_VD), d(p.VLR_VD), d(p.TOTAL_VD)});

    auto r = std::make_unique<Report>(kTituloConclusao);
    r->setPage(qv::report::PageSetup::a4().margins(10));
    r->setDataSource(std::move(linhas));

    auto &ph = r->pageHeader(0);
    qreal y = cabecalhoEmpresa(ph, e, QString());
    y = dadosOrdem(ph, y, o,
                   {QStringLiteral("ORDEM DE SERVIÇO CONCLUÍDA Nº "), QStringLiteral("QRL_NOMEPROD_A4"),
                    QStringLiteral("QRL_MARCAA4"), QStringLiteral("QRL_ANOMODA4"), QStringLiteral("QRL_OUTRASINF"), QString()});
    ph.label(0, y + 4, kLarguraFolha, 20, QStringLiteral("PRODUTOS PARA ESSA ORDEM")).name(QStringLiteral("QRL_PRODUTOS_ORDEM"))
        .bold().size(14).center();
    ph.setHeight(y + 28);

    auto &cab = r->title(22);
    auto &det = r->detail(18);
    colunas(cab, 2, det,
            {{"CÓDIGO", "CODPROD_VD", 0, 70, "#00000", false},
             {"PRODUTO", "NOME_PROD_VD", 76, 370, nullptr, false},
             {"QUT", "QT_VD", 450, 60, "#,##0.###", true},
             {"VALOR", "VLR_VD", 516, 96, "#,##0.00", true},
             {"TOTAL", "TOTAL_VD", 618, 100, "#,##0.00", true}});

    auto &s = r->summary(70);
    s.hline(0, 2, kLarguraFolha);
    totais(s, 8, o.descProdutos, QStringLiteral("QRL_SUBT_A4"), QStringLiteral("QRL_DESC_A4"), QStringLiteral("QRL_TOTALG_A4"));

    if (o.produtos.empty()) {
        // no empty table: the header alone
        r->titleBand()->enabled = false;
        r->summaryBand()->enabled = false;
        r->find(QStringLiteral("QRL_PRODUTOS_ORDEM"))->enabled = false;
    }
    return r;
}

std::unique_ptr<Report> QRP_SERV_SERV_A4(const OrdemImpressa &o)
{
    auto linhas = std::make_unique<qv::report::VectorRowSource>(
        QStringList{QStringLiteral("COD_SERV"), QStringLiteral("DESC_SERV"), QStringLiteral("QUT_SERV"),
                    QStringLiteral("NOME_TEC"), QStringLiteral("VALOR"), QStringLiteral("TOTAL_SERV")});
    for (const LinhaServicoOrdem &x : o.servicos)
        linhas->addRow({x.COD_SERV, x.DESC_SERV, d(x.QUT_SERV), x.NOME_TEC, d(x.VALOR), d(x.TOTAL_SERV)});

    auto r = std::make_unique<Report>(kTituloConclusao);
    r->setPage(qv::report::PageSetup::a4().margins(10));
    r->setDataSource(std::move(linhas));

    auto &t = r->title(48);
    t.label(0, 2, kLarguraFolha, 20, QStringLiteral("SERVIÇOS PARA ESSA ORDEM")).bold().size(14).center();
    auto &det = r->detail(18);
    colunas(t, 28, det,
            {{"CÓD. ", "COD_SERV", 0, 50, "#00000", false},
             {"DESCRIÇÃO DO SERVIÇO", "DESC_SERV", 56, 300, nullptr, false},
             {"QUT", "QUT_SERV", 360, 44, "#,##0.###", true},
             {"TÉCNICO", "NOME_TEC", 412, 120, nullptr, false},
             {"VALOR", "VALOR", 536, 86, "#,##0.00", true},
             {"TOTAL", "TOTAL_SERV", 626, 92, "#,##0.00", true}});

    auto &s = r->summary(96);
    s.hline(0, 2, kLarguraFolha);
    const qreal y = totais(s, 8, o.descServicos, QStringLiteral("QRL_SUBTOTAL_SERV_A4"), QStringLiteral("QRL_DESC_SERV_A4"),
                           QStringLiteral("QRL_TOTAL_SERV_A4"));
    s.label(250, y + 4, 330, 18, QStringLiteral("TOTAL GERAL( Serviços+Produtos )....:")).bold().size(12);
    s.label(580, y + 4, 138, 18, qv::formatMoney(o.totalGeral())).name(QStringLiteral("QRL_TOTAL_GERAL_A4")).bold().size(12)
        .alignRight();
    Band &problema = texto(s, QStringLiteral("Problema:"), QString(), QStringLiteral("QRR_PROBLEMA_A4"), o.problema);
    Band &solucao = texto(problema, QStringLiteral("Solução..:"), QString(), QStringLiteral("QRR_SOLUCAO_A4"), o.solucao);
    texto(solucao, QStringLiteral("Garantia.:"), QStringLiteral("QRL_LBL_DA_GARANTIA"), QStringLiteral("QRL_GARANTIA_A4"),
          o.garantia);
    if (o.garantia.trimmed().isEmpty())
        r->find(QStringLiteral("QRL_LBL_DA_GARANTIA"))->enabled = false;

    auto &pf = r->pageFooter(22);
    pf.hline(0, 1, kLarguraFolha);
    pf.label(0, 4, 84, 16, QStringLiteral("OPERADOR:")).bold().size(11);
    pf.label(86, 4, 400, 16, o.operador).name(QStringLiteral("QRL_OPERADOR_A4")).size(11);
    return r;
}

std::unique_ptr<qv::report::CompositeReport> QRCompositeReport2(const OrdemImpressa &o, const EmpresaImpressa &e, int vias)
{
    auto c = std::make_unique<qv::report::CompositeReport>(kTituloConclusao);
    c->add(QRP_SERV_PROD_A4(o, e));
    c->add(QRP_SERV_SERV_A4(o));
    c->setCopies(vias);
    return c;
}

} // namespace qv::customers::serviceorders
