#include "qv/finance/analysis/qrp_analisefin.h"

#include "qv/format.h"

#include <QFontMetricsF>

namespace qv::finance::analysis {

using qv::report::Band;
using qv::report::Report;
using qv::report::SysData;

namespace {

constexpr qreal kLargura = 718;    // A4 less 10 mm each side
constexpr qreal kXRotulo = 20;
constexpr qreal kXValor = 548;
constexpr qreal kLarguraValor = 170;
constexpr qreal kAltura = 17;

// A caption of one or two parts (the second in normal weight), its dotted leader up to the
// amount, and the amount right-aligned.
void linha(Band &b, qreal y, const QString &rotulo, const QString &complemento, const char *nomeValor,
           bool negrito = false)
{
    qreal x = kXRotulo;
    for (const QString &parte : {rotulo, complemento}) {
        if (parte.isEmpty())
            continue;
        auto &l = b.label(x, y, 1, kAltura, parte).size(15).bold(negrito || parte == rotulo);
        l.geometry.setWidth(QFontMetricsF(l.Item::font()).horizontalAdvance(parte) + 2);
        x += l.geometry.width();
    }
    if (x + 8 < kXValor)
        b.hline(x + 4, y + kAltura - 4, kXValor - x - 8).pen(1, Qt::black, Qt::DotLine);
    b.label(kXValor, y, kLarguraValor, kAltura, QString())
        .name(QString::fromLatin1(nomeValor))
        .size(15)
        .bold(negrito)
        .alignRight();
}

} // namespace

std::unique_ptr<Report> QRP_ANALISEFIN()
{
    auto r = std::make_unique<Report>(kTituloRelatorioAnalise);
    r->setPage(qv::report::PageSetup::a4().margins(10));

    auto &ph = r->pageHeader(84);
    ph.logo(0, 0, 110, 60).name(QStringLiteral("QRImage1"));
    ph.label(120, 4, 470, 20, QString()).name(QStringLiteral("QRL_EMPRESA_REL_ANALISE_FIN")).bold().size(15).center();
    ph.label(120, 30, 470, 20, QStringLiteral("RELATÓRIO DE ANÁLISE FINANCEIRA DA EMPRESA")).bold().size(14).center();
    ph.sysData(596, 4, 122, 16, SysData::Date).prefix(QStringLiteral("Emissão: ")).size(11).alignRight();
    ph.hline(0, 78, kLargura);

    // nothing to walk: the one detail band prints once
    r->printDetailWithoutData = true;
    auto &d = r->detail(545);
    d.label(0, 10, 300, 20, QStringLiteral("RECEITAS")).bold().size(16);
    const QString rec = QStringLiteral("RECEBIMENTOS ");
    linha(d, 42, QStringLiteral("VENDAS A VISTA"), {}, "QRL_V_VISTA");
    linha(d, 68, QStringLiteral("ENTRADAS EM DINHEIRO"), {}, "QRL_V_ENTRADAS");
    linha(d, 94, rec, QStringLiteral(" ( do contas a Receber )"), "QRL_V_CONTAS_REC");
    linha(d, 120, rec, QStringLiteral(" ( de Parcelas a Cartão no Mês )"), "QRL_V_CONTAS_CARTAO");
    linha(d, 146, rec, QStringLiteral(" ( Outros. Sem Registro no sistema )"), "QRL_V_CONTAS_SemRegistro");
    d.hline(kXValor, 172, kLarguraValor);
    linha(d, 178, QStringLiteral("TOTAL"), {}, "QRL_TOTALREC", true);

    d.label(0, 226, 300, 20, QStringLiteral("DESPESAS")).bold().size(16);
    linha(d, 258, QStringLiteral("DUPLICATAS"), QStringLiteral(" ( Pagas + a Pagar )"), "QRL_D_DUPLICATAS");
    linha(d, 284, QStringLiteral("IMPOSTOS"), QStringLiteral(" ( de Entradas e Saídas de Mercadorias ).......:"),
          "QRL_D_IMPOSTOS");
    linha(d, 310, QStringLiteral("DESPESAS OPERACIONAIS"), {}, "QRL_V_OPERACIONAIS");
    linha(d, 336, QStringLiteral("DESPESAS COM ALUGUEIS"), {}, "QRL_D_ALUGUEL");
    linha(d, 362, QStringLiteral("PAGTO DE FINANCIAMENTOS"), {}, "QRL_D_PAGTOFINANC");
    linha(d, 388, QStringLiteral("OUTROS PAGTOS EXTRAS"), {}, "QRL_D_PAGTOEXTRA");
    d.hline(kXValor, 414, kLarguraValor);
    linha(d, 420, QStringLiteral("TOTAL"), {}, "QRL_TOTALDESP", true);

    d.shape(0, 470, kLargura, 40).name(QStringLiteral("QRShape_saldo"));
    d.label(kXRotulo, 480, 520, 20, QStringLiteral("SALDO FINANCEIRO EM ......................................:"))
        .name(QStringLiteral("QRL_NomeDoMes"))
        .bold()
        .size(15)
        .clipped();
    d.label(kXValor - 14, 480, kLarguraValor, 20, QString()).name(QStringLiteral("QRL_TOTALGERAL")).bold().size(16).alignRight();

    r->pageFooter(22).sysData(0, 4, kLargura, 16, SysData::PageNumber).prefix(QStringLiteral("Pág.: ")).size(11).alignRight();
    return r;
}

std::unique_ptr<Report> relatorioAnalise(const QString &empresa, const FigurasMes &f, const ValoresDigitados &v,
                                         const TotaisAnalise &t, const QString &legenda)
{
    auto r = QRP_ANALISEFIN();
    const auto pr = [&r](const char *nome, const QString &texto) {
        r->label(QString::fromLatin1(nome))->setText(texto);
    };
    const auto valor = [&pr](const char *nome, qv::Money m) { pr(nome, qv::formatMoney(m)); };
    pr("QRL_EMPRESA_REL_ANALISE_FIN", empresa);
    valor("QRL_V_VISTA", f.vendasVista);
    valor("QRL_V_ENTRADAS", f.entradas);
    valor("QRL_V_CONTAS_REC", f.recebimentos);
    valor("QRL_V_CONTAS_CARTAO", f.cartoes);
    valor("QRL_V_CONTAS_SemRegistro", v.outrosRecebimentos);
    valor("QRL_TOTALREC", t.receitas);
    valor("QRL_D_DUPLICATAS", f.duplicatasPagas + f.duplicatasAPagar);
    valor("QRL_D_IMPOSTOS", v.impostos);
    valor("QRL_V_OPERACIONAIS", v.operacionais);
    valor("QRL_D_ALUGUEL", v.alugueis);
    valor("QRL_D_PAGTOEXTRA", v.extras);
    valor("QRL_D_PAGTOFINANC", v.financiamentos);
    valor("QRL_TOTALDESP", t.despesas);
    pr("QRL_NomeDoMes", legenda);
    valor("QRL_TOTALGERAL", t.saldo);
    return r;
}

} // namespace qv::finance::analysis
