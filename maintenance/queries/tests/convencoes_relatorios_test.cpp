// The conventions every printed layout keeps, checked on each layout builder with no rows:
// it prints a page with its heads, fixed captions and zero totals; the company name (the
// main window's label) and the legal name where the layout has them; the logo only when
// DADOS/LOGO_EMPRESA.BMP exists (DADOS/LOGO_EMPRESA2.BMP for the service order's sheets); the engine's date and page number where the layout shows
// them; never a design text ("LOJA MODELO", "00/00/00", X's). A new builder joins the
// table below by one line.
#include "qv/datamodule/testing.h"
#include "qv/db/clientdataset.h"
#include "qv/mainwindow/inventario.h"
#include "qv/maintenance/queries/trel_consulta_tec.h"
#include "qv/datahome.h"
#include "qv/receipt/recibo.h"
#include "qv/report/report.h"
#ifdef QV_TEM_CLIENTES
#include "qv/customers/history/relatorioshistorico.h"
#include "qv/customers/letters/cartas.h"
#include "qv/customers/register/customerreports.h"
#include "qv/customers/serviceorders/trel_aberturaord.h"
#include "qv/customers/servicereports/relatoriocomissao.h"
#endif

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <variant>

namespace {

const QString kEmpresa = QStringLiteral("LOJA DO TESTE");
const QString kRazao = QStringLiteral("TESTE COMÉRCIO E SERVIÇOS LTDA");

struct Layout
{
    const char *nome;
    std::function<std::unique_ptr<qv::report::Report>(qv::db::Connection &)> montar;
    bool empresa;     // prints the company label's caption
    bool razao;       // prints the legal name
    bool logo;        // has a logo picture
    QStringList textos; // fixed captions, "Emissão:" and "Pág.:" among them where the layout has them
};

std::vector<Layout> layouts()
{
    using namespace qv;
    std::vector<Layout> v;
    v.push_back({"QRP_INVENTARIO",
                 [](db::Connection &c) {
                     mainwindow::CabecalhoInventario cab;
                     cab.razao = kRazao;
                     return mainwindow::montarInventario(c, cab, QStringLiteral("2025"));
                 },
                 false, true, true,
                 {"I N V E N T Á R I O  A N U A L", "CNPJ:", "Inscr. Estadual:", "DESCRIÇÃO DO PRODUTO", "NCM",
                  "Fornecedor", "UND", "Custo Unt", "SLD", "Total", "TOTAL GERAL.....:", "R$ 0,00", "Emissão: ",
                  "Pág.: 2"}});
    v.push_back({"QRP_RECIBO",
                 [](db::Connection &) {
                     receipt::Recibo r;
                     r.data = QDate(2025, 3, 7); // the receipt window always dates it
                     return receipt::relatorioRecibo(r, {kEmpresa, kRazao, {}, {}, {}, {}, {}, {}});
                 },
                 true, true, false, {"RECIBO", "R$ 0,00", "O Valor de ", "CNPJ/CPF/RG", "ASSINATURA", "Empresa:"}});
    v.push_back({"QRP_RECIBO_MOD2",
                 [](db::Connection &) {
                     receipt::Recibo r;
                     r.modelo = receipt::Modelo::Modelo2;
                     r.data = QDate(2025, 3, 7);
                     return receipt::relatorioRecibo(r, {kEmpresa, kRazao, {}, {}, {}, {}, {}, {}});
                 },
                 true, true, false,
                 {"RECIBO", "Valor:", "Recebi de:", "Referente:", "R$ 0,00", "CNPJ/CPF/RG", "ASSINATURA", "Empresa:"}});
    v.push_back({"TRel_consulta_tec",
                 [](db::Connection &) {
                     static db::ClientDataset vazio;
                     maintenance::queries::ConsultaGravada g;
                     g.tituloGeral = QStringLiteral("VENDAS DO DIA");
                     return maintenance::queries::TRel_consulta_tec(g, vazio, {kEmpresa, {"0.00", "0.00", "0.00"}, {}});
                 },
                 true, false, false, {"VENDAS DO DIA", "0.00", "Emissão: "}});
#ifdef QV_TEM_CLIENTES
    static db::ClientDataset vazio;
    const customers::history::CabecalhoEmpresa cab{kEmpresa, kRazao, {}, {}, {}, {}, {}};
    v.push_back({"QRP_PAGOS", [cab](db::Connection &) { return customers::history::QRP_PAGOS(vazio, cab, {}); },
                 true, true, true, {"HISTÓRICO DE PAGAMENTOS", "CLIENTE:", "TOTAL PAGO", "R$ 0,00", "Empresa:", "Emissão: ", "PÁG.: 1"}});
    v.push_back({"QRP_RECEBER", [cab](db::Connection &) { return customers::history::QRP_RECEBER(vazio, cab, {}); },
                 true, true, true,
                 {"RELAÇÃO DE PARCELAS A RECEBER", "TOTAL A RECEBER", "R$ 0,00", "Empresa:", "Emissão: ", "PÁG.: 1"}});
    v.push_back({"QRP_HISTCOMPRAS",
                 [cab](db::Connection &) {
                     return customers::history::QRP_HISTCOMPRAS(vazio, [](qint64) { return nullptr; }, cab, {});
                 },
                 true, true, true, {"HISTÓRICO DE COMPRAS", "TOTAL...:", "R$ 0,00", "Empresa:", "Emissão: ", "PÁG.: 1"}});
    v.push_back({"QRP_REL_COMPRA_CLI",
                 [](db::Connection &) { return customers::history::QRP_REL_COMPRA_CLI(vazio, kEmpresa, {}); }, true,
                 false, true, {"PRODUTOS COMPRADOS PELO CLIENTE", "Total Líquido:", "Emissão: ", "Pág.: 1"}});
    v.push_back({"QRP_CARTA",
                 [](db::Connection &) {
                     return customers::letters::QRP_CARTA({}, {kEmpresa, kRazao, {}, report::companyLogo()}, {}, {},
                                                          QDate(2025, 3, 7));
                 },
                 true, true, true, {}});
    v.push_back({"QRP_CARTA2",
                 [](db::Connection &) {
                     return customers::letters::QRP_CARTA2({}, {kEmpresa, kRazao, {}, report::companyLogo()}, {}, {});
                 },
                 true, true, true, {}});
    v.push_back({"TRel_fichacli", [](db::Connection &) { return customers::TRel_fichacli({}, kEmpresa); }, true,
                 false, true, {"FICHA DO CLIENTE", "Emissão: ", "Pág.: 1"}});
    v.push_back({"QRP_REL_INATIVO",
                 [](db::Connection &) { return customers::QRP_REL_INATIVO(vazio, kEmpresa, kRazao, QStringLiteral("0")); },
                 true, true, true, {"RELATÓRIO DE CLIENTES INATIVOS", "Total de Inativos:", "EMPRESA:", "Emissão: ", "Pág.: 1"}});
    // the order window prints only a saved order: it always has its number and opening date
    const auto ordem = [] {
        customers::serviceorders::OrdemImpressa o;
        o.numero = QStringLiteral("#00001");
        o.abertura = QDate(2025, 3, 7);
        return o;
    };
    const QStringList abertura{"ORDEM DE SERVIÇO ABERTA Nº ", "#00001", "Data:", "07/03/2025", "CLIENTE:", "Contato:", "TIPO:",
                               "PRODUTO C/ PROBLEMA:", "MARCA:", "OUTRAS INFORMAÇÕES:", "Problema:",
                               "RESPONSÁVEL PELA ABERTURA DA ORDEM"};
    for (int vias : {1, 2})
        v.push_back({vias == 1 ? "QRP_ABERTURA4" : "QRCompositeReport1",
                     [vias, ordem](db::Connection &) {
                         return customers::serviceorders::aberturaOrdem(
                             vias, ordem(), {kEmpresa, {}, {}, {}, customers::serviceorders::logoEmpresa2()}, {});
                     },
                     true, false, true,
                     abertura + (vias == 1 ? QStringList{"ASSINATURA DO CLIENTE"}
                                           : QStringList{"ASSINATURA DO CLIENTE", "Via Empresa", "Via Cliente"})});
    v.push_back({"QRP_COMISS_SERV",
                 [](db::Connection &) {
                     return customers::servicereports::QRP_COMISS_SERV(
                         {}, {kEmpresa, kRazao, QStringLiteral("1 - JOÃO"), QStringLiteral("01/03/2025"),
                              QStringLiteral("07/03/2025")});
                 },
                 true, true, true,
                 {"RELATÓRIO DE COMISSÃO DE SERVIÇOS", "TÉCNICO EXECUTOR:", "PERÍODO DE:", "ATÉ", "ORDEM", "SERVIÇO",
                  "COMISSÃO", "TOTAL..:", "R$ 0,00", "Empresa:", "Emissão: ", "PÁG.: 1"}});
#endif
    return v;
}

int imagens(const qv::report::Document &doc)
{
    int n = 0;
    for (const auto &p : doc.pages)
        for (const auto &op : p.ops())
            n += std::holds_alternative<qv::report::ImageOp>(op) ? 1 : 0;
    return n;
}

QStringList textos(const qv::report::Document &doc)
{
    QStringList t;
    for (const auto &p : doc.pages)
        t << p.texts();
    return t;
}

} // namespace

