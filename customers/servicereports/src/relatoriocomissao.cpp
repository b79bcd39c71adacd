#include "qv/customers/servicereports/relatoriocomissao.h"

#include "qv/report/rowsource.h"

namespace qv::customers::servicereports {

using qv::report::Report;
using qv::report::SysData;

namespace {

constexpr qreal kLargura = 718;

QVariant d(qv::Decimal v) { return QVariant::fromValue(v); }

} // namespace

std::unique_ptr<Report> QRP_COMISS_SERV(const QList<LinhaComissao> &linhas, const CabecalhoComissao &c)
{
    auto linhasRel = std::make_unique<qv::report::VectorRowSource>(
        QStringList{QStringLiteral("N_ORDSV"), QStringLiteral("DATA_ABR"), QStringLiteral("DATA_CON"),
                    QStringLiteral("DESC_SERV"), QStringLiteral("QUT_SERV"), QStringLiteral("VALOR"),
                    QStringLiteral("DESC_COMISS"), QStringLiteral("VALORFINAL"), QStringLiteral("COMISSAO_SERV")});
    for (const LinhaComissao &x : linhas)
        linhasRel->addRow({x.ordem, x.abertura, x.conclusao, x.descricao, d(x.quantidade), d(x.valor), d(x.descComiss),
                           d(x.valorFinal()), d(x.comissao)});

    auto r = std::make_unique<Report>(kTituloComissao);
    r->setPage(qv::report::PageSetup::a4().margins(10));
    r->setDataSource(std::move(linhasRel));

    auto &t = r->title(100);
    t.logo(0, 2, 110, 70);
    t.label(120, 4, 598, 22, c.empresa).name(QStringLiteral("QRL_NOME_EMPRE_RES1")).bold().size(15).clipped();
    t.sysData(560, 28, 158, 16, SysData::Date).prefix(QStringLiteral("Emissão: ")).size(10).alignRight();
    t.label(120, 30, 430, 20, QStringLiteral("RELATÓRIO DE COMISSÃO DE SERVIÇOS")).bold().size(13);
    t.label(120, 56, 130, 16, QStringLiteral("TÉCNICO EXECUTOR:")).bold().size(10);
    t.label(252, 56, 466, 16, c.tecnico).name(QStringLiteral("QRL_NOMETEC")).size(10).clipped();
    t.label(120, 76, 90, 16, QStringLiteral("PERÍODO DE:")).bold().size(10);
    t.label(212, 76, 80, 16, c.de).name(QStringLiteral("QRP_DATA1")).size(10);
    t.label(296, 76, 34, 16, QStringLiteral("ATÉ")).bold().size(10);
    t.label(332, 76, 80, 16, c.ate).name(QStringLiteral("QRP_DATA2")).size(10);
    t.hline(0, 97, kLargura);

    struct Col { const char *titulo, *campo; qreal x, w; const char *mascara; bool direita; };
    static const Col cols[] = {
        {"ORDEM", "N_ORDSV", 0, 50, "#00000", false},
        {"ABERTURA", "DATA_ABR", 54, 66, "dd/MM/yyyy", false},
        {"CONCLUSAO", "DATA_CON", 124, 70, "dd/MM/yyyy", false},
        {"SERVIÇO", "DESC_SERV", 198, 196, nullptr, false},
        {"QUT", "QUT_SERV", 398, 40, "#,##0.##", true},
        {"VALOR", "VALOR", 442, 70, "#,##0.00", true},
        {"Desc", "DESC_COMISS", 516, 40, "#0.00", true},
        {"TOTAL", "VALORFINAL", 570, 70, "#,##0.00", true},
        {"COMISSÃO", "COMISSAO_SERV", 644, 74, "#,##0.00", true},
    };
    auto &ch = r->columnHeader(20);
    auto &det = r->detail(16);
    for (const Col &k : cols) {
        auto &l = ch.label(k.x, 2, k.w, 16, QString::fromUtf8(k.titulo)).bold().size(9);
        auto &f = det.field(k.x, 0, k.w, 16, QString::fromLatin1(k.campo)).size(9).clipped();
        if (k.mascara)
            f.mask(QString::fromLatin1(k.mascara));
        if (k.direita) {
            l.alignRight();
            f.alignRight();
        }
    }
    det.label(557, 0, 10, 16, QStringLiteral("%")).size(9);   // the discount is followed by "%"
    ch.hline(0, 19, kLargura);

    auto &s = r->summary(44);
    s.hline(0, 2, kLargura);
    s.label(470, 8, 90, 16, QStringLiteral("TOTAL..:")).bold().size(11);
    s.sum(560, 8, 158, 16, QStringLiteral("COMISSAO_SERV")).mask(QStringLiteral("R$ #,##0.00")).bold().size(11).alignRight();
    s.label(0, 26, 64, 16, QStringLiteral("Empresa:")).bold().size(10);
    s.label(66, 26, 652, 16, c.razao).name(QStringLiteral("QRL_RAZAOCOMISSAO")).size(10).clipped();

    auto &pf = r->pageFooter(22);
    pf.hline(0, 1, kLargura);
    pf.sysData(578, 4, 140, 16, SysData::PageNumber).prefix(QStringLiteral("PÁG.: ")).size(10).alignRight();
    return r;
}

} // namespace qv::customers::servicereports
