#include "qv/sales/quotes/trel_orcamento.h"

#include "qv/format.h"

namespace qv::sales::quotes {

using qv::report::Band;
using qv::report::Report;
using qv::report::VectorRowSource;

namespace {

constexpr qreal kLargura = 710;

QString rs(qv::Decimal v) { return qv::formatFloat(QStringLiteral("R$ #,##0.00"), v); }
QString naoDefinido(const QString &s) { return s.trimmed().isEmpty() ? QStringLiteral("Não Definido") : s; }

void empresa(Band &b, const EmpresaRelatorio &e)
{
    b.logo(0, 0, 120, 80).name(QStringLiteral("QRImage1"));
    b.label(130, 0, 580, 22, e.EmpNomeFantasia).name(QStringLiteral("QRL_NOMEEMPRESA")).size(16).bold().clipped();
    b.label(130, 24, 580, 16, QStringLiteral("(") + e.EmpRazao + QStringLiteral(")")).name(QStringLiteral("QRL_RAZAO")).size(11);
    b.label(130, 40, 580, 16, e.EmpEndereco).name(QStringLiteral("QRL_END_EMPRESA")).size(11);
    b.label(130, 56, 580, 16, e.EmpBairro + QStringLiteral("  ") + e.EmpCidadeUf).size(11);
    b.label(130, 72, 580, 16, e.EmpCep + QStringLiteral("  ") + e.EmpFone).size(11);
    b.label(130, 88, 40, 16, QStringLiteral("CNPJ:")).size(11).bold();
    b.label(170, 88, 200, 16, e.EmpCnpj).name(QStringLiteral("QRL_CNPJ")).size(11);
    b.label(380, 88, 110, 16, QStringLiteral("Inscr. Estadual:")).size(11).bold();
    b.label(490, 88, 220, 16, e.EmpInscEst).name(QStringLiteral("QRL_INSC")).size(11);
    b.hline(0, 108, kLargura);
}

void titulo(Band &b, qreal y, const QString &texto, const Orcamento &o)
{
    b.label(0, y, 300, 22, texto).size(16).bold();
    b.label(300, y + 4, 80, 16, QStringLiteral("Nº")).size(12).bold();
    b.label(330, y + 4, 100, 16, qv::formatFloat(QStringLiteral("#00000"), qv::Decimal(o.numero))).name(QStringLiteral("CODORC")).size(12);
    b.label(480, y + 4, 60, 16, QStringLiteral("DATA:")).size(12).bold();
    b.label(540, y + 4, 170, 16, qv::formatDate(o.data)).name(QStringLiteral("QRL_DATA")).size(12);
}

void cabecasProdutos(Band &b, qreal y)
{
    b.label(0, y, 70, 16, QStringLiteral("CÓDIGO")).size(11).bold();
    b.label(70, y, 360, 16, QStringLiteral("PRODUTO")).size(11).bold();
    b.label(430, y, 70, 16, QStringLiteral("QUAT")).size(11).bold().alignRight();
    b.label(510, y, 95, 16, QStringLiteral("VALOR")).size(11).bold().alignRight();
    b.label(610, y, 100, 16, QStringLiteral("TOTAL")).size(11).bold().alignRight();
}

void cabecasServicos(Band &b, qreal y)
{
    b.label(0, y, 70, 16, QStringLiteral("CÓDIGO")).size(11).bold();
    b.label(70, y, 360, 16, QStringLiteral("DESCRIÇÃO DO SERVIÇO")).size(11).bold();
    b.label(430, y, 70, 16, QStringLiteral("QUANT")).size(11).bold().alignRight();
    b.label(510, y, 95, 16, QStringLiteral("VALOR")).size(11).bold().alignRight();
    b.label(610, y, 100, 16, QStringLiteral("TOTAL")).size(11).bold().alignRight();
}

void detalheProdutos(Report &r, const Orcamento &o)
{
    auto linhas = std::make_unique<VectorRowSource>(QStringList{QStringLiteral("CODPROD_ORC"), QStringLiteral("NOMEPROD_ORC"),
                                                                QStringLiteral("QUT_ORC"), QStringLiteral("PCUNT_ORC"),
                                                                QStringLiteral("TOTAL")});
    for (const auto &l : o.produtos)
        linhas->addRow({l.codprod, l.nome, QVariant::fromValue(l.quant), QVariant::fromValue(l.preco),
                        QVariant::fromValue(l.total())});
    r.setDataSource(std::move(linhas));
    auto &d = r.detail(16);
    d.field(0, 0, 70, 16, QStringLiteral("CODPROD_ORC")).mask(QStringLiteral("#00000")).size(11);
    d.field(70, 0, 360, 16, QStringLiteral("NOMEPROD_ORC")).size(11).clipped();
    d.field(430, 0, 70, 16, QStringLiteral("QUT_ORC")).mask(QStringLiteral("#,##0.###")).size(11).alignRight();
    d.field(510, 0, 95, 16, QStringLiteral("PCUNT_ORC")).mask(QStringLiteral("#,##0.00")).size(11).alignRight();
    d.field(610, 0, 100, 16, QStringLiteral("TOTAL")).mask(QStringLiteral("#,##0.00")).size(11).alignRight();
}

void detalheServicos(Report &r, const Orcamento &o)
{
    auto linhas = std::make_unique<VectorRowSource>(QStringList{QStringLiteral("COD_SERV"), QStringLiteral("DESC_SERV"),
                                                                QStringLiteral("QUT_SERV"), QStringLiteral("VALOR"),
                                                                QStringLiteral("TOTAL_SERV")});
    for (const auto &s : o.servicos)
        linhas->addRow({s.codserv, s.descricao, s.quant, QVariant::fromValue(s.valor), QVariant::fromValue(s.total)});
    r.setDataSource(std::move(linhas));
    auto &d = r.detail(16);
    d.field(0, 0, 70, 16, QStringLiteral("COD_SERV")).mask(QStringLiteral("#0000")).size(11);
    d.field(70, 0, 360, 16, QStringLiteral("DESC_SERV")).size(11).clipped();
    d.field(430, 0, 70, 16, QStringLiteral("QUT_SERV")).size(11).alignRight();
    d.field(510, 0, 95, 16, QStringLiteral("VALOR")).mask(QStringLiteral("#,##0.00")).size(11).alignRight();
    d.field(610, 0, 100, 16, QStringLiteral("TOTAL_SERV")).mask(QStringLiteral("#,##0.00")).size(11).alignRight();
}

// Sub-total, discount and total of a block; returns the next free y.
qreal totais(Band &b, qreal y, const BlocoDesconto &bloco)
{
    b.hline(0, y, kLargura);
    b.label(430, y + 6, 150, 16, QStringLiteral("SUB-TOTAL...:")).size(11).bold();
    b.label(580, y + 6, 130, 16, rs(bloco.subtotal)).name(QStringLiteral("QRL_SUBTOTAL")).size(11).alignRight();
    b.label(430, y + 24, 150, 16, QStringLiteral("DESCONTO...:")).size(11).bold();
    b.label(580, y + 24, 130, 16, rs(bloco.valorDesconto)).name(QStringLiteral("QRL_DESCONTO")).size(11).alignRight();
    b.label(430, y + 42, 150, 16, QStringLiteral("TOTAL............:")).size(11).bold();
    b.label(580, y + 42, 130, 16, rs(bloco.total)).name(QStringLiteral("QRL_TOTAL")).size(11).alignRight();
    return y + 64;
}

// The closing block: customer, delivery time, validity, observation; the next free y.
qreal fechamento(Band &b, qreal y, const Orcamento &o, bool tresPontos)
{
    b.label(0, y, 150, 16, tresPontos ? QStringLiteral("ORÇAMENTO PARA...:") : QStringLiteral("ORÇAMENTO PARA..:"))
        .size(11).bold();
    b.label(150, y, 560, 16, o.nomecli).name(QStringLiteral("QRL_CLIENTE")).size(11).clipped();
    b.label(0, y + 18, 150, 16, QStringLiteral("PRAZO DE ENTREGA:")).size(11).bold();
    b.label(150, y + 18, 300, 16, naoDefinido(o.prazo)).name(QStringLiteral("QRL_PRAZO")).size(11);
    b.label(0, y + 36, 150, 16, QStringLiteral("Orçamento Válido até:")).size(11).bold();
    b.label(150, y + 36, 300, 16, o.validade.isValid() ? qv::formatDate(o.validade) : QStringLiteral("Não Definido"))
        .name(QStringLiteral("QRL_VALIDADE")).size(11);
    b.label(0, y + 58, 150, 16, QStringLiteral("OBSERVAÇÃO")).size(11).bold();
    b.memo(0, y + 76, kLargura, 16, o.obs).name(QStringLiteral("QRMemo1")).size(11).stretch();
    return y + 96;
}

void rodape(Report &r)
{
    auto &f = r.pageFooter(60);
    f.hline(230, 20, 250);
    f.label(230, 24, 250, 16, QStringLiteral("Responsável pelo Orçamento")).size(11).center();
}

// One layout, A4 portrait.
std::unique_ptr<Report> novo()
{
    auto r = std::make_unique<Report>(kTituloRelOrcamento);
    r->setPage(qv::report::PageSetup::a4().margins(10));
    return r;
}

} // namespace

LayoutOrcamento layoutDoTipo(const QString &tipo)
{
    if (tipo == kTipoProdutos)
        return LayoutOrcamento::Produtos;
    if (tipo == kTipoProdServ)
        return LayoutOrcamento::Composto;
    return LayoutOrcamento::Servicos;
}

namespace {

// The single layouts: one block of lines with the company, the title, the block's totals,
// the closing block and the signature.
std::unique_ptr<Report> simples(const Orcamento &o, const EmpresaRelatorio &e, bool produtos)
{
    auto r = novo();
    auto &t = r->title(164);
    empresa(t, e);
    titulo(t, 116, QStringLiteral("O R Ç A M E N T O"), o);
    auto &s = r->summary(170);
    if (produtos) {
        cabecasProdutos(t, 146);
        detalheProdutos(*r, o);
        fechamento(s, totais(s, 2, o.blocoProdutos), o, false);
    } else {
        cabecasServicos(t, 146);
        detalheServicos(*r, o);
        fechamento(s, totais(s, 2, o.blocoServicos), o, true);
    }
    rodape(*r);
    return r;
}

} // namespace

std::unique_ptr<Report> QRP_ORCA_PRODA4(const Orcamento &o, const EmpresaRelatorio &e)
{
    return simples(o, e, true);
}

std::unique_ptr<Report> QRP_ORCA_PRODA4S(const Orcamento &o, const EmpresaRelatorio &e)
{
    return simples(o, e, false);
}

std::unique_ptr<Report> QRP_ORCA_PRODSERV1(const Orcamento &o, const EmpresaRelatorio &e)
{
    auto r = novo();
    auto &t = r->title(164);
    empresa(t, e);
    titulo(t, 116, QStringLiteral("PRODUTOS:"), o);
    cabecasProdutos(t, 146);
    detalheProdutos(*r, o);
    auto &s = r->summary(70);
    totais(s, 2, o.blocoProdutos);
    return r;
}

std::unique_ptr<Report> QRP_ORCA_PRODSERV2(const Orcamento &o, const EmpresaRelatorio &e)
{
    (void)e;
    auto r = novo();
    auto &t = r->title(46);
    t.label(0, 4, 300, 22, QStringLiteral("SERVIÇOS:")).size(16).bold();
    cabecasServicos(t, 28);
    detalheServicos(*r, o);
    auto &s = r->summary(200);
    qreal y = totais(s, 2, o.blocoServicos);
    s.label(300, y, 280, 16, QStringLiteral("TOTAL GERAL ( Produtos + Serviços )...:")).name(QStringLiteral("QRL_TG")).size(11).bold();
    s.label(580, y, 130, 16, rs(o.totalGeral())).name(QStringLiteral("QRL_TOTALGERAL")).size(11).bold().alignRight();
    fechamento(s, y + 26, o, true);
    rodape(*r);
    return r;
}

qv::report::Document documentoComposto(const Orcamento &o, const EmpresaRelatorio &e)
{
    qv::report::Document doc = QRP_ORCA_PRODSERV1(o, e)->render();
    qv::report::Document segunda = QRP_ORCA_PRODSERV2(o, e)->render();
    for (auto &p : segunda.pages)
        doc.pages.push_back(std::move(p));
    doc.resolvePageCount();
    return doc;
}

} // namespace qv::sales::quotes
