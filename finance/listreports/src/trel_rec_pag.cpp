#include "qv/finance/listreports/trel_rec_pag.h"

#include "pecas_p.h"

#include <map>

namespace qv::finance::listreports {

using qv::report::Report;
using qv::report::RowSource;
using qv::report::SysData;

namespace {

constexpr qreal kLargura = 718;   // A4 inside 10 mm margins
constexpr qreal kFonte = 11;
const QString kMascaraValor = QStringLiteral("#,##0.00");
const QString kMascaraData = QStringLiteral("DD/MM/YY");

// The supplier list's columns; "TOTAL PAGO" bold where the layout prints it so.
std::vector<ColunaLista> colunasFornecedor(bool pagoNegrito)
{
    return colunas({{"Nº DOC.", "N_DOC_PAG", 0, 70},
                    {"DESCRIÇÃO", "DESCR_PAG", 72, 190},
                    {"VENCTO", "VENC_PAG", 266, 60, kMascaraData},
                    {"PARC", "N_PARC_PAG", 330, 34},
                    {"VALOR", "VLR_PAG", 366, 78, kMascaraValor, true},
                    {"DT PAGTO", "DATAPAG_PAG", 452, 72},
                    {"TOTAL PAGO", "TOTAL_PAG", 526, 86, kMascaraValor, true, pagoNegrito},
                    {"CATEGORIA", "CATEGORIA_PAG", 618, 100}});
}

MoldeLista moldeFornecedor(const char *nome, const char *empresa, const char *codigo, const char *nomeForn,
                           const char *tipo, bool pagoNegrito)
{
    MoldeLista m;
    m.nome = QString::fromLatin1(nome);
    m.rotuloEmpresa = QString::fromLatin1(empresa);
    m.legendaParceiro = QStringLiteral("FORNECEDOR:");
    m.rotuloCodigo = QString::fromLatin1(codigo);
    m.rotuloNome = QString::fromLatin1(nomeForn);
    m.rotuloTipo = QString::fromLatin1(tipo);
    m.colunas = colunasFornecedor(pagoNegrito);
    return m;
}

// QRP_PAGGERAL's distribution block: paid, to pay, overdue, within term.
const Bloco kBlocoPagar = {{{"Pago ( no período):", "QRL_PG", "QRShape_pg", "QRLBL_PG", 8, QColor(0, 90, 200)},
                            {"A Pagar................:", "QRL_AP", "QRShape_AP", "QRLBL_AP", 28, QColor(230, 150, 0)},
                            {"Atrasado..............:", "QRL_AT2", "QRShape_AT2", "QRLBL_AT2", 70, QColor(210, 30, 30)},
                            {"Dentro do Prazo...:", "QRL_DP2", "QRShape_DP2", "QRLBL_DP2", 90, QColor(0, 150, 0)}}};

} // namespace

std::vector<ColunaLista> colunas(std::initializer_list<Col> cs)
{
    std::vector<ColunaLista> v;
    for (const Col &c : cs)
        v.push_back({QString::fromUtf8(c.titulo), QString::fromLatin1(c.campo), c.x, c.largura, c.mascara, c.direita,
                     c.negrito, c.sufixo});
    return v;
}

TotalLista total(const char *legenda, const char *rotulo)
{
    return {QString::fromUtf8(legenda), QString::fromLatin1(rotulo)};
}

void montarBloco(Report &r, const Bloco &b, const char *detalhamento, qreal larguraLegenda, qreal xTexto,
                 qreal larguraTexto)
{
    auto &s = *r.summaryBand();
    s.setHeight(112);
    s.label(0, 50, 120, 16, QStringLiteral("DETALHAMENTO")).name(QString::fromLatin1(detalhamento)).bold().underline()
        .size(kFonte).setEnabled(false);
    for (const LinhaBloco &l : b) {
        s.label(0, l.y, larguraLegenda, 16, QString::fromUtf8(l.legenda)).name(QString::fromLatin1(l.nomeLegenda)).bold()
            .size(kFonte).setEnabled(false);
        s.shape(larguraLegenda + 2, l.y + 3, 1, 10).name(QString::fromLatin1(l.barra)).pen(1, l.cor).brush(l.cor)
            .setEnabled(false);
        s.label(xTexto, l.y, larguraTexto, 16, QStringLiteral("R$ 0,00 | 0%")).name(QString::fromLatin1(l.texto))
            .size(kFonte).setEnabled(false);
    }
}

void ligarBloco(Report &r, const Bloco &b, const std::array<const BarraImpressa *, 4> &barras)
{
    for (size_t i = 0; i < b.size(); ++i) {
        const LinhaBloco &l = b[i];
        if (auto *barra = r.item<qv::report::Shape>(QString::fromLatin1(l.barra))) {
            barra->geometry.setWidth(std::max(1, barras[i]->largura));
            barra->enabled = true;
        }
        if (auto *t = r.label(QString::fromLatin1(l.texto))) {
            t->setText(barras[i]->texto);
            t->enabled = true;
        }
        if (auto *legenda = r.label(QString::fromLatin1(l.nomeLegenda)))
            legenda->enabled = true;
    }
}

std::unique_ptr<Report> montarLista(const MoldeLista &m, std::unique_ptr<RowSource> linhas)
{
    auto r = std::make_unique<Report>(m.nome);
    r->setPage(qv::report::PageSetup::a4().margins(10));
    if (linhas)
        r->setDataSource(std::move(linhas));

    // title: the banner with the company, the strip, the kind of list
    auto &t = r->title(104);
    t.shape(0, 0, kLargura, 40, qv::report::Shape::RoundedRectangle).pen(1, QColor(90, 90, 90)).brush(QColor(232, 236, 244));
    t.label(10, 9, kLargura - 20, 22, QString()).name(m.rotuloEmpresa).bold().size(17).center();
    t.shape(0, 48, kLargura, 24).pen(1);
    if (!m.rotuloData1.isEmpty()) {
        t.label(8, 52, 70, 16, QStringLiteral("PERÍODO:")).bold().size(kFonte);
        t.label(80, 52, 80, 16, QString()).name(m.rotuloData1).size(kFonte);
        auto &e = t.label(164, 52, 14, 16, QStringLiteral("E")).bold().size(kFonte);
        if (!m.rotuloE.isEmpty())
            e.name(m.rotuloE);
        t.label(180, 52, 80, 16, QString()).name(m.rotuloData2).size(kFonte);
    } else {
        t.label(8, 52, 96, 16, m.legendaParceiro).bold().size(kFonte);
        t.label(106, 52, 60, 16, QString()).name(m.rotuloCodigo).size(kFonte);
        t.label(170, 52, 540, 16, QString()).name(m.rotuloNome).size(kFonte).clipped();
    }
    t.label(0, 80, kLargura, 20, QString()).name(m.rotuloTipo).bold().underline().size(14).center();

    // column titles between two rules, on every page
    auto &ch = r->columnHeader(24);
    ch.hline(0, 1, kLargura);
    for (const ColunaLista &c : m.colunas) {
        auto &l = ch.label(c.x, 4, c.largura, 16, c.titulo).bold().size(kFonte);
        if (c.direita)
            l.alignRight();
    }
    ch.hline(0, 22, kLargura);

    auto &d = r->detail(16);
    for (const ColunaLista &c : m.colunas) {
        auto &f = d.field(c.x, 0, c.largura, 16, c.campo).mask(c.mascara).suffix(c.sufixo).size(kFonte).clipped();
        if (c.direita)
            f.alignRight();
        if (c.negrito)
            f.bold();
    }

    // totals
    const qreal altura = std::max<qreal>(28, 8 + 20 * qreal(m.totais.size()) + (m.razaoNoRodape ? 0 : 20));
    auto &s = r->summary(altura);
    s.hline(0, 2, kLargura);
    qreal y = 8;
    for (const TotalLista &tl : m.totais) {
        s.label(m.xTotais, y, 190, 16, tl.legenda).bold().size(kFonte);
        s.label(m.xTotais + 192, y, kLargura - m.xTotais - 192, 16, QString()).name(tl.rotulo).bold().size(kFonte).alignRight();
        y += 20;
    }
    auto razao = [&m](qv::report::Band &b, qreal yy) {
        b.label(0, yy, 60, 16, QStringLiteral("Empresa:")).bold().size(kFonte);
        b.label(62, yy, 420, 16, QString()).name(m.rotuloRazao).size(kFonte).clipped();
    };
    if (!m.rotuloRazao.isEmpty() && !m.razaoNoRodape)
        razao(s, y);

    auto &pf = r->pageFooter(22);
    pf.printOnFirstPage = true;
    pf.printOnLastPage = true;
    pf.hline(0, 1, kLargura);
    if (!m.rotuloRazao.isEmpty() && m.razaoNoRodape)
        razao(pf, 4);
    pf.sysData(kLargura - 110, 4, 110, 16, SysData::PageNumber).prefix(QStringLiteral("PÁG.: ")).size(kFonte).alignRight();
    return r;
}

std::unique_ptr<Report> QRP_PAGAR_VEN_VENCI(std::unique_ptr<RowSource> linhas)
{
    MoldeLista m = moldeFornecedor("QRP_PAGAR_VEN_VENCI", "QR_EMPRESA_VEN_VENCI", "QRL_CLI_VEN_VENCI",
                                   "QRL_NOME_VEN_VENCI", "QRL_TIPO_VEN_VENCI", false);
    m.totais = {total("Total Vencido.................:", "QRL_PAGOS_VEN_VENCI"),
                total("Total a Vencer................:", "QRL_APAGAR_VEN_VENCI"),
                total("Total Vencido/a Vencer..:", "QRL_PAGAR_VENCI_A_VENCER")};
    m.rotuloRazao = QStringLiteral("QRL_RAZAO_VENC_VENCIDA");
    return montarLista(m, std::move(linhas));
}

std::unique_ptr<Report> QRP_PAGAR_TODA(std::unique_ptr<RowSource> linhas)
{
    MoldeLista m = moldeFornecedor("QRP_PAGAR_TODA", "QRL_NOMELOJA_PAGARTODA", "QRL_CODFOR", "QRL_NOMEFOR",
                                   "QRL_TIPOPAGARTODA", true);
    m.totais = {total("Total a Pagar................:", "QRL_PAGARTODA"),
                total("Total Pago....................:", "QRL_PAGO_TODA")};
    m.rotuloRazao = QStringLiteral("QRL_RAZAO_TODA");
    m.razaoNoRodape = true;
    return montarLista(m, std::move(linhas));
}

std::unique_ptr<Report> QRP_PAGAR_PAGO(std::unique_ptr<RowSource> linhas)
{
    MoldeLista m = moldeFornecedor("QRP_PAGAR_PAGO", "QRL_NOMEEMPRESA_PAGO", "QRL_CLI_PAGAR_PAGO",
                                   "QRL_NOMECLI_PAGAR_PAGO", "QRL_TIPO_PAGAR_PAGO", true);
    m.totais = {total("Total Pago................:", "QRL_PAGAR_PAGO")};
    m.rotuloRazao = QStringLiteral("QRL_RAZAO_PAGO");
    return montarLista(m, std::move(linhas));
}

std::unique_ptr<Report> QRP_PAGGERAL(std::unique_ptr<RowSource> linhas)
{
    MoldeLista m;
    m.nome = QStringLiteral("QRP_PAGGERAL");
    m.rotuloEmpresa = QStringLiteral("QRL_EMPRESA_PAGAR_GERAL");
    m.rotuloData1 = QStringLiteral("QRL_DATA_PAGAR_GERAL1");
    m.rotuloData2 = QStringLiteral("QRL_DATA_PAGAR_GERAL2");
    m.rotuloTipo = QStringLiteral("QRL_TIPO_PAGAR_GERAL");
    m.colunas = colunas({{"Nº DOC.", "N_DOC_PAG", 0, 70},
                         {"FORNECEDOR", "NOME_FOR", 72, 196},
                         {"VENCTO", "VENC_PAG", 272, 60, kMascaraData},
                         {"PARC", "N_PARC_PAG", 336, 34},
                         {"VALOR", "VLR_PAG", 372, 78, kMascaraValor, true},
                         {"DT PAGTO", "DATAPAG_PAG", 458, 72},
                         {"PAGO", "TOTAL_PAG", 532, 80, kMascaraValor, true, true},
                         {"CATEGORIA", "CATEGORIA_PAG", 618, 100}});
    m.totais = {total("Total a Pagar................:", "QRL_PAGAR_GERAL_PAGO"),
                total("Total Pago Geral..........:", "QRL_PAGAR_GERAL_APAGAR")};
    m.xTotais = 430;
    auto r = montarLista(m, std::move(linhas));
    // the distribution block, left of the totals, off until the caller switches it on
    montarBloco(*r, kBlocoPagar, "QRL_DETALHAMENTO2", 124, 232, 190);
    return r;
}

void ligarDistribuicaoPagar(Report &r, const BarraImpressa &pg, const BarraImpressa &ap, const BarraImpressa &at,
                            const BarraImpressa &dp)
{
    ligarBloco(r, kBlocoPagar, {&pg, &ap, &at, &dp});
    if (auto *l = r.label(QStringLiteral("QRL_DETALHAMENTO2")))
        l->enabled = true;
}

namespace {

using Construtor = std::unique_ptr<Report> (*)(std::unique_ptr<RowSource>);

const std::map<QString, Construtor> &construtores()
{
    static const std::map<QString, Construtor> m = {{QStringLiteral("QRP_PAGAR_VEN_VENCI"), &QRP_PAGAR_VEN_VENCI},
                                                    {QStringLiteral("QRP_PAGAR_TODA"), &QRP_PAGAR_TODA},
                                                    {QStringLiteral("QRP_PAGAR_PAGO"), &QRP_PAGAR_PAGO},
                                                    {QStringLiteral("QRP_PAGGERAL"), &QRP_PAGGERAL}};
    return m;
}

} // namespace

QStringList layoutsRecPag()
{
    QStringList l;
    for (const auto &[nome, _] : construtores())
        l << nome;
    return l;
}

std::unique_ptr<Report> layoutRecPag(const QString &nome, std::unique_ptr<RowSource> linhas)
{
    const auto it = construtores().find(nome);
    return it == construtores().end() ? nullptr : it->second(std::move(linhas));
}

} // namespace qv::finance::listreports
