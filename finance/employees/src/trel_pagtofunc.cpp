#include "qv/finance/employees/trel_pagtofunc.h"

#include "qv/format.h"

namespace qv::finance::employees {

using qv::report::Report;
using qv::report::SysData;

namespace {

constexpr qreal kLargura = 718;   // A4 portrait inside 10 mm margins

// Logo and company name framed at the top of the page.
void faixa(qv::report::Band &b, const QString &nomeEmpresa)
{
    b.shape(0, 0, kLargura, 64).pen(1);
    b.logo(4, 2, 110, 60).name(QStringLiteral("QRImage1"));
    b.label(120, 20, 590, 24, QString()).name(nomeEmpresa).bold().size(16).center().clipped();
}

} // namespace

std::unique_ptr<Report> QRP_COMPROV_PAGFUNC()
{
    auto r = std::make_unique<Report>(kTituloComprovante);
    r->setPage(qv::report::PageSetup::a4().margins(10));
    auto &ph = r->pageHeader(420);
    faixa(ph, QStringLiteral("QRL_EMPRESA_COMPROVPAG_FUNC"));
    ph.label(0, 84, kLargura, 26, QStringLiteral("RECIBO DE PAGAMENTO FUNCIONAL")).bold().size(17).center();
    ph.label(420, 130, 120, 22, QStringLiteral("VALOR:")).bold().size(14).alignRight();
    ph.label(544, 130, 174, 22, QString()).name(QStringLiteral("QRL_VALOR")).bold().size(14).alignRight();
    ph.label(0, 180, kLargura, 18,
             QStringLiteral("Declaro ter recebido o valor liquido discriminado neste recibo, pela empresa supra mencionada,"))
        .size(13);
    ph.label(0, 210, 96, 18, QStringLiteral("na forma de  ")).size(13);
    ph.label(96, 210, 420, 18, QString()).name(QStringLiteral("QRL_DESCRICAO")).size(13).underline().clipped();
    ph.label(0, 240, 30, 18, QStringLiteral("Em")).size(13);
    ph.label(30, 240, 120, 18, QString()).name(QStringLiteral("QRL_DATAMOV")).size(13).underline();
    ph.label(159, 320, 400, 18, QStringLiteral("__________________________________________________")).size(13).center();
    ph.label(109, 342, 500, 18, QString()).name(QStringLiteral("QRL_NOMEFUNC")).bold().size(13).center().clipped();
    ph.label(159, 364, 400, 18, QStringLiteral("Funcionário")).size(13).center();
    return r;
}

std::unique_ptr<Report> QRP_RELATORIO_PAGTO()
{
    auto r = std::make_unique<Report>(kTituloRelatorio);
    r->setPage(qv::report::PageSetup::a4().margins(10));

    auto &ph = r->pageHeader(126);
    faixa(ph, QStringLiteral("QRL_EMPRESA_REL_PAGTOFUNC"));
    ph.label(0, 70, 560, 22, QStringLiteral("RELATÓRIO DE PAGAMENTOS DE FUNCIONÁRIOS")).bold().size(15);
    ph.sysData(560, 72, 158, 18, SysData::Date).prefix(QStringLiteral("Emissão: ")).size(11).alignRight();
    ph.label(0, 100, 70, 18, QStringLiteral("PERÍODO:")).bold().size(12);
    ph.label(72, 100, 84, 18, QString()).name(QStringLiteral("QRL_DATA1")).size(12);
    ph.label(158, 100, 34, 18, QStringLiteral("ATÉ")).bold().size(12);
    ph.label(194, 100, 84, 18, QString()).name(QStringLiteral("QRL_DATA2")).size(12);
    ph.label(320, 100, 44, 18, QStringLiteral("TIPO:")).bold().size(12);
    ph.label(366, 100, 352, 18, QString()).name(QStringLiteral("QRL_TIPO")).size(12);
    ph.hline(0, 122, kLargura);

    // one group per employee, and inside it one per period with its sub-total
    auto &gf = r->group(QStringLiteral("CODFUNC_PGD"));
    auto &gfh = gf.header(26);
    gfh.label(0, 6, 64, 18, QStringLiteral("CÓDIGO:")).bold().size(12);
    gfh.field(66, 6, 70, 18, QStringLiteral("CODFUNC_PGD")).size(12);
    gfh.label(150, 6, 110, 18, QStringLiteral("FUNCIONÁRIO:")).bold().size(12);
    gfh.field(262, 6, 456, 18, QStringLiteral("NOME_VDD")).size(12).clipped();

    auto &gp = r->group(QStringLiteral("CODPG_PGD"));
    auto &gph = gp.header(44);
    gph.label(20, 2, 80, 16, QStringLiteral("Aberta em:")).size(11);
    gph.field(102, 2, 90, 16, QStringLiteral("DATAINICIO")).mask(QStringLiteral("dd/MM/yyyy")).size(11);
    gph.label(220, 2, 86, 16, QStringLiteral("Fechada em:")).size(11);
    gph.field(308, 2, 90, 16, QStringLiteral("DATAFECHA")).mask(QStringLiteral("dd/MM/yyyy")).size(11);
    gph.label(20, 24, 400, 16, QStringLiteral("DESCRIÇÃO DO PAGAMENTO")).bold().size(11);
    gph.label(430, 24, 120, 16, QStringLiteral("VALOR")).bold().size(11).alignRight();
    gph.label(580, 24, 100, 16, QStringLiteral("DATA")).bold().size(11);
    gph.hline(20, 42, kLargura - 20);
    auto &gpf = gp.footer(24);
    gpf.hline(400, 1, 150);
    gpf.label(280, 4, 140, 16, QStringLiteral("Sub-Total....:")).bold().size(11);
    gpf.sum(420, 4, 130, 16, QStringLiteral("VALOR")).mask(QStringLiteral("R$ #,##0.00")).bold().size(11).alignRight();

    auto &d = r->detail(16);
    d.field(20, 0, 400, 16, QStringLiteral("DESCRICAO")).size(10).clipped();
    d.field(430, 0, 120, 16, QStringLiteral("VALOR")).mask(QStringLiteral("#,##0.00")).size(10).alignRight();
    d.field(580, 0, 100, 16, QStringLiteral("DATAMOV")).mask(QStringLiteral("dd/MM/yyyy")).size(10);

    auto &s = r->summary(30);
    s.hline(0, 2, kLargura);
    s.label(280, 8, 140, 18, QStringLiteral("TOTAL.......:")).bold().size(12);
    s.sum(420, 8, 130, 18, QStringLiteral("VALOR")).mask(QStringLiteral("R$ #,##0.00")).bold().size(12).alignRight();

    r->pageFooter(22).sysData(560, 4, 158, 16, SysData::PageNumber).prefix(QStringLiteral("Pág.: ")).size(11).alignRight();
    return r;
}

std::unique_ptr<Report> montarComprovante(const PagamentoComprovante &p, const QString &empresa,
                                          const QString &nomeFuncionario)
{
    auto r = QRP_COMPROV_PAGFUNC();
    r->label(QStringLiteral("QRL_EMPRESA_COMPROVPAG_FUNC"))->setText(empresa);
    r->label(QStringLiteral("QRL_NOMEFUNC"))->setText(nomeFuncionario);
    r->label(QStringLiteral("QRL_VALOR"))->setText(qv::formatMoney(p.valor));
    r->label(QStringLiteral("QRL_DESCRICAO"))->setText(p.descricao);
    r->label(QStringLiteral("QRL_DATAMOV"))->setText(qv::formatDate(p.data));
    return r;
}

std::unique_ptr<Report> montarRelatorioPagamentos(qv::db::Connection &c, const FiltroRelatorio &f, const QString &empresa)
{
    auto linhas = lerRelatorioPagamentos(c, f);
    auto r = QRP_RELATORIO_PAGTO();
    r->setDataSource(std::move(linhas));
    r->label(QStringLiteral("QRL_EMPRESA_REL_PAGTOFUNC"))->setText(empresa);
    r->label(QStringLiteral("QRL_DATA1"))->setText(qv::formatDate(f.de));
    r->label(QStringLiteral("QRL_DATA2"))->setText(qv::formatDate(f.ate));
    r->label(QStringLiteral("QRL_TIPO"))->setText(f.fechadas ? kTipoFechada : kTipoAberta);
    return r;
}

} // namespace qv::finance::employees
