#include "qv/finance/listreports/trel_receber.h"

#include "pecas_p.h"

namespace qv::finance::listreports {

using qv::report::Report;
using qv::report::RowSource;

namespace {

const QString kValor = QStringLiteral("#,##0.00");
const QString kVencto = QStringLiteral("DD/MM/YY");
const QString kInteiro = QStringLiteral("#00");
const QString kDias = QStringLiteral(" dias");
const QString kNotaJuros =
    QStringLiteral("( * ) Valores de Juros serão calculados no ato do pagamento de acordo com os dias em Atraso");

// A customer list's layout: the company, "CLIENTE:" code and name, the kind, the totals.
MoldeLista moldeCliente(const char *nome, const char *empresa, const char *codigo, const char *nomeCli, const char *tipo,
                        const char *razao, bool razaoNoRodape)
{
    MoldeLista m;
    m.nome = QString::fromLatin1(nome);
    m.rotuloEmpresa = QString::fromLatin1(empresa);
    m.legendaParceiro = QStringLiteral("CLIENTE:");
    m.rotuloCodigo = QString::fromLatin1(codigo);
    m.rotuloNome = QString::fromLatin1(nomeCli);
    m.rotuloTipo = QString::fromLatin1(tipo);
    m.rotuloRazao = QString::fromLatin1(razao);
    m.razaoNoRodape = razaoNoRodape;
    return m;
}

// The nine columns of the lists that print the delay and the discount as "DESCTO"
// (QRP_RECEBER's interest title carries the note's asterisk; QRP_REBIDO's total is bold).
std::vector<ColunaLista> colunasComAtraso(const char *tituloJuros, bool pagoNegrito)
{
    return colunas({{"DESCRIÇÃO", "DESCR_REC", 0, 166},
                    {"VENCTO", "VENC_REC", 170, 58, kVencto},
                    {"PARC", "N_PARC", 232, 30},
                    {"VALOR", "VLR_REC", 264, 72, kValor, true},
                    {"ATRASO", "ATRASO", 342, 56, {}, false, false, kDias},
                    {"DESCTO", "DESC_REC", 400, 44, kInteiro, true},
                    {tituloJuros, "JUROS_REC", 448, 64, kValor, true},
                    {"DT PAGTO", "DATAPAG_REC", 518, 74},
                    {"TOTAL PAGO", "TOTAL_REC", 596, 86, kValor, true, pagoNegrito}});
}

// The interest note in the page footer, above its rule and page number.
qv::report::Label &notaJuros(Report &r)
{
    auto &pf = *r.pageFooterBand();
    pf.setHeight(pf.height() + 16);
    for (const auto &i : pf.items())
        i->geometry.translate(0, 16);
    return pf.label(0, 0, 718, 14, kNotaJuros).size(10);
}

// QRP_RECGERAL's distribution block: received, to receive, overdue, within term.
const Bloco kBloco = {{{"Recebido ( no período ).:", "QRL_RC", "QRShape_rc", "QRLBL_RC", 8, QColor(0, 128, 255)},
                       {"A Receber.....................:", "QRL_AR", "QRShape_AR", "QRLBL_AR", 28, QColor(230, 160, 0)},
                       {"Atrasado.......................:", "QRL_AT", "QRShape_AT", "QRLBL_AT", 70, QColor(220, 30, 30)},
                       {"Dentro do Prazo............:", "QRL_DP", "QRShape_DP", "QRLBL_DP", 90, QColor(0, 160, 0)}}};

} // namespace

std::unique_ptr<Report> QRP_RECEBER(std::unique_ptr<RowSource> linhas)
{
    MoldeLista m = moldeCliente("QRP_RECEBER", "QRL_NOMELOJA_RECE", "QRL_CODCLI", "QRL_NOMECLI", "QRL_TIPO",
                                "QRL_RAZAO_REC", false);
    m.colunas = colunasComAtraso("JUROS *", false);
    m.totais = {total("Total Vencido...................:", "QRL_VENCIDO"),
                total("Total a Vencer..................:", "QRL_AVENCER"),
                total("Total Vencido+A Vencer...:", "QRL_TOTALGERAL")};
    auto r = montarLista(m, std::move(linhas));
    notaJuros(*r).name(QStringLiteral("QRL_LABEL_DO_JUROS"));
    return r;
}

std::unique_ptr<Report> QRP_RECATRASO(std::unique_ptr<RowSource> linhas)
{
    MoldeLista m = moldeCliente("QRP_RECATRASO", "QRL_NOMELOJA_RECE_ATRASO", "QRL_CODCLI_ATRASO", "QRL_NOMECLI_ATRASO",
                                "QRL_TIPO_ATRASO", "QRL_RAZAO_ATRASO", false);
    m.colunas = colunas({{"DESCRIÇÃO", "DESCR_REC", 0, 220},
                         {"VENCTO", "VENC_REC", 224, 60, kVencto},
                         {"PARC", "N_PARC", 288, 34},
                         {"VALOR", "VLR_REC", 326, 80, kValor, true},
                         {"ATRASO", "ATRASO", 414, 70, kInteiro, false, false, kDias},
                         {"DT PAGTO", "DATAPAG_REC", 490, 80},
                         {"TOTAL PAGO", "TOTAL_REC", 576, 90, kValor, true}});
    m.totais = {total("Total a Receber...........:", "QRL_TOTAL_ATRASO")};
    auto r = montarLista(m, std::move(linhas));
    notaJuros(*r);
    return r;
}

std::unique_ptr<Report> QRP_TODAS(std::unique_ptr<RowSource> linhas)
{
    MoldeLista m = moldeCliente("QRP_TODAS", "QRL_NOMELOJA_TODAS", "QRL_CODCLI_TODAS", "QRL_NOMECLI_TODAS",
                                "QRL_TIPO_TODAS", "QRL_RAZAO_TODA2", true);
    m.colunas = colunas({{"DESCRIÇÃO", "DESCR_REC", 0, 196},
                         {"VENCTO", "VENC_REC", 200, 60, kVencto},
                         {"PARC", "N_PARC", 264, 32},
                         {"VALOR", "VLR_REC", 300, 80, kValor, true},
                         {"DESCONTO", "DESC_REC", 388, 66, kInteiro, true},
                         {"JUROS", "JUROS_REC", 460, 70, kValor, true},
                         {"DT PAGTO", "DATAPAG_REC", 538, 76},
                         {"TOTAL PAGO", "TOTAL_REC", 616, 90, kValor, true, true}});
    m.totais = {total("Total a Receber..............:", "QRL_RECEBER"),
                total("Total Recebido...............:", "QRL_RECEBIDO")};
    return montarLista(m, std::move(linhas));
}

std::unique_ptr<Report> QRP_REBIDO(std::unique_ptr<RowSource> linhas)
{
    MoldeLista m = moldeCliente("QRP_REBIDO", "QRP_TIPO_RECEBIDO", "QRL_CODCLI_RECEBIDO", "QRL_NOMECLI_RECEBIDO",
                                "QRL_TIPO_RECEBIDO", "QRL_RAZAO_PED", true);
    m.colunas = colunasComAtraso("JUROS", true);
    m.totais = {total("Total Recebido...............:", "QRL_RECEBIDO2")};
    return montarLista(m, std::move(linhas));
}

std::unique_ptr<Report> QRP_RECGERAL(std::unique_ptr<RowSource> linhas)
{
    MoldeLista m;
    m.nome = QStringLiteral("QRP_RECGERAL");
    m.rotuloEmpresa = QStringLiteral("QRL_GERAL_EMPRESA");
    m.rotuloData1 = QStringLiteral("QRL_DATAGERAL1");
    m.rotuloData2 = QStringLiteral("QRL_DATAGERAL2");
    m.rotuloTipo = QStringLiteral("QRL_TIPOGERAL");
    m.rotuloRazao = QStringLiteral("QRL_RAZAO_RECGERAL");
    m.razaoNoRodape = true;
    m.colunas = colunas({{"CLIENTE", "CODCLI_REC", 0, 44, QStringLiteral("#00000")},
                         {"", "NOME_CLI", 46, 170},
                         {"VENCTO", "VENC_REC", 220, 58, kVencto},
                         {"PARC", "N_PARC", 282, 30},
                         {"VALOR", "VLR_REC", 314, 74, kValor, true},
                         {"DESCONTO", "DESC_REC", 394, 62, kInteiro, true},
                         {"JUROS", "JUROS_REC", 460, 64, kValor, true},
                         {"DT PAGTO", "DATAPAG_REC", 530, 76},
                         {"PAGO", "TOTAL_REC", 610, 86, kValor, true}});
    m.totais = {total("Total a Receber.............:", "QRL_GERALRECEBER"),
                total("Total Recebido Geral....:", "QRL_GERALRECEBIDO")};
    // the period's connector, which the caller leaves out for "Qualquer período"
    m.rotuloE = QStringLiteral("QRLabel57");
    auto r = montarLista(m, std::move(linhas));
    // the distribution block, left of the totals, off until the caller switches it on
    montarBloco(*r, kBloco, "QRL_DETALHAMENTO", 150, 258, 166);
    return r;
}

void ligarDistribuicaoReceber(Report &r, const BarraImpressa &rc, const BarraImpressa &ar, const BarraImpressa &at,
                              const BarraImpressa &dp)
{
    ligarBloco(r, kBloco, {&rc, &ar, &at, &dp});
}

namespace {

struct Layout
{
    const char *nome;
    std::unique_ptr<Report> (*construir)(std::unique_ptr<RowSource>);
};
const Layout kLayouts[] = {{"QRP_REBIDO", &QRP_REBIDO},
                           {"QRP_RECATRASO", &QRP_RECATRASO},
                           {"QRP_RECEBER", &QRP_RECEBER},
                           {"QRP_RECGERAL", &QRP_RECGERAL},
                           {"QRP_TODAS", &QRP_TODAS}};

} // namespace

QStringList layoutsReceber()
{
    QStringList l;
    for (const Layout &x : kLayouts)
        l << QString::fromLatin1(x.nome);
    return l;
}

std::unique_ptr<Report> layoutReceber(const QString &nome, std::unique_ptr<RowSource> linhas)
{
    for (const Layout &x : kLayouts)
        if (nome == QLatin1String(x.nome))
            return x.construir(std::move(linhas));
    return nullptr;
}

} // namespace qv::finance::listreports
