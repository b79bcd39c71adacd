#include "qv/finance/conference/trel_diversos3.h"

#include "qv/db/clientdataset.h"
#include "qv/report/linhasdataset.h"

#include <initializer_list>

namespace qv::finance::TRel_diversos3 {

using qv::report::Report;
using qv::report::SysData;

namespace {

constexpr qreal kLargura = 718; // A4 portrait inside 10 mm margins

struct Coluna
{
    const char *titulo;
    const char *campo;
    qreal x, w;
    const char *mascara = nullptr;
    bool direita = false;
};

std::unique_ptr<Report> novo(const QString &titulo, const qv::db::ClientDataset &linhas)
{
    auto r = std::make_unique<Report>(titulo);
    r->setPage(qv::report::PageSetup::a4().margins(10));
    r->setDataSource(qv::report::linhasDoDataset(linhas));
    return r;
}

// Logo, the company caption (named `nomeEmpresa`), the title and "Emissão:" with the date;
// the page number too when the layout shows it at the top.
void cabecalho(Report &r, const QString &nomeEmpresa, const QString &empresa, const QString &titulo,
               bool paginaNoTopo)
{
    auto &ph = r.pageHeader(74);
    ph.logo(0, 0, 110, 60).name(QStringLiteral("QRImage1"));
    ph.label(120, 2, 470, 20, empresa).name(nomeEmpresa).bold().size(15).center();
    ph.label(120, 28, 470, 40, titulo).bold().size(14).center().wrap();
    ph.sysData(600, 2, 118, 16, SysData::Date).prefix(QStringLiteral("Emissão: ")).size(11).alignRight();
    if (paginaNoTopo)
        ph.sysData(600, 20, 118, 16, SysData::PageNumber).prefix(QStringLiteral("Pág.: ")).size(11).alignRight();
    ph.hline(0, 70, kLargura);
}

// The heads in the column header and one detail line with the fields under them.
void colunas(Report &r, std::initializer_list<Coluna> cols, qreal fonte)
{
    auto &ch = r.columnHeader(20);
    auto &d = r.detail(16);
    for (const Coluna &c : cols) {
        auto &t = ch.label(c.x, 2, c.w, 16, QString::fromUtf8(c.titulo)).bold().size(fonte).clipped();
        auto &f = d.field(c.x, 0, c.w, 16, QString::fromLatin1(c.campo)).size(fonte).clipped();
        if (c.mascara)
            f.mask(QString::fromLatin1(c.mascara));
        if (c.direita) {
            t.alignRight();
            f.alignRight();
        }
    }
    ch.hline(0, 19, kLargura);
}

void total(Report &r, const QString &nome, const QString &texto)
{
    auto &s = r.summary(30);
    s.hline(0, 2, kLargura);
    s.label(430, 8, 100, 18, QStringLiteral("TOTAL...:")).bold().size(12);
    s.label(534, 8, 184, 18, texto).name(nome).bold().size(12).alignRight();
}

qv::report::Band &paginaNoRodape(Report &r, qreal altura)
{
    auto &pf = r.pageFooter(altura);
    pf.sysData(0, altura - 18, 140, 16, SysData::PageNumber).prefix(QStringLiteral("Pág.: ")).size(11);
    return pf;
}

const char *const kMoeda = "#,##0.00";
const char *const kData = "dd/MM/yyyy";

} // namespace

std::unique_ptr<Report> QRP_CONFERENCIA_REC(const qv::db::ClientDataset &baixas, const QString &empresa,
                                            const QString &totalRec)
{
    auto r = novo(kTituloConferencia, baixas);
    cabecalho(*r, QStringLiteral("QRL_EMPRESAREC"), empresa,
              QStringLiteral("RELATÓRIO DE CONFERÊNCIA DE BAIXAS DE CLIENTES"), false);
    colunas(*r,
            {{"PEDIDO", "CODPED_REC", 0, 50, "#000000"},
             {"CÓDIGO", "CODCLI_REC", 52, 44, "#00000"},
             {"CLIENTE", "NOME_CLI", 98, 196},
             {"PARC", "N_PARC", 296, 32},
             {"VENCTO", "VENC_REC", 330, 64, kData},
             {"JUROS", "JUROS_REC", 396, 54, kMoeda, true},
             {"DESCTO", "DESC_REC", 452, 54, kMoeda, true},
             {"PAGO EM", "DATAPAG_REC", 512, 64, kData},
             {"TOTAL REC.", "TOTAL_REC", 578, 70, kMoeda, true},
             {"DATA BAIXA", "DATA_BAIXA_REC", 654, 64, kData}},
            10);
    total(*r, QStringLiteral("QRL_TOTALREC"), totalRec);
    paginaNoRodape(*r, 22);
    return r;
}

std::unique_ptr<Report> QRP_CONFERENCIA_PAG(const qv::db::ClientDataset &baixas, const QString &empresa,
                                            const QString &totalPag)
{
    auto r = novo(kTituloConferencia, baixas);
    cabecalho(*r, QStringLiteral("QRL_EMPRESAPAG"), empresa,
              QStringLiteral("RELATÓRIO DE CONFERÊNCIA DE BAIXAS DE FORNECEDORES"), false);
    colunas(*r,
            {{"FORNECEDOR", "NOME_FOR", 0, 158},
             {"Nº DOC", "N_DOC_PAG", 160, 66},
             {"DESCRIÇÃO", "DESCR_PAG", 228, 150},
             {"PARC", "N_PARC_PAG", 380, 30},
             {"VENCTO", "VENC_PAG", 412, 62, kData},
             {"JUROS", "JUROS_PAG", 476, 52, kMoeda, true},
             {"DESCONTO", "DESC_PAG", 530, 60, kMoeda, true},
             {"VLR. PAGO", "TOTAL_PAG", 592, 62, kMoeda, true},
             {"DATA BAIXA", "DATAPAG_PAG", 656, 62, kData}},
            10);
    total(*r, QStringLiteral("QRL_TOTALPAG"), totalPag);
    // the rows of this page, summed under their column
    auto &pf = paginaNoRodape(*r, 40);
    pf.hline(560, 1, 94);
    pf.sum(534, 4, 120, 16, QStringLiteral("TOTAL_PAG"))
        .name(QStringLiteral("QRE_TOTALPAGINA"))
        .mask(QString::fromLatin1(kMoeda))
        .bold()
        .size(10)
        .alignRight();
    return r;
}

std::unique_ptr<Report> QRP_REL_INATIVO(const qv::db::ClientDataset &inativos, const QString &empresa,
                                        const QString &razao, const QString &totalInativos)
{
    auto r = novo(kTituloInativos, inativos);
    cabecalho(*r, QStringLiteral("QRL_EMPRESA_LISTA_INATIVO"), empresa, QStringLiteral("RELATÓRIO DE CLIENTES INATIVOS"),
              true);
    colunas(*r,
            {{"CÓDIGO", "COD_CLI", 0, 48, "#00000"},
             {"NOME DO CLIENTE", "NOME_CLI", 52, 170},
             {"CADASTRO", "DATACAD_CLI", 226, 66, kData},
             {"ENDEREÇO", "END_CLI", 296, 150},
             {"COMPLEMENTO", "COMPL_CLI", 450, 80},
             {"BAIRRO", "BAIRRO_CLI", 534, 80},
             {"CIDADE", "CIDADE_CLI", 618, 76},
             {"UF", "ESTADO_CLI", 698, 20}},
            10);
    auto &s = r->summary(44);
    s.hline(0, 2, kLargura);
    s.label(0, 8, 120, 16, QStringLiteral("Total de Inativos:")).bold().size(11);
    s.label(124, 8, 100, 16, totalInativos).name(QStringLiteral("QRL_TOTAL_INATIVO")).size(11);
    s.label(0, 26, 70, 16, QStringLiteral("EMPRESA:")).bold().size(11);
    s.label(74, 26, 640, 16, razao).name(QStringLiteral("QRL_RAZAO_LISTA_INATIVO")).size(11);
    return r;
}

} // namespace qv::finance::TRel_diversos3
