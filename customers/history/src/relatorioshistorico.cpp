#include "qv/customers/history/relatorioshistorico.h"

#include "qv/db/clientdataset.h"
#include "qv/format.h"
#include "qv/report/linhasdataset.h"

namespace qv::customers::history {

using qv::report::Band;
using qv::report::Report;
using qv::report::SysData;

namespace {

constexpr qreal kLargura = 718;

struct Coluna
{
    const char *titulo;
    const char *campo;
    qreal x, w;
    const char *mascara = nullptr;
    bool direita = false;
};

// Page header of the three history lists: the logo and four run-time lines.
void cabecalhoHistorico(Report &r, const CabecalhoEmpresa &e, const char *logo, const char *loja, const char *endereco,
                        const char *bairro, const char *cepFone)
{
    auto &ph = r.pageHeader(99);
    ph.logo(0, 2, 120, 90).name(QString::fromLatin1(logo));
    ph.label(130, 4, 588, 22, e.loja).name(QString::fromLatin1(loja)).bold().size(16);
    ph.label(130, 30, 588, 16, e.endereco).name(QString::fromLatin1(endereco)).size(11);
    ph.label(130, 48, 588, 16, e.bairroCidade()).name(QString::fromLatin1(bairro)).size(11);
    ph.label(130, 66, 588, 16, e.cepFone()).name(QString::fromLatin1(cepFone)).size(11);
    ph.hline(0, 96, kLargura);
}

// The title band (first page): the list's title and "CLIENTE:" with code and name.
void tituloCliente(Report &r, const QString &titulo, const ClienteTitulo &c, bool comEmissao)
{
    auto &t = r.title(44);
    t.label(0, 2, comEmissao ? 560 : kLargura, 20, titulo).bold().size(14).center();
    if (comEmissao)
        t.sysData(560, 4, 158, 16, SysData::Date).prefix(QStringLiteral("Emissão: ")).size(11).alignRight();
    t.label(0, 24, 64, 16, QStringLiteral("CLIENTE:")).bold().size(11);
    t.label(66, 24, 60, 16, qv::formatCode(c.codigo)).name(QStringLiteral("QRL_CODCLI_HIST")).size(11);
    t.label(130, 24, 588, 16, c.nome).name(QStringLiteral("QRL_NOMECLI_HIST")).size(11);
}

void colunas(Report &r, Band &detalhe, std::initializer_list<Coluna> cols)
{
    auto &ch = r.columnHeader(20);
    for (const Coluna &c : cols) {
        auto &l = ch.label(c.x, 2, c.w, 16, QString::fromUtf8(c.titulo)).bold().size(10);
        auto &f = detalhe.field(c.x, 0, c.w, 16, QString::fromLatin1(c.campo)).size(10).clipped();
        if (c.mascara)
            f.mask(QString::fromLatin1(c.mascara));
        if (c.direita) {
            l.alignRight();
            f.alignRight();
        }
    }
    ch.hline(0, 19, kLargura);
}

} // namespace

std::unique_ptr<Report> QRP_PAGOS(const qv::db::ClientDataset &pagos, const CabecalhoEmpresa &e,
                                  const ClienteTitulo &cliente)
{
    auto r = std::make_unique<Report>(QStringLiteral("Relatório de Pagos"));
    r->setPage(qv::report::PageSetup::a4().margins(10));
    r->setDataSource(qv::report::linhasDoDataset(pagos));
    cabecalhoHistorico(*r, e, "QR_IMG_LOGOHISTPAGO", "QRL_NOMELOJA_PAGO", "QRL_ENDHITS_PAGOS",
                       "QRL_BAIRRO_CID_HISTPAGO", "QRL_CEP_FONE_HISTPAGO");
    tituloCliente(*r, QStringLiteral("HISTÓRICO DE PAGAMENTOS"), cliente, false);
    auto &d = r->detail(16);
    colunas(*r, d,
            {{"PEDIDO", "CODPED_REC", 0, 50, "#00000"},
             {"DESCRIÇÃO", "DESCR_REC", 54, 194},
             {"VENCTO", "VENC_REC", 252, 60, "dd/MM/yy"},
             {"PARC", "N_PARC", 316, 34},
             {"VALOR", "VLR_REC", 354, 70, "#,##0.00", true},
             {"DESCTO", "DESC_REC", 428, 50, "#00", true},
             {"JUROS", "JUROS_REC", 482, 60, "#,##0.00", true},
             {"DT PAGTO", "DATAPAG_REC", 548, 76, "dd/MM/yyyy"},
             {"TOTAL PAGO", "TOTAL_REC", 628, 90, "#,##0.00", true}});
    auto &s = r->summary(40);
    s.hline(0, 2, kLargura);
    s.label(0, 8, 64, 16, QStringLiteral("Empresa:")).bold().size(11);
    s.label(66, 8, 400, 16, e.razao).name(QStringLiteral("QRL_RAZAO_PAG")).size(11).clipped();
    s.label(480, 8, 100, 16, QStringLiteral("TOTAL PAGO")).bold().size(11);
    s.sum(580, 8, 138, 16, QStringLiteral("TOTAL_REC")).mask(QStringLiteral("R$ #,##0.00")).bold().size(11).alignRight();
    auto &pf = r->pageFooter(22);
    pf.hline(0, 1, kLargura);
    pf.sysData(0, 4, 200, 16, SysData::Date).prefix(QStringLiteral("Emissão: ")).size(10);
    pf.sysData(578, 4, 140, 16, SysData::PageNumber).prefix(QStringLiteral("PÁG.: ")).size(10).alignRight();
    return r;
}

std::unique_ptr<Report> QRP_RECEBER(const qv::db::ClientDataset &receber, const CabecalhoEmpresa &e,
                                    const ClienteTitulo &cliente)
{
    auto r = std::make_unique<Report>(QStringLiteral("Relatório a Receber"));
    r->setPage(qv::report::PageSetup::a4().margins(10));
    r->setDataSource(qv::report::linhasDoDataset(receber));
    cabecalhoHistorico(*r, e, "QR_IMG_LOGOHISTRECEBER", "QRL_NOMELOJA_RECE", "QRL_ENDHITS_RECEBER",
                       "QRL_BAIRRO_CID_RECEBER", "QRL_CEP_FONE_RECEBER");
    tituloCliente(*r, QStringLiteral("RELAÇÃO DE PARCELAS A RECEBER"), cliente, false);
    auto &d = r->detail(16);
    colunas(*r, d,
            {{"PEDIDO", "CODPED_REC", 0, 50, "#00000"},
             {"DESCRIÇÃO", "DESCR_REC", 54, 254},
             {"VENCTO", "VENC_REC", 312, 64, "dd/MM/yy"},
             {"PARC", "N_PARC", 380, 40},
             {"VALOR", "VLR_REC", 424, 90, "#,##0.00", true},
             {"DT PAGTO", "DATAPAG_REC", 522, 90, "dd/MM/yyyy"},
             {"PAGO", "TOTAL_REC", 618, 100, "#,##0.00", true}});
    auto &s = r->summary(26);
    s.hline(0, 2, kLargura);
    s.label(440, 8, 130, 16, QStringLiteral("TOTAL A RECEBER")).bold().size(11);
    s.sum(570, 8, 148, 16, QStringLiteral("VLR_REC")).mask(QStringLiteral("R$ #,##0.00")).bold().size(11).alignRight();
    auto &pf = r->pageFooter(22);
    pf.hline(0, 1, kLargura);
    pf.label(0, 4, 64, 16, QStringLiteral("Empresa:")).bold().size(10);
    pf.label(66, 4, 330, 16, e.razao).name(QStringLiteral("QRL_RAZAO_REC")).size(10).clipped();
    pf.sysData(400, 4, 170, 16, SysData::Date).prefix(QStringLiteral("Emissão: ")).size(10);
    pf.sysData(578, 4, 140, 16, SysData::PageNumber).prefix(QStringLiteral("PÁG.: ")).size(10).alignRight();
    return r;
}

std::unique_ptr<Report> QRP_HISTCOMPRAS(const qv::db::ClientDataset &compras, ItensDaVenda itens,
                                        const CabecalhoEmpresa &e, const ClienteTitulo &cliente, const QDate &de,
                                        const QDate &ate)
{
    auto r = std::make_unique<Report>(QStringLiteral("Histórico de compras"));
    r->setPage(qv::report::PageSetup::a4().margins(10));
    auto linhas = qv::report::linhasDoDataset(compras);
    if (de.isValid() && ate.isValid()) {
        // the period of the print options, both limit days in
        auto filtradas = std::make_unique<qv::report::VectorRowSource>(linhas->columns());
        for (linhas->first(); !linhas->eof(); linhas->next()) {
            const QDate d = linhas->value(QStringLiteral("DATA_VEN")).toDate();
            if (d < de || d > ate)
                continue;
            std::vector<QVariant> row;
            for (const QString &c : linhas->columns())
                row.push_back(linhas->value(c));
            filtradas->addRow(std::move(row));
        }
        linhas = std::move(filtradas);
    }
    r->setDataSource(std::move(linhas));
    cabecalhoHistorico(*r, e, "QR_IMG_LOGOHIST_COMPRAS", "QRL_NOMELOJA", "QRL_ENDHITS_HISTORICO",
                       "QRL_BAIRRO_CID_HISTORICO", "QRL_CEP_FONE_HISTORICO");
    tituloCliente(*r, QStringLiteral("HISTÓRICO DE COMPRAS"), cliente, true);
    auto &d = r->detail(17);
    colunas(*r, d,
            {{"PEDIDO", "N_PED_VEN", 0, 48, "#00000"},
             {"TIPO", "TIPO_VEN", 50, 64},
             {"DATA", "DATA_VEN", 116, 64, "dd/MM/yy"},
             {"FORMA PAGTO", "FORM_PG_VEN", 182, 86},
             {"MEIO PAGTO", "MEIO_PAGTO_VEN", 270, 96},
             {"PARC", "N_PAR_VEN", 368, 34, "#00"},
             {"ENTRADA", "VLR_ENT_VEN", 404, 70, "#,##0.00", true},
             {"DESCTO", "VLR_DES_VEN", 476, 70, "#,##0.00", true},
             {"SERVIÇOS", "TOTAL_SERV", 548, 80, "#,##0.00", true},
             {"TOTAL", "VLR_TOTAL_VEN", 630, 88, "#,##0.00", true}});
    auto fonte = std::make_shared<std::unique_ptr<qv::report::RowSource>>();
    auto &sub = r->subDetail(15, [itens, fonte](const qv::report::Context &m) -> qv::report::RowSource * {
        if (!itens)
            return nullptr;
        *fonte = itens(m.value(QStringLiteral("AUTOCOD_VEN")).toLongLong());
        return fonte->get();
    });
    Band &sb = *sub.band;
    sb.field(20, 0, 60, 15, QStringLiteral("CODPROD_VD")).mask(QStringLiteral("#00000")).size(9);
    sb.field(84, 0, 330, 15, QStringLiteral("NOMEPROD_VD")).size(9).clipped();
    sb.field(420, 0, 70, 15, QStringLiteral("QT_VD")).size(9).alignRight();
    sb.field(496, 0, 100, 15, QStringLiteral("VLR_VD")).mask(QStringLiteral("#,##0.00")).size(9).alignRight();
    sb.field(600, 0, 118, 15, QStringLiteral("TOTAL_VD")).mask(QStringLiteral("#,##0.00")).size(9).alignRight();
    auto &s = r->summary(40);
    s.hline(0, 2, kLargura);
    s.label(0, 8, 64, 16, QStringLiteral("Empresa:")).bold().size(11);
    s.label(66, 8, 420, 16, e.razao).name(QStringLiteral("QRL_RAZAOHIST")).size(11).clipped();
    s.label(500, 8, 70, 16, QStringLiteral("TOTAL...:")).bold().size(11);
    s.sum(570, 8, 148, 16, QStringLiteral("VLR_TOTAL_VEN")).mask(QStringLiteral("R$ #,##0.00")).bold().size(11).alignRight();
    auto &pf = r->pageFooter(22);
    pf.hline(0, 1, kLargura);
    pf.sysData(578, 4, 140, 16, SysData::PageNumber).prefix(QStringLiteral("PÁG.: ")).size(10).alignRight();
    return r;
}

std::unique_ptr<Report> QRP_REL_COMPRA_CLI(const qv::db::ClientDataset &itens, const QString &empresa,
                                           const TotaisImpressos &t)
{
    auto r = std::make_unique<Report>(QStringLiteral("Relatório de Pesquisa Compras do Cliente"));
    r->setPage(qv::report::PageSetup::a4().margins(10));
    r->setDataSource(qv::report::linhasDoDataset(itens));
    auto &ph = r->pageHeader(70);
    ph.logo(0, 0, 100, 60).name(QStringLiteral("QR_IMG_LOGO_COMPRADOS"));
    ph.label(110, 2, 480, 22, empresa).name(QStringLiteral("QRL_EMPRESA_REL_COMPRADOS")).bold().size(16);
    ph.label(110, 30, 480, 18, QStringLiteral("PRODUTOS COMPRADOS PELO CLIENTE")).bold().size(13);
    ph.sysData(590, 2, 128, 16, SysData::Date).prefix(QStringLiteral("Emissão: ")).size(10).alignRight();
    ph.hline(0, 66, kLargura);
    auto &d = r->detail(16);
    colunas(*r, d,
            {{"DATA", "DATA_VD", 0, 64, "dd/MM/yy"},
             {"PEDIDO", "N_PED_VEN", 66, 52, "#00000"},
             {"CÓDIGO", "CODPROD_VD", 120, 52, "#00000"},
             {"PRODUTO", "NOMEPROD_VD", 176, 290},
             {"QUANT", "QT_VD", 470, 60, nullptr, true},
             {"VLR. UNIT.", "VLR_VD", 534, 86, "#,##0.00", true},
             {"TOTAL", "TOTAL_VD", 624, 94, "#,##0.00", true}});
    auto &s = r->summary(110);
    s.hline(0, 2, kLargura);
    struct Linha { const char *rotulo; const char *nome; QString valor; };
    const Linha linhas[] = {{"Total das Compras( Bruto ):", "QRL_TOTAL_BRUTO", t.bruto},
                            {"Em Dinheiro:", "QRL_TOTAL_ENT", t.entradas},
                            {"PIX:", "QRL_TOTAL_PIX", t.pix},
                            {"Descontos:", "QRL_TOTAL_DESC", t.descontos},
                            {"Total Líquido:", "QRL_TOTAL_LIQ", t.liquido}};
    qreal y = 8;
    for (const Linha &l : linhas) {
        s.label(400, y, 190, 17, QString::fromUtf8(l.rotulo)).bold().size(11).alignRight();
        s.label(594, y, 124, 17, l.valor).name(QString::fromLatin1(l.nome)).size(11).alignRight();
        y += 20;
    }
    auto &pf = r->pageFooter(22);
    pf.hline(0, 1, kLargura);
    pf.sysData(578, 4, 140, 16, SysData::PageNumber).prefix(QStringLiteral("Pág.: ")).size(10).alignRight();
    return r;
}

} // namespace qv::customers::history
