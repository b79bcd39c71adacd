#include "qv/finance/carne/carnelayouts.h"

#include "qv/datahome.h"
#include "qv/format.h"

#include <QFile>
#include <QImageReader>

namespace qv::finance::carne {

using qv::report::Band;
using qv::report::Report;
using qv::report::VectorRowSource;

namespace {

const QStringList kColunas = {QStringLiteral("COD_CLI"),   QStringLiteral("NOME_CLI"),   QStringLiteral("CPFCNPJ_CLI"),
                              QStringLiteral("CODPED_REC"), QStringLiteral("CODCLI_REC"), QStringLiteral("N_PARC"),
                              QStringLiteral("VLR_REC"),    QStringLiteral("VENC_REC"),   QStringLiteral("DESCR_REC"),
                              QStringLiteral("VlrPromissoriaExtenso"), QStringLiteral("VENC_EXTENSO")};

const QString kCodigo = QStringLiteral("#00000");
const QString kValor = QStringLiteral("#,##0.00");
const QString kData = QStringLiteral("dd/MM/yyyy");

std::unique_ptr<VectorRowSource> linhasDe(const std::vector<ParcelaCarne> &linhas)
{
    auto rs = std::make_unique<VectorRowSource>(kColunas);
    for (const ParcelaCarne &l : linhas)
        rs->addRow({l.COD_CLI, l.NOME_CLI, l.CPFCNPJ_CLI, l.CODPED_REC, l.CODCLI_REC, l.N_PARC,
                    QVariant::fromValue(l.VLR_REC), l.VENC_REC, l.DESCR_REC, l.VlrPromissoriaExtenso, l.VENC_EXTENSO});
    return rs;
}

// The head of the stub or of the coupon: the logo, or the shop's name in a box (disabled
// until the filling finds no logo).
void cabecaLoja(Band &b, qreal x, qreal w, const QString &logo, const QString &quadro, const QString &nome)
{
    b.picture(x, 6, w, 40).name(logo).centered().stretchToFit();
    b.shape(x, 6, w, 40).name(quadro).setEnabled(false);
    b.label(x + 2, 14, w - 4, 22, QString()).name(nome).bold().size(13).center().clipped().setEnabled(false);
}

void marcasDeCorte(Band &b, qreal largura, qreal divisao)
{
    b.hline(0, 0, 24);
    b.hline(divisao - 20, 0, 40);
    b.hline(largura - 24, 0, 24);
}

void assinatura(Band &b, qreal x, qreal y, qreal w)
{
    b.hline(x, y, w);
    b.label(x, y + 3, w, 14, QStringLiteral("Recebido Por")).size(10).center();
}

} // namespace

std::unique_ptr<Report> TQRP_A4()
{
    auto r = std::make_unique<Report>(kTituloCarnes);
    r->setPage(qv::report::PageSetup::a4().margins(7, 7, 7, 8));
    auto &d = r->detail(212);
    const qreal L = 737, S = 299;
    marcasDeCorte(d, L, S);
    d.vline(S, 0, 212);
    // stub
    cabecaLoja(d, 4, 176, QStringLiteral("QRI_LOGO"), QStringLiteral("QuadroA4_1"), QStringLiteral("LBL_NOMELOJA"));
    d.label(4, 54, 54, 14, QStringLiteral("Empresa:")).bold().size(10);
    d.label(60, 54, 234, 14, QString()).name(QStringLiteral("QRL_EMPRESA_CARNE2")).size(10).clipped();
    d.label(4, 76, 228, 16, QStringLiteral("COMPROVANTE DA PARCELA Nº____")).bold().size(11);
    d.field(234, 73, 60, 19, QStringLiteral("N_PARC")).bold().size(15);
    d.label(4, 102, 142, 14, QStringLiteral("Juros:_____________")).size(10);
    d.label(150, 102, 146, 14, QStringLiteral("Multa:_____________")).size(10);
    d.label(4, 126, 142, 14, QStringLiteral("Vlr. Pago:____________")).size(10);
    d.label(150, 126, 146, 14, QStringLiteral("Data:_____/_____/_____")).size(10);
    assinatura(d, 24, 176, 250);
    // payment coupon
    cabecaLoja(d, 306, 136, QStringLiteral("QRI_LOGO2"), QStringLiteral("QuadroA4_2"), QStringLiteral("LBL_NOMELOJA2"));
    d.label(446, 4, 291, 22, QStringLiteral("COMPROVANTE DE PAGAMENTO")).bold().size(19).center();
    d.label(470, 28, 190, 20, QStringLiteral("DA PARCELA Nº___")).bold().size(17);
    d.field(662, 28, 72, 20, QStringLiteral("N_PARC")).bold().size(17);
    d.label(306, 58, 62, 16, QStringLiteral("CLIENTE:")).bold().size(11);
    d.field(370, 58, 50, 16, QStringLiteral("CODCLI_REC")).mask(kCodigo).size(11);
    d.field(424, 58, 312, 16, QStringLiteral("NOME_CLI")).size(11).clipped();
    struct Coluna { const char *titulo; qreal x, w; };
    const Coluna cols[] = {{"PEDIDO", 306, 90}, {"VENCE EM", 400, 110}, {"VALOR:", 514, 100}, {"DATA PAGTO", 618, 118}};
    for (const Coluna &c : cols)
        d.label(c.x, 84, c.w, 14, QString::fromUtf8(c.titulo)).bold().size(10);
    d.field(306, 100, 90, 16, QStringLiteral("CODPED_REC")).mask(kCodigo).size(11);
    d.field(400, 100, 110, 16, QStringLiteral("VENC_REC")).mask(kData).size(11).center();
    d.field(514, 100, 100, 16, QStringLiteral("VLR_REC")).mask(kValor).bold().size(11);
    d.label(618, 100, 118, 16, QStringLiteral("____/____/____")).size(11);
    d.shape(306, 124, 431, 82);
    assinatura(d, 330, 180, 380);
    return r;
}

std::unique_ptr<Report> TQRP_A4_2()
{
    auto r = std::make_unique<Report>(kTituloCarnes);
    r->setPage(qv::report::PageSetup::a4().margins(7, 7, 7, 8));
    auto &d = r->detail(256);
    const qreal L = 737, S = 287;
    d.hline(0, 0, L);
    d.hline(0, 255, L);
    d.vline(S, 0, 256);
    // stub
    cabecaLoja(d, 4, 176, QStringLiteral("QRI_LOGO"), QStringLiteral("QuadroA4_1"), QStringLiteral("LBL_NOMELOJA"));
    d.label(4, 54, 54, 14, QStringLiteral("Empresa:")).bold().size(10);
    d.label(60, 54, 222, 14, QString()).name(QStringLiteral("QRL_EMPRESA_CARNE2")).size(10).clipped();
    d.label(4, 76, 200, 16, QStringLiteral("COMPROVANTE DA PARCELA Nº")).bold().size(11);
    d.field(206, 75, 70, 17, QStringLiteral("N_PARC")).bold().size(13);
    d.label(4, 100, 136, 14, QStringLiteral("Juros:_____________")).size(10);
    d.label(142, 100, 142, 14, QStringLiteral("Multa:_____________")).size(10);
    d.label(4, 122, 136, 14, QStringLiteral("Vlr. Pago:____________")).size(10);
    d.label(142, 122, 142, 14, QStringLiteral("Data:_____/_____/_____")).size(10);
    assinatura(d, 20, 164, 244);
    d.shape(4, 196, 278, 52);
    d.field(8, 199, 270, 46, QStringLiteral("DESCR_REC")).size(8).wrap();
    // payment coupon
    cabecaLoja(d, 294, 150, QStringLiteral("QRI_LOGO2"), QStringLiteral("QuadroA4_2"), QStringLiteral("LBL_NOMELOJA2"));
    d.label(450, 6, 287, 20, QStringLiteral("COMPROVANTE DE PAGAMENTO")).bold().size(16).center();
    d.label(500, 28, 110, 20, QStringLiteral("PARCELA Nº")).bold().size(16);
    d.field(612, 28, 90, 20, QStringLiteral("N_PARC")).bold().size(16);
    d.label(294, 58, 62, 16, QStringLiteral("CLIENTE:")).bold().size(11);
    d.field(358, 58, 50, 16, QStringLiteral("CODCLI_REC")).mask(kCodigo).size(11);
    d.field(412, 58, 324, 16, QStringLiteral("NOME_CLI")).size(11).clipped();
    struct Coluna { const char *titulo; qreal x, w; };
    const Coluna cols[] = {{"PEDIDO", 294, 96}, {"VENCTO", 394, 110}, {"VALOR:", 508, 106}, {"DATA PAGTO", 618, 118}};
    for (const Coluna &c : cols)
        d.label(c.x, 84, c.w, 14, QString::fromUtf8(c.titulo)).bold().size(10);
    d.field(294, 100, 96, 16, QStringLiteral("CODPED_REC")).mask(kCodigo).size(11);
    d.field(394, 100, 110, 16, QStringLiteral("VENC_REC")).mask(kData).size(11);
    d.field(508, 100, 106, 16, QStringLiteral("VLR_REC")).mask(kValor).bold().size(11);
    d.label(618, 100, 118, 16, QStringLiteral("____/____/____")).size(11);
    d.shape(294, 122, 443, 42);
    d.label(298, 125, 80, 14, QStringLiteral("DESCRIÇÃO:")).bold().size(9);
    d.field(380, 125, 352, 36, QStringLiteral("DESCR_REC")).size(9).wrap();
    d.shape(294, 170, 443, 80);
    assinatura(d, 320, 226, 390);
    return r;
}

std::unique_ptr<Report> TQRP_A5()
{
    auto r = std::make_unique<Report>(kTituloCarnes);
    r->setPage(qv::report::PageSetup::a5().margins(8, 8, 7, 7));
    auto &d = r->detail(212);
    const qreal L = 506, S = 237;
    marcasDeCorte(d, L, S);
    d.vline(S, 0, 212);
    // stub
    cabecaLoja(d, 4, 176, QStringLiteral("QRI_LOGOA51"), QStringLiteral("QuadroA5_1"), QStringLiteral("LBL_NOMELOJA_A5"));
    d.label(4, 54, 54, 14, QStringLiteral("Empresa:")).bold().size(10);
    d.label(58, 54, 176, 14, QString()).name(QStringLiteral("QRL_EMPRESA_CARNE")).size(10).clipped();
    d.label(4, 76, 186, 14, QStringLiteral("COMPROVANTE DA PARCELA Nº____")).bold().size(9);
    d.field(190, 74, 44, 16, QStringLiteral("N_PARC")).bold().size(12);
    d.label(4, 100, 114, 14, QStringLiteral("Juros:_____________")).size(9);
    d.label(120, 100, 114, 14, QStringLiteral("Multa:____________")).size(9);
    d.label(4, 124, 114, 14, QStringLiteral("Vlr. Pago:____________")).size(9);
    d.label(120, 124, 114, 14, QStringLiteral("Data:____________")).size(9);
    assinatura(d, 16, 176, 206);
    // payment coupon
    cabecaLoja(d, 243, 120, QStringLiteral("QRI_LOGOA52"), QStringLiteral("QuadroA5_2"), QStringLiteral("LBL_NOMELOJA2_A5"));
    d.label(366, 6, 140, 34, QStringLiteral("COMPROVANTE DE PAGAMENTO")).bold().size(11).center().wrap();
    d.label(370, 40, 84, 16, QStringLiteral("PARCELA Nº___")).bold().size(11);
    d.field(456, 40, 48, 16, QStringLiteral("N_PARC")).bold().size(11);
    d.field(243, 60, 48, 16, QStringLiteral("CODCLI_REC")).mask(kCodigo).bold().size(11);
    d.field(294, 60, 212, 16, QStringLiteral("NOME_CLI")).size(11).clipped();
    d.label(243, 84, 52, 16, QStringLiteral("VALOR.:")).bold().size(11);
    d.field(296, 84, 84, 16, QStringLiteral("VLR_REC")).mask(kValor).bold().size(11);
    d.label(384, 84, 50, 16, QStringLiteral("VENCE:")).bold().size(11);
    d.field(434, 84, 72, 16, QStringLiteral("VENC_REC")).mask(kData).size(11);
    d.label(243, 106, 56, 16, QStringLiteral("PEDIDO:")).bold().size(11);
    d.field(300, 106, 60, 16, QStringLiteral("CODPED_REC")).mask(kCodigo).size(11);
    d.label(364, 106, 142, 16, QStringLiteral("PAGO EM:___________")).size(11);
    d.shape(243, 128, 263, 78);
    assinatura(d, 262, 180, 226);
    return r;
}

namespace {

// The blank promissory-note form the values are printed into.
Band &formularioPromissoria(Report &r)
{
    r.setPage(qv::report::PageSetup::a4().margins(7));
    auto &d = r.detail(346);
    d.shape(0, 0, 737, 336);
    d.label(8, 22, 112, 18, QStringLiteral("NOTA PROMISSÓRIA Nº")).bold().size(10);
    d.label(520, 14, 78, 16, QStringLiteral("Vencimento:")).size(10);
    d.label(576, 46, 24, 16, QStringLiteral("R$")).bold().size(12);
    d.label(8, 80, 120, 16, QStringLiteral("Ao(s)")).size(10);
    d.label(8, 110, 372, 16, QStringLiteral("pagarei(mos) por esta única via de NOTA PROMISSÓRIA a")).size(10);
    d.label(8, 132, 300, 16, QStringLiteral("ou à sua ordem, a quantia de")).size(10);
    d.label(8, 194, 300, 16, QStringLiteral("em moeda corrente deste país.")).size(10);
    d.label(8, 222, 200, 16, QStringLiteral("Pagável em")).size(10);
    d.label(560, 222, 66, 16, QStringLiteral("Emissão:")).size(10);
    d.label(8, 250, 240, 16, QStringLiteral("Emitente:")).size(10);
    d.label(8, 283, 84, 16, QStringLiteral("CPF/CNPJ:")).size(10);
    d.hline(400, 312, 320);
    d.label(400, 315, 320, 14, QStringLiteral("Assinatura do Emitente")).size(9).center();
    return d;
}

} // namespace

std::unique_ptr<Report> QRP_PROMISSORIA()
{
    auto r = std::make_unique<Report>(kTituloPromissorias);
    auto &d = formularioPromissoria(*r);
    d.field(125, 20, 53, 20, QStringLiteral("N_PARC")).bold().size(16).center();
    d.field(600, 12, 115, 16, QStringLiteral("VENC_REC")).mask(kData).bold().size(11).center();
    d.field(601, 43, 125, 20, QStringLiteral("VLR_REC")).mask(kValor).bold().size(16).center();
    d.field(130, 79, 555, 16, QStringLiteral("VENC_EXTENSO")).size(11).clipped();
    d.label(383, 109, 348, 16, QString()).name(QStringLiteral("QRL_EMPRESA1")).bold().size(11).clipped();
    d.field(95, 152, 631, 40, QStringLiteral("VlrPromissoriaExtenso")).size(16).wrap();
    d.label(212, 220, 310, 16, QString()).name(QStringLiteral("QRL_EMPRESA2")).size(11).clipped();
    d.label(629, 218, 90, 16, QString()).name(QStringLiteral("QRL_EMISSAO")).size(11);
    d.field(254, 248, 475, 16, QStringLiteral("NOME_CLI")).size(11).clipped();
    d.field(94, 281, 206, 16, QStringLiteral("CPFCNPJ_CLI")).size(11).center();
    return r;
}

std::unique_ptr<Report> QRP_PROMISSORIA_TOTAL()
{
    auto r = std::make_unique<Report>(kTituloPromissorias);
    auto &d = formularioPromissoria(*r);
    d.label(603, 12, 104, 16, QString()).name(QStringLiteral("QRL_VENC")).size(11).center();
    d.label(607, 45, 114, 18, QString()).name(QStringLiteral("QRL_VALORTOTAL")).bold().size(13);
    d.label(131, 77, 550, 16, QString()).name(QStringLiteral("QRL_VENC_EXTENSO")).size(11).clipped();
    d.label(383, 109, 348, 16, QString()).name(QStringLiteral("QRL_EMPRESA1_PROMI_TOTAL")).bold().size(11).clipped();
    d.label(96, 152, 631, 40, QString()).name(QStringLiteral("QRL_VALOR_EXTENSO")).size(13).wrap();
    d.label(212, 220, 310, 16, QString()).name(QStringLiteral("QRL_EMPRESA2_PROMI_TOTAL")).size(11).clipped();
    d.label(629, 218, 90, 16, QString()).name(QStringLiteral("QRL_EMISSAO")).size(11);
    d.label(253, 248, 477, 16, QString()).name(QStringLiteral("QRL_NomeTotalPromissoria")).size(11).clipped();
    d.label(87, 281, 211, 16, QString()).name(QStringLiteral("QRL_CPFCNPJ_TOTAL")).bold().size(11).center();
    return r;
}

QImage logoEmpresa()
{
    const QString path = qv::dataPath(QStringLiteral("DADOS/LOGO_EMPRESA.BMP"));
    if (!QFile::exists(path))
        return {};
    return QImageReader(path).read();
}

std::unique_ptr<Report> montarCarne(const std::vector<ParcelaCarne> &linhas, FormatoCarne formato, int modelo,
                                    const EmpresaCarne &empresa)
{
    // both A4 layouts name their head items alike; model 2 has no A5 layout
    const bool a5 = modelo != 2 && formato == FormatoCarne::A5;
    std::unique_ptr<Report> r = modelo == 2 ? TQRP_A4_2() : a5 ? TQRP_A5() : TQRP_A4();
    const QStringList logos = a5 ? QStringList{QStringLiteral("QRI_LOGOA51"), QStringLiteral("QRI_LOGOA52")}
                                 : QStringList{QStringLiteral("QRI_LOGO"), QStringLiteral("QRI_LOGO2")};
    const QStringList nomes = a5 ? QStringList{QStringLiteral("LBL_NOMELOJA_A5"), QStringLiteral("LBL_NOMELOJA2_A5")}
                                 : QStringList{QStringLiteral("LBL_NOMELOJA"), QStringLiteral("LBL_NOMELOJA2")};
    const QStringList quadros = a5 ? QStringList{QStringLiteral("QuadroA5_1"), QStringLiteral("QuadroA5_2")}
                                   : QStringList{QStringLiteral("QuadroA4_1"), QStringLiteral("QuadroA4_2")};
    r->label(a5 ? QStringLiteral("QRL_EMPRESA_CARNE") : QStringLiteral("QRL_EMPRESA_CARNE2"))->setText(empresa.razao);
    const bool comLogo = !empresa.logo.isNull();
    for (int i = 0; i < 2; ++i) {
        if (comLogo)
            r->picture(logos[i])->setImage(empresa.logo);
        else {
            r->label(nomes[i])->setText(empresa.fantasia).setEnabled(true);
            r->item<qv::report::Shape>(quadros[i])->setEnabled(true);
        }
    }
    r->setDataSource(linhasDe(linhas));
    return r;
}

std::unique_ptr<Report> montarPromissorias(const std::vector<ParcelaCarne> &linhas, const EmpresaCarne &empresa,
                                           const QDate &hoje)
{
    auto r = QRP_PROMISSORIA();
    r->label(QStringLiteral("QRL_EMPRESA1"))->setText(empresa.fantasia);
    r->label(QStringLiteral("QRL_EMPRESA2"))->setText(empresa.fantasia);
    r->label(QStringLiteral("QRL_EMISSAO"))->setText(qv::formatDate(hoje));
    r->setDataSource(linhasDe(linhas));
    return r;
}

std::unique_ptr<Report> montarPromissoriaTotal(const PromissoriaTotal &p, const EmpresaCarne &empresa,
                                               const QDate &hoje)
{
    auto r = QRP_PROMISSORIA_TOTAL();
    r->label(QStringLiteral("QRL_VALORTOTAL"))->setText(qv::formatMoney(p.valor));
    r->label(QStringLiteral("QRL_VALOR_EXTENSO"))->setText(vlrPromissoriaExtenso(p.valor));
    r->label(QStringLiteral("QRL_VENC"))->setText(p.vencimento);
    r->label(QStringLiteral("QRL_VENC_EXTENSO"))->setText(vencExtenso(p.vencimento));
    r->label(QStringLiteral("QRL_CPFCNPJ_TOTAL"))->setText(p.cpfcnpj);
    r->label(QStringLiteral("QRL_NomeTotalPromissoria"))->setText(p.nome);
    r->label(QStringLiteral("QRL_EMPRESA1_PROMI_TOTAL"))->setText(empresa.fantasia);
    r->label(QStringLiteral("QRL_EMPRESA2_PROMI_TOTAL"))->setText(empresa.fantasia);
    r->label(QStringLiteral("QRL_EMISSAO"))->setText(qv::formatDate(hoje));
    // one note from labels only: a single empty row prints the band once
    auto rs = std::make_unique<VectorRowSource>(kColunas);
    rs->addRow(std::vector<QVariant>(kColunas.size()));
    r->setDataSource(std::move(rs));
    return r;
}

} // namespace qv::finance::carne