TEST(ConvencoesRelatorios, EveryLayoutPrintsItsCaptionsWithNoRows)
{
    qv::datamodule::TestDataModule t;
    for (const Layout &l : layouts()) {
        SCOPED_TRACE(l.nome);
        auto r = l.montar(t.dm.CONEX);
        ASSERT_TRUE(r);
        const qv::report::Document doc = r->render();
        ASSERT_GE(doc.pageCount(), 1);
        const QStringList tx = textos(doc);
        if (qEnvironmentVariableIsSet("QV_MOSTRAR_TEXTOS"))
            qDebug().noquote() << l.nome << tx.join(QStringLiteral(" | "));
        const QString todos = tx.join(QLatin1Char('|'));
        for (const QString &esperado : l.textos)
            EXPECT_TRUE(todos.contains(esperado)) << esperado.toStdString();
        EXPECT_EQ(tx.contains(kEmpresa), l.empresa);
        EXPECT_EQ(todos.contains(kRazao), l.razao);
        for (const QString &t : tx)
            for (const char *projeto : {"LOJA MODELO", "00/00/00", "XXXX"})
                EXPECT_FALSE(t.contains(QString::fromLatin1(projeto))) << t.toStdString();
        EXPECT_EQ(imagens(doc), 0) << "no logo file, no picture";
    }
}

TEST(ConvencoesRelatorios, TheLogoPrintsWhenTheFileExists)
{
    qv::datamodule::TestDataModule t;
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QDir().mkpath(qv::dataPath(QStringLiteral("DADOS")));
    for (const char *arquivo : {"DADOS/LOGO_EMPRESA.BMP", "DADOS/LOGO_EMPRESA2.BMP"})
        ASSERT_TRUE(logo.save(qv::dataPath(QString::fromLatin1(arquivo)), "BMP"));
    for (const Layout &l : layouts()) {
        SCOPED_TRACE(l.nome);
        const qv::report::Document doc = l.montar(t.dm.CONEX)->render();
        EXPECT_EQ(imagens(doc) > 0, l.logo);
    }
}
