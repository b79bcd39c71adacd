#include "qv/finance/cards/relatorioscartoes.h"

#include "qv/db/clientdataset.h"

namespace qv::finance::cards {

using qv::report::Report;
using qv::report::SysData;
using qv::report::VectorRowSource;

namespace {

constexpr qreal kLargura = 718;
const QString kDinheiro = QStringLiteral("#,##0.00");
const QString kReais = QStringLiteral("R$ #,##0.00");
const QString kData = QStringLiteral("dd/MM/yyyy");

std::unique_ptr<VectorRowSource> linhasDoDataset(const qv::db::ClientDataset &ds)
{
    auto src = std::make_unique<VectorRowSource>(ds.fieldNames());
    const int n = ds.isOpen() ? ds.recordCount() : 0;
    for (int r = 0; r < n; ++r) {
        std::vector<QVariant> linha;
        for (int f = 0; f < ds.fieldCount(); ++f)
            linha.push_back(ds.valueAt(r, f));
        src->addRow(std::move(linha));
    }
    return src;
}

std::unique_ptr<Report> novo(const QString &titulo, const qv::db::ClientDataset &ds)
{
    auto r = std::make_unique<Report>(titulo);
    r->setPage(qv::report::PageSetup::a4().margins(10));
    r->setDataSource(linhasDoDataset(ds));
    return r;
}

struct Coluna
{
    qreal x, w;
    const char *titulo;
    const char *campo;
    QString mascara;
    bool direita;
};

void colunas(Report &r, qv::report::Band &cab, qreal y, const std::vector<Coluna> &cols)
{
    auto &d = r.detail(16);
    for (const auto &c : cols) {
        auto &t = cab.label(c.x, y, c.w, 14, QString::fromUtf8(c.titulo)).bold().size(10);
        auto &f = d.field(c.x, 0, c.w, 14, QString::fromLatin1(c.campo)).size(10).clipped();
        if (!c.mascara.isEmpty())
            f.mask(c.mascara);
        if (c.direita) {
            t.alignRight();
            f.alignRight();
        }
    }
    cab.hline(0, y + 16, kLargura);
}

} // namespace

std::unique_ptr<Report> relatorioCheques(const qv::db::ClientDataset &cheques, const QString &titulo,
                                         const QString &empresa)
{
    auto r = novo(titulo, cheques);
    auto &ph = r->pageHeader(70);
    ph.label(0, 0, kLargura, 20, empresa).name(QStringLiteral("QRL_NOMEEMPRESA")).bold().size(15).center();
    ph.label(0, 24, kLargura, 18, titulo).name(QStringLiteral("QRL_TITCAMPO")).bold().size(12).center();
    colunas(*r, ph, 50,
            {{0, 70, "EMISSÃO", "EMISSAO_CHQ", kData, false},
             {72, 200, "PROPRIETÁRIO", "PROPRI_CHQ", {}, false},
             {274, 76, "VALOR", "VALOR_CHQ", kDinheiro, true},
             {356, 110, "BANCO", "BANCO", {}, false},
             {468, 70, "BOM PARA", "BOMPARA_CHQ", kData, false},
             {540, 80, "STATUS", "STATUS_CHQ", {}, false},
             {622, 30, "VEZ", "VEZ", {}, false},
             {654, 64, "DATA STATUS", "DATA_POSTADO", kData, false}});
    auto &s = r->summary(24);
    s.hline(0, 2, kLargura);
    s.label(150, 6, 100, 16, QStringLiteral("TOTAL..:")).bold().size(11);
    s.sum(250, 6, 100, 16, QStringLiteral("VALOR_CHQ")).mask(kReais).bold().size(11).alignRight();
    r->pageFooter(20).sysData(600, 2, 118, 16, SysData::PageNumber).prefix(QStringLiteral("Pág.: ")).size(10).alignRight();
    return r;
}

std::unique_ptr<Report> relatorioVendasCartao(const qv::db::ClientDataset &vendas, const QString &empresa,
                                              const QString &mes, const QString &razao)
{
    auto r = novo(kTituloVendasCartao, vendas);
    auto &ph = r->pageHeader(92);
    ph.logo(0, 0, 100, 60).name(QStringLiteral("QRImage1"));
    ph.label(110, 0, 470, 20, empresa).name(QStringLiteral("QRL_NOMEEMPRESA")).bold().size(15).center();
    ph.label(110, 26, 470, 18, QStringLiteral("RELATÓRIO DE VENDAS A CARTÃO")).bold().size(13).center();
    ph.sysData(590, 0, 128, 16, SysData::Date).prefix(QStringLiteral("Emissão: ")).size(10).alignRight();
    ph.label(110, 50, 50, 16, QStringLiteral("MES:")).bold().size(11);
    ph.label(160, 50, 200, 16, mes).name(QStringLiteral("LBL_MES")).size(11);
    colunas(*r, ph, 72,
            {{0, 200, "NOME DO CARTÃO", "NOMECAR_CCART", {}, false},
             {204, 50, "TIPO", "TIPO_CCART", {}, false},
             {258, 90, "EMITIU EM", "EMISSAO_CCART", kData, false},
             {352, 110, "VALOR TOTAL", "VALOR_CCART", kDinheiro, true},
             {470, 70, "Nº PARC", "N_PARC_CCART", {}, true},
             {548, 90, "Nº PEDIDO", "PED_VEND_CCART", QStringLiteral("#00000"), true}});
    auto &s = r->summary(24);
    s.hline(0, 2, kLargura);
    s.label(250, 6, 100, 16, QStringLiteral("TOTAL..:")).bold().size(11);
    s.sum(340, 6, 122, 16, QStringLiteral("VALOR_CCART")).mask(kReais).bold().size(11).alignRight();
    auto &pf = r->pageFooter(20);
    pf.label(0, 2, 60, 16, QStringLiteral("Empresa:")).size(10);
    pf.label(62, 2, 500, 16, razao).name(QStringLiteral("QRL_RAZAOEMPRESA")).size(10).clipped();
    pf.sysData(600, 2, 118, 16, SysData::PageNumber).prefix(QStringLiteral("Pág.: ")).size(10).alignRight();
    return r;
}

std::unique_ptr<Report> relatorioRecCartao(const qv::db::ClientDataset &recebimentos, const QString &empresa,
                                           const QString &mes, const QString &tipo, const QString &total,
                                           const QString &razao)
{
    auto r = novo(kTituloRecCartao, recebimentos);
    auto &ph = r->pageHeader(92);
    ph.logo(0, 0, 100, 60).name(QStringLiteral("QRImage1"));
    ph.label(110, 0, 470, 20, empresa).name(QStringLiteral("QRL_NOMEEMPRESA2")).bold().size(15).center();
    ph.label(110, 26, 500, 18,
             QStringLiteral("VALORES A RECEBER DE VENDAS À CARTÃO ( ") + tipo + QStringLiteral(" )"))
        .name(QStringLiteral("QRLabel11")).bold().size(12).center();
    ph.label(110, 50, 50, 16, QStringLiteral("MES:")).bold().size(11);
    ph.label(160, 50, 200, 16, mes).name(QStringLiteral("LBL_MES2")).size(11);
    colunas(*r, ph, 72,
            {{0, 90, "RECEBE EM", "Entra_em", kData, false},
             {94, 80, "PEDIDO", "PED_VEND_CCART", QStringLiteral("#00000"), true},
             {186, 60, "PARC", "PARC", {}, false},
             {250, 90, "EMITIU EM", "EMISSAO_CCART", kData, false},
             {350, 110, "VLR. BRUTO", "VLR_PARC_BRUTA", kDinheiro, true},
             {470, 110, "VLR. LÍQUIDO", "VlrLiquido", kDinheiro, true}});
    auto &s = r->summary(44);
    s.hline(0, 2, kLargura);
    s.label(330, 6, 100, 16, QStringLiteral("TOTAL..:")).bold().size(11);
    s.label(430, 6, 150, 16, total).name(QStringLiteral("QRL_TOTAL")).bold().size(11).alignRight();
    s.label(0, 26, 60, 16, QStringLiteral("Empresa:")).size(10);
    s.label(62, 26, 500, 16, razao).name(QStringLiteral("QRL_RAZAO_CARTAO")).size(10).clipped();
    r->pageFooter(20).sysData(600, 2, 118, 16, SysData::PageNumber).prefix(QStringLiteral("Pág.: ")).size(10).alignRight();
    return r;
}

} // namespace qv::finance::cards
